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

class TFlatButton;
class TLabel;

class TForm4 : public QDialog, public QtFormHost<FormHost> {
  Q_OBJECT

 public:
  explicit TForm4(QWidget* parent = nullptr);
  ~TForm4() override;

  InfoWindow& Model() { return *model_; }

  // Centres the window on the screen the first time it is shown; later showings keep the place.
  void setVisible(bool visible) override;

  TLabel* Image2;   // the picture
  TLabel* Label10;  // "Version ..."
  TLabel* Label8;   // author credit
  TLabel* Label1;   // "Email:"
  TLabel* Label4;   // mail address, a link
  TLabel* Label2;   // "www:"
  TLabel* Label3;   // home page, a link
  TFlatButton* FlatButton5;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  QtLinkOpener opener_;
  std::unique_ptr<InfoWindow> model_;
  FormWidgets widgets_;
};

}  // namespace ordalo
