// SPDX-License-Identifier: MIT
// The main window's model as a single-surface host drives it: input in client coordinates,
// painting onto one canvas, and whole runs over real temporary directories with the dialogs
// answered in code.
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "FaultyTag.h"
#include "FormTestSupport.h"
#include "MP3Tag.h"
#include "MainWindow.h"
#include "OrdaloConfig.h"
#include "TestFiles.h"

using namespace form_testing;
using namespace testing_files;

namespace {

class MainWindowTest : public testing::Test {
 protected:
  FixedMeasure measure;
  FakeDialogs dialogs;
  FakeMainHost host;
  MainWindow window{host, dialogs, measure};
  TempDir dir;

  // As a host shows the window: made, focused, active.
  void SetUp() override {
    host.closeQuery = [this] { return window.FormCloseQuery(); };
    window.FormCreate();
    window.MoveFocus(window.InitialFocus());
    window.WindowActivated(true);
    window.ApplicationActivated(true);
  }

  // Fills the directory with mp3 files, each tagged with the artist given ("" for no tag), and
  // returns the snapshot of the directory before the run.
  Snapshot MakeFiles(const std::vector<std::pair<std::string, std::string>>& files) {
    std::size_t body = 400;
    for (const auto& [name, artist] : files) {
      Id3v1 tag;
      tag.artist = artist;
      tag.album = artist.empty() ? "" : artist + " Album";
      WriteMp3(dir / name, body++, artist.empty() ? nullptr : &tag);
    }
    return TakeSnapshot(dir.path());
  }
  // The directory typed into the field, and Start clicked.
  void StartRun() {
    window.FlatEdit1.TextEdited(dir.str());
    Click(window, window.FlatButton2);
  }
  // Checks the artist mode and puts a probe in place of the window's tag reader.
  FaultyTag& ArtistModeWithProbe() {
    Click(window, window.FlatRadioButton2);
    auto probe = std::make_unique<FaultyTag>();
    FaultyTag& ref = *probe;
    window.MP3Tag1 = std::move(probe);
    return ref;
  }
  // Three tagged files in the artist mode and a run over them, with `duringFirstFile` done
  // while the first file is in hand. The files as they were before, and the probe that read
  // the tags.
  std::pair<Snapshot, FaultyTag*> RunOverThreeTaggedFiles(std::function<void()> duringFirstFile) {
    const Snapshot before = MakeFiles({{"1.mp3", "queen"}, {"2.mp3", "queen"}, {"3.mp3", "abba"}});
    FaultyTag& probe = ArtistModeWithProbe();
    probe.onOpen = [duringFirstFile](int index, const std::string&) {
      if (index == 0) duringFirstFile();
    };
    StartRun();
    return {before, &probe};
  }
  std::string Summary(int sorted, int total) {
    return "Sortiervorgang abgeschlossen. " + std::to_string(sorted) + " Dateien von insgesammt " +
           std::to_string(total) + " sortiert, \r\n" + std::to_string(total - sorted) +
           " Dateien konnten nicht sortiert werden.";
  }
};

TEST_F(MainWindowTest, WindowAndStartState) {
  EXPECT_EQ(window.Caption(), "::: " ORDALO_PUBLISHER_SITE " Ordalo");
  EXPECT_EQ(host.applicationTitle, window.Caption());
  EXPECT_EQ(window.FlatTitlebar1.Caption(), "::: " ORDALO_PUBLISHER_SITE "  Ordalo");
  EXPECT_EQ(window.ClientSize(), (Size{452, 248}));
  EXPECT_EQ(window.TextFont(), (Font{11, false}));
  EXPECT_EQ(window.FocusedControl(), &window.FlatCheckBox1);
  EXPECT_TRUE(window.FlatRadioButton1.Checked());
  EXPECT_FALSE(window.FlatRadioButton2.Checked());
  EXPECT_FALSE(window.FlatRadioButton3.Checked());
  EXPECT_TRUE(window.FlatCheckBox1.Checked());
  EXPECT_TRUE(window.FlatEdit1.Text().empty());
  EXPECT_FALSE(window.FlatProgressBar1.Visible());
  EXPECT_EQ(window.FlatProgressBar1.Min(), 0);
  EXPECT_EQ(window.FlatProgressBar1.Max(), 100);
  EXPECT_EQ(window.MP3Tag1->GenreID(), 0);
  EXPECT_TRUE(window.MP3Tag1->EditAutoSave());
  EXPECT_EQ(window.FlatMemo1.Lines(),
            (std::vector<std::string>{
                "Bitte geben Sie ein Verzeichnis ", "an, \"Ordalo\" sucht dann die ",
                "MP3's in diesem Verzeichnis, erstellt ", "entweder Ordner für:", "",
                "- die Interpreten (Wort vor dem \"-\" im ", "Dateinamen)  ",
                "- die Interpreten nach dem ID3-Tag", "- das Album nach dem ID3-Tag", "",
                " und verschiebt die MP3's dort hinein."}));
  EXPECT_EQ(window.FlatButton1.Glyph().Width(), 18);
}

TEST_F(MainWindowTest, ControlBoundsAndTexts) {
  struct Row {
    const Control& control;
    Rect bounds;
    std::string text;
  };
  const Row rows[] = {
      {window.FlatTitlebar1, {0, 0, 452, 19}, window.FlatTitlebar1.Caption()},
      {window.FlatButton4, {432, 0, 19, 19}, ""},
      // Labels take the size of their text.
      {window.Label1, {10, 34, 73, 13}, "Verzeichnis:"},
      {window.FlatEdit1, {10, 52, 170, 19}, ""},
      {window.FlatButton1, {189, 49, 25, 25}, ""},
      {window.FlatRadioButton1, {9, 79, 223, 17}, "Wort vor dem \"-\" im Dateinamen sortieren"},
      {window.FlatRadioButton2, {9, 96, 237, 17}, "Nach dem Interpreten im ID3-Tag sortieren "},
      {window.FlatRadioButton3, {9, 115, 237, 17}, "Nach dem Album im ID3-Tag sortieren "},
      {window.FlatCheckBox1, {10, 143, 217, 17}, "Jedes neue Wort im \"Ordner Namen\" mit"},
      {window.Label2, {27, 158, 181, 13}, "einem Großbuchstaben beginnen."},
      {window.FlatButton2, {11, 189, 162, 25}, "Start"},
      {window.FlatButton3, {193, 189, 25, 25}, ""},
      {window.FlatMemo1, {258, 33, 185, 169}, ""},
      {window.FlatProgressBar1, {2, 224, 444, 16}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control.Name());
    EXPECT_EQ(row.control.Bounds(), row.bounds);
    EXPECT_EQ(window.Find(row.control.Name()), &row.control);
    std::string text;
    if (auto* button = dynamic_cast<const FlatButton*>(&row.control)) text = button->Caption();
    if (auto* toggle = dynamic_cast<const FlatToggle*>(&row.control)) text = toggle->Caption();
    if (auto* label = dynamic_cast<const Label*>(&row.control)) text = label->Caption();
    if (auto* bar = dynamic_cast<const FlatTitlebar*>(&row.control)) text = bar->Caption();
    EXPECT_EQ(text, row.text);
  }
  EXPECT_EQ(window.FlatButton4.Parent(), &window.FlatTitlebar1);
}

TEST_F(MainWindowTest, TabVisitsTheTabStopsInOrder) {
  FlatRadioButton* radios[] = {&window.FlatRadioButton1, &window.FlatRadioButton2,
                               &window.FlatRadioButton3};
  for (FlatRadioButton* checked : radios) {
    SCOPED_TRACE(checked->Name());
    Click(window, *checked);
    ASSERT_TRUE(checked->Checked());
    window.MoveFocus(&window.FlatCheckBox1);
    for (Control* next : std::vector<Control*>{&window.FlatEdit1, &window.FlatMemo1, checked,
                                               &window.FlatCheckBox1, &window.FlatEdit1}) {
      PressKey(window, Key::Tab);
      EXPECT_EQ(window.FocusedControl(), next);
    }
    for (Control* next : std::vector<Control*>{&window.FlatCheckBox1, checked, &window.FlatMemo1,
                                               &window.FlatEdit1}) {
      PressKey(window, Key::Tab, true);
      EXPECT_EQ(window.FocusedControl(), next);
    }
  }
  // From a flat button Tab goes on in the order; from the cross, outside it, to the first stop.
  window.MoveFocus(&window.FlatButton2);
  PressKey(window, Key::Tab);
  EXPECT_EQ(window.FocusedControl(), &window.FlatMemo1);
  window.MoveFocus(&window.FlatButton4);
  PressKey(window, Key::Tab);
  EXPECT_EQ(window.FocusedControl(), &window.FlatEdit1);
  window.MoveFocus(&window.FlatButton4);
  PressKey(window, Key::Tab, true);
  EXPECT_EQ(window.FocusedControl(), &window.FlatCheckBox1);
  EXPECT_EQ(host.focusMoves.back(), &window.FlatCheckBox1);
}

TEST_F(MainWindowTest, FlatButtonsTakeTheFocusOnlyByClick) {
  for (FlatButton* button : {&window.FlatButton1, &window.FlatButton2, &window.FlatButton3}) {
    SCOPED_TRACE(button->Name());
    EXPECT_FALSE(button->TabStop());
    window.MoveFocus(&window.FlatEdit1);
    const Point at = MiddleOf(window, *button);
    window.MouseDown(MouseButton::Left, at);
    EXPECT_EQ(window.FocusedControl(), button);
    window.MouseUp(MouseButton::Left, {-5, -5});  // released outside
  }
  // A focused Start is pressed by the space bar; the field is empty, so nothing is asked.
  window.MoveFocus(&window.FlatButton2);
  PressKey(window, Key::Space);
  EXPECT_EQ(dialogs.Calls(), 0u);
  window.MoveFocus(&window.FlatButton1);
  dialogs.folder = "/musik";
  PressKey(window, Key::Space);
  EXPECT_EQ(dialogs.pickerPrompts.size(), 1u);
  // Labels, the title bar and the progress bar never take the focus.
  for (const Control* control : std::initializer_list<const Control*>{
           &window.Label1, &window.Label2, &window.FlatTitlebar1, &window.FlatProgressBar1}) {
    EXPECT_FALSE(control->TabStop());
    EXPECT_FALSE(control->ClickFocus());
  }
}

TEST_F(MainWindowTest, Label2TogglesTheOptionWithoutMovingTheFocus) {
  window.MoveFocus(&window.FlatEdit1);
  Click(window, window.Label2);
  EXPECT_FALSE(window.FlatCheckBox1.Checked());
  EXPECT_EQ(window.FocusedControl(), &window.FlatEdit1);
  Click(window, window.Label2);
  EXPECT_TRUE(window.FlatCheckBox1.Checked());
  EXPECT_EQ(window.FocusedControl(), &window.FlatEdit1);
  // The check box itself toggles by click and, while focused, by the space bar.
  Click(window, window.FlatCheckBox1);
  EXPECT_FALSE(window.FlatCheckBox1.Checked());
  EXPECT_EQ(window.FocusedControl(), &window.FlatCheckBox1);
  PressKey(window, Key::Space);
  EXPECT_TRUE(window.FlatCheckBox1.Checked());
  // A right click on the label does nothing.
  Click(window, window.Label2, MouseButton::Right);
  EXPECT_TRUE(window.FlatCheckBox1.Checked());
}

TEST_F(MainWindowTest, RadioButtonsExcludeEachOtherAndCheckOnlyByAReleasedLeftClick) {
  Click(window, window.FlatRadioButton2);
  EXPECT_TRUE(window.FlatRadioButton2.Checked());
  EXPECT_FALSE(window.FlatRadioButton1.Checked());
  EXPECT_FALSE(window.FlatRadioButton1.TabStop());
  EXPECT_TRUE(window.FlatRadioButton2.TabStop());
  // Released elsewhere, the right button, and the keyboard check nothing.
  window.MouseDown(MouseButton::Left, MiddleOf(window, window.FlatRadioButton3));
  window.MouseUp(MouseButton::Left, {6, 112});
  Click(window, window.FlatRadioButton1, MouseButton::Right);
  window.MoveFocus(&window.FlatRadioButton2);
  for (const Key key : {Key::Space, Key::Other}) PressKey(window, key);
  EXPECT_TRUE(window.FlatRadioButton2.Checked());
  EXPECT_FALSE(window.FlatRadioButton1.Checked());
  EXPECT_FALSE(window.FlatRadioButton3.Checked());
  // Checking by code keeps the group to one as well.
  window.FlatRadioButton3.SetChecked(true);
  EXPECT_FALSE(window.FlatRadioButton2.Checked());
}

TEST_F(MainWindowTest, PickerFillsOrEmptiesTheField) {
  struct Case {
    std::string before;
    std::optional<std::string> chosen;
    std::string after;
  };
  for (const Case& c : {Case{"", "/x/Musik", "/x/Musik"}, Case{"/alt", "/x/Musik", "/x/Musik"},
                        Case{"/alt", std::nullopt, ""}}) {
    SCOPED_TRACE(c.before + " -> " + c.after);
    window.FlatEdit1.SetText(c.before);
    dialogs.folder = c.chosen;
    dialogs.pickerPrompts.clear();
    Click(window, window.FlatButton1);
    EXPECT_EQ(window.FlatEdit1.Text(), c.after);
    EXPECT_EQ(dialogs.pickerPrompts, std::vector<std::string>{"Sortier-Verzeichnis:"});
    EXPECT_EQ(dialogs.pickerOwner, &window);
  }
}

TEST_F(MainWindowTest, EnterAndEscapeDoNothing) {
  MakeFiles({{"a - b.mp3", ""}});
  window.FlatEdit1.SetText(dir.str());
  const Snapshot before = TakeSnapshot(dir.path());
  for (Control* focused : std::initializer_list<Control*>{
           &window.FlatEdit1, &window.FlatMemo1, &window.FlatRadioButton1, &window.FlatCheckBox1,
           &window.FlatButton1, &window.FlatButton2, &window.FlatButton3, &window.FlatButton4}) {
    SCOPED_TRACE(focused->Name());
    window.MoveFocus(focused);
    for (const Key key : {Key::Enter, Key::Escape}) {
      EXPECT_TRUE(window.KeyDown({.key = key}));  // taken, to nobody's effect
      EXPECT_TRUE(window.KeyUp({.key = key}));
    }
  }
  EXPECT_EQ(dialogs.Calls(), 0u);
  EXPECT_EQ(host.closeRequests, 0);
  EXPECT_EQ(host.infoShown, 0);
  EXPECT_EQ(window.FlatEdit1.Text(), dir.str());
  EXPECT_TRUE(window.FlatCheckBox1.Checked());
  EXPECT_TRUE(window.FlatRadioButton1.Checked());
  EXPECT_EQ(TakeSnapshot(dir.path()), before);
}

TEST_F(MainWindowTest, InfoButtonShowsTheInfoWindowAndTheCrossCloses) {
  Click(window, window.FlatButton3);
  EXPECT_EQ(host.infoShown, 1);
  EXPECT_FALSE(host.closed);
  // The cross lies on the title bar and takes the click.
  EXPECT_EQ(window.ControlAt({441, 9}), &window.FlatButton4);
  Click(window, window.FlatButton4);
  EXPECT_TRUE(host.closed);
  EXPECT_EQ(dialogs.Calls(), 0u);
}

TEST_F(MainWindowTest, TitleBarDragMovesTheWindow) {
  const Point start = host.position;
  host.systemMove = false;
  window.MouseDown(MouseButton::Left, {100, 8});
  EXPECT_EQ(host.systemMoveAsks, 1);  // the platform is asked first
  EXPECT_TRUE(window.FlatTitlebar1.Dragging());
  window.MouseMove({130, 18});
  EXPECT_EQ(host.position, (start + Point{30, 10}));
  // The bar moved with the window: the pointer is back where it was pressed on the bar.
  window.MouseMove({100, 8});
  EXPECT_EQ(host.position, (start + Point{30, 10}));
  window.MouseUp(MouseButton::Left, {100, 8});
  EXPECT_FALSE(window.FlatTitlebar1.Dragging());
  window.MouseMove({130, 18});
  EXPECT_EQ(host.position, (start + Point{30, 10}));
  // A right button press starts no drag.
  window.MouseDown(MouseButton::Right, {10, 8});
  EXPECT_FALSE(window.FlatTitlebar1.Dragging());
  window.MouseUp(MouseButton::Right, {10, 8});
  // Where the platform moves the window, the bar does not.
  host.systemMove = true;
  window.MouseDown(MouseButton::Left, {100, 8});
  EXPECT_FALSE(window.FlatTitlebar1.Dragging());
  window.MouseUp(MouseButton::Left, {100, 8});
}

// The pointer lights what lies under it, and the pressed control keeps the mouse until the
// button is released.
TEST_F(MainWindowTest, PointerLightsTheControlUnderItAndThePressedOneKeepsTheMouse) {
  window.MoveFocus(&window.FlatCheckBox1);
  window.MouseMove(MiddleOf(window, window.FlatEdit1));
  EXPECT_EQ(window.FlatEdit1.FaceColor(), kWhite);
  window.ApplicationActivated(false);
  EXPECT_EQ(window.FlatEdit1.FaceColor(), kFormColor);
  window.ApplicationActivated(true);
  window.MouseMove(MiddleOf(window, window.FlatMemo1));
  EXPECT_EQ(window.FlatEdit1.FaceColor(), kFormColor);
  EXPECT_EQ(window.FlatMemo1.FaceColor(), kWhite);
  window.MouseLeave();
  EXPECT_EQ(window.FlatMemo1.FaceColor(), kFormColor);
  // The mouse stays with the pressed control: dragged off Start it is up and does not click.
  window.MouseDown(MouseButton::Left, MiddleOf(window, window.FlatButton2));
  EXPECT_TRUE(window.FlatButton2.Down());
  window.MouseMove({300, 230});
  EXPECT_FALSE(window.FlatButton2.Down());
  window.MouseUp(MouseButton::Left, {300, 230});
  EXPECT_EQ(dialogs.Calls(), 0u);
  // The release reached it although the pointer was elsewhere: back over it, it is up.
  window.MouseMove(MiddleOf(window, window.FlatButton2));
  EXPECT_FALSE(window.FlatButton2.Down());
}

TEST_F(MainWindowTest, TitleBarFollowsTheWindowsActivation) {
  EXPECT_TRUE(window.FlatTitlebar1.Active());
  window.WindowActivated(false);
  EXPECT_FALSE(window.FlatTitlebar1.Active());
  EXPECT_EQ(window.FlatTitlebar1.TextColor(), kInactiveText);
  window.WindowActivated(true);
  EXPECT_EQ(window.FlatTitlebar1.TextColor(), kWhite);
}

// The whole window on one canvas: the frame along the edge, the bar over its top line, the
// cross's glyph over the bar with its transparent colour left out, and no hidden progress bar.
TEST_F(MainWindowTest, PaintsTheWindowAndItsControls) {
  const Bitmap& cross = GlyphBitmap(Glyph::Cross);
  // Starts in the glyphs' transparent colour, which must be painted over everywhere.
  TestCanvas canvas(452, 248, *cross.TransparentColor());
  window.Paint(canvas);
  for (int y = 19; y < 248; ++y) {
    ASSERT_EQ(canvas.At(0, y), kBlack);
    ASSERT_EQ(canvas.At(451, y), kBlack);
  }
  for (int x = 0; x < 452; ++x) ASSERT_EQ(canvas.At(x, 247), kBlack);
  EXPECT_EQ(canvas.At(1, 100), kFormColor);
  EXPECT_EQ(canvas.At(100, 230), kFormColor);  // where the hidden progress bar lies
  EXPECT_EQ(canvas.At(2, 2), kBlack);

  const DrawnText caption = canvas.TextOf(window.FlatTitlebar1.Caption());
  EXPECT_EQ(caption.box.left, 452 / 2 - caption.box.width / 2);
  EXPECT_EQ(caption.color, kWhite);

  const Point glyphAt{432 + (19 - cross.Width()) / 2, (19 - cross.Height()) / 2};
  int drawn = 0;
  for (int y = 0; y < cross.Height(); ++y) {
    for (int x = 0; x < cross.Width(); ++x) {
      const Color shown = canvas.At(glyphAt.x + x, glyphAt.y + y);
      ASSERT_EQ(shown, cross.Drawn(x, y) ? cross.Pixel(x, y) : kBlack);
      drawn += cross.Drawn(x, y);
    }
  }
  EXPECT_GT(drawn, 0);
  for (int y = 0; y < 248; ++y)
    for (int x = 0; x < 452; ++x) ASSERT_NE(canvas.At(x, y), *cross.TransparentColor());

  window.FlatProgressBar1.SetVisible(true);
  window.FlatProgressBar1.SetMax(2);
  window.FlatProgressBar1.SetPosition(1);
  TestCanvas withBar(452, 248);
  window.Paint(withBar);
  EXPECT_EQ(withBar.At(4, 230), FlatProgressBar::kColorElement);
  EXPECT_EQ(withBar.At(4 + 220, 230), FlatProgressBar::kColor);
}

TEST_F(MainWindowTest, EmptyFieldStartsNothing) {
  Click(window, window.FlatButton2);
  EXPECT_EQ(dialogs.Calls(), 0u);
  EXPECT_FALSE(window.FlatProgressBar1.Visible());
}

TEST_F(MainWindowTest, FullRunByFileName) {
  MakeFiles({{"abba - waterloo.mp3", ""}, {"ABBA - sos.mp3", ""}, {"nodash.mp3", ""}});
  fs::create_directory(dir / "keep");
  WriteMp3(dir / "keep" / "x - y.mp3", 300);
  fs::create_directory(dir / "folder - like.mp3");
  const Snapshot before = TakeSnapshot(dir.path());
  bool hiddenAtSummary = false;
  dialogs.onMessage = [&] {
    hiddenAtSummary = !window.FlatProgressBar1.Visible() && window.FlatProgressBar1.Position() == 0;
  };

  StartRun();

  EXPECT_EQ(
      dialogs.questions,
      (std::vector<std::string>{
          "confirmation: Wollen Sie alle *.mp3 Dateien im Ordner \"" + dir.str() + "\" sortieren ?",
          "warning: Der Sortiervorgang ist mit dem Programm nicht rückgängig zu machen "
          "!\r\nFortfahren ?"}));
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{Summary(2, 3)});
  EXPECT_TRUE(hiddenAtSummary);
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_EQ(window.FlatProgressBar1.Max(), 3);
  EXPECT_EQ(host.eventRounds, 3);
  EXPECT_FALSE(window.Running());
  const Snapshot after = TakeSnapshot(dir.path());
  ExpectNothingLost(before, after);
  // Both go to one folder; its spelling is that of whichever file the directory listed first.
  const std::vector<std::string> paths = Paths(after);
  ASSERT_EQ(paths.size(), 4u);
  const std::string folder = paths[0].substr(0, paths[0].find('/'));
  EXPECT_TRUE(folder == "Abba" || folder == "ABBA") << folder;
  EXPECT_EQ(paths,
            (std::vector<std::string>{folder + "/ABBA - sos.mp3", folder + "/abba - waterloo.mp3",
                                      "keep/x - y.mp3", "nodash.mp3"}));

