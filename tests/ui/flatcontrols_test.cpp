// SPDX-License-Identifier: MIT
// The flat controls on their own: keyboard, mouse and the transparent glyph colour.
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "FlatGraphics.h"
#include "TFlatButton.h"

// Drives a TFlatButton with simulated keys and mouse events, checking its focus, its Down() state
// and how often it emits clicked, and checks TransparentGlyph pixel by pixel. Each button test
// builds its own ButtonWindow, which is active before the test's events are sent, so no focus or
// pressed state carries over. The key test runs once for each row its _data partner adds.
class FlatControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void buttonIsNoTabStopButTakesFocusByClick();
  void buttonSpacePressesAndReleaseClicks();
  void buttonIgnoresOtherKeys_data();
  void buttonIgnoresOtherKeys();
  void buttonClickNeedsReleaseOverIt();
  void glyphDropsLowerLeftColour();
};

namespace {

// A window with a button and a neighbour that can hold the focus.
struct ButtonWindow {
  QWidget window;
  TFlatButton* button = new TFlatButton(&window);
  QWidget* other = new QWidget(&window);

  ButtonWindow() {
    window.resize(200, 100);
    button->setGeometry(10, 10, 80, 25);
    button->SetCaption(QStringLiteral("&Start"));
    other->setGeometry(100, 10, 80, 25);
    other->setFocusPolicy(Qt::StrongFocus);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
  }
};

}  // namespace

void FlatControlsTest::buttonIsNoTabStopButTakesFocusByClick() {
  ButtonWindow w;
  w.other->setFocus();
  // Tab moves on from the neighbour, which has the focus, and must pass the button by. The click
  // below then shows that the button can still take the focus.
  QTest::keyClick(&w.window, Qt::Key_Tab);
  QVERIFY(!w.button->hasFocus());
  QTest::mouseClick(w.button, Qt::LeftButton);
  QVERIFY(w.button->hasFocus());
}

void FlatControlsTest::buttonSpacePressesAndReleaseClicks() {
  ButtonWindow w;
  QSignalSpy clicks(w.button, &TFlatButton::clicked);
  // An explicit setFocus() does not ask for a tab stop, so the space bar can be tested all the
  // same.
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
  QSignalSpy clicks(w.button, &TFlatButton::clicked);
  w.button->setFocus();
  QTest::keyClick(w.button, Qt::Key(key));
  // With Alt, the S row tries the key that the ampersand in "&Start" would make a mnemonic.
  QTest::keyClick(&w.window, Qt::Key(key), Qt::AltModifier);
  QCOMPARE(clicks.count(), 0);
  QVERIFY(!w.button->Down());
}

void FlatControlsTest::buttonClickNeedsReleaseOverIt() {
  ButtonWindow w;
  QSignalSpy clicks(w.button, &TFlatButton::clicked);
  QTest::mousePress(w.button, Qt::LeftButton, {}, QPoint(5, 5));
  QVERIFY(w.button->Down());
  // Moving out with the mouse button held lifts the button, and the release out there emits
  // nothing.
  QTest::mouseMove(w.button, QPoint(150, 5));
  QVERIFY(!w.button->Down());
  QTest::mouseRelease(w.button, Qt::LeftButton, {}, QPoint(150, 5));
  QCOMPARE(clicks.count(), 0);
  QTest::mouseClick(w.button, Qt::RightButton);
  QCOMPARE(clicks.count(), 0);
  QTest::mouseClick(w.button, Qt::LeftButton);
  QCOMPARE(clicks.count(), 1);
}

void FlatControlsTest::glyphDropsLowerLeftColour() {
  // This format has no alpha channel, so any transparency in the result comes from
  // TransparentGlyph.
  QImage image(4, 3, QImage::Format_RGB888);
  image.fill(Qt::magenta);
  image.setPixel(1, 1, qRgb(255, 255, 255));
  image.setPixel(0, 0, qRgb(0, 0, 255));
  const QImage glyph = TransparentGlyph(image).toImage();
  QCOMPARE(glyph.size(), QSize(4, 3));
  QCOMPARE(qAlpha(glyph.pixel(0, 2)), 0);
  // Magenta is dropped at the opposite corner too, not just at (0, 2), where it is sampled.
  QCOMPARE(qAlpha(glyph.pixel(3, 0)), 0);
  QCOMPARE(glyph.pixel(1, 1), qRgb(255, 255, 255));
  QCOMPARE(glyph.pixel(0, 0), qRgb(0, 0, 255));
  // A null image has no lower left pixel to sample; the result is null as well.
  QVERIFY(TransparentGlyph(QImage()).isNull());
}

QTEST_MAIN(FlatControlsTest)
#include "flatcontrols_test.moc"
