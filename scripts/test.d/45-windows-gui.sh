#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ordalo.exe, the window on Windows, cross-built in build-windows/ and driven under wine on a
# virtual X server by tests/win32/driver.cpp, in German and in English: it reads every control's
# name and role as a screen reader does (oleacc), types a folder into the field, goes by Tab from
# the field to Start, presses it by the space bar, answers both questions yes by Enter, reads the
# summary, opens the Info window and closes it by its picture and by Alt+F4, and closes the
# program by its cross. The folder must then hold what ordalo-cli from build/ leaves in a copy of
# it, and the summary must be the one ordalo-cli prints in that language. At 96 dpi the window
# must look exactly as docs/screenshot-windows.png, and its menu, opened by Alt+Space, as
# docs/screenshot-windows-menu.png; at 200 % (LogPixels 192) it must be twice as large with its
# glyphs drawn for the density, and its menu as docs/screenshot-windows-menu-200.png. Then both
# programs' version information and manifests are read back, the portable zip and the installer
# are made from these programs (twice: the same bytes), and the installer installs them
# silently (Explorer's verb, the PATH entry that lets ordalo-cli answer by its name in a new
# console, the finish page's start through the shell), closes a program whose window comes late,
# installs again over a running ordalo.exe,
# and uninstalls: Uninstall.exe ends only when the uninstall has, with its status (2 when it gave
# up on a running Ordalo and left everything), and after status 0 the PATH is as it was found and
# nothing else is left behind.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
# fuse3 for the file system that refuses to open a file (bench_latency_fs, from the Linux build).
ensure_packages "${CORE_PACKAGES[@]}" "${WINDOWS_BUILD_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}" \
  "${SCREENSHOT_PACKAGES[@]}" nsis zip unzip fuse3
# Wine takes Windows' language from the locale, which must be made.
ensure_locales "${TEST_LOCALES[@]}"
build="$ROOT/build-windows"
started=$SECONDS
fail() {
  echo "windows gui: $*" >&2
  exit 1
}

windows_build ordalo ordalo-cli ordalo-setup-helper ordalo-uninstall win32_driver late_window ||
  fail "the cross build failed"
built=$((SECONDS - started))
dlls=$(x86_64-w64-mingw32-objdump -p "$build/bin/ordalo.exe" | sed -n 's/^\s*DLL Name: //p')
odd=$(grep -viE '^(kernel32|user32|gdi32|msimg32|shell32|ole32|oleaut32|oleacc|msvcrt|normaliz|ntdll)\.dll$' \
  <<<"$dlls" || true)
[ -z "$odd" ] || fail "ordalo.exe needs DLLs that Windows does not bring: $odd"
linux_cli="$ROOT/build/bin/ordalo-cli"
[ -x "$linux_cli" ] || fail "no $linux_cli to compare with: run scripts/test.sh"

work=$(mktemp -d)
XVFB_PID=""
trap 'unmount_layer; [ -z "${WINEPREFIX:-}" ] || timeout 30 wineserver -k >/dev/null 2>&1 || true
  [ -z "$XVFB_PID" ] || kill "$XVFB_PID"; rm -rf "$work"' EXIT
# A GUI program under wine without a display would wait for one for ever: every wine process
# of this stage, the wine server first, sees the virtual X server, large enough for the window
# at 200 %.
XVFB_SCREEN=1920x1200x24 start_xvfb || fail "no virtual X server"
started_wine=$SECONDS
use_wine_prefix

# The information options answer where the output goes, without a window, in the language of
# the user's settings, which wine takes from the locale; so does wrong use (an unknown option, a
# folder that is not there), with status 2.
version=$(sed -n 's/^#define ORDALO_VERSION "\(.*\)"$/\1/p' "$build/generated/OrdaloConfig.h")
out=$(timeout 60 wine "$build/bin/ordalo.exe" --version) && [ "$out" = "ordalo $version" ] ||
  fail "ordalo.exe --version printed [$out]"
