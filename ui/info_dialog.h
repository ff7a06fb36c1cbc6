// SPDX-License-Identifier: MIT
// The Info window: the product picture with the version, the author credit and three links
// (home page, mail, update check). It has no border and no close button; a click on the
// picture or a close request from the system ends its modal showing.
#pragma once

#include <QDialog>

namespace ordalo {

class TFlatButton;
class TLabel;

class TForm4 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm4(QWidget* parent = nullptr);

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

 public slots:
  void Image2Click();
  void Label3Click();
  void Label4Click();
  void FlatButton5Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TLabel* AddLabel(const QString& text, QPoint place, int pixelHeight, bool bold = false);

  bool placed_ = false;
};

}  // namespace ordalo
