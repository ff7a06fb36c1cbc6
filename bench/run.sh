#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times a whole sort against the floor on fresh copies of one corpus, checks that every run
# left the same tree as the floor and lost nothing, and prints medians and ratios.
#
#   bash bench/run.sh [--runs R] [--sizes "N:K ..."] [--seed S] [--data DIR] [--docs]
#                     [--report-only] [--id3v2] [--baseline BUILD] [--cold data|full]
#                     [--only "LABEL ..."] [--keep] [--share "DELAY_US ..."] [--serial-lookups]
#                     [--refuse-noreplace] [--nofile L] [--many-folders] [--formats [LIST]]
#
# --docs writes the table and the plot into docs/performance.md; --report-only makes the
# report again from the last run's bench/results/ without timing anything. --id3v2 times the
# artist mode on a second corpus tagged as today's taggers do (ID3v2 tags, some with covers);
# --baseline times BUILD/bin/ordalo-cli, another build, beside this one. The corpus and its
# copies live under --data (default $TMPDIR or /tmp) and are removed at the end.
# --cold data drops every file's pages from the page cache before each timed run (posix_fadvise
# DONTNEED, after a sync); --cold full puts each copy on an ext4 image of its own on a loop
# device (direct I/O, so the image's own file is not cached either) and unmounts and mounts it
# before each run (needs root). Cold rows carry "@data" or "@full" after their label. --only
# times the labels named; --keep adds this run's rows to the last ones instead of replacing
# them, so that warm and cold runs end up in one table and one plot.
# --share puts each copy behind bench_latency_fs, a passthrough file system that answers every
# request after DELAY_US microseconds and counts the requests by kind, and times the programs
# on it, once per delay (needs /dev/fuse and fusermount3; rows carry "@share-DELAYus"; 2,000
# files in 200 folders unless --sizes says otherwise). The report sets each run beside the
# bound the share allows, estimated from the round trip measured and the floor's requests.
# --serial-lookups has the share's kernel look names of one directory up one at a time, as it
# does for sshfs on Debian 12 (rows "@share-DELAYus-serial"). --refuse-noreplace has it refuse
# the rename that must not replace, as an SFTP server does (rows "-refusing"): ordalo-cli only,
# since the floor has no other way to move and fails there, and each run only checked for
# losing nothing.
# --nofile runs every program under a limit of L open files (ulimit -n L) instead of the most
# this user may have; its rows carry "@nofileL". --many-folders is the row of more folders than
# that limit allows: 1,000,000 files in 100,000 folders beside 20,000 in 2,000, under a limit of
# 20,000 open files, the floor and ordalo-cli in both modes (the file-name mode also without its
# journal), one run each unless --runs, --sizes or --nofile say otherwise.
# --formats times, instead of the sorts, every format's reader beside TagLib's on 20,000 files of
# that format (LIST: the formats as --formats names them, default all), warm and data-cold, and
# one `ordalo-cli --formats all` over a folder of every format, for its memory; with --docs the
# table goes into docs/performance.md between its "formats" marks.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"

runs=5
sizes="10000:1000 20000:1000 100000:10000"
seed=1
data="${TMPDIR:-/tmp}/ordalo-bench"
docs=0
reportOnly=0
id3v2=0
baseline=""
cold=""
only=""
keep=0
share=""
nofile=""
sizesGiven=0
manyFolders=0
runsGiven=0
serialLookups=0
refuseNoReplace=0
formats=""
build="${ORDALO_BUILD_DIR:-$ROOT/build}"
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; runsGiven=1; shift 2 ;;
    --sizes) sizes=$2; sizesGiven=1; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --data) data=$2; shift 2 ;;
    --docs) docs=1; shift ;;
    --report-only) reportOnly=1; shift ;;
    --id3v2) id3v2=1; shift ;;
    --baseline) baseline=$2; shift 2 ;;
    --cold) cold=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --share) share=$2; shift 2 ;;
    --nofile) nofile=$2; shift 2 ;;
    --many-folders) manyFolders=1; shift ;;
    --serial-lookups) serialLookups=1; shift ;;
    --refuse-noreplace) refuseNoReplace=1; shift ;;
    --formats)
      formats="mp3 flac ogg opus mp4 wma ape wv mpc aiff wav dsf"
      if [ $# -gt 1 ] && [[ $2 != --* ]]; then formats=${2//,/ }; shift; fi
      shift ;;
    *) sed -n 6,40p "$0" >&2; exit 2 ;;
  esac
