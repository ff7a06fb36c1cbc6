// SPDX-License-Identifier: MIT
// The windows' dialogs and links over Qt: message boxes, the folder picker, the desktop's
// handler of an address.
#pragma once

#include <QString>
#include <memory>

#include "Dialogs.h"

class QMessageBox;

namespace ordalo {

class QtDialogs : public Dialogs {
 public:
  bool AskConfirmation(const std::string& text) override;
  bool AskWarning(const std::string& text) override;
  void ShowMessage(const std::string& text) override;
  bool ShowSummary(const std::string& text, bool details) override;
  void ShowList(const std::string& caption, const std::string& heading,
                const std::vector<std::string>& lines) override;
  void ShowError(const std::string& text) override;
  std::optional<std::string> PickFolder(const Form& owner, const std::string& prompt) override;
};

class QtLinkOpener : public LinkOpener {
 public:
  void OpenLink(const std::string& address) override;
};

enum class MessageKind { Confirmation, Warning, Message, Error };

// The message box of one kind, centred on the screen, not yet shown. Its exec() returns the
// button that was pressed (Esc and closing press the escape button).
std::unique_ptr<QMessageBox> MakeMessageBox(MessageKind kind, const QString& text);

QString ApplicationTitle();

}  // namespace ordalo
