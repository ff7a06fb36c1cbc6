// SPDX-License-Identifier: MIT
// The Info window as both hosts show it: the product picture with the version, the author
// credit and three links (home page, mail, update check). It has no border and no close
// button; a click on the picture (or the space bar on it) or a close request from the system
// ends its modal showing. Each showing starts with no control focused (InitialFocus() is none).
#pragma once

#include <string>

#include "Dialogs.h"
#include "FlatButton.h"
#include "Form.h"
#include "Label.h"

namespace ordalo {

class InfoWindow : public Form {
 public:
  // The host puts the picture into `picture` (it decodes the JPEG); the opener opens the links.
  InfoWindow(FormHost& host, LinkOpener& opener, const TextMeasure& measure);

  Label picture{"picture"};              // a label without a caption, 386 x 300
  Label versionLabel{"versionLabel"};    // "Version ..."
  Label creditLabel{"creditLabel"};      // the author credit
  Label mailLabel{"mailLabel"};          // "Email:"
  Label mailLink{"mailLink"};            // the mail address
  Label homePageLabel{"homePageLabel"};  // "www:"
  Label homePageLink{"homePageLink"};    // the home page's host name
  FlatButton updatesButton{"updatesButton"};

  // The web links use https: an update-check page fetched over http could be altered on the
  // way.
  static std::string HomePageAddress();
  static std::string MailAddress();
  static std::string UpdateCheckAddress();

  // Ends the modal showing.
  void OnPictureClicked();
  // Each hands its address to the opener; the window stays.
  void OnHomePageClicked();
  void OnMailClicked();
  void OnUpdatesClicked();

 private:
  LinkOpener& opener_;
};

}  // namespace ordalo
