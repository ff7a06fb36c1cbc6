// SPDX-License-Identifier: MIT
// The flat controls on their own: keyboard, mouse, faces and frames, the progress bar's
// repaints, and the transparent glyph colour.
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "QtCanvas.h"
#include "QtFlatButton.h"
#include "QtFlatCheckBox.h"
#include "QtFlatEdit.h"
#include "QtFlatMemo.h"
#include "QtFlatProgressBar.h"
#include "QtLabel.h"

using namespace ordalo;

// Feeds keys, mouse events and hover to single controls and checks what comes out: focus, pressed
// or checked state, signal counts and grabbed pixels. Qt Test calls each private slot as a test,
// and a slot with a partner ending in _data runs once per row the partner adds. Every test but the
// glyph one builds its own ButtonWindow, so focus and pressed state do not pass from one test to
// the next. Its constructor waits for the window to become active, which the focus checks depend
// on.
class FlatControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void buttonTakesFocusByTabAndByClick();
  void buttonSpacePressesAndReleaseClicks();
  void buttonIgnoresOtherKeys_data();
  void buttonIgnoresOtherKeys();
  void buttonClickNeedsReleaseOverIt();
  void glyphDropsLowerLeftColour();
  void editAndMemoLightUp_data();
  void editAndMemoLightUp();
  void checkBoxTogglesOnSpaceRelease();
  void progressBarClampsAndRepaintsOnlyWhenItsWidthChanges();
  void labelSizesItselfAndClicksOnRelease();
};

namespace {

// A window with a button and a neighbour that can hold the focus.
struct ButtonWindow {
  // Declared first because both children take its address as their parent; it also deletes them
  // when it is destroyed.
  QWidget window;
  QtFlatButton* button = new QtFlatButton(&window);
  QWidget* other = new QWidget(&window);

  ButtonWindow() {
    window.resize(200, 100);
    button->setGeometry(10, 10, 80, 25);
    button->SetCaption(QStringLiteral("&Start"));
    other->setGeometry(100, 10, 80, 25);
    other->setFocusPolicy(Qt::StrongFocus);
    window.show();
    window.activateWindow();
    // No widget of an inactive window has the focus, so hasFocus() checks need this wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));
  }
};

}  // namespace

void FlatControlsTest::buttonTakesFocusByTabAndByClick() {
  ButtonWindow w;
  w.other->setFocus();
  QTest::keyClick(&w.window, Qt::Key_Tab);
  QVERIFY(w.button->hasFocus());
  w.other->setFocus();
  QTest::mouseClick(w.button, Qt::LeftButton);
  QVERIFY(w.button->hasFocus());
}

