// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "FolderIndex.h"
#include "SortSandbox.h"

using namespace ordalo;
using namespace testing_files;

namespace {

// Changes nothing; tells the index whether a new folder could be made, and records what the
// index asked for.
class RecordingOps : public FileOps {
 public:
  // What MakeFolder returns to each caller; a test sets it to Failed before Resolve to play a disk
  // that refuses the folder.
  MakeDirResult answer = MakeDirResult::Created;
  std::vector<std::string> made;
  std::vector<std::string> used;
  std::vector<std::string> removed;
  MakeDirResult MakeFolder(const std::string& name) override {
    made.push_back(name);
    return answer;
  }
  // Agrees to every folder, so the outcome of a row rests on how the index matches names and not
  // on a disk.
  bool UseFolder(const std::string& name) override {
    used.push_back(name);
    return true;
  }
  std::error_code MoveIntoFolder(const std::string&, const std::string&) override { return {}; }
  void RemoveFolderIfEmpty(const std::string& folder) override { removed.push_back(folder); }
};

// One listing and the name looked up in it. A blocked name has an empty folder and makes set to
// false, because nothing may be created in its place.
struct IndexCase {
  const char* what;
  std::vector<std::pair<std::string, bool>> listed;  // name and whether it is a directory
  std::string wanted;
  std::string folder;  // empty: the name is blocked
  bool makes;          // a new folder is asked for
};

// gtest finds this overload by argument-dependent lookup and prints the text of a failing row
// instead of its raw bytes.
void PrintTo(const IndexCase& c, std::ostream* os) {
  *os << c.what;
}

class FolderIndexCase : public testing::TestWithParam<IndexCase> {};

// Turns the null pointer of a blocked name into an empty string, so one comparison covers both
// outcomes and null is not dereferenced.
std::string NameOf(const FolderIndex::Folder* folder) {
  return folder ? folder->name : std::string();
}

TEST_P(FolderIndexCase, ResolvesTheFolderAFileGoesInto) {
  const IndexCase& c = GetParam();
  FolderIndex index;
  for (const auto& [name, isDirectory] : c.listed) index.AddExisting(name, isDirectory);
  RecordingOps ops;
  EXPECT_EQ(NameOf(index.Resolve(c.wanted, ops)), c.folder);
  // Comparing the whole list also proves the negative: a matched or blocked name must cause no
  // MakeFolder call at all.
  EXPECT_EQ(ops.made, c.makes ? std::vector<std::string>{c.wanted} : std::vector<std::string>{});
  // An existing folder must be announced under its listed spelling, so wanting "Abba" with "abba"
  // listed records "abba".
  if (!c.makes && !c.folder.empty()) {
    EXPECT_EQ(ops.used, std::vector<std::string>{c.folder});
  }
  // Asked again, the index knows the folder it made.
  if (c.makes) {
    // The count stays at one only if the first Resolve entered the new folder into the index.
    EXPECT_EQ(NameOf(index.Resolve(c.wanted, ops)), c.folder);
    EXPECT_EQ(ops.made.size(), 1u);
  }
}

// An exact spelling wins over a case variant wherever it is listed: with ABBA, abba, Abba the
// wanted "Abba" gives the third entry.
INSTANTIATE_TEST_SUITE_P(
    Listings, FolderIndexCase,
    testing::Values(
        IndexCase{"nothing listed", {}, "Abba", "Abba", true},
        IndexCase{"a case variant", {{"abba", true}}, "Abba", "abba", false},
        IndexCase{"exact spelling listed after a case variant",
                  {{"ABBA", true}, {"abba", true}, {"Abba", true}},
                  "Abba",
                  "Abba",
                  false},
        IndexCase{
            "exact spelling listed first", {{"Abba", true}, {"ABBA", true}}, "Abba", "Abba", false},
        IndexCase{"a file of the name", {{"Abba", false}}, "Abba", "", false},
        IndexCase{"a file of a case variant", {{"aBBa", false}}, "Abba", "", false},
        IndexCase{"an umlaut in the other case",
                  {{"\xC3\xA4rzte", true}},
                  "\xC3\x84rzte",
                  "\xC3\xA4rzte",
                  false},
        IndexCase{"a decomposed umlaut",
                  {{"A\xCC\x88rzte", true}},
                  "\xC3\x84rzte",
                  "A\xCC\x88rzte",
                  false},
        // Windows upper-cases one character for one, as its file systems compare names: there
        // "STRASSE" is another name and gets a folder of its own.
        IndexCase{"sharp s and its capital",
                  {{"Stra\xC3\x9F"
                    "e",
                    true}},
                  "STRASSE",
                  kWindows ? "STRASSE"
                           : "Stra\xC3\x9F"
                             "e",
                  kWindows},
        IndexCase{"Latin-1 bytes, not UTF-8", {{"\xE4rzte", true}}, "\xC4rzte", "\xC4rzte", true},
        IndexCase{"not UTF-8, its ASCII letters in the other case",
                  {{"abba \xE4", true}},
                  "ABBA \xE4",
                  "abba \xE4",
                  false}),
    [](const auto& info) { return Identifier(info.param.what); });

TEST(FolderIndex, AFolderThatCannotBeMadeBlocksTheName) {
  FolderIndex index;
  RecordingOps ops;
  ops.answer = MakeDirResult::Failed;
  EXPECT_EQ(index.Resolve("Abba", ops), nullptr);
}

// Only what the run made and moved nothing into goes again.
TEST(FolderIndex, RemovesTheFoldersItMadeAndDidNotUse) {
  FolderIndex index;
  index.AddExisting("Listed", true);
  RecordingOps ops;
  ASSERT_EQ(NameOf(index.Resolve("Listed", ops)), "Listed");
  ASSERT_EQ(NameOf(index.Resolve("Unused", ops)), "Unused");
  // The pointer is written through below, so it must lead to the index's own entry and not to a
  // copy.
  FolderIndex::Folder* used = index.Resolve("Used", ops);
  ASSERT_EQ(NameOf(used), "Used");
  used->used = true;
  // Of the three folders, "Listed" was there before and "Used" carries the flag, which leaves one
  // to remove.
  index.RemoveUnusedFolders(ops);
  EXPECT_EQ(ops.removed, std::vector<std::string>{"Unused"});
  index.RemoveUnusedFolders(ops);
  EXPECT_EQ(ops.removed.size(), 1u) << "removed once";
}

}  // namespace
