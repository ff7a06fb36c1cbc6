// SPDX-License-Identifier: MIT
#include "QtListWindow.h"

#include <QKeyEvent>
#include <QPainter>

#include "QtCanvas.h"
#include "QtControl.h"
#include "QtFlatButton.h"
#include "QtFlatMemo.h"
#include "QtFlatTitlebar.h"
#include "QtLabel.h"
#include "Screen.h"

namespace ordalo {

// Shows a model ListWindow as a frameless dialog: the model supplies caption, size, font,
// background and key handling, and the Qt side forwards events to it. The constructor builds the
// model first, then one widget per control, each registered in widgets_ for later focus moves.
// Each show event recentres the window, refreshes the list's accessible name and resets the focus.
QtListWindow::QtListWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      QtFormHost<FormHost>(static_cast<QWidget&>(*this)),
      model_(std::make_unique<ListWindow>(*this, QtTextMeasure::Instance())) {
  ListWindow& m = *model_;
  setObjectName(QStringLiteral("listWindow"));
  setWindowTitle(QString::fromStdString(m.Caption()));
  setFixedSize(m.ClientSize().width, m.ClientSize().height);
  setFont(QtFont(m.TextFont()));
  setAutoFillBackground(false);

  titleBar = widgets_.Add(m.titleBar, new QtFlatTitlebar(m.titleBar, this));
  // Child of the title bar, not of the window, so it is deleted along with the bar.
  closeButton = widgets_.Add(m.closeButton, new QtFlatButton(m.closeButton, titleBar));
  for (std::size_t i = 0; i < m.headingLines.size(); ++i)
    headingLines[i] = widgets_.Add(m.headingLines[i], new QtLabel(m.headingLines[i], this));
  listText = widgets_.Add(m.listText, new QtFlatMemo(m.listText, this));
  okButton = widgets_.Add(m.okButton, new QtFlatButton(m.okButton, this));
}

// The widgets go first: they show the model's controls to the last.
QtListWindow::~QtListWindow() {
  // Left to QObject's destructor, the children would outlive model_, a member destroyed earlier.
  // Direct children suffice, as each deletes its own; a recursive list would hold pointers already
  // freed.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
}

void QtListWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QtCanvas canvas(painter);
  model_->PaintBackground(canvas);
}

void QtListWindow::showEvent(QShowEvent* event) {
  // Without a parent the null screen selects the primary one.
  CentreOnScreen(*this, parentWidget() ? parentWidget()->screen() : nullptr);
  // The list's name comes with the contents, after the widgets were made.
  listText->setAccessibleName(QString::fromStdString(model_->listText.AccessibleName()));
  model_->MoveFocus(model_->InitialFocus());
  QDialog::showEvent(event);
}

// Return and Esc close the window as "OK" does.
void QtListWindow::keyPressEvent(QKeyEvent* event) {
  if (model_->WindowKey(ModelKey(*event)))
    event->accept();
  else
    QDialog::keyPressEvent(event);
}

bool QtListWindow::focusNextPrevChild(bool next) {
  // Tab order follows the model, not Qt's own focus chain.
  return widgets_.FocusNextTabStop(*model_, next);
}

}  // namespace ordalo