void FlatControlsTest::buttonSpacePressesAndReleaseClicks() {
  ButtonWindow w;
  QSignalSpy clicks(w.button, &QtFlatButton::clicked);
  w.button->setFocus();
  QTest::keyPress(w.button, Qt::Key_Space);
  QVERIFY(w.button->Down());
  QCOMPARE(clicks.count(), 0);
  // Held keys repeat; the button stays down and clicks once.
  QTest::simulateEvent(w.button, true, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
  QTest::keyRelease(w.button, Qt::Key_Space);
  QVERIFY(!w.button->Down());
  QCOMPARE(clicks.count(), 1);
}

void FlatControlsTest::buttonIgnoresOtherKeys_data() {
  QTest::addColumn<int>("key");
  QTest::newRow("Enter") << int(Qt::Key_Return);
  QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
  QTest::newRow("Esc") << int(Qt::Key_Escape);
  QTest::newRow("S, the letter after the ampersand") << int(Qt::Key_S);
}

void FlatControlsTest::buttonIgnoresOtherKeys() {
  QFETCH(int, key);
  ButtonWindow w;
  QSignalSpy clicks(w.button, &QtFlatButton::clicked);
  w.button->setFocus();
  QTest::keyClick(w.button, Qt::Key(key));
  // The caption is "&Start", so in the S row this is the Alt+S that a mnemonic would answer to. It
  // goes to the window because a mnemonic works wherever the focus is.
  QTest::keyClick(&w.window, Qt::Key(key), Qt::AltModifier);
  QCOMPARE(clicks.count(), 0);
  QVERIFY(!w.button->Down());
}

void FlatControlsTest::buttonClickNeedsReleaseOverIt() {
  ButtonWindow w;
  QSignalSpy clicks(w.button, &QtFlatButton::clicked);
  QTest::mousePress(w.button, Qt::LeftButton, {}, QPoint(5, 5));
  QVERIFY(w.button->Down());
  // Points are relative to the button, which is 80 wide, so x = 150 lies outside it.
  QTest::mouseMove(w.button, QPoint(150, 5));
  QVERIFY(!w.button->Down());
  QTest::mouseRelease(w.button, Qt::LeftButton, {}, QPoint(150, 5));
  QCOMPARE(clicks.count(), 0);
  QTest::mouseClick(w.button, Qt::RightButton);
  QCOMPARE(clicks.count(), 0);
  // A full click still counts once, so the abandoned press has left nothing behind.
  QTest::mouseClick(w.button, Qt::LeftButton);
  QCOMPARE(clicks.count(), 1);
}

void FlatControlsTest::glyphDropsLowerLeftColour() {
  QImage image(4, 3, QImage::Format_RGB888);
  image.fill(Qt::magenta);
  image.setPixel(1, 1, qRgb(255, 255, 255));
  // Blue in the upper left corner shows that the dropped colour is read from the lower left pixel,
  // (0, 2), which stays magenta.
  image.setPixel(0, 0, qRgb(0, 0, 255));
  const QImage glyph = QtImage(ModelBitmap(image).AsGlyph());
  QCOMPARE(glyph.size(), QSize(4, 3));
  QCOMPARE(qAlpha(glyph.pixel(0, 2)), 0);
  QCOMPARE(qAlpha(glyph.pixel(3, 0)), 0);
  QCOMPARE(glyph.pixel(1, 1), qRgb(255, 255, 255));
  QCOMPARE(glyph.pixel(0, 0), qRgb(0, 0, 255));
  QVERIFY(QtImage(ModelBitmap(QImage()).AsGlyph()).isNull());
}

void FlatControlsTest::editAndMemoLightUp_data() {
  QTest::addColumn<bool>("memo");
  QTest::newRow("edit") << false;
  QTest::newRow("memo") << true;
}

void FlatControlsTest::editAndMemoLightUp() {
  QFETCH(bool, memo);
  ButtonWindow w;
  QWidget* control = memo ? static_cast<QWidget*>(new QtFlatMemo(&w.window))
                          : static_cast<QWidget*>(new QtFlatEdit(&w.window));
  control->setGeometry(10, 50, 120, 40);
  control->show();
  w.other->setFocus();
  const QRgb grey = QtRgb(kFormColor);
  const QRgb white = qRgb(255, 255, 255);
  // Grabs afresh on every call, so QTRY_COMPARE can poll it until the repaint has happened. RGB32
  // pixels are opaque and compare equal to qRgb() values. For the 120 by 40 control the points are
  // (116, 36) and (0, 20).
  const auto pixels = [&] {
    const QImage image = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A point of the face away from any text, and the middle of the left edge.
    return std::pair{image.pixel(image.width() - 4, image.height() - 4),
                     image.pixel(0, image.height() / 2)};
  };
  QCOMPARE(pixels(), std::pair(grey, QtRgb(kBorderColor)));
  control->setFocus();
  QTRY_COMPARE(pixels().first, white);
  w.other->setFocus();
  QTRY_COMPARE(pixels().first, grey);
  // Under the pointer, while the window is active.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), control->mapToGlobal(QPointF(5, 5)));
  // The neighbour keeps the focus here, so hovering alone has to light the face. underMouse()
  // reads this attribute, so it is set to agree with the event that follows.
  control->setAttribute(Qt::WA_UnderMouse, true);
  QApplication::sendEvent(control, &enter);
  QTRY_COMPARE(pixels().first, white);
  control->setAttribute(Qt::WA_UnderMouse, false);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(control, &leave);
  QTRY_COMPARE(pixels().first, grey);
  QCOMPARE(pixels().second, QtRgb(kBorderColor));
}

void FlatControlsTest::checkBoxTogglesOnSpaceRelease() {
  ButtonWindow w;
  auto* box = new QtFlatCheckBox(&w.window);
  box->setGeometry(10, 50, 150, 17);
  box->show();
  box->setFocus();
  QSignalSpy changes(box, &QtFlatCheckBox::changed);
  QTest::keyPress(box, Qt::Key_Space);
  QVERIFY(!box->Checked());
  QTest::simulateEvent(box, true, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
  QTest::keyRelease(box, Qt::Key_Space);
  QVERIFY(box->Checked());
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Tab}) QTest::keyClick(box, key);
  QVERIFY(box->Checked());
  // Checked() alone would miss an even number of extra toggles; the count shows that neither the
  // repeated press nor the other keys caused one.
  QCOMPARE(changes.count(), 1);
}

