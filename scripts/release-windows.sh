#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows release: ordalo-cli.exe cross-built with mingw-w64, optimised, stripped and
# linked statically (it needs only the DLLs every Windows has), in a zip with README.md and
# LICENSE. Builds in build-windows-release/ and prints the zip's path.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
ensure_packages "${WINDOWS_BUILD_PACKAGES[@]}" zip
build="$ROOT/build-windows-release"
cmake -S "$ROOT" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DORDALO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target ordalo-cli >/dev/null
version=$(sed -n 's/^#define ORDALO_VERSION "\(.*\)"$/\1/p' "$build/generated/OrdaloConfig.h")
name="ordalo-cli-$version-windows-x86_64"
stage="$build/$name"
rm -rf "$stage" "$build/$name.zip"
mkdir -p "$stage"
x86_64-w64-mingw32-strip -o "$stage/ordalo-cli.exe" "$build/bin/ordalo-cli.exe"
cp "$ROOT/README.md" "$ROOT/LICENSE" "$stage/"
# The same bytes for the same sources: no extra attributes, one fixed date for every entry.
touch -d "@${SOURCE_DATE_EPOCH:-$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || date +%s)}" \
  "$stage" "$stage"/*
(cd "$build" && zip -q -X -r "$name.zip" "$name")
echo "$build/$name.zip"
