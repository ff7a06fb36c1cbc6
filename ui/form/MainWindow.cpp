// SPDX-License-Identifier: MIT
#include "MainWindow.h"

#include "FileOps.h"
#include "FileSystem.h"
#include "Journal.h"
#include "Language.h"
#include "MP3Tag.h"
#include "OrdaloConfig.h"
#include "PathRules.h"
#include "SortRun.h"

namespace ordalo {

namespace {

constexpr const char* kBarCaption = "::: " ORDALO_PUBLISHER_SITE "  Ordalo";

// The folder a dropped path names: itself when it is a folder (or a link to one), the folder it
// lies in when it is anything else that is there; nothing when it is not there.
std::optional<std::string> FolderNamedBy(const std::string& path) {
  platform::Directory directory;
  const auto error = platform::OpenDirectory(path, directory);
  if (!error) return path;
  if (error != std::errc::not_a_directory) return std::nullopt;
  std::string folder = DirectoryOf(path);
  // A root keeps its separator ("/", "C:\").
  if (folder.size() > 1 && folder[folder.size() - 2] != ':') folder.pop_back();
  return folder;
}

// A text's lines, split at its line feeds.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    lines.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

}  // namespace

// The run as the window drives it: the directory from the field, questions and the summary
// through the dialogs, the progress bar on the window, and the window's events once per file.
//
// The mode and the option are taken once, when Start is pressed; clicks during a run change the
// buttons for the next run. The run asks for the mode before each pass and for the option at
// each file while the controls stay live, so answers read from the buttons at those moments
// would let a click mid-run start a second pass in another mode, which counts the moved files
// again and sorts one run in two modes.
class MainWindow::RunFrontEnd : public SortFrontEnd {
 public:
  explicit RunFrontEnd(MainWindow& window)
      : window_(window),
        modes_{window.fileNameModeButton.Checked(), window.artistModeButton.Checked(),
               window.albumModeButton.Checked()},
        capitalise_(window.capitaliseCheckBox.Checked()) {}

  std::string DirectoryText() override { return window_.folderEdit.Text(); }
  bool IsModeChecked(SortMode mode) override {
    switch (mode) {
      case smFileName:
        return modes_[0];
      case smTagArtist:
        return modes_[1];
      case smTagAlbum:
        return modes_[2];
    }
    return false;
  }
  bool CapitaliseChecked() override { return capitalise_; }

  bool AskConfirmation(const std::string& text) override {
    return window_.dialogs_.AskConfirmation(text) && !window_.closeRequested_;
  }
  bool AskWarning(const std::string& text) override {
    return window_.dialogs_.AskWarning(text) && !window_.closeRequested_;
  }
  void ShowMessage(const std::string& text) override { window_.dialogs_.ShowMessage(text); }

  void SetProgressMax(int max) override { window_.progressBar.SetMax(max); }
  void SetProgressPosition(int position) override { window_.progressBar.SetPosition(position); }
  void SetProgressVisible(bool visible) override { window_.progressBar.SetVisible(visible); }
  void ProcessPendingEvents() override { window_.host_.ProcessPendingEvents(); }
  bool StopRequested() override { return window_.closeRequested_; }

