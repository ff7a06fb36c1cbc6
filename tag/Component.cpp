// SPDX-License-Identifier: MIT
#include "Component.h"

#include <algorithm>

namespace ordalo {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->owned_.push_back(this);
}

TComponent::~TComponent() {
  // Children are freed last-created first; each unhooks itself from this list.
  while (!owned_.empty()) delete owned_.back();
  if (owner_) owner_->Remove(this);
}

void TComponent::Remove(TComponent* child) {
  owned_.erase(std::remove(owned_.begin(), owned_.end(), child), owned_.end());
}

}  // namespace ordalo
