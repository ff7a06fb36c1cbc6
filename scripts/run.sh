#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and starts Ordalo; arguments go to the program.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
ensure_packages "${BUILD_PACKAGES[@]}"
configure_and_build "$ROOT/build"
if [ -x "$ROOT/build/bin/ordalo" ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Ordalo needs a desktop (no DISPLAY or WAYLAND_DISPLAY is set)." >&2
    echo "On a server use the terminal version: $ROOT/build/bin/ordalo-cli --help" >&2
    exit 1
  fi
  exec "$ROOT/build/bin/ordalo" "$@"
fi
exec "$ROOT/build/bin/ordalo-cli" "${@:---help}"