 private:
  MainWindow& window_;
  const bool modes_[3];
  const bool capitalise_;
};

MainWindow::MainWindow(MainWindowHost& host, Dialogs& dialogs, const TextMeasure& measure)
    : Form(host, measure, kApplicationTitle, {452, 248}),
      tagReader(std::make_unique<TMP3Tag>()),
      host_(host),
      dialogs_(dialogs) {
  Add(titleBar);
  Add(closeButton, &titleBar);
  for (Control* control : std::initializer_list<Control*>{
           &folderLabel, &folderEdit, &browseButton, &fileNameModeButton, &artistModeButton,
           &albumModeButton, &capitaliseCheckBox, &capitaliseSecondLine, &startButton, &infoButton,
           &helpText, &progressBar})
    Add(*control);

  // A screen reader names each control by its caption; the others, and the check box whose
  // caption runs on in a label of its own, are named here.
  titleBar.SetBounds({0, 0, 452, 19});
  titleBar.SetCaption(kBarCaption);
  closeButton.SetBounds({432, 0, 19, 19});
  closeButton.SetGlyph(GlyphBitmap(Glyph::Cross));
  closeButton.SetTransparent(true);
  closeButton.SetAccessibleName(Tr("Schließen"));

  folderLabel.SetBounds({10, 34, 0, 0});
  folderLabel.SetCaption(Tr("Verzeichnis:"));
  folderEdit.SetBounds({10, 52, 170, 19});
  folderEdit.SetAccessibleName(Tr("Verzeichnis"));
  browseButton.SetBounds({189, 49, 25, 25});
  browseButton.SetGlyph(GlyphBitmap(Glyph::Folder));
  browseButton.SetAccessibleName(Tr("Ordner wählen"));

  fileNameModeButton.SetBounds({9, 79, 223, 17});
  fileNameModeButton.SetCaption(Tr("Wort vor dem \"-\" im Dateinamen sortieren"));
  artistModeButton.SetBounds({9, 96, 237, 17});
  artistModeButton.SetCaption(Tr("Nach dem Interpreten im ID3-Tag sortieren "));
  albumModeButton.SetBounds({9, 115, 237, 17});
  albumModeButton.SetCaption(Tr("Nach dem Album im ID3-Tag sortieren "));
  fileNameModeButton.SetChecked(true);

  capitaliseCheckBox.SetBounds({10, 143, 217, 17});
  capitaliseCheckBox.SetCaption(Tr("Jedes neue Wort im \"Ordner Namen\" mit"));
  capitaliseCheckBox.SetChecked(true);
  // Both lines of the caption, as one sentence.
  capitaliseCheckBox.SetAccessibleName(capitaliseCheckBox.Caption() + " " +
                                       Tr("einem Großbuchstaben beginnen."));
  capitaliseSecondLine.SetBounds({27, 158, 0, 0});
  capitaliseSecondLine.SetCaption(Tr("einem Großbuchstaben beginnen."));

  startButton.SetBounds({11, 189, 162, 25});
  startButton.SetCaption(Tr("Start"));
  startButton.SetGlyph(GlyphBitmap(Glyph::Loudspeaker));
  infoButton.SetBounds({193, 189, 25, 25});
  infoButton.SetGlyph(GlyphBitmap(Glyph::Info));
  infoButton.SetAccessibleName(Tr("Info"));

  helpText.SetBounds({258, 33, 185, 169});
  helpText.SetAccessibleName(Tr("Hilfe"));
  // One text in the catalogue, its lines as the memo shows them (blanks at their ends belong to
  // the text); a long line wraps at the memo's width.
  helpText.SetLines(
      Lines(Tr("Bitte geben Sie ein Verzeichnis \n"
               "an, \"Ordalo\" sucht dann die \n"
               "MP3's in diesem Verzeichnis, erstellt \n"
               "entweder Ordner für:\n"
               "\n"
               "- die Interpreten (Wort vor dem \"-\" im \n"
               "Dateinamen)  \n"
               "- die Interpreten nach dem ID3-Tag\n"
               "- das Album nach dem ID3-Tag\n"
               "\n"
               " und verschiebt die MP3's dort hinein.")));

  progressBar.SetBounds({2, 224, 444, 16});
  progressBar.SetMin(0);
  progressBar.SetMax(100);
  progressBar.SetVisible(false);
  progressBar.SetAccessibleName(Tr("Fortschritt"));

  // Tab goes field, help text, the checked radio button, check box, and then on to every button
  // a mouse can press, so that the keyboard reaches them all: browse, Start, Info, the cross.
  SetTabOrder({&folderEdit, &helpText, &fileNameModeButton, &artistModeButton, &albumModeButton,
               &capitaliseCheckBox, &browseButton, &startButton, &infoButton, &closeButton});
  SetInitialFocus(capitaliseCheckBox);

  tagReader->SetName("tagReader");
  tagReader->SetGenreID(0);
  tagReader->SetEditAutoSave(true);

  browseButton.OnClick = [this] { OnBrowseClicked(); };
  startButton.OnClick = [this] { OnStartClicked(); };
  infoButton.OnClick = [this] { OnInfoClicked(); };
  closeButton.OnClick = [this] { OnCloseClicked(); };
  capitaliseSecondLine.OnClick = [this] { OnCapitaliseSecondLineClicked(); };
}

MainWindow::~MainWindow() = default;

void MainWindow::OnCreated() {
  host_.SetApplicationTitle(kApplicationTitle);
}

void MainWindow::PaintBackground(Canvas& canvas) const {
  const Rect client{0, 0, ClientSize().width, ClientSize().height};
  canvas.FillRect(client, kColor);
  canvas.FrameRect(client, kBlack);
}

bool MainWindow::OnCloseRequest() {
  if (!running_) return true;
  closeRequested_ = true;
  return false;
}

void MainWindow::OnBrowseClicked() {
  folderEdit.SetText(
      dialogs_.PickFolder(*this, Tr("Sortier-Verzeichnis:")).value_or(std::string()));
}

void MainWindow::OnStartClicked() {
  // Start pressed again while a run handles its events would begin a second run inside the
  // first one over the same files.
  if (running_) return;
  running_ = true;
  closeRequested_ = false;
  RunFrontEnd frontEnd(*this);
  SystemFileOps fileOps;
  // Every run keeps a journal, from which ordalo-cli --undo takes it back; a run whose journal
  // cannot be made does not start, and the error display says why.
  RunJournal journal(ORDALO_VERSION);
  const RunResult result = RunSort(frontEnd, fileOps, *tagReader, kAutomaticJobs, &journal);
  running_ = false;
  // Every end that comes with an error text shows it, whichever end it is; the run has reset
  // and hidden the progress bar on its way out.
  if (!result.error.empty()) dialogs_.ShowError(result.error);
  if (closeRequested_) {
    closeRequested_ = false;
    host_.CloseWindow();
  }
}

void MainWindow::OnInfoClicked() {
  host_.ShowInfoWindow();
}

void MainWindow::OnCloseClicked() {
  host_.CloseWindow();
}

void MainWindow::OnCapitaliseSecondLineClicked() {
  capitaliseCheckBox.SetChecked(!capitaliseCheckBox.Checked());
}

std::optional<std::string> MainWindow::DroppedFolder(const std::vector<std::string>& paths) {
  std::optional<std::string> folder;
  bool folderItself = false;
  for (const std::string& path : paths) {
    const auto named = FolderNamedBy(path);
    if (!named) return std::nullopt;
    const bool itself = *named == path;
    // A folder goes alone; files go together when they lie in one folder.
    if (folder && (itself || folderItself || *named != *folder)) return std::nullopt;
    folder = named;
    folderItself = itself;
  }
  return folder;
}

bool MainWindow::OnDropped(const std::vector<std::string>& paths) {
  const auto folder = DroppedFolder(paths);
  if (folder) folderEdit.SetText(*folder);
  return folder.has_value();
}

}  // namespace ordalo
