// SPDX-License-Identifier: MIT
#include "info_dialog.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>
#include <algorithm>

#include "FlatGraphics.h"
#include "OrdaloConfig.h"

namespace {

constexpr int kClientWidth = 386;
constexpr int kClientHeight = 300;

// The web links use https: an update-check page fetched over http could be altered on the way.
QUrl HomePageUrl() {
  return QUrl(QStringLiteral("https://" ORDALO_PUBLISHER_HOST "/"));
}
QUrl MailUrl() {
  return QUrl(QString::fromUtf8("mailto:" ORDALO_PUBLISHER_MAIL "?subject=Ordalo"));
}
QUrl UpdateCheckUrl() {
  return QUrl(QStringLiteral("https://" ORDALO_PUBLISHER_HOST
                             "/version.php?program=ordalo&version=" ORDALO_VERSION));
}

}  // namespace

TForm4::TForm4(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setWindowTitle(QStringLiteral("Info"));
  setFont(FormFont());
  setFixedSize(kClientWidth, kClientHeight);

  Image2 = new QLabel(this);
  Image2->setGeometry(0, 0, kClientWidth, kClientHeight);
  Image2->setPixmap(QPixmap(QStringLiteral(":/info/info.jpg")));
  Image2->installEventFilter(this);

  Label10 = AddLabel(QStringLiteral("Version " ORDALO_VERSION), {19, 72, 78, 16}, 13, true);
  Label8 = AddLabel(QString::fromUtf8(ORDALO_AUTHOR_CREDIT), {22, 102, 107, 13}, 11);
  Label1 = AddLabel(QStringLiteral("Email:"), {21, 158, 37, 16}, 13);
  Label4 = AddLabel(QString::fromUtf8(ORDALO_PUBLISHER_MAIL), {66, 158, 108, 16}, 13);
  Label2 = AddLabel(QStringLiteral("www:"), {23, 178, 30, 16}, 13);
  Label3 = AddLabel(QString::fromUtf8(ORDALO_PUBLISHER_HOST), {67, 178, 93, 16}, 13);
  for (QLabel* link : {Label4, Label3}) {
    link->setCursor(Qt::PointingHandCursor);
    link->installEventFilter(this);
  }

  FlatButton5 = new TFlatButton(this);
  FlatButton5->setGeometry(277, 21, 89, 25);
  FlatButton5->SetCaption(QStringLiteral("Updates ?"));
  connect(FlatButton5, &TFlatButton::clicked, this, &TForm4::FlatButton5Click);
}

QLabel* TForm4::AddLabel(const QString& text, const QRect& bounds, int pixelHeight, bool bold) {
  auto* label = new QLabel(text, this);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont font = FormFont();
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(palette);
  // The label grows with a longer text (the settings choose the credit and the addresses), so
  // nothing is cut off; it never reaches past the window's edge.
  QRect geometry = bounds;
  geometry.setWidth(
      std::min(std::max(bounds.width(), label->sizeHint().width()), kClientWidth - bounds.left()));
  label->setGeometry(geometry);
  return label;
}

void TForm4::setVisible(bool visible) {
  if (visible && !placed_) {
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
      QRect frame(QPoint(), size());
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());  // also keeps QDialog from centring it over its parent
    }
    placed_ = true;
  }
  QDialog::setVisible(visible);
}

void TForm4::Image2Click() {
  close();
}

void TForm4::Label3Click() {
  QDesktopServices::openUrl(HomePageUrl());
}

void TForm4::Label4Click() {
  QDesktopServices::openUrl(MailUrl());
}

void TForm4::FlatButton5Click() {
  QDesktopServices::openUrl(UpdateCheckUrl());
}

// A click on the picture or on a link label: the left button goes down on it and comes up over
// it. A double click opens a link only once.
bool TForm4::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick)
    return QDialog::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return QDialog::eventFilter(watched, event);
  if (type == QEvent::MouseButtonPress) {
    pressed_ = watched;
    return true;
  }
  if (type == QEvent::MouseButtonDblClick) return true;
  const bool clicked = pressed_ == watched &&
                       static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint());
  pressed_ = nullptr;
  if (clicked) {
    if (watched == Image2) Image2Click();
    if (watched == Label3) Label3Click();
    if (watched == Label4) Label4Click();
  }
  return true;
}

// The window has no key of its own: Esc does not close it and Enter presses no button.
void TForm4::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}
