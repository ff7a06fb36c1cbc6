// SPDX-License-Identifier: MIT
// Files whose tag cannot be read: one that cannot be opened, or whose read comes up short or
// fails, stays where it is with the system's reason in a tag-mode run, counted as not sorted,
// and the run goes on. A directory that cannot be listed still ends the run before it begins.
#include <gtest/gtest.h>

#include <sstream>

#include "ChildProcess.h"
#include "Commands.h"
#include "JsonLines.h"
#include "Language.h"
#include "ScanDirectory.h"
#include "SortSandbox.h"

using namespace testing_files;

namespace {

// Three tagged files, and the order in which the run will take them.
template <typename Param>
class ThreeFiles : public SortSandbox, public testing::WithParamInterface<Param> {
 protected:
  FileList order;

  void SetUp() override {
    SortSandbox::SetUp();
    Mp3("Abba - Waterloo.mp3", "Abba", "Gold");
    Mp3("Queen - One.mp3", "Queen", "Innuendo");
    Mp3("Toto - Africa.mp3", "Toto", "Toto IV");
    order = ListingOrder();
    ASSERT_EQ(order.size(), 3u);
  }
};

using ReadFault = ThreeFiles<SortMode>;

// A file without read rights for the user nobody (root may open any file) really cannot be
// opened: in a tag mode it stays with the system's reason and the run sorts the others. The
// file-name mode never opens a file, so there it is sorted like any other. On Windows the file is
// held open for writing by another program instead: it is in use, and in every mode it stays.
TEST_P(ReadFault, AFileThatCannotBeOpenedStaysAndTheRunGoesOn) {
  std::string why;
  if (!MakeUnopenable(order[1], why)) GTEST_SKIP() << why;
  auto fe = FrontEnd(GetParam());
  SystemFileOps ops;
  const RunResult outcome = RunChecked(fe, ops, kUnopenableNeedsNobody);
  const bool stays = kWindows || GetParam() != SortMode::FileName;
  EXPECT_EQ(outcome.end, RunEnd::Finished);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.notSortedCount, stays ? 1 : 0);
  ASSERT_EQ(fe.reports.size(), 3u);
  EXPECT_EQ(fe.reports[1].outcome, !stays     ? FileOutcome::Moved
                                   : kWindows ? FileOutcome::InUse
                                              : FileOutcome::ReadError);
  if (!kWindows && stays) {
    EXPECT_EQ(fe.reports[1].reason, std::errc::permission_denied) << fe.reports[1].reason.message();
  }
  EXPECT_EQ(fs::exists(order[1]), stays);
  EXPECT_FALSE(fs::exists(order[0]));
  EXPECT_FALSE(fs::exists(order[2]));
}

INSTANTIATE_TEST_SUITE_P(Modes, ReadFault, testing::ValuesIn(kEveryMode),
                         [](const auto& info) { return ModeName(info.param); });

// ordalo-cli's whole command, in a child process as the user nobody where a file's rights must
// bind; the output is standard output, "|", standard error.
ChildResult RunCliAs(bool nobody, const CliOptions& options) {
  const auto command = [&](std::string& out) {
    std::istringstream in;
    std::ostringstream stdOut, stdErr;
    const int status = RunCli(options, {in, stdOut, stdErr, false, false});
    out = stdOut.str() + "|" + stdErr.str();
    return status;
  };
  if (nobody) return RunInChild(command, std::chrono::seconds(kHangSeconds), true);
  ChildResult result;
  result.exitCode = command(result.output);
  return result;
}

using CliReadFault = SortSandbox;