done

if ((manyFolders)); then
  if ((!sizesGiven)); then sizes="20000:2000 1000000:100000"; sizesGiven=1; fi
  if [ -z "$nofile" ]; then nofile=20000; fi
  if ((!runsGiven)); then runs=1; fi
  if [ -z "$only" ]; then only="floor-filename cli-filename cli-filename-nojournal floor-artist cli-artist"; fi
fi

# The floor holds a descriptor for each folder it makes: 30,000 folders need more than the usual
# limit of open files. Raised as far as this user may, for every program alike, unless --nofile
# sets the limit (soft and hard, so that no program can raise it).
if [ -n "$nofile" ]; then
  ulimit -n "$nofile"
else
  ulimit -n "$(cat /proc/sys/fs/nr_open)" 2>/dev/null || ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
fi
if [ -n "$share" ] && ((!sizesGiven)); then sizes="2000:200"; fi

if ((!reportOnly)); then
  if [ -n "$share" ]; then
    ensure_packages "${BUILD_PACKAGES[@]}" time procps fuse3 libfuse3-dev
  else
    ensure_packages "${BUILD_PACKAGES[@]}" time procps
  fi
  # TagLib, beside which --formats times every format's reader.
  if [ -n "$formats" ]; then ensure_packages pkg-config libtag1-dev; fi
  configure_and_build "$build" >/dev/null
  if [ -n "$share" ] && [ ! -x "$build/bin/bench_latency_fs" ]; then
    echo "--share needs bench_latency_fs, which is built where libfuse3 is found" >&2
    exit 2
  fi
fi
bin=$build/bin
results=$ROOT/bench/results
mkdir -p "$results" "$data"
work=$(mktemp -d "$data/run-XXXXXX")
trap cleanup EXIT
# The journals of the timed runs go with the work directory, not into the user's state.
export XDG_STATE_HOME="$work/state"

# Each program is one label and the command that sorts the directory given after it.
labels=(floor-artist cli-artist floor-filename cli-filename)
declare -A command=(
  [floor-artist]="$bin/bench_floor --mode artist"
  [cli-artist]="$bin/ordalo-cli --yes --mode artist"
  [floor-filename]="$bin/bench_floor --mode filename"
  [cli-filename]="$bin/ordalo-cli --yes --mode filename"
)
# Which floor run a program must match file for file; peers only must lose nothing.
declare -A reference=([floor-artist]=floor-artist [cli-artist]=floor-artist
  [floor-filename]=floor-filename [cli-filename]=floor-filename)
# ordalo-cli reading each tag at its file's turn, without readers ahead.
labels+=(cli-artist-j1)
command[cli-artist-j1]="$bin/ordalo-cli --yes --mode artist --jobs 1"
reference[cli-artist-j1]=floor-artist
# ordalo-cli without its journal, for the journal's cost: the rows without "-nojournal" keep one.
labels+=(cli-artist-nojournal cli-filename-nojournal)
command[cli-artist-nojournal]="$bin/ordalo-cli --yes --no-journal --mode artist"
command[cli-filename-nojournal]="$bin/ordalo-cli --yes --no-journal --mode filename"
reference[cli-artist-nojournal]=floor-artist
reference[cli-filename-nojournal]=floor-filename
# The floor as it was before it held its directory open: names by relative paths.
labels+=(floor-paths-artist)
command[floor-paths-artist]="$bin/bench_floor --mode artist --paths"
reference[floor-paths-artist]=floor-artist
# The corpora, and which one a program sorts: the ID3v1 one unless named here.
corpora=(v1)
declare -A corpusOption=([v1]="" [v2]=--id3v2)
declare -A corpusOf=()
if [ -n "$baseline" ]; then
  labels+=(baseline-artist)
  command[baseline-artist]="$baseline/bin/ordalo-cli --yes --mode artist"
  reference[baseline-artist]=floor-artist
fi
if ((id3v2)); then
  corpora+=(v2)
  labels+=(floor-artist-v2 cli-artist-v2)
  command[floor-artist-v2]=${command[floor-artist]}
  command[cli-artist-v2]=${command[cli-artist]}
  reference[floor-artist-v2]=floor-artist-v2
  reference[cli-artist-v2]=floor-artist-v2
  corpusOf[floor-artist-v2]=v2
  corpusOf[cli-artist-v2]=v2
