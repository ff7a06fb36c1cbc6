// SPDX-License-Identifier: MIT
// The move that never replaces, on every system: the atomic rename where the file system takes
// it, and the way without it where the file system refused it once.
#include <algorithm>

#include "FileSystem.h"
#include "Language.h"

namespace ordalo::platform {

namespace {

class FaultCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "ordalo.file-system"; }
  std::string message(int) const override {
    return Tr(
        "Das Dateisystem (fusefat) beschädigt verschobene Dateien; Ordalo verschiebt dort "
        "nichts");
  }
};

}  // namespace

std::error_code MovesWouldDamage() {
  static const FaultCategory category;
  return {1, category};
}

std::error_code NoReplaceMover::Move(const Directory& from, const std::string& name,
                                     const Directory& to) {
  // Asked once per device of the target folders: the run's and the undo's moves alike.
  auto known = std::find_if(damaging_.begin(), damaging_.end(),
                            [&](const auto& device) { return device.first == to.device; });
  if (known == damaging_.end())
    known = damaging_.insert(damaging_.end(), {to.device, KnownFaultsOf(to).damagesMovedFiles});
  if (known->second) return MovesWouldDamage();
  if (std::find(refusing_.begin(), refusing_.end(), to.device) == refusing_.end()) {
    const auto error = RenameNoReplace(from, name, to);
    if (error != std::errc::operation_not_supported) return error;
    refusing_.push_back(to.device);
  }
  return MoveWithoutRename(from, name, to);
}

std::error_code MoveNoReplace(const Directory& from, const std::string& name, const Directory& to) {
  return NoReplaceMover().Move(from, name, to);
}

}  // namespace ordalo::platform
