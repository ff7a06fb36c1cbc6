// SPDX-License-Identifier: MIT
// The real message boxes over Qt: captions, icons, buttons, the keys that answer them, and a
// whole run answered with Enter as a user would.
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "ChildProcess.h"
#include "InLanguage.h"
#include "QtDialogs.h"
#include "QtFlatButton.h"
#include "QtFlatEdit.h"
#include "QtFlatMemo.h"
#include "QtLabel.h"
#include "QtListWindow.h"
#include "QtMainWindow.h"
#include "SortSandbox.h"
#include "TestFiles.h"
#include "UiTestSupport.h"

using namespace ordalo;
using namespace testing_files;

Q_DECLARE_METATYPE(MessageKind)
Q_DECLARE_METATYPE(Language)

namespace {

// How long a box may take to come up and become active, and how long it may stay open after
// its answer; a box here answers in milliseconds.
constexpr qint64 kAnswerDeadlineMs = 10000;
// Boxes that had to be closed by the deadline; each test fails when there was one.
int missedAnswers = 0;

// Waits, without blocking the event loop, until the next message box is shown and is the
// active window (a key sent earlier could go astray), and hands it to `answer`, which closes it
// one way or another. A box that does not become active in time, or is still open a while
// after its answer, is closed and counted, so a lost answer fails the test instead of hanging
// it in the box's own event loop.
void AnswerNextBox(QObject* scope, std::function<void(QMessageBox*)> answer) {
  auto* poll = new QTimer(scope);
  auto waiting = std::make_shared<QElapsedTimer>();
  waiting->start();
  QObject::connect(poll, &QTimer::timeout, poll, [poll, scope, answer, waiting] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    const bool ready = box && box->isVisible() && QApplication::activeWindow() == box;
    if (!ready) {
      if (waiting->elapsed() < kAnswerDeadlineMs) return;
      ++missedAnswers;
      poll->deleteLater();
      poll->stop();
      if (box) box->close();
      return;
    }
    poll->deleteLater();
    poll->stop();
    QPointer<QMessageBox> answered(box);
    answer(box);
    QTimer::singleShot(kAnswerDeadlineMs, scope, [answered] {
      if (!answered || !answered->isVisible()) return;
      ++missedAnswers;
      answered->close();
    });
  });
  poll->start(5);
}

QStringList ButtonTexts(QMessageBox* box) {
  QStringList texts;
  for (QAbstractButton* button : box->buttons()) texts << button->text();
  return texts;
}

}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { missedAnswers = 0; }
  void cleanup() { QCOMPARE(missedAnswers, 0); }
  void boxes_data();
  void boxes();
  void questionKeys_data();
  void questionKeys();
  void messageShowsLineBreaks();
  void runAnsweredWithEnter();
  void listScrollsOnlyWhenItsLinesDoNotFit();
  void listHeadingShowsEveryLineItNeeds();
};

void DialogsTest::boxes_data() {
  QTest::addColumn<Language>("language");
  QTest::addColumn<MessageKind>("kind");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<int>("icon");
  QTest::addColumn<QStringList>("buttons");
  QTest::addColumn<QString>("defaultButton");
  QTest::addColumn<QString>("escapeButton");
  const QString title = ApplicationTitle();
  const QStringList yesNo = {QStringLiteral("&Ja"), QStringLiteral("&Nein")};
  const QStringList englishYesNo = {QStringLiteral("&Yes"), QStringLiteral("&No")};
  const QStringList ok = {QStringLiteral("OK")};
  const Language german = Language::German, english = Language::English;
  QTest::newRow("confirmation") << german << MessageKind::Confirmation
                                << QStringLiteral("Bestätigung") << int(QMessageBox::Question)
                                << yesNo << yesNo[0] << yesNo[1];
  QTest::newRow("warning") << german << MessageKind::Warning << QStringLiteral("Warnung")
                           << int(QMessageBox::Warning) << yesNo << yesNo[0] << yesNo[1];
  QTest::newRow("message") << german << MessageKind::Message << title << int(QMessageBox::NoIcon)
                           << ok << ok[0] << ok[0];
  QTest::newRow("error") << german << MessageKind::Error << title << int(QMessageBox::Critical)
                         << ok << ok[0] << ok[0];
  QTest::newRow("confirmation in English")
      << english << MessageKind::Confirmation << QStringLiteral("Confirm")
      << int(QMessageBox::Question) << englishYesNo << englishYesNo[0] << englishYesNo[1];
  QTest::newRow("warning in English")
      << english << MessageKind::Warning << QStringLiteral("Warning") << int(QMessageBox::Warning)
      << englishYesNo << englishYesNo[0] << englishYesNo[1];
}

