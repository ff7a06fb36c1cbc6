#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows release: ordalo.exe (the window), ordalo-cli.exe, the installer's helper and the
# installation's Uninstall.exe cross-built with mingw-w64, optimised, stripped and linked
# statically (they need only the DLLs every Windows has). scripts/windows-packages.sh puts both
# programs into a portable zip with README.md and LICENSE, and all four into an installer made
# by NSIS from dist/windows/ordalo.nsi. Builds in build-windows-release/ and prints the paths of
# the zip and of the installer.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
ensure_packages "${WINDOWS_BUILD_PACKAGES[@]}"
build="$ROOT/build-windows-release"
# Built as the test stages build the programs they test (lib.sh), without the tests.
windows_configure "$build" -DORDALO_BUILD_TESTS=OFF
programs=(ordalo ordalo-cli ordalo-setup-helper ordalo-uninstall)
cmake --build "$build" -j2 --target "${programs[@]}" >/dev/null
config="$build/generated/OrdaloConfig.h"
version=$(sed -n 's/^#define ORDALO_VERSION "\(.*\)"$/\1/p' "$config")
publisher=$(sed -n 's/^#define ORDALO_PUBLISHER_SITE "\(.*\)"$/\1/p' "$config")

stripped="$build/programs"
rm -rf "$stripped"
mkdir -p "$stripped"
for program in "${programs[@]}"; do
  x86_64-w64-mingw32-strip -o "$stripped/$program.exe" "$build/bin/$program.exe"
done
bash "$ROOT/scripts/windows-packages.sh" "$stripped" "$build" "$version" "$publisher"
