// SPDX-License-Identifier: MIT
// The main window on the offscreen platform: its controls, keyboard, title bar and frame, and
// whole runs over real temporary directories with the dialogs answered in code.
#include "mainform.h"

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
#include "TFlatButton.h"
#include "TFlatCheckBox.h"
#include "TFlatEdit.h"
#include "TFlatMemo.h"
#include "TFlatProgressBar.h"
#include "TFlatRadioButton.h"
#include "TFlatTitlebar.h"
#include "TLabel.h"
#include "TestFiles.h"
#include "UiTestSupport.h"

using namespace ordalo;
using namespace testing_files;

namespace {

// Answers every dialog in code and records what was asked and shown.
class FakeDialogs : public Dialogs {
 public:
  // Both answers default to yes, so a test that sets nothing here lets a run go through to its
  // summary. An unset folder stands for a cancelled picker.
  bool confirmationAnswer = true;
  bool warningAnswer = true;
  std::optional<QString> folder;
  std::function<void()> onMessage;  // runs while the summary would be on screen

  // The prefix records which method asked, and the list keeps the order, so one comparison checks
  // the kind, the wording and the sequence of the questions.
  QStringList questions;  // "confirmation: ..." and "warning: ..."
  QStringList messages;
  QStringList errors;
  QStringList pickerPrompts;
  // Kept as an address for comparison and never dereferenced here.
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
    // Recorded before the callback runs, so the callback can already find the text in the list.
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
  // Sums all four lists, so zero proves that no dialog of any kind was opened.
  int Calls() const {
    return int(questions.size() + messages.size() + errors.size() + pickerPrompts.size());
  }
};

// Renders the widget together with its children. RGB32 has opaque alpha, so pixel() can be
// compared directly with the result of qRgb().
QImage Grab(QWidget* widget) {
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The brightest pixel: the full-coverage colour of light text on a dark bar.
QRgb Brightest(const QImage& image) {
  // Starting from black means an image without light pixels yields black. Smoothed glyph edges are
  // mixtures of text and bar colour and therefore darker, so the maximum lands on a fully covered
  // text pixel.
  QRgb best = qRgb(0, 0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) > qGray(best)) best = image.pixel(x, y);
  return best;
}

// Tries the types that carry a text, one after the other. A widget matching none of them gives an
// empty string, which is why the rows for the memo and the progress bar expect an empty text.
QString CaptionOf(QWidget* widget) {
  if (auto* button = qobject_cast<TFlatButton*>(widget)) return button->Caption();
  if (auto* toggle = qobject_cast<TFlatToggle*>(widget)) return toggle->Caption();
  if (auto* label = qobject_cast<TLabel*>(widget)) return label->Caption();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  return {};
}

}  // namespace

// Qt Test calls init() before and cleanup() after every test function, and again for every data
// row, so no row sees state left by another. A slot ending in _data supplies the rows for the slot
// of the same name without the suffix and is not a test itself.
class MainFormTest : public QObject {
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
  void label2TogglesWithoutMovingFocus();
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
  void ShowForm();
  // Fills the directory with mp3 files, each tagged with the artist given ("" for no tag), and
  // returns the snapshot of the directory before the run.
  Snapshot MakeFiles(const std::vector<std::pair<std::string, std::string>>& files);
  // Types the directory into the field and presses Start with the mouse.
  void StartRun();
  // Checks the artist mode and puts a probe in place of the window's tag reader.
  FaultyTag& ArtistModeWithProbe();

  // The order matters: the form works with *dialogs_ for as long as it lives, and members are
  // destroyed in reverse order, so the form goes before the dialogs it uses.
  std::unique_ptr<FakeDialogs> dialogs_;
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<TempDir> dir_;
};

// The dialogs must exist first because the form's constructor takes a reference to them. The form
// is built but not shown, so a test can still look at the state before the first activation.
void MainFormTest::init() {
  dialogs_ = std::make_unique<FakeDialogs>();
  form_ = std::make_unique<TForm1>(*dialogs_);
  dir_ = std::make_unique<TempDir>();
}

void MainFormTest::cleanup() {
  // The form goes first, while the dialogs it refers to are still alive.
  form_.reset();
  dialogs_.reset();
  dir_.reset();
}

