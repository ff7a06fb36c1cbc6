// SPDX-License-Identifier: MIT
#include "SortRun.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "FileOps.h"
#include "FileProof.h"
#include "FileSystem.h"
#include "FolderIndex.h"
#include "Journal.h"
#include "Language.h"
#include "NamingRules.h"
#include "PathRules.h"
#include "ReadersLead.h"
#include "ScanDirectory.h"
#include "TagPrefetch.h"
#include "TagReader.h"
#include "Text.h"

namespace ordalo {

namespace {

using platform::EntryKind;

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

// The fingerprint that the tag component's own open of the file in hand gave, where the journal
// wants one and no reader ahead took it (a tag mode's read at the file's turn): the file is then
// opened once, not once more for its fingerprint, which on a network share is a round trip or two.
struct TurnFingerprint {
  std::string name;  // the file in hand, while its fingerprint is wanted
  bool taken = false;
  unsigned long long value = 0;
  platform::FileIdentity identity;  // of the file opened
};

// While a run works, the tag component opens the files of the run's directory relative to the
// directory the run holds open, and follows a link only where the file was a link at its turn;
// the first open of the file whose fingerprint is wanted takes it.
class TagOpenerGuard {
 public:
  TagOpenerGuard(TagReader& tag, const FileOps& ops, const std::string& directory,
                 const bool& followLink, TurnFingerprint& turn)
      : tag_(tag),
        previous_(tag.SetFileOpener([&ops, &directory, &followLink, &turn](
                                        const std::string& path, platform::ReadFile& out) {
          const std::string_view name = ExtractFileName(path);
          if (path.size() != directory.size() + name.size() || !path.starts_with(directory))
            return platform::OpenForReading(path, out);
          const auto error = ops.OpenForReading(std::string(name), followLink, out);
          if (!error && !turn.taken && !turn.name.empty() && name == turn.name) {
            turn.taken = !FingerprintOf(out, turn.value);
            turn.identity = out.identity;
          }
          return error;
        })) {}
  ~TagOpenerGuard() { tag_.SetFileOpener(std::move(previous_)); }
  TagOpenerGuard(const TagOpenerGuard&) = delete;
  TagOpenerGuard& operator=(const TagOpenerGuard&) = delete;

 private:
  TagReader& tag_;
  TagFileOpener previous_;
};

// What was found out ahead of the file in hand: where the tags read ahead for it are, when the
// pass has readers, and its folder name, where the file-name mode worked it out before its pass;
// and where the read of its tags at its turn leaves its fingerprint.
struct ReadAhead {
  TagPrefetch* readers = nullptr;
  std::size_t index = 0;  // the file's place in the readers' list
  const std::string* folderName = nullptr;
  const std::string* deviceName = nullptr;  // as for DiskFolderName
  TurnFingerprint* turn = nullptr;          // what the tag component's open at the file's turn took
};

// What the readers ahead read of the file at its turn, when they read the very file that lies
// there now (the one the turn's look found, as the tag component reads it); otherwise nullptr.
PrefetchedTag* ReadAheadFor(const ReadAhead& ahead, const platform::FileIdentity& identity,
                            const TagReader& tag) {
  if (!ahead.readers) return nullptr;
  PrefetchedTag* read = ahead.readers->Take(ahead.index);
  if (read && read->identity == identity && read->withId3v2 == tag.ReadsId3v2()) return read;
  return nullptr;
}

// The texts the tag modes read from the file at its turn: from its reader ahead where that read
// it (with a read error it met raised here, at the file's turn); otherwise read through the
// component now.
TagFields ReadTags(const std::string& path, TagReader& tag, PrefetchedTag* read) {
  if (read) {
    if (read->failed) throw EReadError(read->error);
    return std::move(read->fields);
  }
  tag.SetFilename(path);
  return tag.Fields();
}

// The file in hand, held while it is decided and let go of on every way out of its turn. Its
// move holds it anew across the rename (platform::MoveNoReplace), so a file another program
// began to write in between is not moved either.
struct FileHold {
  FileHold(FileOps& ops, const std::string& name) : ops(ops), error(ops.HoldFile(name)) {}
  ~FileHold() { ops.LetGoOfFile(); }
  FileHold(const FileHold&) = delete;
  FileHold& operator=(const FileHold&) = delete;

