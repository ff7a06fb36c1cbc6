// SPDX-License-Identifier: MIT
#include "MainWindow.h"

#include <cstdlib>

#include "FileOps.h"
#include "FileSystem.h"
#include "Journal.h"
#include "Language.h"
#include "OrdaloConfig.h"
#include "PathRules.h"
#include "SortRun.h"
#include "TagReader.h"
#include "Undo.h"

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

std::string Quoted(std::string_view name) {
  return '"' + std::string(name) + '"';
}

// One file's line, in ordalo-cli -v's words: where it went (or would go), or why it stays.
std::string FileLine(const FileReport& report) {
  const std::string file = Quoted(ExtractFileName(report.path));
  const std::string folder =
      report.folder.empty() ? "" : Quoted(report.folder + std::string(1, kPathSeparator));
  if (report.outcome == FileOutcome::Moved) return file + " -> " + folder;
  std::string why = StayedText(report.outcome);
  if (report.reason) why += ": " + platform::ReasonText(report.reason);
  std::string line = Fill(Tr("%s bleibt: %s"), {file, why});
  if (!folder.empty()) line += " (" + folder + ")";
  return line;
}

// A folder of the run that the undo leaves, in ordalo-cli --undo -v's words.
std::string UndoFolderLine(const UndoFolderReport& report) {
  std::string why = FolderStayedText(report.outcome);
  if (report.reason) why += ": " + platform::ReasonText(report.reason);
  return Fill(Tr("Ordner %s bleibt: %s"),
              {Quoted(report.folder + std::string(1, kPathSeparator)), why});
}

// A file the undo left in its folder, in ordalo-cli --undo -v's words.
std::string UndoFileLine(const UndoReport& report) {
  std::string why = UndoStayedText(
      report.outcome,
      Tr("im Moment nicht erreichbar, ein weiteres Zurücknehmen versucht es erneut"));
  if (report.reason) why += ": " + platform::ReasonText(report.reason);
  return Fill(Tr("%s bleibt: %s"), {Quoted(report.file), why}) + " (" +
         Quoted(report.folder + std::string(1, kPathSeparator)) + ")";
}

std::string WithCrLf(std::string text) {
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
    text.insert(at, 1, '\r');
  return text;
}

// The closing texts of ordalo-cli, in the run's line breaks.
std::string InterruptedSummaryText(const RunResult& result) {
  const int untouched = result.fileCount - result.sortedCount - result.notSortedCount;
  return WithCrLf(
      Fill(Tr("Sortiervorgang unterbrochen. %s, \n%s, %s."),
           {Fill(TrN("%d Datei von insgesamt %d sortiert", "%d Dateien von insgesamt %d sortiert",
                     result.sortedCount),
                 {result.sortedCount, result.fileCount}),
            Fill(TrN("%d Datei konnte nicht sortiert werden",
                     "%d Dateien konnten nicht sortiert werden", result.notSortedCount),
                 {result.notSortedCount}),
            Fill(TrN("%d blieb unberührt", "%d blieben unberührt", untouched), {untouched})}));
}

std::string DryRunSummaryText(int fileCount, int sorted) {
  const int notSorted = fileCount - sorted;
  return WithCrLf(Fill(Tr("Probelauf abgeschlossen. %s, \n%s."),
                       {Fill(TrN("%d Datei von insgesamt %d würde sortiert",
                                 "%d Dateien von insgesamt %d würden sortiert", sorted),
                             {sorted, fileCount}),
                        Fill(TrN("%d Datei könnte nicht sortiert werden",
                                 "%d Dateien könnten nicht sortiert werden", notSorted),
                             {notSorted})}));
}

// The undo's summary in ordalo-cli --undo's words, with the window's own way of trying again.
std::string UndoSummaryText(const UndoResult& result, bool stopped) {
  if (stopped)
    return UndoCountsText(result, Tr("Rücknahme unterbrochen. %s, %s, %s; ein weiteres "
                                     "Zurücknehmen setzt sie fort."));
  return UndoCountsText(result, Tr("Rücknahme abgeschlossen. %s, %s, %s.")) +
         UndoEndNotes(result, Tr("Ein weiteres Zurücknehmen versucht den Rest erneut."));
}

}  // namespace

