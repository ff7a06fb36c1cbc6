# SPDX-License-Identifier: MIT
# Shared by the set-up scripts: installs Debian packages only when they are missing.

ensure_packages() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  # apt waits for another apt's lock and for the mirrors: bounded, so a stuck one fails the
  # set-up instead of hanging it.
  $sudo timeout 900 apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo timeout 1800 apt-get install -y -qq \
    --no-install-recommends "${missing[@]}" >/dev/null
}

# What every build needs: the compiler, CMake, the test frameworks, utf8proc for the Unicode
# rules of folder names, gettext to compile the English texts (po/en.po), Qt for the windows,
# Qt's own texts in German (the folder picker's) and the fonts the windows are laid out for.
CORE_PACKAGES=(g++ cmake make pkg-config libutf8proc-dev libgtest-dev libgmock-dev gettext)
BUILD_PACKAGES=("${CORE_PACKAGES[@]}" qt6-base-dev libgl-dev fonts-dejavu-core fonts-liberation2
  qt6-translations-l10n)
# tools/screenshot: a virtual X server, the window lister and ImageMagick's import.
SCREENSHOT_PACKAGES=(xvfb xauth x11-utils imagemagick)
# Only the tests use these: TagLib is the reference the ID3v2 reader is compared with; Ordalo
# itself never links it. mid3v2 (python3-mutagen) and id3v2 tag files as users' taggers do.
TEST_PACKAGES=(pkg-config libtag1-dev python3-mutagen id3v2
  # The encoders and taggers that write the files every format's reader is compared on.
  ffmpeg flac vorbis-tools kid3-cli atomicparsley wavpack
  # The locales the texts are tried in, with glibc's own translations of its reasons.
  locales libc-l10n
  # File systems the moves are tried on: bindfs (no atomic no-replace rename), exFAT and FAT
  # (no hard links), in user space, and the tools that make their images.
  fuse3 bindfs exfat-fuse exfatprogs fusefat dosfstools util-linux bsdutils procps
  # libfuse's headers, so that the share of the benchmark (bench_latency_fs) is built and kept
  # building with the rest.
  libfuse3-dev
  # The real window: a virtual X server with the desktop's resources (xrdb) and keys from outside
  # (xdotool), screenshots, and a screen reader's view of it on a private D-Bus session.
  "${SCREENSHOT_PACKAGES[@]}" x11-xserver-utils xdotool dbus at-spi2-core python3-pyatspi)
# The Windows programs: the mingw-w64 cross compiler with posix threads and gettext for the
# English texts, and wine to run what it builds (the package wine puts the `wine` command on the
# PATH and depends on the 64-bit loader it runs the programs with) with the fonts Windows has
# (fonts-wine: "MS Sans Serif", Tahoma);
# wine takes Windows' language from the locale, which the package locales makes.
WINDOWS_BUILD_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix gettext)
# The names stand one a line in windows-test-packages.list.
mapfile -t WINDOWS_TEST_PACKAGES < <(grep -v '^#' "$(dirname "${BASH_SOURCE[0]}")/windows-test-packages.list")

# The locales the tests run in (package locales): each one `locale -a` lacks is made once into
# the system's archive, so a second run finds them there.
TEST_LOCALES=(de_DE.UTF-8 en_US.UTF-8)
ensure_locales() {
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  for name in "$@"; do
    locale -a 2>/dev/null | grep -qix "${name%.UTF-8}.utf-\?8" && continue
    echo "Making the locale $name"
    $sudo timeout 300 localedef -i "${name%.UTF-8}" -f UTF-8 "$name"
  done
}

# The Linux build, in build/ the one the packages are made from (scripts/test.d/30-packaging.sh
# packs it with cpack, cmake/Packaging.cmake): RelWithDebInfo, -O2, whose debug information
# cpack strips from the packages.
configure_and_build() {
  local dir=$1
  shift
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}

# Configures a cross build of the Windows programs in `dir` as the release is built: Release
# (-O3), with warnings as errors, so that a warning only -O3 finds fails the test command as it
# fails the release. More cache settings may follow.
windows_configure() {
  local dir=$1
  shift
  cmake -S "$ROOT" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DORDALO_WERROR=ON "$@" >/dev/null
}

# The Windows programs of the test stages, cross-built in build-windows/ as the release is
# (windows_configure). Builds the targets given; on failure shows the end of the log.
windows_build() {
  local dir="$ROOT/build-windows"
  windows_configure "$dir"
  if ! cmake --build "$dir" -j2 --target "$@" >"$dir/build.log" 2>&1; then
    tail -n 40 "$dir/build.log"
    return 1
  fi
}

