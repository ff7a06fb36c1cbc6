// SPDX-License-Identifier: MIT
#include "Journal.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>

namespace ordalo {

namespace {

// CRC-32 as zlib and Ethernet compute it (reflected polynomial 0xEDB88320), eight bytes a step
// through eight tables, so that checking a journal costs little beside the run.
constexpr std::array<std::array<std::uint32_t, 256>, 8> kCrcTables = [] {
  std::array<std::array<std::uint32_t, 256>, 8> tables{};
  // Table 0 holds the CRC step for one byte, worked out bit by bit from the lowest: 128 is shifted
  // down to 1 in seven rounds, and the eighth gives 0xEDB88320.
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][i] = c;
  }
  // Table t gives the effect of a byte followed by t zero bytes, each one step further than the
  // table before.
  for (std::size_t t = 1; t < 8; ++t)
    for (std::size_t i = 0; i < 256; ++i)
      tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFF];
  return tables;
}();

std::uint32_t Word(const char* at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(at[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(at[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(at[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(at[3])) << 24;
}

// The inversion on entry undoes the one on return, so sums can be chained: Crc32(b, Crc32(a))
// equals the sum of a followed by b. Empty input gives `crc` back unchanged.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0) {
  const auto& t = kCrcTables;
  crc = ~crc;
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  for (; left >= 8; left -= 8, at += 8) {
    // The running sum mixes into the first four bytes only. The first byte has seven more after it
    // in this step and so uses table 7; the eighth uses table 0.
    const std::uint32_t low = Word(at) ^ crc, high = Word(at + 4);
    crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
          t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^
          t[0][high >> 24];
  }
  for (; left > 0; --left, ++at)
    crc = t[0][(crc ^ static_cast<unsigned char>(*at)) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Writes the lowest byte first whatever the machine's own order, so 258 in four bytes becomes 02
// 01 00 00. TakeLittleEndian reverses it by starting at the last byte.
void PutLittleEndian(std::string& out, unsigned long long value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

unsigned long long TakeLittleEndian(std::string_view bytes) {
  unsigned long long value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;)
    value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

// Reads the fields of one record's content in the order RecordBuilder wrote them; any field
// beyond its end makes the record unreadable.
class RecordReader {
 public:
  // Skips the kind byte. The content must not be empty, or substr would throw; ForEachRecord keeps
  // to this by refusing a length of 0.
  explicit RecordReader(std::string_view content) : rest_(content.substr(1)) {}

  bool Number(unsigned long long& out) {
    if (rest_.size() < 8) return ok_ = false;
    out = TakeLittleEndian(rest_.substr(0, 8));
    rest_.remove_prefix(8);
    return true;
  }
  bool Signed(long long& out) {
    unsigned long long value = 0;
    if (!Number(value)) return false;
    out = static_cast<long long>(value);
    return true;
  }
  bool Text(std::string& out) {
    if (rest_.size() < 4) return ok_ = false;
    const auto length = TakeLittleEndian(rest_.substr(0, 4));
    // Four bytes are known to be there, so the subtraction cannot wrap, and a huge damaged length
    // is refused without adding to it.
    if (rest_.size() - 4 < length) return ok_ = false;
    out.assign(rest_.substr(4, length));
    rest_.remove_prefix(4 + length);
    return true;
  }
  bool Ok() const { return ok_; }

 private:
  std::string_view rest_;
  bool ok_ = true;
};

// Calls `each` with the content of every whole, intact record after the first line, and returns
// the offset of the first byte that is no such record (npos when the file ends cleanly). A
// record whose content `each` cannot read counts as damaged too.
template <typename Each>
std::size_t ForEachRecord(std::string_view bytes, std::string_view firstLine, Each each) {
  if (!bytes.starts_with(firstLine)) return 0;
  std::size_t at = firstLine.size();
  while (at < bytes.size()) {
    // Fewer than eight bytes cannot hold a length and a check, as when a write was cut short.
    if (bytes.size() - at < 8) return at;
    const auto length = TakeLittleEndian(bytes.substr(at, 4));
    const auto check = TakeLittleEndian(bytes.substr(at + 4, 4));
    // The length counts the content alone, kind byte included. A folder note for "ab" has 1 + 4 +
    // 2 = 7 bytes of content and takes 15 in the file.
    if (length == 0 || bytes.size() - at - 8 < length) return at;
    const std::string_view content = bytes.substr(at + 8, length);
    // The check covers the length bytes as well as the content, so a changed length does not pass.
    // Reading stops at the first bad record, even if intact ones follow.
    if (Crc32(content, Crc32(bytes.substr(at, 4))) != check || !each(content)) return at;
    at += 8 + length;
  }
  return std::string::npos;
}

}  // namespace

// Keeps an offset and not a pointer, since `out` may move its bytes as it grows. Nothing else may
// be appended to `out` while the builder lives, as it would be counted into this record.
RecordBuilder::RecordBuilder(std::string& out, char kind) : out_(out), start_(out.size()) {
  out_.append(8, '\0');  // length and check, filled in at the end
  out_ += kind;
}

// Completes the record when the builder goes away, which for a chained call is the end of the
// statement. Until then the length and check are zeros, so the bytes must not be written out
// before that.
RecordBuilder::~RecordBuilder() {
  const std::size_t length = out_.size() - start_ - 8;
  for (int i = 0; i < 4; ++i) out_[start_ + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  const std::string_view record(out_.data() + start_, out_.size() - start_);
  const std::uint32_t check = Crc32(record.substr(8), Crc32(record.substr(0, 4)));
  for (int i = 0; i < 4; ++i) out_[start_ + 4 + i] = static_cast<char>((check >> (8 * i)) & 0xFF);
}

RecordBuilder& RecordBuilder::Number(unsigned long long value) {
  PutLittleEndian(out_, value, 8);
  return *this;
}

RecordBuilder& RecordBuilder::Text(std::string_view text) {
  PutLittleEndian(out_, text.size(), 4);
  out_ += text;
  return *this;
}

// Builds the journal from the records up to the first damage; what was read before it stays in the
// result. The fields must be taken in the order that RunJournal adds them.
Journal ParseJournal(std::string_view bytes) {
  Journal journal;
  journal.damagedAt = ForEachRecord(bytes, kJournalFirstLine, [&](std::string_view content) {
    RecordReader in(content);
    switch (content[0]) {
      case kHeaderRecord: {
        JournalHeader& h = journal.header;
        // A second header counts as damage, so it cannot replace the directory that the moves
        // belong to.
        if (journal.hasHeader) return false;
        journal.hasHeader = in.Signed(h.time) && in.Text(h.version) && in.Text(h.mode) &&
                            in.Text(h.directory) && in.Number(h.device) && in.Number(h.index);
        return journal.hasHeader;
      }
      case kFolderAheadRecord:
      case kFolderRecord: {
        JournalFolder folder;
        if (!in.Text(folder.name)) return false;
        if (content[0] == kFolderRecord && !(in.Number(folder.device) && in.Number(folder.index)))
          return false;
        // The identity, once known, goes with the note made before the folder was.
        const auto noted = std::find_if(
            journal.folders.begin(), journal.folders.end(),
            [&](const JournalFolder& f) { return f.name == folder.name && f.index == 0; });
        if (noted != journal.folders.end())
          *noted = std::move(folder);
        else
          journal.folders.push_back(std::move(folder));
        return journal.hasHeader;
      }
      case kMoveRecord: {
        JournalMove move;
        platform::FileIdentity& id = move.identity;
        if (!(in.Text(move.file) && in.Text(move.folder) && in.Number(id.device) &&
              in.Number(id.index) && in.Signed(id.size) && in.Signed(id.written)))
          return false;
        journal.moves.push_back(std::move(move));
        return journal.hasHeader;
      }
      case kEndRecord: {
        // The value is checked to be 1 to 3 before it is cast to JournalEnd; anything else makes
        // the record unreadable.
        unsigned long long end = 0;
        if (!(in.Number(end) && in.Signed(journal.moved) && in.Signed(journal.files)) || end < 1 ||
            end > 3)
          return false;
        journal.end = static_cast<JournalEnd>(end);
        return journal.hasHeader;
      }
      default:
        return journal.hasHeader;  // a kind a later version added: passed over
    }
  });
  return journal;
}

// The last readable record decides the state: a start alone gives UnderWay, a later done record
// turns that into TakenBack or Partly, and another start sets UnderWay again. Kinds it does not
// know are passed over.
UndoNotes ParseUndoNotes(std::string_view bytes) {
  UndoNotes notes;
  ForEachRecord(bytes, kUndoNotesFirstLine, [&](std::string_view content) {
    RecordReader in(content);
    long long time = 0;
    if (content[0] == kUndoStartRecord) {
      if (!in.Signed(time)) return false;
      notes.state = UndoState::UnderWay;
    } else if (content[0] == kUndoDoneRecord) {
      unsigned long long complete = 0;
      if (!(in.Signed(time) && in.Signed(notes.back) && in.Signed(notes.stayed) &&
            in.Number(complete)))
        return false;
      notes.state = complete ? UndoState::TakenBack : UndoState::Partly;
    }
    return true;
  });
  return notes;
}

// The new file replaces `file_` only once it is locked, so a failure leaves the object as it was.
// The first line just waits in `pending_` and reaches the file with the first Commit or WriteNow.
std::error_code RecordFile::Create(const platform::Directory& dir, const std::string& name,
                                   std::string_view firstLine) {
  platform::Handle file;
  if (const auto error = platform::CreateOwnFile(dir, name, file)) return error;
  if (const auto error = platform::LockFile(file)) return error;
  file_ = std::move(file);
  pending_.assign(firstLine);
  return {};
}

std::error_code RecordFile::OpenExisting(const platform::Directory& dir, const std::string& name) {
  platform::Handle file;
  if (const auto error = platform::OpenOwnFile(dir, name, true, file)) return error;
  if (const auto error = platform::LockFile(file)) return error;
  file_ = std::move(file);
  pending_.clear();
  return {};
}

// Writes nothing: records still pending must be committed before this.
void RecordFile::Close() {
  file_ = platform::Handle();
}

// With no file open the record goes into a scratch string, so callers can add records without
// asking whether the journal is still at work.
RecordBuilder RecordFile::Add(char kind) {
  if (file_.IsOpen()) return RecordBuilder(pending_, kind);
  discarded_.clear();
  return RecordBuilder(discarded_, kind);
}

// Ends every write attempt, also a successful one, which arrives with an empty error. After a real
// error the file is closed: later records are discarded and later writes report
// bad_file_descriptor, so nothing is added behind a record that may be half written.
std::error_code RecordFile::Failed(std::error_code error) {
  if (error) file_ = platform::Handle();
  pending_.clear();
  return error;
}

std::error_code RecordFile::Commit() {
  if (!file_.IsOpen()) return std::make_error_code(std::errc::bad_file_descriptor);
  const auto start = std::chrono::steady_clock::now();
  std::error_code error;
  if (!pending_.empty()) error = Append(pending_);
  // Syncs even with nothing pending, because WriteNow may have appended records that were not
  // synced yet.
  if (!error) error = Sync();
  lastCommitTime_ =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
          .count();
  return Failed(error);
}

// Appends the pending records without a sync, which is cheaper than Commit but gives no assurance
// that they survive a power failure.
std::error_code RecordFile::WriteNow() {
  if (!file_.IsOpen()) return std::make_error_code(std::errc::bad_file_descriptor);
  if (pending_.empty()) return {};
  const auto error = Append(pending_);
  pending_.clear();
  return Failed(error);
}

std::error_code RecordFile::Append(std::string_view bytes) {
  return platform::AppendToFile(file_, bytes);
}

std::error_code RecordFile::Sync() {
  return platform::SyncFile(file_);
}

// Leaves `name_` set only when the journal is ready for use; after a failure it is empty and Where
// gives just the directory.
std::error_code RunJournal::Start(const JournalHeader& header) {
  JournalStore store;
  name_.clear();
  std::error_code error = store.Open(true);
  directory_ = store.Path();
  if (error) return error;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name_ = JournalStore::NameFor(header.time, attempt);
    error = Create(store.Directory(), name_, kJournalFirstLine);
    // Only a name already taken is worth another attempt; success and any other error both end the
    // loop.
    if (error != std::errc::file_exists) break;
  }
  if (error) {
    name_.clear();
    return error;
  }
  Add(kHeaderRecord)
      .Number(static_cast<unsigned long long>(header.time))
      .Text(header.version)
      .Text(header.mode)
      .Text(header.directory)
      .Number(header.device)
      .Number(header.index);
  // The header and the journal's name are on the disk before the run changes anything.
  error = Commit();
  // Syncing a file does not by itself secure its directory entry on POSIX systems, so the
  // directory is synced too.
  if (!error) error = platform::SyncDirectory(store.Directory());
  if (error) {
    // Lets go of the file before removing it, since an open file may refuse removal on Windows.
    Close();
    platform::RemoveFile(store.Directory(), name_);
    name_.clear();
    return error;
  }
  // Comes last, so a start that fails costs no older journal. The new one already counts among
  // those kept.
  store.RemoveOldest(kKeptRuns);
  return {};
}

std::string RunJournal::Where() const {
  if (name_.empty()) return directory_;
  return directory_ + platform::kPathSeparator + name_;
}

// Written at once, along with any records still pending before it, so the note is in the file
// before the caller makes the folder.
std::error_code RunJournal::FolderAhead(const std::string& name) {
  Add(kFolderAheadRecord).Text(name);
  return WriteNow();
}

// Stays in memory until the next WriteNow or Commit. ParseJournal then puts these numbers into the
// entry that FolderAhead's note created.
void RunJournal::FolderMade(const std::string& name, const platform::Directory& folder) {
  Add(kFolderRecord).Text(name).Number(folder.device).Number(folder.index);
}

// Only queues the note; it must be committed before the file is moved for the journal to be ahead
// of the move. Size and time are cast to unsigned and come back unchanged through
// RecordReader::Signed.
void RunJournal::MoveAhead(const std::string& file, const std::string& folder,
                           const platform::FileIdentity& identity) {
  Add(kMoveRecord)
      .Text(file)
      .Text(folder)
      .Number(identity.device)
      .Number(identity.index)
      .Number(static_cast<unsigned long long>(identity.size))
      .Number(static_cast<unsigned long long>(identity.written));
}

void RunJournal::End(JournalEnd end, long long moved, long long files) {
  Add(kEndRecord)
      .Number(static_cast<unsigned long long>(end))
      .Number(static_cast<unsigned long long>(moved))
      .Number(static_cast<unsigned long long>(files));
  if (IsOpen()) Commit();
}

std::error_code JournalStore::Open(bool make) {
  const auto error = platform::OpenStateDirectory(make, directory_, path_);
  // When only reading, a missing directory means that no run was journaled, which is no error.
  if (!make && error == std::errc::no_such_file_or_directory) return {};
  return error;
}

std::vector<std::string> JournalStore::Names() const {
  std::vector<std::string> names;
  if (!directory_.IsOpen()) return names;
  platform::ListDirectory(directory_, [&](std::string_view name, platform::EntryKind, bool) {
    if (name.starts_with("run-") && name.ends_with(".journal")) names.emplace_back(name);
  });
  // The names hold fixed-width UTC times, so sorting them as text puts the oldest first, as
  // RemoveOldest needs.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

std::error_code ReadOwnFile(const platform::Directory& dir, const std::string& name,
                            std::string& bytes) {
  platform::Handle file;
  if (const auto error = platform::OpenOwnFile(dir, name, false, file)) return error;
  return platform::ReadWholeFile(file, bytes);
}

}  // namespace

std::error_code JournalStore::Read(const std::string& name, Journal& out) const {
  std::string bytes;
  if (const auto error = ReadOwnFile(directory_, name, bytes)) return error;
  out = ParseJournal(bytes);
  return {};
}

UndoNotes JournalStore::ReadUndoNotes(const std::string& name) const {
  std::string bytes;
  // Any error, such as a missing notes file, gives notes in their default state.
  if (ReadOwnFile(directory_, UndoName(name), bytes)) return {};
  return ParseUndoNotes(bytes);
}

// The name must end in ".journal", as those from Names do, because that many characters are cut
// off unseen.
std::string JournalStore::UndoName(const std::string& journalName) {
  return journalName.substr(0, journalName.size() - std::string_view(".journal").size()) + ".undo";
}

std::string RunTimeText(long long time, const char* format, bool local) {
  const std::time_t seconds = static_cast<std::time_t>(time / 1000000000);
  std::tm parts{};
#ifdef _WIN32
  // The Windows functions take the result first and the time second, the reverse of the POSIX
  // ones.
  local ? localtime_s(&parts, &seconds) : gmtime_s(&parts, &seconds);
#else
  local ? localtime_r(&seconds, &parts) : gmtime_r(&seconds, &parts);
#endif
  char text[64];
  // strftime returns 0 when the text and its ending null do not fit in 64 bytes, and the result is
  // then empty.
  return std::string(text, std::strftime(text, sizeof text, format, &parts));
}

std::string JournalStore::NameFor(long long time, int attempt) {
  const std::string stamp = RunTimeText(time, "%Y%m%d-%H%M%S", false);
  std::string nanoseconds = std::to_string(time % 1000000000);
  // Pads to nine digits, 42 becoming 000000042, so that text order is time order. `time` must not
  // be negative, as a sign could make the text longer than nine.
  nanoseconds.insert(0, 9 - nanoseconds.size(), '0');
  std::string name = std::string("run-") + stamp + "-" + nanoseconds;
  if (attempt > 0) name.append("-").append(std::to_string(attempt));
  return name + ".journal";
}

void JournalStore::RemoveOldest(std::size_t keep) {
  const std::vector<std::string> names = Names();
  // The journals beyond the latest `keep`; one that must stay is kept besides them.
  std::size_t left = names.size();
  for (const std::string& name : names) {
    if (left <= keep) break;
    // Counted down before the checks, so a journal that must stay does not cause a newer one to go
    // in its place. With five names and `keep` 3 the two oldest are looked at; if one is locked,
    // four remain.
    --left;
    platform::Handle file;
    // A journal another program holds is at work: its run or its undo.
    if (platform::OpenOwnFile(directory_, name, false, file) || platform::LockFile(file)) continue;
    // An undo that began and did not finish still needs its journal.
    if (ReadUndoNotes(name).state == UndoState::UnderWay) continue;
    // The notes go only after their journal is gone; otherwise a journal could remain with no
    // trace of its undo.
    if (!platform::RemoveFile(directory_, name)) platform::RemoveFile(directory_, UndoName(name));
  }
}

}  // namespace ordalo