// While the window works through a run or an undo: Start and the menu start nothing more, the
// installer finds the window busy, and a close request that came meanwhile closes the window
// once the work is done and its summary was shown.
class MainWindow::Work {
 public:
  explicit Work(MainWindow& window) : window_(window) {
    window_.running_ = true;
    window_.closeRequested_ = false;
    window_.host_.SetBusy(true);
  }
  ~Work() {
    window_.running_ = false;
    window_.asking_ = false;
    window_.host_.SetBusy(false);
    if (window_.closeRequested_) {
      window_.closeRequested_ = false;
      window_.host_.CloseWindow();
    }
  }
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;

  // A question is open while this lives: a close request then is refused and forgotten.
  template <class Ask>
  bool Question(Ask ask) {
    window_.asking_ = true;
    const bool yes = ask();
    window_.asking_ = false;
    return yes;
  }

 private:
  MainWindow& window_;
};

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
  RunFrontEnd(MainWindow& window, Work& work, bool dryRun)
      : window_(window),
        work_(work),
        dryRun_(dryRun),
        modes_{window.fileNameModeButton.Checked(), window.artistModeButton.Checked(),
               window.albumModeButton.Checked()},
        capitalise_(window.capitaliseCheckBox.Checked()),
        formats_(window.allFormats_ ? FormatSet::All() : kDefaultFormats) {}

  std::string DirectoryText() override { return window_.FieldFolder(); }
  bool IsModeChecked(SortMode mode) override {
    switch (mode) {
      case SortMode::FileName:
        return modes_[0];
      case SortMode::Artist:
        return modes_[1];
      case SortMode::Album:
        return modes_[2];
      case SortMode::AlbumArtist:  // not offered by the window
        return false;
    }
    return false;
  }
  bool CapitaliseChecked() override { return capitalise_; }
  FormatSet Formats() override { return formats_; }

  // A dry run asks nothing.
  bool AskConfirmation(const std::string& text) override {
    return dryRun_ || work_.Question([&] { return window_.dialogs_.AskConfirmation(text); });
  }
  bool AskWarning(const std::string& text) override {
    return dryRun_ || work_.Question([&] { return window_.dialogs_.AskWarning(text); });
  }
  // The summary of a run that went through; a dry run shows its list instead.
  void ShowMessage(const std::string& text) override {
    if (!dryRun_) window_.ShowSummary(text, stayed_);
  }

  void SetProgressMax(int max) override { window_.progressBar.SetMax(max); }
  void SetProgressPosition(int position) override { window_.progressBar.SetPosition(position); }
  void SetProgressVisible(bool visible) override { window_.progressBar.SetVisible(visible); }
  void ProcessPendingEvents() override { window_.host_.ProcessPendingEvents(); }
  bool StopRequested() override { return window_.closeRequested_; }
  void FileDone(const FileReport& report) override {
    const std::string line = FileLine(report);
    if (report.outcome != FileOutcome::Moved) stayed_.push_back(line);
    lines_.push_back(line);
  }

  // Every file's line, and those of the files that stayed.
  const std::vector<std::string>& Lines() const { return lines_; }
  const std::vector<std::string>& Stayed() const { return stayed_; }

 private:
  MainWindow& window_;
  Work& work_;
  const bool dryRun_;
  const bool modes_[3];
  const bool capitalise_;
  const FormatSet formats_;
  std::vector<std::string> lines_;
  std::vector<std::string> stayed_;
};

// The undo as the window drives it: the question and the progress bar on the window, the
// window's events once per file, and the lines of the files that stay in their folders.
class MainWindow::UndoWindowFrontEnd : public UndoFrontEnd {
 public:
  UndoWindowFrontEnd(MainWindow& window, Work& work, std::string directory)
      : window_(window), work_(work), directory_(std::move(directory)) {}

  bool ConfirmUndo(const JournalHeader& run, std::size_t files) override {
    const std::string question = UndoQuestionText(run, files, directory_);
    return work_.Question([&] { return window_.dialogs_.AskConfirmation(question); });
  }
  // The damage heads the Details list: it hid moves, so the run is taken back only partly.
  void JournalDamaged(const std::string& where, std::size_t offset) override {
    stayed_.push_back(DamagedJournalText(where, offset));
  }
  void SetProgressMax(int max) override { window_.progressBar.SetMax(max); }
  void SetProgressPosition(int position) override {
    window_.progressBar.SetPosition(position);
    window_.host_.ProcessPendingEvents();
  }
  void SetProgressVisible(bool visible) override { window_.progressBar.SetVisible(visible); }
  bool StopRequested() override { return window_.closeRequested_; }
  void FileDone(const UndoReport& report) override {
    if (LeftInFolder(report.outcome)) stayed_.push_back(UndoFileLine(report));
  }
  void FolderDone(const UndoFolderReport& report) override {
    if (report.outcome == FolderOutcome::NotEmpty || report.outcome == FolderOutcome::RemoveFailed)
      stayed_.push_back(UndoFolderLine(report));
  }

