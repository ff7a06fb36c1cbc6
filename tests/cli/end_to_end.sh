#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ordalo-cli as a user runs it: exit codes, a real sort, a dry run that changes nothing, and
# names that must not reach the terminal raw. ORDALO_CLI names the program: ordalo-cli, or
# ordalo-cli.exe under wine through tests/cli/wine-ordalo-cli.sh, which passes every check alike.
set -u
# The checks read the program's own voice, German, which it speaks under C (and which
# tests/cli/wine-ordalo-cli.sh asks of Windows then); the languages have checks of their own.
export LC_ALL=C.UTF-8
unset LANGUAGE LANG LC_MESSAGES
cli=${ORDALO_CLI:?}
# The separator the program prints after a folder's name: "\" on Windows.
sep=${ORDALO_SEPARATOR:-/}
work=$(mktemp -d)
chmod 755 "$work"  # another user may look in, for the check of a directory without rights
source "$(dirname "$0")/../../scripts/lib.sh"
# A file system mounted in the folder is unmounted before the folder goes.
trap 'unmount_layer; rm -rf "$work"' EXIT
# The journals of the runs go to a state directory of the test's own (wine keeps Windows' in
# its prefix).
export XDG_STATE_HOME="$work/state"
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
check "--dry-run prints what would happen" 1 \
  "$(grep -c '^Probelauf abgeschlossen. 2 Dateien von insgesamt 3 würden sortiert, $' <<<"$out")"
# A path in double quotes, as a file manager copies it, is the path without them.
check "a quoted directory is the directory" "$out" "$("$cli" --dry-run "\"$m\"" 2>&1)"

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
  check "a full disk says why" 1 "$(grep -c '^ordalo-cli: Schreibfehler: .' "$work/err")"
fi

# Ctrl-C typed while a question waits on a terminal: exit 130, nothing changed. `script` gives
# the program a UTF-8 terminal (under wine a console), where the question shows the umlaut of
# the directory's name; every wait has a deadline.
if command -v script >/dev/null; then
  asked="$work/gefragt-ä"
  make_music "$asked"
  before=$(listing "$asked")
  mkfifo "$work/keys"
  # A background job of a script ignores SIGINT, and so would the program: it gets it back.
  env --default-signal=INT script -qefc "'$cli' '$asked'" /dev/null <"$work/keys" \
    >"$work/asked.out" 2>&1 &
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

# For scripts: a file whose folder already holds one of its name stays, is told on standard
# error even without -v, and the run ends with 3; --json writes one JSON object a line.
s="$work/scripted"
make_music "$s"
mkdir "$s/Queen"
head -c 100 /dev/urandom >"$s/Queen/Queen - One.mp3"
sums() { listing "$1" | cut -d' ' -f1 | sort; }
json_lines() { # description, output
  command -v python3 >/dev/null || return 0
  python3 -c 'import json, sys
for line in sys.stdin: json.loads(line)' <<<"$2"
  check "$1" 0 $?
}
before=$(sums "$s")
out=$("$cli" --yes --json "$s" 2>"$work/err"); check "a file that could not be moved exits 3" 3 $?
check "no file was lost" "$before" "$(sums "$s")"
check "the file that stayed is told on standard error" 1 \
  "$(grep -c '^ordalo-cli: "Queen - One.mp3" bleibt: im Ordner liegt schon' "$work/err")"
check "--json: a line for each file and the summary" 4 "$(wc -l <<<"$out")"
check "--json: the summary comes last" '{"summary": {"files": 3, "sorted": 1, "notSorted": 2}}' \
  "$(tail -n 1 <<<"$out")"
