// SPDX-License-Identifier: MIT
#include "SortRun.h"

#include "NamingRules.h"
#include "PathRules.h"
#include "ScanDirectory.h"

namespace ordalo {

namespace {

// Resets and hides the progress bar on every way out of the passes, also when a read throws.
class ProgressGuard {
 public:
  ProgressGuard(SortFrontEnd& frontEnd, int max) : frontEnd_(frontEnd) {
    frontEnd_.SetProgressMax(max);
    frontEnd_.SetProgressVisible(true);
  }
  ~ProgressGuard() {
    frontEnd_.SetProgressPosition(0);
    frontEnd_.SetProgressVisible(false);
  }
  ProgressGuard(const ProgressGuard&) = delete;
  ProgressGuard& operator=(const ProgressGuard&) = delete;

 private:
  SortFrontEnd& frontEnd_;
};

FileOutcome SortOne(const std::string& directory, const std::string& path,
                    const std::string& folderName, FolderIndex& folders, FileOps& ops,
                    std::string& folder) {
  if (folderName.empty()) return FileOutcome::NoFolderName;
  // Gone or no longer a file: make no folder for it, and never move what took its place.
  if (!ops.IsSortableFile(path)) return FileOutcome::MoveFailed;
  folder = folders.Resolve(directory, folderName, ops);
  if (folder.empty()) return FileOutcome::FolderBlocked;
  const auto error = ops.MoveNoReplace(
      path, directory + folder + kPathSeparator + std::string(ExtractFileName(path)));
  if (!error) return FileOutcome::Moved;
  return error == std::errc::file_exists ? FileOutcome::TargetExists : FileOutcome::MoveFailed;
}

// The passes over the file list. A read error leaves this function as EStreamError.
void RunPasses(SortFrontEnd& frontEnd, FileOps& ops, TMP3Tag& tag, const std::string& directory,
               RunResult& result) {
  DirectoryScan scan = ScanDirectory(directory + "*.mp3");
  const FileList& fileList = scan.files;
  const int count = static_cast<int>(fileList.size());
  result.fileCount = count;

  ProgressGuard progress(frontEnd, count);
  for (const SortMode mode : kAllSortModes) {
    if (!frontEnd.IsModeChecked(mode)) continue;
    for (int i = 0; i < count; ++i) {
      frontEnd.SetProgressPosition(i + 1);
      frontEnd.ProcessPendingEvents();
      if (frontEnd.StopRequested()) {
        result.end = RunEnd::Stopped;
        return;
      }
      const std::string& path = fileList[static_cast<std::size_t>(i)];
      const bool capitalise = frontEnd.CapitaliseChecked();
      FileReport report{path, {}, FileOutcome::NoFolderName};
      report.outcome = SortOne(directory, path, DecideFolderName(mode, path, capitalise, tag),
                               scan.folders, ops, report.folder);
      if (report.outcome != FileOutcome::Moved) ++result.notSortedCount;
      frontEnd.FileDone(report);
    }
  }
  result.end = RunEnd::Finished;
}

}  // namespace

std::string ConfirmationText(const std::string& directoryText) {
  return "Wollen Sie alle *.mp3 Dateien im Ordner \"" + directoryText + "\" sortieren ?";
}

std::string SummaryText(int fileCount, int notSortedCount) {
  return "Sortiervorgang abgeschlossen. " + std::to_string(fileCount - notSortedCount) +
         " Dateien von insgesammt " + std::to_string(fileCount) + " sortiert, \r\n" +
         std::to_string(notSortedCount) + " Dateien konnten nicht sortiert werden.";
}

std::string ErrorDisplayText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

std::string PlainLineBreaks(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

std::string DecideFolderName(SortMode mode, const std::string& path, bool capitalise,
                             TMP3Tag& tag) {
  if (mode == smFileName) return DiskFolderName(FileNameKey(path, capitalise));
  tag.SetFilename(path);
  return TagModeFolderName(mode, tag.Id3v2(), tag.Record(), capitalise);
}

std::string TagModeFolderName(SortMode mode, const Id3v2Text& id3v2, const TID3Rec& id3v1,
                              bool capitalise) {
  if (mode == smTagAlbumArtist) {
    std::string name = TagFolderName(id3v2.albumArtist, capitalise, TagText::Id3v2);
    return name.empty() ? TagModeFolderName(smTagArtist, id3v2, id3v1, capitalise) : name;
  }
  const bool byAlbum = mode == smTagAlbum;
  std::string name =
      TagFolderName(byAlbum ? id3v2.album : id3v2.artist, capitalise, TagText::Id3v2);
  if (name.empty())
    name =
        TagFolderName(byAlbum ? id3v1.Album.str() : id3v1.Artist.str(), capitalise, TagText::Id3v1);
  return name;
}

RunResult RunSort(SortFrontEnd& frontEnd, FileOps& ops, TMP3Tag& tag) {
  RunResult result;
  const std::string directoryText = frontEnd.DirectoryText();
  if (directoryText.empty()) return result;
  result.end = RunEnd::Declined;
  if (!frontEnd.AskConfirmation(ConfirmationText(directoryText))) return result;
  if (!frontEnd.AskWarning(kWarningText)) return result;

  // Read again as the window may have changed it; an emptied field must not become "/".
  const std::string directory = frontEnd.DirectoryText();
  if (directory.empty()) return result;
  try {
    RunPasses(frontEnd, ops, tag, WithFinalSeparator(directory), result);
  } catch (const EStreamError& error) {
    result.end = RunEnd::ReadError;
    result.error = ErrorDisplayText(error.what());
    return result;
  }
  if (result.end == RunEnd::Finished)
    frontEnd.ShowMessage(SummaryText(result.fileCount, result.notSortedCount));
  return result;
}

}  // namespace ordalo
