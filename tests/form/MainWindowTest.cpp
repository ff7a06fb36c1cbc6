// SPDX-License-Identifier: MIT
// The main window's model as a single-surface host drives it: input in client coordinates,
// painting onto one canvas, and whole runs over real temporary directories with the dialogs
// answered in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "ChildProcess.h"
#include "Commands.h"
#include "FaultyTag.h"
#include "FormTestSupport.h"
#include "MainWindow.h"
#include "OrdaloConfig.h"
#include "SortSandbox.h"
#include "TagReader.h"
#include "TestFiles.h"
#include "Undo.h"

using namespace form_testing;
using namespace testing_files;

namespace {

class MainWindowTest : public testing::Test {
 protected:
  // Most tests run whole sorts, some several: a run that hangs ends the program with a message
  // instead of blocking the suite.
  const ScopedHangLimit hangLimit{kHangSeconds};
  FixedMeasure measure;
  FakeDialogs dialogs;
  FakeMainHost host;
  MainWindow window{host, dialogs, measure};
  TempDir dir;

  // As a host shows the window: made, focused, active.
  void SetUp() override {
    host.closeQuery = [this] { return window.OnCloseRequest(); };
    window.OnCreated();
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
    window.folderEdit.TextEdited(dir.str());
    Click(window, window.startButton);
  }
  // Checks the artist mode and puts a probe in place of the window's tag reader.
  FaultyTag& ArtistModeWithProbe() {
    Click(window, window.artistModeButton);
    auto probe = std::make_unique<FaultyTag>();
    FaultyTag& ref = *probe;
    window.tagReader = std::move(probe);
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
  EXPECT_EQ(window.ClientSize(), (Size{452, 248}));
  EXPECT_EQ(window.TextFont(), (Font{11, false}));
  EXPECT_EQ(window.FocusedControl(), &window.capitaliseCheckBox);
  EXPECT_TRUE(window.fileNameModeButton.Checked());
  EXPECT_FALSE(window.artistModeButton.Checked());
  EXPECT_FALSE(window.albumModeButton.Checked());
  EXPECT_TRUE(window.capitaliseCheckBox.Checked());
  EXPECT_TRUE(window.folderEdit.Text().empty());
  EXPECT_FALSE(window.progressBar.Visible());
  EXPECT_EQ(window.progressBar.Min(), 0);
  EXPECT_EQ(window.progressBar.Max(), 100);
  EXPECT_EQ(window.helpText.Lines(),
            (std::vector<std::string>{
                "Bitte geben Sie ein Verzeichnis ", "an, \"Ordalo\" sucht dann die ",
                "MP3's in diesem Verzeichnis, erstellt ", "entweder Ordner für:", "",
                "- die Interpreten (Wort vor dem \"-\" im ", "Dateinamen)  ",
                "- die Interpreten nach dem ID3-Tag", "- das Album nach dem ID3-Tag", "",
                " und verschiebt die MP3's dort hinein."}));
  EXPECT_EQ(window.browseButton.Glyph().Width(), 18);
}

// The window is built from its layout table (whose pixels the screenshots pin): every control at
// the table's place, on the control the table names, in the table's order, a label in the size
// of its text. Then each caption as designed.
TEST_F(MainWindowTest, LayoutAsDesigned) {
  std::vector<const Control*> built;
  for (const LayoutEntry& entry : MainWindow::Layout()) {
    SCOPED_TRACE(entry.control);
    const Control* control = window.Find(entry.control);
    ASSERT_NE(control, nullptr);
    built.push_back(control);
    Rect expected = entry.bounds;
    if (auto* label = dynamic_cast<const Label*>(control)) {
      const Size text = measure.TextBox(label->Caption(), window.TextFont());
      expected.width = text.width;
      expected.height = text.height;
    }
    EXPECT_EQ(control->Bounds(), expected);
    EXPECT_EQ(control->Parent(), entry.parent ? window.Find(entry.parent) : nullptr);
  }
  EXPECT_EQ(built, std::vector<const Control*>(window.Controls().begin(), window.Controls().end()));

  const std::pair<const Control*, std::string> captions[] = {
      {&window.titleBar, "::: " ORDALO_PUBLISHER_SITE "  Ordalo"},
      {&window.folderLabel, "Verzeichnis:"},
      {&window.fileNameModeButton, "Wort vor dem \"-\" im Dateinamen sortieren"},
      {&window.artistModeButton, "Nach dem Interpreten im ID3-Tag sortieren "},
      {&window.albumModeButton, "Nach dem Album im ID3-Tag sortieren "},
      {&window.capitaliseCheckBox, "Jedes neue Wort im \"Ordner Namen\" mit"},
      {&window.capitaliseSecondLine, "einem Großbuchstaben beginnen."},
      {&window.startButton, "Start"},
  };
  for (const Control* control : window.Controls()) {
    SCOPED_TRACE(control->Name());
    std::string caption;
    if (auto* button = dynamic_cast<const FlatButton*>(control)) caption = button->Caption();
    if (auto* toggle = dynamic_cast<const FlatToggle*>(control)) caption = toggle->Caption();
    if (auto* label = dynamic_cast<const Label*>(control)) caption = label->Caption();
    if (auto* bar = dynamic_cast<const FlatTitlebar*>(control)) caption = bar->Caption();
    std::string designed;
    for (const auto& [captioned, text] : captions)
      if (captioned == control) designed = text;
    EXPECT_EQ(caption, designed);
  }
}

// Tab passes over a stop that is not shown, and only a plain Tab or Shift+Tab moves the focus:
// with Ctrl, Alt or the logo key held it is no Tab of the window's, and the host passes it on.
TEST_F(MainWindowTest, TabSkipsHiddenStopsAndIgnoresTabWithOtherModifiers) {
  struct Case {
    const char* what;
    Control* hidden;
    Control* from;
    KeyEvent key;
    Control* focused;  // afterwards
    bool taken;
  };
  const KeyEvent tab{.key = Key::Tab};
  const KeyEvent shiftTab{.key = Key::Tab, .shift = true};
  const KeyEvent ctrlTab{.key = Key::Tab, .otherModifiers = true};
  const KeyEvent ctrlShiftTab{.key = Key::Tab, .shift = true, .otherModifiers = true};
  const Case cases[] = {
      {"Tab over the hidden field", &window.folderEdit, &window.closeButton, tab, &window.helpText,
       true},
      {"Shift+Tab over the hidden field", &window.folderEdit, &window.helpText, shiftTab,
       &window.closeButton, true},
      {"Tab over the hidden help text", &window.helpText, &window.folderEdit, tab,
       &window.fileNameModeButton, true},
      {"Ctrl+Tab", nullptr, &window.folderEdit, ctrlTab, &window.folderEdit, false},
      {"Ctrl+Shift+Tab", nullptr, &window.helpText, ctrlShiftTab, &window.helpText, false},
      {"Ctrl+Tab from a flat button", nullptr, &window.startButton, ctrlTab, &window.startButton,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.hidden) c.hidden->SetVisible(false);
    window.MoveFocus(c.from);
    EXPECT_EQ(window.KeyDown(c.key), c.taken);
    window.KeyUp(c.key);
    EXPECT_EQ(window.FocusedControl(), c.focused);
    if (c.hidden) c.hidden->SetVisible(true);
  }
  // With every stop hidden Tab leaves the focus where it is.
  for (Control* stop : window.TabOrder()) stop->SetVisible(false);
  window.MoveFocus(&window.startButton);
  PressKey(window, Key::Tab);
  EXPECT_EQ(window.FocusedControl(), &window.startButton);
}

TEST_F(MainWindowTest, FlatButtonsTakeTheFocusByClick) {
  for (FlatButton* button : {&window.browseButton, &window.startButton, &window.infoButton}) {
    SCOPED_TRACE(button->Name());
    window.MoveFocus(&window.folderEdit);
    const Point at = MiddleOf(window, *button);
    window.MouseDown(MouseButton::Left, at);
    EXPECT_EQ(window.FocusedControl(), button);
    window.MouseUp(MouseButton::Left, {-5, -5});  // released outside
  }
  // A focused Start is pressed by the space bar; the field is empty, so nothing is asked.
  window.MoveFocus(&window.startButton);
  PressKey(window, Key::Space);
  EXPECT_EQ(dialogs.Calls(), 0u);
  window.MoveFocus(&window.browseButton);
  dialogs.folder = "/musik";
  PressKey(window, Key::Space);
  EXPECT_EQ(dialogs.pickerPrompts.size(), 1u);
  // Labels, the title bar and the progress bar never take the focus.
  for (const Control* control :
       std::initializer_list<const Control*>{&window.folderLabel, &window.capitaliseSecondLine,
                                             &window.titleBar, &window.progressBar}) {
    EXPECT_FALSE(control->TabStop());
    EXPECT_FALSE(control->ClickFocus());
  }
}

TEST_F(MainWindowTest, SecondLineOfTheOptionTogglesItWithoutMovingTheFocus) {
  window.MoveFocus(&window.folderEdit);
  Click(window, window.capitaliseSecondLine);
  EXPECT_FALSE(window.capitaliseCheckBox.Checked());
  EXPECT_EQ(window.FocusedControl(), &window.folderEdit);
  Click(window, window.capitaliseSecondLine);
  EXPECT_TRUE(window.capitaliseCheckBox.Checked());
  EXPECT_EQ(window.FocusedControl(), &window.folderEdit);
  // The check box itself toggles by click and, while focused, by the space bar.
  Click(window, window.capitaliseCheckBox);
  EXPECT_FALSE(window.capitaliseCheckBox.Checked());
  EXPECT_EQ(window.FocusedControl(), &window.capitaliseCheckBox);
  PressKey(window, Key::Space);
  EXPECT_TRUE(window.capitaliseCheckBox.Checked());
  // A right click on the label does nothing.
  Click(window, window.capitaliseSecondLine, MouseButton::Right);
  EXPECT_TRUE(window.capitaliseCheckBox.Checked());
}

TEST_F(MainWindowTest, RadioButtonsExcludeEachOtherAndCheckByAReleasedLeftClick) {
  Click(window, window.artistModeButton);
  EXPECT_TRUE(window.artistModeButton.Checked());
  EXPECT_FALSE(window.fileNameModeButton.Checked());
  EXPECT_FALSE(window.fileNameModeButton.TabStop());
  EXPECT_TRUE(window.artistModeButton.TabStop());
  // Released elsewhere, the right button, and the space bar check nothing.
  window.MouseDown(MouseButton::Left, MiddleOf(window, window.albumModeButton));
  window.MouseUp(MouseButton::Left, {6, 112});
  Click(window, window.fileNameModeButton, MouseButton::Right);
  window.MoveFocus(&window.artistModeButton);
  for (const Key key : {Key::Space, Key::Other}) PressKey(window, key);
  EXPECT_TRUE(window.artistModeButton.Checked());
  EXPECT_FALSE(window.fileNameModeButton.Checked());
  EXPECT_FALSE(window.albumModeButton.Checked());
  // Checking by code keeps the group to one as well.
  window.albumModeButton.SetChecked(true);
  EXPECT_FALSE(window.artistModeButton.Checked());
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
    window.folderEdit.SetText(c.before);
    dialogs.folder = c.chosen;
    dialogs.pickerPrompts.clear();
    Click(window, window.browseButton);
    EXPECT_EQ(window.folderEdit.Text(), c.after);
    EXPECT_EQ(dialogs.pickerPrompts, std::vector<std::string>{"Sortier-Verzeichnis:"});
    EXPECT_EQ(dialogs.pickerOwner, &window);
  }
}

TEST_F(MainWindowTest, EnterAndEscapeDoNothing) {
  MakeFiles({{"a - b.mp3", ""}});
  window.folderEdit.SetText(dir.str());
  const Snapshot before = TakeSnapshot(dir.path());
  for (Control* focused : std::initializer_list<Control*>{
           &window.folderEdit, &window.helpText, &window.fileNameModeButton,
           &window.capitaliseCheckBox, &window.browseButton, &window.startButton,
           &window.infoButton, &window.closeButton}) {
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
  EXPECT_EQ(window.folderEdit.Text(), dir.str());
  EXPECT_TRUE(window.capitaliseCheckBox.Checked());
  EXPECT_TRUE(window.fileNameModeButton.Checked());
  EXPECT_EQ(TakeSnapshot(dir.path()), before);
}

TEST_F(MainWindowTest, InfoButtonShowsTheInfoWindowAndTheCrossCloses) {
  Click(window, window.infoButton);
  EXPECT_EQ(host.infoShown, 1);
  EXPECT_FALSE(host.closed);
  // The cross lies on the title bar and takes the click.
  EXPECT_EQ(window.ControlAt({441, 9}), &window.closeButton);
  Click(window, window.closeButton);
  EXPECT_TRUE(host.closed);
  EXPECT_EQ(dialogs.Calls(), 0u);
}

TEST_F(MainWindowTest, TitleBarDragMovesTheWindow) {
  const Point start = host.position;
  host.systemMove = false;
  window.MouseDown(MouseButton::Left, {100, 8});
  EXPECT_EQ(host.systemMoveAsks, 1);  // the platform is asked first
  EXPECT_TRUE(window.titleBar.Dragging());
  window.MouseMove({130, 18});
  EXPECT_EQ(host.position, (start + Point{30, 10}));
  // The bar moved with the window: the pointer is back where it was pressed on the bar.
  window.MouseMove({100, 8});
  EXPECT_EQ(host.position, (start + Point{30, 10}));
  window.MouseUp(MouseButton::Left, {100, 8});
  EXPECT_FALSE(window.titleBar.Dragging());
  window.MouseMove({130, 18});
  EXPECT_EQ(host.position, (start + Point{30, 10}));
  // A right button press starts no drag.
  window.MouseDown(MouseButton::Right, {10, 8});
  EXPECT_FALSE(window.titleBar.Dragging());
  window.MouseUp(MouseButton::Right, {10, 8});
  // Where the platform moves the window, the bar does not.
  host.systemMove = true;
  window.MouseDown(MouseButton::Left, {100, 8});
  EXPECT_FALSE(window.titleBar.Dragging());
  window.MouseUp(MouseButton::Left, {100, 8});
}

// The pointer lights what lies under it, and the pressed control keeps the mouse until the
// button is released.
TEST_F(MainWindowTest, PointerLightsTheControlUnderItAndThePressedOneKeepsTheMouse) {
  window.MoveFocus(&window.capitaliseCheckBox);
  window.MouseMove(MiddleOf(window, window.folderEdit));
  EXPECT_EQ(window.folderEdit.FaceColor(), kWhite);
  window.ApplicationActivated(false);
  EXPECT_EQ(window.folderEdit.FaceColor(), kFormColor);
  window.ApplicationActivated(true);
  window.MouseMove(MiddleOf(window, window.helpText));
  EXPECT_EQ(window.folderEdit.FaceColor(), kFormColor);
  EXPECT_EQ(window.helpText.FaceColor(), kWhite);
  window.MouseLeave();
  EXPECT_EQ(window.helpText.FaceColor(), kFormColor);
  // The mouse stays with the pressed control: dragged off Start it is up and does not click.
  window.MouseDown(MouseButton::Left, MiddleOf(window, window.startButton));
  EXPECT_TRUE(window.startButton.Down());
  window.MouseMove({300, 230});
  EXPECT_FALSE(window.startButton.Down());
  window.MouseUp(MouseButton::Left, {300, 230});
  EXPECT_EQ(dialogs.Calls(), 0u);
  // The release reached it although the pointer was elsewhere: back over it, it is up.
  window.MouseMove(MiddleOf(window, window.startButton));
  EXPECT_FALSE(window.startButton.Down());
}

// The control a button was pressed on keeps the mouse until the last button is up: pressed on
// Info and released over browse, neither acts, also when another button was pressed and
// released meanwhile; afterwards each clicks on its own again.
TEST_F(MainWindowTest, APressOnOneButtonReleasedOverAnotherClicksNeither) {
  const Point info = MiddleOf(window, window.infoButton);
  const Point browse = MiddleOf(window, window.browseButton);
  for (const bool secondButton : {false, true}) {
    SCOPED_TRACE(secondButton ? "with the right button pressed and released meanwhile"
                              : "the left button alone");
    window.MouseMove(info);
    window.MouseDown(MouseButton::Left, info);
    EXPECT_TRUE(window.infoButton.Down());
    if (secondButton) {
      window.MouseDown(MouseButton::Right, info);
      window.MouseUp(MouseButton::Right, info);
    }
    window.MouseMove(browse);
    EXPECT_FALSE(window.infoButton.Down());
    EXPECT_FALSE(window.browseButton.Down());
    window.MouseUp(MouseButton::Left, browse);
    EXPECT_EQ(host.infoShown, 0);
    EXPECT_TRUE(dialogs.pickerPrompts.empty());
    // Back over Info with no button held, it is up.
    window.MouseMove(info);
    EXPECT_FALSE(window.infoButton.Down());
  }
  Click(window, window.browseButton);
  EXPECT_EQ(dialogs.pickerPrompts.size(), 1u);
  EXPECT_EQ(host.infoShown, 0);
  Click(window, window.infoButton);
  EXPECT_EQ(host.infoShown, 1);
  EXPECT_EQ(dialogs.pickerPrompts.size(), 1u);
}

TEST_F(MainWindowTest, TitleBarFollowsTheWindowsActivation) {
  EXPECT_TRUE(window.titleBar.Active());
  window.WindowActivated(false);
  EXPECT_FALSE(window.titleBar.Active());
  EXPECT_EQ(window.titleBar.TextColor(), kInactiveText);
  window.WindowActivated(true);
  EXPECT_EQ(window.titleBar.TextColor(), kWhite);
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

  const DrawnText caption = canvas.TextOf(window.titleBar.Caption());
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

  window.progressBar.SetVisible(true);
  window.progressBar.SetMax(2);
  window.progressBar.SetPosition(1);
  TestCanvas withBar(452, 248);
  window.Paint(withBar);
  EXPECT_EQ(withBar.At(4, 230), FlatProgressBar::kColorElement);
  EXPECT_EQ(withBar.At(4 + 220, 230), FlatProgressBar::kColor);
}

TEST_F(MainWindowTest, EmptyFieldStartsNothing) {
  Click(window, window.startButton);
  EXPECT_EQ(dialogs.Calls(), 0u);
  EXPECT_FALSE(window.progressBar.Visible());
}

TEST_F(MainWindowTest, FullRunByFileName) {
  MakeFiles({{"abba - waterloo.mp3", ""}, {"ABBA - sos.mp3", ""}, {"nodash.mp3", ""}});
  fs::create_directory(dir / "keep");
  WriteMp3(dir / "keep" / "x - y.mp3", 300);
  fs::create_directory(dir / "folder - like.mp3");
  const Snapshot before = TakeSnapshot(dir.path());
  bool hiddenAtSummary = false;
  dialogs.onMessage = [&] {
    hiddenAtSummary = !window.progressBar.Visible() && window.progressBar.Position() == 0;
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
  EXPECT_EQ(window.progressBar.Max(), 3);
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
  Click(window, window.startButton);
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{Summary(0, 1)});
  ExpectNothingLost(before, TakeSnapshot(dir.path()));
}

// The window sorts the MP3s, as it always did, and each one's lyrics, cue sheet and macOS twin
// go with it; the twin is no song, and a file of another format stays.
TEST_F(MainWindowTest, TheWindowsRunCarriesTheSongsCompanions) {
  MakeFiles({{"abba - waterloo.mp3", ""}});
  WriteFile(dir / "abba - waterloo.lrc", "lyrics");
  WriteFile(dir / "abba - waterloo.cue", "cue sheet");
  WriteFile(dir / "._abba - waterloo.mp3", "twin");
  WriteFile(dir / "queen - one.flac", "fLaC");
  const Snapshot before = TakeSnapshot(dir.path());
  StartRun();
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{Summary(1, 1)});
  const Snapshot after = TakeSnapshot(dir.path());
  ExpectNothingLost(before, after);
  EXPECT_EQ(Paths(after),
            (std::vector<std::string>{"Abba/._abba - waterloo.mp3", "Abba/abba - waterloo.cue",
                                      "Abba/abba - waterloo.lrc", "Abba/abba - waterloo.mp3",
                                      "queen - one.flac"}));
}

TEST_F(MainWindowTest, TagRunShowsProgressPerFileAndHandlesEventsOncePerFile) {
  const Snapshot before =
      MakeFiles({{"1.mp3", "queen"}, {"2.mp3", "queen"}, {"3.mp3", ""}, {"4.mp3", "abba"}});
  FaultyTag& probe = ArtistModeWithProbe();
  std::vector<int> positions;
  std::vector<int> rounds;
  probe.onOpen = [&](int, const std::string&) {
    EXPECT_TRUE(window.progressBar.Visible());
    positions.push_back(window.progressBar.Position());
    rounds.push_back(host.eventRounds);
  };
  StartRun();
  EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(rounds, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{Summary(3, 4)});
  EXPECT_FALSE(window.progressBar.Visible());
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
    EXPECT_FALSE(window.progressBar.Visible());
    EXPECT_EQ(window.progressBar.Max(), 100);  // never prepared for a run
    EXPECT_EQ(TakeSnapshot(dir.path()), before);
  }
}

