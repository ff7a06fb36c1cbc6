// SPDX-License-Identifier: MIT
// A path as a user gives it: typed or pasted into the field (in double quotes, as a file manager
// copies it), on a Windows command line (Explorer's "%V" of a drive's root ends in \"), and
// relative to the current folder.
#include <gtest/gtest.h>

#include "FileSystem.h"
#include "PathRules.h"
#include "TestFiles.h"
#include "WindowsCommandLine.h"

using namespace testing_files;
namespace platform = ordalo::platform;
using ordalo::kPathSeparator;
using ordalo::UnquotedPath;

namespace {

TEST(UnquotedPath, TakesTheQuotesOffAPathInQuotesOnly) {
  const struct {
    const char* typed;
    const char* meant;
  } cases[] = {
      {R"("C:\Musik\Neue Alben")", R"(C:\Musik\Neue Alben)"},
      {R"("/home/jana/Musik")", "/home/jana/Musik"},
      {R"(  "/home/jana/Musik"  )", "/home/jana/Musik"},  // blanks around the quotes go too
      {"\t\"D:\\\"", "D:\\"},
      {R"(" Musik ")", " Musik "},  // blanks inside the quotes belong to the name
      {" Musik ", " Musik "},       // without quotes nothing is taken off
      {R"("Musik)", R"("Musik)"},
      {R"(Musik")", R"(Musik")"},
      {R"(Die "Ärzte")", R"(Die "Ärzte")"},
      {R"("")", ""},
      {R"(")", R"(")"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UnquotedPath(c.typed), c.meant) << c.typed;
}

TEST(SplitWindowsCommandLine, ReadsAFinalBackslashBeforeTheClosingQuoteAsTheSeparator) {
  using Args = std::vector<std::string>;
  const struct {
    const char* line;
    Args arguments;
  } cases[] = {
      // Explorer's verb, "%V" of a drive's root and of a folder.
      {R"("C:\Program Files\Ordalo\ordalo.exe" "D:\")", {R"(D:\)"}},
      {R"("C:\Program Files\Ordalo\ordalo.exe" "D:\Musik")", {R"(D:\Musik)"}},
      // Typed in a Command Prompt, with options after the path.
      {R"(ordalo-cli.exe "C:\t\sp dir\")", {R"(C:\t\sp dir\)"}},
      {R"(ordalo-cli.exe --dry-run "D:\" --yes)", {"--dry-run", R"(D:\)", "--yes"}},
      {"ordalo-cli.exe \"C:\\t\\sp dir\\\"\t-v", {R"(C:\t\sp dir\)", "-v"}},
      // As programs quote an argument by Windows' rule: a doubled backslash before the quote.
      {R"(ordalo-cli.exe "C:\t\sp dir\\")", {R"(C:\t\sp dir\)"}},
      {R"(ordalo-cli.exe "\\server\share\Musik\\" -q)", {R"(\\server\share\Musik\)", "-q"}},
      // Windows' rule everywhere else.
      {R"(p a\\b "c d" e\"f "g\"h i")", {R"(a\\b)", "c d", R"(e"f)", R"(g"h i)"}},
      {R"(p "a""b" "" x)", {R"(a"b)", "", "x"}},
      {R"(p ab"c d"e \\\\"x y")", {"abc de", R"(\\x y)"}},
      {"p   --mode  artist   ", {"--mode", "artist"}},
      {R"("C:\Program Files\p.exe")", {}},
      {"p.exe", {}},
      {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::SplitWindowsCommandLine(c.line), c.arguments) << c.line;
}

// Restores the current folder of the test program on every way out.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : before_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~InFolder() { fs::current_path(before_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path before_;
};

TEST(AbsolutePath, ReadsARelativePathFromTheCurrentFolder) {
  TempDir sandbox;
  fs::create_directories(sandbox / "Musik" / "Neu");
  const InFolder here(sandbox.path());
  const std::string base = platform::AbsolutePath(".");
  EXPECT_TRUE(fs::equivalent(Utf8Path(base), sandbox.path())) << base;
  const std::string sep(1, kPathSeparator);
  const struct {
    std::string given;
    std::string full;
  } cases[] = {
      {"Musik", base + sep + "Musik"},
      {"Musik" + sep, base + sep + "Musik"},
      {"./Musik/./Neu/", base + sep + "Musik" + sep + "Neu"},
      {base + sep + "Musik", base + sep + "Musik"},
#ifdef _WIN32
      // "C:" is the current folder of drive C, not its root; "C:\" is the root.
      {base.substr(0, 2), base},
      {base.substr(0, 2) + "Musik", base + sep + "Musik"},
      {base.substr(0, 3), base.substr(0, 3)},
#else
      {"/", "/"},
#endif
  };
  for (const auto& c : cases) EXPECT_EQ(platform::AbsolutePath(c.given), c.full) << c.given;
}

}  // namespace
