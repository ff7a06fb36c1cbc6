#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every option a program's usage text offers has an item of its own under OPTIONS in its manual
# page. PROGRAM is run with --help; PAGE is the page's source, where groff writes "-" as "\-".
set -euo pipefail
program=${1:?program} page=${2:?manual page source}
# An option starts a line or follows a blank, "[", "|", "," or a quote; a "-" inside a word is
# none.
options_in() { grep -oE '(^|[][ ,|"])--?[a-zA-Z0-9][a-zA-Z0-9-]*' | sed -E 's/^[][ ,|"]//' | sort -u; }
offered=$(timeout 10 "$program" --help | options_in)
[ -n "$offered" ] || { echo "no option found in the usage text of $program"; exit 1; }
# The line after each .TP under OPTIONS names the item.
described=$(awk '/^\.SH / { inOptions = ($2 == "OPTIONS") }
  inOptions && afterTP { print }
  { afterTP = ($0 == ".TP") }' "$page" | sed 's/\\-/-/g' | options_in)
missing=$(comm -23 <(echo "$offered") <(echo "$described"))
if [ -n "$missing" ]; then
  echo "$(basename "$page") has no item for:" $missing
  exit 1
fi
echo "$(basename "$page") describes every option of the usage text:" $offered