// Focus and keyboard checks need an active window, and activation arrives as an event some time
// after the request. Without the wait, QApplication::focusWidget() could still be null when a test
// reads it.
void MainFormTest::ShowForm() {
  form_->show();
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

Snapshot MainFormTest::MakeFiles(const std::vector<std::pair<std::string, std::string>>& files) {
  // Counts up per file (400, 401, 402 and so on), so no two files of a set are written with the
  // same body value.
  std::size_t body = 400;
  for (const auto& [name, artist] : files) {
    Id3v1 tag;
    tag.artist = artist;
    // The album differs from the artist: "queen" gets "queen Album". A run that sorted by the
    // wrong field would therefore create a differently named folder and fail the path checks.
    tag.album = artist.empty() ? "" : artist + " Album";
    // A null tag pointer stands for a file without a tag, which is how the tests get a file that a
    // tag mode cannot sort.
    WriteMp3(*dir_ / name, body++, artist.empty() ? nullptr : &tag);
  }
  return TakeSnapshot(dir_->path());
}

// The click returns after the run has ended, so callers can check its results on the next line.
// What has to happen during a run must be hooked up beforehand, through onMessage or the probe's
// onOpen.
void MainFormTest::StartRun() {
  // keyClicks() inserts into the text already present, so the field has to be emptied first.
  form_->FlatEdit1->clear();
  QTest::keyClicks(form_->FlatEdit1, QString::fromStdString(dir_->str()));
  QTest::mouseClick(form_->FlatButton2, Qt::LeftButton);
}

// Call this before StartRun(), since the run reads through whatever tag reader the model holds at
// that time.
FaultyTag& MainFormTest::ArtistModeWithProbe() {
  QTest::mouseClick(form_->FlatRadioButton2, Qt::LeftButton);
  auto probe = std::make_unique<FaultyTag>();
  // Taken before the move, which leaves the local pointer null. The model owns the probe from then
  // on, so the reference is valid until the form is destroyed or its reader is replaced.
  FaultyTag& ref = *probe;
  form_->Model().MP3Tag1 = std::move(probe);
  return ref;
}

void MainFormTest::windowAndStartState() {
  // One space before the name here, two in the title bar's caption below. They are separate texts
  // and are compared separately.
  const QString caption = QStringLiteral("::: " ORDALO_PUBLISHER_SITE " Ordalo");
  QCOMPARE(form_->windowTitle(), caption);
  QCOMPARE(QGuiApplication::applicationDisplayName(), caption);
  QCOMPARE(ApplicationTitle(), caption);
  QCOMPARE(form_->FlatTitlebar1->Caption(),
           QStringLiteral("::: " ORDALO_PUBLISHER_SITE "  Ordalo"));
  QVERIFY(form_->windowFlags() & Qt::FramelessWindowHint);
  QCOMPARE(form_->size(), QSize(452, 248));
  // Equal minimum and maximum sizes are what keep the window from being resized.
  QCOMPARE(form_->minimumSize(), form_->maximumSize());
  QCOMPARE(form_->palette().color(QPalette::Window), QColor(226, 226, 226));
  QCOMPARE(form_->font().pixelSize(), 11);

  QVERIFY(form_->FlatRadioButton1->Checked());
  QVERIFY(!form_->FlatRadioButton2->Checked());
  QVERIFY(!form_->FlatRadioButton3->Checked());
  QVERIFY(form_->FlatCheckBox1->Checked());
  QVERIFY(form_->FlatEdit1->text().isEmpty());
  // isHidden() rather than !isVisible(): the form is not shown yet, so no child is visible,
  // whereas isHidden() tells that the bar itself was hidden.
  QVERIFY(form_->FlatProgressBar1->isHidden());
  QCOMPARE(form_->FlatProgressBar1->Min(), 0);
  QCOMPARE(form_->FlatProgressBar1->Max(), 100);
  QCOMPARE(form_->Model().MP3Tag1->GenreID(), 0);
  QVERIFY(form_->Model().MP3Tag1->EditAutoSave());
  QVERIFY(form_->FlatMemo1->isReadOnly());
  QCOMPARE(form_->FlatMemo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(form_->FlatMemo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(form_->FlatMemo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  for (QWidget* widget : form_->findChildren<QWidget*>())
    QVERIFY2(widget->toolTip().isEmpty(), qPrintable(widget->objectName()));

  // Placed in the middle of the screen when it first opens.
  ShowForm();
  // The centre of a rectangle is calculated in whole pixels, so halving can put the two centres
  // one pixel apart. Hence the tolerance of 1.
  const QRect screen = form_->screen()->geometry();
  QVERIFY(qAbs(form_->geometry().center().x() - screen.center().x()) <= 1);
  QVERIFY(qAbs(form_->geometry().center().y() - screen.center().y()) <= 1);
  QCOMPARE(QApplication::focusWidget(), form_->FlatCheckBox1);
}

void MainFormTest::controlBoundsAndTexts_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("bounds");
  QTest::addColumn<QString>("text");
  // Labels size themselves to their text, so only their place is fixed.
  QTest::addColumn<bool>("sizedToText");
  // The control's name serves twice, as the label of the row and as the object name under which
  // the test looks the widget up.
  const auto row = [](const char* name, QRect bounds, const QString& text, bool sized = false) {
    QTest::newRow(name) << QString::fromLatin1(name) << bounds << text << sized;
  };
  row("FlatTitlebar1", {0, 0, 452, 19}, QString());
  row("FlatButton4", {432, 0, 19, 19}, QString());
  // With the last argument true, the width and height given here are not compared, just the
  // position (10, 34).
  row("Label1", {10, 34, 57, 13}, QStringLiteral("Verzeichnis:"), true);
  row("FlatEdit1", {10, 52, 170, 19}, QString());
  row("FlatButton1", {189, 49, 25, 25}, QString());
  row("FlatRadioButton1", {9, 79, 223, 17},
      QStringLiteral("Wort vor dem \"-\" im Dateinamen sortieren"));
  row("FlatRadioButton2", {9, 96, 237, 17},
      QStringLiteral("Nach dem Interpreten im ID3-Tag sortieren "));
  row("FlatRadioButton3", {9, 115, 237, 17},
      QStringLiteral("Nach dem Album im ID3-Tag sortieren "));
  row("FlatCheckBox1", {10, 143, 217, 17},
      QStringLiteral("Jedes neue Wort im \"Ordner Namen\" mit"));
  row("Label2", {27, 158, 160, 13}, QStringLiteral("einem Großbuchstaben beginnen."), true);
  row("FlatButton2", {11, 189, 162, 25}, QStringLiteral("Start"));
  row("FlatButton3", {193, 189, 25, 25}, QString());
  row("FlatMemo1", {258, 33, 185, 169}, QString());
  row("FlatProgressBar1", {2, 224, 444, 16}, QString());
}

void MainFormTest::controlBoundsAndTexts() {
  QFETCH(QString, name);
  QFETCH(QRect, bounds);
  QFETCH(QString, text);
  QFETCH(bool, sizedToText);
  // Finds the control by its object name, so renaming a control in the form without changing its
  // row makes the next check fail.
  auto* widget = form_->findChild<QWidget*>(name);
  QVERIFY(widget);
  if (sizedToText) {
    QCOMPARE(widget->pos(), bounds.topLeft());
    // The expected size is measured with the label's own font, because the metrics depend on the
    // fonts of the machine running the test.
    QCOMPARE(widget->size(), QFontMetrics(widget->font()).size(Qt::TextSingleLine, text));
  } else {
    QCOMPARE(widget->geometry(), bounds);
  }
  QCOMPARE(CaptionOf(widget), text);
}

void MainFormTest::helpTextLineByLine() {
  // Compared exactly, line by line. The blanks at the line ends and the empty lines belong to the
  // text, so an editor that trims them would break the comparison.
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
  QCOMPARE(form_->FlatMemo1->Lines(), expected);
}

void MainFormTest::tabOrder_data() {
  QTest::addColumn<int>("checkedRadio");
  QTest::newRow("first mode") << 1;
  QTest::newRow("second mode") << 2;
  QTest::newRow("third mode") << 3;
}

// Walks the Tab chain once around and then back. Of the three radio buttons just the checked one
// is a stop, which is why the walk is repeated for each mode.
void MainFormTest::tabOrder() {
  QFETCH(int, checkedRadio);
  ShowForm();
  TFlatRadioButton* radios[] = {form_->FlatRadioButton1, form_->FlatRadioButton2,
                                form_->FlatRadioButton3};
  // The rows count from 1 and the array from 0, so row value 2 selects radios[1], the second
  // button.
  TFlatRadioButton* checked = radios[checkedRadio - 1];
  QTest::mouseClick(checked, Qt::LeftButton);
  QVERIFY(checked->Checked());
  // Starts at the last stop of the chain, so the first Tab already tests the wrap from the check
  // box to the field, and the list ends with the same wrap.
  form_->FlatCheckBox1->setFocus();
  const QList<QWidget*> forward = {form_->FlatEdit1, form_->FlatMemo1, checked,
                                   form_->FlatCheckBox1, form_->FlatEdit1};
  for (QWidget* next : forward) {
    // The key goes to whichever widget has the focus at that moment, so this also shows that the
    // memo passes Tab on instead of keeping it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
  }
  // Begins where the forward walk ended, in the field, so the first step back wraps to the check
  // box.
  const QList<QWidget*> backward = {form_->FlatCheckBox1, checked, form_->FlatMemo1,
                                    form_->FlatEdit1};
  for (QWidget* next : backward) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), next);
  }
}

