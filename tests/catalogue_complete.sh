#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The English catalogue is whole and clean: msgfmt --check passes (the same placeholders in each
# translation as in its German), every text the sources mark Tr("...") has a translation that
# is not fuzzy, and no entry is left whose text the sources no longer mark.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
po="$root/po/en.po"
msgfmt --check -o /dev/null "$po"
bash "$root/po/extract.sh" "$work/ordalo.pot"
if ! msgcmp "$po" "$work/ordalo.pot"; then
  echo "po/en.po lacks the translations above: cmake --build build --target update-po, then write them"
  exit 1
fi
if ! msgcmp --use-untranslated "$work/ordalo.pot" "$po"; then
  echo "po/en.po keeps entries no source marks any more: cmake --build build --target update-po"
  exit 1
fi
obsolete=$(msgattrib --only-obsolete "$po")
[ -z "$obsolete" ] || { echo "po/en.po keeps obsolete entries:"; echo "$obsolete"; exit 1; }
echo "po/en.po translates all $(($(grep -c "^msgid " "$work/ordalo.pot") - 1)) marked texts"
