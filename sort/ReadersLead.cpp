// SPDX-License-Identifier: MIT
#include "ReadersLead.h"

#include <algorithm>
#include <utility>

namespace ordalo {

LeadKeeper::LeadKeeper(const LeadRule& rule, std::function<void(std::size_t)> setLead,
                       std::function<long long()> clock)
    : rule_(rule), setLead_(std::move(setLead)), clock_(std::move(clock)) {
  if (!setLead_) return;
  markTime_ = clock_();
  setLead_(rule_.least);
}

void LeadKeeper::At(std::size_t turn) {
  if (!setLead_ || turn < markTurn_ + rule_.every) return;
  const long long now = clock_();
  const long long took = std::max(now - markTime_, 1LL);
  // The marks stay put on this return, so files and time go on adding up until the pace is
  // reached.
  if (took < rule_.pace) return;
  const long long files = static_cast<long long>(turn - markTurn_);
  // Multiplying before dividing keeps the precision: 64 files in 250,000,000 ns with `fresh` at
  // 500,000,000 give a lead of 128.
  const long long lead = std::min<long long>(files * rule_.fresh / took, 1LL << 30);
  setLead_(std::max(static_cast<std::size_t>(lead), rule_.least));
  markTime_ = now;
  markTurn_ = turn;
}

}  // namespace ordalo