// A file that cannot be opened or read stays where it is and the run goes on: the summary counts
// it as not sorted, and no error is shown.
TEST_F(MainWindowTest, AnUnreadableFileStaysAndTheRunGoesOn) {
  for (const FaultyTag::Fault fault : {FaultyTag::Fault::Open, FaultyTag::Fault::ShortRead}) {
    SCOPED_TRACE(static_cast<int>(fault));
    TempDir fresh;
    Id3v1 tag;
    tag.artist = "queen";
    for (const char* name : {"1.mp3", "2.mp3", "3.mp3"}) WriteMp3(fresh / name, 400, &tag);
    const Snapshot before = TakeSnapshot(fresh.path());
    FaultyTag& probe = ArtistModeWithProbe();
    probe.fault = fault;
    probe.faultAt = 1;
    std::string failedPath;
    probe.onOpen = [&](int index, const std::string& path) {
      if (index == 1) failedPath = path;
    };
    dialogs.questions.clear();
    dialogs.errors.clear();
    dialogs.messages.clear();
    window.folderEdit.TextEdited(fresh.str());
    Click(window, window.startButton);

    ASSERT_FALSE(failedPath.empty());
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{Summary(2, 3)});
    EXPECT_FALSE(window.progressBar.Visible());
    EXPECT_EQ(window.progressBar.Position(), 0);
    EXPECT_FALSE(window.Running());
    const Snapshot after = TakeSnapshot(fresh.path());
    ExpectNothingLost(before, after);
    EXPECT_TRUE(fs::exists(failedPath));
    int moved = 0;
    for (const auto& path : Paths(after)) moved += path.rfind("Queen/", 0) == 0;
    EXPECT_EQ(moved, 2);
  }
}

