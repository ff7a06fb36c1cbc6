// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "FolderIndex.h"
#include "SortSandbox.h"

using namespace ordalo;
using namespace testing_files;

namespace {

// Creates nothing; tells the index whether a new folder could be made.
class RecordingOps : public FileOps {
 public:
  MakeDirResult answer = MakeDirResult::Created;
  std::vector<std::string> made;
  MakeDirResult MakeDirectory(const std::string& path) override {
    made.push_back(path);
    return answer;
  }
  std::error_code MoveNoReplace(const std::string&, const std::string&) override { return {}; }
};

struct IndexCase {
  const char* what;
  std::vector<std::pair<std::string, bool>> listed;  // name and whether it is a directory
  std::string wanted;
  std::string folder;  // empty: the name is blocked
  bool makes;          // a new folder is asked for
};

void PrintTo(const IndexCase& c, std::ostream* os) {
  *os << c.what;
}

class FolderIndexCase : public testing::TestWithParam<IndexCase> {};

TEST_P(FolderIndexCase, ResolvesTheFolderAFileGoesInto) {
  const IndexCase& c = GetParam();
  FolderIndex index;
  for (const auto& [name, isDirectory] : c.listed) index.AddExisting(name, isDirectory);
  RecordingOps ops;
  EXPECT_EQ(index.Resolve("/m/", c.wanted, ops), c.folder);
  EXPECT_EQ(ops.made,
            c.makes ? std::vector<std::string>{"/m/" + c.wanted} : std::vector<std::string>{});
  // Asked again, the index knows the folder it made.
  if (c.makes) {
    EXPECT_EQ(index.Resolve("/m/", c.wanted, ops), c.folder);
    EXPECT_EQ(ops.made.size(), 1u);
  }
}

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
        IndexCase{"non-ASCII letters are not folded",
                  {{"\xC3\xA4rzte", true}},
                  "\xC3\x84rzte",
                  "\xC3\x84rzte",
                  true}),
    [](const auto& info) { return Identifier(info.param.what); });

TEST(FolderIndex, AFolderThatCannotBeMadeBlocksTheName) {
  FolderIndex index;
  RecordingOps ops;
  ops.answer = MakeDirResult::Failed;
  EXPECT_EQ(index.Resolve("/m/", "Abba", ops), "");
}

}  // namespace
