// SPDX-License-Identifier: MIT
// Both windows in English, as the model gives them to either host: the captions, the help text,
// the picker's prompt, and the run's questions, summary and errors. German is every other
// test's language.
#include <gtest/gtest.h>

#include "FormTestSupport.h"
#include "InLanguage.h"
#include "InfoWindow.h"
#include "MainWindow.h"
#include "OrdaloConfig.h"
#include "TestFiles.h"

using namespace form_testing;
using namespace testing_files;

namespace {

// Checks the English texts of both window models, from captions and accessible names to the
// questions and summary of a sort over real files. The fixture builds a main window and an Info
// window on fakes that record calls instead of showing dialogs, so a test drives a window and then
// compares the recorded texts. Member order matters: C++ constructs them from top to bottom, so
// the language and the fakes exist before the windows that are built from them, and they are
// destroyed after them.
class EnglishWindowsTest : public testing::Test {
 protected:
  InLanguage english{ordalo::Language::English};  // first: before the windows
  FixedMeasure measure;
  FakeDialogs dialogs;
  FakeMainHost host;
  FakeOpener opener;
  FakeHost<FormHost> infoHost;
  MainWindow window{host, dialogs, measure};
  InfoWindow info{infoHost, opener, measure};
};

}  // namespace

// The last check would catch a label measured in the wrong language: "Folder:" has 7 characters,
// so it is 7 * 6 + 1 = 43 pixels wide, while the German "Verzeichnis:" would give 12 * 6 + 1 = 73.
TEST_F(EnglishWindowsTest, CaptionsAndHelpText) {
  const std::pair<std::string, std::string> captions[] = {
      {window.folderLabel.Caption(), "Folder:"},
      {window.fileNameModeButton.Caption(), "Sort by the word before \"-\" in file names"},
      {window.artistModeButton.Caption(), "Sort by the artist in the ID3 tag"},
      {window.albumModeButton.Caption(), "Sort by the album in the ID3 tag"},
      {window.capitaliseCheckBox.Caption(), "Start every new word of the folder name"},
      {window.capitaliseSecondLine.Caption(), "with a capital letter."},
      {window.startButton.Caption(), "Start"},
      {info.updatesButton.Caption(), "Updates?"},
      {info.creditLabel.Caption(), ORDALO_AUTHOR_CREDIT_ENGLISH},
      {window.titleBar.Caption(), "::: " ORDALO_PUBLISHER_SITE "  Ordalo"},
      {info.Caption(), "Info"},
  };
  // Inside this loop `english` is the expected text and hides the fixture's member of that name.
  for (const auto& [shown, english] : captions) EXPECT_EQ(shown, english);
  EXPECT_EQ(window.helpText.Lines(),
            (std::vector<std::string>{
                "Please enter a folder. \"Ordalo\" ", "then looks for the MP3s in it, ",
                "creates folders either for:", "", "- the artists (word before the \"-\" ",
                "in the file name)", "- the artists by the ID3 tag", "- the albums by the ID3 tag",
                "", "and moves the MP3s into them."}));
  // What a screen reader says of the controls without a caption of their own, and of the box.
  const std::pair<std::string, std::string> names[] = {
      {window.closeButton.AccessibleName(), "Close"},
      {window.folderEdit.AccessibleName(), "Folder"},
      {window.browseButton.AccessibleName(), "Choose folder"},
      {window.infoButton.AccessibleName(), "Info"},
      {window.helpText.AccessibleName(), "Help"},
      {window.progressBar.AccessibleName(), "Progress"},
      {window.capitaliseCheckBox.AccessibleName(),
       "Start every new word of the folder name with a capital letter."},
      {info.picture.AccessibleName(), "Picture: closes the window"},
  };
  // The check box's visible text is split over the box and the label below it; its accessible name
  // has to join both halves into one sentence.
  for (const auto& [said, english] : names) EXPECT_EQ(said, english);
  // A label sized to its text takes the English text's size.
  EXPECT_EQ(window.folderLabel.Bounds().width, measure.TextBox("Folder:", window.TextFont()).width);
}

TEST_F(EnglishWindowsTest, TheRunAsksAndSumsUpInEnglish) {
  TempDir dir;
  WriteMp3(dir / "abba - waterloo.mp3", 400);
  WriteMp3(dir / "solo.mp3", 401);
  const Snapshot before = TakeSnapshot(dir.path());
  window.OnCreated();
  // With `dialogs.folder` unset the picker returns no choice, so this click only serves to record
  // the prompt. The folder is typed afterwards because a picker without a choice empties the
  // field.
  Click(window, window.browseButton);
  EXPECT_EQ(dialogs.pickerPrompts, std::vector<std::string>{"Folder to sort:"});
  window.folderEdit.TextEdited(dir.str());
  Click(window, window.startButton);
  // Both fake answers default to yes, so the run gets past the two questions, and their order in
  // the list is the order asked.
  EXPECT_EQ(
      dialogs.questions,
      (std::vector<std::string>{
          "confirmation: Do you want to sort all *.mp3 files in the folder \"" + dir.str() + "\"?",
          "warning: The program cannot undo the sorting.\r\nContinue?"}));
  // Only "abba - waterloo.mp3" has a "-" to take an artist from; "solo.mp3" has none and stays,
  // hence 1 of 2.
  EXPECT_EQ(dialogs.messages,
            std::vector<std::string>{
                "Sorting complete. Files sorted: 1 of 2.\r\nFiles that could not be sorted: 1."});
  ExpectNothingLost(before, TakeSnapshot(dir.path()));
}
