// SPDX-License-Identifier: MIT
// The flat controls on their own: how the mouse and the space bar press them, the progress
// bar's clamping and repaints, the title bar's colours, and what each paints.
#include <gtest/gtest.h>

#include "FlatButton.h"
#include "FlatProgressBar.h"
#include "FlatTitlebar.h"
#include "FlatToggle.h"
#include "FormTestSupport.h"
#include "Label.h"

using namespace form_testing;

namespace {

constexpr KeyEvent kSpace{.key = Key::Space};
constexpr KeyEvent kSpaceRepeated{.key = Key::Space, .autoRepeat = true};

// A control with a click counter and a view that counts repaints.
template <class C>
struct Watched {
  C control;
  CountingView view;
  int clicks = 0;

  explicit Watched(Rect bounds) {
    control.SetBounds(bounds);
    control.SetView(&view);
    control.OnClick = [this] { ++clicks; };
  }
};

}  // namespace

TEST(FlatButtonTest, TakesTheFocusByTabAndByClick) {
  FlatButton button;
  EXPECT_TRUE(button.TabStop());
  EXPECT_TRUE(button.ClickFocus());
}

TEST(FlatButtonTest, ClickNeedsTheLeftButtonReleasedOverIt) {
  Watched<FlatButton> w({10, 10, 80, 25});
  FlatButton& button = w.control;
  EXPECT_EQ(button.MouseDown(MouseButton::Left, {5, 5}), EventResult::Handled);
  EXPECT_TRUE(button.Down());
  EXPECT_EQ(button.FaceColor(), FlatButton::kColorDown);
  button.MouseMove({150, 5});
  EXPECT_FALSE(button.Down());
  button.MouseMove({6, 5});
  EXPECT_TRUE(button.Down());
  button.MouseMove({150, 5});
  EXPECT_EQ(button.MouseUp(MouseButton::Left, {150, 5}), EventResult::Handled);
  EXPECT_EQ(w.clicks, 0);

  EXPECT_EQ(button.MouseDown(MouseButton::Right, {5, 5}), EventResult::Ignored);
  EXPECT_EQ(button.MouseUp(MouseButton::Right, {5, 5}), EventResult::Ignored);
  EXPECT_FALSE(button.Down());
  // A release without a press is no click either.
  EXPECT_EQ(button.MouseUp(MouseButton::Left, {5, 5}), EventResult::Ignored);
  EXPECT_EQ(w.clicks, 0);

  button.MouseDown(MouseButton::Left, {5, 5});
  EXPECT_EQ(button.MouseUp(MouseButton::Left, {79, 24}), EventResult::Clicked);
  EXPECT_EQ(w.clicks, 1);
  EXPECT_FALSE(button.Down());
  EXPECT_GT(w.view.invalidations, 0);
}

TEST(FlatButtonTest, SpacePressesAndItsReleaseClicks) {
  Watched<FlatButton> w({0, 0, 80, 25});
  FlatButton& button = w.control;
  button.SetFocused(true);
  EXPECT_EQ(button.KeyDown(kSpace), EventResult::Handled);
  EXPECT_TRUE(button.Down());
  // Held keys repeat; the button stays down and clicks once.
  button.KeyDown(kSpaceRepeated);
  EXPECT_EQ(button.KeyUp(kSpaceRepeated), EventResult::Ignored);
  EXPECT_TRUE(button.Down());
  EXPECT_EQ(button.KeyUp(kSpace), EventResult::Clicked);
  EXPECT_FALSE(button.Down());
  EXPECT_EQ(w.clicks, 1);

  // Losing the focus between press and release leaves it up and unclicked.
  button.KeyDown(kSpace);
  button.SetFocused(false);
  EXPECT_FALSE(button.Down());
  EXPECT_EQ(button.KeyUp(kSpace), EventResult::Handled);
  EXPECT_EQ(w.clicks, 1);
}

TEST(FlatButtonTest, OtherKeysAreNotItsBusiness) {
  Watched<FlatButton> w({0, 0, 80, 25});
  w.control.SetCaption("&Start");
  w.control.SetFocused(true);
  const KeyEvent keys[] = {{.key = Key::Enter},
                           {.key = Key::Escape},
                           {.key = Key::Other},
                           {.key = Key::Space, .otherModifiers = true},
                           {.key = Key::Space, .shift = true}};
  for (const KeyEvent& key : keys) {
    EXPECT_EQ(w.control.KeyDown(key), EventResult::Ignored);
    w.control.KeyUp(key);
  }
  EXPECT_EQ(w.clicks, 0);
  EXPECT_FALSE(w.control.Down());
}