fi
if [ -x "$bin/bench_window" ]; then
  labels+=(window-artist)
  command[window-artist]="env QT_QPA_PLATFORM=offscreen $bin/bench_window --mode artist"
  reference[window-artist]=floor-artist
fi
# Other tools that can file music into folders by artist, timed when they are installed.
# They are slow, so they run once per size, and they name folders by rules of their own (blanks
# kept, no case folding), so they are only checked for losing nothing.
declare -A once=()
if command -v exiftool >/dev/null; then
  labels+=(exiftool-artist)
  command[exiftool-artist]="exiftool -q -q -ext mp3 -Directory<%d\$Artist"
  once[exiftool-artist]=1
fi

# On the share: the floor and ordalo-cli in both modes, with and without the journal, and the
# artist mode reading each tag at its file's turn. Peers and the window are not timed there.
if [ -n "$share" ] && [ -z "$only" ]; then
  labels=(floor-artist cli-artist cli-artist-nojournal cli-artist-j1 floor-filename cli-filename
    cli-filename-nojournal)
  if ((refuseNoReplace)); then labels=(cli-artist cli-artist-nojournal cli-filename cli-filename-nojournal); fi
fi
if [ -n "$only" ]; then
  wanted=()
  for label in "${labels[@]}"; do
    if [[ " $only " == *" $label "* ]]; then wanted+=("$label"); fi
  done
  labels=("${wanted[@]}")
fi
case $cold in
  "") suffix="" ;;
  data) suffix=@data ;;
  full) suffix=@full ;;
  *) echo "--cold takes data or full" >&2; exit 2 ;;
esac
if [ -n "$share" ] && [ -n "$cold" ]; then echo "--share and --cold do not go together" >&2; exit 2; fi
if [ -n "$nofile" ]; then suffix=$suffix@nofile$nofile; fi
# The delays of the share, each a set of rows of its own; one empty one without a share.
delays=("")
if [ -n "$share" ]; then read -r -a delays <<<"$share"; fi
shareTag=""
if ((serialLookups)); then shareTag=-serial; fi
if ((refuseNoReplace)); then shareTag=$shareTag-refusing; fi

# For fully cold runs the copies live on an ext4 image on a loop device of their own.
image=""
loop=""
mnt=""
shareAt=""
cleanup() {
  unmount_share
  if [ -n "$mnt" ]; then umount "$mnt" 2>/dev/null || true; fi
  if [ -n "$loop" ]; then losetup -d "$loop" 2>/dev/null || true; fi
  rm -rf "$work"
}
# Makes the image for N files: about 12 KB a file and room for the folders.
make_image() {
  image=$work/cold.img
  mnt=$work/mnt
  truncate -s $((256 + $1 * 12 / 1024))M "$image"
  mkfs.ext4 -q -N $(($1 * 2 + 100000)) "$image"
  loop=$(losetup --direct-io=on -f --show "$image")
  mkdir -p "$mnt"
  mount "$loop" "$mnt"
}
# Puts the directory $3 behind the latency layer at $work/share with a delay of $1 µs; the
# layer writes its counts to $2 when it is unmounted. The deadline ends a layer left behind by a
# run that hangs; unmounting ends it sooner.
mount_share() {
  shareAt=$work/share
  mkdir -p "$shareAt"
  local options=(--delay-us "$1" --counts "$2")
  if ((serialLookups)); then options+=(--serial-lookups); fi
  if ((refuseNoReplace)); then options+=(--refuse-noreplace); fi
  LAYER_SECONDS=3600 mount_layer "$bin/bench_latency_fs" "$3" "$shareAt" "${options[@]}"
}
# Unmounts the share and waits (within a deadline) for the layer to write its counts and end.
unmount_share() {
  unmount_layer
}
remove_image() {
  umount "$mnt"
  losetup -d "$loop"
  loop=""
  rm -f "$image"
}

