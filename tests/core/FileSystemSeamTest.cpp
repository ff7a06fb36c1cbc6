// SPDX-License-Identifier: MIT
// The file-system seam where the tests' own tools cannot follow: paths longer than the 260
// characters that Windows paths once had (std::filesystem stops there on Windows), built, sorted
// and checked through the seam itself; and on Windows the names that no valid UTF-16 spells.
#include <gtest/gtest.h>

#include "FileSystem.h"
#include "PathRules.h"
#include "SortSandbox.h"

#ifdef _WIN32
#include "WideText.h"
#endif

using namespace testing_files;
namespace platform = ordalo::platform;

namespace {

// The bytes of a file, read through the seam.
std::string ReadThroughSeam(const platform::Directory& dir, const std::string& name) {
  platform::ReadFile file;
  if (platform::OpenForReading(dir, name, false, file)) return "<cannot be opened>";
  std::string bytes(static_cast<std::size_t>(file.size), '\0');
  std::error_code error;
  const auto got = platform::ReadAt(file, reinterpret_cast<unsigned char*>(bytes.data()),
                                    bytes.size(), 0, error);
  return got == file.size ? bytes : "<cannot be read>";
}

class LongPath : public testing::TestWithParam<SortMode> {};

TEST_P(LongPath, IsSortedAndNothingIsLost) {
  TempDir sandbox;
  platform::Directory top;
  ASSERT_FALSE(platform::OpenDirectory(sandbox.str(), top));
  // Three folders of long names, more than 300 characters below the sandbox.
  std::vector<platform::Directory> levels(1);
  ASSERT_FALSE(platform::OpenDirectory(sandbox.str(), levels[0]));
  std::string chosen = sandbox.str();
  for (const std::string& name :
       {std::string(100, 'a'), std::string(100, 'b'), "M\xC3\xBCsik " + std::string(80, 'c')}) {
    platform::Directory next;
    ASSERT_FALSE(platform::MakeFolder(levels.back(), name));
    ASSERT_FALSE(platform::OpenFolder(levels.back(), name, next));
    levels.push_back(std::move(next));
    chosen += kPathSeparator + name;
  }
  platform::Directory& deepest = levels.back();
  // The files are written near the top, where every tool reaches, and moved down by the seam.
  const std::string tagged = "Abba - " + std::string(150, 'w') + ".mp3";
  Id3v1 tag{.artist = "Abba", .album = "Gold"};
  WriteMp3(sandbox / tagged, 300, &tag);
  WriteMp3(sandbox / "Solo.mp3", 300);
  const std::string taggedBytes = ReadFile(sandbox / tagged);
  const std::string soloBytes = ReadFile(sandbox / "Solo.mp3");
  ASSERT_FALSE(platform::MoveNoReplace(top, tagged, deepest));
  ASSERT_FALSE(platform::MoveNoReplace(top, "Solo.mp3", deepest));

  RunResult result;
  {
    ScriptedFrontEnd fe(chosen, GetParam(), true);
    SystemFileOps ops;  // lets go of the folders when the run is over
    TagReader reader;
    result = RunSort(fe, ops, reader);
  }
  EXPECT_EQ(result.end, RunEnd::Finished) << result.error;
  EXPECT_EQ(result.fileCount, 2);
  EXPECT_EQ(result.notSortedCount, 1);

  const std::string folder = GetParam() == SortMode::Album ? "Gold" : "Abba";
  platform::Directory sorted;
  ASSERT_FALSE(platform::OpenFolder(deepest, folder, sorted));
  EXPECT_EQ(ReadThroughSeam(sorted, tagged), taggedBytes);
  EXPECT_EQ(ReadThroughSeam(deepest, "Solo.mp3"), soloBytes);

  // Everything back up and the long folders gone, so that the sandbox can go as usual.
  EXPECT_FALSE(platform::MoveNoReplace(sorted, tagged, top));
  EXPECT_FALSE(platform::MoveNoReplace(deepest, "Solo.mp3", top));
  sorted = {};
  EXPECT_FALSE(platform::RemoveEmptyFolder(deepest, folder));
  for (std::size_t level = levels.size() - 1; level > 0; --level) {
    const std::string name(ExtractFileName(chosen));
    levels.pop_back();
    EXPECT_FALSE(platform::RemoveEmptyFolder(levels.back(), name));
    chosen.resize(chosen.size() - name.size() - 1);
  }
  EXPECT_EQ(Paths(TakeSnapshot(sandbox.path())), (std::vector<std::string>{tagged, "Solo.mp3"}));
}

INSTANTIATE_TEST_SUITE_P(Modes, LongPath, testing::ValuesIn(kEveryMode),
                         [](const auto& info) { return ModeName(info.param); });

#ifdef _WIN32
// Windows keeps names that are no valid UTF-16 (an unpaired surrogate); they pass through Ordalo
// unchanged, so such a file opens and moves like any other, and two of them never become one.
TEST(WideText, UnpairedSurrogatesSurviveTheWayThroughUtf8) {
  for (const std::wstring name : {L"a\xD800z", L"a\xDC00z", L"\xDBFF", L"\xD83D\xDE00 ok"}) {
    std::wstring back;
    ASSERT_TRUE(platform::ToWide(platform::FromWide(name), back));
    EXPECT_EQ(back, name);
  }
  EXPECT_NE(platform::FromWide(L"a\xD800z"), platform::FromWide(L"a\xDC00z"));
  std::wstring out;
  EXPECT_FALSE(platform::ToWide("\xED\xA0\xBD\xED\xB8\x80", out)) << "a pair written one by one";
  EXPECT_FALSE(platform::ToWide("\xE4rzte", out)) << "not UTF-8";
  EXPECT_FALSE(platform::ToWide("\xC0\xAF", out)) << "overlong";
}
#endif

}  // namespace
