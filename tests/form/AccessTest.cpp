// SPDX-License-Identifier: MIT
// Both windows for a user without a mouse or without sight: Tab and Shift+Tab reach every
// control a mouse can use, the space bar presses what has the focus, the arrow keys move through
// the modes, the focus is shown only once the keyboard is used, and a screen reader learns each
// control's role, name and value.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <utility>

#include "FormTestSupport.h"
#include "InfoWindow.h"
#include "MainWindow.h"
#include "OrdaloConfig.h"

using namespace form_testing;

namespace {

class AccessTest : public testing::Test {
 protected:
  FixedMeasure measure;
  FakeDialogs dialogs;
  FakeMainHost mainHost;
  MainWindow main{mainHost, dialogs, measure};
  FakeOpener opener;
  FakeHost<FormHost> infoHost;
  InfoWindow info{infoHost, opener, measure};

  // As the hosts open them: the main window on its check box, the Info window on itself.
  void SetUp() override {
    main.MoveFocus(main.InitialFocus());
    info.MoveFocus(info.InitialFocus());
  }
};

TEST_F(AccessTest, TabVisitsEveryControlAMouseCanUseAndShiftTabGoesBack) {
  struct Row {
    const char* what;
    Form& form;
    FlatRadioButton* checked;  // the mode checked first
    std::vector<Control*> order;
  };
  const auto mainOrder = [this](Control* mode) {
    return std::vector<Control*>{&main.folderEdit,         mode,
                                 &main.capitaliseCheckBox, &main.browseButton,
                                 &main.startButton,        &main.infoButton,
                                 &main.closeButton};
  };
  const Row rows[] = {
      {"main window, file names", main, &main.fileNameModeButton,
       mainOrder(&main.fileNameModeButton)},
      {"main window, artists", main, &main.artistModeButton, mainOrder(&main.artistModeButton)},
      {"main window, albums", main, &main.albumModeButton, mainOrder(&main.albumModeButton)},
      {"Info window",
       info,
       nullptr,
       {&info.updatesButton, &info.mailLink, &info.homePageLink, &info.picture}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<Control*> order = row.order;
    if (row.checked) {
      Click(row.form, *row.checked);
      order.insert(order.begin() + 1, &main.helpText);  // the help text follows the field
    }
    row.form.MoveFocus(order.back());
    for (Control* next : order) {
      PressKey(row.form, Key::Tab);
      EXPECT_EQ(row.form.FocusedControl(), next) << next->Name();
    }
    for (auto it = order.rbegin() + 1; it != order.rend(); ++it) {
      PressKey(row.form, Key::Tab, true);
      EXPECT_EQ(row.form.FocusedControl(), *it) << (*it)->Name();
    }
    PressKey(row.form, Key::Tab, true);
    EXPECT_EQ(row.form.FocusedControl(), order.back());
  }
  // The Info window opens on itself: Tab starts at the first stop, Shift+Tab at the last.
  EXPECT_EQ(info.InitialFocus(), nullptr);
  for (const bool back : {false, true}) {
    info.MoveFocus(nullptr);
    PressKey(info, Key::Tab, back);
    EXPECT_EQ(info.FocusedControl(),
              back ? static_cast<Control*>(&info.picture) : &info.updatesButton);
    EXPECT_EQ(infoHost.focusMoves.back(), info.FocusedControl());
  }
}

// Down while the key is held (nothing yet), acting on its release; a screen reader's default
// action does the same.
TEST_F(AccessTest, SpacePressesTheFocusedButtonLinkPictureOrCheckBox) {
  int toggles = 0;
  main.capitaliseCheckBox.OnClick = [&] { ++toggles; };
  dialogs.folder = "/musik";  // what the picker puts into the field
  dialogs.confirmationAnswer = false;
  struct Row {
    Form& form;
    Control& control;
    std::function<int()> acted;
  };
  const Row rows[] = {
      {main, main.browseButton, [&] { return static_cast<int>(dialogs.pickerPrompts.size()); }},
      // "/musik" is not there: the error display says so, before any question.
      {main, main.startButton, [&] { return static_cast<int>(dialogs.errors.size()); }},
      {main, main.infoButton, [&] { return mainHost.infoShown; }},
      {main, main.closeButton, [&] { return mainHost.closeRequests; }},
      {main, main.capitaliseCheckBox, [&] { return toggles; }},
      {info, info.updatesButton, [&] { return static_cast<int>(opener.opened.size()); }},
      {info, info.mailLink, [&] { return static_cast<int>(opener.opened.size()); }},
      {info, info.homePageLink, [&] { return static_cast<int>(opener.opened.size()); }},
      {info, info.picture, [&] { return infoHost.closeRequests; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control.Name());
    const int before = row.acted();
    row.form.MoveFocus(&row.control);
    EXPECT_TRUE(row.form.KeyDown({.key = Key::Space}));
    if (auto* button = dynamic_cast<FlatButton*>(&row.control)) {
      EXPECT_TRUE(button->Down());
    }
    EXPECT_EQ(row.acted(), before);
    EXPECT_TRUE(row.form.KeyUp({.key = Key::Space}));
    EXPECT_EQ(row.acted(), before + 1);
    row.control.Click();
    EXPECT_EQ(row.acted(), before + 2);
  }
  EXPECT_EQ(opener.opened, (std::vector<std::string>{
                               InfoWindow::UpdateCheckAddress(), InfoWindow::UpdateCheckAddress(),
                               InfoWindow::MailAddress(), InfoWindow::MailAddress(),
                               InfoWindow::HomePageAddress(), InfoWindow::HomePageAddress()}));
}

// Down and Right go to the next mode and check it, Up and Left to the one before, round the
// end and past a hidden one; the space bar and arrows with Ctrl check nothing.
TEST_F(AccessTest, ArrowKeysMoveThroughTheModesAndCheckThem) {
  FlatRadioButton* const fileName = &main.fileNameModeButton;
  FlatRadioButton* const artist = &main.artistModeButton;
  FlatRadioButton* const album = &main.albumModeButton;
  struct Row {
    KeyEvent key;
    FlatRadioButton* checked;  // afterwards, also focused
  };
  const Row rows[] = {
      {{.key = Key::Down}, artist},
      {{.key = Key::Right}, album},
      {{.key = Key::Down}, fileName},
      {{.key = Key::Up}, album},
      {{.key = Key::Left}, artist},
      {{.key = Key::Space}, artist},
      {{.key = Key::Down, .otherModifiers = true}, artist},
  };
  int clicks = 0;
  for (FlatRadioButton* mode : {fileName, artist, album}) mode->OnClick = [&] { ++clicks; };
  main.MoveFocus(fileName);
  for (const Row& row : rows) {
    PressKey(main, row.key);
    EXPECT_EQ(main.FocusedControl(), row.checked) << row.checked->Name();
    for (FlatRadioButton* mode : {fileName, artist, album})
      EXPECT_EQ(mode->Checked(), mode == row.checked) << mode->Name();
  }
  EXPECT_EQ(clicks, 5);
  album->SetVisible(false);
  PressKey(main, Key::Down);
  EXPECT_TRUE(fileName->Checked());
  // Elsewhere the arrow keys are no key of the window's: the host passes them on.
  main.MoveFocus(&main.startButton);
  EXPECT_FALSE(main.KeyDown({.key = Key::Down}));
  EXPECT_TRUE(fileName->Checked());
}

// A mouse user never sees the dotted mark on a button; the first Tab, arrow key or space bar
// shows it from then on, and the focused control is painted again for it.
TEST_F(AccessTest, FocusIsShownOnlyOnceTheKeyboardIsUsed) {
  struct Row {
    KeyEvent key;
    bool shows;
  };
  const Row rows[] = {
      {{.key = Key::Tab}, true},    {{.key = Key::Tab, .shift = true}, true},
      {{.key = Key::Down}, true},   {{.key = Key::Space}, true},
      {{.key = Key::Enter}, false}, {{.key = Key::Escape}, false},
      {{.key = Key::Other}, false},
  };
  for (const Row& row : rows) {
    MainWindow window{mainHost, dialogs, measure};
    window.MoveFocus(window.InitialFocus());
    Click(window, window.startButton);
    Click(window, window.infoButton);
    EXPECT_FALSE(window.FocusShown());
    CountingView view;
    window.infoButton.SetView(&view);
    window.KeyDown(row.key);
    window.KeyUp(row.key);
    EXPECT_EQ(window.FocusShown(), row.shows);
    EXPECT_EQ(view.invalidations > 0, row.shows);
    window.infoButton.SetView(nullptr);
  }
  // Painted: the button's white face, with every other pixel of the mark inverted once shown.
  const Rect start = main.WindowRect(main.startButton);
  const Point mark{start.left + 2, start.top + 2};
  Click(main, main.startButton);
  TestCanvas byMouse(452, 248);
  main.Paint(byMouse);
  EXPECT_EQ(byMouse.At(mark.x, mark.y), kWhite);
  PressKey(main, Key::Space);  // the field is empty: nothing is asked
  TestCanvas byKeyboard(452, 248);
  main.Paint(byKeyboard);
  EXPECT_EQ(byKeyboard.At(mark.x, mark.y), kBlack);
  EXPECT_EQ(byKeyboard.At(mark.x + 1, mark.y), kWhite);
  EXPECT_EQ(dialogs.Calls(), 0u);
  // Each window keeps its own: the Info window still hides it.
  EXPECT_FALSE(info.FocusShown());
}

TEST_F(AccessTest, EveryControlHasARoleAndAName) {
  struct Row {
    const Control& control;
    AccessibleRole role;
    std::string name;
  };
  using R = AccessibleRole;
  const Row mainRows[] = {
      {main.titleBar, R::TitleBar, "::: " ORDALO_PUBLISHER_SITE "  Ordalo"},
      {main.closeButton, R::PushButton, "Schließen"},
      {main.folderLabel, R::StaticText, "Verzeichnis:"},
      {main.folderEdit, R::Text, "Verzeichnis"},
      {main.browseButton, R::PushButton, "Ordner wählen"},
      {main.fileNameModeButton, R::RadioButton, "Wort vor dem \"-\" im Dateinamen sortieren"},
      {main.artistModeButton, R::RadioButton, "Nach dem Interpreten im ID3-Tag sortieren"},
      {main.albumModeButton, R::RadioButton, "Nach dem Album im ID3-Tag sortieren"},
      {main.capitaliseCheckBox, R::CheckBox,
       "Jedes neue Wort im \"Ordner Namen\" mit einem Großbuchstaben beginnen."},
      {main.capitaliseSecondLine, R::StaticText, "einem Großbuchstaben beginnen."},
      {main.startButton, R::PushButton, "Start"},
      {main.infoButton, R::PushButton, "Info"},
      {main.helpText, R::Text, "Hilfe"},
      {main.progressBar, R::ProgressBar, "Fortschritt"},
  };
  const Row infoRows[] = {
      {info.picture, R::PushButton, "Bild: schließt das Fenster"},
      {info.versionLabel, R::StaticText, "Version " ORDALO_VERSION},
      {info.creditLabel, R::StaticText, ORDALO_AUTHOR_CREDIT},
      {info.mailLabel, R::StaticText, "Email:"},
      {info.mailLink, R::Link, ORDALO_PUBLISHER_MAIL},
      {info.homePageLabel, R::StaticText, "www:"},
      {info.homePageLink, R::Link, ORDALO_PUBLISHER_HOST},
      {info.updatesButton, R::PushButton, "Updates ?"},
  };
  for (const auto& [form, rows] :
       {std::pair<const Form*, std::span<const Row>>{&main, mainRows}, {&info, infoRows}}) {
    std::vector<const Control*> inTable;
    for (const Row& row : rows) {
      SCOPED_TRACE(row.control.Name());
      inTable.push_back(&row.control);
      EXPECT_EQ(row.control.Role(), row.role);
      EXPECT_EQ(row.control.AccessibleName(), row.name);
    }
    EXPECT_EQ(inTable,
              std::vector<const Control*>(form->Controls().begin(), form->Controls().end()));
  }
}

// The field's text, the help text's lines and the progress in whole per cent; the bar tells of
// a new value only when the per cent changes.
TEST_F(AccessTest, ValuesAreTheTextsAndTheProgress) {
  main.folderEdit.TextEdited("/musik");
  EXPECT_EQ(main.folderEdit.AccessibleValue(), "/musik");
  EXPECT_TRUE(
      main.helpText.AccessibleValue().starts_with("Bitte geben Sie ein Verzeichnis \nan, "));
  EXPECT_EQ(main.startButton.AccessibleValue(), "");
  CountingView view;
  main.progressBar.SetView(&view);
  EXPECT_EQ(main.progressBar.AccessibleValue(), "0 %");
  main.progressBar.SetMax(400);
  for (int position = 1; position <= 8; ++position) main.progressBar.SetPosition(position);
  EXPECT_EQ(main.progressBar.AccessibleValue(), "2 %");
  EXPECT_EQ(view.valueChanges, 2);
  main.progressBar.SetPosition(400);
  EXPECT_EQ(main.progressBar.AccessibleValue(), "100 %");
  main.progressBar.SetView(nullptr);
}

}  // namespace