for row in "de_DE.UTF-8|Aufruf: ordalo " "en_US.UTF-8|Usage: ordalo "; do
  out=$(LC_ALL=${row%%|*} timeout 60 wine "$build/bin/ordalo.exe" --he) &&
    [[ $out == "${row#*|}"* ]] || fail "ordalo.exe --help under ${row%%|*} printed [$out]"
done
for row in '--frob|unbekannte Option "--frob"' 'Z:\nirgends|Verzeichnis "Z:\nirgends" nicht gefunden'; do
  status=0
  out=$(LC_ALL=de_DE.UTF-8 timeout 60 wine "$build/bin/ordalo.exe" "${row%%|*}" 2>&1) || status=$?
  [ "$status" = 2 ] && [ "$out" = "ordalo: ${row#*|} (Hilfe: ordalo --help)" ] ||
    fail "ordalo.exe ${row%%|*} ended with $status and printed [$out]"
done

# At 96 dpi the German window is the one of the screenshot, pixel for pixel, taken before the driver
# moves the pointer, which lights what it lies over.
LC_ALL=de_DE.UTF-8 timeout 120 wine "$build/bin/ordalo.exe" &
running_ordalo=$!
differing=$(main_window_differs_from "$work/screenshot.png" "$ROOT/docs/screenshot-windows.png") ||
  fail "no screenshot of ordalo.exe"
# Its menu, opened by Alt+Space over the empty field, is the one of its screenshot too.
menu_differing=$(MENU_KEYS=alt+space SCENE_PAUSE=2 scene_differs_from menu "$work/menu.png" \
  "$ROOT/docs/screenshot-windows-menu.png") || menu_differing="no picture"
timeout 60 wine taskkill /f /im ordalo.exe >/dev/null 2>&1 || true
wait "$running_ordalo" 2>/dev/null || true
[ "$differing" = 0 ] ||
  fail "at 96 dpi ordalo.exe differs from docs/screenshot-windows.png in [$differing] pixels"
[ "$menu_differing" = 0 ] ||
  fail "at 96 dpi the menu by Alt+Space differs from docs/screenshot-windows-menu.png in [$menu_differing] pixels"

source "$ROOT/tests/cli/music-folders.sh"
# Paths as a Windows user writes them: wine's drive Z: is "/".
windows_path() { local path="Z:$1" && echo "${path//\//\\}"; }
checks=0
for locale in de_DE.UTF-8 en_US.UTF-8; do
  music "$work/$locale/windows/Müsik"
  cp -a "$work/$locale/windows" "$work/$locale/linux"
  linux_summary=$(cd "$work/$locale/linux" && LC_ALL=$locale "$linux_cli" --yes Müsik 2>/dev/null) ||
    fail "ordalo-cli failed on the folder"
  if ! LC_ALL=$locale timeout 180 wine "$build/bin/win32_driver.exe" \
    "$(windows_path "$build/bin/ordalo.exe")" "$(windows_path "$work/$locale/windows/Müsik")" \
    "$(windows_path "$work/$locale/summary.txt")" >"$build/gui-$locale.log" 2>&1; then
    cat "$build/gui-$locale.log"
    fail "driving ordalo.exe under $locale failed"
  fi
  checks=$((checks + $(grep -c '^ok: ' "$build/gui-$locale.log")))
  [ "$(cat "$work/$locale/summary.txt")" = "$linux_summary" ] ||
    fail "$locale: the window's summary [$(cat "$work/$locale/summary.txt")] is not ordalo-cli's [$linux_summary]"
  [ "$(tree "$work/$locale/windows")" = "$(tree "$work/$locale/linux")" ] ||
    fail "$locale: the window left another tree than ordalo-cli: $(diff <(tree "$work/$locale/windows") <(tree "$work/$locale/linux"))"
done

# Started as Explorer's "Mit Ordalo sortieren" starts it on a folder, written "...\" as "%V"
# writes a drive's root: the field shows the folder, and Start sorts it while another program
# holds one of its files open for writing. That file stays where it is, counted as not sorted;
# the rest ends as ordalo-cli leaves it. Then drops on the window fill the field.
given="$work/given/Müsik"
held="die ärzte - Westerland.mp3"
music "$given"
cp -a "$given" "$work/given-linux"
linux_summary=$(cd "$work/given-linux" && LC_ALL=de_DE.UTF-8 "$linux_cli" --yes . 2>/dev/null) ||
  fail "ordalo-cli failed on the folder"
