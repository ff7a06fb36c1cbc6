// SPDX-License-Identifier: MIT
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace testing_files {

fs::path Utf8Path(std::string_view utf8) {
  // A path built from char8_t text is read as UTF-8 on every platform, so going through u8string
  // avoids the narrow encoding.
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

TempDir::TempDir() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path() / ("ordalo-test-" + std::to_string(random()));
    // False means the name already exists, so the loop draws another number instead of sharing a
    // folder it did not make; other errors throw from here.
    if (fs::create_directory(candidate)) {
      fs::permissions(candidate, fs::perms::owner_all);  // as private as mkdtemp makes it
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no temporary directory could be made");
}

TempDir::~TempDir() {
  // The file system calls below take error codes, so a failing one ends the walk or is passed over
  // instead of throwing from a destructor.
  std::error_code ec;
  // Tests make folders read-only; give the rights back so that everything can go.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    std::error_code entryError;  // a dangling link must not end the walk
    // The rights are added before the iterator advances, because advancing is what opens this
    // folder. Links are left out since setting permissions follows them and would change a folder
    // outside the tree.
    if (it->is_directory(entryError) && !it->is_symlink(entryError))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, entryError);
  }
  // The walk yields only what lies below the root, so the root gets its rights separately.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

namespace {

constexpr unsigned kNobodyId = 65534;

// The test program's own state directory, for as long as the program runs.
class TestStateDirectory {
 public:
  TestStateDirectory() {
#ifdef _WIN32
    ::SetEnvironmentVariableW(L"LOCALAPPDATA", base_.path().wstring().c_str());
    _wputenv_s(L"LOCALAPPDATA", base_.path().wstring().c_str());
#else
    ::setenv("XDG_STATE_HOME", base_.str().c_str(), 1);
    // A child that has become the user nobody keeps its journals in a place of its own.
    fs::permissions(base_.path(), fs::perms::others_exec, fs::perm_options::add);
    fs::create_directory(base_ / "nobody");
    // Only root can give a folder away; for any other user the left side is false and chown is not
    // tried.
    if (::geteuid() == 0 && ::chown((base_ / "nobody").c_str(), kNobodyId, kNobodyId) != 0)
      throw std::runtime_error("cannot hand the state directory to nobody");
#endif
  }
  fs::path Journals() const {
    // Only names the path; nothing here creates the folder.
    return base_ / (kWindows ? "Ordalo" : "ordalo");
  }
  fs::path NobodysHome() const {
    return base_ / "nobody";
  }

 private:
  TempDir base_;
};

// Built during static initialisation, so the environment is set before the tests run; its folder
// goes at normal exit. Initialisation order across source files is not fixed, so no other file's
// static initialiser may rely on JournalDirectory().
const TestStateDirectory testState;

}  // namespace

fs::path JournalDirectory() {
  return testState.Journals();
}

namespace {

void SetStateBase(const fs::path& base) {
#ifdef _WIN32
  // Both the system's environment, which the program reads, and the C library's copy.
  ::SetEnvironmentVariableW(L"LOCALAPPDATA", base.wstring().c_str());
  _wputenv_s(L"LOCALAPPDATA", base.wstring().c_str());
#else
  ::setenv("XDG_STATE_HOME", base.c_str(), 1);
#endif
}

}  // namespace

ScopedStateBase::ScopedStateBase(const fs::path& base) {
  SetStateBase(base);
}

ScopedStateBase::~ScopedStateBase() {
  // JournalDirectory() lies directly in the program's own base, so its parent is that base. An
  // inner scope that ends therefore restores this base, not the one an outer scope had set.
  SetStateBase(JournalDirectory().parent_path());
}

fs::path UnprivilegedStateHome() {
  return testState.NobodysHome();
}

std::array<unsigned char, 128> Id3v1::Bytes() const {
  std::array<unsigned char, 128> block;
  // Padding goes in first, so whatever a short field leaves uncovered keeps it.
  block.fill(static_cast<unsigned char>(pad));
  auto put = [&](std::size_t offset, std::size_t width, const std::string& text) {
    // Text longer than its field is cut and gets no terminator. A title "Abc" fills bytes 3 to 5
    // and leaves 6 to 32 as padding.
    for (std::size_t i = 0; i < width && i < text.size(); ++i)
      block[offset + i] = static_cast<unsigned char>(text[i]);
  };
  put(0, 3, header);
  put(3, 30, title);
  put(33, 30, artist);
  put(63, 30, album);
  put(93, 4, year);
  put(97, 30, comment);
  // The comment field ends at 97 + 30 = 127, which leaves the last byte for the genre.
  block[127] = genre;
  return block;
}

void WriteMp3(const fs::path& path, std::size_t bodySize, const Id3v1* tag,
              std::string_view id3v2) {
  std::string bytes(id3v2);
  // Must not be empty when bodySize exceeds 2, since the filler takes an index modulo its length.
  // Only the file name counts: equal names in different folders get equal filler for the same
  // size, which ExpectNothingLost cannot tell apart.
  const std::string seed = path.filename().string();
  // Two sync bytes come first, then name characters mixed with the position, cut to a byte. For
  // "a.mp3", i = 2 gives 'm' (0x6D) ^ 62 (0x3E) = 0x53.
  for (std::size_t i = 0; i < bodySize; ++i)
    bytes += static_cast<char>(i < 2 ? "\xFF\xFB"[i] : seed[i % seed.size()] ^ (i * 31));
  if (tag) {
    const auto block = tag->Bytes();
    bytes.append(reinterpret_cast<const char*>(block.data()), block.size());
  }
  WriteFile(path, bytes);
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state, so this reports that too.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Does not throw when the file cannot be opened: the result is then empty, as for an empty file.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

Snapshot TakeSnapshot(const fs::path& root) {
  Snapshot snapshot;
  std::error_code ec;
  // A root that is missing or cannot be opened sets ec and yields an empty snapshot, not an
  // exception.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    std::error_code entryError;  // a dangling link must not end the walk
    if (it->is_regular_file(entryError) && !it->is_symlink(entryError))
      snapshot[fs::relative(it->path(), root).generic_string()] = ReadFile(it->path());
  }
  return snapshot;
}

void ExpectNothingLost(const Snapshot& before, const Snapshot& after) {
  // Keyed by name and content without the folder, so a file moved from a/x.mp3 to b/x.mp3 still
  // matches.
  std::multimap<std::pair<std::string, std::string>, std::string> afterByNameAndBytes;
  for (const auto& [path, bytes] : after)
    afterByNameAndBytes.emplace(std::pair{Utf8Path(path).filename().string(), bytes}, path);
  for (const auto& [path, bytes] : before) {
    const auto key = std::pair{Utf8Path(path).filename().string(), bytes};
    // 0 means lost, renamed or altered; 2 or more means copied. Two files in `before` with the
    // same name and bytes also count 2, even if untouched, so fixtures need distinct ones.
    const auto count = afterByNameAndBytes.count(key);
    EXPECT_EQ(count, 1u) << "file " << path << " exists " << count << " times afterwards";
  }
  // Catches an added file whose name and bytes match nothing in `before`, which the loop cannot
  // see.
  EXPECT_EQ(after.size(), before.size()) << "the number of files changed";
}

std::vector<std::string> Paths(const Snapshot& snapshot) {
  std::vector<std::string> paths;
  for (const auto& entry : snapshot) paths.push_back(entry.first);
  return paths;
}

void ExpectKeptInside(const Snapshot& before, const Snapshot& after, std::string_view chosenText) {
  const fs::path chosen = Utf8Path(chosenText);
  ExpectNothingLost(before, after);
  std::multimap<std::pair<std::string, std::string>, fs::path> afterByNameAndBytes;
  for (const auto& [path, bytes] : after)
    afterByNameAndBytes.emplace(std::pair{Utf8Path(path).filename().string(), bytes},
                                Utf8Path(path));
  for (const auto& [path, bytes] : before) {
    const fs::path was = Utf8Path(path);
    const auto found = afterByNameAndBytes.find({was.filename().string(), bytes});
    // Missing files were already reported by ExpectNothingLost, and unmoved ones need no further
    // check.
    if (found == afterByNameAndBytes.end() || found->second == was) continue;
    const fs::path& now = found->second;
    // With `chosen` "in", a move from in/x.mp3 to in/Queen/x.mp3 passes: the old parent and the
    // new grandparent are both "in". A move to in/a/b/x.mp3 fails.
    EXPECT_TRUE(was.parent_path() == chosen && now.parent_path().parent_path() == chosen)
        << "file " << path << " went to " << now << ", not into a folder directly inside "
        << chosen;
  }
}

EntryKinds ListEntries(const fs::path& root) {
  using enum fs::file_type;
  static const std::map<fs::file_type, char> kKinds = {
      {directory, 'd'}, {regular, 'f'}, {fifo, 'p'}, {socket, 's'}, {character, 'c'}, {block, 'b'}};
  EntryKinds kinds;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    std::error_code entryError;  // a dangling link must not end the walk
    // symlink_status describes the link itself, so a link is not mistaken for its target.
    const auto type = it->symlink_status(entryError).type();
    const auto known = kKinds.find(type);
    char kind = known == kKinds.end() ? '?' : known->second;
    // is_regular_file does follow the link, so one that dangles or leads to a folder becomes 'n'.
    if (type == symlink) kind = it->is_regular_file(entryError) ? 'l' : 'n';
    kinds[it->path().lexically_relative(root).generic_string()] = kind;  // links unresolved
  }
  return kinds;
}

}  // namespace testing_files
