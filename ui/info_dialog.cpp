// SPDX-License-Identifier: MIT
#include "info_dialog.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QUrl>

#include "FlatGraphics.h"
#include "OrdaloConfig.h"
#include "Screen.h"
#include "TFlatButton.h"
#include "TLabel.h"

namespace ordalo {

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

  // The picture is a label without a caption: the same click, and it keeps its size.
  Image2 = new TLabel(this);
  Image2->SetAutoSize(false);
  Image2->setGeometry(0, 0, kClientWidth, kClientHeight);
  Image2->setPixmap(QPixmap(QStringLiteral(":/info/info.jpg")));
  connect(Image2, &TLabel::clicked, this, &TForm4::Image2Click);

  // The labels size themselves to their texts, so a longer credit or address from the build
  // settings is not cut off.
  Label10 = AddLabel(QStringLiteral("Version " ORDALO_VERSION), {19, 72}, 13, true);
  Label8 = AddLabel(QString::fromUtf8(ORDALO_AUTHOR_CREDIT), {22, 102}, 11);
  Label1 = AddLabel(QStringLiteral("Email:"), {21, 158}, 13);
  Label4 = AddLabel(QString::fromUtf8(ORDALO_PUBLISHER_MAIL), {66, 158}, 13);
  Label2 = AddLabel(QStringLiteral("www:"), {23, 178}, 13);
  Label3 = AddLabel(QString::fromUtf8(ORDALO_PUBLISHER_HOST), {67, 178}, 13);
  Label4->setCursor(Qt::PointingHandCursor);
  Label3->setCursor(Qt::PointingHandCursor);
  connect(Label4, &TLabel::clicked, this, &TForm4::Label4Click);
  connect(Label3, &TLabel::clicked, this, &TForm4::Label3Click);

  FlatButton5 = new TFlatButton(this);
  FlatButton5->setGeometry(277, 21, 89, 25);
  FlatButton5->SetCaption(QStringLiteral("Updates ?"));
  connect(FlatButton5, &TFlatButton::clicked, this, &TForm4::FlatButton5Click);
}

// White on the picture, with no background of its own.
TLabel* TForm4::AddLabel(const QString& text, QPoint place, int pixelHeight, bool bold) {
  auto* label = new TLabel(this);
  QFont font = FormFont();
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  label->setFont(font);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(palette);
  label->move(place);
  label->SetCaption(text);
  return label;
}

void TForm4::setVisible(bool visible) {
  if (visible && !placed_) {
    // Placing it also keeps QDialog from centring it over its parent.
    CentreOnScreen(*this, parentWidget() ? parentWidget()->screen() : nullptr);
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

}  // namespace ordalo
