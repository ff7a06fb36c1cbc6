// SPDX-License-Identifier: MIT
// ordalo-cli --runs [DIRECTORY]: the journaled runs, the newest first, all or those in a
// directory; a table for a person, an object a run with --json.
#pragma once

#include <atomic>

#include "CliOptions.h"
#include "Terminal.h"

namespace ordalo {

int RunsCommand(const CliOptions& options, const CliStreams& io,
                const std::atomic<int>* stopSignal = nullptr);

}  // namespace ordalo