// ordalo-cli names the file on standard error with the system's reason, sorts the others and
// ends with status 3, as for any file that could not be moved; with --json the file's object
// says "read-error". A file in use on Windows stays as "in-use".
TEST_F(CliReadFault, AFileThatCannotBeOpenedIsToldWithItsReasonAndStatusThree) {
  Mp3("Abba - Waterloo.mp3", "Abba");
  Mp3("Queen - One.mp3", "Queen");
  std::string why;
  if (!MakeUnopenable(music / "Abba - Waterloo.mp3", why)) GTEST_SKIP() << why;
  const Snapshot before = TakeSnapshot(sandbox.path());
  CliOptions options;
  options.mode = SortMode::Artist;
  options.assumeYes = true;
  options.directory = music.string();
  const std::string reason =
      platform::ReasonText(std::make_error_code(std::errc::permission_denied));
  const std::string shown =
      kWindows
          ? "ordalo-cli: \"Abba - Waterloo.mp3\" bleibt: wird von einem anderen Programm "
            "benutzt\n"
          : "ordalo-cli: \"Abba - Waterloo.mp3\" bleibt: kann nicht gelesen werden: " + reason +
                "\n";
  const ChildResult child = RunCliAs(kUnopenableNeedsNobody, options);
  EXPECT_EQ(child.exitCode, 3);
  EXPECT_EQ(child.output,
            "Sortiervorgang abgeschlossen. 1 Dateien von insgesammt 2 sortiert, \n"
            "1 Dateien konnten nicht sortiert werden.\n|" +
                shown);
  EXPECT_TRUE(fs::exists(music / "Abba - Waterloo.mp3"));
  EXPECT_TRUE(fs::exists(music / "Queen" / "Queen - One.mp3"));
  options.json = true;
  fs::rename(music / "Queen" / "Queen - One.mp3", music / "Queen - One.mp3");
  fs::remove(music / "Queen");
  const ChildResult json = RunCliAs(kUnopenableNeedsNobody, options);
  EXPECT_EQ(json.exitCode, 3);
  const std::string stayed =
      kWindows ? "{\"file\": \"Abba - Waterloo.mp3\", \"folder\": null, \"outcome\": "
                 "\"in-use\", \"reason\": null}\n"
               : "{\"file\": \"Abba - Waterloo.mp3\", \"folder\": null, \"outcome\": "
                 "\"read-error\", \"reason\": \"" +
                     reason + "\"}\n";
  const std::string moved =
      "{\"file\": \"Queen - One.mp3\", \"folder\": \"Queen\", \"outcome\": \"moved\", "
      "\"reason\": null}\n";
  // The listing's order decides which file's object comes first.
  const std::string summary = "{\"summary\": {\"files\": 2, \"sorted\": 1, \"notSorted\": 1}}\n";
  EXPECT_TRUE(json.output == stayed + moved + summary + "|" + shown ||
              json.output == moved + stayed + summary + "|" + shown)
      << json.output;
  ExpectKeptInside(before, TakeSnapshot(sandbox.path()), Rel(music));
}

// A directory that exists but cannot be listed (no read right) is an error with the system's
// reason, not an empty directory: in a real run, in a dry run, and in ordalo-cli before it asks.
class UnlistableDirectory : public SortSandbox, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    SortSandbox::SetUp();
    Mp3("Abba - Waterloo.mp3", "Abba");
    if (!PrepareUnprivileged()) GTEST_SKIP() << kWhyNoUnprivilegedChild;
    fs::permissions(music, fs::perms::owner_write | fs::perms::owner_exec);
  }
  std::string Expected() const {
    return "Verzeichnis " + music.string() + " kann nicht gelesen werden: " +
           platform::ReasonText(std::make_error_code(std::errc::permission_denied)) + ".";
  }
};

TEST_P(UnlistableDirectory, EndsTheRunWithTheReason) {
  const bool dryRun = GetParam();
  SystemFileOps system;
  DryRunFileOps dry;
  auto fe = FrontEnd(SortMode::FileName);
  const RunResult outcome = RunChecked(fe, dryRun ? static_cast<FileOps&>(dry) : system, true);
  EXPECT_EQ(outcome.end, RunEnd::ListError);
  EXPECT_EQ(outcome.error, Expected());
  EXPECT_TRUE(fe.messages.empty());
  EXPECT_EQ(fe.progressMax, -1) << "no progress for a run that never began";
}

TEST_P(UnlistableDirectory, OrdaloCliSaysWhyAndEndsWithStatusTwo) {
  CliOptions options;
  options.assumeYes = true;
  options.dryRun = GetParam();
  options.directory = music.string();
  const ChildResult child = RunCliAs(true, options);
  EXPECT_EQ(child.exitCode, 2);
  EXPECT_EQ(child.output, "|ordalo-cli: " + Expected().substr(0, Expected().size() - 1) + "\n");
}

INSTANTIATE_TEST_SUITE_P(RealAndDry, UnlistableDirectory, testing::Bool(),
                         [](const auto& info) { return info.param ? "DryRun" : "Real"; });

using BadRead = ThreeFiles<std::tuple<SortMode, bool>>;

// A read that fails stays with the system's reason; one that came back short has none.
TEST_P(BadRead, LeavesTheFileWithItsReasonAndGoesOn) {
  const auto& [mode, fail] = GetParam();
  // The first file is read well, the second badly.
  tag.fault = fail ? FaultyTag::Fault::FailedRead : FaultyTag::Fault::ShortRead;
  tag.reason = std::make_error_code(std::errc::io_error);
  tag.faultAt = 1;
  auto fe = FrontEnd(mode);
  const RunResult outcome = RunChecked(fe);
  EXPECT_EQ(outcome.end, RunEnd::Finished);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.notSortedCount, 1);
  ASSERT_EQ(fe.reports.size(), 3u);
  EXPECT_EQ(fe.reports[1].outcome, FileOutcome::ReadError);
  EXPECT_EQ(fe.reports[1].reason,
            fail ? std::make_error_code(std::errc::io_error) : std::error_code());
  EXPECT_FALSE(fs::exists(order[0]));
  EXPECT_TRUE(fs::exists(order[1]));
  EXPECT_FALSE(fs::exists(order[2]));
}

INSTANTIATE_TEST_SUITE_P(Modes, BadRead,
                         testing::Combine(testing::Values(SortMode::Artist, SortMode::Album),
                                          testing::Bool()),
                         [](const auto& info) {
                           return ModeName(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "_Failing" : "_Short");
                         });

}  // namespace
