// SPDX-License-Identifier: MIT
// The main window on the offscreen platform, for what the Qt host adds to the model: its widgets
// where the model's controls are, Qt's keys, mouse, focus and activation reaching the model, the
// frame and the title bar as painted, the Info window and close requests, and a run through Qt's
// event loop. What the window does with its input, and its runs, are tested on the model.
#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QDialog>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "ChildProcess.h"
#include "Dialogs.h"
#include "FaultyTag.h"
#include "InLanguage.h"
#include "QtAccessible.h"
#include "QtCanvas.h"
#include "QtDialogs.h"
#include "QtFlatButton.h"
#include "QtFlatCheckBox.h"
#include "QtFlatEdit.h"
#include "QtFlatMemo.h"
#include "QtFlatProgressBar.h"
#include "QtFlatRadioButton.h"
#include "QtFlatTitlebar.h"
#include "QtLabel.h"
#include "QtMainWindow.h"
#include "SortSandbox.h"
#include "TagReader.h"
#include "TestFiles.h"
#include "UiTestSupport.h"

using namespace ordalo;
using namespace testing_files;

Q_DECLARE_METATYPE(Language)

namespace {

// Answers every dialog in code and records what was asked and shown.
class FakeDialogs : public Dialogs {
 public:
  bool confirmationAnswer = true;
  bool warningAnswer = true;
  std::optional<QString> folder;
  std::function<void()> onMessage;  // runs while the summary would be on screen

  QStringList questions;  // "confirmation: ..." and "warning: ..."
  QStringList messages;
  QStringList errors;
  QStringList pickerPrompts;
  const Form* pickerOwner = nullptr;