// A directory that cannot be listed is told by the error display before anything is asked:
// here its name is longer than any a file system takes, or on Windows (which takes such names)
// it is held by another program that shares it with nobody.
TEST_F(MainWindowTest, ADirectoryThatCannotBeListedIsShownByTheErrorDisplay) {
  const std::string typed = kWindows ? dir.str() : (dir / std::string(300, 'x')).string();
  const auto holder = HoldUnshared(dir.path());
  window.folderEdit.TextEdited(typed);
  Click(window, window.startButton);
  EXPECT_TRUE(dialogs.questions.empty());
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].rfind("Verzeichnis " + typed + " kann nicht gelesen werden: ", 0), 0u)
      << dialogs.errors[0];
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(window.progressBar.Visible());
  EXPECT_FALSE(window.Running());
}

// The window's runs keep a journal like the terminal's, and ordalo-cli --undo takes them back;
// a run whose journal cannot be made does not start, and the error display says why.
struct AcceptingUndo : UndoFrontEnd {
  bool ConfirmUndo(const JournalHeader&, std::size_t) override { return true; }
  void JournalDamaged(const std::string&, std::size_t) override {}
};

TEST_F(MainWindowTest, TheWindowsRunIsJournaledAndTakenBack) {
  const Snapshot before = MakeFiles({{"abba - a.mp3", ""}, {"queen - b.mp3", ""}});
  StartRun();
  ASSERT_EQ(dialogs.messages, std::vector<std::string>{Summary(2, 2)});
  AcceptingUndo undo;
  const UndoResult result = UndoLatestRun(undo, dir.str(), false);
  EXPECT_EQ(result.back, 2);
  EXPECT_EQ(result.run.mode, "filename");
  EXPECT_EQ(Paths(TakeSnapshot(dir.path())), Paths(before));
  ExpectNothingLost(before, TakeSnapshot(dir.path()));
}

