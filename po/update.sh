#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Brings po/en.po up to the sources: an entry with an empty translation for each new text marked
# Tr("..."), none for a text no source marks any more. The build's target update-po runs it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$root/po/extract.sh" "$work/ordalo.pot"
msgmerge --quiet --update --backup=none --no-fuzzy-matching --no-wrap "$root/po/en.po" \
  "$work/ordalo.pot"
msgattrib --no-obsolete --no-wrap -o "$root/po/en.po" "$root/po/en.po"
untranslated=$(msgattrib --untranslated --no-wrap "$root/po/en.po" | grep -c '^msgid ' || true)
[ "$untranslated" -le 1 ] || echo "po/en.po: $((untranslated - 1)) texts wait for their English"
