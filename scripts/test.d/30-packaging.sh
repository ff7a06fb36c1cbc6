#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a distribution checks: the installed tree complete, the desktop entry, Dolphin's service
# menu, the metainfo and the manual pages valid, Ordalo offered for folders without becoming
# their default, both Debian packages lintian-clean with the modes Debian wants, and each
# package's program run from its unpacked files: ordalo-cli with no Qt anywhere near it, ordalo
# --version with no display. Reuses build/, which the test command has just built.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
ensure_packages "${BUILD_PACKAGES[@]}" desktop-file-utils xdg-utils appstream man-db groff-base \
  lintian dpkg-dev file binutils gzip
build="$ROOT/build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
started=$SECONDS
fail() {
  echo "packaging: $*" >&2
  exit 1
}

# A no-op after the test command's own build; here so that the stage also runs on its own.
export ROOT
export -f configure_and_build
# shellcheck disable=SC2016 # $0 is expanded by the inner shell
if ! timeout 1200 bash -c 'configure_and_build "$0" -DORDALO_WERROR=ON' "$build" \
  >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  fail "the build failed"
fi
# The packages hold the build the tests passed: the test command's build type, with warnings as
# errors.
grep -qx 'CMAKE_BUILD_TYPE:STRING=RelWithDebInfo' "$build/CMakeCache.txt" &&
  grep -qx 'ORDALO_WERROR:BOOL=ON' "$build/CMakeCache.txt" ||
  fail "build/ is not the build the test command makes and tests"
version=$(sed -n 's/^#define ORDALO_VERSION "\(.*\)"$/\1/p' "$build/generated/OrdaloConfig.h")
id=$(sed -n 's/^#define ORDALO_APP_ID "\(.*\)"$/\1/p' "$build/generated/OrdaloConfig.h")
[[ -n $version && -n $id ]] || fail "no version or application id in OrdaloConfig.h"

# The installed tree.
prefix="$work/prefix"
timeout 60 cmake --install "$build" --prefix "$prefix" >/dev/null
sizes=(16 22 24 32 48 64 128 256)
expected=(bin/ordalo bin/ordalo-cli "share/applications/$id.desktop"
  "share/kio/servicemenus/$id.desktop" "share/metainfo/$id.metainfo.xml"
  share/man/man1/ordalo.1.gz share/man/man1/ordalo-cli.1.gz
  "share/icons/hicolor/scalable/apps/$id.svg")
for size in "${sizes[@]}"; do expected+=("share/icons/hicolor/${size}x$size/apps/$id.png"); done
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || fail "cmake --install left out $file"
done
compgen -G "$prefix/share/doc/*/LICENSE" >/dev/null || fail "cmake --install left out LICENSE"
for size in "${sizes[@]}"; do
  kind=$(file -b "$prefix/share/icons/hicolor/${size}x$size/apps/$id.png")
  [[ $kind == "PNG image data, $size x $size,"* ]] || fail "the ${size}x$size icon is: $kind"
done