machine() {
  echo "- CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores"
  echo "- memory: $(free -g | awk '/^Mem:/ {print $2}') GiB; kernel $(uname -r)"
  echo "- file system of the corpus: $(df -T "$data" | awk 'NR == 2 {print $2 " on " $1}')"
  echo "- build: $(git -C "$ROOT" rev-parse --short HEAD 2>/dev/null || echo unknown), RelWithDebInfo (-O2 -g)"
  if [ -n "$baseline" ]; then echo "- baseline-artist: $baseline/bin/ordalo-cli"; fi
  if [ -n "$share" ]; then
    echo "- share: bench_latency_fs over the corpus's disk, a delay of ${share// / or } µs per request, up to 64 requests in flight, names and attributes kept 1 s, lookups in one directory $( ((serialLookups)) && echo "one at a time" || echo "in parallel")"
  fi
  if [ -n "$nofile" ]; then echo "- every program under a limit of $nofile open files (ulimit -n)"; fi
  echo "- date: $(date -u '+%Y-%m-%d %H:%M UTC'); $runs runs per size; load average $(cut -d' ' -f1-3 /proc/loadavg)"
  case $cold in
    data) echo "- data-cold: every file's pages dropped (sync, posix_fadvise DONTNEED) before each run" ;;
    full) echo "- fully cold: the copy on ext4 in an image on a loop device (direct I/O), unmounted and mounted before each run" ;;
  esac
}

# Every file of the corpus, once, with its bytes, wherever it lies now.
names_of() { awk -F'\t' '{ n = $1; sub(/.*\//, "", n); print n "\t" $2 "\t" $3 }' "$1" | sort; }

raw=$results/raw.tsv
counts=$results/counts.tsv
failures=0