void DialogsTest::boxes() {
  QFETCH(Language, language);
  QFETCH(MessageKind, kind);
  QFETCH(QString, caption);
  QFETCH(int, icon);
  QFETCH(QStringList, buttons);
  QFETCH(QString, defaultButton);
  QFETCH(QString, escapeButton);
  const InLanguage texts(language);
  const auto box = MakeMessageBox(kind, QStringLiteral("Text"));
  QCOMPARE(box->windowTitle(), caption);
  QCOMPARE(int(box->icon()), icon);
  QCOMPARE(box->text(), QStringLiteral("Text"));
  QCOMPARE(box->textFormat(), Qt::PlainText);
  box->show();  // lays the buttons out in their order
  QCOMPARE(ButtonTexts(box.get()), buttons);
  QCOMPARE(box->defaultButton()->text(), defaultButton);
  QCOMPARE(box->escapeButton()->text(), escapeButton);
  // Centred on the screen.
  const QRect screen = box->screen()->geometry();
  QVERIFY(qAbs(box->frameGeometry().center().x() - screen.center().x()) <= 1);
  QVERIFY(qAbs(box->frameGeometry().center().y() - screen.center().y()) <= 1);
  box->hide();
}

void DialogsTest::questionKeys_data() {
  QTest::addColumn<bool>("warning");
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("answer");
  for (const bool warning : {false, true}) {
    const char* kind = warning ? "warning" : "confirmation";
    QTest::addRow("%s, Enter", kind) << warning << int(Qt::Key_Return) << true;
    QTest::addRow("%s, Esc", kind) << warning << int(Qt::Key_Escape) << false;
    QTest::addRow("%s, N (the mnemonic of Nein) with Alt", kind)
        << warning << int(Qt::Key_N) << false;
    QTest::addRow("%s, closed", kind) << warning << -1 << false;
  }
}

void DialogsTest::questionKeys() {
  QFETCH(bool, warning);
  QFETCH(int, key);
  QFETCH(bool, answer);
  QObject scope;
  AnswerNextBox(&scope, [key](QMessageBox* box) {
    if (key == -1)
      box->close();
    else if (key == Qt::Key_N)
      QTest::keyClick(box, Qt::Key_N, Qt::AltModifier);
    else
      QTest::keyClick(box, Qt::Key(key));
  });
  QtDialogs dialogs;
  const std::string text = "Frage ?";
  QCOMPARE(warning ? dialogs.AskWarning(text) : dialogs.AskConfirmation(text), answer);
}

void DialogsTest::messageShowsLineBreaks() {
  const auto box = MakeMessageBox(MessageKind::Message, QStringLiteral("eins \r\nzwei"));
  QCOMPARE(box->text(), QStringLiteral("eins \nzwei"));
}

