#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ordalo-cli as a user runs it: exit codes, a real sort, and a dry run that changes nothing.
# ORDALO_CLI names the program: ordalo-cli, or ordalo-cli.exe under wine through
# tests/cli/wine-ordalo-cli.sh, which passes every check alike.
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

# A directory named with umlauts, as music folders are.
m="$work/Müsik"
make_music "$m"
before=$(listing "$m")
"$cli" "$m" </dev/null 2>/dev/null; check "no terminal and no --yes exits 2" 2 $?
check "refusing changed nothing" "$before" "$(listing "$m")"

out=$("$cli" --dry-run "$m"); check "--dry-run exits 0" 0 $?
check "--dry-run changed nothing" "$before" "$(listing "$m")"
check "--dry-run prints the summary" 1 "$(grep -c '2 Dateien von insgesammt 3 sortiert' <<<"$out")"

# The summary exactly, with plain line feeds however the output is redirected.
out=$("$cli" --yes "$m" | od -An -c | tr -s ' \n' ' '); check "a real run exits 0" 0 "${PIPESTATUS[0]}"
check "summary" "$(printf 'Sortiervorgang abgeschlossen. 2 Dateien von insgesammt 3 sortiert, \n1 Dateien konnten nicht sortiert werden.\n' | od -An -c | tr -s ' \n' ' ')" "$out"
check "files kept their bytes" "$(sed 's# \./# ./Abba/#; s#Abba/Queen#Queen/Queen#; s#Abba/Solo#Solo#' <<<"$before" | sort)" "$(listing "$m")"

# Output that cannot be written is an error, and the files are sorted all the same.
make_music "$work/closed"
"$cli" --yes "$work/closed" >&- 2>"$work/err"; check "closed standard output exits 1" 1 $?
check "closed standard output says why" 1 "$(grep -c '^ordalo-cli: Schreibfehler: ' "$work/err")"
if [ -w /dev/full ]; then
  make_music "$work/full"
  "$cli" --yes "$work/full" >/dev/full 2>"$work/err"; check "a full disk for the output exits 1" 1 $?
  check "a full disk says why" 1 "$(grep -c 'Schreibfehler: No space left on device' "$work/err")"
fi

# Ctrl-C typed while a question waits on a terminal: exit 130, nothing changed. `script` gives
# the program a UTF-8 terminal (under wine a console), where the question shows the umlaut of
# the directory's name; every wait has a deadline.
if command -v script >/dev/null; then
  asked="$work/gefragt-ä"
  make_music "$asked"
  before=$(listing "$asked")
  mkfifo "$work/keys"
  LC_ALL=C.UTF-8 script -qefc "'$cli' '$asked'" /dev/null <"$work/keys" >"$work/asked.out" 2>&1 &
  scriptPid=$!
  exec 7>"$work/keys"  # the terminal's input stays open: the question waits
  # The screen as one line: a console breaks long lines where its window ends.
  screen() { tr -d '\r\n' <"$work/asked.out"; }
  for _ in $(seq 200); do
    screen | grep -q "sortieren ?" && break
    sleep 0.1
  done
  if screen | grep -q "sortieren ?"; then
    check "the question shows the umlaut" 1 "$(screen | grep -c 'gefragt-ä" sortieren ?')"
    sleep 0.5  # the question now waits for its answer
    printf '\003' >&7
    for _ in $(seq 100); do kill -0 "$scriptPid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$scriptPid" 2>/dev/null
    wait "$scriptPid"; check "Ctrl-C at a question exits 130" 130 $?
  else
    check "the question was asked on the terminal" asked "not asked: $(cat "$work/asked.out")"
    kill -KILL "$scriptPid" 2>/dev/null
  fi
  exec 7>&-
  check "Ctrl-C at a question changed nothing" "$before" "$(listing "$asked")"
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
