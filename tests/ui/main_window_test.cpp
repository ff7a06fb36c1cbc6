// SPDX-License-Identifier: MIT
// The main window on the offscreen platform: its controls, keyboard, title bar and frame, and
// whole runs over real temporary directories with the dialogs answered in code.
#include <QDialog>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "Dialogs.h"
#include "FaultyTag.h"
#include "MP3Tag.h"
#include "OrdaloConfig.h"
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
#include "TestFiles.h"
#include "UiTestSupport.h"

using namespace ordalo;
using namespace testing_files;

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

QString CaptionOf(QWidget* widget) {
  if (auto* button = qobject_cast<QtFlatButton*>(widget)) return button->Caption();
  if (auto* toggle = qobject_cast<QtFlatToggle*>(widget)) return toggle->Caption();
  if (auto* label = qobject_cast<QtLabel*>(widget)) return label->Caption();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  return {};
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void windowAndStartState();
  void controlBoundsAndTexts_data();
  void controlBoundsAndTexts();
  void helpTextLineByLine();
  void tabOrder_data();
  void tabOrder();
  void flatButtonsTakeFocusOnlyByClick();
  void secondLineTogglesTheOptionWithoutMovingFocus();
  void radioButtonsCheckOnlyByReleasedClick();
  void pickerFillsOrEmptiesTheField_data();
  void pickerFillsOrEmptiesTheField();
  void enterAndEscapeDoNothing_data();
  void enterAndEscapeDoNothing();
  void titleBarFollowsActivation();
  void infoWindowIsModalAndDeactivatesTheTitle();
  void blackFrameAlongTheEdge();
  void titleBarDragMovesTheWindow();
  void crossClosesTheWindow();

  void emptyFieldStartsNothing();
  void fullRunByFileName();
  void tagRunShowsProgressPerFileAndStaysLive();
  void noOnEitherQuestionChangesNothing_data();
  void noOnEitherQuestionChangesNothing();
  void errorEndsTheRun_data();
  void errorEndsTheRun();
  void startDuringARunIsIgnored();
  void closeDuringARunEndsItAfterTheFileInHand();

 private:
  void ShowWindow();
  // Fills the directory with mp3 files, each tagged with the artist given ("" for no tag), and
  // returns the snapshot of the directory before the run.
  Snapshot MakeFiles(const std::vector<std::pair<std::string, std::string>>& files);
  // Types the directory into the field and presses Start with the mouse.
  void StartRun();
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
  window_->folderEdit->clear();
  QTest::keyClicks(window_->folderEdit, QString::fromStdString(dir_->str()));
  QTest::mouseClick(window_->startButton, Qt::LeftButton);
}

FaultyTag& MainWindowTest::ArtistModeWithProbe() {
  QTest::mouseClick(window_->artistModeButton, Qt::LeftButton);
  auto probe = std::make_unique<FaultyTag>();
  FaultyTag& ref = *probe;
  window_->Model().tagReader = std::move(probe);
  return ref;
}