TEST_F(MainWindowTest, ARunWhoseJournalCannotBeMadeIsShownByTheErrorDisplay) {
  const Snapshot before = MakeFiles({{"abba - a.mp3", ""}});
  TempDir state;
  WriteFile(state / "a-file", "");
  {
    const ScopedStateBase unwritable(state / "a-file");
    StartRun();
  }
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].rfind("Das Protokoll für die Rücknahme kann in ", 0), 0u)
      << dialogs.errors[0];
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(window.progressBar.Visible());
  EXPECT_EQ(Paths(TakeSnapshot(dir.path())), Paths(before));
  ExpectNothingLost(before, TakeSnapshot(dir.path()));
}

// The run takes the mode and the option when Start is pressed: clicks during the run change
// the buttons for the next run only. Read from the buttons as the run asks, a click on another
// mode would start a second pass that counts the moved files again, and the option would change
// the names of the files still to come.
TEST_F(MainWindowTest, ModeAndOptionAreTakenWhenStartIsPressed) {
  const Snapshot before =
      MakeFiles({{"abba - a.mp3", ""}, {"queen - b.mp3", ""}, {"nodash.mp3", ""}});
  host.onEvents = [&] {
    if (host.eventRounds != 1) return;
    Click(window, window.artistModeButton);
    Click(window, window.capitaliseSecondLine);
  };
  StartRun();
  EXPECT_TRUE(window.artistModeButton.Checked());
  EXPECT_FALSE(window.capitaliseCheckBox.Checked());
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
    Click(window, window.startButton);
    window.MoveFocus(&window.startButton);
    PressKey(window, Key::Space);
  });
  EXPECT_EQ(dialogs.questions.size(), 2u);
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(probe->opens, 3);
  ExpectNothingLost(before, TakeSnapshot(dir.path()));
}

