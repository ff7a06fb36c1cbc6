#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The core's tests, the windows' model's tests and ordalo-cli built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ (no Qt), and run; then the tests of the readers that
# read tags ahead built with ThreadSanitizer in build-tsan/, and run. Any report fails the stage.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
ensure_packages "${CORE_PACKAGES[@]}" fuse3
build="$ROOT/build-asan"
# -O1 keeps the stacks readable and builds far faster than -O2.
flags="-O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DORDALO_BUILD_GUI=OFF -DORDALO_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
if ! cmake --build "$build" -j"$(nproc)" --target core_tests form_tests ordalo-cli >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log"
  exit 1
fi
# Every test program runs under a deadline, so a run that hangs fails the stage instead of
# blocking it; each takes well under a minute here.
deadline=600
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Runs one test program into its log; fails the stage on any failure or report.
run_tests() {
  local log="$build/$1.log" passed=true
  timeout "$deadline" "$build/bin/$1" --gtest_brief=1 >"$log" 2>&1 || passed=false
  if ! $passed && grep -q "LeakSanitizer has encountered a fatal error" "$log"; then
    # Some containers forbid what the leak checker needs (ptrace); the other checks still run.
    echo "sanitizers: the leak checker cannot run here; running without it"
    export ASAN_OPTIONS=${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}
    passed=true
    timeout "$deadline" "$build/bin/$1" --gtest_brief=1 >"$log" 2>&1 || passed=false
  fi
  if ! $passed; then
    echo "sanitizers: $1 failed or did not end within ${deadline}s"
    grep -E "FAILED|ERROR|runtime error|Sanitizer" "$log" | head -n 30
    exit 1
  fi
}
run_tests core_tests
run_tests form_tests
# The file system that refuses to read a file comes from the normal build, as it is no part of
# what the sanitizers look at.
if ! ORDALO_CLI="$build/bin/ordalo-cli" ORDALO_LAYER="$ROOT/build/bin/bench_latency_fs" \
  timeout "$deadline" bash "$ROOT/tests/cli/end_to_end.sh" >"$build/cli.log" 2>&1; then
  echo "sanitizers: the end-to-end test of ordalo-cli failed or did not end within ${deadline}s"
  grep -E "FAIL|ERROR|runtime error" "$build/cli.log" | head -n 20
  exit 1
fi
count() { grep -Eo '[0-9]+ tests from' "$build/$1.log" | head -n 1 | cut -d' ' -f1; }
echo "sanitizers: $(count core_tests) core tests, $(count form_tests) tests of the windows' model" \
  "and the CLI run clean under ASan and UBSan"

build="$ROOT/build-tsan"
flags="-O1 -g -fsanitize=thread -fno-omit-frame-pointer"
cmake -S "$ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DORDALO_BUILD_GUI=OFF -DORDALO_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
if ! cmake --build "$build" -j"$(nproc)" --target pool_tests >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log"
  exit 1
fi
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
# Kernels with more address randomisation than the sanitizer knows refuse its memory layout;
# setarch without it gives the layout it expects.
tsan=()
if ! timeout 60 "$build/bin/pool_tests" --gtest_list_tests >/dev/null 2>&1; then
  tsan=(setarch "$(uname -m)" -R)
fi
run_tests_tsan() {
  local log="$build/pool_tests.log"
  if ! timeout "$deadline" "${tsan[@]}" "$build/bin/pool_tests" --gtest_brief=1 >"$log" 2>&1; then
    echo "sanitizers: pool_tests failed or did not end within ${deadline}s"
    grep -E "FAILED|ThreadSanitizer|WARNING" "$log" | head -n 30
    exit 1
  fi
}
run_tests_tsan
echo "sanitizers: $(count pool_tests) tests of the readers ahead run clean under TSan"
