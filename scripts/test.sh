#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and runs every test. The last lines are CTest's summary.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
ensure_locales "${TEST_LOCALES[@]}"
# Warnings fail the test command, so none creeps in unnoticed.
configure_and_build "$ROOT/build" -DORDALO_WERROR=ON

# The runs of the tests keep their journals in a state directory of the test command's own, not
# in the user's.
XDG_STATE_HOME=$(mktemp -d)
export XDG_STATE_HOME
trap 'rm -rf "$XDG_STATE_HOME"' EXIT

# Further checks (sanitizer build, fuzzing...) live in test.d so each stays on its own.
shopt -s nullglob
for stage in "$ROOT"/scripts/test.d/*.sh; do
  echo "== $(basename "$stage")"
  bash "$stage"
done

cd "$ROOT/build"
ctest --output-on-failure -j"$(nproc)"
