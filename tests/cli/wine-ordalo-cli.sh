#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs ordalo-cli.exe ($ORDALO_WINE_EXE) under wine like a Linux program, for the end-to-end test:
# an absolute path is handed over on wine's drive Z:, which stands for "/" (the program reads "/"
# as a separator, as a Windows user may type it), and every run has a deadline. It runs in the
# foreground, so that it can read a terminal and Ctrl-C typed there reaches it.
set -u
exe=${ORDALO_WINE_EXE:?}
# Windows speaks the user's display language, which wine takes from the locale, and C gives
# English there; the Linux program speaks German under C, its own voice, and so the tests'
# C stands for a German Windows.
case ${LC_ALL:-${LC_MESSAGES:-${LANG:-C}}} in
  C | C.* | POSIX) export LC_ALL=de_DE.UTF-8 ;;
esac
args=()
for arg in "$@"; do
  if [[ $arg == /* ]]; then args+=("Z:$arg"); else args+=("$arg"); fi
done
exec timeout --foreground "${ORDALO_WINE_SECONDS:-60}" wine "$exe" "${args[@]}"