void MainFormTest::flatButtonsTakeFocusOnlyByClick() {
  ShowForm();
  for (TFlatButton* button : {form_->FlatButton1, form_->FlatButton2, form_->FlatButton3}) {
    QCOMPARE(button->focusPolicy(), Qt::ClickFocus);
    form_->FlatEdit1->setFocus();
    QTest::mousePress(button, Qt::LeftButton);
    // Checked between press and release, as the press alone has to move the focus.
    QCOMPARE(QApplication::focusWidget(), button);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-5, -5));  // released outside
  }
  // A focused Start is pressed by the space bar; the field is empty, so nothing is asked.
  QTest::keyClick(form_->FlatButton2, Qt::Key_Space);
  // Also covers the loop above: had a release outside counted as a click, the picker would have
  // been recorded here.
  QCOMPARE(dialogs_->Calls(), 0);
  form_->FlatButton1->setFocus();
  dialogs_->folder = QStringLiteral("/musik");
  QTest::keyClick(form_->FlatButton1, Qt::Key_Space);
  // Exactly one prompt: the space bar opened the picker once, and none of the earlier presses did.
  QCOMPARE(dialogs_->pickerPrompts.size(), 1);
}

void MainFormTest::label2TogglesWithoutMovingFocus() {
  ShowForm();
  form_->FlatEdit1->setFocus();
  QTest::mouseClick(form_->Label2, Qt::LeftButton);
  QVERIFY(!form_->FlatCheckBox1->Checked());
  // The label passes the click on to the check box but must leave the focus in the field. A click
  // on the box itself, further down, does take it.
  QCOMPARE(QApplication::focusWidget(), form_->FlatEdit1);
  QTest::mouseClick(form_->Label2, Qt::LeftButton);
  QVERIFY(form_->FlatCheckBox1->Checked());
  QCOMPARE(QApplication::focusWidget(), form_->FlatEdit1);
  // The check box itself toggles by click and, while focused, by the space bar.
  QTest::mouseClick(form_->FlatCheckBox1, Qt::LeftButton);
  QVERIFY(!form_->FlatCheckBox1->Checked());
  QCOMPARE(QApplication::focusWidget(), form_->FlatCheckBox1);
  QTest::keyClick(form_->FlatCheckBox1, Qt::Key_Space);
  QVERIFY(form_->FlatCheckBox1->Checked());
  // A right click on the label does nothing.
  QTest::mouseClick(form_->Label2, Qt::RightButton);
  QVERIFY(form_->FlatCheckBox1->Checked());
}

