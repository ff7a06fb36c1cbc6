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
#include "SortSandbox.h"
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
  EXPECT_EQ(window.tagReader->GenreID(), 0);
  EXPECT_TRUE(window.tagReader->EditAutoSave());
  EXPECT_EQ(window.helpText.Lines(),
            (std::vector<std::string>{
                "Bitte geben Sie ein Verzeichnis ", "an, \"Ordalo\" sucht dann die ",
                "MP3's in diesem Verzeichnis, erstellt ", "entweder Ordner für:", "",
                "- die Interpreten (Wort vor dem \"-\" im ", "Dateinamen)  ",
                "- die Interpreten nach dem ID3-Tag", "- das Album nach dem ID3-Tag", "",
                " und verschiebt die MP3's dort hinein."}));
  EXPECT_EQ(window.browseButton.Glyph().Width(), 18);
}

// Every control's place, size and caption as the window is designed. Labels take the size of
// their text, so only their place is fixed.
TEST_F(MainWindowTest, LayoutAsDesigned) {
  struct Row {
    const Control& control;
    Rect bounds;
    std::string caption;
    bool sizedToText = false;
    const Control* parent = nullptr;
  };
  const Row rows[] = {
      {window.titleBar, {0, 0, 452, 19}, "::: " ORDALO_PUBLISHER_SITE "  Ordalo"},
      {window.closeButton, {432, 0, 19, 19}, "", false, &window.titleBar},
      {window.folderLabel, {10, 34, 57, 13}, "Verzeichnis:", true},
      {window.folderEdit, {10, 52, 170, 19}, ""},
      {window.browseButton, {189, 49, 25, 25}, ""},
      {window.fileNameModeButton, {9, 79, 223, 17}, "Wort vor dem \"-\" im Dateinamen sortieren"},
      {window.artistModeButton, {9, 96, 237, 17}, "Nach dem Interpreten im ID3-Tag sortieren "},
      {window.albumModeButton, {9, 115, 237, 17}, "Nach dem Album im ID3-Tag sortieren "},
      {window.capitaliseCheckBox, {10, 143, 217, 17}, "Jedes neue Wort im \"Ordner Namen\" mit"},
      {window.capitaliseSecondLine, {27, 158, 160, 13}, "einem Großbuchstaben beginnen.", true},
      {window.startButton, {11, 189, 162, 25}, "Start"},
      {window.infoButton, {193, 189, 25, 25}, ""},
      {window.helpText, {258, 33, 185, 169}, ""},
      {window.progressBar, {2, 224, 444, 16}, ""},
  };
  std::vector<const Control*> inTable;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control.Name());
    inTable.push_back(&row.control);
    Rect expected = row.bounds;
    if (row.sizedToText) {
      const Size text = measure.TextBox(row.caption, window.TextFont());
      expected.width = text.width;
      expected.height = text.height;
    }
    EXPECT_EQ(row.control.Bounds(), expected);
    EXPECT_EQ(row.control.Parent(), row.parent);
    EXPECT_EQ(window.Find(row.control.Name()), &row.control);
    std::string caption;
    if (auto* button = dynamic_cast<const FlatButton*>(&row.control)) caption = button->Caption();
    if (auto* toggle = dynamic_cast<const FlatToggle*>(&row.control)) caption = toggle->Caption();
    if (auto* label = dynamic_cast<const Label*>(&row.control)) caption = label->Caption();
    if (auto* bar = dynamic_cast<const FlatTitlebar*>(&row.control)) caption = bar->Caption();
    EXPECT_EQ(caption, row.caption);
  }
  // The table holds every control of the window, in the order they lie on each other.
  EXPECT_EQ(inTable,
            std::vector<const Control*>(window.Controls().begin(), window.Controls().end()));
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

// Whatever end of a run comes with an error text, the error display shows it: here the
// directory cannot be listed, its name being longer than any a file system takes, or on Windows
// (which takes such names) it being held by another program that shares it with nobody.
TEST_F(MainWindowTest, ADirectoryThatCannotBeListedIsShownByTheErrorDisplay) {
  const std::string typed = kWindows ? dir.str() : (dir / std::string(300, 'x')).string();
  const auto holder = HoldUnshared(dir.path());
  window.folderEdit.TextEdited(typed);
  Click(window, window.startButton);
  EXPECT_EQ(dialogs.questions.size(), 2u);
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