TEST(FlatButtonTest, FaceLightsWithTheFocusOrUnderThePointerOfAnActiveApplication) {
  FlatButton button;
  EXPECT_EQ(button.FaceColor(), kFormColor);
  button.SetPointerOver(true);
  EXPECT_EQ(button.FaceColor(), kFormColor);  // no window of the application is active
  button.SetApplicationActive(true);
  EXPECT_EQ(button.FaceColor(), kWhite);
  button.SetPointerOver(false);
  button.SetFocused(true);
  EXPECT_EQ(button.FaceColor(), kWhite);
}

// The glyph and caption sit together in the middle and move one pixel down and right while
// the button is down; the glyph's transparent colour lets the face show.
TEST(FlatButtonTest, PaintsGlyphAndCaptionInTheMiddle) {
  FlatButton button;
  button.SetBounds({0, 0, 162, 25});
  button.SetCaption("Start");
  button.SetGlyph(GlyphBitmap(Glyph::Loudspeaker));
  const Bitmap& glyph = button.Glyph();
  const int contentWidth = glyph.Width() + 4 + 5 * 6;
  const int left = (162 - contentWidth) / 2;
  for (const bool down : {false, true}) {
    SCOPED_TRACE(down ? "down" : "up");
    if (down) button.MouseDown(MouseButton::Left, {1, 1});
    const int shift = down ? 1 : 0;
    TestCanvas canvas(162, 25);
    button.Paint(canvas);
    EXPECT_EQ(canvas.At(0, 12), kBorderColor);
    EXPECT_EQ(canvas.At(161, 24), kBorderColor);
    const DrawnText caption = canvas.TextOf("Start");
    EXPECT_EQ(caption.box, (Rect{left + glyph.Width() + 4 + shift, shift, 30, 25}));
    EXPECT_TRUE(caption.centred);
    EXPECT_EQ(caption.color, kBlack);
    const Point glyphAt{left + shift, (25 - glyph.Height()) / 2 + shift};
    for (int y = 0; y < glyph.Height(); ++y)
      for (int x = 0; x < glyph.Width(); ++x)
        ASSERT_EQ(canvas.At(glyphAt.x + x, glyphAt.y + y),
                  glyph.Drawn(x, y) ? glyph.Pixel(x, y) : button.FaceColor());
  }
}

TEST(FlatButtonTest, TransparentButtonLeavesItsFace) {
  FlatButton button;
  button.SetBounds({0, 0, 19, 19});
  button.SetTransparent(true);
  TestCanvas canvas(19, 19, kBlack);
  button.Paint(canvas);
  EXPECT_EQ(canvas.At(9, 9), kBlack);
  EXPECT_EQ(canvas.At(0, 9), kBorderColor);
}

TEST(FlatCheckBoxTest, SpaceTogglesOnReleaseOnce) {
  Watched<FlatCheckBox> w({0, 0, 150, 17});
  FlatCheckBox& box = w.control;
  EXPECT_TRUE(box.TabStop());
  box.SetFocused(true);
  EXPECT_EQ(box.KeyDown(kSpace), EventResult::Handled);
  EXPECT_FALSE(box.Checked());
  box.KeyDown(kSpaceRepeated);
  box.KeyUp(kSpaceRepeated);
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(box.KeyUp(kSpace), EventResult::Clicked);
  EXPECT_TRUE(box.Checked());
  for (const Key key : {Key::Enter, Key::Escape, Key::Tab}) {
    EXPECT_EQ(box.KeyDown({.key = key}), EventResult::Ignored);
    box.KeyUp({.key = key});
  }
  EXPECT_TRUE(box.Checked());
  EXPECT_EQ(w.view.checkedChanges, 1);
  EXPECT_EQ(w.clicks, 1);
}

TEST(FlatCheckBoxTest, ClickTogglesOnlyWhenReleasedOverIt) {
  Watched<FlatCheckBox> w({0, 0, 150, 17});
  FlatCheckBox& box = w.control;
  box.MouseDown(MouseButton::Left, {5, 5});
  box.MouseUp(MouseButton::Left, {-20, 5});
  box.MouseDown(MouseButton::Right, {5, 5});
  box.MouseUp(MouseButton::Right, {5, 5});
  EXPECT_FALSE(box.Checked());
  box.MouseDown(MouseButton::Left, {5, 5});
  EXPECT_EQ(box.MouseUp(MouseButton::Left, {5, 5}), EventResult::Clicked);
  EXPECT_TRUE(box.Checked());
  box.MouseDown(MouseButton::Left, {5, 5});
  box.MouseUp(MouseButton::Left, {5, 5});
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(w.clicks, 2);
}

