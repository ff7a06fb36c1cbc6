#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Redraws ui/artwork/info.jpg, the Info window's picture. The JPEG is committed, so the build
# never runs this; run it after changing tools/info_artwork/make_info_artwork.cpp.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
ensure_packages "${BUILD_PACKAGES[@]}"
dir="$ROOT/build-artwork"
cmake -S "$ROOT/tools/info_artwork" -B "$dir" >/dev/null
cmake --build "$dir" -j"$(nproc)" >/dev/null
QT_QPA_PLATFORM=offscreen "$dir/make_info_artwork" "$ROOT/ui/artwork/info.jpg"
echo "wrote $ROOT/ui/artwork/info.jpg"
