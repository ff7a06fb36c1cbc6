// SPDX-License-Identifier: MIT
// The Info window's model: its labels over the picture, the three links handed to the opener,
// and how its showing ends (and how it does not).
#include <gtest/gtest.h>

#include "FormTestSupport.h"
#include "InfoWindow.h"
#include "OrdaloConfig.h"

using namespace form_testing;

namespace {

// Checks the Info window model on a fake host and a fake link opener: where its labels stand,
// which addresses its links hand over, and what asks the host to close it. Each test sends input
// to the window and then reads the opener's list and the host's count of close requests. The
// picture fills the whole client area below the other controls and closes the window when clicked,
// so a click that a label or link let through would show up as a close request. GoogleTest makes a
// new fixture for each test, so counts and lists start empty.
class InfoWindowTest : public testing::Test {
 protected:
  FixedMeasure measure;
  FakeOpener opener;
  FakeHost<FormHost> host;
  InfoWindow window{host, opener, measure};

  void SetUp() override {
    // A bitmap in one plain dark colour, as large as the window, so the label test can recognise
    // the picture at any point it looks at.
    window.picture.SetPicture(std::make_shared<const Bitmap>(
        386, 300, std::vector<Color>(386 * 300, RgbColor(20, 20, 40))));
  }
};

TEST_F(InfoWindowTest, WindowPictureAndButton) {
  EXPECT_EQ(window.Caption(), "Info");
  EXPECT_EQ(window.ClientSize(), (Size{386, 300}));
  EXPECT_EQ(window.picture.Bounds(), (Rect{0, 0, 386, 300}));
  // The test bitmap has the same size as these bounds, so the bounds alone could not show whether
  // the picture was sized to it.
  EXPECT_FALSE(window.picture.AutoSize());
  EXPECT_EQ(window.updatesButton.Bounds(), (Rect{277, 21, 89, 25}));
  EXPECT_EQ(window.updatesButton.Caption(), "Updates ?");
}

// White on the picture at their places, sized to their texts; the addresses are links.
TEST_F(InfoWindowTest, Labels) {
  struct Row {
    const Label& label;
    Point place;
    std::string text;
    Font font;
    bool link;
  };
  const Row rows[] = {
      {window.versionLabel, {19, 72}, "Version " ORDALO_VERSION, {13, true}, false},
      {window.creditLabel, {22, 102}, ORDALO_AUTHOR_CREDIT, {11, false}, false},
      {window.mailLabel, {21, 158}, "Email:", {13, false}, false},
      {window.mailLink, {66, 158}, ORDALO_PUBLISHER_MAIL, {13, false}, true},
      {window.homePageLabel, {23, 178}, "www:", {13, false}, false},
      {window.homePageLink, {67, 178}, ORDALO_PUBLISHER_HOST, {13, false}, true},
  };
  TestCanvas canvas(386, 300);
  window.Paint(canvas);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label.Name());
    EXPECT_EQ(row.label.Caption(), row.text);
    EXPECT_EQ(row.label.TextFont(), row.font);
    EXPECT_EQ(row.label.TextColor(), kWhite);
    EXPECT_EQ(row.label.HandPointer(), row.link);
    // Worked out for "Email:" with a 13 pixel font: 6 * 6 + 1 = 37 wide and 13 + 1 + 1 = 15 high.
    const Size box = measure.TextBox(row.text, row.font);
    EXPECT_EQ(row.label.Bounds(), (Rect{row.place.x, row.place.y, box.width, box.height}));
    // Drawn over the picture, which shows around the letters.
    const DrawnText drawn = canvas.TextOf(row.text);
    EXPECT_EQ(drawn.box, row.label.Bounds());
    EXPECT_EQ(drawn.color, kWhite);
    // The canvas notes texts without drawing them, so the label's corner still shows the picture's
    // colour unless the label filled its background.
    EXPECT_EQ(canvas.At(row.place.x, row.place.y), RgbColor(20, 20, 40));
    // The picture covers this point too; finding the label proves that it lies on top.
    EXPECT_EQ(window.ControlAt(MiddleOf(window, row.label)), &row.label);
  }
  // "Email:" and "www:" stay clear of the addresses beside them.
  EXPECT_LT(window.mailLabel.Bounds().left + window.mailLabel.Bounds().width,
            window.mailLink.Bounds().left);
  // In numbers, "www:" starts at 23 and is 4 * 6 + 1 = 25 wide, so it ends at 48, before the
  // address at 67. "Email:" ends at 21 + 37 = 58, before 66.
  EXPECT_LT(window.homePageLabel.Bounds().left + window.homePageLabel.Bounds().width,
            window.homePageLink.Bounds().left);
}

