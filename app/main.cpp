// SPDX-License-Identifier: MIT
// Start-up: the main window first, so that it is the one whose closing ends the application,
// then the Info window, hidden until the Info button shows it. A folder given on the command
// line (by a file manager's "Open with", or in a shell) fills the folder field.
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>

#include "Console.h"
#include "InformationOptions.h"
#include "Language.h"
#include "OrdaloConfig.h"
#include "QtDialogs.h"
#include "QtInfoWindow.h"
#include "QtMainWindow.h"

namespace {

// Without a display Qt would abort with a message about platform plugins; say what to do.
bool HasDisplay() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  return !platform.isEmpty() || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Wrong use on standard error, in one line; --help and --version on standard output.
int Tell(const ordalo::WindowArguments& arguments) {
  if (arguments.wrongUse) {
    std::fprintf(stderr, "%s\n", arguments.wrongUse->c_str());
    return 2;
  }
  std::fputs(arguments.answer->c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using ordalo::ReadWindowArguments;
  using ordalo::platform::ProgramArguments;
  ordalo::platform::UseUserLanguage();
  // --help, --version and unknown options are answered before Qt starts, so that they work
  // without a display; Qt's own options (one dash) are Qt's to take out.
  if (const auto early = ReadWindowArguments(ProgramArguments(argc, argv), true);
      early.wrongUse || early.answer)
    return Tell(early);
  if (!HasDisplay()) {
    std::fputs(ordalo::NoDesktopText().c_str(), stderr);
    return 1;
  }
  QApplication app(argc, argv);
  // Qt takes the whole locale from the environment; the system's reasons stay in the texts'
  // language all the same.
  ordalo::platform::UseUserLanguage();
  // What Qt left of the arguments: at most the folder for the field.
  const auto arguments = ReadWindowArguments(ProgramArguments(argc, argv));
  if (arguments.wrongUse || arguments.answer) return Tell(arguments);
  // Lets the desktop match the window to its menu entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(ORDALO_APP_ID));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/glyphs/ordalo.png")));

  // Qt's own texts (the edit's context menu, the folder picker) in the texts' language, where
  // Qt's translations are installed (package qt6-translations-l10n); Qt's own are English.
  QTranslator qtTexts;
  if (ordalo::TextLanguage() == ordalo::Language::German &&
      qtTexts.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);

  ordalo::QtDialogs dialogs;
  ordalo::QtMainWindow mainWindow(dialogs);
  ordalo::QtInfoWindow infoWindow;
  mainWindow.SetInfoWindow(&infoWindow);
  if (arguments.directory) mainWindow.Model().folderEdit.SetText(*arguments.directory);
  mainWindow.show();
  mainWindow.activateWindow();
  return QApplication::exec();
}
