// SPDX-License-Identifier: MIT
// Stand-ins for what a host gives the form model: text measured in fixed steps, a canvas that
// draws shapes and bitmaps into pixels and notes every text, and hosts, dialogs and a link
// opener that record what the windows ask of them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "Form.h"
#include "MainWindow.h"

namespace form_testing {

using namespace ordalo;

// 6 pixels a character, a line one pixel higher than the font, and a label's box one pixel
// wider and higher than the text (as Qt rounds a line laid out on fractions of a pixel up).
class FixedMeasure : public TextMeasure {
 public:
  int TextWidth(std::string_view text, const Font& font) const override;
  int TextHeight(const Font& font) const override { return font.pixelHeight + 1; }
  Size TextBox(std::string_view text, const Font& font) const override {
    return {TextWidth(text, font) + 1, TextHeight(font) + 1};
  }
};

struct DrawnText {
  std::string text;
  Rect box;  // Text: its top-left corner, width and height as measured; TextInBox: the box
  bool centred = false;
  Font font;
  Color color = 0;
};

// Fills, frames, lines and bitmaps land in pixels (ellipses as their filled bounding box); texts
// are noted, not drawn.
class TestCanvas : public MeasuringCanvas {
 public:
  TestCanvas(int width, int height, Color background = 0xFF00FF);

  Color At(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
  const std::vector<DrawnText>& Texts() const { return texts_; }
  // The text drawn with exactly this content; fails the test when there is none.
  DrawnText TextOf(const std::string& text) const;

  void FillRect(const Rect& rect, Color color) override;
  void FrameRect(const Rect& rect, Color color) override;
  void DottedFrame(const Rect& rect, Color color) override;
  // Inverts the pixels DottedFrame would set.
  void FocusRect(const Rect& rect) override;
  void Line(Point from, Point to, Color color) override;
  void Ellipse(const Rect& rect, Color fill, std::optional<Color> outline) override;
  void Text(Point topLeft, std::string_view text, const Font& font, Color color) override;
  void TextInBox(const Rect& box, std::string_view text, const Font& font, Color color) override;
  void DrawBitmap(Point topLeft, const Bitmap& bitmap) override;

 private:
  void Set(int x, int y, Color color);
  void Dots(const Rect& rect, const std::function<Color(Color)>& paint);

  int width_;
  int height_;
  std::vector<Color> pixels_;
  std::vector<DrawnText> texts_;
};

// Counts what a control asks of its host.
struct CountingView : ControlView {
  int invalidations = 0;
  int boundsChanges = 0;
  int visibilityChanges = 0;
  int textChanges = 0;
  int checkedChanges = 0;
  int valueChanges = 0;
  void Invalidate() override { ++invalidations; }
  void BoundsChanged() override { ++boundsChanges; }
  void VisibleChanged() override { ++visibilityChanges; }
  void TextChanged() override { ++textChanges; }
  void CheckedChanged() override { ++checkedChanges; }
  void ValueChanged() override { ++valueChanges; }
};

// A window's host: a close request goes through the window's close query where it has one, as
// the system's does.
template <class Host>
class FakeHost : public Host {
 public:
  std::function<bool()> closeQuery;  // the window's answer to a close request
  int closeRequests = 0;
  bool closed = false;
  Point position{100, 80};
  bool systemMove = false;  // what the platform answers when asked to move the window
  int systemMoveAsks = 0;
  std::vector<Control*> focusMoves;

  void CloseWindow() override {
    ++closeRequests;
    if (!closeQuery || closeQuery()) closed = true;
  }
  Point WindowPosition() const override { return position; }
  void MoveWindow(Point topLeft) override { position = topLeft; }
  bool StartSystemMove() override {
    ++systemMoveAsks;
    return systemMove;
  }
  void FocusMoved(Control* control) override { focusMoves.push_back(control); }
};

class FakeMainHost : public FakeHost<MainWindowHost> {
 public:
  std::string applicationTitle;
  int infoShown = 0;
  int eventRounds = 0;
  std::function<void()> onEvents;  // runs where the window would handle its pending events

  std::optional<MenuCommand> menuAnswer;  // what the menu is answered with
  std::vector<Point> menusShown;          // where the menu was shown
  std::vector<MenuEntry> menuEntries;     // the entries of the last one
  int minimised = 0;
  std::vector<bool> busy;  // each change of the busy state

  void SetApplicationTitle(const std::string& title) override { applicationTitle = title; }
  void ShowInfoWindow() override { ++infoShown; }
  std::optional<MenuCommand> ShowMenu(const std::vector<MenuEntry>& entries, Point at) override {
    menusShown.push_back(at);
    menuEntries = entries;
    return menuAnswer;
  }
  void MinimiseWindow() override { ++minimised; }
  void SetBusy(bool on) override { busy.push_back(on); }
  void ProcessPendingEvents() override {
    ++eventRounds;
    if (onEvents) onEvents();
  }
};

// Answers every dialog in code and records what was asked and shown.
class FakeDialogs : public Dialogs {
 public:
  bool confirmationAnswer = true;
  bool warningAnswer = true;
  std::optional<std::string> folder;
  std::function<void()> onMessage;   // runs while the summary would be on screen
  std::function<void()> onQuestion;  // runs while a question would be on screen
  bool detailsAnswer = false;        // the summary's "Details…" pressed where it is offered

  struct Shown {
    std::string caption;
    std::string heading;
    std::vector<std::string> lines;
  };
  std::vector<bool> summaryDetails;  // for each summary: whether it offered "Details…"
  std::vector<Shown> lists;

  std::vector<std::string> questions;  // "confirmation: ..." and "warning: ..."
  std::vector<std::string> messages;
  std::vector<std::string> errors;
  std::vector<std::string> pickerPrompts;
  const Form* pickerOwner = nullptr;

  bool AskConfirmation(const std::string& text) override;
  bool AskWarning(const std::string& text) override;
  void ShowMessage(const std::string& text) override;
  // A summary is a message too, in `messages`.
  bool ShowSummary(const std::string& text, bool details) override;
  void ShowList(const std::string& caption, const std::string& heading,
                const std::vector<std::string>& lines) override {
    lists.push_back({caption, heading, lines});
  }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  std::optional<std::string> PickFolder(const Form& owner, const std::string& prompt) override;
  std::size_t Calls() const {
    return questions.size() + messages.size() + errors.size() + pickerPrompts.size() + lists.size();
  }
};

struct FakeOpener : LinkOpener {
  std::vector<std::string> opened;
  void OpenLink(const std::string& address) override { opened.push_back(address); }
};

// Input as a single-surface host hands it in: at the middle of a control, in client
// coordinates.
Point MiddleOf(const Form& form, const Control& control);
void Click(Form& form, const Control& control, MouseButton button = MouseButton::Left);
void PressKey(Form& form, Key key, bool shift = false);
// The key as a keyboard brings it: down, then up.
void PressKey(Form& form, const KeyEvent& key);

}  // namespace form_testing