  // A second run finds only what is left at the top.
  dialogs.messages.clear();
  Click(window, window.FlatButton2);
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{Summary(0, 1)});
  ExpectNothingLost(before, TakeSnapshot(dir.path()));
}

TEST_F(MainWindowTest, TagRunShowsProgressPerFileAndHandlesEventsOncePerFile) {
  const Snapshot before =
      MakeFiles({{"1.mp3", "queen"}, {"2.mp3", "queen"}, {"3.mp3", ""}, {"4.mp3", "abba"}});
  FaultyTag& probe = ArtistModeWithProbe();
  std::vector<int> positions;
  std::vector<int> rounds;
  probe.onOpen = [&](int, const std::string&) {
    EXPECT_TRUE(window.FlatProgressBar1.Visible());
    positions.push_back(window.FlatProgressBar1.Position());
    rounds.push_back(host.eventRounds);
  };
  StartRun();
  EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(rounds, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{Summary(3, 4)});
  EXPECT_FALSE(window.FlatProgressBar1.Visible());
  const Snapshot after = TakeSnapshot(dir.path());
  ExpectNothingLost(before, after);
  EXPECT_EQ(Paths(after),
            (std::vector<std::string>{"3.mp3", "Abba/4.mp3", "Queen/1.mp3", "Queen/2.mp3"}));
}

