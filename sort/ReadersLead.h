// SPDX-License-Identifier: MIT
// How far the readers ahead may read where looks are round trips (a network share): no further
// than the files the run reaches while the client still keeps what a reader learnt of a file.
#pragma once

#include <cstddef>
#include <functional>

namespace ordalo {

struct LeadRule {
  long long fresh = 0;    // the lead is what the run reaches in this many nanoseconds,
  long long pace = 0;     // at the pace of its turns since the lead was last set, taken once
  std::size_t every = 0;  // they took this long and are this many files,
  std::size_t least = 0;  // and never fewer files than this
};

// Sets the readers' lead (`setLead`, in files) by the rule from the pace of the run's turns on
// `clock` (nanoseconds): the least lead at once, then anew at a turn once a pace was taken. With
// no `setLead` it does nothing.
class LeadKeeper {
 public:
  LeadKeeper(const LeadRule& rule, std::function<void(std::size_t files)> setLead,
             std::function<long long()> clock);
  // The run is at the file `turn` of its list (never smaller than the one before).
  void At(std::size_t turn);

 private:
  LeadRule rule_;
  std::function<void(std::size_t)> setLead_;
  std::function<long long()> clock_;
  std::size_t markTurn_ = 0;
  long long markTime_ = 0;
};

}  // namespace ordalo
