// SPDX-License-Identifier: MIT
#include "ScriptedFrontEnd.h"

namespace testing_files {

bool ScriptedFrontEnd::AskConfirmation(const std::string& text) {
  questions.push_back(text);
  return answerConfirmation;
}

bool ScriptedFrontEnd::AskWarning(const std::string& text) {
  questions.push_back(text);
  return answerWarning;
}

void ScriptedFrontEnd::ShowMessage(const std::string& text) {
  // Kept at the moment of the message, since later calls may change progressVisible.
  progressWasVisibleAtMessage = progressVisible;
  messages.push_back(text);
}

void ScriptedFrontEnd::ProcessPendingEvents() {
  // Recorded before the callback, so the list holds the position the run had reached whatever the
  // callback then does.
  positionsSeenAtEvents.push_back(progressPosition);
  if (onEvents) onEvents(progressPosition);
}

}  // namespace testing_files