# Every format's reader beside TagLib's, then one mixed folder through ordalo-cli.
if [ -n "$formats" ]; then
  if ((!reportOnly)) && [ ! -x "$bin/bench_tags_taglib" ]; then
    echo "bench_tags_taglib is not built: TagLib (libtag1-dev) is missing" >&2
    exit 1
  fi
  table=$results/formats.md
  median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
  seconds_of() { sed -n 's/^run: \([0-9.]*\) s$/\1/p' "$1"; }
  files=${ORDALO_BENCH_FORMAT_FILES:-20000}
  if ((!reportOnly)); then
    {
      echo "Machine:"
      echo
      machine
      echo
      echo "| format | files | Ordalo warm | TagLib warm | TagLib / Ordalo | Ordalo data-cold | TagLib data-cold | TagLib / Ordalo |"
      echo "|---|---:|---:|---:|---:|---:|---:|---:|"
    } >"$table"
    for format in $formats; do
      dir=$work/format-$format
      "$bin/bench_corpus" formats "$seed" "$files" "$format" "$dir"
      declare -A times=()
      # TagLib 1.13, Debian's, reads no DSF: that row has Ordalo's times alone.
      readers="bench_tags bench_tags_taglib"
      if [ "$format" = dsf ]; then readers=bench_tags; fi
      for ((run = 1; run <= runs; run++)); do
        for reader in $readers; do
          for temperature in warm cold; do
            if [ "$temperature" = cold ]; then sync; "$bin/bench_corpus" evict "$dir"; fi
            "$bin/$reader" "$dir" >"$work/tags.txt"
            times[$reader-$temperature]+="$(seconds_of "$work/tags.txt") "
            found=$(sed -n 's/^found: //p' "$work/tags.txt")
            if [ "$found" != "$files" ]; then
              echo "FAIL: $reader found an artist in $found of $files $format files"
              failures=$((failures + 1))
            fi
          done
        done
      done
      m() { tr ' ' '\n' <<<"${times[$1]}" | grep . | median; }
      ow=$(m bench_tags-warm) oc=$(m bench_tags-cold) tw="" tc=""
      if [ "$format" != dsf ]; then tw=$(m bench_tags_taglib-warm) tc=$(m bench_tags_taglib-cold); fi
      awk -v f="$format" -v n="$files" -v ow="$ow" -v tw="$tw" -v oc="$oc" -v tc="$tc" 'BEGIN {
        if (tw == "") printf "| %s | %d | %.3f s | (none) | | %.3f s | (none) | |\n", f, n, ow, oc
        else printf "| %s | %d | %.3f s | %.3f s | %.1f | %.3f s | %.3f s | %.1f |\n", f, n, ow, tw, tw / ow, oc, tc, tc / oc }' >>"$table"
      tail -n 1 "$table"
      rm -rf "$dir"
      unset times
    done
    # A folder of every format (2,000 files each) with their lyrics, sorted by ordalo-cli: its
    # memory stays that of an MP3 run, whatever the files hold.
    mixed=$work/mixed
    for format in mp3 $formats; do "$bin/bench_corpus" formats "$seed" 2000 "$format" "$mixed"; done
    for song in "$mixed"/*.flac; do [ -e "$song" ] && echo lyrics >"${song%.flac}.lrc"; done
    mixedFiles=$(find "$mixed" -type f | wc -l)
    /usr/bin/time -v -o "$work/time.txt" "$bin/ordalo-cli" --yes --no-journal --mode artist \
      --formats all "$mixed" >"$work/out.txt" 2>&1 || [ $? -eq 3 ]
    kib=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
    {
      echo
      echo "ordalo-cli --formats all --mode artist over $mixedFiles files (2,000 of mp3 and of each format timed, with a lyrics file beside each FLAC): $wall wall, $((kib / 1024)) MiB resident at most."
    } >>"$table"
    tail -n 1 "$table"
    rm -rf "$mixed"
  fi
  cat "$table"
  if ((docs)); then
    out=$ROOT/docs/performance.md
    awk -v table="$table" '
      /<!-- formats:begin -->/ { print; while ((getline line < table) > 0) print line; skip = 1; next }
      /<!-- formats:end -->/ { skip = 0 }
      !skip' "$out" >"$out.new" && mv "$out.new" "$out"
    echo "docs/performance.md updated"
  fi
  if ((failures)); then echo "$failures checks failed"; exit 1; fi
  exit 0
fi
if ((!reportOnly)); then
if ((keep)); then machine >>"$results/machine.md"; else machine >"$results/machine.md"; fi
if ((!keep)); then : >"$raw"; : >"$counts"; fi
for size in $sizes; do
  n=${size%%:*}
  k=${size##*:}
  echo "== N=$n K=$k: making the corpus"
  for corpus in "${corpora[@]}"; do
    "$bin/bench_corpus" make "$seed" "$n" "$k" "$work/corpus-$corpus" ${corpusOption[$corpus]}
    "$bin/bench_corpus" digest "$work/corpus-$corpus" >"$work/master-$corpus.digest"
    names_of "$work/master-$corpus.digest" >"$work/master-$corpus.names"
  done
  # A round trip to the share, measured on an empty folder behind the layer: serial looks at
  # names that are not there, each of which the kernel sends on.
  for delay in "${delays[@]}"; do
    [ -n "$delay" ] || continue
    mkdir -p "$work/empty"
    mount_share "$delay" "$work/probe-counts.txt" "$work/empty"
    trip=$("$bin/bench_ab" --lookups "$shareAt" 500 | sed -n 's/^round trip: \([0-9.]*\) us.*/\1/p')
    unmount_share
    printf '%s\t%s\t0\tround-trip@share-%sus%s\t%s\n' "$n" "$k" "$delay" "$shareTag" "$trip" >>"$raw"
    echo "  round trip at a delay of $delay µs: $trip µs"
  done
  copy=$work/copy
  if [ "$cold" = full ]; then
    make_image "$n"
    copy=$mnt/copy
  fi
  for ((run = 1; run <= runs; run++)); do
    order=("${labels[@]}")
    # Every other run takes the programs the other way round, so that drift in the machine's
    # load does not always fall on the same side of a ratio.
    if ((run % 2 == 0)); then
      order=()
      for ((i = ${#labels[@]} - 1; i >= 0; i--)); do order+=("${labels[$i]}"); done
    fi
    for label in "${order[@]}"; do
    for delay in "${delays[@]}"; do
      # A peer takes minutes for 100,000 files; it is timed on the smaller sizes only.
      if [ -n "${once[$label]:-}" ] && ((run > 1 || n > 20000)); then continue; fi
      corpus=${corpusOf[$label]:-v1}
      row=$label$suffix${delay:+@share-${delay}us$shareTag}
      rowSuffix=${row#"$label"}
      rm -rf "$copy"
      cp -a "$work/corpus-$corpus" "$copy"
      sync
      case $cold in
        data) "$bin/bench_corpus" evict "$copy" ;;
        full) umount "$mnt" && mount "$loop" "$mnt" ;;
      esac
      target=$copy
      deadline=()
      if [ -n "$delay" ]; then
        mount_share "$delay" "$work/counts.txt" "$copy"
        target=$shareAt
        # Every wait on the share has a deadline: a run that hangs there fails.
        deadline=(timeout 1800)
      fi
      start=$EPOCHREALTIME
      # The corpus holds files whose folder already has one of the same name: ordalo-cli says
      # so with status 3, which is a finished run here.
      status=0
      # shellcheck disable=SC2086
      "${deadline[@]}" /usr/bin/time -v -o "$work/time.txt" ${command[$label]} "$target" >"$work/out.txt" 2>&1 ||
        status=$?
      end=$EPOCHREALTIME
      if [ -n "$delay" ]; then
        unmount_share
        awk -v pre="$n\t$k\t$run\t$row" '{ print pre "\t" $0 }' "$work/counts.txt" >>"$counts"
        rm -f "$work/counts.txt"
      fi
      if [ "$status" -ne 0 ] && ! { [ "$status" -eq 3 ] && [[ $label == cli-* || $label == baseline-* ]]; }; then
        echo "FAIL: $row exited with status $status:"; tail -n 20 "$work/out.txt"
        failures=$((failures + 1))
      fi
      seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')
      kib=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
      "$bin/bench_corpus" digest "$copy" >"$work/$row.digest"
      if ! cmp -s <(names_of "$work/$row.digest") "$work/master-$corpus.names"; then
        echo "FAIL: $row lost, added or changed files (N=$n, run $run)"; failures=$((failures + 1))
      fi
      ref=${reference[$label]:-}
      if ((refuseNoReplace)); then ref=""; fi
      if [ -n "$ref" ] && ! cmp -s "$work/$row.digest" "$work/$ref$rowSuffix.digest"; then
        echo "FAIL: $row left another tree than $ref (N=$n, run $run)"; failures=$((failures + 1))
        diff "$work/$ref$rowSuffix.digest" "$work/$row.digest" | head -5 || true
      fi
      # The window's bench reports its Start handler on its own, without the application's
      # start-up; that is the run the ratio is about.
      inner=$(sed -n 's/^run: \([0-9.]*\) s$/\1/p' "$work/out.txt")
      innerCpu=$(sed -n 's/^cpu: \([0-9.]*\) s$/\1/p' "$work/out.txt")
      # Processor time (user + system) stands up better to other load on the machine than
      # wall time does; both are kept.
      cpu=$(awk -F': ' '/User time|System time/ { sum += $2 } END { printf "%.2f", sum }' "$work/time.txt")
      printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$n" "$k" "$run" "$row" "$seconds" "$kib" \
        "$inner" "$cpu" "$innerCpu" >>"$raw"
      printf '  run %d %-30s %8.3f s wall %7.2f s processor %7.1f MiB\n' "$run" "$row" \
        "${inner:-$seconds}" "${innerCpu:-$cpu}" "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')"
    done
    done
  done
  if [ "$cold" = full ]; then remove_image; fi
  copy=$work/copy
  # The terminal's progress bar, counted on a pseudo-terminal: one draw per 100 ms at most,
  # plus the first and the last. Timed warm only.
  if [ -z "$cold" ] && [ -z "$share" ] && [ -z "$nofile" ] && [[ " ${labels[*]} " == *" cli-artist "* ]]; then
  rm -rf "$copy"
  cp -a "$work/corpus-v1" "$copy"
  start=$EPOCHREALTIME
  # Status 3 tells of the corpus's collisions, which stay by design.
  script -q -e -c "$bin/ordalo-cli --yes --mode artist '$copy'" "$work/tty.txt" >/dev/null ||
    [ $? -eq 3 ]
  end=$EPOCHREALTIME
  draws=$(grep -o $'\r\\[' "$work/tty.txt" | wc -l)
  printf '%s\t%s\t0\tredraws\t%s\t%s\n' "$n" "$k" "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')" "$draws" >>"$raw"
  fi
  rm -rf "$copy" "$work"/corpus-*
done
fi

# Medians, ratios and the verdicts, as a Markdown table and an SVG plot.
touch "$counts"
awk -F'\t' -v docs_table="$results/table.md" -v svg="$results/time-vs-n.svg" -v counts="$counts" \
  -f "$ROOT/bench/report.awk" "$raw" "$counts"
{
  echo "Machine:"
  echo
  cat "$results/machine.md"
  echo
  cat "$results/table.md"
} >"$results/latest.md"
cat "$results/latest.md"

if ((docs)); then
  out=$ROOT/docs/performance.md
  cp "$results/time-vs-n.svg" "$ROOT/docs/performance-time.svg"
  awk -v table="$results/latest.md" '
    /<!-- results:begin -->/ { print; while ((getline line < table) > 0) print line; skip = 1; next }
    /<!-- results:end -->/ { skip = 0 }
    !skip' "$out" >"$out.new" && mv "$out.new" "$out"
  echo "docs/performance.md and docs/performance-time.svg updated"
fi

if ((failures)); then
  echo "$failures checks failed"
  exit 1
fi
echo "every run left the floor's tree and lost no file"
