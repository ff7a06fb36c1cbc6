// SPDX-License-Identifier: MIT
// A front end whose answers are set in advance and which records everything the run does.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "SortRun.h"

namespace testing_files {

using namespace ordalo;

class ScriptedFrontEnd : public SortFrontEnd {
 public:
  ScriptedFrontEnd(std::string directoryText, SortMode checkedMode, bool capitaliseOption)
      : directory(std::move(directoryText)), mode(checkedMode), capitalise(capitaliseOption) {}

  std::string directory;
  SortMode mode;
  bool capitalise;
  bool answerConfirmation = true;
  bool answerWarning = true;
  bool stop = false;
  FormatSet formats = kDefaultFormats;
  bool companions = true;
  // Called once per file, where a window would handle its pending events; the argument is
  // the progress position at that moment. Lets a test change the world between two files.
  std::function<void(int position)> onEvents;

  std::vector<std::string> questions;  // confirmation and warning texts, in order
  std::vector<std::string> messages;
  std::vector<FileReport> reports;
  int progressMax = -1;
  int progressPosition = 0;
  bool progressVisible = false;
  bool progressWasVisibleAtMessage = true;
  std::vector<int> positionsSeenAtEvents;

  std::string DirectoryText() override { return directory; }
  bool IsModeChecked(SortMode m) override { return m == mode; }
  bool CapitaliseChecked() override { return capitalise; }
  FormatSet Formats() override { return formats; }
  bool MovesCompanions() override { return companions; }
  bool AskConfirmation(const std::string& text) override;
  bool AskWarning(const std::string& text) override;
  void ShowMessage(const std::string& text) override;
  void SetProgressMax(int max) override { progressMax = max; }
  void SetProgressPosition(int position) override { progressPosition = position; }
  void SetProgressVisible(bool visible) override { progressVisible = visible; }
  void ProcessPendingEvents() override;
  bool StopRequested() override { return stop; }
  void FileDone(const FileReport& report) override { reports.push_back(report); }
};

}  // namespace testing_files