  bool AskConfirmation(const std::string& text) override {
    questions << QStringLiteral("confirmation: ") + QString::fromStdString(text);
    return confirmationAnswer;
  }
  bool AskWarning(const std::string& text) override {
    questions << QStringLiteral("warning: ") + QString::fromStdString(text);
    return warningAnswer;
  }
  void ShowMessage(const std::string& text) override {
    messages << QString::fromStdString(text);
    if (onMessage) onMessage();
  }
  void ShowError(const std::string& text) override { errors << QString::fromStdString(text); }
  std::optional<std::string> PickFolder(const Form& owner, const std::string& prompt) override {
    pickerOwner = &owner;
    pickerPrompts << QString::fromStdString(prompt);
    if (!folder) return std::nullopt;
    return folder->toStdString();
  }
  int Calls() const {
    return int(questions.size() + messages.size() + errors.size() + pickerPrompts.size());
  }
};

QImage Grab(QWidget* widget) {
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The brightest pixel: the full-coverage colour of light text on a dark bar.
QRgb Brightest(const QImage& image) {
  QRgb best = qRgb(0, 0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) > qGray(best)) best = image.pixel(x, y);
  return best;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void windowFollowsTheModel();
  void textsFitTheFixedLayout_data();
  void textsFitTheFixedLayout();
  void tabOrder_data();
  void tabOrder();
  void focusIsShownOnceTheKeyboardIsUsed();
  void flatButtonsTakeFocusByClick();
  void secondLineTogglesTheOptionWithoutMovingFocus();
  void radioButtonsCheckByReleasedClickAndArrowKeys();
  void screenReaderLearnsWhatTheModelSays();
  void pickerFillsOrEmptiesTheField_data();
  void pickerFillsOrEmptiesTheField();
  void enterAndEscapeDoNothing_data();
  void enterAndEscapeDoNothing();
  void titleBarFollowsActivation();
  void infoWindowIsModalAndDeactivatesTheTitle();
  void blackFrameAlongTheEdge();
  void titleBarDragMovesTheWindow();
  void crossClosesTheWindow();
  void dropsFillTheField_data();
  void dropsFillTheField();

  void runThroughQtsEventLoop();
  void closeDuringARunEndsItAfterTheFileInHand();

 private:
  void ShowWindow();
  // Fills the directory with mp3 files, each tagged with the artist given ("" for no tag), and
  // returns the snapshot of the directory before the run.
  Snapshot MakeFiles(const std::vector<std::pair<std::string, std::string>>& files);
  // Types the directory into the field and presses Start with the mouse; a run that hangs ends
  // the program.
  void StartRun();
  // The widget that shows the model's control.
  QWidget* WidgetOf(const Control* control) const;
  // Checks the artist mode and puts a probe in place of the window's tag reader.
  FaultyTag& ArtistModeWithProbe();

  std::unique_ptr<FakeDialogs> dialogs_;
  std::unique_ptr<QtMainWindow> window_;
  std::unique_ptr<TempDir> dir_;
};

void MainWindowTest::init() {
  dialogs_ = std::make_unique<FakeDialogs>();
  window_ = std::make_unique<QtMainWindow>(*dialogs_);
  dir_ = std::make_unique<TempDir>();
}

void MainWindowTest::cleanup() {
  window_.reset();
  dialogs_.reset();
  dir_.reset();
}

void MainWindowTest::ShowWindow() {
  window_->show();
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

Snapshot MainWindowTest::MakeFiles(const std::vector<std::pair<std::string, std::string>>& files) {
  std::size_t body = 400;
  for (const auto& [name, artist] : files) {
    Id3v1 tag;
    tag.artist = artist;
    tag.album = artist.empty() ? "" : artist + " Album";
    WriteMp3(*dir_ / name, body++, artist.empty() ? nullptr : &tag);
  }
  return TakeSnapshot(dir_->path());
}

void MainWindowTest::StartRun() {
  const ScopedHangLimit limit(kHangSeconds);
  window_->folderEdit->clear();
  QTest::keyClicks(window_->folderEdit, QString::fromStdString(dir_->str()));
  QTest::mouseClick(window_->startButton, Qt::LeftButton);
}

QWidget* MainWindowTest::WidgetOf(const Control* control) const {
  return control ? window_->findChild<QWidget*>(QString::fromStdString(control->Name())) : nullptr;
}

FaultyTag& MainWindowTest::ArtistModeWithProbe() {
  QTest::mouseClick(window_->artistModeButton, Qt::LeftButton);
  auto probe = std::make_unique<FaultyTag>();
  FaultyTag& ref = *probe;
  window_->Model().tagReader = std::move(probe);
  return ref;
}

void MainWindowTest::windowFollowsTheModel() {
  MainWindow& model = window_->Model();
  const QString caption = QString::fromStdString(model.Caption());
  QCOMPARE(window_->windowTitle(), caption);
  // The model's OnCreated gave the application its title, which the message boxes take too.
  QCOMPARE(QGuiApplication::applicationDisplayName(), caption);
  QCOMPARE(ApplicationTitle(), caption);
  QVERIFY(window_->windowFlags() & Qt::FramelessWindowHint);
  QCOMPARE(window_->size(), QSize(model.ClientSize().width, model.ClientSize().height));
  QCOMPARE(window_->minimumSize(), window_->maximumSize());
  QCOMPARE(window_->palette().color(QPalette::Window), QtColor(MainWindow::kColor));
  QCOMPARE(window_->font().pixelSize(), model.TextFont().pixelHeight);

  // Widgets placed by Qt hand their places to the model, so the model's are noted first.
  std::vector<QRect> designed;
  for (const Control* control : model.Controls()) designed.push_back(QtRect(control->Bounds()));
  VerifyWidgetsFollowModel(*window_, model);
  QCOMPARE(window_->folderEdit->text(), QString::fromStdString(model.folderEdit.Text()));
  QStringList lines;
  for (const std::string& line : model.helpText.Lines()) lines << QString::fromStdString(line);
  QCOMPARE(window_->helpText->Lines(), lines);
  QVERIFY(window_->helpText->isReadOnly());
  QCOMPARE(window_->helpText->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(window_->helpText->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(window_->helpText->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  for (QWidget* widget : window_->findChildren<QWidget*>())
    QVERIFY2(widget->toolTip().isEmpty(), qPrintable(widget->objectName()));

  // Placed in the middle of the screen when it first opens, the focus where the model puts it.
  ShowWindow();
  const QRect screen = window_->screen()->geometry();
  QVERIFY(qAbs(window_->geometry().center().x() - screen.center().x()) <= 1);
  QVERIFY(qAbs(window_->geometry().center().y() - screen.center().y()) <= 1);
  QCOMPARE(QApplication::focusWidget(), WidgetOf(model.InitialFocus()));
  // Showing moved nothing.
  VerifyWidgetsFollowModel(*window_, model);
  for (std::size_t i = 0; i < designed.size(); ++i)
    QCOMPARE(QtRect(model.Controls()[i]->Bounds()), designed[i]);
}

void MainWindowTest::textsFitTheFixedLayout_data() {
  QTest::addColumn<Language>("language");
  QTest::newRow("German") << Language::German;
  QTest::newRow("English") << Language::English;
}

// The window does not grow: in either language the host shows the model's texts, each caption
// fits its control in the font the window is drawn in, and the help text shows whole in its
// memo, wrapped lines and all.
void MainWindowTest::textsFitTheFixedLayout() {
  QFETCH(Language, language);
  const InLanguage texts(language);
  QtMainWindow window(*dialogs_);
  const MainWindow& model = window.Model();
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const QtTextMeasure& measure = QtTextMeasure::Instance();
  for (const FlatToggle* toggle :
       std::initializer_list<const FlatToggle*>{&model.fileNameModeButton, &model.artistModeButton,
                                                &model.albumModeButton, &model.capitaliseCheckBox})
    QVERIFY2(measure.TextWidth(toggle->Caption(), toggle->TextFont()) <= toggle->CaptionRoom(),
             toggle->Caption().c_str());
  for (const Label* label : {&model.folderLabel, &model.capitaliseSecondLine})
    QVERIFY2(label->Bounds().left + label->Bounds().width <= model.helpText.Bounds().left,
             label->Caption().c_str());
  QStringList lines;
  for (const std::string& line : model.helpText.Lines()) lines << QString::fromStdString(line);
  QCOMPARE(window.helpText->Lines(), lines);
  int shown = 0;
  const QTextDocument* document = window.helpText->document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
    shown += block.layout()->lineCount();
  QVERIFY2(
      shown * window.helpText->fontMetrics().lineSpacing() <= window.helpText->viewport()->height(),
      qPrintable(QString::number(shown) + QStringLiteral(" lines")));
}

void MainWindowTest::tabOrder_data() {
  QTest::addColumn<int>("checkedRadio");
  QTest::newRow("first mode") << 1;
  QTest::newRow("second mode") << 2;
  QTest::newRow("third mode") << 3;
}

// Tab and Shift+Tab move Qt's focus along the model's tab order, round the end, whichever radio
// button is checked and so a tab stop: every stop once each way.
void MainWindowTest::tabOrder() {
  QFETCH(int, checkedRadio);
  ShowWindow();
  QtFlatRadioButton* radios[] = {window_->fileNameModeButton, window_->artistModeButton,
                                 window_->albumModeButton};
  QtFlatRadioButton* checked = radios[checkedRadio - 1];
  QTest::mouseClick(checked, Qt::LeftButton);
  QVERIFY(checked->Checked());
  const MainWindow& model = window_->Model();
  window_->capitaliseCheckBox->setFocus();
  QList<QWidget*> visited;
  for (const bool forward : {true, false}) {
    for (int step = 0; step < 8; ++step) {
      QWidget* from = QApplication::focusWidget();
      const Control* next =
          model.NextTabStop(model.Find(from->objectName().toStdString()), forward);
      QTest::keyClick(from, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                      forward ? Qt::NoModifier : Qt::ShiftModifier);
      QCOMPARE(QApplication::focusWidget(), WidgetOf(next));
      visited << QApplication::focusWidget();
    }
  }
  QVERIFY(visited.contains(checked));
  QVERIFY(visited.contains(window_->closeButton));
}

// Start clicked is lit and shows no mark; a Tab on to Info and back shows the inverted dots of
// the focus mark on its white face, Qt's keys having reached the model.
void MainWindowTest::focusIsShownOnceTheKeyboardIsUsed() {
  ShowWindow();
  QTest::mouseClick(window_->startButton, Qt::LeftButton);
  QVERIFY(!window_->Model().FocusShown());
  QCOMPARE(Grab(window_->startButton).pixel(2, 2), qRgb(255, 255, 255));
  QTest::keyClick(window_->startButton, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), window_->infoButton);
  QTest::keyClick(window_->infoButton, Qt::Key_Tab, Qt::ShiftModifier);
  QCOMPARE(QApplication::focusWidget(), window_->startButton);
  QVERIFY(window_->Model().FocusShown());
  const QImage marked = Grab(window_->startButton);
  QCOMPARE(marked.pixel(2, 2), qRgb(0, 0, 0));
  QCOMPARE(marked.pixel(3, 2), qRgb(255, 255, 255));
}

void MainWindowTest::flatButtonsTakeFocusByClick() {
  ShowWindow();
  for (QtFlatButton* button : {window_->browseButton, window_->startButton, window_->infoButton}) {
    QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
    window_->folderEdit->setFocus();
    QTest::mousePress(button, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), button);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-5, -5));  // released outside
  }
  // A focused Start is pressed by the space bar; the field is empty, so nothing is asked.
  QTest::keyClick(window_->startButton, Qt::Key_Space);
  QCOMPARE(dialogs_->Calls(), 0);
  window_->browseButton->setFocus();
  dialogs_->folder = QStringLiteral("/musik");
  QTest::keyClick(window_->browseButton, Qt::Key_Space);
  QCOMPARE(dialogs_->pickerPrompts.size(), 1);
}

void MainWindowTest::secondLineTogglesTheOptionWithoutMovingFocus() {
  ShowWindow();
  window_->folderEdit->setFocus();
  QTest::mouseClick(window_->capitaliseSecondLine, Qt::LeftButton);
  QVERIFY(!window_->capitaliseCheckBox->Checked());
  QCOMPARE(QApplication::focusWidget(), window_->folderEdit);
  QTest::mouseClick(window_->capitaliseSecondLine, Qt::LeftButton);
  QVERIFY(window_->capitaliseCheckBox->Checked());
  QCOMPARE(QApplication::focusWidget(), window_->folderEdit);
  // The check box itself toggles by click and, while focused, by the space bar.
  QTest::mouseClick(window_->capitaliseCheckBox, Qt::LeftButton);
  QVERIFY(!window_->capitaliseCheckBox->Checked());
  QCOMPARE(QApplication::focusWidget(), window_->capitaliseCheckBox);
  QTest::keyClick(window_->capitaliseCheckBox, Qt::Key_Space);
  QVERIFY(window_->capitaliseCheckBox->Checked());
  // A right click on the label does nothing.
  QTest::mouseClick(window_->capitaliseSecondLine, Qt::RightButton);
  QVERIFY(window_->capitaliseCheckBox->Checked());
}

// The arrow keys come from Qt with the keypad modifier on some systems: they move the focus and
// check all the same.
void MainWindowTest::radioButtonsCheckByReleasedClickAndArrowKeys() {
  ShowWindow();
  QTest::mouseClick(window_->artistModeButton, Qt::LeftButton);
  QVERIFY(window_->artistModeButton->Checked());
  QVERIFY(!window_->fileNameModeButton->Checked());
  QCOMPARE(window_->fileNameModeButton->focusPolicy(), Qt::ClickFocus);
  QCOMPARE(window_->artistModeButton->focusPolicy(), Qt::StrongFocus);
  // Released elsewhere, the right button, and the space bar check nothing.
  QTest::mousePress(window_->albumModeButton, Qt::LeftButton);
  QTest::mouseRelease(window_->albumModeButton, Qt::LeftButton, {}, QPoint(-3, -3));
  QTest::mouseClick(window_->fileNameModeButton, Qt::RightButton);
  window_->artistModeButton->setFocus();
  QTest::keyClick(window_->artistModeButton, Qt::Key_Space);
  QVERIFY(window_->artistModeButton->Checked());
  QVERIFY(!window_->fileNameModeButton->Checked());
  QVERIFY(!window_->albumModeButton->Checked());
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QtFlatRadioButton* checked;
  };
  for (const Step& step : {Step{Qt::Key_Down, Qt::NoModifier, window_->albumModeButton},
                           Step{Qt::Key_Down, Qt::KeypadModifier, window_->fileNameModeButton},
                           Step{Qt::Key_Left, Qt::NoModifier, window_->albumModeButton}}) {
    QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
    QCOMPARE(QApplication::focusWidget(), step.checked);
    QVERIFY(step.checked->Checked());
  }
  QVERIFY(!window_->artistModeButton->Checked());
}

