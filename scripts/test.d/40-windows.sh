#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The core's tests, the windows' model's tests and ordalo-cli as Windows programs: cross-built
# with mingw-w64 in build-windows/ and run under wine, with a wine prefix of their own in that
# folder. Then ordalo-cli.exe sorts the same folders as ordalo-cli from build/ (which the test
# command has just built), in all three modes and in both languages, and must leave the same
# tree, print the same text and end with the same status.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
# GoogleTest is built from the source that libgtest-dev (a core package) brings.
ensure_packages "${CORE_PACKAGES[@]}" "${WINDOWS_BUILD_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}"
# Wine takes Windows' language from the locale, which must be made.
ensure_locales "${TEST_LOCALES[@]}"
build="$ROOT/build-windows"
started=$SECONDS
fail() {
  echo "windows: $*" >&2
  exit 1
}

windows_build core_tests form_tests ordalo-cli || fail "the cross build failed"
built=$((SECONDS - started))
dlls=$(x86_64-w64-mingw32-objdump -p "$build/bin/ordalo-cli.exe" | sed -n 's/^\s*DLL Name: //p')
odd=$(grep -viE '^(kernel32|msvcrt|normaliz|shell32|ole32)\.dll$' <<<"$dlls" || true)
[ -z "$odd" ] || fail "ordalo-cli.exe needs DLLs that Windows does not bring: $odd"

export ORDALO_WINE_EXE="$build/bin/ordalo-cli.exe"
# The stage's own texts in German whatever the machine's locale; the languages are tried where
# a check names them.
export LC_ALL=C.UTF-8
unset LANGUAGE
trap 'timeout 30 wineserver -k >/dev/null 2>&1 || true' EXIT
use_wine_prefix

summary=()
for tests in core_tests form_tests; do
  log="$build/$tests.log"
  if ! timeout 300 wine "$build/bin/$tests.exe" --gtest_brief=1 >"$log" 2>&1; then
    grep -E "FAILED|Failure|rror" -A6 "$log" | head -n 40
    fail "$tests.exe failed under wine"
  fi
  summary+=("$tests.exe $(grep -E '^\[  PASSED  \]|^\[  SKIPPED \]' "$log" | tr '\n' ' ')")
done

wrapper="$ROOT/tests/cli/wine-ordalo-cli.sh"
if ! ORDALO_CLI="$wrapper" ORDALO_SEPARATOR='\' timeout 900 bash "$ROOT/tests/cli/end_to_end.sh" \
  >"$build/cli.log" 2>&1; then
  grep -E "FAIL" "$build/cli.log" | head -n 20
  fail "the end-to-end test of ordalo-cli.exe failed"
fi
cli_summary=$(tail -n 1 "$build/cli.log")

# The same folders sorted by both programs.
linux_cli="$ROOT/build/bin/ordalo-cli"
[ -x "$linux_cli" ] || fail "no $linux_cli to compare with: run scripts/test.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"; timeout 30 wineserver -k >/dev/null 2>&1 || true' EXIT
source "$ROOT/tests/cli/music-folders.sh"
compared=0
# German under C on Linux, which tests/cli/wine-ordalo-cli.sh asks of Windows; English under an
# English locale on both.
for locale in C.UTF-8 en_US.UTF-8; do
  for mode in filename artist album; do
    for dry in "" --dry-run; do
      run="$locale/$mode$dry"
      music "$work/linux/$run/Müsik"
      mkdir -p "$work/windows/$locale"
      cp -a "$work/linux/$run" "$work/windows/$run"
      linux_out=$(cd "$work/linux/$run" &&
        LC_ALL=$locale timeout 60 "$linux_cli" --yes $dry --mode "$mode" Müsik 2>&1) &&
        linux_status=0 || linux_status=$?
      windows_out=$(cd "$work/windows/$run" &&
        LC_ALL=$locale "$wrapper" --yes $dry --mode "$mode" Müsik 2>&1) &&
        windows_status=0 || windows_status=$?
      [ "$linux_status" = "$windows_status" ] ||
        fail "$run: status $linux_status on Linux, $windows_status on Windows: Linux [$linux_out], Windows [$windows_out]"
      # Only the separator after a folder's name differs, as each system writes paths, and the
      # order of the lines of a dry run, which is the order in which each system lists files.
      windows_out=${windows_out//\\\"/\/\"}
      [ "$(sort <<<"$linux_out")" = "$(sort <<<"$windows_out")" ] ||
        fail "$run prints differently: Linux [$linux_out], Windows [$windows_out]"
      [ "$(tree "$work/linux/$run")" = "$(tree "$work/windows/$run")" ] ||
        fail "$run leaves different trees"
      compared=$((compared + 1))
    done
  done
done
# Wrong use and a missing directory end alike too.
for args in "--mode genre x" "--yes $work/none" ""; do
  # shellcheck disable=SC2086 # the arguments are split on purpose
  timeout 60 "$linux_cli" $args >/dev/null 2>&1 && linux_status=0 || linux_status=$?
  # shellcheck disable=SC2086
  "$wrapper" $args >/dev/null 2>&1 && windows_status=0 || windows_status=$?
  [ "$linux_status" = "$windows_status" ] ||
    fail "ordalo-cli $args: status $linux_status on Linux, $windows_status on Windows"
done

size=$(stat -c %s "$build/bin/ordalo-cli.exe")
echo "windows: built in ${built}s; under wine: ${summary[*]}; ordalo-cli.exe end to" \
  "end: $cli_summary; $compared runs alike on Linux and Windows; $((SECONDS - started))s in all" \
  "(ordalo-cli.exe $((size / 1024)) KiB unstripped)"
