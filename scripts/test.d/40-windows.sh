#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The core's tests, the windows' model's tests and ordalo-cli as Windows programs: cross-built
# with mingw-w64 in build-windows/ and run under wine, with a wine prefix of their own in that
# folder. Then ordalo-cli.exe sorts the same folders as ordalo-cli from build/ (which the test
# command has just built), in all three modes and in both languages, and must leave the same
# tree, print the same text and end with the same status. Last, what only Windows has: "C:" for
# the current folder of drive C and a quoted path after a final "\", typed in wine's Command
# Prompt, and a file that another program holds open for writing. And the installation's
# Uninstall.exe with a stand-in for the uninstaller it starts.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
# GoogleTest is built from the source that libgtest-dev (a core package) brings.
# fuse3 for the file system that refuses to read a file (bench_latency_fs, from the Linux build).
ensure_packages "${CORE_PACKAGES[@]}" "${WINDOWS_BUILD_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}" \
  fuse3
# Wine takes Windows' language from the locale, which must be made.
ensure_locales "${TEST_LOCALES[@]}"
build="$ROOT/build-windows"
started=$SECONDS
fail() {
  echo "windows: $*" >&2
  exit 1
}

windows_build core_tests form_tests ordalo-cli file_holder ordalo-uninstall recording_uninstaller ||
  fail "the cross build failed"
built=$((SECONDS - started))
dlls=$(x86_64-w64-mingw32-objdump -p "$build/bin/ordalo-cli.exe" | sed -n 's/^\s*DLL Name: //p')
odd=$(grep -viE '^(kernel32|msvcrt|normaliz|ntdll|shell32|ole32)\.dll$' <<<"$dlls" || true)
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
# The file system that refuses to read a file comes from the Linux build.
if ! ORDALO_CLI="$wrapper" ORDALO_SEPARATOR='\' ORDALO_LAYER="$ROOT/build/bin/bench_latency_fs" \
  timeout 900 bash "$ROOT/tests/cli/end_to_end.sh" >"$build/cli.log" 2>&1; then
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

# Typed in a Command Prompt (a batch file of wine's cmd): "C:" and "C:name" from the current
# folder of drive C, once the current drive and once from another drive, where cmd keeps C's own;
# and a path in quotes after a final "\", followed by an option. Each folder must end as
# ordalo-cli leaves a copy of it, and each run with status 0.
windows_path() { local path="Z:$1" && echo "${path//\//\\}"; }
on_c="$WINEPREFIX/drive_c/ordalo-test"
rm -rf "$on_c"
typed_folders=("$on_c/aktuell/Musik" "$on_c/laufwerk/Musik" "$work/mit Leerzeichen/Musik")
for i in "${!typed_folders[@]}"; do
  music "${typed_folders[$i]}"
  cp -a "${typed_folders[$i]}" "$work/expected-$i"
  (cd "$work/expected-$i" && timeout 60 "$linux_cli" --yes . >/dev/null 2>&1) ||
    fail "ordalo-cli failed on a copy"
done
exe=$(windows_path "$build/bin/ordalo-cli.exe")
printf '%s\r\n' '@echo off' 'cd /d C:\ordalo-test\aktuell\Musik' "\"$exe\" --yes C:" \
  'echo status %errorlevel%' 'cd /d Z:\' 'cd C:\ordalo-test\laufwerk' "\"$exe\" --yes C:Musik" \
  'echo status %errorlevel%' "\"$exe\" \"$(windows_path "${typed_folders[2]}")\\\" --yes" \
  'echo status %errorlevel%' >"$work/typed.bat"
typed=$(timeout 120 wine cmd /c "$(windows_path "$work/typed.bat")" 2>&1 | tr -d '\r') ||
  fail "the Command Prompt's runs did not end: $typed"
[ "$(grep -c '^status 0$' <<<"$typed")" = 3 ] || fail "the typed runs did not all succeed: $typed"
for i in "${!typed_folders[@]}"; do
  [ "$(tree "${typed_folders[$i]}")" = "$(tree "$work/expected-$i")" ] ||
    fail "the typed run left ${typed_folders[$i]} otherwise:" \
      "$(diff <(tree "${typed_folders[$i]}") <(tree "$work/expected-$i"))"
done
rm -rf "$on_c"

# A file that another program holds open for writing stays where it is, with its reason on
# standard error; the others are sorted, and the run ends with status 3.
in_use="$work/in-use/Musik"
held="die ärzte - Westerland.mp3"
music "$in_use"
cp -a "$in_use" "$work/expected"
(cd "$work/expected" && timeout 60 "$linux_cli" --yes --mode artist . >/dev/null 2>&1) ||
  fail "ordalo-cli failed on a copy"
mv "$(find "$work/expected" -mindepth 2 -name "$held")" "$work/expected/"
marker="$work/in-use/held"
timeout 120 wine "$build/bin/file_holder.exe" "$(windows_path "$in_use/$held")" \
  "$(windows_path "$marker")" 90 &
holder=$!
for _ in $(seq 600); do
  [ ! -e "$marker" ] && kill -0 "$holder" 2>/dev/null || break
  sleep 0.1
done
[ -e "$marker" ] || fail "the other program could not hold the file open"
status=0
errors=$("$wrapper" --yes --mode artist "$in_use" 2>&1 >/dev/null) || status=$?
rm -f "$marker"
wait "$holder" || fail "the other program did not hold the file to the end"
[ "$status" = 3 ] || fail "a run with a file in use ended with status $status: $errors"
[ "$errors" = "ordalo-cli: \"$held\" bleibt: wird von einem anderen Programm benutzt" ] ||
  fail "the file in use is told as [$errors]"