// A close request during a run ends it after the file in hand, shows what was done so far, and
// then closes the window; the installer finds the window busy until then.
TEST_F(MainWindowTest, CloseDuringARunEndsItAfterTheFileInHandAndSaysSo) {
  // The system's close request arrives while the first file is in hand.
  const auto [before, probe] = RunOverThreeTaggedFiles([&] {
    host.CloseWindow();
    EXPECT_FALSE(host.closed);
  });
  EXPECT_EQ(probe->opens, 1);
  EXPECT_EQ(dialogs.messages,
            std::vector<std::string>{"Sortiervorgang unterbrochen. 1 Datei von insgesamt 3 "
                                     "sortiert, \r\n0 Dateien konnten nicht sortiert werden, 2 "
                                     "blieben unberührt."});
  EXPECT_EQ(dialogs.summaryDetails, std::vector<bool>{false});
  EXPECT_TRUE(host.closed);
  EXPECT_EQ(host.closeRequests, 2);  // the system's, and the window's own after the run
  EXPECT_EQ(host.busy, (std::vector<bool>{true, false}));
  EXPECT_FALSE(window.Running());
  const Snapshot after = TakeSnapshot(dir.path());
  ExpectNothingLost(before, after);
  int leftAtTop = 0;
  for (const auto& path : Paths(after)) leftAtTop += path.find('/') == std::string::npos;
  EXPECT_EQ(leftAtTop, 2);
}

// A close request while a question is open is refused and forgotten: the answer is the user's,
// and "Ja" then starts the run as asked.
TEST_F(MainWindowTest, ACloseRequestAtAQuestionIsRefusedAndForgotten) {
  const Snapshot before = MakeFiles({{"abba - a.mp3", ""}, {"queen - b.mp3", ""}});
  bool closedAtTheQuestion = true;
  dialogs.onQuestion = [&] {
    host.CloseWindow();
    closedAtTheQuestion = host.closed;
  };
  StartRun();
  EXPECT_FALSE(closedAtTheQuestion);
  EXPECT_FALSE(host.closed);
  EXPECT_EQ(dialogs.questions.size(), 2u);
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{Summary(2, 2)});
  ExpectNothingLost(before, TakeSnapshot(dir.path()));
}

// Before any question, Start checks the folder the field names: one that is not there or is a
// file is an error with ordalo-cli's words, "~" is the home folder on Linux, a journal that
// cannot be made is told too, and an empty field does nothing.
TEST_F(MainWindowTest, StartChecksTheFolderBeforeTheQuestions) {
  WriteFile(dir / "a-file.mp3", "x");
  TempDir home;
  fs::create_directory(home / "Musik");
  TempDir state;
  WriteFile(state / "a-file", "");
  const std::string missing = (dir / "Gibtsnicht").string();
  const std::string file = (dir / "a-file.mp3").string();
  struct Case {
    std::string typed;
    std::string error;  // "" for none: the questions come
    bool journalUnwritable = false;
  };
  std::vector<Case> cases = {
      {missing, "Verzeichnis \"" + missing + "\" nicht gefunden."},
      {"\"" + missing + "\"", "Verzeichnis \"" + missing + "\" nicht gefunden."},
      {file, "\"" + file + "\" ist kein Verzeichnis."},
      {"", ""},
      {dir.str(), "Das Protokoll für die Rücknahme kann in ", true},
  };
  if (!kWindows) {
    cases.push_back(
        {"~/Gibtsnicht", "Verzeichnis \"" + home.str() + "/Gibtsnicht\" nicht gefunden."});
    cases.push_back({"~/Musik", ""});
    cases.push_back({"~", ""});
  }
#ifndef _WIN32
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", home.str().c_str(), 1);
#endif
  dialogs.confirmationAnswer = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    dialogs.questions.clear();
    dialogs.errors.clear();
    window.folderEdit.TextEdited(c.typed);
    {
      std::optional<ScopedStateBase> unwritable;
      if (c.journalUnwritable) unwritable.emplace(state / "a-file");
      Click(window, window.startButton);
    }
    if (c.error.empty()) {
      EXPECT_TRUE(dialogs.errors.empty());
      EXPECT_EQ(dialogs.questions.size(), c.typed.empty() ? 0u : 1u);
      // The question names the folder as it is sorted: "~" is the home folder.
      if (!c.typed.empty()) {
        const std::string shown = c.typed == "~" ? home.str() + "\"" : home.str() + "/Musik\"";
        EXPECT_NE(dialogs.questions[0].find("\"" + shown), std::string::npos)
            << dialogs.questions[0];
      }
    } else {
      ASSERT_EQ(dialogs.errors.size(), 1u);
      EXPECT_EQ(dialogs.errors[0].substr(0, c.error.size()), c.error);
      EXPECT_TRUE(dialogs.questions.empty());
    }
  }
#ifndef _WIN32
  if (oldHome.empty())
    ::unsetenv("HOME");
  else
    ::setenv("HOME", oldHome.c_str(), 1);
#endif
  EXPECT_TRUE(fs::exists(dir / "a-file.mp3"));
}