  const std::vector<std::string>& StayedLines() const { return stayed_; }

 private:
  MainWindow& window_;
  Work& work_;
  std::string directory_;
  std::vector<std::string> stayed_;
};

const std::vector<LayoutEntry>& MainWindow::Layout() {
  static const std::vector<LayoutEntry> layout = {
      {"titleBar", nullptr, {0, 0, 452, 19}},
      {"closeButton", "titleBar", {432, 0, 19, 19}},
      {"folderLabel", nullptr, {10, 34, 0, 0}},
      {"folderEdit", nullptr, {10, 52, 170, 19}},
      {"browseButton", nullptr, {189, 49, 25, 25}},
      {"fileNameModeButton", nullptr, {9, 79, 223, 17}},
      {"artistModeButton", nullptr, {9, 96, 237, 17}},
      {"albumModeButton", nullptr, {9, 115, 237, 17}},
      {"capitaliseCheckBox", nullptr, {10, 143, 217, 17}},
      {"capitaliseSecondLine", nullptr, {27, 158, 0, 0}},
      {"startButton", nullptr, {11, 189, 162, 25}},
      {"infoButton", nullptr, {193, 189, 25, 25}},
      {"helpText", nullptr, {258, 33, 185, 169}},
      {"progressBar", nullptr, {2, 224, 444, 16}},
  };
  return layout;
}

MainWindow::MainWindow(MainWindowHost& host, Dialogs& dialogs, const TextMeasure& measure)
    : Form(host, measure, kApplicationTitle, {452, 248}),
      tagReader(std::make_unique<TagReader>()),
      host_(host),
      dialogs_(dialogs) {
  const std::initializer_list<Control*> members{
      &titleBar,           &closeButton,          &folderLabel,      &folderEdit,
      &browseButton,       &fileNameModeButton,   &artistModeButton, &albumModeButton,
      &capitaliseCheckBox, &capitaliseSecondLine, &startButton,      &infoButton,
      &helpText,           &progressBar};
  const auto member = [&](std::string_view name) -> Control* {
    for (Control* control : members)
      if (control->Name() == name) return control;
    return nullptr;
  };
  for (const LayoutEntry& entry : Layout()) {
    Control* control = member(entry.control);
    Add(*control, entry.parent ? member(entry.parent) : nullptr);
    control->SetBounds(entry.bounds);
  }

  // A screen reader names each control by its caption; the others, and the check box whose
  // caption runs on in a label of its own, are named here.
  titleBar.SetCaption(kBarCaption);
  closeButton.SetGlyph(GlyphBitmap(Glyph::Cross));
  closeButton.SetTransparent(true);
  closeButton.SetAccessibleName(Tr("Schließen"));

  folderLabel.SetCaption(Tr("Verzeichnis:"));
  folderEdit.SetAccessibleName(Tr("Verzeichnis"));
  browseButton.SetGlyph(GlyphBitmap(Glyph::Folder));
  browseButton.SetAccessibleName(Tr("Ordner wählen"));

  fileNameModeButton.SetCaption(Tr("Wort vor dem \"-\" im Dateinamen sortieren"));
  artistModeButton.SetCaption(Tr("Nach dem Interpreten im ID3-Tag sortieren "));
  albumModeButton.SetCaption(Tr("Nach dem Album im ID3-Tag sortieren "));
  fileNameModeButton.SetChecked(true);

  capitaliseCheckBox.SetCaption(Tr("Jedes neue Wort im \"Ordner Namen\" mit"));
  capitaliseCheckBox.SetChecked(true);
  // Both lines of the caption, as one sentence.
  capitaliseCheckBox.SetAccessibleName(capitaliseCheckBox.Caption() + " " +
                                       Tr("einem Großbuchstaben beginnen."));
  capitaliseSecondLine.SetCaption(Tr("einem Großbuchstaben beginnen."));

  startButton.SetCaption(Tr("Start"));
  startButton.SetGlyph(GlyphBitmap(Glyph::Loudspeaker));
  infoButton.SetGlyph(GlyphBitmap(Glyph::Info));
  infoButton.SetAccessibleName(Tr("Info"));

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

  progressBar.SetMin(0);
  progressBar.SetMax(100);
  progressBar.SetVisible(false);
  progressBar.SetAccessibleName(Tr("Fortschritt"));

  // Tab goes field, help text, the checked radio button, check box, and then on to every button
  // a mouse can press, so that the keyboard reaches them all: browse, Start, Info, the cross.
  SetTabOrder({&folderEdit, &helpText, &fileNameModeButton, &artistModeButton, &albumModeButton,
               &capitaliseCheckBox, &browseButton, &startButton, &infoButton, &closeButton});
  SetInitialFocus(capitaliseCheckBox);

  browseButton.OnClick = [this] { OnBrowseClicked(); };
  startButton.OnClick = [this] { OnStartClicked(); };
  infoButton.OnClick = [this] { OnInfoClicked(); };
  closeButton.OnClick = [this] { OnCloseClicked(); };
  capitaliseSecondLine.OnClick = [this] { OnCapitaliseSecondLineClicked(); };
  titleBar.OnRightClick = [this](Point at) { OpenMenu(at); };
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
  if (!asking_) closeRequested_ = true;
  return false;
}