void MainFormTest::radioButtonsCheckOnlyByReleasedClick() {
  ShowForm();
  QTest::mouseClick(form_->FlatRadioButton2, Qt::LeftButton);
  QVERIFY(form_->FlatRadioButton2->Checked());
  QVERIFY(!form_->FlatRadioButton1->Checked());
  // The focus policy follows the checked state. The unchecked button drops out of the Tab chain
  // and the checked one joins it, which is what tabOrder() relies on.
  QCOMPARE(form_->FlatRadioButton1->focusPolicy(), Qt::ClickFocus);
  QCOMPARE(form_->FlatRadioButton2->focusPolicy(), Qt::StrongFocus);
  // Released elsewhere, the right button, and the keyboard check nothing.
  QTest::mousePress(form_->FlatRadioButton3, Qt::LeftButton);
  // The point lies outside the button, so press and release do not make a click.
  QTest::mouseRelease(form_->FlatRadioButton3, Qt::LeftButton, {}, QPoint(-3, -3));
  QTest::mouseClick(form_->FlatRadioButton1, Qt::RightButton);
  form_->FlatRadioButton2->setFocus();
  // In an ordinary group of radio buttons the arrow keys would move the check mark to a neighbour.
  // Here they must not.
  for (Qt::Key key : {Qt::Key_Space, Qt::Key_Down, Qt::Key_Up, Qt::Key_Right})
    QTest::keyClick(form_->FlatRadioButton2, key);
  QVERIFY(form_->FlatRadioButton2->Checked());
  QVERIFY(!form_->FlatRadioButton1->Checked());
  QVERIFY(!form_->FlatRadioButton3->Checked());
}

void MainFormTest::pickerFillsOrEmptiesTheField_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<bool>("chosen");
  QTest::addColumn<QString>("after");
  QTest::newRow("chosen into an empty field") << QString() << true << QStringLiteral("/x/Musik");
  QTest::newRow("chosen replaces a typed path")
      << QStringLiteral("/alt") << true << QStringLiteral("/x/Musik");
  QTest::newRow("cancelled empties the field") << QStringLiteral("/alt") << false << QString();
}

void MainFormTest::pickerFillsOrEmptiesTheField() {
  QFETCH(QString, before);
  QFETCH(bool, chosen);
  QFETCH(QString, after);
  ShowForm();
  form_->FlatEdit1->setText(before);
  // Otherwise the folder stays unset and the fake picker answers as if it had been cancelled.
  if (chosen) dialogs_->folder = QStringLiteral("/x/Musik");
  QTest::mouseClick(form_->FlatButton1, Qt::LeftButton);
  // In the cancelled row "/alt" was in the field and must be gone: cancelling does not keep the
  // earlier path.
  QCOMPARE(form_->FlatEdit1->text(), after);
  QCOMPARE(dialogs_->pickerPrompts, QStringList{QStringLiteral("Sortier-Verzeichnis:")});
  // The owner handed to the picker is the model object, not the window widget.
  QCOMPARE(dialogs_->pickerOwner, &form_->Model());
}

