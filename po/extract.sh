#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes OUT.pot: every text of the programs marked Tr("...") in their sources, the catalogue's
# keys (xgettext, package gettext). Tests and generated files have none.
set -euo pipefail
out=${1:?usage: po/extract.sh OUT.pot}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# Sorted, and without the lines where a text stands or the time it was made, so that moving code
# changes nothing in po/en.po.
find platform tag sort cli ui app -name '*.cpp' -o -name '*.h' | LC_ALL=C sort |
  xgettext --files-from=- --language=C++ --from-code=UTF-8 --keyword= --keyword=Tr --keyword=TrN:1,2 \
    --sort-output --no-location --no-wrap --package-name=Ordalo --output="$out"
sed -i '/^"POT-Creation-Date: /d; /^"Report-Msgid-Bugs-To: /d' "$out"