// Every control's widget tells Qt's accessibility (and through it AT-SPI) the role, name and
// value the model gives, with the checked and focused states; a reader's press acts as a click.
void MainWindowTest::screenReaderLearnsWhatTheModelSays() {
  ShowWindow();
  window_->startButton->setFocus();
  const MainWindow& model = window_->Model();
  for (const Control* control : model.Controls()) {
    QWidget* widget = WidgetOf(control);
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(widget);
    QVERIFY2(shown && shown->isValid(), control->Name().c_str());
    const QString name = QString::fromStdString(control->AccessibleName());
    QCOMPARE(shown->text(QAccessible::Name), name);
    if (control->Role() == AccessibleRole::Text) {
      QCOMPARE(shown->role(), QAccessible::EditableText);
      continue;
    }
    QCOMPARE(shown->role(), QtRole(control->Role()));
    QCOMPARE(shown->state().focused, widget->hasFocus());
    QCOMPARE(shown->state().invisible, !control->Visible());
    if (const auto* toggle = dynamic_cast<const FlatToggle*>(control)) {
      QVERIFY(shown->state().checkable);
      QCOMPARE(bool(shown->state().checked), toggle->Checked());
    }
  }
  QVERIFY(QAccessible::queryAccessibleInterface(window_->startButton)->state().focused);
  window_->Model().progressBar.SetMax(4);
  window_->Model().progressBar.SetPosition(1);
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window_->progressBar);
  QCOMPARE(bar->text(QAccessible::Value), QStringLiteral("25 %"));
  QCOMPARE(bar->valueInterface()->currentValue().toInt(), 1);
  QCOMPARE(bar->valueInterface()->maximumValue().toInt(), 4);
  QAccessibleInterface* box = QAccessible::queryAccessibleInterface(window_->capitaliseCheckBox);
  box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  QTRY_VERIFY(!window_->capitaliseCheckBox->Checked());
}

