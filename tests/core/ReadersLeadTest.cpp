// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "ReadersLead.h"

namespace ordalo {
namespace {

constexpr long long kMs = 1'000'000;
// A journaled run's rule on a share: the files of a quarter of a second, a pace taken over at
// least a quarter of a second and 64 files, never fewer than 64 files.
constexpr LeadRule kRule{250 * kMs, 250 * kMs, 64, 64};

// A run whose turns take `each` nanoseconds of the clock, `turns` of them, stage after stage.
struct Stage {
  std::size_t turns;
  long long each;
};

struct LeadCase {
  const char* what;
  std::vector<Stage> stages;
  std::vector<std::size_t> leads;  // every lead set, in order
};

void PrintTo(const LeadCase& c, std::ostream* os) {
  *os << c.what;
}

class LeadOfTheReaders : public testing::TestWithParam<LeadCase> {};

// The lead follows the pace of the run's turns on its clock: what the run reaches in the fresh
// time, taken anew from the turns since it was last set, never below the least.
TEST_P(LeadOfTheReaders, IsWhatTheRunReachesInTheFreshTime) {
  long long clock = 0;
  std::vector<std::size_t> leads;
  LeadKeeper keeper(
      kRule, [&](std::size_t files) { leads.push_back(files); }, [&] { return clock; });
  std::size_t turn = 0;
  for (const Stage& stage : GetParam().stages) {
    for (std::size_t i = 0; i < stage.turns; ++i, ++turn) {
      keeper.At(turn);
      clock += stage.each;
    }
  }
  EXPECT_EQ(leads, GetParam().leads);
}

const LeadCase kLeadCases[] = {
    // 64 files in 640 ms give 25 files: the least.
    {"SlowTurnsKeepTheLeast", {{200, 10 * kMs}}, {64, 64, 64, 64}},
    // Before 64 files no pace is taken, however long they took.
    {"NoPaceBeforeEnoughFiles", {{64, 1000 * kMs}}, {64}},
    // 2,500 files in a quarter of a second: they are the lead, taken once the quarter passed.
    {"FastTurnsLeadByWhatAQuarterOfASecondReaches", {{5001, kMs / 10}}, {64, 2500, 2500}},
    // Then turns of 1 ms: the next pace is taken from the turns since, 250 files.
    {"APaceTakenFromTheTurnsSinceTheLastLead", {{2501, kMs / 10}, {500, kMs}}, {64, 2500, 250}},
};

INSTANTIATE_TEST_SUITE_P(Paces, LeadOfTheReaders, testing::ValuesIn(kLeadCases),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace ordalo
