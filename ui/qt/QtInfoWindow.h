// SPDX-License-Identifier: MIT
// The Info window on Qt: a borderless QDialog whose widgets show the controls of the model's
// InfoWindow; the picture comes from the resources, the links go to the desktop.
#pragma once

#include <QDialog>
#include <memory>

#include "InfoWindow.h"
#include "QtDialogs.h"
#include "QtFormHost.h"

namespace ordalo {

class QtFlatButton;
class QtLabel;

class QtInfoWindow : public QDialog, public QtFormHost<FormHost> {
  Q_OBJECT

 public:
  explicit QtInfoWindow(QWidget* parent = nullptr);
  ~QtInfoWindow() override;

  InfoWindow& Model() { return *model_; }

  // Centres the window on the screen the first time it is shown; later showings keep the place.
  void setVisible(bool visible) override;

  // The widgets of the model's controls of the same names.
  QtLabel* picture;
  QtLabel* versionLabel;
  QtLabel* creditLabel;
  QtLabel* mailLabel;
  QtLabel* mailLink;
  QtLabel* homePageLabel;
  QtLabel* homePageLink;
  QtFlatButton* updatesButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  QtLinkOpener opener_;
  std::unique_ptr<InfoWindow> model_;
};

}  // namespace ordalo
