// SPDX-License-Identifier: MIT
#include "FormTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace form_testing {

// The font is ignored, so bold or larger text is no wider: "Jedes" measures 5 * 6 = 30 in each
// font.
int FixedMeasure::TextWidth(std::string_view text, const Font&) const {
  // Bytes that continue a UTF-8 character add no width.
  const auto characters = std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  });
  return 6 * static_cast<int>(characters);
}

namespace {

const FixedMeasure& Measure() {
  // Lives until the program ends, so the reference given to each canvas's base class cannot
  // dangle.
  static const FixedMeasure measure;
  return measure;
}

}  // namespace

TestCanvas::TestCanvas(int width, int height, Color background)
    : MeasuringCanvas(Measure()),
      width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background) {}

DrawnText TestCanvas::TextOf(const std::string& text) const {
  for (const DrawnText& drawn : texts_)
    if (drawn.text == text) return drawn;
  // The failure does not stop the test; the caller goes on with an empty DrawnText. If a text was
  // drawn twice, the first drawing is returned.
  ADD_FAILURE() << "\"" << text << "\" was not drawn";
  return {};
}

// Clips to the canvas. Without the test on x, a pixel at x == width_ would land at the start of
// the next row.
void TestCanvas::Set(int x, int y, Color color) {
  if (x >= 0 && y >= 0 && x < width_ && y < height_)
    pixels_[static_cast<std::size_t>(y * width_ + x)] = color;
}

void TestCanvas::FillRect(const Rect& rect, Color color) {
  for (int y = rect.top; y < rect.top + rect.height; ++y)
    for (int x = rect.left; x < rect.left + rect.width; ++x) Set(x, y, color);
}

void TestCanvas::FrameRect(const Rect& rect, Color color) {
  const int right = rect.left + rect.width - 1;
  const int bottom = rect.top + rect.height - 1;
  for (int x = rect.left; x <= right; ++x) {
    Set(x, rect.top, color);
    Set(x, bottom, color);
  }
  for (int y = rect.top; y <= bottom; ++y) {
    Set(rect.left, y, color);
    Set(right, y, color);
  }
}

// Every other pixel of the outline, each once, from the top-left corner.
void TestCanvas::Dots(const Rect& rect, const std::function<Color(Color)>& paint) {
  const int right = rect.left + rect.width - 1;
  const int bottom = rect.top + rect.height - 1;
  // With an odd width or height both loops reach the same corner. The set keeps it once, as
  // FocusRect would otherwise invert it twice and leave it unchanged.
  std::set<std::pair<int, int>> dots;
  for (int x = rect.left; x <= right; x += 2) dots.insert({{x, rect.top}, {x, bottom}});
  for (int y = rect.top; y <= bottom; y += 2) dots.insert({{rect.left, y}, {right, y}});
  // The bounds are tested here although Set clips too, because At reads the pixel before Set runs.
  for (const auto& [x, y] : dots)
    if (x >= 0 && y >= 0 && x < width_ && y < height_) Set(x, y, paint(At(x, y)));
}

void TestCanvas::DottedFrame(const Rect& rect, Color color) {
  Dots(rect, [color](Color) { return color; });
}

void TestCanvas::FocusRect(const Rect& rect) {
  Dots(rect, [](Color under) { return under ^ kWhite; });
}

// Both ends are drawn: (0,0) to (3,3) sets four pixels. Any other slope misses its end, as (0,0)
// to (4,2) would run on to (4,4).
void TestCanvas::Line(Point from, Point to, Color color) {
  // Straight or diagonal lines are all the windows draw.
  const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
  const int dx = (to.x > from.x) - (to.x < from.x);
  const int dy = (to.y > from.y) - (to.y < from.y);
  for (int i = 0; i <= steps; ++i) Set(from.x + i * dx, from.y + i * dy, color);
}

// Fills the whole bounding rectangle, corners included, so tests cannot tell round from square
// here. The outline comes last, or the fill would cover it.
void TestCanvas::Ellipse(const Rect& rect, Color fill, std::optional<Color> outline) {
  FillRect(rect, fill);
  if (outline) FrameRect(rect, *outline);
}

// Text leaves no pixels; it is only recorded for TextOf, with a box computed from the fixed
// measure.
void TestCanvas::Text(Point topLeft, std::string_view text, const Font& font, Color color) {
  texts_.push_back({std::string(text),
                    {topLeft.x, topLeft.y, TextWidth(text, font), TextHeight(font)},
                    false,
                    font,
                    color});
}

// Records the box as given, not the text's own extent, and marks the text as centred.
void TestCanvas::TextInBox(const Rect& box, std::string_view text, const Font& font, Color color) {
  texts_.push_back({std::string(text), box, true, font, color});
}

void TestCanvas::DrawBitmap(Point topLeft, const Bitmap& bitmap) {
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      if (bitmap.Drawn(x, y)) Set(topLeft.x + x, topLeft.y + y, bitmap.Pixel(x, y));
}

bool FakeDialogs::AskConfirmation(const std::string& text) {
  questions.push_back("confirmation: " + text);
  // Runs after the question is recorded and before the answer is read, so the callback can inspect
  // the one and still change the other.
  if (onQuestion) onQuestion();
  return confirmationAnswer;
}

bool FakeDialogs::AskWarning(const std::string& text) {
  questions.push_back("warning: " + text);
  if (onQuestion) onQuestion();
  return warningAnswer;
}

void FakeDialogs::ShowMessage(const std::string& text) {
  messages.push_back(text);
  if (onMessage) onMessage();
}

bool FakeDialogs::ShowSummary(const std::string& text, bool details) {
  summaryDetails.push_back(details);
  // A summary therefore also appears in messages and triggers onMessage.
  ShowMessage(text);
  return details && detailsAnswer;
}

std::optional<std::string> FakeDialogs::PickFolder(const Form& owner, const std::string& prompt) {
  // Only the address is kept, so it may be dereferenced only while that form exists.
  pickerOwner = &owner;
  pickerPrompts.push_back(prompt);
  return folder;
}

Point MiddleOf(const Form& form, const Control& control) {
  const Rect rect = form.WindowRect(control);
  return {rect.left + rect.width / 2, rect.top + rect.height / 2};
}

void Click(Form& form, const Control& control, MouseButton button) {
  // Taken once, so the release hits the same point even if the press moves the control.
  const Point at = MiddleOf(form, control);
  form.MouseMove(at);
  form.MouseDown(button, at);
  form.MouseUp(button, at);
}

void PressKey(Form& form, Key key, bool shift) {
  PressKey(form, {.key = key, .shift = shift});
}

void PressKey(Form& form, const KeyEvent& key) {
  form.KeyDown(key);
  form.KeyUp(key);
}

}  // namespace form_testing