void MainWindowTest::pickerFillsOrEmptiesTheField_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<bool>("chosen");
  QTest::addColumn<QString>("after");
  QTest::newRow("chosen into an empty field") << QString() << true << QStringLiteral("/x/Musik");
  QTest::newRow("chosen replaces a typed path")
      << QStringLiteral("/alt") << true << QStringLiteral("/x/Musik");
  QTest::newRow("cancelled empties the field") << QStringLiteral("/alt") << false << QString();
}

void MainWindowTest::pickerFillsOrEmptiesTheField() {
  QFETCH(QString, before);
  QFETCH(bool, chosen);
  QFETCH(QString, after);
  ShowWindow();
  window_->folderEdit->setText(before);
  if (chosen) dialogs_->folder = QStringLiteral("/x/Musik");
  QTest::mouseClick(window_->browseButton, Qt::LeftButton);
  QCOMPARE(window_->folderEdit->text(), after);
  QCOMPARE(dialogs_->pickerPrompts, QStringList{QStringLiteral("Sortier-Verzeichnis:")});
  QCOMPARE(dialogs_->pickerOwner, &window_->Model());
}

void MainWindowTest::enterAndEscapeDoNothing_data() {
  QTest::addColumn<QString>("focused");
  for (const char* name : {"folderEdit", "helpText", "fileNameModeButton", "capitaliseCheckBox",
                           "browseButton", "startButton", "infoButton", "closeButton"})
    QTest::newRow(name) << QString::fromLatin1(name);
}

