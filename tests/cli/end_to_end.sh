#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ordalo-cli as a user runs it: exit codes, a real sort, and a dry run that changes nothing.
set -u
cli=${ORDALO_CLI:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0
check() { # description, expected, actual
  if [ "$2" == "$3" ]; then echo "ok: $1"; passes=$((passes + 1)); else echo "FAIL: $1: expected [$2], got [$3]"; failures=$((failures + 1)); fi
}
listing() { (cd "$1" && find . -type f -exec md5sum {} + | sort); }
make_music() {
  mkdir -p "$1"
  head -c 3000 /dev/urandom >"$1/abba - waterloo.mp3"
  head -c 3000 /dev/urandom >"$1/Queen - One.mp3"
  head -c 3000 /dev/urandom >"$1/Solo.mp3"
}

"$cli" --help >/dev/null; check "--help exits 0" 0 $?
out=$("$cli" --version); check "--version exits 0" 0 $?
version_pattern='^ordalo-cli [0-9]+(\.[0-9]+)+$'
[[ $out =~ $version_pattern ]]; check "--version prints name and version only" 0 $?
"$cli" --frobnicate "$work" 2>/dev/null; check "unknown option exits 2" 2 $?
"$cli" 2>/dev/null; check "missing directory argument exits 2" 2 $?
"$cli" --yes "$work/none" 2>/dev/null; check "directory that does not exist exits 2" 2 $?

make_music "$work/m"
before=$(listing "$work/m")
"$cli" "$work/m" </dev/null 2>/dev/null; check "no terminal and no --yes exits 2" 2 $?
check "refusing changed nothing" "$before" "$(listing "$work/m")"

out=$("$cli" --dry-run "$work/m"); check "--dry-run exits 0" 0 $?
check "--dry-run changed nothing" "$before" "$(listing "$work/m")"
check "--dry-run prints the summary" 1 "$(grep -c '2 Dateien von insgesammt 3 sortiert' <<<"$out")"

out=$("$cli" --yes "$work/m"); check "a real run exits 0" 0 $?
check "summary" "Sortiervorgang abgeschlossen. 2 Dateien von insgesammt 3 sortiert, 
1 Dateien konnten nicht sortiert werden." "$out"
check "files kept their bytes" "$(sed 's# \./# ./Abba/#; s#Abba/Queen#Queen/Queen#; s#Abba/Solo#Solo#' <<<"$before" | sort)" "$(listing "$work/m")"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
