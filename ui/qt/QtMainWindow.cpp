// SPDX-License-Identifier: MIT
#include "QtMainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QWindow>
#include <vector>

#include "Language.h"
#include "QtCanvas.h"
#include "QtControl.h"
#include "QtDialogs.h"
#include "QtFlatButton.h"
#include "QtFlatCheckBox.h"
#include "QtFlatEdit.h"
#include "QtFlatMemo.h"
#include "QtFlatProgressBar.h"
#include "QtFlatRadioButton.h"
#include "QtFlatTitlebar.h"
#include "QtLabel.h"
#include "Screen.h"

namespace ordalo {

namespace {

// The paths of the files and folders a drop carries; nothing when it carries anything else.
std::vector<std::string> DroppedPaths(const QMimeData* data) {
  std::vector<std::string> paths;
  for (const QUrl& url : data ? data->urls() : QList<QUrl>()) {
    if (!url.isLocalFile()) return {};
    paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return paths;
}

// The path is taken, never the file: a drop offered as a move (Shift held) is taken as a copy or
// a link, so that the file manager leaves its files where they are. Nothing else is taken.
bool TakeAsPath(QDropEvent& event, bool taken) {
  for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
    if (taken && (event.possibleActions() & action)) {
      event.setDropAction(action);
      event.accept();
      return true;
    }
  }
  event.ignore();
  return false;
}

}  // namespace

QtMainWindow::QtMainWindow(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      QtFormHost<MainWindowHost>(static_cast<QWidget&>(*this)),
      model_(std::make_unique<MainWindow>(*this, dialogs, QtTextMeasure::Instance())) {
  MainWindow& m = *model_;
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(QString::fromStdString(m.Caption()));
  setFixedSize(m.ClientSize().width, m.ClientSize().height);
  setFont(QtFont(m.TextFont()));
  QPalette background = palette();
  background.setColor(QPalette::Window, QtColor(MainWindow::kColor));
  background.setColor(QPalette::WindowText, Qt::black);
  setPalette(background);
  setAutoFillBackground(false);

  titleBar = widgets_.Add(m.titleBar, new QtFlatTitlebar(m.titleBar, this));
  closeButton = widgets_.Add(m.closeButton, new QtFlatButton(m.closeButton, titleBar));
  folderLabel = widgets_.Add(m.folderLabel, new QtLabel(m.folderLabel, this));
  folderEdit = widgets_.Add(m.folderEdit, new QtFlatEdit(m.folderEdit, this));
  browseButton = widgets_.Add(m.browseButton, new QtFlatButton(m.browseButton, this));
  fileNameModeButton =
      widgets_.Add(m.fileNameModeButton, new QtFlatRadioButton(m.fileNameModeButton, this));
  artistModeButton =
      widgets_.Add(m.artistModeButton, new QtFlatRadioButton(m.artistModeButton, this));
  albumModeButton = widgets_.Add(m.albumModeButton, new QtFlatRadioButton(m.albumModeButton, this));
  capitaliseCheckBox =
      widgets_.Add(m.capitaliseCheckBox, new QtFlatCheckBox(m.capitaliseCheckBox, this));
  capitaliseSecondLine =
      widgets_.Add(m.capitaliseSecondLine, new QtLabel(m.capitaliseSecondLine, this));
  startButton = widgets_.Add(m.startButton, new QtFlatButton(m.startButton, this));
  infoButton = widgets_.Add(m.infoButton, new QtFlatButton(m.infoButton, this));
  helpText = widgets_.Add(m.helpText, new QtFlatMemo(m.helpText, this));
  progressBar = widgets_.Add(m.progressBar, new QtFlatProgressBar(m.progressBar, this));

  widgets_.WidgetOf(m.InitialFocus())->setFocus();
  // A drop over the field, too, is the window's: the field would take the path as text.
  setAcceptDrops(true);
  folderEdit->setAcceptDrops(false);
  QCoreApplication::instance()->installEventFilter(this);
  m.OnCreated();
}

// The widgets go first: they show the model's controls to the last.
QtMainWindow::~QtMainWindow() {
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
}

void QtMainWindow::SetApplicationTitle(const std::string& title) {
  QGuiApplication::setApplicationDisplayName(QString::fromStdString(title));
}

void QtMainWindow::ShowInfoWindow() {
  if (!infoWindow_) return;
  // Kept above this window, which gets the activation back when the Info window closes.
  infoWindow_->winId();
  if (QWindow* info = infoWindow_->windowHandle(); info && windowHandle())
    info->setTransientParent(windowHandle());
  infoWindow_->exec();
}

void QtMainWindow::ProcessPendingEvents() {
  QCoreApplication::processEvents();
}

// The menu in the window's flat look: its grey, a black line round it, the entry under the
// pointer or the keyboard white.
std::optional<MenuCommand> QtMainWindow::ShowMenu(const std::vector<MenuEntry>& entries, Point at) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("windowMenu"));
  menu.setAccessibleName(QString::fromUtf8(Tr("Fenstermenü")));
  menu.setFont(font());
  menu.setStyleSheet(
      QStringLiteral(
          "QMenu { background: %1; color: black; border: 1px solid black; padding: 1px; }"
          "QMenu::item { padding: 3px 20px 3px 12px; }"
          "QMenu::item:selected { background: white; color: black; }")
          .arg(QtColor(MainWindow::kColor).name()));
  std::vector<std::pair<QAction*, MenuCommand>> actions;
  for (const MenuEntry& entry : entries) {
    QString text = QString::fromStdString(entry.caption);
    if (!entry.shortcut.empty()) text += QLatin1Char('\t') + QString::fromStdString(entry.shortcut);
    QAction* action = menu.addAction(text);
    action->setCheckable(entry.checkable);
    action->setChecked(entry.checked);
    actions.emplace_back(action, entry.command);
    // A separator before the window's own entries, as Windows draws its system menu.
    if (entry.command == MenuCommand::AllFormats) menu.addSeparator();
  }
  openMenu_ = &menu;
  QAction* chosen = menu.exec(mapToGlobal(QPoint(at.x, at.y)));
  openMenu_ = nullptr;
  for (const auto& [action, command] : actions)
    if (action == chosen) return command;
  return std::nullopt;
}

