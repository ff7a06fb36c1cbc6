// SPDX-License-Identifier: MIT
#include "info_dialog.h"

#include <QImage>
#include <QKeyEvent>

#include "QtCanvas.h"
#include "QtControl.h"
#include "Screen.h"
#include "TFlatButton.h"
#include "TLabel.h"

namespace ordalo {

TForm4::TForm4(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      QtFormHost<FormHost>(static_cast<QWidget&>(*this)),
      model_(std::make_unique<InfoWindow>(*this, opener_, QtTextMeasure::Instance())) {
  InfoWindow& m = *model_;
  setWindowTitle(QString::fromStdString(m.Caption()));
  setFont(QtFont(m.TextFont()));
  setFixedSize(m.ClientSize().width, m.ClientSize().height);

  // Qt's JPEG plugin decodes the picture; the model draws it.
  m.Image2.SetPicture(
      std::make_shared<const Bitmap>(ModelBitmap(QImage(QStringLiteral(":/info/info.jpg")))));

  Image2 = widgets_.Add(m.Image2, new TLabel(m.Image2, this));
  Label10 = widgets_.Add(m.Label10, new TLabel(m.Label10, this));
  Label8 = widgets_.Add(m.Label8, new TLabel(m.Label8, this));
  Label1 = widgets_.Add(m.Label1, new TLabel(m.Label1, this));
  Label4 = widgets_.Add(m.Label4, new TLabel(m.Label4, this));
  Label2 = widgets_.Add(m.Label2, new TLabel(m.Label2, this));
  Label3 = widgets_.Add(m.Label3, new TLabel(m.Label3, this));
  FlatButton5 = widgets_.Add(m.FlatButton5, new TFlatButton(m.FlatButton5, this));
}

// The widgets go first: they show the model's controls to the last.
TForm4::~TForm4() {
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
}

void TForm4::setVisible(bool visible) {
  // Placing it also keeps QDialog from centring it over its parent.
  if (visible && model_->PlaceOnFirstShow())
    CentreOnScreen(*this, parentWidget() ? parentWidget()->screen() : nullptr);
  QDialog::setVisible(visible);
}

// The window has no key of its own: Esc does not close it and Enter presses no button.
void TForm4::keyPressEvent(QKeyEvent* event) {
  if (Form::KeyDoesNothing(ModelKey(*event)))
    event->accept();
  else
    QDialog::keyPressEvent(event);
}

bool TForm4::focusNextPrevChild(bool next) {
  return widgets_.FocusNextTabStop(*model_, next);
}

}  // namespace ordalo
