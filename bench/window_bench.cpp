// SPDX-License-Identifier: MIT
// The window's run, as a user starts it: the main window shown (offscreen unless a platform is
// given), the directory typed, a mode chosen, Start pressed and both questions answered "&Ja". The
// run handles the window's events once per file and repaints its progress bar, as on a desktop.
//
//   bench_window --mode artist|filename|album DIRECTORY
//
// Prints the summary and the wall and processor time the Start handler took, which leave out
// the application's start-up; exit 1 when the run ended with an error.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <string>

#include "Dialogs.h"
#include "QtFlatEdit.h"
#include "QtFlatRadioButton.h"
#include "QtMainWindow.h"
#include "SortMode.h"

using namespace ordalo;

namespace {

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

class AnswerYes : public Dialogs {
 public:
  bool AskConfirmation(const std::string&) override { return true; }
  bool AskWarning(const std::string&) override { return true; }
  void ShowMessage(const std::string& text) override { message = text; }
  void ShowError(const std::string& text) override { error = text; }
  std::optional<std::string> PickFolder(const Form&, const std::string&) override {
    return std::nullopt;
  }

  std::string message;
  std::string error;
};

}  // namespace

int main(int argc, char** argv) {
  const auto mode = argc == 4 ? ParseSortModeName(argv[2]) : std::nullopt;
  if (argc != 4 || std::strcmp(argv[1], "--mode") != 0 || !mode) {
    std::fprintf(stderr, "usage: bench_window --mode artist|filename|album DIRECTORY\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  AnswerYes answers;
  QtMainWindow window(answers);
  window.show();
  window.folderEdit->setText(QFile::decodeName(argv[3]));
  (*mode == SortMode::Artist     ? window.artistModeButton
   : *mode == SortMode::FileName ? window.fileNameModeButton
                                 : window.albumModeButton)
      ->SetChecked(true);
  QApplication::processEvents();  // the first paint is start-up, not part of the run

  QElapsedTimer timer;
  const double cpuBefore = CpuSeconds();
  timer.start();
  window.Model().OnStartClicked();
  const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  const double cpu = CpuSeconds() - cpuBefore;

  if (!answers.error.empty()) {
    std::fprintf(stderr, "%s\n", answers.error.c_str());
    return 1;
  }
  std::printf("%s\nrun: %.4f s\ncpu: %.4f s\n", answers.message.c_str(), seconds, cpu);
  return 0;
}