void MainWindowTest::windowAndStartState() {
  const QString caption = QStringLiteral("::: " ORDALO_PUBLISHER_SITE " Ordalo");
  QCOMPARE(window_->windowTitle(), caption);
  QCOMPARE(QGuiApplication::applicationDisplayName(), caption);
  QCOMPARE(ApplicationTitle(), caption);
  QCOMPARE(window_->titleBar->Caption(), QStringLiteral("::: " ORDALO_PUBLISHER_SITE "  Ordalo"));
  QVERIFY(window_->windowFlags() & Qt::FramelessWindowHint);
  QCOMPARE(window_->size(), QSize(452, 248));
  QCOMPARE(window_->minimumSize(), window_->maximumSize());
  QCOMPARE(window_->palette().color(QPalette::Window), QColor(226, 226, 226));
  QCOMPARE(window_->font().pixelSize(), 11);

  QVERIFY(window_->fileNameModeButton->Checked());
  QVERIFY(!window_->artistModeButton->Checked());
  QVERIFY(!window_->albumModeButton->Checked());
  QVERIFY(window_->capitaliseCheckBox->Checked());
  QVERIFY(window_->folderEdit->text().isEmpty());
  QVERIFY(window_->progressBar->isHidden());
  QCOMPARE(window_->progressBar->Min(), 0);
  QCOMPARE(window_->progressBar->Max(), 100);
  QCOMPARE(window_->Model().tagReader->GenreID(), 0);
  QVERIFY(window_->Model().tagReader->EditAutoSave());
  QVERIFY(window_->helpText->isReadOnly());
  QCOMPARE(window_->helpText->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(window_->helpText->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(window_->helpText->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  for (QWidget* widget : window_->findChildren<QWidget*>())
    QVERIFY2(widget->toolTip().isEmpty(), qPrintable(widget->objectName()));

  // Placed in the middle of the screen when it first opens.
  ShowWindow();
  const QRect screen = window_->screen()->geometry();
  QVERIFY(qAbs(window_->geometry().center().x() - screen.center().x()) <= 1);
  QVERIFY(qAbs(window_->geometry().center().y() - screen.center().y()) <= 1);
  QCOMPARE(QApplication::focusWidget(), window_->capitaliseCheckBox);
}

void MainWindowTest::controlBoundsAndTexts_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("bounds");
  QTest::addColumn<QString>("text");
  // Labels size themselves to their text, so only their place is fixed.
  QTest::addColumn<bool>("sizedToText");
  const auto row = [](const char* name, QRect bounds, const QString& text, bool sized = false) {
    QTest::newRow(name) << QString::fromLatin1(name) << bounds << text << sized;
  };
  row("titleBar", {0, 0, 452, 19}, QString());
  row("closeButton", {432, 0, 19, 19}, QString());
  row("folderLabel", {10, 34, 57, 13}, QStringLiteral("Verzeichnis:"), true);
  row("folderEdit", {10, 52, 170, 19}, QString());
  row("browseButton", {189, 49, 25, 25}, QString());
  row("fileNameModeButton", {9, 79, 223, 17},
      QStringLiteral("Wort vor dem \"-\" im Dateinamen sortieren"));
  row("artistModeButton", {9, 96, 237, 17},
      QStringLiteral("Nach dem Interpreten im ID3-Tag sortieren "));
  row("albumModeButton", {9, 115, 237, 17}, QStringLiteral("Nach dem Album im ID3-Tag sortieren "));
  row("capitaliseCheckBox", {10, 143, 217, 17},
      QStringLiteral("Jedes neue Wort im \"Ordner Namen\" mit"));
  row("capitaliseSecondLine", {27, 158, 160, 13}, QStringLiteral("einem Großbuchstaben beginnen."),
      true);
  row("startButton", {11, 189, 162, 25}, QStringLiteral("Start"));
  row("infoButton", {193, 189, 25, 25}, QString());
  row("helpText", {258, 33, 185, 169}, QString());
  row("progressBar", {2, 224, 444, 16}, QString());
}

void MainWindowTest::controlBoundsAndTexts() {
  QFETCH(QString, name);
  QFETCH(QRect, bounds);
  QFETCH(QString, text);
  QFETCH(bool, sizedToText);
  auto* widget = window_->findChild<QWidget*>(name);
  QVERIFY(widget);
  if (sizedToText) {
    QCOMPARE(widget->pos(), bounds.topLeft());
    QCOMPARE(widget->size(), QFontMetrics(widget->font()).size(Qt::TextSingleLine, text));
  } else {
    QCOMPARE(widget->geometry(), bounds);
  }
  QCOMPARE(CaptionOf(widget), text);
}

void MainWindowTest::helpTextLineByLine() {
  const QStringList expected = {
      QStringLiteral("Bitte geben Sie ein Verzeichnis "),
      QStringLiteral("an, \"Ordalo\" sucht dann die "),
      QStringLiteral("MP3's in diesem Verzeichnis, erstellt "),
      QStringLiteral("entweder Ordner für:"),
      QString(),
      QStringLiteral("- die Interpreten (Wort vor dem \"-\" im "),
      QStringLiteral("Dateinamen)  "),
      QStringLiteral("- die Interpreten nach dem ID3-Tag"),
      QStringLiteral("- das Album nach dem ID3-Tag"),
      QString(),
      QStringLiteral(" und verschiebt die MP3's dort hinein."),
  };
  QCOMPARE(window_->helpText->Lines(), expected);
}

void MainWindowTest::tabOrder_data() {
  QTest::addColumn<int>("checkedRadio");
  QTest::newRow("first mode") << 1;
  QTest::newRow("second mode") << 2;
  QTest::newRow("third mode") << 3;
}

void MainWindowTest::tabOrder() {
  QFETCH(int, checkedRadio);
  ShowWindow();
  QtFlatRadioButton* radios[] = {window_->fileNameModeButton, window_->artistModeButton,
                                 window_->albumModeButton};
  QtFlatRadioButton* checked = radios[checkedRadio - 1];
  QTest::mouseClick(checked, Qt::LeftButton);
  QVERIFY(checked->Checked());
  window_->capitaliseCheckBox->setFocus();
  const QList<QWidget*> forward = {window_->folderEdit, window_->helpText, checked,
                                   window_->capitaliseCheckBox, window_->folderEdit};
  for (QWidget* next : forward) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
  }
  const QList<QWidget*> backward = {window_->capitaliseCheckBox, checked, window_->helpText,
                                    window_->folderEdit};
  for (QWidget* next : backward) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), next);
  }
}