mv "$(find "$work/given-linux" -mindepth 2 -name "$held")" "$work/given-linux/"
expected=$(perl -pe 's/(\d+)( Dateien von)/($1 - 1) . $2/e; s/(\d+)( Dateien konnten)/($1 + 1) . $2/e' \
  <<<"$linux_summary")
if ! LC_ALL=de_DE.UTF-8 timeout 180 wine "$build/bin/win32_driver.exe" --given \
  "$(windows_path "$build/bin/ordalo.exe")" "$(windows_path "$given")" "$held" \
  "$(windows_path "$work/given-summary.txt")" >"$build/gui-given.log" 2>&1; then
  cat "$build/gui-given.log"
  fail "driving ordalo.exe started with a folder failed"
fi
checks=$((checks + $(grep -c '^ok: ' "$build/gui-given.log")))
[ "$(cat "$work/given-summary.txt")" = "$expected" ] ||
  fail "with a file in use the summary is [$(cat "$work/given-summary.txt")], not [$expected]"
[ "$(tree "$given")" = "$(tree "$work/given-linux")" ] ||
  fail "with a file in use the window left: $(diff <(tree "$given") <(tree "$work/given-linux"))"

# A folder of four songs behind bench_latency_fs, which refuses every open of one of them, for root
# too, seen through drive Z: as a share is: sorted by the artist, the run goes on past that file
# to its summary and Details name it with the system's reason (win32_driver --unreadable). The
# folder then holds what ordalo-cli leaves in a copy behind the same file system, and every file
# is there once with its bytes unchanged.
layer="$ROOT/build/bin/bench_latency_fs"
refused="toto - africa.mp3"
refusing="$work/refusing/windows"
mkdir -p "$refusing/disk/Musik" "$refusing/share" "$work/refusing/linux/share"
mp3 "$refusing/disk/Musik/abba - waterloo.mp3" "Abba" ""
mp3 "$refusing/disk/Musik/ABBA - SOS.mp3" "Abba" ""
mp3 "$refusing/disk/Musik/queen - one.mp3" "Queen" ""
mp3 "$refusing/disk/Musik/$refused" "Toto" ""
cp -a "$refusing/disk" "$work/refusing/linux/disk"
before=$(tree "$refusing/disk" | cut -d' ' -f1 | sort)
mount_layer "$layer" "$work/refusing/linux/disk" "$work/refusing/linux/share" --refuse-open "$refused" ||
  fail "no folder behind a file system that refuses a file"
status=0
linux_summary=$(cd "$work/refusing/linux/share" &&
  LC_ALL=de_DE.UTF-8 "$linux_cli" --yes --mode artist Musik 2>/dev/null) || status=$?
unmount_layer
[ "$status" = 3 ] || fail "ordalo-cli behind the file system that refuses a file ended with $status"
mount_layer "$layer" "$refusing/disk" "$refusing/share" --refuse-open "$refused" ||
  fail "no folder behind a file system that refuses a file"
if ! LC_ALL=de_DE.UTF-8 timeout 180 wine "$build/bin/win32_driver.exe" --unreadable \
  "$(windows_path "$build/bin/ordalo.exe")" "$(windows_path "$refusing/share/Musik")" "$refused" \
  "$(windows_path "$work/refusing/summary.txt")" >"$build/gui-unreadable.log" 2>&1; then
  cat "$build/gui-unreadable.log"
  fail "driving ordalo.exe over a file it may not open failed"
fi
unmount_layer
checks=$((checks + $(grep -c '^ok: ' "$build/gui-unreadable.log")))
[ "$(cat "$work/refusing/summary.txt")" = "$linux_summary" ] ||
  fail "with a file it may not open the summary is [$(cat "$work/refusing/summary.txt")], not [$linux_summary]"
[ "$(tree "$refusing/disk")" = "$(tree "$work/refusing/linux/disk")" ] ||
  fail "with a file it may not open the window left: $(diff <(tree "$refusing/disk") <(tree "$work/refusing/linux/disk"))"