void DialogsTest::runAnsweredWithEnter() {
  TempDir dir;
  WriteMp3(dir / "Queen - One Vision.mp3", 500);
  WriteMp3(dir / "queen - innuendo.mp3", 600);
  WriteMp3(dir / "ohne Strich.mp3", 700);
  const Snapshot before = TakeSnapshot(dir.path());

  QtDialogs dialogs;
  QtMainWindow window(dialogs);
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTest::keyClicks(window.folderEdit, QString::fromStdString(dir.str()));

  QStringList seen;
  QObject scope;
  // Each answer waits for the next box, so the three come one after the other.
  std::function<void(QMessageBox*)> answer = [&](QMessageBox* box) {
    seen << box->windowTitle() + QStringLiteral(": ") + box->text();
    if (seen.size() < 3) AnswerNextBox(&scope, answer);
    QTest::keyClick(box, Qt::Key_Return);
  };
  AnswerNextBox(&scope, answer);
  {
    const ScopedHangLimit limit(kHangSeconds);
    QTest::mouseClick(window.startButton, Qt::LeftButton);
  }

  QCOMPARE(seen.size(), 3);
  QVERIFY(seen[0].startsWith(QStringLiteral("Bestätigung: Wollen Sie alle *.mp3")));
  QVERIFY(seen[1].startsWith(QStringLiteral("Warnung: Der Sortiervorgang")));
  QCOMPARE(seen[2],
           ApplicationTitle() + QStringLiteral(": Sortiervorgang abgeschlossen. 2 Dateien von "
                                               "insgesammt 3 sortiert, \n1 Dateien konnten nicht "
                                               "sortiert werden."));
  const Snapshot after = TakeSnapshot(dir.path());
  VERIFY_NOTHING_LOST(before, after);
  QCOMPARE(after.count("ohne Strich.mp3"), std::size_t{1});
  QCOMPARE(after.size(), std::size_t{3});
  std::size_t inQueen = 0;
  for (const auto& [path, bytes] : after) inQueen += path.rfind("Queen/", 0) == 0;
  QCOMPARE(inQueen, std::size_t{2});
}

// The list window's scroll bar shows only where its lines do not all fit.
void DialogsTest::listScrollsOnlyWhenItsLinesDoNotFit() {
  for (const int count : {1, 40}) {
    QtListWindow list;
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back("\"" + std::to_string(i) + ".mp3\" bleibt");
    list.Model().SetContents("Details", "Überschrift", lines);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.listText->verticalScrollBar()->isVisible(), count > 1);
  }
}

// An undo's heading with its notes, wider than the list, is shown in the lines the model broke it
// into, measured by Qt, each within the list's width and read by a screen reader; the list
// starts under them. A heading that fits keeps its two lines and the list its place.
void DialogsTest::listHeadingShowsEveryLineItNeeds() {
  const std::string undo =
      "Rücknahme abgeschlossen. 3 Dateien zurückverschoben, 1 Datei blieb, 2 Ordner entfernt. "
      "1 Datei ist weder im Ordner noch an ihrem alten Platz, ein anderes Programm hat sie "
      "fortbewegt. 1 Ordner bleibt. Ein weiteres Zurücknehmen versucht den Rest erneut.";
  for (const auto& [heading, longHeading] :
       {std::pair{std::string("Probelauf abgeschlossen. 3 Dateien von insgesamt 4 würden "
                              "sortiert, 1 bleibt."),
                  false},
        std::pair{undo, true}}) {
    QtListWindow list;
    list.Model().SetContents("Details", heading, {"\"a.mp3\" bleibt"});
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    VerifyWidgetsFollowModel(list, list.Model());
    const QRect listPlace = list.listText->geometry();
    QString heard;
    int shown = 0;
    for (QtLabel* line : list.headingLines) {
      if (line->isHidden()) continue;
      ++shown;
      QVERIFY(line->geometry().right() <= listPlace.right());
      QVERIFY(line->geometry().bottom() < listPlace.top());
      heard += QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name) + " ";
    }
    QCOMPARE(shown > 2, longHeading);
    QCOMPARE(listPlace.top() == 58, !longHeading);
    if (longHeading) QCOMPARE(heard.simplified(), QString::fromStdString(heading));
  }
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