void MainFormTest::enterAndEscapeDoNothing_data() {
  QTest::addColumn<QString>("focused");
  for (const char* name : {"FlatEdit1", "FlatMemo1", "FlatRadioButton1", "FlatCheckBox1",
                           "FlatButton1", "FlatButton2", "FlatButton3", "FlatButton4"})
    QTest::newRow(name) << QString::fromLatin1(name);
}

void MainFormTest::enterAndEscapeDoNothing() {
  QFETCH(QString, focused);
  QDialog info;
  // Registered so that a key wrongly triggering the info button would make this window visible,
  // which is checked below.
  form_->SetInfoWindow(&info);
  ShowForm();
  // A sortable file and a filled field make the check meaningful: with an empty field, a wrongly
  // triggered Start would do nothing and go unnoticed.
  MakeFiles({{"a - b.mp3", ""}});
  form_->FlatEdit1->setText(QString::fromStdString(dir_->str()));
  auto* target = form_->findChild<QWidget*>(focused);
  QVERIFY(target);
  target->setFocus(Qt::MouseFocusReason);
  QCOMPARE(QApplication::focusWidget(), target);
  const Snapshot before = TakeSnapshot(dir_->path());
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(target, key);
  // Alt with a letter of a caption is no accelerator either (the field may take it as text).
  if (target != form_->FlatEdit1) QTest::keyClick(target, Qt::Key_S, Qt::AltModifier);
  // A started run would at least have asked for confirmation, so zero calls means that no key
  // reached Start or the picker.
  QCOMPARE(dialogs_->Calls(), 0);
  QVERIFY(form_->isVisible());
  QVERIFY(!info.isVisible());
  QCOMPARE(form_->FlatEdit1->text(), QString::fromStdString(dir_->str()));
  QVERIFY(form_->FlatCheckBox1->Checked());
  QVERIFY(form_->FlatRadioButton1->Checked());
  QCOMPARE(TakeSnapshot(dir_->path()), before);
}

void MainFormTest::titleBarFollowsActivation() {
  TFlatTitlebar* bar = form_->FlatTitlebar1;
  QVERIFY(!bar->Active());  // inactive until first activated
  ShowForm();
  // Waits with a retry because the bar learns of the activation through an event that may still be
  // pending.
  QTRY_VERIFY(bar->Active());
  QImage image = Grab(bar);
  QCOMPARE(image.pixel(2, 2), qRgb(0, 0, 0));
  // Cropped to 420 pixels so that the close button, which begins at x = 432, cannot supply the
  // brightest pixel.
  QCOMPARE(Brightest(image.copy(0, 0, 420, 19)), qRgb(255, 255, 255));

  // A second top-level window takes the activation away, since the form cannot become inactive on
  // its own. It is a local and disappears with the test.
  QWidget other;
  other.resize(50, 50);
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  QTRY_VERIFY(!bar->Active());
  image = Grab(bar);
  // Inactivity changes the colour of the caption alone; the bar behind it stays black, as the next
  // check shows.
  QCOMPARE(Brightest(image.copy(0, 0, 420, 19)), QtRgb(8559266));
  QCOMPARE(image.pixel(2, 2), qRgb(0, 0, 0));

  form_->activateWindow();
  QTRY_VERIFY(bar->Active());
  QCOMPARE(Brightest(Grab(bar).copy(0, 0, 420, 19)), qRgb(255, 255, 255));
}

void MainFormTest::infoWindowIsModalAndDeactivatesTheTitle() {
  QDialog info;
  form_->SetInfoWindow(&info);
  ShowForm();
  bool seen = false;
  // Must be scheduled before the click: the click opens a modal window and does not return until
  // that is closed. The timer fires inside the modal event loop.
  QTimer::singleShot(0, &info, [&] {
    // Closes the window on every way out of the lambda. A failing QVERIFY returns early, and
    // without the guard the modal loop would then never end and the test would hang.
    const auto closeInfo = qScopeGuard([&] { info.accept(); });
    QVERIFY(info.isModal());
    QVERIFY(info.isVisible());
    // The activation reaches the windows as events; wait for them to be handled.
    QTRY_VERIFY(!form_->FlatTitlebar1->Active());
    QCOMPARE(Brightest(Grab(form_->FlatTitlebar1).copy(0, 0, 420, 19)), QtRgb(8559266));
    seen = true;
  });
  QTest::mouseClick(form_->FlatButton3, Qt::LeftButton);
  // A failed check inside the lambda leaves just the lambda, so the flag confirms that it ran and
  // got to its end.
  QVERIFY(seen);
  QVERIFY(!info.isVisible());
  form_->activateWindow();
  QTRY_VERIFY(form_->FlatTitlebar1->Active());
}