check "--json: the file that stayed" 1 "$(grep -cF '"outcome": "target-exists"' <<<"$out")"
json_lines "--json: every line is valid JSON" "$out"
out=$("$cli" --yes --quiet "$s" 2>&1); check "-q: the file that still stays exits 3" 3 $?
check "-q prints only the file that stayed" 1 "$(wc -l <<<"$out")"
out=$("$cli" --json -v -q "$s" 2>/dev/null); check "-v with -q exits 2" 2 $?
check "wrong use with --json is an object" '{"error": {"message": "-v und -q schließen einander aus", "reason": null, "status": 2}}' "$out"
if [ "$sep" == / ]; then
  # Linux allows any bytes in a name; JSON takes UTF-8 only.
  mkdir -p "$work/bytes"
  head -c 300 /dev/urandom >"$work/bytes/"$'\xe4'"rzte - x.mp3"
  head -c 300 /dev/urandom >"$work/bytes/"$'\e'"[2J - y.mp3"
  out=$("$cli" --dry-run --json "$work/bytes"); check "--json --dry-run exits 0" 0 $?
  check "--json --dry-run: every object says it is a prediction" 3 "$(grep -c '"predicted": true}' <<<"$out")"
  check "--json: a name that is no UTF-8 comes with its bytes" 1 \
    "$(grep -cF '"file": "\ufffdrzte - x.mp3", "fileBytes": "e4727a7465202d20782e6d7033"' <<<"$out")"
  check "--json prints no control character" 0 "$(tr -d '\n' <<<"$out" | tr -d '\040-\176\200-\377' | wc -c)"
  json_lines "--json: names of any bytes give valid JSON" "$out"
fi
# Files as two of the taggers Debian ships write them, with an ID3v2 tag at the start: each
# lands in the folder that tag names. id3v2 (id3lib) also writes an ID3v1 tag, with the low
# bytes of each Cyrillic code point in it.
if command -v mid3v2 >/dev/null && command -v id3v2 >/dev/null; then
  mkdir -p "$work/t"
  for name in a b c; do
    for _ in $(seq 20); do printf '\xff\xfb\x90\x64'; head -c 413 /dev/zero; done >"$work/t/$name.mp3"
  done
  export LC_ALL=C.UTF-8
  mid3v2 -a "Михаил Круг" -A "Владимирский централ" "$work/t/a.mp3" >/dev/null
  mid3v2 -a "abba feat. queen" --TPE2 "Various Artists" "$work/t/b.mp3" >/dev/null
  id3v2 -a "Björk" -A "Homogenic" "$work/t/c.mp3"
  out=$("$cli" --dry-run --mode artist "$work/t")
  check "taggers: artist" "\"a.mp3\" -> \"Михаил Круг$sep\" \"b.mp3\" -> \"Abba Feat. Queen$sep\" \"c.mp3\" -> \"Björk$sep\"" \
    "$(grep ' -> ' <<<"$out" | sort | tr '\n' ' ' | sed 's/ $//')"
  out=$("$cli" --dry-run --mode album "$work/t")
  check "taggers: album" "\"a.mp3\" -> \"Владимирский Централ$sep\" \"c.mp3\" -> \"Homogenic$sep\"" \
    "$(grep ' -> ' <<<"$out" | sort | tr '\n' ' ' | sed 's/ $//')"
  out=$("$cli" --dry-run --mode albumartist "$work/t")
  check "taggers: album artist" 1 "$(grep -cF "\"b.mp3\" -> \"Various Artists$sep\"" <<<"$out")"
  id3v2 -a "Михаил Круг" "$work/t/c.mp3"
  out=$("$cli" --dry-run --mode artist --id3v1-only "$work/t")
  check "taggers: --id3v1-only reads id3lib's ID3v1 tag alone" "\"c.mp3\" -> \"8E08; @C3$sep\"" \
    "$(grep ' -> ' <<<"$out")"
else
  echo "skip: the taggers mid3v2 and id3v2 are not installed (scripts/test.sh installs them)"
fi

