#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Redraws ui/artwork/info.jpg, the Info window's picture, and info-en.jpg, the same with its
# tagline in English. The JPEGs are committed, so the build never runs this; run it after
# changing tools/info_artwork/make_info_artwork.cpp.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
ensure_packages "${BUILD_PACKAGES[@]}"
dir="$ROOT/build-artwork"
cmake -S "$ROOT/tools/info_artwork" -B "$dir" >/dev/null
cmake --build "$dir" -j"$(nproc)" >/dev/null
QT_QPA_PLATFORM=offscreen "$dir/make_info_artwork" "$ROOT/ui/artwork/info.jpg" \
  "MP3-Dateien in Ordner sortieren"
QT_QPA_PLATFORM=offscreen "$dir/make_info_artwork" "$ROOT/ui/artwork/info-en.jpg" \
  "Sort MP3 files into folders"
echo "wrote $ROOT/ui/artwork/info.jpg and info-en.jpg"
