#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ordalo.exe, the window on Windows, cross-built in build-windows/ and driven under wine on a
# virtual X server by tests/win32/driver.cpp: it types a folder into the field, presses Start,
# answers both questions "&Ja", reads the summary, opens the Info window and closes it by its
# picture, and closes the program by its cross. The folder must then hold what ordalo-cli from
# build/ leaves in a copy of it, and the summary must be the one ordalo-cli prints. Then the
# installer made from these programs installs and uninstalls them silently.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
ensure_packages "${CORE_PACKAGES[@]}" "${WINDOWS_BUILD_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}" \
  xvfb xauth nsis
build="$ROOT/build-windows"
started=$SECONDS
fail() {
  echo "windows gui: $*" >&2
  exit 1
}

windows_build ordalo ordalo-cli win32_driver || fail "the cross build failed"
built=$((SECONDS - started))
dlls=$(x86_64-w64-mingw32-objdump -p "$build/bin/ordalo.exe" | sed -n 's/^\s*DLL Name: //p')
odd=$(grep -viE '^(kernel32|user32|gdi32|msimg32|shell32|ole32|msvcrt|normaliz)\.dll$' <<<"$dlls" ||
  true)
[ -z "$odd" ] || fail "ordalo.exe needs DLLs that Windows does not bring: $odd"
linux_cli="$ROOT/build/bin/ordalo-cli"
[ -x "$linux_cli" ] || fail "no $linux_cli to compare with: run scripts/test.sh"

work=$(mktemp -d)
XVFB_PID=""
trap '[ -z "${WINEPREFIX:-}" ] || timeout 30 wineserver -k >/dev/null 2>&1 || true
  [ -z "$XVFB_PID" ] || kill "$XVFB_PID"; rm -rf "$work"' EXIT
# A GUI program under wine without a display would wait for one for ever: every wine process
# of this stage, the wine server first, sees the virtual X server.
start_xvfb || fail "no virtual X server"
started_wine=$SECONDS
use_wine_prefix

# The information options answer where the output goes, without a window.
version=$(sed -n 's/^#define ORDALO_VERSION "\(.*\)"$/\1/p' "$build/generated/OrdaloConfig.h")
out=$(timeout 60 wine "$build/bin/ordalo.exe" --version) && [ "$out" = "ordalo $version" ] ||
  fail "ordalo.exe --version printed [$out]"
out=$(timeout 60 wine "$build/bin/ordalo.exe" --help) && [[ $out == "Aufruf: ordalo "* ]] ||
  fail "ordalo.exe --help printed [$out]"

source "$ROOT/tests/cli/music-folders.sh"
music "$work/windows/Müsik"
cp -a "$work/windows" "$work/linux"
linux_summary=$(cd "$work/linux" && "$linux_cli" --yes Müsik 2>/dev/null) ||
  fail "ordalo-cli failed on the folder"
# Paths as a Windows user writes them: wine's drive Z: is "/".
windows_path() { local path="Z:$1" && echo "${path//\//\\}"; }
if ! timeout 180 wine "$build/bin/win32_driver.exe" "$(windows_path "$build/bin/ordalo.exe")" \
  "$(windows_path "$work/windows/Müsik")" "$(windows_path "$work/summary.txt")" \
  >"$build/gui.log" 2>&1; then
  cat "$build/gui.log"
  fail "driving ordalo.exe failed"
fi
checks=$(grep -c '^ok: ' "$build/gui.log")
[ "$(cat "$work/summary.txt")" = "$linux_summary" ] ||
  fail "the window's summary [$(cat "$work/summary.txt")] is not ordalo-cli's [$linux_summary]"
[ "$(tree "$work/windows")" = "$(tree "$work/linux")" ] ||
  fail "the window left another tree than ordalo-cli: $(diff <(tree "$work/windows") <(tree "$work/linux"))"
driven=$((SECONDS - started_wine))

# The installer of these programs, silently in and out again.
makensis -V2 -DVERSION="$version" -DPUBLISHER=test -DPROGRAMS="$build/bin" -DROOT="$ROOT" \
  -DOUTFILE="$work/ordalo-setup.exe" "$ROOT/dist/windows/ordalo.nsi" >"$build/nsis.log" 2>&1 ||
  { cat "$build/nsis.log"; fail "makensis failed"; }
installed="$WINEPREFIX/drive_c/Program Files/Ordalo"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Ordalo.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ordalo'
timeout 120 wine "$work/ordalo-setup.exe" /S || fail "the silent installation failed"
for file in ordalo.exe ordalo-cli.exe README.md LICENSE.txt Uninstall.exe; do
  [ -f "$installed/$file" ] || fail "the installation lacks $file"
done
cmp -s "$installed/ordalo.exe" "$build/bin/ordalo.exe" || fail "ordalo.exe was installed changed"
[ -f "$shortcut" ] || fail "the installation made no start-menu entry"
timeout 60 wine reg query "$key" /v UninstallString >/dev/null 2>&1 ||
  fail "the installation registered no uninstaller"
out=$(timeout 60 wine 'C:\Program Files\Ordalo\ordalo-cli.exe' --version) &&
  [ "$out" = "ordalo-cli $version" ] || fail "the installed ordalo-cli.exe printed [$out]"
# The uninstaller copies itself away and goes on from there: its files vanish a moment later.
timeout 120 wine 'C:\Program Files\Ordalo\Uninstall.exe' /S || fail "the silent uninstall failed"
for _ in $(seq 120); do
  [ -e "$installed" ] || break
  sleep 0.5
done
[ ! -e "$installed" ] || fail "the uninstall left $(ls "$installed")"
[ ! -e "$shortcut" ] || fail "the uninstall left the start-menu entry"
! timeout 60 wine reg query "$key" >/dev/null 2>&1 || fail "the uninstall left its registry key"

size=$(stat -c %s "$build/bin/ordalo.exe")
echo "windows gui: built in ${built}s; ordalo.exe driven through $checks checks in ${driven}s" \
  "(the folder sorted as ordalo-cli sorts it); installed and uninstalled silently;" \
  "$((SECONDS - started))s in all (ordalo.exe $((size / 1024)) KiB unstripped)"
