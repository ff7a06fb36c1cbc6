// SPDX-License-Identifier: MIT
// The Info window: its layout over the picture, the three links handed to the desktop, and how
// its modal showing ends (and how it does not).
#include "info_dialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QtTest>
#include <functional>

#include "OrdaloConfig.h"
#include "QtDialogs.h"
#include "TFlatButton.h"
#include "TLabel.h"
#include "mainform.h"

using namespace ordalo;

namespace {

// Collects what the window hands to the desktop instead of starting a browser or mail program.
class UrlSink : public QObject {
  Q_OBJECT

 public:
  QStringList opened;

 public slots:
  void open(const QUrl& url) { opened << url.toString(); }
};

using Action = std::function<void(TForm4&)>;

// A left click as the window system delivers it: at a point of the window, reaching whichever
// control lies on top there.
void ClickAt(TForm4& form, QWidget* control) {
  const QPoint point = control->mapTo(&form, control->rect().center());
  QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, point);
}

// Shows the window modally (by `show`, else as the Info button does), performs `action` during
// the showing, and tells whether the showing went on afterwards. A showing that goes on is ended
// here, so a failing test cannot hang.
bool StillShownAfter(TForm4& form, const Action& action, const std::function<void()>& show = {}) {
  bool stillShown = false;
  QTimer::singleShot(0, &form, [&] {
    action(form);
    QCoreApplication::processEvents();
    stillShown = form.isVisible() && QApplication::activeModalWidget() == &form;
    if (form.isVisible()) form.done(QDialog::Rejected);
  });
  if (show)
    show();
  else
    form.exec();
  return stillShown;
}

TLabel* LabelNamed(TForm4& form, const QByteArray& name) {
  const QHash<QByteArray, TLabel*> labels{{"Label10", form.Label10}, {"Label8", form.Label8},
                                          {"Label1", form.Label1},   {"Label4", form.Label4},
                                          {"Label2", form.Label2},   {"Label3", form.Label3}};
  return labels.value(name);
}

}  // namespace

class InfoDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &sink_, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &sink_, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &sink_, "open");
    sink_.opened.clear();
  }
  void cleanup() {
    for (const char* scheme : {"https", "http", "mailto"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }

  void windowAndPicture() {
    TForm4 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Info"));
    QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(form.minimumSize(), QSize(386, 300));
    QCOMPARE(form.maximumSize(), QSize(386, 300));
    QVERIFY(form.isHidden());

    // The picture comes from the resources through the JPEG plugin and covers the window.
    QCOMPARE(form.Image2->geometry(), QRect(0, 0, 386, 300));
    QCOMPARE(form.Image2->Picture().size(), QSize(386, 300));

    QCOMPARE(form.FlatButton5->geometry(), QRect(277, 21, 89, 25));
    QCOMPARE(form.FlatButton5->Caption(), QStringLiteral("Updates ?"));
    QVERIFY(form.FlatButton5->geometry().bottom() < form.Label10->y());
  }

  void labels_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelHeight");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("link");
    QTest::newRow("version") << QByteArray("Label10") << QPoint(19, 72)
                             << QStringLiteral("Version " ORDALO_VERSION) << 13 << true << false;
    QTest::newRow("credit") << QByteArray("Label8") << QPoint(22, 102)
                            << QString::fromUtf8(ORDALO_AUTHOR_CREDIT) << 11 << false << false;
    QTest::newRow("Email:") << QByteArray("Label1") << QPoint(21, 158) << QStringLiteral("Email:")
                            << 13 << false << false;
    QTest::newRow("mail address") << QByteArray("Label4") << QPoint(66, 158)
                                  << QString::fromUtf8(ORDALO_PUBLISHER_MAIL) << 13 << false
                                  << true;
    QTest::newRow("www:") << QByteArray("Label2") << QPoint(23, 178) << QStringLiteral("www:") << 13
                          << false << false;
    QTest::newRow("home page") << QByteArray("Label3") << QPoint(67, 178)
                               << QString::fromUtf8(ORDALO_PUBLISHER_HOST) << 13 << false << true;
  }
  // Place, text, font and pointer of each label; its text is white and the picture shows around
  // the letters.
  void labels() {
    QFETCH(QByteArray, name);
    QFETCH(QPoint, place);
    QFETCH(QString, text);
    QFETCH(int, pixelHeight);
    QFETCH(bool, bold);
    QFETCH(bool, link);
    TForm4 form;
    TLabel* label = LabelNamed(form, name);
    QVERIFY(label);

    QCOMPARE(label->Caption(), text);
    QCOMPARE(label->font().pixelSize(), pixelHeight);
    QCOMPARE(label->font().bold(), bold);
    QCOMPARE(label->cursor().shape(), link ? Qt::PointingHandCursor : Qt::ArrowCursor);

    // At its place and large enough for its whole text, however long the build settings make it.
    const QRect geometry = label->geometry();
    QCOMPARE(geometry.topLeft(), place);
    QVERIFY(geometry.width() >= label->fontMetrics().horizontalAdvance(text));
    QVERIFY(geometry.height() >= label->fontMetrics().height());
    QVERIFY(geometry.right() < form.width());

    const QImage window = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = form.Image2->Picture().convertToFormat(QImage::Format_RGB32);
    int pictureShows = 0;
    int white = 0;
    qint64 lightness = 0;
    for (int y = geometry.top(); y <= geometry.bottom(); ++y) {
      for (int x = geometry.left(); x <= geometry.right(); ++x) {
        const QRgb shown = window.pixel(x, y);
        if (shown == picture.pixel(x, y)) ++pictureShows;
        if (qRed(shown) > 240 && qGreen(shown) > 240 && qBlue(shown) > 240) ++white;
        lightness += qGray(picture.pixel(x, y));
      }
    }
    const int area = geometry.width() * geometry.height();
    QVERIFY2(pictureShows > area / 2, "the label paints a background of its own");
    QVERIFY2(white > 0, "no white letters");
    // White letters need a dark picture beneath them.
    QVERIFY(lightness / area < 100);
  }

  // "Email:" and "www:" stay clear of the addresses beside them.
  void captionsLeaveRoomForAddresses() {
    TForm4 form;
    QVERIFY(form.Label1->geometry().right() < form.Label4->x());
    QVERIFY(form.Label2->geometry().right() < form.Label3->x());
  }

  void links_data() {
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("address");
    QTest::newRow("home page") << QByteArray("Label3")
                               << QStringLiteral("https://" ORDALO_PUBLISHER_HOST "/");
    QTest::newRow("mail") << QByteArray("Label4")
                          << QString::fromUtf8("mailto:" ORDALO_PUBLISHER_MAIL "?subject=Ordalo");
    QTest::newRow("update check") << QByteArray("FlatButton5")
                                  << QStringLiteral(
                                         "https://" ORDALO_PUBLISHER_HOST
                                         "/version.php?program=ordalo&version=" ORDALO_VERSION);
  }
  // Each link hands exactly its address to the desktop, and the window stays open and modal.
  void links() {
    QFETCH(QByteArray, control);
    QFETCH(QString, address);
    TForm4 form;
    QWidget* target = LabelNamed(form, control);
    if (control == "FlatButton5") target = form.FlatButton5;
    QVERIFY(StillShownAfter(form, [&](TForm4& shown) { ClickAt(shown, target); }));
    QCOMPARE(sink_.opened, QStringList{address});
  }

  void doubleClickOnLinkOpensItOnce() {
    TForm4 form;
    QVERIFY(StillShownAfter(form, [](TForm4& shown) {
      const QPoint point = shown.Label3->geometry().center();
      QTest::mouseDClick(shown.windowHandle(), Qt::LeftButton, {}, point);
    }));
    QCOMPARE(sink_.opened.size(), 1);
  }

  void otherLabelsDoNothing_data() {
    QTest::addColumn<QByteArray>("name");
    for (const char* name : {"Label10", "Label8", "Label1", "Label2"})
      QTest::newRow(name) << QByteArray(name);
  }
  // They lie over the picture, yet a click on them neither closes the window nor opens anything.
  void otherLabelsDoNothing() {
    QFETCH(QByteArray, name);
    TForm4 form;
    QVERIFY(StillShownAfter(form, [&](TForm4& shown) { ClickAt(shown, LabelNamed(shown, name)); }));
    QVERIFY(sink_.opened.isEmpty());
  }

  void showingEnds_data() {
    QTest::addColumn<Action>("action");
    QTest::newRow("click on the picture")
        << Action([](TForm4& form) { QTest::mouseClick(form.windowHandle(), Qt::LeftButton); });
    QTest::newRow("close request from the system")
        << Action([](TForm4& form) { form.windowHandle()->close(); });
  }
  // The modal showing returns, the window is hidden, and it can be shown again.
  void showingEnds() {
    QFETCH(Action, action);
    TForm4 form;
    QVERIFY(!StillShownAfter(form, action));
    QVERIFY(form.isHidden());
    QVERIFY(!StillShownAfter(form, action));
    QVERIFY(sink_.opened.isEmpty());
  }

  // A press on the picture that is released elsewhere is no click.
  void pressReleasedOffThePictureKeepsItOpen() {
    TForm4 form;
    QVERIFY(StillShownAfter(form, [](TForm4& shown) {
      QWindow* window = shown.windowHandle();
      QTest::mousePress(window, Qt::LeftButton, {}, QPoint(300, 200));
      QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outside target window"));
      QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(450, 200));
    }));
  }

  void keysDoNothing_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("buttonFocused");
    for (bool focused : {false, true}) {
      const char* where = focused ? "on the button" : "on the window";
      QTest::addRow("Esc %s", where) << int(Qt::Key_Escape) << focused;
      QTest::addRow("Enter %s", where) << int(Qt::Key_Return) << focused;
      QTest::addRow("keypad Enter %s", where) << int(Qt::Key_Enter) << focused;
    }
  }
  // Neither closes the window nor presses "Updates ?", even when the button has the focus.
  void keysDoNothing() {
    QFETCH(int, key);
    QFETCH(bool, buttonFocused);
    TForm4 form;
    bool focusTaken = false;
    QVERIFY(StillShownAfter(form, [&](TForm4& shown) {
      shown.activateWindow();
      if (!QTest::qWaitForWindowActive(&shown)) return;
      if (buttonFocused) shown.FlatButton5->setFocus(Qt::MouseFocusReason);
      focusTaken = QApplication::focusWidget() == shown.FlatButton5;
      QWidget* receiver = QApplication::focusWidget() ? QApplication::focusWidget() : &shown;
      QTest::keyClick(receiver, Qt::Key(key));
    }));
    QCOMPARE(focusTaken, buttonFocused);
    QVERIFY(sink_.opened.isEmpty());
  }

  // The whole way as the application starts it: the main window's Info button shows this window
  // modally, a link keeps it up, and the picture's click returns to the main window.
  void shownByTheMainWindowsInfoButton() {
    QtDialogs dialogs;
    TForm1 form1(dialogs);
    TForm4 form4;
    form1.SetInfoWindow(&form4);
    form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form1));
    bool stillShownAfterLink = false;
    const bool stillShown = StillShownAfter(
        form4,
        [&](TForm4& shown) {
          ClickAt(shown, shown.Label3);
          stillShownAfterLink = shown.isVisible() && QApplication::activeModalWidget() == &shown;
          ClickAt(shown, shown.Image2);
        },
        [&] {
          const QPoint button =
              form1.FlatButton3->mapTo(&form1, form1.FlatButton3->rect().center());
          QTest::mouseClick(form1.windowHandle(), Qt::LeftButton, {}, button);
        });
    QVERIFY(stillShownAfterLink);
    QVERIFY(!stillShown);
    QVERIFY(form4.isHidden());
    QVERIFY(form1.isVisible());
    QCOMPARE(sink_.opened, QStringList{QStringLiteral("https://" ORDALO_PUBLISHER_HOST "/")});
  }

  // Centred on the screen the first time, not over the window that owns it; the second showing
  // keeps that place even when the owner has moved.
  void secondShowingAtTheFirstPlace() {
    QWidget owner;
    owner.setGeometry(10, 10, 200, 120);
    owner.show();
    TForm4 form(&owner);
    QPoint first;
    QVERIFY(StillShownAfter(form, [&](TForm4& shown) { first = shown.pos(); }));
    const QRect screen = owner.screen()->availableGeometry();
    QCOMPARE(first,
             screen.topLeft() + QPoint((screen.width() - 386) / 2, (screen.height() - 300) / 2));

    owner.move(400, 300);
    QPoint second;
    QVERIFY(StillShownAfter(form, [&](TForm4& shown) { second = shown.pos(); }));
    QCOMPARE(second, first);
  }

 private:
  UrlSink sink_;
};

QTEST_MAIN(InfoDialogTest)
#include "info_dialog_test.moc"
