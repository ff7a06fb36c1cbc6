// SPDX-License-Identifier: MIT
// The Info window on Qt, for what the host adds to the model: the widgets where the model's
// controls are, the picture decoded from the resources, the labels drawn over it, the links
// handed to the desktop, and how the modal showing ends (and how it does not).
#include <QApplication>
#include <QDesktopServices>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QtTest>
#include <functional>

#include "QtDialogs.h"
#include "QtFlatButton.h"
#include "QtInfoWindow.h"
#include "QtLabel.h"
#include "QtMainWindow.h"
#include "UiTestSupport.h"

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

using Action = std::function<void(QtInfoWindow&)>;

// A left click as the window system delivers it: at a point of the window, reaching whichever
// control lies on top there.
void ClickAt(QtInfoWindow& info, QWidget* control) {
  const QPoint point = control->mapTo(&info, control->rect().center());
  QTest::mouseClick(info.windowHandle(), Qt::LeftButton, {}, point);
}

// Shows the window modally (by `show`, else as the Info button does), performs `action` during
// the showing, and tells whether the showing went on afterwards. A showing that goes on is ended
// here, so a failing test cannot hang.
bool StillShownAfter(QtInfoWindow& info, const Action& action,
                     const std::function<void()>& show = {}) {
  bool stillShown = false;
  QTimer::singleShot(0, &info, [&] {
    action(info);
    QCoreApplication::processEvents();
    stillShown = info.isVisible() && QApplication::activeModalWidget() == &info;
    if (info.isVisible()) info.done(QDialog::Rejected);
  });
  if (show)
    show();
  else
    info.exec();
  return stillShown;
}

// The widget that shows the model's control of this name.
QWidget* WidgetNamed(QtInfoWindow& window, const QByteArray& name) {
  return window.findChild<QWidget*>(QString::fromLatin1(name));
}

}  // namespace

