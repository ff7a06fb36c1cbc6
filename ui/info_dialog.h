// SPDX-License-Identifier: MIT
// The Info window: the product picture with the version, the author credit and three links
// (home page, mail, update check). It has no border and no close button; a click on the
// picture or a close request from the system ends its modal showing.
#pragma once

#include <QDialog>
#include <QLabel>

#include "TFlatButton.h"

class TForm4 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm4(QWidget* parent = nullptr);

  // Centres the window on the screen the first time it is shown; later showings keep the place.
  void setVisible(bool visible) override;

  QLabel* Image2;
  QLabel* Label10;  // "Version ..."
  QLabel* Label8;   // author credit
  QLabel* Label1;   // "Email:"
  QLabel* Label4;   // mail address, a link
  QLabel* Label2;   // "www:"
  QLabel* Label3;   // home page, a link
  TFlatButton* FlatButton5;

 public slots:
  void Image2Click();
  void Label3Click();
  void Label4Click();
  void FlatButton5Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* AddLabel(const QString& text, const QRect& bounds, int pixelHeight, bool bold = false);

  bool placed_ = false;
  QObject* pressed_ = nullptr;  // the clickable control the left button went down on
};