void MainFormTest::blackFrameAlongTheEdge() {
  ShowForm();
  const QImage image = Grab(form_.get());
  const QRgb black = qRgb(0, 0, 0);
  // Left and right columns over the full height, then the bottom row. The upper edge belongs to
  // the title bar, whose black is checked in titleBarFollowsActivation().
  for (int y = 0; y < image.height(); ++y) {
    QCOMPARE(image.pixel(0, y), black);
    QCOMPARE(image.pixel(image.width() - 1, y), black);
  }
  for (int x = 0; x < image.width(); ++x) QCOMPARE(image.pixel(x, image.height() - 1), black);
  // Inside the frame the window's grey.
  QCOMPARE(image.pixel(1, 100), qRgb(226, 226, 226));
  // The window is 452 wide, so the right frame is column 451 and column 450 is the last one inside
  // it. Column 1 is its counterpart on the left.
  QCOMPARE(image.pixel(450, 220), qRgb(226, 226, 226));
}

void MainFormTest::titleBarDragMovesTheWindow() {
  ShowForm();
  TFlatTitlebar* bar = form_->FlatTitlebar1;
  // With a system move the window system would carry out the drag. Switched off, the bar moves the
  // window itself and the result can be checked right after the event.
  bar->SetUseSystemMove(false);
  const QPoint start = form_->pos();
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(100, 8));
  QVERIFY(bar->Dragging());
  // Built by hand so that the left button is reported as held during the move. From the press at
  // (100, 8) to (130, 18) is a shift of (30, 10), which the window has to follow.
  QMouseEvent move(QEvent::MouseMove, QPointF(130, 18), bar->mapToGlobal(QPointF(130, 18)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  QCOMPARE(form_->pos(), start + QPoint(30, 10));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(100, 8));
  QVERIFY(!bar->Dragging());
  // The same event once more, now after the release. The window must stay where it is although the
  // event still claims a held button.
  QApplication::sendEvent(bar, &move);
  QCOMPARE(form_->pos(), start + QPoint(30, 10));
  // A right button press starts no drag.
  QTest::mousePress(bar, Qt::RightButton, {}, QPoint(10, 8));
  QVERIFY(!bar->Dragging());
  QTest::mouseRelease(bar, Qt::RightButton, {}, QPoint(10, 8));
}

void MainFormTest::crossClosesTheWindow() {
  QDialog info;
  form_->SetInfoWindow(&info);
  ShowForm();
  QTest::mouseClick(form_->FlatButton4, Qt::LeftButton);
  QVERIFY(!form_->isVisible());
  QVERIFY(!info.isVisible());
  QCOMPARE(dialogs_->Calls(), 0);
}

void MainFormTest::emptyFieldStartsNothing() {
  ShowForm();
  QTest::mouseClick(form_->FlatButton2, Qt::LeftButton);
  QCOMPARE(dialogs_->Calls(), 0);
  QVERIFY(form_->FlatProgressBar1->isHidden());
}