void MainWindowTest::enterAndEscapeDoNothing() {
  QFETCH(QString, focused);
  QDialog info;
  window_->SetInfoWindow(&info);
  ShowWindow();
  MakeFiles({{"a - b.mp3", ""}});
  window_->folderEdit->setText(QString::fromStdString(dir_->str()));
  auto* target = window_->findChild<QWidget*>(focused);
  QVERIFY(target);
  target->setFocus(Qt::MouseFocusReason);
  QCOMPARE(QApplication::focusWidget(), target);
  const Snapshot before = TakeSnapshot(dir_->path());
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(target, key);
  // Alt with a letter of a caption is no accelerator either (the field may take it as text).
  if (target != window_->folderEdit) QTest::keyClick(target, Qt::Key_S, Qt::AltModifier);
  QCOMPARE(dialogs_->Calls(), 0);
  QVERIFY(window_->isVisible());
  QVERIFY(!info.isVisible());
  QCOMPARE(window_->folderEdit->text(), QString::fromStdString(dir_->str()));
  QVERIFY(window_->capitaliseCheckBox->Checked());
  QVERIFY(window_->fileNameModeButton->Checked());
  QCOMPARE(TakeSnapshot(dir_->path()), before);
}

void MainWindowTest::titleBarFollowsActivation() {
  QtFlatTitlebar* bar = window_->titleBar;
  QVERIFY(!bar->Active());  // inactive until first activated
  ShowWindow();
  QTRY_VERIFY(bar->Active());
  QImage image = Grab(bar);
  QCOMPARE(image.pixel(2, 2), qRgb(0, 0, 0));
  QCOMPARE(Brightest(image.copy(0, 0, 420, 19)), qRgb(255, 255, 255));

  QWidget other;
  other.resize(50, 50);
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  QTRY_VERIFY(!bar->Active());
  image = Grab(bar);
  QCOMPARE(Brightest(image.copy(0, 0, 420, 19)), QtRgb(8559266));
  QCOMPARE(image.pixel(2, 2), qRgb(0, 0, 0));

  window_->activateWindow();
  QTRY_VERIFY(bar->Active());
  QCOMPARE(Brightest(Grab(bar).copy(0, 0, 420, 19)), qRgb(255, 255, 255));
}

