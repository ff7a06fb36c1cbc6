#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows release: ordalo.exe (the window) and ordalo-cli.exe cross-built with mingw-w64,
# optimised, stripped and linked statically (they need only the DLLs every Windows has).
# ordalo-cli.exe goes into a zip with README.md and LICENSE; both programs go into an installer
# made by NSIS from dist/windows/ordalo.nsi. Builds in build-windows-release/ and prints the
# paths of the zip and of the installer.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
ensure_packages "${WINDOWS_BUILD_PACKAGES[@]}" zip nsis
build="$ROOT/build-windows-release"
cmake -S "$ROOT" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DORDALO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target ordalo-cli ordalo >/dev/null
config="$build/generated/OrdaloConfig.h"
version=$(sed -n 's/^#define ORDALO_VERSION "\(.*\)"$/\1/p' "$config")
publisher=$(sed -n 's/^#define ORDALO_PUBLISHER_SITE "\(.*\)"$/\1/p' "$config")
# The same bytes for the same sources: no extra attributes, one fixed date for every entry.
date="@${SOURCE_DATE_EPOCH:-$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || date +%s)}"

programs="$build/programs"
rm -rf "$programs"
mkdir -p "$programs"
for program in ordalo ordalo-cli; do
  x86_64-w64-mingw32-strip -o "$programs/$program.exe" "$build/bin/$program.exe"
done

name="ordalo-cli-$version-windows-x86_64"
stage="$build/$name"
rm -rf "$stage" "$build/$name.zip"
mkdir -p "$stage"
cp "$programs/ordalo-cli.exe" "$ROOT/README.md" "$ROOT/LICENSE" "$stage/"
touch -d "$date" "$stage" "$stage"/*
(cd "$build" && zip -q -X -r "$name.zip" "$name")

installer="$build/ordalo-$version-windows-x86_64-setup.exe"
if ! makensis -V2 -DVERSION="$version" -DPUBLISHER="$publisher" -DPROGRAMS="$programs" \
  -DROOT="$ROOT" -DOUTFILE="$installer" "$ROOT/dist/windows/ordalo.nsi" >"$build/nsis.log" 2>&1; then
  cat "$build/nsis.log"
  exit 1
fi
echo "$build/$name.zip"
echo "$installer"