// A box with a tick beside the caption, and the dotted focus mark round the caption while it
// has the focus.
TEST(FlatCheckBoxTest, PaintsBoxTickCaptionAndFocusMark) {
  FlatCheckBox box;
  box.SetBounds({0, 0, 217, 17});
  box.SetCaption("Jedes");
  box.SetChecked(true);
  TestCanvas canvas(217, 17);
  box.Paint(canvas);
  const Rect boxRect = box.BoxRect();
  EXPECT_EQ(boxRect, (Rect{1, 3, 11, 11}));
  EXPECT_EQ(canvas.At(1, 3), kBorderColor);
  EXPECT_EQ(canvas.At(2, 4), kFormColor);
  EXPECT_EQ(canvas.At(3, 7), kBlack);  // the tick's left end
  EXPECT_EQ(canvas.At(9, 5), kBlack);  // its right end
  const DrawnText caption = canvas.TextOf("Jedes");
  EXPECT_EQ(caption.box, (Rect{16, (17 - 12) / 2, 30, 12}));
  EXPECT_EQ(canvas.At(14, 2), 0xFF00FFu);  // no focus mark

  box.SetFocused(true);
  TestCanvas focused(217, 17);
  box.Paint(focused);
  EXPECT_EQ(focused.At(14, 2), kBlack);
  EXPECT_EQ(focused.At(2, 4), kWhite);  // the lit box
}

TEST(FlatProgressBarTest, ClampsAndRepaintsOnlyWhenItsWidthChanges) {
  Watched<FlatProgressBar> w({2, 50, 104, 16});  // 100 pixels for the filled part
  FlatProgressBar& bar = w.control;
  bar.SetMax(1000);
  bar.SetPosition(-4);
  EXPECT_EQ(bar.Position(), 0);
  bar.SetPosition(5000);
  EXPECT_EQ(bar.Position(), 1000);
  EXPECT_EQ(bar.FilledWidth(), 100);
  bar.SetMax(400);
  EXPECT_EQ(bar.Position(), 400);
  bar.SetMin(500);
  EXPECT_EQ(bar.Max(), 500);
  EXPECT_EQ(bar.Position(), 500);
  EXPECT_EQ(bar.FilledWidth(), 0);  // an empty range fills nothing

  bar.SetMin(0);
  bar.SetMax(1000);
  bar.SetPosition(0);
  w.view.invalidations = 0;
  // Positions 1 to 9 fill less than one pixel: nothing to draw.
  for (int position = 1; position < 10; ++position) bar.SetPosition(position);
  EXPECT_EQ(w.view.invalidations, 0);
  bar.SetPosition(10);
  EXPECT_EQ(w.view.invalidations, 1);
  bar.SetPosition(10);
  EXPECT_EQ(w.view.invalidations, 1);

  TestCanvas canvas(104, 16);
  bar.Paint(canvas);
  EXPECT_EQ(canvas.At(2, 8), FlatProgressBar::kColorElement);
  EXPECT_EQ(canvas.At(3, 8), FlatProgressBar::kColor);
  EXPECT_EQ(canvas.At(0, 8), kBorderColor);
}

TEST(FlatProgressBarTest, PaintsTheFilledWidth) {
  FlatProgressBar bar;
  bar.SetBounds({0, 0, 444, 16});
  bar.SetMax(7);
  bar.SetPosition(3);
  EXPECT_EQ(bar.FilledWidth(), 440 * 3 / 7);
  TestCanvas canvas(444, 16);
  bar.Paint(canvas);
  for (int x = 2; x < 2 + 188; ++x) ASSERT_EQ(canvas.At(x, 2), FlatProgressBar::kColorElement);
  EXPECT_EQ(canvas.At(2 + 188, 2), FlatProgressBar::kColor);
  EXPECT_EQ(canvas.At(2, 1), FlatProgressBar::kColor);  // a pixel of air inside the frame
  EXPECT_EQ(canvas.At(2, 13), FlatProgressBar::kColorElement);
  EXPECT_EQ(canvas.At(2, 14), FlatProgressBar::kColor);
}