void MainWindowTest::infoWindowIsModalAndDeactivatesTheTitle() {
  QDialog info;
  window_->SetInfoWindow(&info);
  ShowWindow();
  bool seen = false;
  QTimer::singleShot(0, &info, [&] {
    const auto closeInfo = qScopeGuard([&] { info.accept(); });
    QVERIFY(info.isModal());
    QVERIFY(info.isVisible());
    // The activation reaches the windows as events; wait for them to be handled.
    QTRY_VERIFY(!window_->titleBar->Active());
    QCOMPARE(Brightest(Grab(window_->titleBar).copy(0, 0, 420, 19)), QtRgb(8559266));
    seen = true;
  });
  QTest::mouseClick(window_->infoButton, Qt::LeftButton);
  QVERIFY(seen);
  QVERIFY(!info.isVisible());
  window_->activateWindow();
  QTRY_VERIFY(window_->titleBar->Active());
}

void MainWindowTest::blackFrameAlongTheEdge() {
  ShowWindow();
  const QImage image = Grab(window_.get());
  const QRgb black = qRgb(0, 0, 0);
  for (int y = 0; y < image.height(); ++y) {
    QCOMPARE(image.pixel(0, y), black);
    QCOMPARE(image.pixel(image.width() - 1, y), black);
  }
  for (int x = 0; x < image.width(); ++x) QCOMPARE(image.pixel(x, image.height() - 1), black);
  // Inside the frame the window's grey.
  QCOMPARE(image.pixel(1, 100), qRgb(226, 226, 226));
  QCOMPARE(image.pixel(450, 220), qRgb(226, 226, 226));
}

void MainWindowTest::titleBarDragMovesTheWindow() {
  ShowWindow();
  QtFlatTitlebar* bar = window_->titleBar;
  bar->SetUseSystemMove(false);
  const QPoint start = window_->pos();
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(100, 8));
  QVERIFY(bar->Dragging());
  QMouseEvent move(QEvent::MouseMove, QPointF(130, 18), bar->mapToGlobal(QPointF(130, 18)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  QCOMPARE(window_->pos(), start + QPoint(30, 10));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(100, 8));
  QVERIFY(!bar->Dragging());
  QApplication::sendEvent(bar, &move);
  QCOMPARE(window_->pos(), start + QPoint(30, 10));
  // A right button press starts no drag; its release opens the window's menu there, in the
  // window's flat look, with a name for screen readers.
  QTest::mousePress(bar, Qt::RightButton, {}, QPoint(10, 8));
  QVERIFY(!bar->Dragging());
  QStringList entries;
  QString menuName;
  QPoint menuAt;
  QTimer::singleShot(0, [&] {
    QMenu* menu = window_->OpenMenu();
    if (!menu) return;
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) entries << action->text();
    menuName = menu->accessibleName();
    menuAt = menu->pos();
    menu->close();
  });
  QTest::mouseRelease(bar, Qt::RightButton, {}, QPoint(10, 8));
  QCOMPARE(entries,
           (QStringList{QStringLiteral("&Probelauf…"),
                        QStringLiteral("&Letzten Sortiervorgang zurücknehmen…\tStrg+Z"),
                        QStringLiteral("&Alle Musikdateien"), QStringLiteral("Mi&nimieren"),
                        QStringLiteral("&Info"), QStringLiteral("&Schließen\tAlt+F4")}));
  QCOMPARE(menuName, QStringLiteral("Fenstermenü"));
  QCOMPARE(menuAt, bar->mapToGlobal(QPoint(10, 8)));
  QCOMPARE(dialogs_->Calls(), 0);
}