  FileOps& ops;
  const std::error_code error;
};

// A file that belongs to the song decided, found at the song's turn: to be moved after it, or
// to stay with `outcome`.
struct Companion {
  std::string name;
  FileProof proof;  // which file it is, for the journal
  bool toMove = false;
  FileOutcome outcome = FileOutcome::MoveFailed;
  std::error_code reason;
};

// What becomes of one file, decided at its turn; `toMove` when it is to be moved into `target`,
// with its companions after it.
struct Decision {
  std::size_t index = 0;  // the file's place in the list
  FileReport report;      // its path and folder, and its outcome when it stays
  bool toMove = false;
  FolderIndex::Folder* target = nullptr;
  FileProof proof;  // which file it is, for the journal
  std::vector<Companion> companions;
};

// Which file a name of the directory is, as the journal notes it, in `proof`: the look told
// its identity where it tells the file's number (POSIX) and the entry is no link; otherwise the
// entry itself is asked. Where the file system keeps no numbers, a fingerprint of the file's
// bytes goes with it: one already taken from an open of the very file looked at (`taken`: by its
// reader ahead, or by the read of its tags at its turn) needs no open of its own.
std::error_code Prove(FileOps& ops, const std::string& name, EntryKind kind, bool identify,
                      FileProof& proof, std::optional<unsigned long long> taken = std::nullopt) {
  if (identify && (kind == EntryKind::LinkToFile || proof.identity.index == 0)) {
    if (const auto error = ops.Identify(name, proof.identity)) return error;
  }
  proof.stableNumbers = ops.KeepsFileNumbers();
  if (identify && !proof.stableNumbers && kind == EntryKind::File) {
    if (taken) {
      proof.hasFingerprint = true;
      proof.fingerprint = *taken;
    } else {
      proof.hasFingerprint = !ops.Fingerprint(name, proof.fingerprint);
    }
  }
  return {};
}

// The companions of a song decided to be moved, each looked at now: one that is gone or no file
// any more is left out, a link written relative to where it lies stays, as a song would.
void FindCompanions(FileOps& ops, const std::string& song, bool identify,
                    CompanionIndex& companions, std::vector<Companion>& out) {
  for (std::string& name : companions.TakeFor(song)) {
    Companion c;
    c.name = std::move(name);
    const EntryKind kind = ops.LookAt(c.name, identify ? &c.proof.identity : nullptr);
    if (kind != EntryKind::File && kind != EntryKind::LinkToFile) continue;
    if (kind == EntryKind::LinkToFile && ops.IsRelativeLink(c.name))
      c.outcome = FileOutcome::RelativeLink;
    else if (const auto error = Prove(ops, c.name, kind, identify, c.proof))
      c.reason = error;
    else
      c.toMove = true;
    out.push_back(std::move(c));
  }
}

// Decides one file at its turn. It is looked at again first: another program may have taken it
// away or put something else in its place since the listing, and that is never opened or moved.
// `name` is the file's name in the directory. With `identify`, the decision carries which file
// is to be moved, as the journal notes it: the look tells that where it tells the file's number
// (POSIX) and the entry is no link; otherwise the entry itself is asked. Where the file system
// keeps no numbers, a fingerprint of the file's bytes goes with it (from the reader ahead that
// read the very file looked at, where one did). With `companions`, the files that belong to a
// song to be moved are found as well.
void Decide(SortMode mode, const std::string& name, bool capitalise, TagReader& tag,
            bool& followLink, FolderIndex& folders, FileOps& ops, const ReadAhead& ahead,
            bool identify, CompanionIndex* companions, Decision& d) {
  FileReport& r = d.report;
  platform::FileIdentity identity;
  const EntryKind kind = ops.LookAt(name, ahead.readers || identify ? &identity : nullptr);
  r.outcome = FileOutcome::MoveFailed;
  if (kind == EntryKind::Missing) {
    r.outcome = FileOutcome::Gone;
    return;
  }
  if (kind != EntryKind::File && kind != EntryKind::LinkToFile) return;
  if (kind == EntryKind::LinkToFile && ops.IsRelativeLink(name)) {
    r.outcome = FileOutcome::RelativeLink;
    return;
  }
  // Held before anything is decided, so that a file another program writes (a download, a
  // tagger saving) is told as such, whatever its name or tag would give.
  const FileHold hold(ops, name);
  if (hold.error == std::errc::device_or_resource_busy) {
    r.outcome = FileOutcome::InUse;
    return;
  }
  if (hold.error == std::errc::no_such_file_or_directory) {
    r.outcome = FileOutcome::Gone;
    return;
  }
  followLink = kind == EntryKind::LinkToFile;
  PrefetchedTag* const read = ReadAheadFor(ahead, identity, tag);
  if (ahead.turn) {
    const bool wanted = identify && kind == EntryKind::File && !ops.KeepsFileNumbers() &&
                        mode != SortMode::FileName && !(read && read->hasFingerprint);
    *ahead.turn = TurnFingerprint();
    if (wanted) ahead.turn->name = name;
  }
  std::string deviceName;  // a name only Windows' devices refuse
  try {
    if (ahead.folderName) {
      r.folder = *ahead.folderName;
      deviceName = *ahead.deviceName;
    } else {
      r.folder = FolderNameFor(
          mode, r.path, capitalise, [&] { return ReadTags(r.path, tag, read); }, &deviceName);
    }
  } catch (const EStreamError& error) {
    // A file that another program keeps from being read is in use; any other file that cannot
    // be opened or read stays with the system's reason (none for a read that came up short),
    // and the run goes on.
    r.outcome = error.Reason() == std::errc::device_or_resource_busy ? FileOutcome::InUse
                                                                     : FileOutcome::ReadError;
    if (r.outcome == FileOutcome::ReadError) r.reason = error.Reason();
    return;
  }
  if (r.folder.empty()) {
    r.outcome = deviceName.empty() ? FileOutcome::NoFolderName : FileOutcome::DeviceName;
    r.folder = deviceName;
    return;
  }
  FolderIndex::Folder* target = folders.Resolve(r.folder, ops, &r.reason);
  if (!target) {
    r.outcome = FileOutcome::FolderBlocked;
    return;
  }
  r.folder = target->name;
  d.proof.identity = identity;
  std::optional<unsigned long long> taken;
  if (read && read->hasFingerprint)
    taken = read->fingerprint;
  else if (ahead.turn && ahead.turn->taken && ahead.turn->identity == identity)
    taken = ahead.turn->value;
  if (const auto error = Prove(ops, name, kind, identify, d.proof, taken)) {
    r.reason = error;
    return;
  }
  d.toMove = true;
  d.target = target;
  if (companions) FindCompanions(ops, name, identify, *companions, d.companions);
}

// Moves a file of the directory into a folder; what that ended with, and `reason` where the
// system's reason tells more.
FileOutcome MoveInto(FileOps& ops, const std::string& name, const std::string& folder,
                     std::error_code& reason) {
  const auto error = ops.MoveIntoFolder(name, folder);
  if (!error) return FileOutcome::Moved;
  // A file of the same name in the folder is reason enough on its own.
  if (error == std::errc::file_exists) return FileOutcome::TargetExists;
  // Another program has begun to write it since its turn.
  if (error == std::errc::device_or_resource_busy) return FileOutcome::InUse;
  // Another program took it away since its turn (another run in the same directory).
  if (error == std::errc::no_such_file_or_directory && ops.LookAt(name) == EntryKind::Missing)
    return FileOutcome::Gone;
  reason = error;
  return FileOutcome::MoveFailed;
}

// Moves a file decided to be moved, and then its companions into the same folder: each never
// replaces a file there, and stays where its name is taken.
void Act(FileOps& ops, const std::string& name, Decision& d) {
  FileReport& r = d.report;
  r.outcome = MoveInto(ops, name, r.folder, r.reason);
  if (r.outcome != FileOutcome::Moved) return;
  d.target->used = true;
  for (Companion& c : d.companions) {
    if (c.toMove) c.outcome = MoveInto(ops, c.name, r.folder, c.reason);
    r.companions.push_back({c.name, c.outcome, c.reason});
  }
}

// The run's texts break their lines with CR LF, as Windows' message boxes show them; the
// catalogue keeps a line feed.
std::string WithCrLf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A directory that is not there, or is no directory, holds no files; any other failure to open
// it means it cannot be listed.
bool IsAbsent(const std::error_code& error) {
  return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

// The folder names the file-name mode gives the files of the list, worked out once before its
// pass, with the option to capitalise as it was then: each distinct text before the first "-" is
// made a folder name once.
struct FileNameFolders {
  bool capitalise = false;
  std::vector<std::uint32_t> of;     // per file of the list: its name's place in `names`
  std::vector<std::string> names;    // each folder name the files give (empty: none)
  std::vector<std::string> devices;  // beside each, the name only Windows' devices refuse
};

FileNameFolders NameFolders(const FileList& files, bool capitalise) {
  FileNameFolders out;
  out.capitalise = capitalise;
  out.of.reserve(files.size());
  std::unordered_map<std::string, std::uint32_t> place;
  for (const std::string& file : files) {
    const auto [it, added] = place.try_emplace(FileNameKey(file, capitalise),
                                               static_cast<std::uint32_t>(out.names.size()));
    if (added) out.names.push_back(DiskFolderName(it->first, &out.devices.emplace_back()));
    out.of.push_back(it->second);
  }
  return out;
}

// The order in which the file-name pass takes the files, as places in the list; empty for the
// list's own order. Where the files' folders are more than the run holds open at once (`held`),
// and a folder's files lie spread over the list, nearly every move would find its folder let go
// and open it again. Then the files are taken folder by folder: the folders, told apart as the
// folder index tells them (FolderIndex: under case folding and the composed form), in the order
// the list first names them, each folder's files in the list's order. Files of different folders
// cannot change each other's outcome (a file's companions share its name up to the "-", and so
// its folder), and each folder meets its files in the list's order: every outcome is the list
// order's, and case variants are named by the first file listed.
std::vector<std::size_t> FileNameWalk(const FileNameFolders& named, std::size_t held) {
  std::unordered_map<std::string, std::uint32_t> folderOf;
  std::vector<std::uint32_t> folderOfName(named.names.size());
  for (std::size_t n = 0; n < named.names.size(); ++n) {
    const std::string key =
        named.names[n].empty() ? std::string() : platform::MatchingKey(named.names[n]);
    folderOfName[n] =
        folderOf.try_emplace(key, static_cast<std::uint32_t>(folderOf.size())).first->second;
  }
  if (folderOf.size() <= held) return {};
  std::vector<std::size_t> start(folderOf.size() + 1);  // per folder: where its first file goes
  for (const std::uint32_t n : named.of) ++start[folderOfName[n] + 1];
  for (std::size_t f = 1; f < start.size(); ++f) start[f] += start[f - 1];
  std::vector<std::size_t> walk(named.of.size());
  for (std::size_t i = 0; i < named.of.size(); ++i) walk[start[folderOfName[named.of[i]]]++] = i;
  return walk;
}

// The readers a pass starts: none where the files are read at their turns, or where nothing is
// to be read ahead (the file-name mode reads no tag, and where looks are cheap needs nothing).
int ReadersFor(int jobs, std::size_t files, bool readAhead) {
  if (!readAhead || jobs == 1) return 0;
  return jobs == kAutomaticJobs ? AutomaticReaders(files) : std::min(jobs, kMaxJobs);
}

// With a journal, the files a run decides at a time: their notes go to the disk in one commit,
// made on the run's own thread, then their files are moved. Commits are kept few: the first
// batch is small, so that the first files move soon, and each is four times the one before up
// to kFullBatch; beyond that a batch doubles while its commit takes more than
// 1/kDecidingPerCommit of the time the batch took to decide (a slow disk). A batch is also
// sealed once its deciding, and the moves of its files at the pace of the last batch's, would
// take kOldestBatch (or kDecidingPerCommit times its last commit, where that is longer): on a
// network share, whose client keeps what it learnt of a file for about a second, the last
// file's move then still finds its name known from the file's look, and costs no round trip of
// its own to look it up again.
constexpr std::size_t kFirstBatch = 16;
constexpr std::size_t kFullBatch = 4096;
constexpr std::size_t kMostBatch = 1 << 16;
constexpr long long kDecidingPerCommit = 50;
constexpr long long kOldestBatch = 250'000'000;  // nanoseconds
// The readers of a journaled run read as far ahead as two full batches reach, so that they go
// on reading while the run moves a batch's files.
constexpr std::size_t kJournaledFilesAhead = 2 * kFullBatch;
// ...but where looks are round trips (a file system that keeps no numbers: FUSE, network shares)
// no further than the files the run reaches in kFreshLead (and at least kLeastLead files): the
// client keeps what a reader learnt of a file (its name, its attributes) for about a second, and
// the file's look at its turn and its move then find it there. A journaled run moves a file up to
// kOldestBatch after its turn, and its readers' lead is that much less. The lead is set anew from
// the pace of the files since it was last set, once they took kLeadPace and are kLeadEvery files:
// a journaled run decides a batch's files quickly and then waits for their moves, and a pace
// taken over its deciding alone would send the readers far beyond what the client keeps.
constexpr long long kFreshLead = 500'000'000;  // nanoseconds
constexpr long long kLeadPace = kOldestBatch;
constexpr std::size_t kLeastLead = 4 * TagPrefetch::kBatch;
constexpr std::size_t kLeadEvery = 64;

long long SteadyNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

long long Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// One run's passes over the file list and what they share.
class Passes {
 public:
  Passes(SortFrontEnd& frontEnd, FileOps& ops, TagReader& tag, int jobs, RunJournal* journal,
         RunResult& result)
      : frontEnd_(frontEnd),
        ops_(ops),
        tag_(tag),
        jobs_(jobs),
        journal_(journal),
        result_(result) {}

  // The run's steps, in their order.
  void Run(const std::string& typed) {
    if (!ListDirectory(typed)) return;
    // A run with no file changes nothing, and has nothing to take back.
    if (scan_.files.empty()) journal_ = nullptr;
    if (journal_ && !StartJournal(typed)) return;
    result_.listed = true;
    SortInEachCheckedMode();
    scan_.folders.RemoveUnusedFolders(ops_);
    NoteHowTheRunEnded();
  }

 private:
  enum class State : char { Untouched, NotSorted, Sorted };

  // Opens and lists the directory; false, with the error, when it exists and cannot be listed.
  bool ListDirectory(const std::string& typed);
  bool StartJournal(const std::string& typed);
  // One pass per checked mode over the files not sorted yet; sets how the run ended.
  void SortInEachCheckedMode();
  // One pass: false when the run ends in it.
  bool SortPass(SortMode mode);
  // Moves the files decided so far once the journal's notes of them are on the disk, notes
  // what became of the moves, and tells the front end of each file, in the order of their turns.
  // False when the journal could not be written: then the run ends (before any of the batch's
  // moves, where the notes could not be made durable).
  bool CommitAndMoveBatch();
  // True when the batch being decided is to be committed and moved now: at its count, or with a
  // journal at its age.
  bool BatchIsFull() const;
  // The places in the batch of the files to move, in the order of their moves: folder by folder
  // where the run may have let go of a folder, otherwise in the order of their turns.
  std::vector<std::size_t> MoveOrder() const;
  void NoteHowTheRunEnded();
  void Count(const Decision& d);
  // Ends the run before its next move: the journal could not be written. False.
  bool JournalBroke(const std::error_code& error);

  SortFrontEnd& frontEnd_;
  FileOps& ops_;
  TagReader& tag_;
  int jobs_;
  RunJournal* journal_;
  RunResult& result_;
  std::string directory_;
  DirectoryScan scan_;
  std::vector<State> states_;
  bool followLink_ = false;
  TurnFingerprint turnFingerprint_;
  std::vector<Decision> deciding_;  // the batch being decided
  bool walkedByFolder_ = false;     // the pass takes its files folder by folder (FileNameWalk)
  std::size_t batchSize_ = 1;
  long long batchStartedAt_ = 0;
  long long timePerMove_ = 0;  // what a move of the last batch took, on the journal's clock
  std::unordered_set<const FolderIndex::Folder*> journaledFolders_;
  std::error_code folderNoteFailed_;  // a folder could not be noted before it was made
};

bool Passes::ListDirectory(const std::string& typed) {
  directory_ = WithFinalSeparator(typed);
  std::error_code failure = ops_.CheckHandles();
  if (!failure) failure = ops_.OpenDirectory(directory_);
  if (!failure)
    failure = ScanDirectory(ops_, scan_, frontEnd_.Formats(), frontEnd_.MovesCompanions());
  if (failure && !IsAbsent(failure)) {
    result_.end = RunEnd::ListError;
    result_.error = ErrorDisplayText(ListErrorText(typed, failure));
    result_.reason = failure;
    return false;
  }
  result_.fileCount = static_cast<int>(scan_.files.size());
  return true;
}

bool Passes::StartJournal(const std::string& typed) {
  JournalHeader header;
  header.time = Now();
  header.version = journal_->ProgramVersion();
  for (const SortMode mode : kAllSortModes) {
    if (frontEnd_.IsModeChecked(mode)) {
      header.mode = SortModeName(mode);
      break;
    }
  }
  header.directory = platform::FullPathOf(ops_.Directory(), typed);
  header.device = ops_.Directory().device;
  header.index = ops_.Directory().index;
  if (const auto error = journal_->Start(header)) {
    result_.end = RunEnd::JournalUnwritable;
    result_.error = ErrorDisplayText(JournalStartErrorText(journal_->Where(), error));
    result_.reason = error;
    return false;
  }
  scan_.folders.beforeMaking = [this](const std::string& name) {
    folderNoteFailed_ = journal_->FolderAhead(name);
    return folderNoteFailed_;
  };
  batchSize_ = kFirstBatch;
  batchStartedAt_ = journal_->Clock();
  return true;
}

void Passes::Count(const Decision& d) {
  State& state = states_[d.index];
  if (d.report.outcome == FileOutcome::Moved) {
    if (state == State::NotSorted) --result_.notSortedCount;
    state = State::Sorted;
    ++result_.sortedCount;
  } else if (state == State::Untouched) {
    ++result_.notSortedCount;
    state = State::NotSorted;
  }
}

bool Passes::JournalBroke(const std::error_code& error) {
  deciding_.clear();
  result_.end = RunEnd::JournalFailed;
  result_.error = ErrorDisplayText(JournalWriteErrorText(journal_->Where(), error));
  result_.reason = error;
  return false;
}

bool Passes::BatchIsFull() const {
  if (deciding_.size() >= batchSize_) return true;
  if (!journal_) return false;
  const long long oldest = std::max(kOldestBatch, journal_->LastCommitTime() * kDecidingPerCommit);
  const long long moves = static_cast<long long>(deciding_.size()) * timePerMove_;
  return journal_->Clock() - batchStartedAt_ + moves >= oldest;
}

std::vector<std::size_t> Passes::MoveOrder() const {
  // A pass that took its files folder by folder has them so already, and where the run holds
  // every folder it knows no move finds its folder let go.
  if (walkedByFolder_ || scan_.folders.Directories() <= ops_.FoldersHeldAtOnce()) {
    std::vector<std::size_t> order;
    order.reserve(deciding_.size());
    for (std::size_t i = 0; i < deciding_.size(); ++i)
      if (deciding_[i].toMove) order.push_back(i);
    return order;
  }
  // Each folder's rank is found once per file, and the files are put in their places by a
  // count per folder: a batch of thousands of files is ordered in one pass over it.
  std::unordered_map<const FolderIndex::Folder*, std::size_t> rank;
  rank.reserve(deciding_.size());
  std::vector<std::size_t> rankOf(deciding_.size());
  std::vector<std::size_t> start;  // per rank: its files' count, then where its first goes
  for (std::size_t i = 0; i < deciding_.size(); ++i) {
    if (!deciding_[i].toMove) continue;
    const std::size_t r = rank.try_emplace(deciding_[i].target, rank.size()).first->second;
    if (r == start.size()) start.push_back(0);
    ++start[r];
    rankOf[i] = r;
  }
  std::size_t at = 0;
  for (std::size_t& s : start) at += std::exchange(s, at);
  std::vector<std::size_t> order(at);
  for (std::size_t i = 0; i < deciding_.size(); ++i)
    if (deciding_[i].toMove) order[start[rankOf[i]]++] = i;
  return order;
}

bool Passes::CommitAndMoveBatch() {
  if (deciding_.empty()) return true;
  bool noted = false;
  unsigned long long firstMove = 0;
  if (journal_) {
    // A companion's move is noted as any other, after its song's, so that the undo takes it
    // back with it.
    for (const Decision& d : deciding_) {
      if (!d.toMove) continue;
      const auto number = journal_->MoveAhead(scan_.files[d.index], d.report.folder, d.proof);
      if (!noted) firstMove = number;
      noted = true;
      for (const Companion& c : d.companions)
        if (c.toMove) journal_->MoveAhead(c.name, d.report.folder, c.proof);
    }
    const long long decided = journal_->Clock() - batchStartedAt_;
    if (const auto error = journal_->CommitMoves()) return JournalBroke(error);
    if (batchSize_ < kFullBatch)
      batchSize_ *= 4;
    else if (journal_->LastCommitTime() * kDecidingPerCommit > decided)
      batchSize_ = std::min(batchSize_ * 2, kMostBatch);
  }
  // Where folders may have been let go, the moves go folder by folder (the folders in the order
  // the batch first names them, each folder's files in the order of their turns), so that a
  // folder let go past the limit of open files is opened again at most once per batch. Moves into
  // different folders cannot change each other's outcome, and the folders were all resolved at
  // the files' turns: every outcome is the turns' order's. What became of the files is told in
  // the order of their turns.
  const std::vector<std::size_t> order = MoveOrder();
  const long long movesStarted = journal_ ? journal_->Clock() : 0;
  for (const std::size_t i : order) Act(ops_, scan_.files[deciding_[i].index], deciding_[i]);
  if (journal_ && !order.empty())
    timePerMove_ = (journal_->Clock() - movesStarted) / static_cast<long long>(order.size());
  std::string outcomes;
  for (Decision& d : deciding_) {
    if (d.toMove) {
      // One for each move noted, in the same order: the song's, then its companions'.
      outcomes += d.report.outcome == FileOutcome::Moved ? '1' : '0';
      for (const Companion& c : d.companions)
        if (c.toMove)
          outcomes +=
              d.report.outcome == FileOutcome::Moved && c.outcome == FileOutcome::Moved ? '1' : '0';
    }
    Count(d);
    frontEnd_.FileDone(d.report);
  }
  deciding_.clear();
  if (journal_) batchStartedAt_ = journal_->Clock();
  if (journal_ && noted) {
    if (const auto error = journal_->MovesTried(firstMove, outcomes)) return JournalBroke(error);
  }
  return true;
}

void Passes::SortInEachCheckedMode() {
  const TagOpenerGuard opener(tag_, ops_, directory_, followLink_, turnFingerprint_);
  // Each file counts once: a file an earlier pass moved is left out of the later ones.
  states_.assign(scan_.files.size(), State::Untouched);
  ProgressGuard progress(frontEnd_, result_.fileCount);
  for (const SortMode mode : kAllSortModes) {
    if (frontEnd_.IsModeChecked(mode) && !SortPass(mode)) return;
  }
  result_.end = RunEnd::Finished;
}

bool Passes::SortPass(SortMode mode) {
  const FileList& fileList = scan_.files;
  const bool byName = mode == SortMode::FileName;
  walkedByFolder_ = false;
  // The readers go through the whole list (a file an earlier pass moved is simply not there)
  // and stop with the pass, however it ends.
  // Where looks are round trips (a file system that keeps no numbers: FUSE, network shares),
  // the file-name mode's readers look at the files ahead, and with a journal take their
  // fingerprints; in every mode the readers then look together (ReadAheadOf::roundTrips).
  std::optional<TagPrefetch> readers;
  const bool dearLooks = !ops_.KeepsFileNumbers();
  const ReadAheadOf what{mode != SortMode::FileName, journal_ && dearLooks, dearLooks};
  const int allowed = ops_.ReadersWithin(
      ReadersFor(jobs_, fileList.size(), mode != SortMode::FileName || dearLooks));
  // The file-name mode's folders are known before the pass: where they may be more than the run
  // holds open, the pass may take its files folder by folder (FileNameWalk), and its readers
  // then go the same way.
  std::optional<FileNameFolders> named;
  std::vector<std::size_t> walk;
  FileList walkList;
  if (byName && fileList.size() > ops_.FoldersHeldAtOnce()) {
    named = NameFolders(fileList, frontEnd_.CapitaliseChecked());
    walk = FileNameWalk(*named, ops_.FoldersHeldAtOnce());
    walkedByFolder_ = !walk.empty();
    if (allowed > 0 && !walk.empty()) {
      walkList.reserve(walk.size());
      for (const std::size_t index : walk) walkList.push_back(fileList[index]);
    }
  }
  if (allowed > 0)
    readers.emplace(ops_, walkList.empty() ? fileList : walkList, tag_.ReadsId3v2(), allowed,
                    journal_ ? kJournaledFilesAhead : TagPrefetch::kMostFilesAhead, what);
  const LeadRule leadRule{journal_ ? kFreshLead - kOldestBatch : kFreshLead, kLeadPace, kLeadEvery,
                          kLeastLead};
  LeadKeeper lead(leadRule,
                  readers && dearLooks
                      ? std::function<void(std::size_t)>(
                            [&readers](std::size_t files) { readers->SetLead(files); })
                      : nullptr,
                  SteadyNow);
  for (std::size_t turn = 0; turn < fileList.size(); ++turn) {
    frontEnd_.SetProgressPosition(static_cast<int>(turn) + 1);
    frontEnd_.ProcessPendingEvents();
    if (frontEnd_.StopRequested()) {
      // The files decided so far are done first: their turns have passed.
      if (CommitAndMoveBatch()) result_.end = RunEnd::Stopped;
      return false;
    }
    const std::size_t index = walk.empty() ? turn : walk[turn];
    if (states_[index] == State::Sorted) continue;
    lead.At(turn);
    Decision& d = deciding_.emplace_back();
    d.index = index;
    d.report = {directory_ + fileList[index], {}, FileOutcome::NoFolderName, {}, {}};
    const bool capitalise = frontEnd_.CapitaliseChecked();
    ReadAhead ahead{readers ? &*readers : nullptr, turn};
    ahead.turn = &turnFingerprint_;
    // A name worked out before the pass holds while the option it was worked out with does.
    if (named && named->capitalise == capitalise) {
      ahead.folderName = &named->names[named->of[index]];
      ahead.deviceName = &named->devices[named->of[index]];
    }
    Decide(mode, fileList[index], capitalise, tag_, followLink_, scan_.folders, ops_, ahead,
           journal_ != nullptr, frontEnd_.MovesCompanions() ? &scan_.companions : nullptr, d);
    if (folderNoteFailed_) return JournalBroke(folderNoteFailed_);
    if (journal_ && d.toMove && d.target->made && journaledFolders_.insert(d.target).second) {
      if (const platform::Directory* held = ops_.HeldFolder(d.target->name))
        journal_->FolderMade(d.target->name, *held);
    }
    if (BatchIsFull() && !CommitAndMoveBatch()) return false;
  }
  return CommitAndMoveBatch();
}

void Passes::NoteHowTheRunEnded() {
  if (!journal_) return;
  const RunEnd end = result_.end;
  journal_->End(end == RunEnd::Finished  ? JournalEnd::Finished
                : end == RunEnd::Stopped ? JournalEnd::Stopped
                                         : JournalEnd::Failed,
                result_.sortedCount, result_.fileCount);
}

}  // namespace

std::string ConfirmationText(const std::string& directoryText, FormatSet formats) {
  if (formats == kDefaultFormats)
    return Fill(Tr("Wollen Sie alle *.mp3 Dateien im Ordner \"%s\" sortieren ?"), {directoryText});
  return Fill(Tr("Wollen Sie alle Musikdateien (%s) im Ordner \"%s\" sortieren ?"),
              {FormatListText(formats), directoryText});
}

std::string WarningText() {
  return WithCrLf(
      Tr("Der Sortiervorgang ist mit dem Programm nicht rückgängig zu machen !\n"
         "Fortfahren ?"));
}

std::string ListErrorText(const std::string& directoryText, const std::error_code& reason) {
  return Fill(Tr("Verzeichnis %s kann nicht gelesen werden: %s"),
              {directoryText, platform::ReasonText(reason)});
}

std::string SummaryText(int fileCount, int notSortedCount) {
  return WithCrLf(Fill(Tr("Sortiervorgang abgeschlossen. %d Dateien von insgesammt %d sortiert, \n"
                          "%d Dateien konnten nicht sortiert werden."),
                       {fileCount - notSortedCount, fileCount, notSortedCount}));
}

std::string JournalStartErrorText(const std::string& where, const std::error_code& reason) {
  return Fill(Tr("Das Protokoll für die Rücknahme kann in %s nicht angelegt werden: %s. Der "
                 "Sortiervorgang wurde nicht begonnen"),
              {where, platform::ReasonText(reason)});
}

std::string JournalWriteErrorText(const std::string& where, const std::error_code& reason) {
  return Fill(Tr("Das Protokoll %s kann nicht weitergeschrieben werden: %s. Der Sortiervorgang "
                 "wurde vor der nächsten Datei beendet"),
              {where, platform::ReasonText(reason)});
}

std::string ErrorDisplayText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

std::string PlainLineBreaks(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

const char* StayedText(FileOutcome outcome) {
  switch (outcome) {
    case FileOutcome::Moved:
      return "";
    case FileOutcome::NoFolderName:
      return Tr("kein Ordnername");
    case FileOutcome::DeviceName:
      return Tr("unter Windows der Name eines Geräts");
    case FileOutcome::FolderBlocked:
      return Tr("Ordner kann nicht angelegt werden");
    case FileOutcome::TargetExists:
      return Tr("im Ordner liegt schon eine Datei dieses Namens");
    case FileOutcome::MoveFailed:
      return Tr("Verschieben nicht möglich");
    case FileOutcome::RelativeLink:
      return Tr("relativer Verweis, der im Ordner ins Leere zeigen würde");
    case FileOutcome::InUse:
      return Tr("wird von einem anderen Programm benutzt");
    case FileOutcome::ReadError:
      return Tr("kann nicht gelesen werden");
    case FileOutcome::Gone:
      return Tr("nicht mehr da, ein anderes Programm hat sie fortbewegt");
  }
  return "";
}

RunResult RunSort(SortFrontEnd& frontEnd, FileOps& ops, TagReader& tag, int jobs,
                  RunJournal* journal) {
  RunResult result;
  const std::string directoryText = UnquotedPath(frontEnd.DirectoryText());
  if (directoryText.empty()) return result;
  // A question ended by an interrupt or a close request stops the run; any other answer but
  // "&Ja" declines it.
  const bool yes = frontEnd.AskConfirmation(ConfirmationText(directoryText, frontEnd.Formats())) &&
                   frontEnd.AskWarning(WarningText());
  if (!yes) {
    result.end = frontEnd.StopRequested() ? RunEnd::Stopped : RunEnd::Declined;
    return result;
  }

  // Read again as the window may have changed it; an emptied field must not become "/".
  const std::string directory = UnquotedPath(frontEnd.DirectoryText());
  result.end = RunEnd::Declined;
  if (directory.empty()) return result;
  Passes(frontEnd, ops, tag, jobs, journal, result).Run(directory);
  if (result.end == RunEnd::Finished)
    frontEnd.ShowMessage(SummaryText(result.fileCount, result.notSortedCount));
  return result;
}

}  // namespace ordalo