entry="$prefix/share/applications/$id.desktop"
out=$(timeout 30 desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
# A file manager's "Open with" offers Ordalo for a folder and hands it the folder's path, as
# Dolphin's service menu does.
servicemenu="$prefix/share/kio/servicemenus/$id.desktop"
for file in "$entry" "$servicemenu"; do
  grep -qx 'Exec=ordalo %f' "$file" && grep -qx 'MimeType=inode/directory;' "$file" ||
    fail "${file#"$prefix"/} does not take a folder: $(grep -E '^(Exec|MimeType)=' "$file")"
done
grep -qx 'Name\[de\]=Mit Ordalo sortieren' "$servicemenu" ||
  fail "the service menu's action is not named"
# desktop-file-validate knows the entries of menus, not KDE's service menus: it objects to
# MimeType and Actions outside an application, which is what a service menu is made of.
out=$(timeout 30 desktop-file-validate "$servicemenu" 2>&1 |
  grep -v 'the type is "Service" while this key is only valid for type "Application"' || true)
[ -z "$out" ] || fail "desktop-file-validate, service menu: $out"

# Folders stay with the file manager. A private desktop (Xfce, whose own list names its file
# manager the default for folders, as desktops ship one), with the installed tree first among
# the data folders, as /usr/local comes before /usr: its handlers for folders list Ordalo, yet
# xdg-mime names the file manager.
xdg="$work/xdg"
mkdir -p "$xdg/bin" "$xdg/system/applications"
printf '#!/bin/sh\n' >"$xdg/bin/thunar"
chmod +x "$xdg/bin/thunar"
printf '[Desktop Entry]\nType=Application\nName=Thunar\nExec=thunar %%F\n%s\n' \
  'MimeType=inode/directory;' >"$xdg/system/applications/thunar.desktop"
printf '[Default Applications]\ninode/directory=thunar.desktop\n' \
  >"$xdg/system/applications/xfce-mimeapps.list"
timeout 30 update-desktop-database "$prefix/share/applications" "$xdg/system/applications"
grep -q "^inode/directory=.*$id\.desktop;" "$prefix/share/applications/mimeinfo.cache" ||
  fail "Ordalo is not among the handlers of folders"
default=$(env -i PATH="$xdg/bin:/usr/bin:/bin" HOME="$xdg/home" XDG_CONFIG_DIRS="$xdg/etc" \
  XDG_CONFIG_HOME="$xdg/home/.config" XDG_DATA_HOME="$xdg/home/.local/share" \
  XDG_DATA_DIRS="$prefix/share:$xdg/system" XDG_CURRENT_DESKTOP=XFCE \
  timeout 30 xdg-mime query default inode/directory) || fail "xdg-mime failed"
[ "$default" = thunar.desktop ] || fail "xdg-mime opens folders with $default, not the file manager"

# Two notes on the id are expected and fine: "cid-maybe-not-rdns" (info) because the neutral
# default host's top-level domain "example" is no real one, and "cid-contains-uppercase-letter"
# (pedantic) because the last part names the program in capitals, as desktop ids usually do.
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
out=$(timeout 60 appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) ||
  fail "appstreamcli validate: $out"
unexpected=$(grep -E '^[EWIP]: ' <<<"$out" |
  grep -vE ' (cid-maybe-not-rdns|cid-contains-uppercase-letter) ' || true)
[ -z "$unexpected" ] || fail "appstreamcli validate: $unexpected"

for page in "$prefix"/share/man/man1/*.1.gz; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 timeout 30 man --warnings -l "$page" 2>&1 >/dev/null) ||
    fail "man cannot show $(basename "$page")"
  [ -z "$out" ] || fail "man --warnings $(basename "$page"): $out"
done

# The packages.
# Packed under the strictest umask: the modes in the packages must not depend on the packer's.
debs="$work/debs"
if ! (umask 077 && timeout 300 cpack --config "$build/CPackConfig.cmake" -G DEB -B "$debs") \
  >"$work/cpack.log" 2>&1; then
  tail -n 30 "$work/cpack.log"
  fail "cpack failed"
fi
gui_deb="$debs/ordalo_${version}_$(dpkg --print-architecture).deb"
cli_deb="$debs/ordalo-cli_${version}_$(dpkg --print-architecture).deb"
[[ -f $gui_deb && -f $cli_deb ]] || fail "cpack made $(ls "$debs"/*.deb 2>/dev/null)"

for deb in "$gui_deb" "$cli_deb"; do
  listing=$(dpkg-deb -c "$deb")
  odd=$(awk '
    $2 != "root/root" { print; next }
    $1 ~ /^d/ { if ($1 != "drwxr-xr-x") print; next }
    $6 ~ /^\.\/usr\/bin\// { if ($1 != "-rwxr-xr-x") print; next }
    $1 != "-rw-r--r--" { print }' <<<"$listing")
  [ -z "$odd" ] || fail "$(basename "$deb") has entries with the wrong owner or mode: $odd"
  package=$(dpkg-deb -f "$deb" Package)
  for file in copyright changelog.gz; do
    grep -q " \./usr/share/doc/$package/$file$" <<<"$listing" ||
      fail "$package has no /usr/share/doc/$package/$file"
  done
done

# No error and no warning. Lintian's remaining notes are of the info level and stand:
# binary-has-unneeded-section (.comment, the compiler's name: a few hundred bytes that dh_strip
# would remove, CPack's strip keeps), hardening-no-bindnow and hardening-no-fortify-functions
# (the programs are built with the project's own flags, not with dpkg-buildflags), and
# spelling-error-in-binary "Programm" (German for "program", as the texts are German).
if ! timeout 300 lintian --fail-on error,warning --info "$gui_deb" "$cli_deb" \
  >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log"
  fail "lintian reports errors or warnings"
fi

# Compressed as gzip -9n does it, so that the same sources give the same bytes: no file name and
# no time in the header (flags and time zero), best compression (extra flags 2).
dpkg-deb -x "$cli_deb" "$work/cli"
dpkg-deb -x "$gui_deb" "$work/gui"
while IFS= read -r -d '' gz; do
  [ "$(od -An -tx1 -j3 -N6 "$gz" | tr -d ' ')" == 000000000002 ] ||
    fail "${gz#"$work"/} is not compressed with gzip -9n"
done < <(find "$work/cli" "$work/gui" -name '*.gz' -print0)

depends=$(dpkg-deb -f "$cli_deb" Depends)
! grep -qi qt <<<"$depends" || fail "ordalo-cli depends on Qt: $depends"
depends=$(dpkg-deb -f "$gui_deb" Depends)
grep -q libqt6widgets6 <<<"$depends" || fail "ordalo's dependencies lack Qt: $depends"
! grep -q ordalo-cli <<<"$depends" || fail "ordalo needlessly depends on ordalo-cli"

# ordalo-cli from its unpacked package: no Qt library loaded, a dry run that changes nothing.
cli="$work/cli/usr/bin/ordalo-cli"
needed=$(readelf -d "$cli" | grep NEEDED)
! grep -qi qt <<<"$needed" || fail "the packed ordalo-cli links Qt: $needed"
out=$(timeout 10 "$cli" --version) || fail "ordalo-cli --version failed"
[ "$out" == "ordalo-cli $version" ] || fail "ordalo-cli --version printed: $out"
music="$work/music"
mkdir "$music"
printf 'one' >"$music/Abba - Waterloo.mp3"
printf 'two' >"$music/Queen - One.mp3"
printf 'three' >"$music/Solo.mp3"
before=$(cd "$music" && find . -type f -exec md5sum {} + | sort)
out=$(timeout 30 "$cli" --dry-run "$music" </dev/null) || fail "ordalo-cli --dry-run failed: $out"
grep -qF '"Abba - Waterloo.mp3" -> "Abba/"' <<<"$out" || fail "ordalo-cli --dry-run printed: $out"
[ "$before" == "$(cd "$music" && find . -type f -exec md5sum {} + | sort)" ] ||
  fail "ordalo-cli --dry-run changed the folder"

# ordalo from its unpacked package, where no desktop is.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  timeout 10 "$work/gui/usr/bin/ordalo" --version) || fail "ordalo --version needs a display"
[ "$out" == "ordalo $version" ] || fail "ordalo --version printed: $out"

echo "packaging: installed tree, desktop entry, service menu, folders' default, metainfo," \
  "manual pages and both packages check out ($((SECONDS - started)) s)"
