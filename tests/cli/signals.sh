#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ordalo-cli stopped mid-run on a corpus of 20,000 files: SIGINT, SIGTERM and SIGHUP each finish
# the file in hand, print what was done so far and end with 128 + the signal; standard output
# that nobody reads while the signal comes still gets every line whole, one per moved file, and
# the closing object; a reader that goes away (| head -1) ends the run with 141. Every file
# exists exactly once with its bytes afterwards. The run is held in the middle by its own output:
# standard output is a pipe that the test opens but reads only after the signal was sent.
# ORDALO_CLI and BENCH_CORPUS name the programs; every wait has a deadline.
set -u
cli=${ORDALO_CLI:?} corpus=${BENCH_CORPUS:?}
# On tmpfs where there is one: the corpus is made afresh for each case.
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/ordalo-signals.XXXXXX")
trap 'exec 8<&- 2>/dev/null; rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
unset LANGUAGE
failures=0
passes=0
check() { # description, expected, actual
  if [ "$2" == "$3" ]; then echo "ok: $1"; passes=$((passes + 1)); else echo "FAIL: $1: expected [$2], got [$3]"; failures=$((failures + 1)); fi
}
files=20000
# Each file's name, size and content, wherever it lies.
contents() { "$corpus" digest "$1" | awk -F'\t' '{n = split($1, p, "/"); print p[n] "\t" $2 "\t" $3}' | LC_ALL=C sort; }
"$corpus" make 7 "$files" 300 "$work/master" >/dev/null
master=$(contents "$work/master")
fresh() { rm -rf "$work/music" && "$corpus" make 7 "$files" 300 "$work/music" >/dev/null; }
# Files now in a folder that lay at the top before (the corpus also has folders with files).
moved_now() { "$corpus" digest "$work/music" | cut -f1 | grep -c '/' ; }
in_folders_before=$("$corpus" digest "$work/master" | cut -f1 | grep -c '/')

# Runs ordalo-cli on a fresh corpus with standard output into a pipe that nobody reads yet, sends
# the signal once the run is held by the full pipe, then reads everything. Sets status and out.
stopped_run() { # signal, options...
  local signal=$1 pid
  shift
  fresh
  rm -f "$work/pipe" && mkfifo "$work/pipe"
  # A background job of a script ignores SIGINT; the program gets the default back.
  env --default-signal=INT "$cli" --yes "$@" "$work/music" >"$work/pipe" 2>"$work/err" &
  pid=$!
  exec 8<"$work/pipe"  # open, never read until the signal is sent
  # The pipe holds 64 KiB: the run waits in a write long before its end.
  local held=""
  for _ in $(seq 100); do
    [ "$(moved_now)" -gt "$in_folders_before" ] && { held=yes; break; }
    sleep 0.05
  done
  sleep 0.3
  kill -0 "$pid" 2>/dev/null || held=""
  check "$signal: the run was held mid-way" yes "$held"
  kill -s "$signal" "$pid"
  sleep 0.2
  timeout 60 cat <&8 >"$work/out" &
  local reader=$!
  for _ in $(seq 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  exec 8<&-
  wait "$reader"
  out=$(cat "$work/out")
}

for signal in INT TERM HUP; do
  case $signal in INT) code=130 ;; TERM) code=143 ;; HUP) code=129 ;; esac
  stopped_run "$signal" -v
  check "SIG$signal ends with $code" "$code" "$status"
  moved=$(($(moved_now) - in_folders_before))
  summary=$(grep '^Sortiervorgang unterbrochen' <<<"$out")
  noun=Dateien && [ "$moved" = 1 ] && noun=Datei
  check "SIG$signal: the summary counts the files moved" \
    "Sortiervorgang unterbrochen. $moved $noun von insgesamt $files sortiert, " "$summary"
  check "SIG$signal: the run stopped before the end" yes "$([ "$moved" -lt 19000 ] && echo yes)"
  check "SIG$signal: one line for each file moved" "$moved" "$(grep -c '" -> "' <<<"$out")"
  check "SIG$signal: every file is there once with its bytes" "$master" "$(contents "$work/music")"
done

# JSON: every line whole, one object per moved file, the closing object last.
stopped_run TERM --json
check "--json SIGTERM ends with 143" 143 "$status"
moved=$(($(moved_now) - in_folders_before))
check "--json: one object per moved file" "$moved" "$(grep -c '"outcome": "moved"' <<<"$out")"
if command -v python3 >/dev/null; then
  python3 -c 'import json, sys
for line in sys.stdin: json.loads(line)' <<<"$out"
  check "--json: every line is whole" 0 $?
fi
stayed=$(($(grep -c '"outcome": ' <<<"$out") - moved))
check "--json: the closing object" \
  "{\"summary\": {\"files\": $files, \"sorted\": $moved, \"notSorted\": $stayed, \"untouched\": $((files - moved - stayed)), \"interrupted\": true}}" \
  "$(tail -n 1 <<<"$out")"
check "--json: the summary also on standard error" 1 "$(grep -c '^Sortiervorgang unterbrochen' "$work/err")"
check "--json SIGTERM: every file is there once with its bytes" "$master" "$(contents "$work/music")"

# A reader that goes away: the run ends after the file in hand with 141, nothing lost.
fresh
timeout 60 "$cli" --yes -v "$work/music" 2>"$work/err" | head -n 1 >/dev/null
check "a reader that went away ends with 141" 141 "${PIPESTATUS[0]}"
check "the reader's end is told" 1 "$(grep -c '^ordalo-cli: Schreibfehler: ' "$work/err")"
check "the summary goes to standard error" 1 "$(grep -c '^Sortiervorgang unterbrochen' "$work/err")"
check "after the reader went away: every file is there once with its bytes" "$master" \
  "$(contents "$work/music")"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