void MainWindowTest::flatButtonsTakeFocusOnlyByClick() {
  ShowWindow();
  for (QtFlatButton* button : {window_->browseButton, window_->startButton, window_->infoButton}) {
    QCOMPARE(button->focusPolicy(), Qt::ClickFocus);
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

void MainWindowTest::radioButtonsCheckOnlyByReleasedClick() {
  ShowWindow();
  QTest::mouseClick(window_->artistModeButton, Qt::LeftButton);
  QVERIFY(window_->artistModeButton->Checked());
  QVERIFY(!window_->fileNameModeButton->Checked());
  QCOMPARE(window_->fileNameModeButton->focusPolicy(), Qt::ClickFocus);
  QCOMPARE(window_->artistModeButton->focusPolicy(), Qt::StrongFocus);
  // Released elsewhere, the right button, and the keyboard check nothing.
  QTest::mousePress(window_->albumModeButton, Qt::LeftButton);
  QTest::mouseRelease(window_->albumModeButton, Qt::LeftButton, {}, QPoint(-3, -3));
  QTest::mouseClick(window_->fileNameModeButton, Qt::RightButton);
  window_->artistModeButton->setFocus();
  for (Qt::Key key : {Qt::Key_Space, Qt::Key_Down, Qt::Key_Up, Qt::Key_Right})
    QTest::keyClick(window_->artistModeButton, key);
  QVERIFY(window_->artistModeButton->Checked());
  QVERIFY(!window_->fileNameModeButton->Checked());
  QVERIFY(!window_->albumModeButton->Checked());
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
  // A right button press starts no drag.
  QTest::mousePress(bar, Qt::RightButton, {}, QPoint(10, 8));
  QVERIFY(!bar->Dragging());
  QTest::mouseRelease(bar, Qt::RightButton, {}, QPoint(10, 8));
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

void MainWindowTest::emptyFieldStartsNothing() {
  ShowWindow();
  QTest::mouseClick(window_->startButton, Qt::LeftButton);
  QCOMPARE(dialogs_->Calls(), 0);
  QVERIFY(window_->progressBar->isHidden());
}

void MainWindowTest::fullRunByFileName() {
  ShowWindow();
  MakeFiles({{"abba - waterloo.mp3", ""}, {"ABBA - sos.mp3", ""}, {"nodash.mp3", ""}});
  fs::create_directory(*dir_ / "keep");
  WriteMp3(*dir_ / "keep" / "x - y.mp3", 300);
  fs::create_directory(*dir_ / "folder - like.mp3");
  const Snapshot before = TakeSnapshot(dir_->path());
  bool hiddenAtSummary = false;
  dialogs_->onMessage = [&] {
    hiddenAtSummary = window_->progressBar->isHidden() && window_->progressBar->Position() == 0;
  };

  StartRun();

  const QString typed = QString::fromStdString(dir_->str());
  QCOMPARE(dialogs_->questions,
           QStringList({QStringLiteral("confirmation: Wollen Sie alle *.mp3 Dateien im Ordner \"") +
                            typed + QStringLiteral("\" sortieren ?"),
                        QStringLiteral("warning: Der Sortiervorgang ist mit dem Programm nicht "
                                       "rückgängig zu machen !\r\nFortfahren ?")}));
  QCOMPARE(dialogs_->messages,
           QStringList{QStringLiteral("Sortiervorgang abgeschlossen. 2 Dateien von insgesammt 3 "
                                      "sortiert, \r\n1 Dateien konnten nicht sortiert werden.")});
  QVERIFY(hiddenAtSummary);
  QVERIFY(dialogs_->errors.isEmpty());
  QCOMPARE(window_->progressBar->Max(), 3);
  QVERIFY(!window_->Model().Running());
  const Snapshot after = TakeSnapshot(dir_->path());
  VERIFY_NOTHING_LOST(before, after);
  // Both go to one folder; its spelling is that of whichever file the directory listed first.
  const std::vector<std::string> paths = Paths(after);
  QCOMPARE(paths.size(), std::size_t{4});
  const std::string folder = paths[0].substr(0, paths[0].find('/'));
  QVERIFY(folder == "Abba" || folder == "ABBA");
  QCOMPARE(paths,
           (std::vector<std::string>{folder + "/ABBA - sos.mp3", folder + "/abba - waterloo.mp3",
                                     "keep/x - y.mp3", "nodash.mp3"}));

  // A second run finds only what is left at the top.
  dialogs_->messages.clear();
  QTest::mouseClick(window_->startButton, Qt::LeftButton);
  QCOMPARE(dialogs_->messages,
           QStringList{QStringLiteral("Sortiervorgang abgeschlossen. 0 Dateien von insgesammt 1 "
                                      "sortiert, \r\n1 Dateien konnten nicht sortiert werden.")});
  VERIFY_NOTHING_LOST(before, TakeSnapshot(dir_->path()));
}

void MainWindowTest::tagRunShowsProgressPerFileAndStaysLive() {
  ShowWindow();
  const Snapshot before =
      MakeFiles({{"1.mp3", "queen"}, {"2.mp3", "queen"}, {"3.mp3", ""}, {"4.mp3", "abba"}});
  FaultyTag& probe = ArtistModeWithProbe();
  std::vector<int> positions;
  std::vector<bool> visible;
  int timersSeen = 0;
  QObject timerScope;  // drops the last timer, which would fire after this test
  probe.onOpen = [&](int index, const std::string&) {
    positions.push_back(window_->progressBar->Position());
    visible.push_back(window_->progressBar->isVisible());
    // A timer started during one file has fired by the next: events are handled per file.
    QCOMPARE(timersSeen, index);
    QTimer::singleShot(0, &timerScope, [&] { ++timersSeen; });
  };

  StartRun();

  QCOMPARE(positions, (std::vector<int>{1, 2, 3, 4}));
  QCOMPARE(visible, std::vector<bool>(4, true));
  QCOMPARE(dialogs_->messages,
           QStringList{QStringLiteral("Sortiervorgang abgeschlossen. 3 Dateien von insgesammt 4 "
                                      "sortiert, \r\n1 Dateien konnten nicht sortiert werden.")});
  QVERIFY(window_->progressBar->isHidden());
  const Snapshot after = TakeSnapshot(dir_->path());
  VERIFY_NOTHING_LOST(before, after);
  QCOMPARE(Paths(after),
           (std::vector<std::string>{"3.mp3", "Abba/4.mp3", "Queen/1.mp3", "Queen/2.mp3"}));
}

void MainWindowTest::noOnEitherQuestionChangesNothing_data() {
  QTest::addColumn<bool>("confirm");
  QTest::addColumn<bool>("warn");
  QTest::addColumn<int>("questionsAsked");
  QTest::newRow("no to the confirmation") << false << true << 1;
  QTest::newRow("no to the warning") << true << false << 2;
}

void MainWindowTest::noOnEitherQuestionChangesNothing() {
  QFETCH(bool, confirm);
  QFETCH(bool, warn);
  QFETCH(int, questionsAsked);
  ShowWindow();
  const Snapshot before = MakeFiles({{"a - b.mp3", ""}, {"c - d.mp3", ""}});
  dialogs_->confirmationAnswer = confirm;
  dialogs_->warningAnswer = warn;
  StartRun();
  QCOMPARE(dialogs_->questions.size(), questionsAsked);
  QVERIFY(dialogs_->messages.isEmpty());
  QVERIFY(dialogs_->errors.isEmpty());
  QVERIFY(window_->progressBar->isHidden());
  QCOMPARE(window_->progressBar->Max(), 100);  // never prepared for a run
  QCOMPARE(TakeSnapshot(dir_->path()), before);
}

void MainWindowTest::errorEndsTheRun_data() {
  QTest::addColumn<bool>("openFails");
  QTest::addColumn<QString>("expectedError");
  QTest::newRow("file cannot be opened")
      << true << QStringLiteral("Datei %1 kann nicht geöffnet werden.");
  QTest::newRow("fewer bytes than a tag") << false << QStringLiteral("Stream-Read-Fehler.");
}

void MainWindowTest::errorEndsTheRun() {
  QFETCH(bool, openFails);
  QFETCH(QString, expectedError);
  ShowWindow();
  const Snapshot before = MakeFiles({{"1.mp3", "queen"}, {"2.mp3", "queen"}, {"3.mp3", "queen"}});
  FaultyTag& probe = ArtistModeWithProbe();
  probe.fault = openFails ? FaultyTag::Fault::Open : FaultyTag::Fault::ShortRead;
  probe.faultAt = 1;
  std::string failedPath;
  probe.onOpen = [&](int index, const std::string& path) {
    if (index == 1) failedPath = path;
  };
  StartRun();

  QVERIFY(!failedPath.empty());
  if (openFails) expectedError = expectedError.arg(QString::fromStdString(failedPath));
  QCOMPARE(dialogs_->errors, QStringList{expectedError});
  QVERIFY(dialogs_->messages.isEmpty());
  QVERIFY(window_->progressBar->isHidden());
  QCOMPARE(window_->progressBar->Position(), 0);
  QVERIFY(!window_->Model().Running());
  const Snapshot after = TakeSnapshot(dir_->path());
  VERIFY_NOTHING_LOST(before, after);
  // The file before the failing one stays moved, the rest stay where they were.
  int moved = 0;
  for (const auto& path : Paths(after)) moved += path.rfind("Queen/", 0) == 0;
  QCOMPARE(moved, 1);

  // The next Start begins a fresh run.
  probe.fault = FaultyTag::Fault::None;
  QTest::mouseClick(window_->startButton, Qt::LeftButton);
  QCOMPARE(dialogs_->questions.size(), 4);
  QCOMPARE(dialogs_->messages.size(), 1);
  QCOMPARE(dialogs_->messages.first(),
           QStringLiteral("Sortiervorgang abgeschlossen. 2 Dateien von insgesammt 2 sortiert, "
                          "\r\n0 Dateien konnten nicht sortiert werden."));
  VERIFY_NOTHING_LOST(before, TakeSnapshot(dir_->path()));
}

void MainWindowTest::startDuringARunIsIgnored() {
  ShowWindow();
  const Snapshot before = MakeFiles({{"1.mp3", "queen"}, {"2.mp3", "queen"}, {"3.mp3", "abba"}});
  FaultyTag& probe = ArtistModeWithProbe();
  probe.onOpen = [&](int index, const std::string&) {
    if (index != 0) return;
    QVERIFY(window_->Model().Running());
    QTest::mouseClick(window_->startButton, Qt::LeftButton);
    QTest::keyClick(window_->startButton, Qt::Key_Space);
  };
  StartRun();
  QCOMPARE(dialogs_->questions.size(), 2);
  QCOMPARE(dialogs_->messages.size(), 1);
  QCOMPARE(probe.opens, 3);
  VERIFY_NOTHING_LOST(before, TakeSnapshot(dir_->path()));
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
  StartRun();
  QCOMPARE(probe.opens, 1);
  QVERIFY(dialogs_->messages.isEmpty());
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
