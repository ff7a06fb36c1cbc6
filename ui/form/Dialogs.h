// SPDX-License-Identifier: MIT
// What the windows ask of the platform besides drawing: the questions, messages, the error
// display and the folder picker, and opening an address. Each host implements them with the
// platform's own dialogs; tests and benchmarks answer them in code. Text is UTF-8.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "OrdaloConfig.h"

namespace ordalo {

class Form;

// "::: <site> Ordalo": the main window's caption and the application title, which is the
// caption of the plain messages and of the error display.
inline constexpr const char* kApplicationTitle = "::: " ORDALO_PUBLISHER_SITE " Ordalo";

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // "Bestätigung", question icon, "&Ja" (default) and "&Nein" (Esc). True for "&Ja".
  virtual bool AskConfirmation(const std::string& text) = 0;
  // "Warnung", exclamation icon, buttons as above. True for "&Ja".
  virtual bool AskWarning(const std::string& text) = 0;
  // The application title as caption, no icon, "OK".
  virtual void ShowMessage(const std::string& text) = 0;
  // A run's summary: as ShowMessage, and with `details` a second button "Details…" beside "OK";
  // Return and Esc still mean "OK". True when "Details…" was pressed.
  virtual bool ShowSummary(const std::string& text, bool details) {
    (void)details;
    ShowMessage(text);
    return false;
  }
  // The list window (ListWindow) over the application's window, modal: its caption, a heading
  // of up to two lines and the list.
  virtual void ShowList(const std::string& caption, const std::string& heading,
                        const std::vector<std::string>& lines) {
    (void)caption, (void)heading, (void)lines;
  }
  // The error display: the application title as caption, stop icon, "OK". The text is shown as
  // given (the run has already ended it with its full stop).
  virtual void ShowError(const std::string& text) = 0;
  // Folders only, nothing preselected, owned by `owner`'s window. The chosen folder, or nothing
  // when cancelled.
  virtual std::optional<std::string> PickFolder(const Form& owner, const std::string& prompt) = 0;
};

// Hands an address (https:, mailto:) to the program the desktop opens it with.
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  virtual void OpenLink(const std::string& address) = 0;
};

}  // namespace ordalo