void QtMainWindow::MinimiseWindow() {
  showMinimized();
}

bool QtMainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
      static_cast<QWidget*>(watched)->window() != this)
    return QWidget::eventFilter(watched, event);
  const KeyEvent key = ModelKey(*static_cast<QKeyEvent*>(event));
  // Ctrl+Z in the field takes back what was typed there, as in every field.
  if (key.key == Key::Z && watched == folderEdit) return false;
  return model_->WindowKey(key);
}

void QtMainWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QtCanvas canvas(painter);
  model_->PaintBackground(canvas);
}

void QtMainWindow::showEvent(QShowEvent* event) {
  if (model_->PlaceOnFirstShow()) CentreOnScreen(*this, screen());
  QWidget::showEvent(event);
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
  if (model_->OnCloseRequest())
    event->accept();
  else
    event->ignore();
}

bool QtMainWindow::focusNextPrevChild(bool next) {
  return widgets_.FocusNextTabStop(*model_, next);
}

void QtMainWindow::dragEnterEvent(QDragEnterEvent* event) {
  const auto paths = DroppedPaths(event->mimeData());
  TakeAsPath(*event, !paths.empty() && MainWindow::DroppedFolder(paths));
}

void QtMainWindow::dropEvent(QDropEvent* event) {
  const auto paths = DroppedPaths(event->mimeData());
  const bool offered = event->possibleActions() & (Qt::CopyAction | Qt::LinkAction);
  TakeAsPath(*event, offered && !paths.empty() && model_->OnDropped(paths));
}

}  // namespace ordalo