TEST_F(MainWindowTest, NoToEitherQuestionChangesNothing) {
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "no to the warning" : "no to the confirmation");
    const Snapshot before = MakeFiles({{"a - b.mp3", ""}, {"c - d.mp3", ""}});
    dialogs.questions.clear();
    dialogs.confirmationAnswer = confirm;
    dialogs.warningAnswer = false;
    StartRun();
    EXPECT_EQ(dialogs.questions.size(), confirm ? 2u : 1u);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_FALSE(window.FlatProgressBar1.Visible());
    EXPECT_EQ(window.FlatProgressBar1.Max(), 100);  // never prepared for a run
    EXPECT_EQ(TakeSnapshot(dir.path()), before);
  }
}

TEST_F(MainWindowTest, AnErrorEndsTheRunAndTheErrorDisplayShowsIt) {
  struct Case {
    FaultyTag::Fault fault;
    std::string error;  // "%s" stands for the path
  };
  for (const Case& c : {Case{FaultyTag::Fault::Open, "Datei %s kann nicht geöffnet werden."},
                        Case{FaultyTag::Fault::ShortRead, "Stream-Read-Fehler."}}) {
    SCOPED_TRACE(c.error);
    TempDir fresh;
    Id3v1 tag;
    tag.artist = "queen";
    for (const char* name : {"1.mp3", "2.mp3", "3.mp3"}) WriteMp3(fresh / name, 400, &tag);
    const Snapshot before = TakeSnapshot(fresh.path());
    FaultyTag& probe = ArtistModeWithProbe();
    probe.fault = c.fault;
    probe.faultAt = 1;
    std::string failedPath;
    probe.onOpen = [&](int index, const std::string& path) {
      if (index == 1) failedPath = path;
    };
    dialogs.errors.clear();
    dialogs.messages.clear();
    window.FlatEdit1.TextEdited(fresh.str());
    Click(window, window.FlatButton2);

    ASSERT_FALSE(failedPath.empty());
    std::string expected = c.error;
    if (const auto at = expected.find("%s"); at != std::string::npos)
      expected.replace(at, 2, failedPath);
    EXPECT_EQ(dialogs.errors, std::vector<std::string>{expected});
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(window.FlatProgressBar1.Visible());
    EXPECT_EQ(window.FlatProgressBar1.Position(), 0);
    EXPECT_FALSE(window.Running());
    const Snapshot after = TakeSnapshot(fresh.path());
    ExpectNothingLost(before, after);
    // The file before the failing one stays moved, the rest stay where they were.
    int moved = 0;
    for (const auto& path : Paths(after)) moved += path.rfind("Queen/", 0) == 0;
    EXPECT_EQ(moved, 1);

    // The next Start begins a fresh run.
    probe.fault = FaultyTag::Fault::None;
    Click(window, window.FlatButton2);
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{Summary(2, 2)});
    EXPECT_EQ(dialogs.errors.size(), 1u);
    ExpectNothingLost(before, TakeSnapshot(fresh.path()));
  }
}