std::vector<MenuEntry> MainWindow::MenuEntries() const {
  return {{MenuCommand::DryRun, Tr("&Probelauf…"), ""},
          {MenuCommand::Undo, Tr("&Letzten Sortiervorgang zurücknehmen…"), Tr("Strg+Z")},
          {MenuCommand::AllFormats, Tr("&Alle Musikdateien"), "", true, allFormats_},
          {MenuCommand::Minimise, Tr("Mi&nimieren"), ""},
          {MenuCommand::Info, Tr("&Info"), ""},
          {MenuCommand::Close, Tr("&Schließen"), "Alt+F4"}};
}

void MainWindow::OpenMenu(Point at) {
  // During a run the menu would start a second one inside it.
  if (running_) return;
  if (const auto command = host_.ShowMenu(MenuEntries(), at)) OnMenuCommand(*command);
}

void MainWindow::OnMenuCommand(MenuCommand command) {
  switch (command) {
    case MenuCommand::DryRun:
      OnDryRunClicked();
      break;
    case MenuCommand::Undo:
      OnUndoClicked();
      break;
    case MenuCommand::AllFormats:
      allFormats_ = !allFormats_;
      break;
    case MenuCommand::Minimise:
      host_.MinimiseWindow();
      break;
    case MenuCommand::Info:
      OnInfoClicked();
      break;
    case MenuCommand::Close:
      OnCloseClicked();
      break;
  }
}

bool MainWindow::WindowKey(const KeyEvent& key) {
  const bool onlyShift = key.shift && !key.otherModifiers;
  const bool onlyAlt = key.alt && !key.control && !key.shift;
  const bool onlyControl = key.control && !key.alt && !key.shift;
  if ((key.key == Key::ContextMenu && key.Plain()) || (key.key == Key::F10 && onlyShift) ||
      (key.key == Key::Space && onlyAlt)) {
    if (!key.autoRepeat) OpenMenu({0, titleBar.Bounds().height});
    return true;
  }
  if (key.key == Key::Z && onlyControl) {
    if (!key.autoRepeat && !running_) OnUndoClicked();
    return true;
  }
  return false;
}

std::string MainWindow::FieldFolder() const {
  std::string folder = UnquotedPath(folderEdit.Text());
#ifndef _WIN32
  if (folder == "~" || folder.starts_with("~/")) {
    if (const char* home = std::getenv("HOME"); home && *home) folder.replace(0, 1, home);
  }
#endif
  return folder;
}

std::optional<std::string> MainWindow::FolderError(const std::string& folder) {
  platform::Directory probe;
  const auto error = platform::OpenDirectory(folder, probe);
  if (!error) return std::nullopt;
  if (error == std::errc::no_such_file_or_directory)
    return ErrorDisplayText(Fill(Tr("Verzeichnis \"%s\" nicht gefunden"), {folder}));
  if (error == std::errc::not_a_directory)
    return ErrorDisplayText(Fill(Tr("\"%s\" ist kein Verzeichnis"), {folder}));
  return ErrorDisplayText(ListErrorText(folder, error));
}

