// SPDX-License-Identifier: MIT
// The questions, messages and the folder picker that the windows show, behind one interface so
// that tests and benchmarks can answer them in code. A window is handed the dialogs it uses.
#pragma once

#include <QString>
#include <memory>
#include <optional>

class QMessageBox;
class QWidget;

namespace ordalo {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // "Bestätigung", question icon, "&Ja" (default) and "&Nein" (Esc). True for "&Ja".
  virtual bool AskConfirmation(const QString& text) = 0;
  // "Warnung", exclamation icon, buttons as above. True for "&Ja".
  virtual bool AskWarning(const QString& text) = 0;
  // The application title as caption, no icon, "OK".
  virtual void ShowMessage(const QString& text) = 0;
  // The error display: the application title as caption, stop icon, "OK". The text is shown as
  // given (see ErrorDisplayText for the full stop).
  virtual void ShowError(const QString& text) = 0;
  // Folders only, nothing preselected. The chosen folder, or nothing when cancelled.
  virtual std::optional<QString> PickFolder(QWidget* owner, const QString& prompt) = 0;
};

// The dialogs of the platform, over Qt.
class QtDialogs : public Dialogs {
 public:
  bool AskConfirmation(const QString& text) override;
  bool AskWarning(const QString& text) override;
  void ShowMessage(const QString& text) override;
  void ShowError(const QString& text) override;
  std::optional<QString> PickFolder(QWidget* owner, const QString& prompt) override;
};

enum class MessageKind { Confirmation, Warning, Message, Error };

// The message box of one kind, centred on the screen, not yet shown. Its exec() returns the
// button that was pressed (Esc and closing press the escape button).
std::unique_ptr<QMessageBox> MakeMessageBox(MessageKind kind, const QString& text);

// "::: <site> Ordalo": the main window's caption and the application title, which is the
// caption of the plain messages and of the error display.
QString ApplicationTitle();

}  // namespace ordalo