TEST_F(InfoWindowTest, EachLinkHandsItsAddressToTheOpenerAndTheWindowStays) {
  struct Row {
    const Control& control;
    std::string address;
  };
  const Row rows[] = {
      {window.homePageLink, "https://" ORDALO_PUBLISHER_HOST "/"},
      {window.mailLink, "mailto:" ORDALO_PUBLISHER_MAIL "?subject=Ordalo"},
      {window.updatesButton,
       "https://" ORDALO_PUBLISHER_HOST "/version.php?program=ordalo&version=" ORDALO_VERSION},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control.Name());
    // Emptied for each row, so the list compared below holds only this click's address. The close
    // count is left to run on and has to stay 0 throughout.
    opener.opened.clear();
    Click(window, row.control);
    EXPECT_EQ(opener.opened, std::vector<std::string>{row.address});
    EXPECT_EQ(host.closeRequests, 0);
  }
}

TEST_F(InfoWindowTest, DoubleClickOnALinkOpensItOnce) {
  // The events of a double click in order: the second press comes as MouseDoubleClick instead of
  // MouseDown, and both presses are followed by a release. Only the first pair may open the link.
  const Point at = MiddleOf(window, window.homePageLink);
  window.MouseDown(MouseButton::Left, at);
  window.MouseUp(MouseButton::Left, at);
  window.MouseDoubleClick(MouseButton::Left, at);
  window.MouseUp(MouseButton::Left, at);
  EXPECT_EQ(opener.opened.size(), 1u);
}

// A click on a plain label must stop there: passed on to the picture below, it would ask the host
// to close the window.
TEST_F(InfoWindowTest, OtherLabelsDoNothing) {
  for (const Label* label :
       {&window.versionLabel, &window.creditLabel, &window.mailLabel, &window.homePageLabel}) {
    SCOPED_TRACE(label->Name());
    Click(window, *label);
  }
  EXPECT_TRUE(opener.opened.empty());
  EXPECT_EQ(host.closeRequests, 0);
}

TEST_F(InfoWindowTest, ClickOnThePictureClosesIt) {
  // A press on the picture released elsewhere is no click.
  window.MouseDown(MouseButton::Left, {300, 200});
  // x = 450 lies beyond the window's width of 386, so the release falls outside the window
  // altogether.
  window.MouseUp(MouseButton::Left, {450, 200});
  Click(window, window.picture, MouseButton::Right);
  EXPECT_EQ(host.closeRequests, 0);
  // Confirms that the press above really met the picture; had a label been there, the missing
  // close request would prove nothing.
  EXPECT_EQ(window.ControlAt({300, 200}), &window.picture);
  Click(window, window.picture);
  EXPECT_EQ(host.closeRequests, 1);
  EXPECT_TRUE(opener.opened.empty());
}

TEST_F(InfoWindowTest, EnterAndEscapeDoNothing) {
  // The null entry stands for no focus at all. With the button or a link focused, Enter must not
  // work as a click on it.
  for (Control* focused :
       std::initializer_list<Control*>{nullptr, &window.updatesButton, &window.mailLink,
                                       &window.homePageLink, &window.picture}) {
    window.MoveFocus(focused);
    for (const Key key : {Key::Escape, Key::Enter}) {
      // True means the window takes the key, although nothing comes of it.
      EXPECT_TRUE(window.KeyDown({.key = key}));
      window.KeyUp({.key = key});
    }
  }
  EXPECT_TRUE(opener.opened.empty());
  EXPECT_EQ(host.closeRequests, 0);
}

// Centred on the screen the first time, kept where it was later.
TEST_F(InfoWindowTest, OnlyTheFirstShowingPlacesIt) {
  // The first call answers yes and the window remembers it, so the order of these two checks
  // matters.
  EXPECT_TRUE(window.PlaceOnFirstShow());
  EXPECT_FALSE(window.PlaceOnFirstShow());
}

}  // namespace