void MainWindowTest::crossClosesTheWindow() {
  QDialog info;
  window_->SetInfoWindow(&info);
  ShowWindow();
  QTest::mouseClick(window_->closeButton, Qt::LeftButton);
  QVERIFY(!window_->isVisible());
  QVERIFY(!info.isVisible());
  QCOMPARE(dialogs_->Calls(), 0);
}

// What a file manager drops on the window, over the field too, fills the field with a folder or
// leaves it as it was; the path is taken, never the files (a move is taken as a copy), and
// nothing starts.
void MainWindowTest::dropsFillTheField_data() {
  QTest::addColumn<QStringList>("dropped");  // paths in the temporary directory, or addresses
  QTest::addColumn<QString>("field");        // "" for the field as it was
  QTest::newRow("a folder") << QStringList{QStringLiteral("Musik")} << QStringLiteral("Musik");
  QTest::newRow("a file names its folder")
      << QStringList{QStringLiteral("Musik/a - b.mp3")} << QStringLiteral("Musik");
  QTest::newRow("files of one folder")
      << QStringList{QStringLiteral("Musik/a - b.mp3"), QStringLiteral("Musik/c - d.mp3")}
      << QStringLiteral("Musik");
  QTest::newRow("two folders") << QStringList{QStringLiteral("Musik"), QStringLiteral("Neu")}
                               << QString();
  QTest::newRow("a folder and a file")
      << QStringList{QStringLiteral("Neu"), QStringLiteral("Musik/a - b.mp3")} << QString();
  QTest::newRow("files of two folders")
      << QStringList{QStringLiteral("Musik/a - b.mp3"), QStringLiteral("Neu/e - f.mp3")}
      << QString();
  QTest::newRow("nothing that is there") << QStringList{QStringLiteral("Fort")} << QString();
  QTest::newRow("a web address") << QStringList{QStringLiteral("https://example.org/Musik")}
                                 << QString();
  QTest::newRow("text, not a path") << QStringList() << QString();
}

void MainWindowTest::dropsFillTheField() {
  QFETCH(QStringList, dropped);
  QFETCH(QString, field);
  for (const char* folder : {"Musik", "Neu"}) fs::create_directories(*dir_ / folder);
  WriteMp3(*dir_ / "Musik" / "a - b.mp3", 300);
  WriteMp3(*dir_ / "Musik" / "c - d.mp3", 301);
  WriteMp3(*dir_ / "Neu" / "e - f.mp3", 302);
  const Snapshot before = TakeSnapshot(dir_->path());
  ShowWindow();
  window_->folderEdit->setText(QStringLiteral("alt"));
  const QString base = QString::fromStdString(dir_->str()) + QLatin1Char('/');
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& item : dropped)
    urls << (item.contains(QLatin1Char(':')) ? QUrl(item) : QUrl::fromLocalFile(base + item));
  if (urls.isEmpty())
    data.setText(base + QStringLiteral("Musik"));
  else
    data.setUrls(urls);
  // Over the field: it leaves the drop to the window.
  QVERIFY(!window_->folderEdit->acceptDrops());
  const QPoint at = window_->folderEdit->geometry().center();
  const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
  enter.setDropAction(Qt::MoveAction);
  QApplication::sendEvent(window_.get(), &enter);
  QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
  drop.setDropAction(Qt::MoveAction);
  QApplication::sendEvent(window_.get(), &drop);

  const bool taken = !field.isEmpty();
  QCOMPARE(enter.isAccepted(), taken);
  QCOMPARE(drop.isAccepted(), taken);
  if (taken) QCOMPARE(drop.dropAction(), Qt::CopyAction);
  QCOMPARE(window_->folderEdit->text(), taken ? base + field : QStringLiteral("alt"));
  QCOMPARE(dialogs_->Calls(), 0);
  QVERIFY(!window_->Model().Running());
  QCOMPARE(TakeSnapshot(dir_->path()), before);
}