// Whatever end of a run comes with an error text, the error display shows it: here the
// directory cannot be listed, its name being longer than any a file system takes, or on Windows
// (which takes such names) it being held by another program that shares it with nobody.
TEST_F(MainWindowTest, ADirectoryThatCannotBeListedIsShownByTheErrorDisplay) {
  const std::string typed = kWindows ? dir.str() : (dir / std::string(300, 'x')).string();
  const auto holder = HoldUnshared(dir.path());
  window.FlatEdit1.TextEdited(typed);
  Click(window, window.FlatButton2);
  EXPECT_EQ(dialogs.questions.size(), 2u);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].rfind("Verzeichnis " + typed + " kann nicht gelesen werden: ", 0), 0u)
      << dialogs.errors[0];
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(window.FlatProgressBar1.Visible());
  EXPECT_FALSE(window.Running());
}

// The run takes the mode and the option when Start is pressed: clicks during the run change
// the buttons for the next run only. Taken from the buttons as the run asks, a click on another
// mode started a second pass that counted the moved files again, and the option changed the
// names of the files still to come.
TEST_F(MainWindowTest, ModeAndOptionAreTakenWhenStartIsPressed) {
  const Snapshot before =
      MakeFiles({{"abba - a.mp3", ""}, {"queen - b.mp3", ""}, {"nodash.mp3", ""}});
  host.onEvents = [&] {
    if (host.eventRounds != 1) return;
    Click(window, window.FlatRadioButton2);
    Click(window, window.Label2);
  };
  StartRun();
  EXPECT_TRUE(window.FlatRadioButton2.Checked());
  EXPECT_FALSE(window.FlatCheckBox1.Checked());
  EXPECT_EQ(host.eventRounds, 3);  // one pass
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{Summary(2, 3)});
  const Snapshot after = TakeSnapshot(dir.path());
  ExpectNothingLost(before, after);
  EXPECT_EQ(Paths(after),
            (std::vector<std::string>{"Abba/abba - a.mp3", "Queen/queen - b.mp3", "nodash.mp3"}));
}

