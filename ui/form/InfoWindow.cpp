// SPDX-License-Identifier: MIT
#include "InfoWindow.h"

#include "Language.h"
#include "OrdaloConfig.h"

namespace ordalo {

InfoWindow::InfoWindow(FormHost& host, LinkOpener& opener, const TextMeasure& measure)
    : Form(host, measure, "Info", {386, 300}), opener_(opener) {
  for (Control* control :
       std::initializer_list<Control*>{&picture, &versionLabel, &creditLabel, &mailLabel, &mailLink,
                                       &homePageLabel, &homePageLink, &updatesButton})
    Add(*control);

  // The picture is a label without a caption: the same click, and it keeps its size.
  picture.SetAutoSize(false);
  picture.SetBounds({0, 0, 386, 300});

  // White on the picture, sized to their texts, so a longer credit or address from the build
  // settings is not cut off.
  const auto place = [](Label& label, Point at, const std::string& text, Font font) {
    label.SetBounds({at.x, at.y, 0, 0});
    label.SetTextFont(font);
    label.SetTextColor(kWhite);
    label.SetCaption(text);
  };
  place(versionLabel, {19, 72}, "Version " ORDALO_VERSION, {13, true});
  // The credit is a build setting in each language, not a text of the catalogue.
  place(creditLabel, {22, 102},
        TextLanguage() == Language::German ? ORDALO_AUTHOR_CREDIT : ORDALO_AUTHOR_CREDIT_ENGLISH,
        {11, false});
  place(mailLabel, {21, 158}, "Email:", {13, false});
  place(mailLink, {66, 158}, ORDALO_PUBLISHER_MAIL, {13, false});
  place(homePageLabel, {23, 178}, "www:", {13, false});
  place(homePageLink, {67, 178}, ORDALO_PUBLISHER_HOST, {13, false});
  mailLink.SetHandPointer(true);
  homePageLink.SetHandPointer(true);

  updatesButton.SetBounds({277, 21, 89, 25});
  updatesButton.SetCaption(Tr("Updates ?"));

  // The window opens with no control focused, as a mouse user knows it; Tab then visits what a
  // click acts on, from the top: the update check, the two links, and the picture that closes
  // the window.
  mailLink.SetTabStop(true);
  homePageLink.SetTabStop(true);
  picture.SetTabStop(true);
  picture.SetAccessibleName(Tr("Bild: schließt das Fenster"));
  SetTabOrder({&updatesButton, &mailLink, &homePageLink, &picture});

  picture.OnClick = [this] { OnPictureClicked(); };
  homePageLink.OnClick = [this] { OnHomePageClicked(); };
  mailLink.OnClick = [this] { OnMailClicked(); };
  updatesButton.OnClick = [this] { OnUpdatesClicked(); };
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

void InfoWindow::OnPictureClicked() {
  Host().CloseWindow();
}

void InfoWindow::OnHomePageClicked() {
  opener_.OpenLink(HomePageAddress());
}

void InfoWindow::OnMailClicked() {
  opener_.OpenLink(MailAddress());
}

void InfoWindow::OnUpdatesClicked() {
  opener_.OpenLink(UpdateCheckAddress());
}

}  // namespace ordalo
