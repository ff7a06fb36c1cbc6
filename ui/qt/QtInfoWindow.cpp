// SPDX-License-Identifier: MIT
#include "QtInfoWindow.h"

#include <QImage>
#include <QKeyEvent>

#include "Language.h"
#include "QtCanvas.h"
#include "QtControl.h"
#include "QtFlatButton.h"
#include "QtLabel.h"
#include "Screen.h"

namespace ordalo {

QtInfoWindow::QtInfoWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      QtFormHost<FormHost>(static_cast<QWidget&>(*this)),
      model_(std::make_unique<InfoWindow>(*this, opener_, QtTextMeasure::Instance())) {
  InfoWindow& m = *model_;
  setObjectName(QStringLiteral("infoWindow"));
  setWindowTitle(QString::fromStdString(m.Caption()));
  setFont(QtFont(m.TextFont()));
  setFixedSize(m.ClientSize().width, m.ClientSize().height);

  // Qt's JPEG plugin decodes the picture, the one with the tagline in the texts' language; the
  // model draws it.
  const QString pictureFile = TextLanguage() == Language::German
                                  ? QStringLiteral(":/info/info.jpg")
                                  : QStringLiteral(":/info/info-en.jpg");
  m.picture.SetPicture(std::make_shared<const Bitmap>(ModelBitmap(QImage(pictureFile))));

  picture = widgets_.Add(m.picture, new QtLabel(m.picture, this));
  versionLabel = widgets_.Add(m.versionLabel, new QtLabel(m.versionLabel, this));
  creditLabel = widgets_.Add(m.creditLabel, new QtLabel(m.creditLabel, this));
  mailLabel = widgets_.Add(m.mailLabel, new QtLabel(m.mailLabel, this));
  mailLink = widgets_.Add(m.mailLink, new QtLabel(m.mailLink, this));
  homePageLabel = widgets_.Add(m.homePageLabel, new QtLabel(m.homePageLabel, this));
  homePageLink = widgets_.Add(m.homePageLink, new QtLabel(m.homePageLink, this));
  updatesButton = widgets_.Add(m.updatesButton, new QtFlatButton(m.updatesButton, this));
}

// The widgets go first: they show the model's controls to the last.
QtInfoWindow::~QtInfoWindow() {
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
}

void QtInfoWindow::setVisible(bool visible) {
  // Placing it also keeps QDialog from centring it over its parent.
  if (visible && model_->PlaceOnFirstShow())
    CentreOnScreen(*this, parentWidget() ? parentWidget()->screen() : nullptr);
  // Each showing starts on the window itself, with no control focused: Qt would otherwise
  // give the focus to the first control that Tab reaches.
  if (visible) model_->MoveFocus(model_->InitialFocus());
  QDialog::setVisible(visible);
}

// The window has no key of its own: Esc does not close it and Enter presses no button.
void QtInfoWindow::keyPressEvent(QKeyEvent* event) {
  if (Form::KeyDoesNothing(ModelKey(*event)))
    event->accept();
  else
    QDialog::keyPressEvent(event);
}

bool QtInfoWindow::focusNextPrevChild(bool next) {
  return widgets_.FocusNextTabStop(*model_, next);
}

}  // namespace ordalo