// A run started from the widgets: the typed directory reaches the run, the progress bar's widget
// is shown while it works and hidden after, Qt's events are handled once per file (a timer
// started during one file has fired by the next), and a click or the space bar on Start
// meanwhile starts no second run.
void MainWindowTest::runThroughQtsEventLoop() {
  ShowWindow();
  const Snapshot before =
      MakeFiles({{"1.mp3", "queen"}, {"2.mp3", "queen"}, {"3.mp3", ""}, {"4.mp3", "abba"}});
  FaultyTag& probe = ArtistModeWithProbe();
  std::vector<bool> visible;
  int timersSeen = 0;
  QObject timerScope;  // drops the last timer, which would fire after this test
  probe.onOpen = [&](int index, const std::string&) {
    visible.push_back(window_->progressBar->isVisible());
    QCOMPARE(timersSeen, index);
    if (index == 0) {
      QVERIFY(window_->Model().Running());
      QTest::mouseClick(window_->startButton, Qt::LeftButton);
      QTest::keyClick(window_->startButton, Qt::Key_Space);
    }
    QTimer::singleShot(0, &timerScope, [&] { ++timersSeen; });
  };

  StartRun();

  QCOMPARE(dialogs_->questions.size(), 2);
  QCOMPARE(dialogs_->questions.first(),
           QStringLiteral("confirmation: Wollen Sie alle *.mp3 Dateien im Ordner \"") +
               QString::fromStdString(dir_->str()) + QStringLiteral("\" sortieren ?"));
  QCOMPARE(probe.opens, 4);
  QCOMPARE(visible, std::vector<bool>(4, true));
  QCOMPARE(dialogs_->messages.size(), 1);
  QVERIFY(window_->progressBar->isHidden());
  const Snapshot after = TakeSnapshot(dir_->path());
  VERIFY_NOTHING_LOST(before, after);
  QCOMPARE(Paths(after),
           (std::vector<std::string>{"3.mp3", "Abba/4.mp3", "Queen/1.mp3", "Queen/2.mp3"}));
}

void MainWindowTest::closeDuringARunEndsItAfterTheFileInHand() {
  ShowWindow();
  const Snapshot before = MakeFiles({{"1.mp3", "queen"}, {"2.mp3", "queen"}, {"3.mp3", "abba"}});
  FaultyTag& probe = ArtistModeWithProbe();
  probe.onOpen = [&](int index, const std::string&) {
    // The system's close request arrives while the first file is in hand.
    if (index == 0)
      QMetaObject::invokeMethod(
          window_.get(), [this] { window_->windowHandle()->close(); }, Qt::QueuedConnection);
    else
      QVERIFY(window_->isVisible());  // not reached: the run stops before the second file
  };
  // The summary of what was done so far shows while the window is still there.
  bool visibleAtTheSummary = false;
  dialogs_->onMessage = [&] { visibleAtTheSummary = window_->isVisible(); };
  StartRun();
  QCOMPARE(probe.opens, 1);
  QCOMPARE(dialogs_->messages.size(), 1);
  QVERIFY(
      dialogs_->messages[0].startsWith(QStringLiteral("Sortiervorgang unterbrochen. 1 Datei von")));
  QVERIFY(visibleAtTheSummary);
  QVERIFY(!window_->isVisible());
  QVERIFY(!window_->Model().Running());
  const Snapshot after = TakeSnapshot(dir_->path());
  VERIFY_NOTHING_LOST(before, after);
  int leftAtTop = 0;
  for (const auto& path : Paths(after)) leftAtTop += path.find('/') == std::string::npos;
  QCOMPARE(leftAtTop, 2);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
