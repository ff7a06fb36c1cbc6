// SPDX-License-Identifier: MIT
// Start-up: the main window first, so that it is the one whose closing ends the application,
// then the Info window, hidden until the Info button shows it.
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

}  // namespace

int main(int argc, char** argv) {
  ordalo::platform::UseUserLanguage();
  // Answered before Qt starts, so that they work without a display.
  const auto arguments =
      ordalo::ReadWindowArguments(ordalo::platform::ProgramArguments(argc, argv));
  if (arguments.wrongUse) {
    std::fprintf(stderr, "%s\n", arguments.wrongUse->c_str());
    return 2;
  }
  if (arguments.answer) {
    std::fputs(arguments.answer->c_str(), stdout);
    return 0;
  }
  if (!HasDisplay()) {
    std::fputs(ordalo::NoDesktopText().c_str(), stderr);
    return 1;
  }
  QApplication app(argc, argv);
  // Qt takes the whole locale from the environment; the system's reasons stay in the texts'
  // language all the same.
  ordalo::platform::UseUserLanguage();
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
  mainWindow.show();
  mainWindow.activateWindow();
  return QApplication::exec();
}
