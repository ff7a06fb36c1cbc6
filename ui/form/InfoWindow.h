// SPDX-License-Identifier: MIT
// The Info window, TForm4, without its toolkit: the product picture with the version, the
// author credit and three links (home page, mail, update check). It has no border and no close
// button; a click on the picture or a close request from the system ends its modal showing.
#pragma once

#include <string>

#include "Dialogs.h"
#include "FlatButton.h"
#include "Form.h"
#include "Label.h"

namespace ordalo {

class InfoWindow : public Form {
 public:
  // The host puts the picture into Image2 (it decodes the JPEG); the opener opens the links.
  InfoWindow(FormHost& host, LinkOpener& opener, const TextMeasure& measure);

  Label Image2{"Image2"};    // the picture, 386 x 300
  Label Label10{"Label10"};  // "Version ..."
  Label Label8{"Label8"};    // author credit
  Label Label1{"Label1"};    // "Email:"
  Label Label4{"Label4"};    // mail address, a link
  Label Label2{"Label2"};    // "www:"
  Label Label3{"Label3"};    // home page, a link
  FlatButton FlatButton5{"FlatButton5"};

  // The web links use https: an update-check page fetched over http could be altered on the
  // way.
  static std::string HomePageAddress();
  static std::string MailAddress();
  static std::string UpdateCheckAddress();

  void Image2Click();
  void Label3Click();
  void Label4Click();
  void FlatButton5Click();

 private:
  LinkOpener& opener_;
};

}  // namespace ordalo