void FlatControlsTest::progressBarClampsAndRepaintsOnlyWhenItsWidthChanges() {
  ButtonWindow w;
  auto* bar = new QtFlatProgressBar(&w.window);
  bar->setGeometry(2, 50, 104, 16);  // 100 pixels for the filled part
  bar->show();
  QVERIFY(QTest::qWaitForWindowExposed(bar));
  bar->SetMax(1000);
  bar->SetPosition(-4);
  QCOMPARE(bar->Position(), 0);
  bar->SetPosition(5000);
  QCOMPARE(bar->Position(), 1000);
  QCOMPARE(bar->FilledWidth(), 100);
  bar->SetMax(400);
  QCOMPARE(bar->Position(), 400);

  // Needs no Q_OBJECT, as it only overrides a virtual method. Returning false lets the bar still
  // receive its paint events.
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      paints += event->type() == QEvent::Paint;
      return false;
    }
  } counter;
  bar->SetMax(1000);
  bar->SetPosition(0);
  // Lets the repaints already due from the calls above happen before the filter starts counting.
  QCoreApplication::processEvents();
  bar->installEventFilter(&counter);
  // Positions 1 to 9 fill less than one pixel: nothing to draw.
  for (int position = 1; position < 10; ++position) {
    // Position 9 of 1000 on 100 pixels is 0.9 of a pixel, which still fills none. Events are
    // processed at every step because Qt merges pending updates, and a repaint has to show up
    // before the zero is compared.
    bar->SetPosition(position);
    QCoreApplication::processEvents();
  }
  QCOMPARE(counter.paints, 0);
  // 10 * 100 / 1000 is exactly 1, the first position that changes the picture.
  bar->SetPosition(10);
  QTRY_COMPARE(counter.paints, 1);
  QCOMPARE(bar->FilledWidth(), 1);
  // Grabbing makes the bar paint once more, so the count has to be compared before this.
  const QImage image = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The filled part starts at x = 2, so one filled pixel means the bar's element colour there and
  // its background at x = 3.
  QCOMPARE(image.pixel(2, 8), bar->ColorElement().rgb());
  QCOMPARE(image.pixel(3, 8), bar->Color().rgb());
}

void FlatControlsTest::labelSizesItselfAndClicksOnRelease() {
  ButtonWindow w;
  auto* label = new QtLabel(&w.window);
  label->move(10, 60);
  label->SetCaption(QStringLiteral("A & B"));
  label->show();
  // The expected size counts the ampersand as a plain character, and nothing here resizes the
  // label: SetCaption has to do it.
  QCOMPARE(label->size(), QFontMetrics(label->font()).size(Qt::TextSingleLine, "A & B"));
  QCOMPARE(label->pos(), QPoint(10, 60));
  QCOMPARE(label->Caption(), QStringLiteral("A & B"));
  QSignalSpy clicks(label, &QtLabel::clicked);
  QTest::mousePress(label, Qt::LeftButton, {}, QPoint(2, 2));
  // Released left of the label, so the press made inside it must not become a click.
  QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(-20, 2));
  QTest::mouseClick(label, Qt::RightButton);
  QCOMPARE(clicks.count(), 0);
  QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
  QCOMPARE(clicks.count(), 1);
  QCOMPARE(label->focusPolicy(), Qt::NoFocus);
}

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(FlatControlsTest)
#include "flat_controls_test.moc"
