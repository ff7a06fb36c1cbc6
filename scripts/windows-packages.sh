#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The two Windows packages, made from built programs: a portable zip with ordalo.exe,
# ordalo-cli.exe, README.md and LICENSE, and the installer (NSIS, from dist/windows/ordalo.nsi).
# The same programs and sources give the same bytes. scripts/release-windows.sh runs it on the
# release build, scripts/test.d/45-windows-gui.sh on the test build.
#
#   scripts/windows-packages.sh PROGRAMS OUT VERSION PUBLISHER
#
# PROGRAMS holds ordalo.exe, ordalo-cli.exe, ordalo-setup-helper.exe (the installer's helper)
# and ordalo-uninstall.exe (the installation's Uninstall.exe); OUT gets the zip and the
# installer, whose paths are printed.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
ensure_packages zip nsis
version=$3 publisher=$4
mkdir -p "$2"
# makensis looks for files from the script's folder: the paths it gets are absolute.
programs=$(cd "$1" && pwd) out=$(cd "$2" && pwd)
# One fixed date for every entry of the zip, in UTC (a zip holds local times).
date="@${SOURCE_DATE_EPOCH:-$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || date +%s)}"

name="ordalo-$version-windows-x86_64"
stage="$out/$name"
rm -rf "$stage" "$out/$name.zip"
mkdir -p "$stage"
files=(LICENSE README.md ordalo-cli.exe ordalo.exe)
cp "$ROOT/LICENSE" "$ROOT/README.md" "$programs/ordalo-cli.exe" "$programs/ordalo.exe" "$stage/"
chmod 755 "$stage" "$stage"/*.exe
chmod 644 "$stage/LICENSE" "$stage/README.md"
touch -d "$date" "$stage" "$stage"/*
# The entries named one by one, in a fixed order, without extra attributes.
(cd "$out" && TZ=UTC zip -q -X "$name.zip" "$name/" "${files[@]/#/$name/}")

installer="$out/$name-setup.exe"
if ! makensis -V2 -DVERSION="$version" -DPUBLISHER="$publisher" -DPROGRAMS="$programs" \
  -DROOT="$ROOT" -DOUTFILE="$installer" "$ROOT/dist/windows/ordalo.nsi" >"$out/nsis.log" 2>&1; then
  cat "$out/nsis.log" >&2
  exit 1
fi
echo "$out/$name.zip"
echo "$installer"
