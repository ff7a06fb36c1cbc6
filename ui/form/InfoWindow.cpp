// SPDX-License-Identifier: MIT
#include "InfoWindow.h"

#include "OrdaloConfig.h"

namespace ordalo {

InfoWindow::InfoWindow(FormHost& host, LinkOpener& opener, const TextMeasure& measure)
    : Form(host, measure, "Info", {386, 300}), opener_(opener) {
  for (Control* control : std::initializer_list<Control*>{&Image2, &Label10, &Label8, &Label1,
                                                          &Label4, &Label2, &Label3, &FlatButton5})
    Add(*control);

  // The picture is a label without a caption: the same click, and it keeps its size.
  Image2.SetAutoSize(false);
  Image2.SetBounds({0, 0, 386, 300});

  // White on the picture, sized to their texts, so a longer credit or address from the build
  // settings is not cut off.
  const auto place = [](Label& label, Point at, const std::string& text, Font font) {
    label.SetBounds({at.x, at.y, 0, 0});
    label.SetTextFont(font);
    label.SetTextColor(kWhite);
    label.SetCaption(text);
  };
  place(Label10, {19, 72}, "Version " ORDALO_VERSION, {13, true});
  place(Label8, {22, 102}, ORDALO_AUTHOR_CREDIT, {11, false});
  place(Label1, {21, 158}, "Email:", {13, false});
  place(Label4, {66, 158}, ORDALO_PUBLISHER_MAIL, {13, false});
  place(Label2, {23, 178}, "www:", {13, false});
  place(Label3, {67, 178}, ORDALO_PUBLISHER_HOST, {13, false});
  Label4.SetHandPointer(true);
  Label3.SetHandPointer(true);

  FlatButton5.SetBounds({277, 21, 89, 25});
  FlatButton5.SetCaption("Updates ?");

  Image2.OnClick = [this] { Image2Click(); };
  Label3.OnClick = [this] { Label3Click(); };
  Label4.OnClick = [this] { Label4Click(); };
  FlatButton5.OnClick = [this] { FlatButton5Click(); };
}

std::string InfoWindow::HomePageAddress() {
  return "https://" ORDALO_PUBLISHER_HOST "/";
}

std::string InfoWindow::MailAddress() {
  return "mailto:" ORDALO_PUBLISHER_MAIL "?subject=Ordalo";
}

std::string InfoWindow::UpdateCheckAddress() {
  return "https://" ORDALO_PUBLISHER_HOST "/version.php?program=ordalo&version=" ORDALO_VERSION;
}

void InfoWindow::Image2Click() {
  Host().CloseWindow();
}

void InfoWindow::Label3Click() {
  opener_.OpenLink(HomePageAddress());
}

void InfoWindow::Label4Click() {
  opener_.OpenLink(MailAddress());
}

void InfoWindow::FlatButton5Click() {
  opener_.OpenLink(UpdateCheckAddress());
}

}  // namespace ordalo