[ "$(tree "$refusing/disk" | cut -d' ' -f1 | sort)" = "$before" ] &&
  [ -f "$refusing/disk/Musik/$refused" ] && [ -f "$refusing/disk/Musik/Queen/queen - one.mp3" ] ||
  fail "with a file it may not open the files are: $(tree "$refusing/disk")"

# At 200 % it is drawn anew at twice the size. Wine reads the screen's DPI from the prefix's
# LogPixels at each start.
desktop='HKCU\Control Panel\Desktop'
timeout 60 wine reg add "$desktop" /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1 ||
  fail "the screen's DPI cannot be set"
scaled=0
LC_ALL=de_DE.UTF-8 timeout 120 wine "$build/bin/win32_driver.exe" --scaled "$(windows_path "$build/bin/ordalo.exe")" \
  >"$build/gui-scaled.log" 2>&1 || scaled=$?
# The menu at 200 %, by Alt+Space, as its screenshot.
LC_ALL=de_DE.UTF-8 timeout 120 wine "$build/bin/ordalo.exe" &
running_ordalo=$!
menu_differing=$(WINDOW_SIZE=904x496 MENU_KEYS=alt+space SCENE_PAUSE=2 scene_differs_from menu \
  "$work/menu-200.png" "$ROOT/docs/screenshot-windows-menu-200.png") || menu_differing="no picture"
timeout 60 wine taskkill /f /im ordalo.exe >/dev/null 2>&1 || true
wait "$running_ordalo" 2>/dev/null || true
timeout 60 wine reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true
if [ "$scaled" != 0 ]; then
  cat "$build/gui-scaled.log"
  fail "ordalo.exe at 200 % failed"
fi
[ "$menu_differing" = 0 ] ||
  fail "at 200 % the menu by Alt+Space differs from docs/screenshot-windows-menu-200.png in [$menu_differing] pixels"
checks=$((checks + $(grep -c '^ok: ' "$build/gui-scaled.log")))
driven=$((SECONDS - started_wine))

# The programs carry their version information and their manifest, read back by windres.
for program in ordalo ordalo-cli ordalo-uninstall; do
  resources=$(x86_64-w64-mingw32-windres -i "$build/bin/$program.exe" -O rc) ||
    fail "windres cannot read the resources of $program.exe"
  for want in "\"OriginalFilename\", \"$program.exe\"" "\"FileVersion\", \"$version\"" \
    '>true</longPathAware>' '>UTF-8</activeCodePage>'; do
    grep -qF "$want" <<<"$resources" || fail "$program.exe has no $want among its resources"
  done
  # Only the window draws itself at each monitor's DPI.
  aware=no
  grep -qF '>PerMonitorV2, PerMonitor</dpiAwareness>' <<<"$resources" && aware=yes
  [ "$aware" = "$([ "$program" = ordalo ] && echo yes || echo no)" ] ||
    fail "$program.exe's per-monitor DPI awareness is $aware"
  # Only the uninstall asks for an administrator's rights, as the uninstaller it starts does.
  level=$([ "$program" = ordalo-uninstall ] && echo requireAdministrator || echo asInvoker)
  # windres writes each quote of the manifest twice.
  grep -qF "<requestedExecutionLevel level=\"\"$level\"\"" <<<"$resources" ||
    fail "$program.exe does not run as $level"
done

# The packages of these programs, made twice, the second time under the strictest umask: the
# same bytes. The zip holds both programs.
made=$(bash "$ROOT/scripts/windows-packages.sh" "$build/bin" "$work/packages" "$version" test) ||
  fail "the Windows packages could not be made"
again=$(umask 077 && bash "$ROOT/scripts/windows-packages.sh" "$build/bin" "$work/again" \
  "$version" test) || fail "the Windows packages could not be made again"
zip=$(sed -n 1p <<<"$made") installer=$(sed -n 2p <<<"$made")
for line in 1 2; do
  cmp -s "$(sed -n ${line}p <<<"$made")" "$(sed -n ${line}p <<<"$again")" ||
    fail "$(basename "$(sed -n ${line}p <<<"$made")") differs when made again"
