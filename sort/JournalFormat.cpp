// SPDX-License-Identifier: MIT
#include "JournalFormat.h"

#include <algorithm>
#include <array>
#include <ctime>

namespace ordalo {

namespace {

// Eight bytes a step through eight tables, so that checking a journal costs little beside the
// run.
constexpr std::array<std::array<std::uint32_t, 256>, 8> kCrcTables = [] {
  std::array<std::array<std::uint32_t, 256>, 8> tables{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][i] = c;
  }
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

void PutLittleEndian(char* out, unsigned long long value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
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
  explicit RecordReader(std::string_view content) : rest_(content.substr(1)) {}

  bool Number(unsigned long long& out) {
    if (rest_.size() < 8) return false;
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
    if (rest_.size() < 4) return false;
    const auto length = TakeLittleEndian(rest_.substr(0, 4));
    if (rest_.size() - 4 < length) return false;
    out.assign(rest_.substr(4, length));
    rest_.remove_prefix(4 + length);
    return true;
  }
  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// No record the program writes comes near this; a length beyond it is damage.
constexpr std::size_t kLongestRecord = 1 << 20;

// True when a whole record with a length and check that hold starts at `at`.
bool IntactAt(std::string_view bytes, std::size_t at) {
  if (bytes.size() - at < 8) return false;
  const auto length = TakeLittleEndian(bytes.substr(at, 4));
  if (length == 0 || length > kLongestRecord || bytes.size() - at - 8 < length) return false;
  const auto check = TakeLittleEndian(bytes.substr(at + 4, 4));
  return Crc32(bytes.substr(at + 8, length), Crc32(bytes.substr(at, 4))) == check;
}

// Calls `each` with the content of every intact record after the first line. A record whose
// length or check does not hold, or whose content `each` cannot read, is damage: the bytes from
// there on are passed over up to the next intact record. Returns the offset of the first
// damage, npos when there is none; `endLost` tells whether the damage reaches the end.
template <typename Each>
std::size_t ForEachRecord(std::string_view bytes, std::size_t at, Each each, bool& endLost) {
  std::size_t damagedAt = std::string::npos;
  endLost = false;
  bool inDamage = false;
  while (at < bytes.size()) {
    if (IntactAt(bytes, at)) {
      const auto length = TakeLittleEndian(bytes.substr(at, 4));
      if (each(bytes.substr(at + 8, length))) {
        at += 8 + length;
        inDamage = false;
        continue;
      }
    }
    if (!inDamage && damagedAt == std::string::npos) damagedAt = at;
    inDamage = true;
    ++at;
  }
  endLost = inDamage;
  return damagedAt;
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc) {
  const auto& t = kCrcTables;
  crc = ~crc;
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  for (; left >= 8; left -= 8, at += 8) {
    const std::uint32_t low = Word(at) ^ crc, high = Word(at + 4);
    crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
          t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^
          t[0][high >> 24];
  }
  for (; left > 0; --left, ++at)
    crc = t[0][(crc ^ static_cast<unsigned char>(*at)) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

RecordBuilder::RecordBuilder(std::string& out, char kind) : out_(out), start_(out.size()) {
  std::fill_n(staged_, 8, '\0');  // length and check, filled in at the end
  staged_[8] = kind;
  stagedBytes_ = 9;
}

void RecordBuilder::Flush() {
  out_.append(staged_, stagedBytes_);
  stagedBytes_ = 0;
}

RecordBuilder::~RecordBuilder() {
  Flush();
  const std::size_t length = out_.size() - start_ - 8;
  for (int i = 0; i < 4; ++i) out_[start_ + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  const std::string_view record(out_.data() + start_, out_.size() - start_);
  const std::uint32_t check = Crc32(record.substr(8), Crc32(record.substr(0, 4)));
  for (int i = 0; i < 4; ++i) out_[start_ + 4 + i] = static_cast<char>((check >> (8 * i)) & 0xFF);
}

RecordBuilder& RecordBuilder::Number(unsigned long long value) {
  if (stagedBytes_ + 8 > sizeof staged_) Flush();
  PutLittleEndian(staged_ + stagedBytes_, value, 8);
  stagedBytes_ += 8;
  return *this;
}

RecordBuilder& RecordBuilder::Text(std::string_view text) {
  if (stagedBytes_ + 4 > sizeof staged_) Flush();
  PutLittleEndian(staged_ + stagedBytes_, text.size(), 4);
  stagedBytes_ += 4;
  Flush();
  out_ += text;
  return *this;
}

void AddHeaderRecord(std::string& out, const JournalHeader& header) {
  RecordBuilder(out, kHeaderRecord)
      .Number(static_cast<unsigned long long>(header.time))
      .Text(header.version)
      .Text(header.mode)
      .Text(header.directory)
      .Number(header.device)
      .Number(header.index);
}

void AddFolderAheadRecord(std::string& out, const std::string& name) {
  RecordBuilder(out, kFolderAheadRecord).Text(name);
}

void AddFolderRecord(std::string& out, const JournalFolder& folder) {
  RecordBuilder(out, kFolderRecord).Text(folder.name).Number(folder.device).Number(folder.index);
}

namespace {

// The proof's flags in a move record.
constexpr unsigned long long kStableNumbers = 1;
constexpr unsigned long long kFingerprint = 2;

}  // namespace

void AddMoveRecord(std::string& out, unsigned long long number, const JournalMove& move) {
  AddMoveRecord(out, number, move.file, move.folder, move.proof);
}

void AddMoveRecord(std::string& out, unsigned long long number, std::string_view file,
                   std::string_view folder, const FileProof& proof) {
  RecordBuilder(out, kMoveRecord)
      .Number(number)
      .Text(file)
      .Text(folder)
      .Number(proof.identity.device)
      .Number(proof.identity.index)
      .Number(static_cast<unsigned long long>(proof.identity.size))
      .Number(static_cast<unsigned long long>(proof.identity.written))
      .Number((proof.stableNumbers ? kStableNumbers : 0) |
              (proof.hasFingerprint ? kFingerprint : 0))
      .Number(proof.fingerprint);
}

void AddOutcomeRecord(std::string& out, unsigned long long first, std::string_view outcomes) {
  RecordBuilder(out, kOutcomeRecord).Number(first).Text(outcomes);
}

void AddEndRecord(std::string& out, JournalEnd end, long long moved, long long files,
                  unsigned long long noted) {
  RecordBuilder(out, kEndRecord)
      .Number(static_cast<unsigned long long>(end))
      .Number(static_cast<unsigned long long>(moved))
      .Number(static_cast<unsigned long long>(files))
      .Number(noted);
}

namespace {

// Reads one record of a journal into `journal`; false when its content does not hold.
class JournalReader {
 public:
  explicit JournalReader(Journal& journal) : journal_(journal) {}

  bool Record(std::string_view content) {
    RecordReader in(content);
    switch (content[0]) {
      case kHeaderRecord:
        return Header(in);
      case kFolderAheadRecord:
      case kFolderRecord:
        return journal_.hasHeader && Folder(in, content[0] == kFolderRecord);
      case kMoveRecord:
        return journal_.hasHeader && Move(in);
      case kOutcomeRecord:
        return journal_.hasHeader && journal_.version >= 2 && Outcomes(in);
      case kEndRecord:
        return journal_.hasHeader && End(in);
      default:
        return journal_.hasHeader;  // a kind a later version added: passed over
    }
  }

  // The number of moves the journal noted, where its end record tells it.
  unsigned long long noted = 0;
  bool notedKnown = false;

 private:
  bool Header(RecordReader& in) {
    JournalHeader& h = journal_.header;
    if (journal_.hasHeader) return false;
    journal_.hasHeader = in.Signed(h.time) && in.Text(h.version) && in.Text(h.mode) &&
                         in.Text(h.directory) && in.Number(h.device) && in.Number(h.index);
    return journal_.hasHeader;
  }

  bool Folder(RecordReader& in, bool made) {
    JournalFolder folder;
    if (!in.Text(folder.name)) return false;
    if (made && !(in.Number(folder.device) && in.Number(folder.index))) return false;
    // The identity, once known, goes with the note made before the folder was.
    auto& folders = journal_.folders;
    const auto noted = std::find_if(folders.begin(), folders.end(), [&](const JournalFolder& f) {
      return f.name == folder.name && f.index == 0;
    });
    if (noted != folders.end())
      *noted = std::move(folder);
    else
      folders.push_back(std::move(folder));
    return true;
  }

  bool Move(RecordReader& in) {
    JournalMove move;
    platform::FileIdentity& id = move.proof.identity;
    const bool second = journal_.version >= 2;
    if (second && !in.Number(move.number)) return false;
    if (!(in.Text(move.file) && in.Text(move.folder) && in.Number(id.device) &&
          in.Number(id.index) && in.Signed(id.size) && in.Signed(id.written)))
      return false;
    if (second) {
      unsigned long long flags = 0;
      if (!(in.Number(flags) && in.Number(move.proof.fingerprint))) return false;
      move.proof.stableNumbers = flags & kStableNumbers;
      move.proof.hasFingerprint = flags & kFingerprint;
    } else {
      move.number = journal_.moves.size();
    }
    // Numbers only grow: one that does not is no record of this journal.
    if (!journal_.moves.empty() && move.number <= journal_.moves.back().number) return false;
    journal_.moves.push_back(std::move(move));
    return true;
  }

  bool Outcomes(RecordReader& in) {
    unsigned long long first = 0;
    std::string outcomes;
    if (!(in.Number(first) && in.Text(outcomes))) return false;
    auto& moves = journal_.moves;
    auto it =
        std::lower_bound(moves.begin(), moves.end(), first,
                         [](const JournalMove& m, unsigned long long n) { return m.number < n; });
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
      if (outcomes[i] != '0' && outcomes[i] != '1') return false;
      while (it != moves.end() && it->number < first + i) ++it;
      if (it != moves.end() && it->number == first + i)
        it->result = outcomes[i] == '1' ? MoveResult::Moved : MoveResult::Failed;
    }
    return true;
  }

  bool End(RecordReader& in) {
    unsigned long long end = 0;
    if (!(in.Number(end) && in.Signed(journal_.moved) && in.Signed(journal_.files)) || end < 1 ||
        end > 3)
      return false;
    if (journal_.version >= 2) {
      if (!in.Number(noted)) return false;
      notedKnown = true;
    }
    journal_.end = static_cast<JournalEnd>(end);
    return true;
  }

  Journal& journal_;
};

}  // namespace

Journal ParseJournal(std::string_view bytes) {
  Journal journal;
  if (bytes.starts_with(kJournalFirstLine))
    journal.version = 2;
  else if (bytes.starts_with(kJournalFirstLineVersion1))
    journal.version = 1;
  else {
    journal.damagedAt = 0;
    journal.endLost = true;
    return journal;
  }
  JournalReader reader(journal);
  journal.damagedAt = ForEachRecord(
      bytes, kJournalFirstLine.size(),
      [&](std::string_view content) { return reader.Record(content); }, journal.endLost);
  if (journal.damagedAt != std::string::npos && journal.version >= 2) {
    // The moves are numbered without gaps: those between the numbers read, and those the end
    // record counts beyond, were lost to the damage.
    unsigned long long numbered = journal.moves.empty() ? 0 : journal.moves.back().number + 1;
    if (reader.notedKnown) numbered = std::max(numbered, reader.noted);
    journal.movesLost = static_cast<std::size_t>(numbered - journal.moves.size());
    // Damage to the end with no end record read: where the damage starts as a move's record, that
    // move at least is lost.
    const std::size_t kind = journal.damagedAt + 8;
    if (journal.endLost && !reader.notedKnown && journal.movesLost == 0 && kind < bytes.size() &&
        bytes[kind] == kMoveRecord)
      journal.movesLost = 1;
  }
  return journal;
}

std::size_t MovesToTakeBack(const Journal& journal) {
  return static_cast<std::size_t>(
      std::count_if(journal.moves.begin(), journal.moves.end(),
                    [](const JournalMove& m) { return m.result != MoveResult::Failed; }));
}

UndoNotes ParseUndoNotes(std::string_view bytes) {
  UndoNotes notes;
  if (!bytes.starts_with(kUndoNotesFirstLine)) return notes;
  bool endLost = false;
  ForEachRecord(
      bytes, kUndoNotesFirstLine.size(),
      [&](std::string_view content) {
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
      },
      endLost);
  return notes;
}

std::string RunTimeText(long long time, const char* format, bool local) {
  const std::time_t seconds = static_cast<std::time_t>(time / 1000000000);
  std::tm parts{};
#ifdef _WIN32
  local ? localtime_s(&parts, &seconds) : gmtime_s(&parts, &seconds);
#else
  local ? localtime_r(&seconds, &parts) : gmtime_r(&seconds, &parts);
#endif
  char text[64];
  return std::string(text, std::strftime(text, sizeof text, format, &parts));
}

}  // namespace ordalo