TEST(FlatTitlebarTest, CaptionColourFollowsTheWindowsActivation) {
  Watched<FlatTitlebar> w({0, 0, 452, 19});
  FlatTitlebar& bar = w.control;
  bar.SetCaption("::: Ordalo");
  const auto paint = [&] {
    TestCanvas canvas(452, 19);
    bar.Paint(canvas);
    EXPECT_EQ(canvas.At(2, 2), kBlack);
    EXPECT_EQ(canvas.At(451, 18), kBlack);
    return canvas.TextOf("::: Ordalo");
  };
  EXPECT_FALSE(bar.Active());  // inactive until first activated
  EXPECT_EQ(paint().color, kInactiveText);
  bar.WindowActivated(true);
  EXPECT_EQ(paint().color, kWhite);
  EXPECT_EQ(w.view.invalidations, 2);  // the caption, then the activation
  bar.WindowActivated(true);
  EXPECT_EQ(w.view.invalidations, 2);
  bar.WindowActivated(false);
  EXPECT_EQ(paint().color, RgbColor(162, 154, 130));
}

// x = width div 2 - text width div 2, y likewise, each half on its own: with an odd width and
// height the two halves round down apart.
TEST(FlatTitlebarTest, CaptionSitsAtHalfWidthLessHalfTextWidth) {
  FlatTitlebar bar;
  bar.SetBounds({0, 0, 451, 19});
  bar.SetCaption("abc");  // 18 pixels wide, 12 high
  TestCanvas canvas(451, 19);
  bar.Paint(canvas);
  const DrawnText caption = canvas.TextOf("abc");
  EXPECT_EQ(caption.box.TopLeft(), (Point{225 - 9, 9 - 6}));
  EXPECT_FALSE(caption.centred);
  EXPECT_EQ(bar.CaptionOrigin(FixedMeasure()), (Point{216, 3}));
}

TEST(LabelTest, SizesItselfAndClicksOnRelease) {
  Watched<Label> w({10, 60, 0, 0});
  Label& label = w.control;
  const FixedMeasure measure;
  label.SetMeasure(&measure);
  label.SetCaption("A & B");
  EXPECT_EQ(label.Bounds(), (Rect{10, 60, 31, 13}));
  EXPECT_EQ(label.Caption(), "A & B");
  EXPECT_FALSE(label.TabStop());
  EXPECT_FALSE(label.ClickFocus());
  label.SetTextFont({13, true});
  EXPECT_EQ(label.Bounds(), (Rect{10, 60, 31, 15}));

  label.MouseDown(MouseButton::Left, {2, 2});
  label.MouseUp(MouseButton::Left, {-20, 2});
  label.MouseDown(MouseButton::Right, {2, 2});
  label.MouseUp(MouseButton::Right, {2, 2});
  EXPECT_EQ(w.clicks, 0);
  label.MouseDown(MouseButton::Left, {2, 2});
  label.MouseUp(MouseButton::Left, {2, 2});
  EXPECT_EQ(w.clicks, 1);
  // A double click: press, release, the second press as a double click, release.
  label.MouseDown(MouseButton::Left, {2, 2});
  label.MouseUp(MouseButton::Left, {2, 2});
  label.MouseDoubleClick(MouseButton::Left, {2, 2});
  label.MouseUp(MouseButton::Left, {2, 2});
  EXPECT_EQ(w.clicks, 2);
}

TEST(LabelTest, KeepsItsSizeWithoutAutoSize) {
  Label label;
  const FixedMeasure measure;
  label.SetMeasure(&measure);
  label.SetAutoSize(false);
  label.SetBounds({0, 0, 386, 300});
  label.SetCaption("x");
  EXPECT_EQ(label.Bounds(), (Rect{0, 0, 386, 300}));
}

// A list that scrolls shows its scroll bar only where its lines, as the host lays them out, are
// more than fit; a memo that does not scroll never shows one.
TEST(FlatMemoTest, ShowsTheScrollBarOnlyWhereTheLinesDoNotFit) {
  struct Case {
    const char* what;
    bool scrolls;
    int laidOut;
    int fit;
    bool shown;
  };
  const Case cases[] = {
      {"one line of many that fit", true, 1, 14, false},
      {"as many as fit", true, 14, 14, false},
      {"one more than fit", true, 15, 14, true},
      {"a box too low for a whole line", true, 1, 0, true},
      {"a memo that does not scroll", false, 40, 14, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlatMemo memo;
    memo.SetScrolls(c.scrolls);
    EXPECT_EQ(memo.ShowsScrollBar(c.laidOut, c.fit), c.shown);
  }
}