void MainFormTest::fullRunByFileName() {
  ShowForm();
  // Two spellings of one word, which must share a folder, and one name without a dash, which
  // cannot be sorted.
  MakeFiles({{"abba - waterloo.mp3", ""}, {"ABBA - sos.mp3", ""}, {"nodash.mp3", ""}});
  // Neither the file in this subfolder nor the directory named like an mp3 may be counted, so the
  // summary below has to speak of 3 files.
  fs::create_directory(*dir_ / "keep");
  WriteMp3(*dir_ / "keep" / "x - y.mp3", 300);
  fs::create_directory(*dir_ / "folder - like.mp3");
  const Snapshot before = TakeSnapshot(dir_->path());
  bool hiddenAtSummary = false;
  // Looks at the bar at the moment the summary is up: it must be hidden and back at 0 before the
  // message is shown, not after.
  dialogs_->onMessage = [&] {
    hiddenAtSummary =
        form_->FlatProgressBar1->isHidden() && form_->FlatProgressBar1->Position() == 0;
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
  // The maximum was set to the number of files and is left there after the run; just the position
  // goes back.
  QCOMPARE(form_->FlatProgressBar1->Max(), 3);
  QVERIFY(!form_->Model().Running());
  const Snapshot after = TakeSnapshot(dir_->path());
  VERIFY_NOTHING_LOST(before, after);
  // Both go to one folder; its spelling is that of whichever file the directory listed first.
  const std::vector<std::string> paths = Paths(after);
  // The three files from the top plus the one in keep. The empty directory named like an mp3 does
  // not appear among the paths.
  QCOMPARE(paths.size(), std::size_t{4});
  // The new folder's files sort ahead of "keep" and "nodash.mp3", so the part of the first path
  // before the slash is the folder's name.
  const std::string folder = paths[0].substr(0, paths[0].find('/'));
  // With the check box on, the first letter is capitalised and the rest left alone: "abba" becomes
  // "Abba", "ABBA" stays.
  QVERIFY(folder == "Abba" || folder == "ABBA");
  QCOMPARE(paths,
           (std::vector<std::string>{folder + "/ABBA - sos.mp3", folder + "/abba - waterloo.mp3",
                                     "keep/x - y.mp3", "nodash.mp3"}));

  // A second run finds only what is left at the top.
  dialogs_->messages.clear();
  // The field still holds the directory, so a click is enough. Of the three files just nodash.mp3
  // is left at the top, hence 0 of 1.
  QTest::mouseClick(form_->FlatButton2, Qt::LeftButton);
  QCOMPARE(dialogs_->messages,
           QStringList{QStringLiteral("Sortiervorgang abgeschlossen. 0 Dateien von insgesammt 1 "
                                      "sortiert, \r\n1 Dateien konnten nicht sortiert werden.")});
  VERIFY_NOTHING_LOST(before, TakeSnapshot(dir_->path()));
}

void MainFormTest::tagRunShowsProgressPerFileAndStaysLive() {
  ShowForm();
  const Snapshot before =
      MakeFiles({{"1.mp3", "queen"}, {"2.mp3", "queen"}, {"3.mp3", ""}, {"4.mp3", "abba"}});
  FaultyTag& probe = ArtistModeWithProbe();
  std::vector<int> positions;
  std::vector<bool> visible;
  int timersSeen = 0;
  QObject timerScope;  // drops the last timer, which would fire after this test
  // Called by the probe whenever the run opens a file, so it samples the window in the middle of
  // the run.
  probe.onOpen = [&](int index, const std::string&) {
    positions.push_back(form_->FlatProgressBar1->Position());
    visible.push_back(form_->FlatProgressBar1->isVisible());
    // A timer started during one file has fired by the next: events are handled per file.
    QCOMPARE(timersSeen, index);
    // A zero timer fires when events are next handled. If the run handled none between files, the
    // count would still be 0 at index 1 and the comparison above would fail.
    QTimer::singleShot(0, &timerScope, [&] { ++timersSeen; });
  };

  StartRun();

  // The bar is advanced before the file is opened, so the first sample is already 1 and the last
  // equals the number of files.
  QCOMPARE(positions, (std::vector<int>{1, 2, 3, 4}));
  QCOMPARE(visible, std::vector<bool>(4, true));
  QCOMPARE(dialogs_->messages,
           QStringList{QStringLiteral("Sortiervorgang abgeschlossen. 3 Dateien von insgesammt 4 "
                                      "sortiert, \r\n1 Dateien konnten nicht sortiert werden.")});
  QVERIFY(form_->FlatProgressBar1->isHidden());
  const Snapshot after = TakeSnapshot(dir_->path());
  VERIFY_NOTHING_LOST(before, after);
  // The untagged 3.mp3 stays at the top. The folder names are the artists with a capital first
  // letter, as the check box is on by default.
  QCOMPARE(Paths(after),
           (std::vector<std::string>{"3.mp3", "Abba/4.mp3", "Queen/1.mp3", "Queen/2.mp3"}));
}

void MainFormTest::noOnEitherQuestionChangesNothing_data() {
  QTest::addColumn<bool>("confirm");
  QTest::addColumn<bool>("warn");
  QTest::addColumn<int>("questionsAsked");
  // A no to the first question ends the matter, so the warning is never asked and the count is 1.
  // The second row needs a yes first and gets to 2.
  QTest::newRow("no to the confirmation") << false << true << 1;
  QTest::newRow("no to the warning") << true << false << 2;
}

void MainFormTest::noOnEitherQuestionChangesNothing() {
  QFETCH(bool, confirm);
  QFETCH(bool, warn);
  QFETCH(int, questionsAsked);
  ShowForm();
  const Snapshot before = MakeFiles({{"a - b.mp3", ""}, {"c - d.mp3", ""}});
  dialogs_->confirmationAnswer = confirm;
  dialogs_->warningAnswer = warn;
  StartRun();
  QCOMPARE(dialogs_->questions.size(), questionsAsked);
  QVERIFY(dialogs_->messages.isEmpty());
  QVERIFY(dialogs_->errors.isEmpty());
  QVERIFY(form_->FlatProgressBar1->isHidden());
  // Still the initial maximum. A started run would have set it to the number of files, here 2.
  QCOMPARE(form_->FlatProgressBar1->Max(), 100);  // never prepared for a run
  QCOMPARE(TakeSnapshot(dir_->path()), before);
}

void MainFormTest::errorEndsTheRun_data() {
  QTest::addColumn<bool>("openFails");
  QTest::addColumn<QString>("expectedError");
  QTest::newRow("file cannot be opened")
      << true << QStringLiteral("Datei %1 kann nicht geöffnet werden.");
  QTest::newRow("fewer bytes than a tag") << false << QStringLiteral("Stream-Read-Fehler.");
}

void MainFormTest::errorEndsTheRun() {
  QFETCH(bool, openFails);
  QFETCH(QString, expectedError);
  ShowForm();
  const Snapshot before = MakeFiles({{"1.mp3", "queen"}, {"2.mp3", "queen"}, {"3.mp3", "queen"}});
  FaultyTag& probe = ArtistModeWithProbe();
  probe.fault = openFails ? FaultyTag::Fault::Open : FaultyTag::Fault::ShortRead;
  // Indexes count from 0, so the second file fails. One file is finished before it and one is
  // never reached, which lets the test tell moved files from untouched ones.
  probe.faultAt = 1;
  std::string failedPath;
  probe.onOpen = [&](int index, const std::string& path) {
    // The path is taken from the run itself, so the test does not depend on the order in which the
    // directory lists its files.
    if (index == 1) failedPath = path;
  };
  StartRun();

  QVERIFY(!failedPath.empty());
  if (openFails) expectedError = expectedError.arg(QString::fromStdString(failedPath));
  QCOMPARE(dialogs_->errors, QStringList{expectedError});
  QVERIFY(dialogs_->messages.isEmpty());
  QVERIFY(form_->FlatProgressBar1->isHidden());
  QCOMPARE(form_->FlatProgressBar1->Position(), 0);
  QVERIFY(!form_->Model().Running());
  const Snapshot after = TakeSnapshot(dir_->path());
  VERIFY_NOTHING_LOST(before, after);
  // The file before the failing one stays moved, the rest stay where they were.
  int moved = 0;
  // rfind() with start position 0 can match just at the beginning, which makes it a prefix test.
  // The comparison adds 1 for every path inside Queen.
  for (const auto& path : Paths(after)) moved += path.rfind("Queen/", 0) == 0;
  QCOMPARE(moved, 1);

  // The next Start begins a fresh run.
  probe.fault = FaultyTag::Fault::None;
  QTest::mouseClick(form_->FlatButton2, Qt::LeftButton);
  // Two questions per Start, so two runs make four. The second run finds the 2 files that were not
  // moved.
  QCOMPARE(dialogs_->questions.size(), 4);
  QCOMPARE(dialogs_->messages.size(), 1);
  QCOMPARE(dialogs_->messages.first(),
           QStringLiteral("Sortiervorgang abgeschlossen. 2 Dateien von insgesammt 2 sortiert, "
                          "\r\n0 Dateien konnten nicht sortiert werden."));
  VERIFY_NOTHING_LOST(before, TakeSnapshot(dir_->path()));
}

void MainFormTest::startDuringARunIsIgnored() {
  ShowForm();
  const Snapshot before = MakeFiles({{"1.mp3", "queen"}, {"2.mp3", "queen"}, {"3.mp3", "abba"}});
  FaultyTag& probe = ArtistModeWithProbe();
  probe.onOpen = [&](int index, const std::string&) {
    // Tries it once, at the first file. The callback runs inside the run, so the click and the
    // space bar arrive while Running() is true.
    if (index != 0) return;
    QVERIFY(form_->Model().Running());
    QTest::mouseClick(form_->FlatButton2, Qt::LeftButton);
    QTest::keyClick(form_->FlatButton2, Qt::Key_Space);
  };
  StartRun();
  // A second run would have asked two more questions, shown another summary and opened files
  // again. Two, one and three are the numbers of a single run.
  QCOMPARE(dialogs_->questions.size(), 2);
  QCOMPARE(dialogs_->messages.size(), 1);
  QCOMPARE(probe.opens, 3);
  VERIFY_NOTHING_LOST(before, TakeSnapshot(dir_->path()));
}

void MainFormTest::closeDuringARunEndsItAfterTheFileInHand() {
  ShowForm();
  const Snapshot before = MakeFiles({{"1.mp3", "queen"}, {"2.mp3", "queen"}, {"3.mp3", "abba"}});
  FaultyTag& probe = ArtistModeWithProbe();
  // The close is queued, so it does not take effect inside this callback but when the run next
  // handles events, by which time the first file has been dealt with. It goes through the window
  // handle, the way a request from the platform would.
  probe.onOpen = [&](int index, const std::string&) {
    // The system's close request arrives while the first file is in hand.
    if (index == 0)
      QMetaObject::invokeMethod(
          form_.get(), [this] { form_->windowHandle()->close(); }, Qt::QueuedConnection);
    else
      QVERIFY(form_->isVisible());  // not reached: the run stops before the second file
  };
  StartRun();
  QCOMPARE(probe.opens, 1);
  // A run cut short by closing shows no summary, although one file has been moved.
  QVERIFY(dialogs_->messages.isEmpty());
  QVERIFY(!form_->isVisible());
  QVERIFY(!form_->Model().Running());
  const Snapshot after = TakeSnapshot(dir_->path());
  VERIFY_NOTHING_LOST(before, after);
  int leftAtTop = 0;
  // A path without a slash lies directly in the directory. One of the three files was finished and
  // moved, so two must remain there.
  for (const auto& path : Paths(after)) leftAtTop += path.find('/') == std::string::npos;
  QCOMPARE(leftAtTop, 2);
}

// Supplies main() with a QApplication and runs the slots of the class. The moc include after it is
// needed because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(MainFormTest)
#include "mainform_test.moc"
