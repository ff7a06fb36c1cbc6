// SPDX-License-Identifier: MIT
#include "QtDialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QWindow>

#include "Form.h"
#include "Language.h"
#include "QtListWindow.h"
#include "Screen.h"
#include "SortRun.h"

namespace ordalo {

namespace {

// The box stays above the window that was active and hands the activation back to it.
int ExecOverActiveWindow(QMessageBox& box) {
  if (QWidget* active = QApplication::activeWindow(); active && active->windowHandle()) {
    box.winId();
    box.windowHandle()->setTransientParent(active->windowHandle());
  }
  return box.exec();
}

bool AskYesNo(MessageKind kind, const std::string& text) {
  const auto box = MakeMessageBox(kind, QString::fromStdString(text));
  ExecOverActiveWindow(*box);
  return box->clickedButton() && box->buttonRole(box->clickedButton()) == QMessageBox::YesRole;
}

// Message boxes open in the middle of the screen the application works on, not over a window.
// Their size settles only while they are shown, so each new size centres them again; they
// cannot be resized by hand.
class CentredMessageBox : public QMessageBox {
 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    Centre();
  }
  void resizeEvent(QResizeEvent* event) override {
    QMessageBox::resizeEvent(event);
    Centre();
  }

 private:
  void Centre() {
    QWidget* active = QApplication::activeWindow();
    CentreOnScreen(*this, active && active != this ? active->screen() : nullptr);
  }
};

}  // namespace

QString ApplicationTitle() {
  return QString::fromUtf8(kApplicationTitle);
}

std::unique_ptr<QMessageBox> MakeMessageBox(MessageKind kind, const QString& text) {
  auto box = std::make_unique<CentredMessageBox>();
  box->setTextFormat(Qt::PlainText);
  box->setText(QString::fromStdString(PlainLineBreaks(text.toStdString())));
  switch (kind) {
    case MessageKind::Confirmation:
    case MessageKind::Warning: {
      const bool warning = kind == MessageKind::Warning;
      box->setWindowTitle(QString::fromUtf8(warning ? Tr("Warnung") : Tr("Bestätigung")));
      box->setIcon(warning ? QMessageBox::Warning : QMessageBox::Question);
      QPushButton* yes = box->addButton(QString::fromUtf8(Tr("&Ja")), QMessageBox::YesRole);
      QPushButton* no = box->addButton(QString::fromUtf8(Tr("&Nein")), QMessageBox::NoRole);
      box->setDefaultButton(yes);
      box->setEscapeButton(no);
      break;
    }
    case MessageKind::Message:
    case MessageKind::Error: {
      box->setWindowTitle(ApplicationTitle());
      box->setIcon(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon);
      QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
      box->setDefaultButton(ok);
      box->setEscapeButton(ok);
      break;
    }
  }
  return box;
}

bool QtDialogs::AskConfirmation(const std::string& text) {
  return AskYesNo(MessageKind::Confirmation, text);
}

bool QtDialogs::AskWarning(const std::string& text) {
  return AskYesNo(MessageKind::Warning, text);
}

void QtDialogs::ShowMessage(const std::string& text) {
  ExecOverActiveWindow(*MakeMessageBox(MessageKind::Message, QString::fromStdString(text)));
}

// "Details…" goes beside "OK", which stays the default and the answer to Esc.
bool QtDialogs::ShowSummary(const std::string& text, bool details) {
  const auto box = MakeMessageBox(MessageKind::Message, QString::fromStdString(text));
  QPushButton* more =
      details ? box->addButton(QString::fromUtf8(Tr("&Details…")), QMessageBox::ActionRole)
              : nullptr;
  ExecOverActiveWindow(*box);
  return more && box->clickedButton() == more;
}

void QtDialogs::ShowList(const std::string& caption, const std::string& heading,
                         const std::vector<std::string>& lines) {
  QtListWindow window(QApplication::activeWindow());
  window.Model().SetContents(caption, heading, lines);
  window.setWindowTitle(QString::fromStdString(caption));
  window.exec();
}

void QtDialogs::ShowError(const std::string& text) {
  ExecOverActiveWindow(*MakeMessageBox(MessageKind::Error, QString::fromStdString(text)));
}

// Owned by the owner's Qt window, which is its host.
std::optional<std::string> QtDialogs::PickFolder(const Form& owner, const std::string& prompt) {
  // The field's text is not handed in: the picker starts at the user's home folder.
  const QString folder = QFileDialog::getExistingDirectory(
      dynamic_cast<QWidget*>(&owner.Host()), QString::fromStdString(prompt), QDir::homePath(),
      QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
  if (folder.isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(folder).toStdString();
}

void QtLinkOpener::OpenLink(const std::string& address) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

}  // namespace ordalo