// The summary offers "Details…" only when a file stayed; the list names each with its reason in
// ordalo-cli -v's words, under the summary.
TEST_F(MainWindowTest, DetailsOnlyWhenAFileStayed) {
  const Snapshot before = MakeFiles({{"abba - a.mp3", ""}, {"nodash.mp3", ""}});
  dialogs.detailsAnswer = true;
  StartRun();
  EXPECT_EQ(dialogs.summaryDetails, std::vector<bool>{true});
  ASSERT_EQ(dialogs.lists.size(), 1u);
  EXPECT_EQ(dialogs.lists[0].caption, "Details");
  EXPECT_EQ(dialogs.lists[0].heading, Summary(1, 2));
  EXPECT_EQ(dialogs.lists[0].lines,
            std::vector<std::string>{"\"nodash.mp3\" bleibt: kein Ordnername"});
  ExpectNothingLost(before, TakeSnapshot(dir.path()));

  // Every file moved: the box as ever, without "Details…".
  TempDir all;
  WriteMp3(all / "queen - b.mp3", 400);
  window.folderEdit.TextEdited(all.str());
  Click(window, window.startButton);
  EXPECT_EQ(dialogs.summaryDetails, (std::vector<bool>{true, false}));
  EXPECT_EQ(dialogs.lists.size(), 1u);
}

// The menu comes by a right click on the title bar and by its keys; Ctrl+Z takes the latest run
// back. The menu's keys open nothing while a run works.
TEST_F(MainWindowTest, TheMenusEntriesAndKeys) {
  std::vector<std::string> captions;
  for (const MenuEntry& entry : window.MenuEntries()) captions.push_back(entry.caption);
  EXPECT_EQ(captions,
            (std::vector<std::string>{"&Probelauf…", "&Letzten Sortiervorgang zurücknehmen…",
                                      "&Alle Musikdateien", "Mi&nimieren", "&Info", "&Schließen"}));
  EXPECT_EQ(window.MenuEntries()[1].shortcut, "Strg+Z");
  EXPECT_EQ(window.MenuEntries()[5].shortcut, "Alt+F4");
  EXPECT_TRUE(window.MenuEntries()[2].checkable);
  EXPECT_FALSE(window.MenuEntries()[2].checked);

  Click(window, window.titleBar, MouseButton::Right);
  ASSERT_EQ(host.menusShown.size(), 1u);
  EXPECT_EQ(host.menusShown[0], MiddleOf(window, window.titleBar));
  Click(window, window.titleBar);  // the left button moves the window, and opens nothing
  EXPECT_EQ(host.menusShown.size(), 1u);
  const KeyEvent opening[] = {{.key = Key::Space, .otherModifiers = true, .alt = true},
                              {.key = Key::ContextMenu},
                              {.key = Key::F10, .shift = true}};
  for (const KeyEvent& key : opening) {
    PressKey(window, key);
    EXPECT_EQ(host.menusShown.back(), (Point{0, 19}));
  }
  EXPECT_EQ(host.menusShown.size(), 4u);
  // Neither Space, F10 nor Z alone opens anything.
  for (const KeyEvent& key : {KeyEvent{.key = Key::F10}, KeyEvent{.key = Key::Z},
                              KeyEvent{.key = Key::Space, .shift = true}})
    PressKey(window, key);
  EXPECT_EQ(host.menusShown.size(), 4u);

  host.menuAnswer = MenuCommand::Minimise;
  Click(window, window.titleBar, MouseButton::Right);
  EXPECT_EQ(host.minimised, 1);
  host.menuAnswer = MenuCommand::Info;
  PressKey(window, {.key = Key::ContextMenu});
  EXPECT_EQ(host.infoShown, 1);
  host.menuAnswer = MenuCommand::Close;
  PressKey(window, {.key = Key::ContextMenu});
  EXPECT_TRUE(host.closed);

  // Ctrl+Z: the undo of the field's folder, which has no run.
  window.folderEdit.TextEdited(dir.str());
  PressKey(window, {.key = Key::Z, .otherModifiers = true, .control = true});
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0],
            "Im Ordner \"" + dir.str() +
                "\" gibt es keinen Sortiervorgang, der sich zurücknehmen ließe.");
}

// ordalo-cli --undo --yes over a directory: its status and what it wrote.
struct CliUndo {
  int status;
  std::string out, err;
};
CliUndo UndoByCli(const TempDir& directory) {
  CliOptions options;
  options.action = CliAction::Undo;
  options.assumeYes = true;
  options.directory = directory.str();
  std::istringstream in;
  std::ostringstream out, err;
  const int status = RunCli(options, {in, out, err, false, false});
  return {status, out.str(), err.str()};
}

// The dry run shows what Start then does, file by file, and changes nothing; the undo from the
// menu then gives the folder back exactly as ordalo-cli --undo does with a copy of it.
TEST_F(MainWindowTest, DryRunThenStartThenUndoGivesTheFolderBack) {
  const Snapshot before = MakeFiles(
      {{"abba - a.mp3", ""}, {"queen - b.mp3", ""}, {"abba - c.mp3", ""}, {"nodash.mp3", ""}});
  TempDir other;
  for (const auto& path : Paths(before)) fs::copy_file(dir / path, other / path);
  window.folderEdit.TextEdited(dir.str());
  host.menuAnswer = MenuCommand::DryRun;
  Click(window, window.titleBar, MouseButton::Right);
  EXPECT_TRUE(dialogs.questions.empty());
  EXPECT_EQ(TakeSnapshot(dir.path()), before);
  ASSERT_EQ(dialogs.lists.size(), 1u);
  EXPECT_EQ(dialogs.lists[0].caption, "Probelauf");
  EXPECT_EQ(dialogs.lists[0].heading,
            "Probelauf abgeschlossen. 3 Dateien von insgesamt 4 würden sortiert, \r\n"
            "1 Datei könnte nicht sortiert werden.");
  const std::vector<std::string> predicted = dialogs.lists[0].lines;
  EXPECT_EQ(predicted.size(), 4u);

  StartRun();
  const Snapshot sorted = TakeSnapshot(dir.path());
  ExpectNothingLost(before, sorted);
  // Each line of the dry run says where the file now lies, or that it stayed.
  std::vector<std::string> done;
  for (const std::string& path : Paths(sorted)) {
    const auto slash = path.find('/');
    if (slash == std::string::npos)
      done.push_back("\"" + path + "\" bleibt: kein Ordnername");
    else
      done.push_back("\"" + path.substr(slash + 1) + "\" -> \"" + path.substr(0, slash) +
                     platform::kPathSeparator + "\"");
  }
  std::vector<std::string> expected = predicted;
  std::sort(expected.begin(), expected.end());
  std::sort(done.begin(), done.end());
  EXPECT_EQ(done, expected);

  // The same files in another folder, sorted by the window too and taken back by ordalo-cli.
  window.folderEdit.TextEdited(other.str());
  Click(window, window.startButton);
  const CliUndo byCli = UndoByCli(other);
  EXPECT_EQ(byCli.status, 0) << byCli.err;
  EXPECT_EQ(Paths(TakeSnapshot(other.path())), Paths(before));
  window.folderEdit.TextEdited(dir.str());

  dialogs.questions.clear();
  host.menuAnswer = MenuCommand::Undo;
  Click(window, window.titleBar, MouseButton::Right);
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0].rfind("confirmation: Wollen Sie den Sortiervorgang vom ", 0), 0u)
      << dialogs.questions[0];
  EXPECT_NE(dialogs.questions[0].find("(filename, 3 Dateien) im Ordner \"" + dir.str() +
                                      "\" zurücknehmen ?"),
            std::string::npos)
      << dialogs.questions[0];
  EXPECT_EQ(dialogs.messages.back(),
            "Rücknahme abgeschlossen. 3 Dateien zurückverschoben, 0 Dateien konnten nicht "
            "zurückverschoben werden, 2 Ordner entfernt.");
  EXPECT_EQ(dialogs.messages.back() + "\n", byCli.out);
  EXPECT_EQ(dialogs.summaryDetails.back(), false);
  EXPECT_FALSE(window.progressBar.Visible());
  EXPECT_EQ(TakeSnapshot(dir.path()), before);
  // A second undo finds nothing left to take back.
  host.menuAnswer = std::nullopt;
  PressKey(window, {.key = Key::Z, .otherModifiers = true, .control = true});
  EXPECT_EQ(dialogs.errors.size(), 1u);
}

