// SPDX-License-Identifier: MIT
// The rule by which the undo knows a file as the one its run moved: number and size and time
// where the file system keeps numbers, a fingerprint where it does not, and nothing less.
#include <gtest/gtest.h>

#include "FileProof.h"
#include "SortSandbox.h"
#include "TestFiles.h"

using namespace ordalo;

namespace {

struct ProofCase {
  const char* what;
  platform::FileIdentity found;
  bool stableNumbers;  // as the run noted it
  bool hasFingerprint;
  ProofContext context;
  unsigned long long fingerprintNow;  // 0: the file cannot be read now
  Proof proof;
};

void PrintTo(const ProofCase& c, std::ostream* os) {
  *os << c.what;
}

constexpr unsigned long long kPrint = 0xABCDEF0123456789ULL;
// The file as the run noted it: device 7, number 42, 1000 bytes, written at time 5000.
const platform::FileIdentity kNoted{7, 42, 1000, 5000, 0};

const ProofCase kProofCases[] = {
    {"the same number, size and time", {7, 42, 1000, 5000, 0}, true, false, {}, 0, Proof::Same},
    {"a reused number with another size",
     {7, 42, 999, 5000, 0},
     true,
     false,
     {},
     0,
     Proof::Different},
    {"a reused number with another time",
     {7, 42, 1000, 5001, 0},
     true,
     false,
     {},
     0,
     Proof::Different},
    {"another number with the same size and time",
     {7, 43, 1000, 5000, 0},
     true,
     false,
     {},
     0,
     Proof::Different},
    {"another device where the directory is on the same one",
     {8, 42, 1000, 5000, 0},
     true,
     false,
     {true, true},
     0,
     Proof::Different},
    {"another device where the directory was mounted anew",
     {8, 42, 1000, 5000, 0},
     true,
     false,
     {true, false},
     0,
     Proof::Same},
    {"numbers not kept, no fingerprint",
     {7, 99, 1000, 5000, 0},
     false,
     false,
     {},
     kPrint,
     Proof::Unprovable},
    {"numbers no longer kept (mounted through FUSE since)",
     {7, 99, 1000, 5000, 0},
     true,
     false,
     {false, true},
     kPrint,
     Proof::Unprovable},
    {"numbers not kept, the same fingerprint",
     {7, 99, 1000, 5000, 0},
     false,
     true,
     {},
     kPrint,
     Proof::Same},
    {"numbers not kept, another fingerprint",
     {7, 99, 1000, 5000, 0},
     false,
     true,
     {},
     kPrint + 1,
     Proof::Different},
    {"numbers not kept, another size",
     {7, 99, 1001, 5000, 0},
     false,
     true,
     {},
     kPrint,
     Proof::Different},
    {"numbers not kept, the file cannot be read now",
     {7, 99, 1000, 5000, 0},
     false,
     true,
     {},
     0,
     Proof::Unreadable},
};

class ProveSameFileCase : public testing::TestWithParam<ProofCase> {};

TEST_P(ProveSameFileCase, ProvesOnlyTheFileTheRunMoved) {
  const ProofCase& c = GetParam();
  FileProof noted;
  noted.identity = kNoted;
  noted.stableNumbers = c.stableNumbers;
  noted.hasFingerprint = c.hasFingerprint;
  noted.fingerprint = kPrint;
  std::error_code reason;
  const auto fingerprint = [&](unsigned long long& out) {
    if (c.fingerprintNow == 0) return std::make_error_code(std::errc::io_error);
    out = c.fingerprintNow;
    return std::error_code();
  };
  EXPECT_EQ(ProveSameFile(noted, c.found, c.context, fingerprint, reason), c.proof);
  EXPECT_EQ(static_cast<bool>(reason), c.proof == Proof::Unreadable);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProveSameFileCase, testing::ValuesIn(kProofCases),
                         [](const auto& info) {
                           return testing_files::Identifier(info.param.what);
                         });

// The fingerprint reads the first and the last 4 KiB: a change in either changes it, a change
// between them (in a file longer than 8 KiB) does not, and the size, compared besides, tells a
// longer file.
TEST(TakeFingerprint, SeesTheFilesHeadAndTail) {
  testing_files::TempDir dir;
  std::string bytes(20000, 'x');
  testing_files::WriteFile(dir / "a", bytes);
  platform::Directory open;
  ASSERT_FALSE(platform::OpenDirectory(dir.path().string(), open));
  const auto print = [&](const std::string& content) {
    testing_files::WriteFile(dir / "a", content);
    unsigned long long out = 0;
    EXPECT_FALSE(TakeFingerprint(open, "a", out));
    return out;
  };
  const auto first = print(bytes);
  for (const std::size_t at : {std::size_t{10}, bytes.size() - 10}) {
    std::string changed = bytes;
    changed[at] = 'y';
    EXPECT_NE(print(changed), first) << at;
  }
  std::string middle = bytes;
  middle[10000] = 'y';
  EXPECT_EQ(print(middle), first);
  unsigned long long none = 0;
  EXPECT_EQ(TakeFingerprint(open, "missing", none), std::errc::no_such_file_or_directory);
}

}  // namespace