# Runs the Windows programs in a wine prefix of their own in build-windows/wine, made on the
# first start, without wine's messages, its .NET and HTML engines or start-menu entries on the
# Linux desktop. A wine server still running there from before is ended: it would keep the
# display it had. Wine finds the fonts it brings only in the prefix's Fonts folder, which a
# new prefix of Debian's wine leaves empty: they are put there.
use_wine_prefix() {
  export WINEPREFIX="$ROOT/build-windows/wine" WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  timeout 30 wineserver -k >/dev/null 2>&1 || true
  timeout 120 wine cmd /c exit >/dev/null 2>&1 || true
  # Then one server for the whole stage, which the caller ends: a server that leaves when its
  # last program ends can be on its way out just as the next program connects, which then dies
  # with "recvmsg: connection reset".
  timeout 30 wineserver -k >/dev/null 2>&1 || true
  timeout 30 wineserver -p >/dev/null 2>&1 || true
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -d /usr/share/wine/fonts ] && [ ! -e "$fonts/sserife.fon" ]; then
    cp /usr/share/wine/fonts/* "$fonts/"
  fi
}

# Starts a virtual X server (package xvfb) of 800 x 600 pixels, or of XVFB_SCREEN (such as
# 1920x1200x24), and exports DISPLAY; XVFB_PID is its process, which the caller ends. The server
# takes the first free display itself and names it when it is ready (-displayfd), so that
# servers started at the same moment never share one; it keeps its resources (xrdb) when the
# last client leaves.
start_xvfb() {
  local named
  named=$(mktemp)
  Xvfb -displayfd 1 -screen 0 "${XVFB_SCREEN:-800x600x24}" -nolisten tcp -noreset \
    >"$named" 2>/dev/null &
  XVFB_PID=$!
  for _ in $(seq 100); do
    if grep -qE '^[0-9]+$' "$named"; then
      export DISPLAY=":$(head -n 1 "$named")"
      rm -f "$named"
      return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$named"
  kill "$XVFB_PID" 2>/dev/null || true
  echo "no virtual X server could be started" >&2
  return 1
}

# Puts the folder SOURCE behind bench_latency_fs (LAYER, built from bench/latency_fs.cpp) at the
# empty folder MOUNTPOINT, answering at once unless the layer's further OPTIONS say otherwise
# (--delay-us N for the benchmark's share; --refuse-open NAME for a file that nobody, root
# neither, can open there). LAYER_PID is the layer's
# process and LAYER_AT the mount point, which unmount_layer unmounts and ends; the layer ends by
# itself after LAYER_SECONDS (900 unless set). Waits ten seconds at most for the mount; when it
# is not made, says why and fails (it needs /dev/fuse and fusermount3, package fuse3, and LAYER,
# which is built where libfuse3-dev is installed).
mount_layer() {
  local layer=$1 source=$2 at=$3
  shift 3
  if [ ! -x "$layer" ]; then
    echo "no bench_latency_fs at [$layer]: it is built where libfuse3-dev is installed" >&2
    return 1
  fi
  LAYER_AT=$at
  timeout "${LAYER_SECONDS:-900}" "$layer" --delay-us 0 "$@" "$source" "$at" &
  LAYER_PID=$!
  for _ in $(seq 100); do
    timeout 5 mountpoint -q "$at" && return 0
    kill -0 "$LAYER_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "$layer could not mount $source at $at (it needs /dev/fuse and fusermount3)" >&2
  unmount_layer
  return 1
}

# Unmounts what mount_layer mounted, and waits thirty seconds at most for the layer to end (a
# layer that counts its requests writes them first).
unmount_layer() {
  # Also a mount whose layer is gone, which no longer tells that it is one.
  if [ -n "${LAYER_AT:-}" ]; then
    timeout 30 fusermount3 -uq "$LAYER_AT" 2>/dev/null ||
      timeout 30 umount -l "$LAYER_AT" 2>/dev/null || true
  fi
  if [ -n "${LAYER_PID:-}" ]; then
    for _ in $(seq 300); do
      kill -0 "$LAYER_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$LAYER_PID" 2>/dev/null || true
    wait "$LAYER_PID" 2>/dev/null || true
  fi
  LAYER_PID="" LAYER_AT=""
}

# Prints the id of Ordalo's main window, the top-level window of 452 x 248 pixels (or
# WINDOW_SIZE, such as 904x496 at 200 %) named after Ordalo, on $DISPLAY (x11-utils) once it has
# painted; waits up to ten seconds for it to appear.
main_window_id() {
  local window="" size=${WINDOW_SIZE:-452x248}
  for _ in $(seq 100); do
    window=$(xwininfo -root -children 2>/dev/null |
      awk -v size=" $size+" '/ Ordalo": / && index($0, size) {print $1; exit}')
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    echo "screenshot: the main window did not appear" >&2
    return 1
  fi
  sleep 1 # let the first paint finish
  echo "$window"
}

# Saves a PNG of Ordalo's main window (imagemagick).
save_main_window() {
  local out=$1 window
  window=$(main_window_id) || return 1
  import -display "$DISPLAY" -window "$window" "$out"
}

# Saves a scene of the main window as a PNG: SCENE is "menu" (the window's menu, opened by a
# right click on the title bar, or by the keys MENU_KEYS such as "alt+space"), "dry-run" (the
# dry run's list, from the menu) or "details" (the summary's Details after a run by Start and
# Enter at both questions). The window must show a folder with files in its field; the keys and
# clicks come from the X server (xdotool), at the scale WINDOW_SIZE gives.
save_scene() {
  local scene=$1 out=$2 window size=${WINDOW_SIZE:-452x248} scale=1 x y list
  [ "$size" = 452x248 ] || scale=2
  window=$(main_window_id) || return 1
  x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
  # Where a control of the model lies on the screen.
  at() { echo $((x + $1 * scale)) $((y + $2 * scale)); }
  # The keys go where the X server's focus is; no window manager gives it to the window.
  timeout 10 xdotool windowfocus "$window" || true
  # The list window of CAPTION, once it is shown.
  list_window() {
    for _ in $(seq 100); do
      # Qt names it after the caption and the application: "CAPTION — ...".
      list=$(xwininfo -root -children 2>/dev/null |
        awk -v name="\"$1" 'index($0, name "\": ") || index($0, name " ") {print $1; exit}')
      [ -n "$list" ] && { sleep 1; import -display "$DISPLAY" -window "$list" "$out"; return 0; }
      sleep 0.1
    done
    echo "screenshot: the list \"$1\" did not appear" >&2
    return 1
  }
  case $scene in
  menu)
    if [ -n "${MENU_KEYS:-}" ]; then
      timeout 10 xdotool key "$MENU_KEYS"
    else
      timeout 10 xdotool mousemove $(at 60 9) click 3
    fi
    sleep "${SCENE_PAUSE:-1}"
    # The menu lies over the window: the window's place on the screen, menu and all.
    import -display "$DISPLAY" -window root -crop "${size}+$x+$y" +repage "$out"
    timeout 10 xdotool key Escape
    ;;
  dry-run)
    timeout 10 xdotool mousemove $(at 60 9) click 3
    sleep 1
    timeout 10 xdotool key Down Return
    list_window "${DRY_RUN_CAPTION:-Probelauf}"
    ;;
  details)
    # SCENE_PAUSE: the seconds a box takes to come (wine is slower).
    timeout 10 xdotool mousemove $(at 90 201) click 1
    for _ in 1 2; do
      sleep "${SCENE_PAUSE:-1}"
      timeout 10 xdotool key Return
    done
    sleep "${SCENE_PAUSE:-1}"
    timeout 10 xdotool key Tab space
    list_window "${DETAILS_CAPTION:-Details}"
    ;;
  *)
    echo "screenshot: no scene $scene" >&2
    return 2
    ;;
  esac
}

# Saves the main window as save_main_window does, again (ten times at most: a loaded machine
# paints late) until it is the picture EXPECTED (imagemagick); prints how many pixels differ at
# the end, 0 when it is that picture.
main_window_differs_from() {
  local out=$1 expected=$2 differing=""
  for _ in $(seq 10); do
    save_main_window "$out" || return 1
    differing=$(compare -metric AE "$out" "$expected" null: 2>&1) || true
    [ "$differing" != 0 ] || break
  done
  echo "$differing"
}

# Saves the scene SCENE as save_scene does, again (five times at most: a loaded machine paints
# late) until it is the picture EXPECTED; prints how many pixels differ at the end, 0 when it is
# that picture. The scene must leave the window as it found it (the menu does: Esc closes it).
scene_differs_from() {
  local scene=$1 out=$2 expected=$3 differing=""
  for _ in $(seq 5); do
    save_scene "$scene" "$out" || return 1
    differing=$(compare -metric AE "$out" "$expected" null: 2>&1) || true
    [ "$differing" != 0 ] || break
    sleep 1
  done
  echo "$differing"
}

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