done
listing=$(unzip -Z1 "$zip" | sed 's#^[^/]*/##' | sort | tr '\n' ' ')
[ "$listing" = " LICENSE README.md ordalo-cli.exe ordalo.exe " ] || fail "the zip holds [$listing]"

# The installer, silently in, again over itself, and out. The PATH holds entries that only
# resemble the programs folder, and for a while it is as long as on long-lived machines: far
# beyond NSIS's strings of 1024 characters, with an empty entry. (Wine reads only the first 1024
# characters of a variable from the registry, and its cmd ends its search at an empty entry: the
# console is tried with the short one.) Each wine process started after an installer reads the
# system's environment anew, as a new console on Windows does.
installed="$WINEPREFIX/drive_c/Program Files/Ordalo"
programs='C:\Program Files\Ordalo'
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Ordalo.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ordalo'
verbs=('HKLM\Software\Classes\Directory\shell\Ordalo'
  'HKLM\Software\Classes\Directory\Background\shell\Ordalo')
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
helper="$build/bin/ordalo-setup-helper.exe"
system_path() {
  timeout 60 wine reg query "$environment" /v Path | tr -d '\r' | sed -n 's/^    Path    //p'
}
set_system_path() {
  timeout 60 wine reg add "$environment" /v Path /t REG_EXPAND_SZ /d "$1" /f >/dev/null 2>&1 &&
    [ "$(system_path)" = "REG_EXPAND_SZ    $1" ] || fail "the PATH cannot be set to [$1]"
}
expect_system_path() {
  [ "$(system_path)" = "REG_EXPAND_SZ    $1" ] || fail "$2, the PATH is [$(system_path)]"
}
cli_by_name() {
  timeout 60 wine cmd /c 'cd /d C:\ && ordalo-cli --version' 2>/dev/null | tr -d '\r'
}
install_silently() { timeout 120 wine "$installer" /S || fail "the silent installation $1 failed"; }
remember_search_path() {
  timeout 60 wine reg add "$key" /v SearchPath /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
# Waits, about ten seconds at most, for the helper's `running` to give the status wanted.
ordalo_runs() {
  for _ in $(seq 40); do
    status=0
    timeout 60 wine "$helper" running "${2:-$programs}" || status=$?
    [ "$status" = "$1" ] && return 0
    sleep 0.25
  done
  return 1
}
start_ordalo() {
  timeout 120 wine "$programs\\ordalo.exe" >/dev/null 2>&1 &
  running_ordalo=$!
  ordalo_runs 1 || fail "the installed ordalo.exe did not start"
}
base='%SystemRoot%\system32;%SystemRoot%;%SystemRoot%\system32\wbem;C:\Program Files\Ordalo2'
base+=';"C:\Program Files\Ordalo Daten";C:\Program Files\Ordalo\Daten;%ProgramFiles%\Werkzeug'
long="$base;"
for i in $(seq 90); do long+=";C:\\Werkzeuge\\Sammlung $i\\bin"; done
set_system_path "$base"
# Only its version line counts as an answer: wine's console may print a line of its own.
out=$(cli_by_name) || true
[[ $out != *"ordalo-cli $version"* ]] || fail "ordalo-cli answers by its name before the installation"

install_silently ""
for file in ordalo.exe ordalo-cli.exe README.md LICENSE.txt Uninstall.exe ordalo-uninstaller.exe; do
  [ -f "$installed/$file" ] || fail "the installation lacks $file"
done
cmp -s "$installed/ordalo.exe" "$build/bin/ordalo.exe" || fail "ordalo.exe was installed changed"
[ -f "$shortcut" ] || fail "the installation made no start-menu entry"
timeout 60 wine reg query "$key" /v UninstallString >/dev/null 2>&1 ||
  fail "the installation registered no uninstaller"
for verb in "${verbs[@]}"; do
  registered=$(timeout 60 wine reg query "$verb" /s | tr -d '\r')
  grep -qF '(Default)    REG_SZ    Mit Ordalo sortieren' <<<"$registered" &&
    grep -qF "(Default)    REG_SZ    \"$programs\\ordalo.exe\" \"%V\"" <<<"$registered" ||
    fail "Explorer's verb in $verb is [$registered]"
done
expect_system_path "$base;$programs" "installed"
out=$(cli_by_name) && [ "$out" = "ordalo-cli $version" ] ||
  fail "ordalo-cli by its name in a new console printed [$out]"

# The finish page's start: the desktop's shell starts ordalo.exe.
timeout 60 wine "$helper" start-as-user "$programs\\ordalo.exe" && ordalo_runs 1 ||
  fail "ordalo.exe was not started through the desktop's shell"
timeout 60 wine taskkill /f /im ordalo.exe >/dev/null 2>&1 || true
ordalo_runs 0 || fail "ordalo.exe started through the shell does not end"

# A program of an installation started just before, whose window comes only later (a slow
# start), is still asked to close: the helper asks again while it waits for the programs to end.
late="$WINEPREFIX/drive_c/Late start"
mkdir -p "$late"
cp "$build/bin/late_window.exe" "$late/ordalo.exe"
timeout 120 wine 'C:\Late start\ordalo.exe' 2 >/dev/null 2>&1 &
late_window=$!
ordalo_runs 1 'C:\Late start' || fail "the program whose window comes late did not start"
status=0
timeout 60 wine "$helper" close 'C:\Late start' || status=$?
[ "$status" = 0 ] || fail "the helper left a program running whose window came late (status $status)"
wait "$late_window" || fail "the program whose window came late did not end by its close"
rm -rf "$late"

# Over a running ordalo.exe: its window is closed first. No second entry in the PATH, also
# where one names the folder in other letters and with a trailing "\"; left out, the component
# takes that entry away again, and puts its own at the end of the long PATH the next time.
start_ordalo
install_silently "over a running ordalo.exe"
ordalo_runs 0 || fail "the installation left ordalo.exe running"
wait "$running_ordalo" || true
expect_system_path "$base;$programs" "installed again"
# Over a window in the middle of a run: the installer waits for the run to end and its summary to
# be read, then closes the window.
during="$work/during/Müsik"
music "$during"
LC_ALL=de_DE.UTF-8 timeout 180 wine "$build/bin/win32_driver.exe" --installer \
  "$programs\\ordalo.exe" "$(windows_path "$during")" "$(windows_path "$installer")" \
  >"$build/gui-installer.log" 2>&1 || { cat "$build/gui-installer.log"; fail "the installer ended a run"; }
ordalo_runs 0 || fail "the installation left ordalo.exe running after the run"
expect_system_path "$base;$programs" "installed during a run"
set_system_path "$long;c:\\program files\\ordalo\\"
install_silently "with a long PATH"
expect_system_path "$long;c:\\program files\\ordalo\\" "installed with a long PATH"
remember_search_path 0
install_silently "without the search path"
expect_system_path "$long" "installed without the search path"
remember_search_path 1
install_silently "with the search path"
expect_system_path "$long;$programs" "installed with the search path again"

# Everything an installation has, or (with "gone") nothing of it.
expect_installation() {
  local what=$1 state=$2 file left
  for file in ordalo.exe ordalo-cli.exe README.md LICENSE.txt Uninstall.exe ordalo-uninstaller.exe; do
    [ -f "$installed/$file" ] || [ "$state" = gone ] || fail "$what, the installation lacks $file"
  done
  if [ "$state" = gone ]; then
    [ ! -e "$installed" ] || fail "$what, $installed holds [$(ls -A "$installed")]"
    [ ! -e "$shortcut" ] || fail "$what, the start-menu entry is still there"
  else
    [ -f "$shortcut" ] || fail "$what, the start-menu entry is gone"
  fi
  for left in "$key" "${verbs[@]}"; do
    if timeout 60 wine reg query "$left" >/dev/null 2>&1; then
      [ "$state" != gone ] || fail "$what, $left is still there"
    else
      [ "$state" = gone ] || fail "$what, $left is gone"
    fi
  done
}
# The registry's command for a silent uninstall, as Windows' package managers start it.
quiet_uninstall=$(timeout 60 wine reg query "$key" /v QuietUninstallString | tr -d '\r' |
  sed -n 's/^    QuietUninstallString    REG_SZ    //p')
[ "$quiet_uninstall" = "\"$programs\\Uninstall.exe\" /S" ] ||
  fail "the silent uninstall is registered as [$quiet_uninstall]"

# The silent uninstall while a window is at work on a run and ordalo-cli waits at its question
# in a terminal (script(1) gives it one; its answer comes only afterwards, through a pipe): it
# waits for the run, closes the window, and gives up on ordalo-cli, with status 2, and only then;
# all stays as it was. Then an uninstall with its pages, cancelled: status 1, and all stays.
mkfifo "$work/answer"
music "$work/cli-waits/Müsik"
timeout 300 script -qfec "$(printf '%q ' wine "$programs\\ordalo-cli.exe" \
  "$(windows_path "$work/cli-waits/Müsik")")" /dev/null <"$work/answer" >/dev/null 2>&1 &
waiting_cli=$!
exec 3>"$work/answer"
ordalo_runs 1 || fail "the installed ordalo-cli.exe did not start"
music "$work/uninstall-during/Müsik"
LC_ALL=de_DE.UTF-8 timeout 180 wine "$build/bin/win32_driver.exe" --uninstaller \
  "$programs\\ordalo.exe" "$(windows_path "$work/uninstall-during/Müsik")" \
  "$programs\\Uninstall.exe" >"$build/gui-uninstaller.log" 2>&1 ||
  { cat "$build/gui-uninstaller.log"; fail "the uninstall during a run did not end as it must"; }
checks=$((checks + $(grep -c '^ok: ' "$build/gui-uninstaller.log")))
printf 'n\r' >&3
exec 3>&-
wait "$waiting_cli" || true
ordalo_runs 0 || fail "ordalo-cli.exe did not end after its answer"
expect_installation "after the uninstall that gave up" installed
expect_system_path "$long;$programs" "after the uninstall that gave up"
install_silently "over the installation the uninstall left"
expect_installation "installed over what the uninstall left" installed

# Idle, the registry's command, run from a batch file, removes everything before it ends:
# checked at once.
printf '%s\r\n' '@echo off' "$quiet_uninstall" 'echo status %errorlevel%' >"$work/uninstall.bat"
out=$(timeout 120 wine cmd /c "$(windows_path "$work/uninstall.bat")" 2>&1 | tr -d '\r') ||
  fail "the silent uninstall did not end: $out"
[ "$out" = "status 0" ] || fail "the silent uninstall ended with [$out]"
expect_installation "right after the silent uninstall" gone
expect_system_path "$long" "uninstalled"
install_silently "after the uninstall"
expect_installation "installed again after the uninstall" installed
expect_system_path "$long;$programs" "installed again after the uninstall"

# Uninstalled while ordalo.exe runs: its window is closed first, and all is gone once
# Uninstall.exe ends.
start_ordalo
timeout 120 wine "$programs\\Uninstall.exe" /S || fail "the silent uninstall failed"
expect_installation "right after the uninstall of a running ordalo.exe" gone
wait "$running_ordalo" || true
expect_system_path "$long" "uninstalled"
set_system_path '%SystemRoot%\system32;%SystemRoot%;%SystemRoot%\system32\wbem'

size=$(stat -c %s "$build/bin/ordalo.exe")
echo "windows gui: built in ${built}s; ordalo.exe driven through $checks checks in ${driven}s" \
  "(the folder sorted by the keyboard as ordalo-cli sorts it, every control named for a screen" \
  "reader, 96 dpi as the screenshot, 200 % drawn anew, the menu by Alt+Space as its screenshots); zip and installer made twice alike; installed," \
  "installed over a running ordalo.exe, an uninstall that gives up (status 2) or is cancelled" \
  "(status 1) and leaves all, and silent uninstalls that end only once all is gone, PATH and verbs" \
  "checked;" \
  "$((SECONDS - started))s in all (ordalo.exe $((size / 1024)) KiB unstripped)"