// The journal of the latest run in a directory, as ListRuns finds it.
fs::path JournalOf(const TempDir& directory) {
  const std::string text = directory.str();
  std::error_code reason;
  const std::vector<RunListing> runs = ListRuns(&text, reason);
  EXPECT_FALSE(reason) << reason.message();
  return runs.empty() ? fs::path() : fs::path(runs.front().journal);
}

// Where each record of a journal starts, in its order.
std::vector<std::size_t> RecordStarts(const std::string& bytes) {
  std::vector<std::size_t> starts;
  for (std::size_t at = kJournalFirstLine.size(); at + 8 <= bytes.size();) {
    starts.push_back(at);
    std::size_t length = 0;
    for (int i = 0; i < 4; ++i)
      length |= static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    at += 8 + length;
  }
  return starts;
}

// The undo from the menu ends in ordalo-cli --undo's words: after the same counts the same notes
// on files gone, folders that stay, a damaged journal and one without its end record, with the
// window's own next try; "Details…" comes where ordalo-cli ends with status 3. Two folders are
// sorted alike and changed alike, one taken back from the menu, the other by ordalo-cli.
TEST_F(MainWindowTest, TheMenusUndoEndsWithTheNotesOrdaloCliGives) {
  using Change = std::function<void(const fs::path& directory, const fs::path& journal)>;
  const auto flipByteIn = [](const std::string& name) {
    return [name](const fs::path&, const fs::path& journal) {
      std::string bytes = ReadFile(journal);
      const auto at = bytes.find(name);
      ASSERT_NE(at, std::string::npos) << name;
      bytes[at] ^= 0x40;
      WriteFile(journal, bytes);
    };
  };
  // Cuts the journal at `offset` bytes into the record of kind `kind`.
  const auto cutAt = [](char kind, std::size_t offset) {
    return [kind, offset](const fs::path&, const fs::path& journal) {
      const std::string bytes = ReadFile(journal);
      for (const std::size_t start : RecordStarts(bytes))
        if (bytes[start + 8] == kind) {
          WriteFile(journal, bytes.substr(0, start + offset));
          return;
        }
      FAIL() << "no record of kind " << kind;
    };
  };
  struct Case {
    const char* what;
    Change change;
    std::string notes;  // what the window's summary adds after its counts
    bool details;
  };
  const std::vector<Case> cases = {
      {"a file gone",
       [](const fs::path& directory, const fs::path&) {
         fs::remove(directory / "Queen" / "queen - b.mp3");
       },
       " 1 Datei ist weder im Ordner noch an ihrem alten Platz, ein anderes Programm hat sie "
       "fortbewegt.",
       false},
      {"a folder that stays",
       [](const fs::path& directory, const fs::path&) {
         WriteFile(directory / "Abba" / "cover.jpg", "ein Bild");
       },
       " 1 Ordner bleibt. Ein weiteres Zurücknehmen versucht den Rest erneut.", true},
      {"a file whose old name is taken",
       [](const fs::path& directory, const fs::path&) {
         WriteFile(directory / "abba - a.mp3", "eine andere Datei");
       },
       " 1 Ordner bleibt. Ein weiteres Zurücknehmen versucht den Rest erneut.", true},
      {"a damaged journal", flipByteIn("queen - b.mp3"),
       " 1 Ordner bleibt. Wegen der Beschädigung des Protokolls ist 1 Datei nicht erreichbar. "
       "Ein weiteres Zurücknehmen versucht den Rest erneut.",
       true},
      {"a journal damaged to its end", cutAt(kMoveRecord, 12),
       " 2 Ordner bleiben. Wegen der Beschädigung des Protokolls ist mindestens 1 Datei nicht "
       "erreichbar. Ein weiteres Zurücknehmen versucht den Rest erneut.",
       true},
      {"a journal without its end record", cutAt(kEndRecord, 0),
       " Das Protokoll endet ohne Abschluss: der Sortiervorgang wurde unterbrochen.", false},
  };
  host.menuAnswer = MenuCommand::Undo;
  dialogs.detailsAnswer = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir inWindow, byCli;
    std::vector<Snapshot> changed;
    std::vector<fs::path> journals;
    for (const TempDir* folder : {&inWindow, &byCli}) {
      WriteMp3(*folder / "abba - a.mp3", 400);
      WriteMp3(*folder / "abba - c.mp3", 401);
      WriteMp3(*folder / "queen - b.mp3", 402);
      window.folderEdit.TextEdited(folder->str());
      Click(window, window.startButton);
      ASSERT_EQ(dialogs.messages.back(), Summary(3, 3));
      journals.push_back(JournalOf(*folder));
      c.change(folder->path(), journals.back());
      changed.push_back(TakeSnapshot(folder->path()));
    }

    window.folderEdit.TextEdited(inWindow.str());
    const std::size_t listsBefore = dialogs.lists.size();
    Click(window, window.titleBar, MouseButton::Right);
    const std::string summary = dialogs.messages.back();
    EXPECT_EQ(summary.rfind("Rücknahme abgeschlossen. ", 0), 0u) << summary;
    const std::string counts = summary.substr(0, summary.find('.', 25) + 1);
    EXPECT_EQ(summary.substr(counts.size()), c.notes);
    EXPECT_EQ(dialogs.summaryDetails.back(), c.details);
    EXPECT_EQ(dialogs.lists.size(), listsBefore + (c.details ? 1 : 0));
    if (c.details) {
      EXPECT_EQ(dialogs.lists.back().caption, "Details");
      EXPECT_EQ(dialogs.lists.back().heading, summary);
    }

    const CliUndo cli = UndoByCli(byCli);
    EXPECT_EQ(cli.status, c.details ? 3 : 0) << cli.err;
    std::string told = cli.out;
    const std::string nextTry = "Ein weiteres --undo versucht den Rest erneut.";
    if (const auto at = told.find(nextTry); at != std::string::npos)
      told.replace(at, nextTry.size(), "Ein weiteres Zurücknehmen versucht den Rest erneut.");
    EXPECT_EQ(summary + "\n", told);
    // Details names what stayed as ordalo-cli does on standard error; the damage where the
    // window's journal has it.
    if (c.details) {
      std::vector<std::string> expected;
      std::istringstream lines(cli.err);
      for (std::string line; std::getline(lines, line);) {
        ASSERT_EQ(line.rfind("ordalo-cli: ", 0), 0u) << line;
        expected.push_back(line.substr(12));
        if (expected.back().starts_with("Protokoll "))
          expected.back() = DamagedJournalText(journals[0].string(),
                                               ParseJournal(ReadFile(journals[0])).damagedAt);
      }
      EXPECT_EQ(dialogs.lists.back().lines, expected);
    }

    // Both undos leave the folders alike, and every file there once with its bytes.
    EXPECT_EQ(Paths(TakeSnapshot(inWindow.path())), Paths(TakeSnapshot(byCli.path())));
    ExpectNothingLost(changed[0], TakeSnapshot(inWindow.path()));
    ExpectNothingLost(changed[1], TakeSnapshot(byCli.path()));
  }
}