TEST_F(MainWindowTest, StartDuringARunIsIgnored) {
  const auto [before, probe] = RunOverThreeTaggedFiles([&] {
    EXPECT_TRUE(window.Running());
    Click(window, window.FlatButton2);
    window.MoveFocus(&window.FlatButton2);
    PressKey(window, Key::Space);
  });
  EXPECT_EQ(dialogs.questions.size(), 2u);
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(probe->opens, 3);
  ExpectNothingLost(before, TakeSnapshot(dir.path()));
}

TEST_F(MainWindowTest, CloseDuringARunEndsItAfterTheFileInHand) {
  // The system's close request arrives while the first file is in hand.
  const auto [before, probe] = RunOverThreeTaggedFiles([&] {
    host.CloseWindow();
    EXPECT_FALSE(host.closed);
  });
  EXPECT_EQ(probe->opens, 1);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(host.closed);
  EXPECT_EQ(host.closeRequests, 2);  // the system's, and the window's own after the run
  EXPECT_FALSE(window.Running());
  const Snapshot after = TakeSnapshot(dir.path());
  ExpectNothingLost(before, after);
  int leftAtTop = 0;
  for (const auto& path : Paths(after)) leftAtTop += path.find('/') == std::string::npos;
  EXPECT_EQ(leftAtTop, 2);
}

}  // namespace
