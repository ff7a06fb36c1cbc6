#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets with clang in fuzz-build/, replays the kept corpus in
# fuzz/corpus/<target>/, then fuzzes every target for SECONDS (default 30), all at once.
#   bash fuzz/run.sh [SECONDS]
# An input that breaks a rule is written to fuzz-build/<target>-crash-*; once the fault is
# mended, keep it in fuzz/corpus/<target>/ so that every later run replays it.
set -euo pipefail
seconds=${1:-30}
source "$(dirname "$0")/../scripts/lib.sh"
# -fsanitize=fuzzer needs the compiler's runtime libraries, which clang only recommends.
ensure_packages clang-14 libclang-rt-14-dev cmake make pkg-config libutf8proc-dev
build="$ROOT/fuzz-build"
CC=clang-14 CXX=clang++-14 cmake -S "$ROOT/fuzz" -B "$build" >/dev/null
if ! cmake --build "$build" -j"$(nproc)" >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log"
  exit 1
fi

fuzz_one() {
  local target=$1 corpus="$ROOT/fuzz/corpus/$1" log="$build/$1.log"
  if ! "$build/$target" "$corpus"/* >"$log" 2>&1; then
    echo "$target: a kept input breaks a rule again:"
    grep -E "broken rule|ERROR|Running" "$log" | tail -n 5
    return 1
  fi
  # New inputs go to a scratch corpus; the kept one only seeds it.
  mkdir -p "$build/work/$target"
  if ! "$build/$target" -max_total_time="$seconds" -artifact_prefix="$build/$target-" \
    "$build/work/$target" "$corpus" >"$log" 2>&1; then
    echo "$target: a rule broke (input and log in $build):"
    grep -E "broken rule|ERROR|Test unit written" "$log" | tail -n 5
    return 1
  fi
  echo "$target: $(ls "$corpus" | wc -l) kept inputs replayed; $(grep -Eo 'Done [0-9]+ runs' "$log" | cut -d' ' -f2) runs in ${seconds} s, no rule broken"
}

pids=()
for source in "$ROOT"/fuzz/fuzz_*.cpp; do
  target=$(basename "$source" .cpp)
  fuzz_one "$target" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