void MainWindow::OnBrowseClicked() {
  folderEdit.SetText(
      dialogs_.PickFolder(*this, Tr("Sortier-Verzeichnis:")).value_or(std::string()));
}

std::optional<std::string> MainWindow::CheckedFolder() {
  const std::string folder = FieldFolder();
  // An empty field does nothing.
  if (folder.empty()) return std::nullopt;
  if (const auto error = FolderError(folder)) {
    dialogs_.ShowError(*error);
    return std::nullopt;
  }
  return folder;
}

void MainWindow::ShowSummary(const std::string& text, const std::vector<std::string>& stayed) {
  if (dialogs_.ShowSummary(text, !stayed.empty())) dialogs_.ShowList(Tr("Details"), text, stayed);
}

void MainWindow::OnStartClicked() {
  // Start pressed again while a run handles its events would begin a second run inside the
  // first one over the same files.
  if (running_ || !CheckedFolder()) return;
  // A journal that cannot be made is told before anything is asked too.
  JournalStore store;
  if (const auto error = store.Open(true)) {
    dialogs_.ShowError(ErrorDisplayText(JournalStartErrorText(store.Path(), error)));
    return;
  }
  Work work(*this);
  RunFrontEnd frontEnd(*this, work, false);
  SystemFileOps fileOps;
  // Every run keeps a journal, from which the window's menu and ordalo-cli --undo take it back.
  RunJournal journal(ORDALO_VERSION);
  const RunResult result = RunSort(frontEnd, fileOps, *tagReader, kAutomaticJobs, &journal);
  // A run cut short by a close request says what it did before the window closes.
  if (result.end == RunEnd::Stopped && result.listed)
    ShowSummary(InterruptedSummaryText(result), frontEnd.Stayed());
  // Every end that comes with an error text shows it, whichever end it is; the run has reset
  // and hidden the progress bar on its way out.
  if (!result.error.empty()) dialogs_.ShowError(result.error);
}

void MainWindow::OnDryRunClicked() {
  const auto folder = running_ ? std::nullopt : CheckedFolder();
  if (!folder) return;
  Work work(*this);
  RunFrontEnd frontEnd(*this, work, true);
  DryRunFileOps fileOps;
  const RunResult result = RunSort(frontEnd, fileOps, *tagReader, kAutomaticJobs, nullptr);
  if (!result.error.empty()) {
    dialogs_.ShowError(result.error);
    return;
  }
  if (result.end != RunEnd::Finished) return;
  dialogs_.ShowList(Tr("Probelauf"),
                    DryRunSummaryText(result.fileCount, result.fileCount - result.notSortedCount),
                    frontEnd.Lines());
}

void MainWindow::OnUndoClicked() {
  const auto folder = running_ ? std::nullopt : CheckedFolder();
  if (!folder) return;
  Work work(*this);
  UndoWindowFrontEnd frontEnd(*this, work, *folder);
  const UndoResult result = UndoLatestRun(frontEnd, *folder, false);
  progressBar.SetPosition(0);
  progressBar.SetVisible(false);
  switch (result.end) {
    case UndoEnd::Finished:
    case UndoEnd::Stopped:
      ShowSummary(UndoSummaryText(result, result.end == UndoEnd::Stopped), frontEnd.StayedLines());
      break;
    case UndoEnd::Declined:
      break;
    case UndoEnd::NoRun:
      dialogs_.ShowError(ErrorDisplayText(
          Fill(Tr("Im Ordner \"%s\" gibt es keinen Sortiervorgang, der sich zurücknehmen ließe"),
               {*folder})));
      break;
    case UndoEnd::Busy:
      dialogs_.ShowError(ErrorDisplayText(
          Fill(Tr("Der Sortiervorgang in \"%s\" ist gerade in Arbeit (der Lauf selbst oder "
                  "seine Rücknahme, in einem anderen Programm); bitte später noch einmal "
                  "versuchen"),
               {*folder})));
      break;
    case UndoEnd::DirectoryError:
      dialogs_.ShowError(ErrorDisplayText(ListErrorText(*folder, result.reason)));
      break;
    case UndoEnd::StateError:
      dialogs_.ShowError(
          ErrorDisplayText(Fill(Tr("Protokoll %s lässt sich nicht bearbeiten: %s"),
                                {result.journal, platform::ReasonText(result.reason)})));
      break;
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