class InfoWindowTest : public QObject {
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
    QtInfoWindow window;
    const InfoWindow& model = window.Model();
    QCOMPARE(window.windowTitle(), QString::fromStdString(model.Caption()));
    QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    const QSize size(model.ClientSize().width, model.ClientSize().height);
    QCOMPARE(window.minimumSize(), size);
    QCOMPARE(window.maximumSize(), size);
    QVERIFY(window.isHidden());
    VerifyWidgetsFollowModel(window, model);
    // The picture comes from the resources through the JPEG plugin and covers the window.
    QCOMPARE(window.picture->Picture().size(), size);
  }

  // A row for each label with a caption, as the model has them.
  void labels_data() {
    QTest::addColumn<QByteArray>("name");
    QtInfoWindow window;
    for (const Control* control : window.Model().Controls())
      if (auto* label = dynamic_cast<const Label*>(control); label && !label->Caption().empty())
        QTest::newRow(label->Name().c_str()) << QByteArray::fromStdString(label->Name());
  }
  // Each label in the model's font, with the hand pointer where the model makes it a link, large
  // enough for its whole text in Qt's font, and drawn as white letters over the picture, which
  // shows around them.
  void labels() {
    QFETCH(QByteArray, name);
    QtInfoWindow window;
    auto* label = qobject_cast<QtLabel*>(WidgetNamed(window, name));
    QVERIFY(label);
    const Label& model = label->Model();
    const QString text = label->Caption();

    QCOMPARE(label->font().pixelSize(), model.TextFont().pixelHeight);
    QCOMPARE(label->font().bold(), model.TextFont().bold);
    QCOMPARE(label->cursor().shape(),
             model.HandPointer() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const QRect geometry = label->geometry();
    QVERIFY(geometry.width() >= label->fontMetrics().horizontalAdvance(text));
    QVERIFY(geometry.height() >= label->fontMetrics().height());
    QVERIFY(geometry.right() < window.width());

    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = window.picture->Picture().convertToFormat(QImage::Format_RGB32);
    int pictureShows = 0;
    int white = 0;
    qint64 lightness = 0;
    for (int y = geometry.top(); y <= geometry.bottom(); ++y) {
      for (int x = geometry.left(); x <= geometry.right(); ++x) {
        const QRgb pixel = shown.pixel(x, y);
        if (pixel == picture.pixel(x, y)) ++pictureShows;
        if (qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240) ++white;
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
    QtInfoWindow info;
    QVERIFY(info.mailLabel->geometry().right() < info.mailLink->x());
    QVERIFY(info.homePageLabel->geometry().right() < info.homePageLink->x());
  }

  void links_data() {
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("address");
    const auto row = [](const char* name, const char* control, const std::string& address) {
      QTest::newRow(name) << QByteArray(control) << QString::fromStdString(address);
    };
    row("home page", "homePageLink", InfoWindow::HomePageAddress());
    row("mail", "mailLink", InfoWindow::MailAddress());
    row("update check", "updatesButton", InfoWindow::UpdateCheckAddress());
  }
  // Each link hands exactly its address to the desktop, and the window stays open and modal.
  void links() {
    QFETCH(QByteArray, control);
    QFETCH(QString, address);
    QtInfoWindow info;
    QWidget* target = WidgetNamed(info, control);
    QVERIFY(StillShownAfter(info, [&](QtInfoWindow& shown) { ClickAt(shown, target); }));
    QCOMPARE(sink_.opened, QStringList{address});
  }

  void doubleClickOnLinkOpensItOnce() {
    QtInfoWindow info;
    QVERIFY(StillShownAfter(info, [](QtInfoWindow& shown) {
      const QPoint point = shown.homePageLink->geometry().center();
      QTest::mouseDClick(shown.windowHandle(), Qt::LeftButton, {}, point);
    }));
    QCOMPARE(sink_.opened.size(), 1);
  }

  void otherLabelsDoNothing_data() {
    QTest::addColumn<QByteArray>("name");
    for (const char* name : {"versionLabel", "creditLabel", "mailLabel", "homePageLabel"})
      QTest::newRow(name) << QByteArray(name);
  }
  // They lie over the picture, yet a click on them neither closes the window nor opens anything.
  void otherLabelsDoNothing() {
    QFETCH(QByteArray, name);
    QtInfoWindow info;
    QVERIFY(StillShownAfter(
        info, [&](QtInfoWindow& shown) { ClickAt(shown, WidgetNamed(shown, name)); }));
    QVERIFY(sink_.opened.isEmpty());
  }

  void showingEnds_data() {
    QTest::addColumn<Action>("action");
    QTest::newRow("click on the picture") << Action(
        [](QtInfoWindow& info) { QTest::mouseClick(info.windowHandle(), Qt::LeftButton); });
    QTest::newRow("close request from the system")
        << Action([](QtInfoWindow& info) { info.windowHandle()->close(); });
  }
  // The modal showing returns, the window is hidden, and it can be shown again.
  void showingEnds() {
    QFETCH(Action, action);
    QtInfoWindow info;
    QVERIFY(!StillShownAfter(info, action));
    QVERIFY(info.isHidden());
    QVERIFY(!StillShownAfter(info, action));
    QVERIFY(sink_.opened.isEmpty());
  }

  // A press on the picture that is released elsewhere is no click.
  void pressReleasedOffThePictureKeepsItOpen() {
    QtInfoWindow info;
    QVERIFY(StillShownAfter(info, [](QtInfoWindow& shown) {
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
    QtInfoWindow info;
    bool focusTaken = false;
    QVERIFY(StillShownAfter(info, [&](QtInfoWindow& shown) {
      shown.activateWindow();
      if (!QTest::qWaitForWindowActive(&shown)) return;
      if (buttonFocused) shown.updatesButton->setFocus(Qt::MouseFocusReason);
      focusTaken = QApplication::focusWidget() == shown.updatesButton;
      QWidget* receiver = QApplication::focusWidget() ? QApplication::focusWidget() : &shown;
      QTest::keyClick(receiver, Qt::Key(key));
    }));
    QCOMPARE(focusTaken, buttonFocused);
    QVERIFY(sink_.opened.isEmpty());
  }

  // Opened on itself, Tab goes through "Updates ?", the mail address, the home page and the
  // picture, whose space bar ends the showing; a click on a link opens it without focusing it.
  void keyboardReachesTheLinksAndThePicture() {
    QtInfoWindow info;
    QStringList visited;
    bool focusedByClick = true;
    QVERIFY(!StillShownAfter(info, [&](QtInfoWindow& shown) {
      shown.activateWindow();
      if (!QTest::qWaitForWindowActive(&shown)) return;
      ClickAt(shown, shown.mailLink);
      focusedByClick = QApplication::focusWidget() != &shown;
      for (int step = 0; step < 4; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
      }
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    }));
    QVERIFY(!focusedByClick);
    QCOMPARE(visited, (QStringList{QStringLiteral("updatesButton"), QStringLiteral("mailLink"),
                                   QStringLiteral("homePageLink"), QStringLiteral("picture")}));
    QCOMPARE(sink_.opened, QStringList{QString::fromStdString(InfoWindow::MailAddress())});
  }

  // The whole way as the application starts it: the main window's Info button shows this window
  // modally, a link keeps it up, and the picture's click returns to the main window.
  void shownByTheMainWindowsInfoButton() {
    QtDialogs dialogs;
    QtMainWindow mainWindow(dialogs);
    QtInfoWindow infoWindow;
    mainWindow.SetInfoWindow(&infoWindow);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    bool stillShownAfterLink = false;
    const bool stillShown = StillShownAfter(
        infoWindow,
        [&](QtInfoWindow& shown) {
          ClickAt(shown, shown.homePageLink);
          stillShownAfterLink = shown.isVisible() && QApplication::activeModalWidget() == &shown;
          ClickAt(shown, shown.picture);
        },
        [&] {
          const QPoint button =
              mainWindow.infoButton->mapTo(&mainWindow, mainWindow.infoButton->rect().center());
          QTest::mouseClick(mainWindow.windowHandle(), Qt::LeftButton, {}, button);
        });
    QVERIFY(stillShownAfterLink);
    QVERIFY(!stillShown);
    QVERIFY(infoWindow.isHidden());
    QVERIFY(mainWindow.isVisible());
    QCOMPARE(sink_.opened, QStringList{QString::fromStdString(InfoWindow::HomePageAddress())});
  }

  // Centred on the screen the first time, not over the window that owns it; the second showing
  // keeps that place even when the owner has moved.
  void secondShowingAtTheFirstPlace() {
    QWidget owner;
    owner.setGeometry(10, 10, 200, 120);
    owner.show();
    QtInfoWindow info(&owner);
    QPoint first;
    QVERIFY(StillShownAfter(info, [&](QtInfoWindow& shown) { first = shown.pos(); }));
    const QRect screen = owner.screen()->availableGeometry();
    QCOMPARE(first,
             screen.topLeft() + QPoint((screen.width() - 386) / 2, (screen.height() - 300) / 2));

    owner.move(400, 300);
    QPoint second;
    QVERIFY(StillShownAfter(info, [&](QtInfoWindow& shown) { second = shown.pos(); }));
    QCOMPARE(second, first);
  }

 private:
  UrlSink sink_;
};

QTEST_MAIN(InfoWindowTest)
#include "info_window_test.moc"