# A tag and a file name that would retitle and clear the terminal: printed escaped, never raw,
# and no folder name holds a control character.
export LC_ALL=C # byte counts and ranges below are bytes
escapes=$'\e]0;HACKED\a\e[2J'
controls() { tr -d '\n' <<<"$1" | tr -d '\040-\176\200-\377' | wc -c; }
byte() { printf '\\x%02x' "$1"; }
id3v1() { printf 'TAG%-30s%-30s%-30s%-4s%-30s\x0c' title "$1" "" "" ""; }
id3v2() { # an ID3v2.4 tag with one UTF-8 TPE1 frame; for texts under 117 bytes
  local size=$((${#1} + 1))
  printf "ID3\x04\x00\x00\x00\x00\x00$(byte $((size + 10)))TPE1\x00\x00\x00$(byte $size)\x00\x00\x03%s" "$1"
}
mkdir -p "$work/h"
{ head -c 3000 /dev/urandom; id3v1 "$escapes"; } >"$work/h/v1.mp3"
{ id3v2 "$escapes"; head -c 3000 /dev/urandom; } >"$work/h/v2.mp3"
head -c 3000 /dev/urandom >"$work/h/Ab"$'\e[2J'"ba - x.mp3"
before=$(listing "$work/h")
out=$("$cli" --dry-run --mode artist "$work/h" 2>&1); check "hostile --dry-run exits 0" 0 $?
check "hostile --dry-run changed nothing" "$before" "$(listing "$work/h")"
check "--dry-run prints no control character" 0 "$(controls "$out")"
check "--dry-run shows a control character escaped" 1 "$(grep -cF '"Ab\x1b[2Jba - x.mp3" bleibt' <<<"$out")"
check "--dry-run names the folder without control characters" 2 "$(grep -cF -- "-> \"]0;HACKED[2J$sep\"" <<<"$out")"
# Windows holds no name with a control character: under wine the file with one is listed but
# cannot be reached, so it stays as a file that could not be moved (status 3) rather than as one
# without a name.
hostile_status=0
[ "$sep" = '\' ] && hostile_status=3
out=$("$cli" --yes --mode artist "$work/h" 2>&1); check "hostile run exits $hostile_status" "$hostile_status" $?
check "hostile run prints no control character" 0 "$(controls "$out")"
check "both tags named one folder" "./]0;HACKED[2J/v1.mp3 ./]0;HACKED[2J/v2.mp3" \
  "$(cd "$work/h" && find . -name 'v*.mp3' | sort | tr '\n' ' ' | sed 's/ $//')"
check "no folder name holds a control character" 0 "$(find "$work/h" -mindepth 1 -type d | grep -c '[[:cntrl:]]')"
out=$("$cli" --yes "$work/h/gone"$'\e[2J' 2>&1)
check "a missing directory's name is escaped" "0 1" "$(controls "$out") $(grep -cF 'gone\x1b[2J' <<<"$out")"
out=$("$cli" --bogus$'\e]0;x\a' "$work/h" 2>&1)
check "an unknown option is escaped" "0 1" "$(controls "$out") $(grep -cF 'bogus\x1b]0;x\x07' <<<"$out")"

export LC_ALL=C.UTF-8

# Wrong use is one line that says what is wrong and where the help is; a path that names a file
# is no directory; options follow the GNU conventions.
make_music "$work/opts"
one_line() { # description, expected status, expected pattern, arguments...
  local what=$1 status=$2 pattern=$3
  shift 3
  "$cli" "$@" >/dev/null 2>"$work/err"
  check "$what exits $status" "$status" $?
  check "$what: one line" "1 1" "$(wc -l <"$work/err") $(grep -cE "$pattern" "$work/err")"
}
one_line "an unknown option" 2 '^ordalo-cli: unbekannte Option "--frob" \(Hilfe: ordalo-cli --help\)$' \
  --frob "$work/opts"
one_line "an ambiguous prefix" 2 '^ordalo-cli: Option "--j" ist nicht eindeutig: --jobs, --json \(Hilfe' \
  --j 2 "$work/opts"
one_line "-v with -q bundled" 2 '^ordalo-cli: -v und -q schließen einander aus \(Hilfe' -vq "$work/opts"
one_line "a file as the directory" 2 'ordalo-cli: ".*abba - waterloo.mp3" ist kein Verzeichnis$' \
  --yes "$work/opts/abba - waterloo.mp3"
before=$(listing "$work/opts")
for args in "--dry $work/opts" "-ny $work/opts" "--mo=artist --dry-r $work/opts" "-nj2 -- $work/opts"; do
  # shellcheck disable=SC2086 # split on purpose
  out=$("$cli" $args 2>&1); check "ordalo-cli $args exits 0" 0 $?
  check "ordalo-cli $args is a dry run" 1 "$(grep -c '^Probelauf abgeschlossen' <<<"$out")"
done
check "the dry runs changed nothing" "$before" "$(listing "$work/opts")"

# A reader that goes away (| head -1) ends the run after the file in hand with 141, the reason
# and the summary so far on standard error; every file is still there once.
mkdir -p "$work/kopf"
for i in $(seq 3000); do : >"$work/kopf/Band $i - Lied.mp3"; done
names() { (cd "$1" && find . -type f | sed 's#.*/##' | sort); }
before=$(names "$work/kopf")
"$cli" --yes -v "$work/kopf" 2>"$work/err" | head -n 1 >/dev/null
check "a reader that went away ends with 141" 141 "${PIPESTATUS[0]}"
check "a reader that went away is told" "1 1" \
  "$(grep -c '^ordalo-cli: Schreibfehler: ' "$work/err") $(grep -c '^Sortiervorgang unterbrochen' "$work/err")"
check "a reader that went away: every file is there once" "$before" "$(names "$work/kopf")"
rm -rf "$work/kopf"

# A C1 control character (U+0080 to U+009F) in a tag is left out of the folder's name: byte 0x81
# of an ID3v1 tag (the code page's U+0081) and U+0085 in an ID3v2 tag.
mkdir -p "$work/c1"
{ head -c 3000 /dev/urandom; LC_ALL=C printf 'TAG%-30s%-30s%-30s%-4s%-30s\x0c' t $'A\x81B' "" "" ""; } >"$work/c1/v1.mp3"
{ printf 'ID3\x04\x00\x00\x00\x00\x00\x0fTPE1\x00\x00\x00\x05\x00\x00\x03A\xc2\x85B'; head -c 3000 /dev/urandom; } >"$work/c1/v2.mp3"
out=$("$cli" --dry-run --mode artist "$work/c1" 2>&1)
check "C1 in ID3v1 and ID3v2 artists: left out" "\"v1.mp3\" -> \"AB$sep\" \"v2.mp3\" -> \"AB$sep\"" \
  "$(grep ' -> ' <<<"$out" | sort | tr '\n' ' ' | sed 's/ $//')"

# The texts in the locale's language: German under a German locale and under C or POSIX,
# English under any other, and LANGUAGE first unless the locale is C. Each row: the settings,
# the start of --help, of a dry run's summary and of wrong use, and the words for a file given
# as the directory.
make_music "$work/sprache"
while IFS='|' read -r settings help dry wrong notdir; do
  # shellcheck disable=SC2086 # the settings are split on purpose
  in_locale() { env -u LC_ALL -u LANG -u LANGUAGE $settings "$cli" "$@"; }
  out=$(in_locale --help | head -n 1); check "[$settings] --help" "$help" "${out%% [*}"
  out=$(in_locale --dry-run "$work/sprache" | tail -n 2 | head -n 1)
  check "[$settings] a dry run's summary" "$dry" "${out%%.*}."
  out=$(in_locale --frob 2>&1); check "[$settings] wrong use" "$wrong" "${out%% \"*}"
  out=$(in_locale --yes "$work/sprache/Solo.mp3" 2>&1)
  check "[$settings] a file as the directory" "$notdir" "${out##*\" }"
done <<'ROWS'
LC_ALL=C|Aufruf: ordalo-cli|Probelauf abgeschlossen.|ordalo-cli: unbekannte Option|ist kein Verzeichnis
LANG=POSIX|Aufruf: ordalo-cli|Probelauf abgeschlossen.|ordalo-cli: unbekannte Option|ist kein Verzeichnis
LANG=de_DE.UTF-8|Aufruf: ordalo-cli|Probelauf abgeschlossen.|ordalo-cli: unbekannte Option|ist kein Verzeichnis
LANG=en_US.UTF-8|Usage: ordalo-cli|Dry run complete.|ordalo-cli: unknown option|is not a directory
LC_ALL=de_DE.UTF-8 LANG=en_US.UTF-8|Aufruf: ordalo-cli|Probelauf abgeschlossen.|ordalo-cli: unbekannte Option|ist kein Verzeichnis
ROWS
# Each system's help names its own signals and where its language comes from.
help=$("$cli" --help)
if [ "$sep" == / ]; then
  check "--help names the signals" 1 "$(grep -c '129 SIGHUP, 130 Strg+C' <<<"$help")"
  check "--help names the locale's variables" 1 "$(grep -c 'LC_ALL, LC_MESSAGES' <<<"$help")"
else
  check "--help names Windows' console events" 1 "$(grep -c '130 Strg+C, 149 Strg+Untbr' <<<"$help")"
  check "--help names Windows' display language" 1 "$(grep -c 'Anzeigesprache von Windows' <<<"$help")"
  check "--help names nothing of Linux" 0 "$(grep -cE 'SIGHUP|LC_ALL|XDG_STATE_HOME' <<<"$help")"
fi
if [ "$sep" == / ]; then
  # Wine takes no LANGUAGE; on Linux it comes first, unless the locale is C.
  while IFS='|' read -r settings help; do
    # shellcheck disable=SC2086
    out=$(env -u LC_ALL -u LANG -u LANGUAGE $settings "$cli" --help | head -n 1)
    check "[$settings] --help" "$help" "${out%% [*}"
  done <<'ROWS'
LANG=de_DE.UTF-8 LANGUAGE=en|Usage: ordalo-cli
LANG=en_US.UTF-8 LANGUAGE=fr:de|Aufruf: ordalo-cli
LC_ALL=C LANGUAGE=en|Aufruf: ordalo-cli
ROWS
fi

# The system's reasons in the texts' language: glibc's own where the locale is installed, and
# Windows' messages in the user's language (here wine's). Under C the texts are German, and so
# are the reasons.
if [ "$sep" == / ]; then
  reasons=("LC_ALL=de_DE.UTF-8|Schreibfehler: Auf dem Gerät ist kein Speicherplatz mehr verfügbar"
    "LC_ALL=en_US.UTF-8|write error: No space left on device"
    "LC_ALL=C|Schreibfehler: Auf dem Gerät ist kein Speicherplatz mehr verfügbar")
else
  reasons=("LC_ALL=de_DE.UTF-8|Schreibfehler: Datenträger voll" "LC_ALL=en_US.UTF-8|write error: Disk full")
fi
if [ -w /dev/full ] && locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
  for row in "${reasons[@]}"; do
    settings=${row%%|*}
    make_music "$work/voll"
    env "$settings" "$cli" --yes "$work/voll" >/dev/full 2>"$work/err"
    check "[$settings] the system's reason" "ordalo-cli: ${row#*|}" "$(cat "$work/err")"
    rm -rf "$work/voll"
  done
  # A directory without rights, as another user than root sees it.
  mkdir -m 000 "$work/gesperrt"
  as_user=()
  [ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  if [ "$sep" == / ] && "${as_user[@]}" "$cli" --version >/dev/null 2>&1; then
    out=$(LC_ALL=de_DE.UTF-8 "${as_user[@]}" "$cli" --yes "$work/gesperrt" 2>&1)
    check "a directory without rights exits 2" 2 $?
    check "[de_DE] no rights" "ordalo-cli: Verzeichnis $work/gesperrt kann nicht gelesen werden: Keine Berechtigung" "$out"
    # One that can be read but not written: one line for it, before any question, not one for
    # each file; the same for --undo.
    make_music "$work/lesbar"
    chmod -R a+rX "$work/lesbar" && chmod 555 "$work/lesbar"
    before=$(listing "$work/lesbar")
    for action in "" --undo; do
      out=$("${as_user[@]}" "$cli" $action --yes "$work/lesbar" 2>&1)
      check "a directory that cannot be written exits 2 ${action:-(sort)}" 2 $?
      check "a directory that cannot be written is one line ${action:-(sort)}" \
        "ordalo-cli: im Verzeichnis \"$work/lesbar\" lässt sich keine Datei verschieben (Keine Berechtigung)" "$out"
    done
    check "a directory that cannot be written stays as it was" "$before" "$(listing "$work/lesbar")"
    chmod 755 "$work/lesbar"
    # A file without read rights stays with the system's reason, and the run sorts the others.
    u="$work/unlesbar"
    mkdir -m 777 "$u"
    for name in "Abba - Waterloo" "Queen - One"; do
      { head -c 1000 /dev/zero; printf 'TAG%-30s%-30s%-30s%-4s%-30s\377' "$name" "${name%% -*}" "" "" ""; } \
        >"$u/$name.mp3"
    done
    chmod 000 "$u/Abba - Waterloo.mp3"
    out=$(LC_ALL=de_DE.UTF-8 "${as_user[@]}" "$cli" --yes --json --no-journal --mode artist "$u" 2>"$work/err")
    check "an unreadable file: the run exits 3" 3 $?
    check "an unreadable file is told with its reason" \
      'ordalo-cli: "Abba - Waterloo.mp3" bleibt: kann nicht gelesen werden: Keine Berechtigung' \
      "$(cat "$work/err")"
    check "--json: the unreadable file's object" 1 "$(grep -cF '"outcome": "read-error", "reason": "Keine Berechtigung"' <<<"$out")"
    check "an unreadable file stays, the run goes on" "Abba - Waterloo.mp3 Queen/Queen - One.mp3" \
      "$(cd "$u" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ' | sed 's/ $//')"
  fi
else
  echo "skip: the system's reasons: no /dev/full or no de_DE.UTF-8 locale (scripts/test.sh makes it)"
fi

# Files the system will not read, for root too: behind bench_latency_fs (ORDALO_LAYER), which
# refuses every open of one (EACCES) and fails every read of another (EIO). Each stays with the
# system's reason, a line on standard error and a "read-error" object; the run sorts the others
# and exits 3, and every file is there once with its bytes unchanged.
if [ "$sep" == / ]; then
  refusals=("Toto - Africa.mp3|Keine Berechtigung" "Kiss - Lick.mp3|Eingabe-/Ausgabefehler")
else
  # Wine's words for them: EACCES is "access denied", EIO "not ready".
  refusals=("Toto - Africa.mp3|Zugriff verweigert" "Kiss - Lick.mp3|Nicht bereit")
fi
disk="$work/platte"
mkdir -p "$disk/Musik" "$work/freigabe"
for name in "Abba - Waterloo" "Queen - One" "Toto - Africa" "Kiss - Lick"; do
  { head -c 1000 /dev/urandom; printf 'TAG%-30s%-30s%-30s%-4s%-30s\377' "$name" "${name%% -*}" "" "" ""; } \
    >"$disk/Musik/$name.mp3"
done
before=$(listing "$disk/Musik" | cut -d' ' -f1 | sort)
if mount_layer "${ORDALO_LAYER:-}" "$disk" "$work/freigabe" \
  --refuse-open "Toto - Africa.mp3" --fail-read "Kiss - Lick.mp3"; then
  out=$("$cli" --yes --json --no-journal --mode artist "$work/freigabe/Musik" 2>"$work/err")
  check "files the system will not read: the run exits 3" 3 $?
  for row in "${refusals[@]}"; do
    told="ordalo-cli: \"${row%%|*}\" bleibt: kann nicht gelesen werden: ${row#*|}"
    check "${row%%|*} is told with the system's reason" 1 "$(grep -cxF "$told" "$work/err")"
    check "--json: the object of ${row%%|*}" 1 "$(grep -cxF "{\"file\": \"${row%%|*}\", \"folder\": null, \"outcome\": \"read-error\", \"reason\": \"${row#*|}\"}" <<<"$out")"
  done
  check "only they are told" 2 "$(wc -l <"$work/err")"
  unmount_layer
  check "they stay, the run sorts the others" \
    "Abba/Abba - Waterloo.mp3 Kiss - Lick.mp3 Queen/Queen - One.mp3 Toto - Africa.mp3" \
    "$(cd "$disk/Musik" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ' | sed 's/ $//')"
  check "every file is there once, its bytes unchanged" "$before" \
    "$(listing "$disk/Musik" | cut -d' ' -f1 | sort)"
else
  check "bench_latency_fs mounts a folder (ORDALO_LAYER names it)" mounted "not mounted"
fi

# The answers at the questions, typed on a terminal: j, ja, y, yes (any case) say yes, n, nein,
# no and an empty line say no, anything else is asked again; the prompt shows the answers in the
# texts' language, and a declined run says so.
if command -v script >/dev/null; then
  on_terminal() { # locale, directory, the answers (separated by ","); sets term_status and
    # term_screen. Each answer is typed once its question shows: a console under wine takes
    # no keys typed before it.
    rm -f "$work/keys" && mkfifo "$work/keys"
    LC_ALL=$1 script -qefc "'$cli' '$2'" /dev/null <"$work/keys" >"$work/term.out" 2>&1 &
    local pid=$! asked=0 answer
    exec 7>"$work/keys"
    IFS=, read -r -a answers <<<"$3,"
    for answer in "${answers[@]}"; do
      asked=$((asked + 1))
      for _ in $(seq 200); do
        [ "$(grep -o '\[[jy]/n\]' "$work/term.out" | wc -l)" -ge "$asked" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      printf '%s\r' "$answer" >&7
    done
    for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid"
    term_status=$?
    exec 7>&-
    term_screen=$(squeezed <"$work/term.out")
  }
  # The screen without blanks, line breaks and the escape sequences of a console (wine's moves
  # the cursor over a blank at the end of what was written).
  squeezed() { sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tr -d ' \r\n'; }
  while IFS='|' read -r locale typed sorted prompt shown; do
    make_music "$work/antwort"
    before=$(listing "$work/antwort")
    on_terminal "$locale" "$work/antwort" "$typed"
    what="[$locale] typed $typed"
    check "$what: exits 0" 0 "$term_status"
    check "$what: the prompt" 1 "$(grep -cF "$(squeezed <<<"$prompt")" <<<"$term_screen")"
    check "$what: says" 1 "$(grep -cF "$(squeezed <<<"$shown")" <<<"$term_screen")"
    if [ "$sorted" = yes ]; then
      check "$what: sorted" 1 "$(find "$work/antwort" -path '*/Abba/abba - waterloo.mp3' | wc -l)"
    else
      check "$what: nothing changed" "$before" "$(listing "$work/antwort")"
    fi
    rm -rf "$work/antwort"
  done <<'ROWS'
C|y,yes|yes|sortieren ? [j/n]|Sortiervorgang abgeschlossen.
C|J, Ja |yes|Fortfahren ? [j/n]|Sortiervorgang abgeschlossen.
en_US.UTF-8|Y,YES|yes|Continue? [y/n]|Sorting complete.
C|n|no|[j/n]|Sortiervorgang nicht gestartet, nichts wurde verändert.
C|y,|no|Fortfahren ? [j/n]|Sortiervorgang nicht gestartet, nichts wurde verändert.
C|vielleicht,nein|no|Bitte mit j oder n antworten [j/n]|Sortiervorgang nicht gestartet
en_US.UTF-8|maybe,no|no|Please answer y or n [y/n]|Sorting not started; nothing was changed.
ROWS
fi

# Every run keeps a journal, and --undo takes it back: the tree as it was, the folders the run
# made removed; what stands in the way keeps a file in its folder (exit 3) and loses nothing.
bytes_only() { listing "$1" | cut -d' ' -f1 | sort; }
back="$work/zurück"
make_music "$back"
mkdir "$back/Queen"  # a folder from before stays
before=$(listing "$back")
"$cli" --yes "$back" >/dev/null; check "a journaled run exits 0" 0 $?
"$cli" --undo --dry-run "$back" >"$work/out"; check "a dry undo exits 0" 0 $?
check "a dry undo names the files" 1 "$(grep -cxF "\"abba - waterloo.mp3\" <- \"Abba$sep\"" "$work/out")"
check "a dry undo changed nothing" 0 "$(find "$back" -maxdepth 1 -name '*.mp3' -type f | grep -vc Solo)"
"$cli" --undo --yes "$back" >"$work/out"; check "--undo exits 0" 0 $?
check "--undo brings back the tree" "$before" "$(listing "$back")"
check "--undo removes the folders the run made, and only those" "Queen" "$(cd "$back" && find . -mindepth 1 -type d -printf '%f\n')"
check "--undo says what it did" 1 "$(grep -c '^Rücknahme abgeschlossen. 2 Dateien zurückverschoben, 0 Dateien konnten nicht zurückverschoben werden, 1 Ordner entfernt.$' "$work/out")"
"$cli" --runs --json "$back" >"$work/out"; check "--runs exits 0" 0 $?
check "--runs lists the run, taken back" 1 "$(grep -c '"mode": "filename".*"ended": "finished", "moved": 2, .*"takenBack": "yes"' "$work/out")"
# A list whose reader is gone before it is written ends with 141 and without a word.
if [ "$sep" = / ]; then
  { sleep 0.3; "$cli" --runs 2>"$work/err"; echo $? >"$work/status"; } | true
  check "--runs into a reader gone ends with 141" 141 "$(cat "$work/status")"
  check "--runs into a reader gone says nothing" "" "$(cat "$work/err")"
fi
"$cli" --undo --yes "$back" 2>"$work/err"; check "nothing left to take back exits 2" 2 $?
check "nothing left to take back says so" 1 "$(grep -c '^ordalo-cli: kein Sortiervorgang in ".*", der sich zurücknehmen ließe' "$work/err")"

"$cli" --yes "$back" >/dev/null
head -c 100 /dev/urandom >"$back/abba - waterloo.mp3"
taken=$(bytes_only "$back")
"$cli" --undo --yes "$back" >/dev/null 2>"$work/err"; check "a name taken since the run exits 3" 3 $?
check "a name taken since the run is told" 1 \
  "$(grep -cxF "ordalo-cli: \"abba - waterloo.mp3\" bleibt: sein alter Name ist inzwischen vergeben (\"Abba$sep\")" "$work/err")"
check "a name taken since the run loses nothing" "$taken" "$(bytes_only "$back")"
check "the file stays in its folder" 1 "$(find "$back/Abba" -type f | wc -l)"

# Every format chosen, sorted by its own tags, with the files that belong to each song; a macOS
# twin is never a song; a companion whose name is taken stays, and the undo takes all back.
corpus="$(cd "$(dirname "$0")/../../fuzz/corpus" && pwd)"
f="$work/formate"
mkdir -p "$f/Björk"
cp "$corpus/fuzz_flac/comment" "$f/Song.flac"
cp "$corpus/fuzz_opus/opus" "$f/Other.OPUS"
cp "$corpus/fuzz_mp4/items" "$f/Third.m4a"
echo lyrics >"$f/Song.lrc"
echo cue >"$f/Song.CUE"
echo twin >"$f/._Song.flac"
echo lone >"$f/._Lone.mp3"
echo taken >"$f/Björk/Other.lrc"
echo lyrics >"$f/Other.lrc"
echo text >"$f/notes.txt"
before=$(listing "$f")
out=$("$cli" --dry-run --mode artist --formats flac,opus "$f"); check "--formats runs dry" 0 $?
check "the dry run shows the companions" "$(printf '%s\n' "\"Song.flac\" -> \"Björk$sep\"" "  \"Song.lrc\" -> \"Björk$sep\"" "  \"Song.CUE\" -> \"Björk$sep\"" "  \"._Song.flac\" -> \"Björk$sep\"")" "$(grep -A3 '^"Song.flac"' <<<"$out")"
check "the dry run counts songs" 1 "$(grep -c '^Probelauf abgeschlossen. 2 Dateien von insgesamt 2 würden sortiert, $' <<<"$out")"
out=$("$cli" --yes --json -m artist -f all "$f" 2>"$work/err"); check "a companion that could not be moved exits 3" 3 $?
json_lines "--formats all writes JSON Lines" "$out"
check "companions come with their song" 1 "$(grep -cF '"file": "Other.OPUS", "folder": "Björk", "outcome": "moved", "reason": null, "companions": [{"file": "Other.lrc", "outcome": "target-exists", "reason": null}]' <<<"$out")"
check "a companion whose name is taken is told" 1 "$(grep -cF "  \"Other.lrc\" bleibt: im Ordner liegt schon eine Datei dieses Namens (\"Björk$sep\")" "$work/err")"
check "the summary counts songs" 1 "$(grep -cF '{"summary": {"files": 3, "sorted": 3, "notSorted": 0}}' <<<"$out")"
check "songs and companions moved, the rest stayed" "$(printf '%s\n' ._Lone.mp3 A/Third.m4a Björk/._Song.flac Björk/Other.OPUS Björk/Other.lrc Björk/Song.CUE Björk/Song.flac Björk/Song.lrc Other.lrc notes.txt)" "$(cd "$f" && find . -type f | sed 's#^\./##' | LC_ALL=C sort)"
"$cli" --undo --yes "$f" >/dev/null; check "the undo of formats and companions exits 0" 0 $?
check "the undo takes songs and companions back" "$before" "$(listing "$f")"

make_music "$work/ohne"
"$cli" --yes --no-journal "$work/ohne" >/dev/null; check "--no-journal runs" 0 $?
"$cli" --undo --yes "$work/ohne" 2>/dev/null; check "a run without a journal cannot be taken back" 2 $?
"$cli" --undo --mode album "$work/ohne" 2>"$work/err"; check "--undo takes no option of a sort" 2 $?
check "--undo with --mode says so" 1 "$(grep -c -- '--undo und --mode schließen einander aus' "$work/err")"

# A journal that cannot be written: the run does not start (wine keeps Windows' state directory
# in its prefix, where the core's tests try this).
if [ "$sep" = / ]; then
  make_music "$work/ohne-protokoll"
  before=$(listing "$work/ohne-protokoll")
  : >"$work/no-state"
  XDG_STATE_HOME="$work/no-state" "$cli" --yes "$work/ohne-protokoll" >/dev/null 2>"$work/err"
  check "a journal that cannot be made exits 2" 2 $?
  check "a journal that cannot be made is told" 1 "$(grep -c '^ordalo-cli: Das Protokoll für die Rücknahme kann in .* nicht angelegt werden: .*Der Sortiervorgang wurde nicht begonnen' "$work/err")"
  check "a journal that cannot be made changes nothing" "$before" "$(listing "$work/ohne-protokoll")"
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
