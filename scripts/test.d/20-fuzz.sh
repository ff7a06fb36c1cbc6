#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A short fuzzing run of every target, after replaying the inputs kept from earlier faults.
set -euo pipefail
exec bash "$(dirname "$0")/../../fuzz/run.sh" "${ORDALO_FUZZ_SECONDS:-30}"
