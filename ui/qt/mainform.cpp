// SPDX-License-Identifier: MIT
#include "mainform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPainter>
#include <QWindow>

#include "QtCanvas.h"
#include "QtDialogs.h"
#include "Screen.h"
#include "TFlatButton.h"
#include "TFlatCheckBox.h"
#include "TFlatEdit.h"
#include "TFlatMemo.h"
#include "TFlatProgressBar.h"
#include "TFlatRadioButton.h"
#include "TFlatTitlebar.h"
#include "TLabel.h"

namespace ordalo {

// Puts the model's MainWindow on screen as a frameless Qt window. The constructor builds the model
// first, takes title, size and font from it, then registers a widget for each control in widgets_,
// through which the initial focus and Tab find their targets. Painting, placing and closing are
// passed on to the model, which draws or decides. SetApplicationTitle, ShowInfoWindow and
// ProcessPendingEvents are the host calls that let the model reach Qt.
TForm1::TForm1(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      QtFormHost<MainWindowHost>(static_cast<QWidget&>(*this)),
      model_(std::make_unique<MainWindow>(*this, dialogs, QtTextMeasure::Instance())) {
  MainWindow& m = *model_;
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromStdString(m.Caption()));
  setFixedSize(m.ClientSize().width, m.ClientSize().height);
  setFont(QtFont(m.TextFont()));
  QPalette background = palette();
  background.setColor(QPalette::Window, QtColor(MainWindow::kColor));
  background.setColor(QPalette::WindowText, Qt::black);
  setPalette(background);
  setAutoFillBackground(false);

  FlatTitlebar1 = widgets_.Add(m.FlatTitlebar1, new TFlatTitlebar(m.FlatTitlebar1, this));
  // The parent is the title bar's widget, so that one must be made first; deleting the title bar
  // deletes this button too.
  FlatButton4 = widgets_.Add(m.FlatButton4, new TFlatButton(m.FlatButton4, FlatTitlebar1));
  Label1 = widgets_.Add(m.Label1, new TLabel(m.Label1, this));
  FlatEdit1 = widgets_.Add(m.FlatEdit1, new TFlatEdit(m.FlatEdit1, this));
  FlatButton1 = widgets_.Add(m.FlatButton1, new TFlatButton(m.FlatButton1, this));
  FlatRadioButton1 =
      widgets_.Add(m.FlatRadioButton1, new TFlatRadioButton(m.FlatRadioButton1, this));
  FlatRadioButton2 =
      widgets_.Add(m.FlatRadioButton2, new TFlatRadioButton(m.FlatRadioButton2, this));
  FlatRadioButton3 =
      widgets_.Add(m.FlatRadioButton3, new TFlatRadioButton(m.FlatRadioButton3, this));
  FlatCheckBox1 = widgets_.Add(m.FlatCheckBox1, new TFlatCheckBox(m.FlatCheckBox1, this));
  Label2 = widgets_.Add(m.Label2, new TLabel(m.Label2, this));
  FlatButton2 = widgets_.Add(m.FlatButton2, new TFlatButton(m.FlatButton2, this));
  FlatButton3 = widgets_.Add(m.FlatButton3, new TFlatButton(m.FlatButton3, this));
  FlatMemo1 = widgets_.Add(m.FlatMemo1, new TFlatMemo(m.FlatMemo1, this));
  FlatProgressBar1 =
      widgets_.Add(m.FlatProgressBar1, new TFlatProgressBar(m.FlatProgressBar1, this));

  widgets_.WidgetOf(m.InitialFocus())->setFocus();
  // Comes last, so that whatever the model does here finds each control with its widget.
  m.FormCreate();
}

// The widgets go first: they show the model's controls to the last.
TForm1::~TForm1() {
  // Left to ~QWidget, the children would go only after model_, since members are destroyed before
  // base classes. The loop runs over a list of its own, so deleting children does not disturb it.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
}

void TForm1::SetApplicationTitle(const std::string& title) {
  QGuiApplication::setApplicationDisplayName(QString::fromStdString(title));
}

void TForm1::ShowInfoWindow() {
  if (!infoWindow_) return;
  // Kept above this window, which gets the activation back when the Info window closes.
  infoWindow_->winId();
  // A widget has a windowHandle() only once its native window exists, which the winId() call
  // brings about.
  if (QWindow* info = infoWindow_->windowHandle(); info && windowHandle())
    info->setTransientParent(windowHandle());
  // Runs an event loop of its own and returns when the dialog closes, so the caller waits here.
  infoWindow_->exec();
}

void TForm1::ProcessPendingEvents() {
  // Lets the window repaint during long work, but also delivers clicks and close requests, so the
  // model can be entered again before this returns.
  QCoreApplication::processEvents();
}

void TForm1::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QtCanvas canvas(painter);
  model_->FormPaint(canvas);
}

void TForm1::showEvent(QShowEvent* event) {
  if (model_->PlaceOnFirstShow()) CentreOnScreen(*this, screen());
  QWidget::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open.
  if (model_->FormCloseQuery())
    event->accept();
  else
    event->ignore();
}

bool TForm1::focusNextPrevChild(bool next) {
  return widgets_.FocusNextTabStop(*model_, next);
}

}  // namespace ordalo