[ "$(tree "$in_use")" = "$(tree "$work/expected")" ] ||
  fail "the run with a file in use left: $(diff <(tree "$in_use") <(tree "$work/expected"))"

# Uninstall.exe with a stand-in for the uninstaller NSIS writes beside it
# (tests/win32/recording_uninstaller.cpp), in a folder whose name holds what a command line may
# misread. It must start a copy of it in a new temporary folder with its own arguments as written
# and "_?=" with the folder, out of the folder, wait for it and end with its status; after status
# 0 its own file and the folder (if nothing else is left in it) are gone at once, its file lying
# in the temporary folder to be deleted at the next start of Windows; otherwise all stays, and
# the temporary folder goes. Each row: status|arguments as Windows gets them|a file of the
# user's in the folder.
pending() {
  timeout 60 wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' \
    /v PendingFileRenameOperations 2>/dev/null | tr -d '\r'
}
uninstall_rows=("0|/S|" "0|/S|Notizen.txt" "2|/S|" "1||" '7|/S "a b" /D=x|')
for i in "${!uninstall_rows[@]}"; do
  IFS='|' read -r want written kept <<<"${uninstall_rows[$i]}"
  folder="$work/uninstall $i/Prögramme & (x86) ^ ;,="
  mkdir -p "$folder"
  cp "$build/bin/ordalo-uninstall.exe" "$folder/Uninstall.exe"
  cp "$build/bin/recording_uninstaller.exe" "$folder/ordalo-uninstaller.exe"
  [ -z "$kept" ] || echo "eigene Datei" >"$folder/$kept"
  eval "arguments=($written)"
  status=0
  ORDALO_TEST_STATUS=$want ORDALO_TEST_RECORD=$(windows_path "$work/record-$i") timeout 60 \
    wine "$(windows_path "$folder/Uninstall.exe")" "${arguments[@]}" || status=$?
  [ "$status" = "$want" ] || fail "Uninstall.exe ${uninstall_rows[$i]} ended with status $status"
  [ -f "$work/record-$i" ] || fail "Uninstall.exe ${uninstall_rows[$i]} did not wait for the uninstaller"
  mapfile -t record <"$work/record-$i"
  copy_folder=${record[2]}
  [ "${record[1]}" = "$copy_folder\\ordalo-uninstaller.exe" ] &&
    [[ $copy_folder == *'\Temp\Ordalo-Deinstallation-'* ]] ||
    fail "the uninstaller ran as ${record[1]}, in ${record[2]}"
  expected="\"$copy_folder\\ordalo-uninstaller.exe\"${written:+ $written} _?=$(windows_path "$folder")"
  [ "${record[0]}" = "$expected" ] || fail "the uninstaller got [${record[0]}], not [$expected]"
  [ "${record[3]}" = "Uninstall.exe stays" ] || fail "the running Uninstall.exe could be deleted"
  copy_unix=$(timeout 60 winepath -u "$copy_folder" 2>/dev/null)
  [ ! -e "$copy_unix/ordalo-uninstaller.exe" ] || fail "the uninstaller's copy stayed"
  if [ "$want" = 0 ]; then
    left=$([ -z "$kept" ] || echo "$kept")
    if [ -n "$left" ]; then
      [ "$(ls -A "$folder")" = "$left" ] || fail "after the uninstall the folder holds [$(ls -A "$folder")]"
    else
      [ ! -e "$folder" ] || fail "after the uninstall the folder holds [$(ls -A "$folder")]"
    fi
    cmp -s "$copy_unix/Uninstall.exe" "$build/bin/ordalo-uninstall.exe" ||
      fail "Uninstall.exe was not moved into $copy_folder"
    grep -qF "\\??\\$copy_folder\\Uninstall.exe\\0\\0\\??\\$copy_folder\\0" <<<"$(pending)" ||
      fail "Uninstall.exe and $copy_folder are not deleted at the next start: $(pending)"
  else
    cmp -s "$folder/Uninstall.exe" "$build/bin/ordalo-uninstall.exe" &&
      cmp -s "$folder/ordalo-uninstaller.exe" "$build/bin/recording_uninstaller.exe" ||
      fail "after status $want the folder holds [$(ls -A "$folder")]"
    [ ! -e "$copy_unix" ] || fail "after status $want $copy_folder stayed"
  fi
done
# Without the uninstaller it says so (silently: by its status alone, no message box) and leaves
# no temporary folder.
temp_unix=$(dirname "$copy_unix")
before=$(ls "$temp_unix" | grep -c '^Ordalo-Deinstallation-' || true)
rm "$folder/ordalo-uninstaller.exe"
status=0
timeout 60 wine "$(windows_path "$folder/Uninstall.exe")" /S || status=$?
[ "$status" = 3 ] || fail "Uninstall.exe without its uninstaller ended with status $status"
[ "$(ls "$temp_unix" | grep -c '^Ordalo-Deinstallation-' || true)" = "$before" ] ||
  fail "Uninstall.exe without its uninstaller left a temporary folder"

size=$(stat -c %s "$build/bin/ordalo-cli.exe")
echo "windows: built in ${built}s; under wine: ${summary[*]}; ordalo-cli.exe end to" \
  "end: $cli_summary; $compared runs alike on Linux and Windows; C:, a quoted path and a file in" \
  "use as Windows has them; Uninstall.exe in ${#uninstall_rows[@]} uninstalls and one without" \
  "its uninstaller; $((SECONDS - started))s in all" \
  "(ordalo-cli.exe $((size / 1024)) KiB unstripped)"