// The drop rules, in the model both hosts ask: a folder goes alone, files of one folder name it,
// a link to a folder is that folder; several folders, a folder with files, files of several
// folders and anything that is not there are refused and leave the field as it was.
TEST_F(MainWindowTest, DropRules) {
  for (const char* folder : {"Musik", "Neu"}) fs::create_directories(dir / folder);
  WriteMp3(dir / "Musik" / "a - b.mp3", 300);
  WriteMp3(dir / "Musik" / "c - d.mp3", 301);
  WriteMp3(dir / "Neu" / "e - f.mp3", 302);
  std::error_code noLink;
  fs::create_directory_symlink(dir / "Neu", dir / "Verweis", noLink);
  const std::string musik = (dir / "Musik").string();
  struct Case {
    const char* what;
    std::vector<std::string> dropped;  // inside the directory
    std::optional<std::string> folder;
  };
  std::vector<Case> cases = {
      {"a folder", {"Musik"}, musik},
      {"a file names its folder", {"Musik/a - b.mp3"}, musik},
      {"files of one folder", {"Musik/a - b.mp3", "Musik/c - d.mp3"}, musik},
      {"two folders", {"Musik", "Neu"}, std::nullopt},
      {"a folder and a file", {"Neu", "Musik/a - b.mp3"}, std::nullopt},
      {"a file and a folder", {"Musik/a - b.mp3", "Neu"}, std::nullopt},
      {"files of two folders", {"Musik/a - b.mp3", "Neu/e - f.mp3"}, std::nullopt},
      {"nothing that is there", {"Fort"}, std::nullopt},
      {"a file and one that is not there", {"Musik/a - b.mp3", "Musik/fort.mp3"}, std::nullopt},
      {"nothing at all", {}, std::nullopt},
  };
  if (!noLink) cases.push_back({"a link to a folder", {"Verweis"}, (dir / "Verweis").string()});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> paths;
    for (const std::string& name : c.dropped)
      paths.push_back((dir / name).make_preferred().string());
    EXPECT_EQ(MainWindow::DroppedFolder(paths),
              c.folder ? std::optional<std::string>(fs::path(*c.folder).make_preferred().string())
                       : std::nullopt);
    window.folderEdit.SetText("alt");
    EXPECT_EQ(window.OnDropped(paths), c.folder.has_value());
    EXPECT_EQ(window.folderEdit.Text(),
              c.folder ? fs::path(*c.folder).make_preferred().string() : std::string("alt"));
  }
  EXPECT_EQ(dialogs.Calls(), 0u) << "a drop starts nothing";
}

// "Alle Musikdateien", checked in the menu: the question names the music files, and Start and
// the dry run take every format; unchecked again, the MP3s alone.
TEST_F(MainWindowTest, AllMusicFilesTakesEveryFormat) {
  MakeFiles({{"abba - a.mp3", ""}});
  WriteFile(dir / "queen - b.flac", std::string(400, '\0'));
  WriteFile(dir / "toto - c.ogg", std::string(400, '\0'));
  host.menuAnswer = MenuCommand::AllFormats;
  Click(window, window.titleBar, MouseButton::Right);
  EXPECT_TRUE(window.AllFormats());
  EXPECT_TRUE(window.MenuEntries()[2].checked);

  host.menuAnswer = MenuCommand::DryRun;
  window.folderEdit.TextEdited(dir.str());
  Click(window, window.titleBar, MouseButton::Right);
  ASSERT_EQ(dialogs.lists.size(), 1u);
  EXPECT_EQ(dialogs.lists[0].lines.size(), 3u) << "every music file in the dry run";

  dialogs.confirmationAnswer = false;
  StartRun();
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0], "confirmation: " + ConfirmationText(dir.str(), FormatSet::All()));
  EXPECT_NE(dialogs.questions[0].find("Musikdateien"), std::string::npos);

  host.menuAnswer = MenuCommand::AllFormats;
  Click(window, window.titleBar, MouseButton::Right);
  EXPECT_FALSE(window.AllFormats());
  dialogs.confirmationAnswer = true;
  StartRun();
  EXPECT_EQ(dialogs.questions[1], "confirmation: " + ConfirmationText(dir.str()));
  EXPECT_TRUE(fs::exists(dir / "queen - b.flac")) << "the MP3s alone";
  EXPECT_TRUE(fs::exists(dir / "Abba" / "abba - a.mp3"));
}

}  // namespace
