#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real window on a virtual X server (Xvfb), each way on a server of its own:
#
#   real_window.sh screen-reader ORDALO   with an accessibility bus on a private D-Bus session:
#                                          screen_reader.py reads the tree and sorts by keys, the
#                                          folder typed in quotes, then given as `ordalo DIR`
#   real_window.sh unreadable ORDALO LAYER  the same, over a folder behind bench_latency_fs
#                                          (LAYER), which refuses every open of one of its four
#                                          files, for root too: the run sorts the other three,
#                                          and Details name that one with the system's reason
#   real_window.sh scales ORDALO SOURCE   at 96 dpi pixel for pixel as SOURCE/docs/screenshot.png;
#                                          at 200 %, by QT_SCALE_FACTOR=2 and by the desktop's
#                                          Xft.dpi of 192, 904 x 496 with its glyphs drawn anew;
#                                          the menu, a dry run and Details as their screenshots
#
# Every wait has a deadline.
set -euo pipefail
mode=$1 ordalo=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib.sh"
work=$(mktemp -d)
XVFB_PID=""
app=""
stop() {
  [ -z "$app" ] || kill "$app" 2>/dev/null || true
  [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  app="" XVFB_PID=""
}
# A folder behind the file system is unmounted first: stop waits for every job.
trap 'unmount_layer; stop; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS WAYLAND_DISPLAY

case $mode in
screen-reader | unreadable)
  start_xvfb || fail "no virtual X server"
  # Qt joins the accessibility bus that at-spi-bus-launcher starts for the session, also where
  # no desktop has switched accessibility on.
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
  ways=(typed given menu) refused=""
  if [ "$mode" = unreadable ]; then
    # screen_reader.py makes the files in disk/ and sorts them through share/.
    ways=(unreadable)
    refused="toto - africa.mp3"
    mkdir -p "$work/unreadable/disk" "$work/unreadable/share"
    mount_layer "${3:-}" "$work/unreadable/disk" "$work/unreadable/share" --refuse-open "$refused" ||
      fail "no folder behind a file system that refuses a file"
  fi
  # Debian's Python, which the Debian package of pyatspi is for.
  for way in "${ways[@]}"; do
    mkdir -p "$work/$way"
    timeout 80 dbus-run-session -- /usr/bin/python3 "$here/screen_reader.py" "$ordalo" \
      "$work/$way" "$way" ${refused:+"$refused"} ||
      fail "the window for a screen reader and the keyboard, folder $way"
  done
  ;;
scales)
  source_dir=$3
  # The window at a scale: SIZE is what it must measure; the folder glyph on the browse button
  # at 200 % must be no enlargement: taken apart into every other pixel and enlarged again, it
  # would come back the same.
  # The window of SIZE saved as NAME.png; with EXPECTED, it must become that picture.
  shot() {
    local name=$1 size=$2 expected=${3:-} differing=0
    XVFB_SCREEN=1920x1200x24 start_xvfb || fail "no virtual X server"
    if [ -n "${XFT_DPI:-}" ]; then
      echo "Xft.dpi: $XFT_DPI" | timeout 10 xrdb -merge || fail "xrdb cannot set Xft.dpi"
    fi
    timeout 60 "$ordalo" &
    app=$!
    export WINDOW_SIZE=$size
    if [ -n "$expected" ]; then
      differing=$(main_window_differs_from "$work/$name.png" "$expected") ||
        fail "$name: no window of $size"
    else
      save_main_window "$work/$name.png" || fail "$name: no window of $size"
    fi
    stop
    [ "$differing" = 0 ] || fail "$name: the window differs from $expected in [$differing] pixels"
  }
  crisp() {
    local name=$1 glyph=$work/$1-glyph.png enlarged=$work/$1-enlarged.png
    convert "$work/$name.png" -crop 36x28+384+108 +repage "$glyph"
    convert "$glyph" -sample 50% -sample 200% "$enlarged"
    convert "$glyph" -format %c histogram:info:- | grep -qi '#FFDE78' ||
      fail "$name: no folder glyph at the browse button's place"
    local differing
    differing=$(compare -metric AE "$glyph" "$enlarged" null: 2>&1) || true
    [ "${differing:-0}" -ge 16 ] ||
      fail "$name: the folder glyph is its 1x pixels enlarged ($differing pixels differ)"
  }
  shot 96dpi 452x248 "$source_dir/docs/screenshot.png"
  QT_SCALE_FACTOR=2 shot scale-factor 904x496
  crisp scale-factor
  XFT_DPI=192 shot xft-dpi 904x496
  crisp xft-dpi
  # The window's menu, a dry run's list and Details over the folder tools/screenshot makes, each
  # pixel for pixel as its screenshot.
  for scene in menu dry-run details; do
    XVFB_SCREEN=1920x1200x24 start_xvfb || fail "no virtual X server"
    folder="$work/$scene/Musik"
    mkdir -p "$folder"
    for name in "Abba - Waterloo" "Abba - SOS" "Queen - One Vision" "Toto - Africa" "Solo"; do
      head -c 2000 /dev/zero >"$folder/$name.mp3"
    done
    # The menu over the empty field; the lists show no path.
    [ "$scene" = menu ] && folder=""
    XDG_STATE_HOME="$work/$scene/state" timeout 60 "$ordalo" ${folder:+"$folder"} &
    app=$!
    WINDOW_SIZE=452x248 save_scene "$scene" "$work/$scene.png" || fail "$scene: no picture"
    stop
    differing=$(compare -metric AE "$work/$scene.png" "$source_dir/docs/screenshot-$scene.png" \
      null: 2>&1) || true
    [ "$differing" = 0 ] || fail "$scene differs from docs/screenshot-$scene.png in [$differing] pixels"
  done
  echo "scales: 96 dpi as the screenshot; QT_SCALE_FACTOR=2 and Xft.dpi 192 at 904 x 496, crisp;" \
    "the menu, a dry run and Details as their screenshots"
  ;;
*)
  fail "usage: real_window.sh screen-reader ORDALO | unreadable ORDALO LAYER | scales ORDALO SOURCE"
  ;;
esac
