#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What reading with one reader costs on FAT through fusefat: ordalo-cli of this build against
# another build's (BASELINE, e.g. one from before the rule), both journaled, in the artist mode
# (tags read ahead) and the file-name mode (fingerprints read ahead, as FAT keeps no numbers).
# One FAT image of FILES files (20 to 60 KiB, named "ARTIST - Track N.mp3", an ID3v1 tag naming
# the same one of FILES/10 artists) is made once; each timed run copies it, mounts the copy with fusefat, sorts it and unmounts it
# (which writes what fusefat holds back), and farm-bench pairs the two builds' runs. The copy,
# mount and unmount alone are timed too, so that they can be taken off.
#
#   bash bench/fusefat-ab.sh BASELINE_BUILD [FILES] [RUNS]
#
# Needs fusefat, dosfstools, python3, farm-bench and /dev/fuse.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"

baseline=$(realpath "${1:?the baseline build directory}")
files=${2:-2000}
runs=${3:-7}
build="${ORDALO_BUILD_DIR:-$ROOT/build}"
work=$(mktemp -d "${TMPDIR:-/tmp}/fusefat-ab.XXXXXX")
mnt=$work/mnt
mkdir -p "$mnt"
trap 'timeout 30 fusermount -u -z "$mnt" 2>/dev/null; rm -rf "$work"; true' EXIT

truncate -s 256M "$work/master.img"
mkfs.vfat "$work/master.img" >/dev/null
timeout 30 fusefat -o rw+ "$work/master.img" "$mnt"
mkdir "$mnt/music"
python3 - "$mnt/music" "$files" <<'EOF'
import random, sys
music, count = sys.argv[1], int(sys.argv[2])
random.seed(31)
for i in range(count):
    artist = b"Artist %d" % (i % max(count // 10, 1))
    tag = b"TAG" + b"Title".ljust(30, b"\0") + artist.ljust(30, b"\0") + b"Album".ljust(30, b"\0")
    tag += b"2027" + b"\0" * 30 + b"\x00"
    with open("%s/%s - Track %05d.mp3" % (music, artist.decode(), i), "wb") as f:
        f.write(random.randbytes(random.randint(20_000, 60_000)) + tag)
EOF
timeout 120 fusermount -u "$mnt"

# One timed run: a fresh copy mounted, sorted by CLI in MODE (none: only the copy and the mount).
cat >"$work/one.sh" <<EOF
#!/bin/sh
cli=\$1 mode=\$2
cp "$work/master.img" "$work/run.img" || exit 1
timeout 30 fusefat -o rw+ "$work/run.img" "$mnt" || exit 1
status=0
if [ "\$mode" != none ]; then
  XDG_STATE_HOME="$work/state" timeout 600 "\$cli" -m "\$mode" -y -q "$mnt/music" || status=\$?
fi
timeout 120 fusermount -u "$mnt" || exit 1
exit \$status
EOF
chmod +x "$work/one.sh"

echo "fusefat $(dpkg-query -W -f '${Version}' fusefat), $files files, $runs pairs each"
for mode in artist filename; do
  echo "== $mode: this build (A) against $baseline (B)"
  farm-bench -n "$runs" --timeout 3000 --vs "$work/one.sh $baseline/bin/ordalo-cli $mode" \
    -- "$work/one.sh" "$build/bin/ordalo-cli" "$mode"
done
echo "== the copy, the mount and the unmount alone"
farm-bench -n "$runs" --timeout 600 -- "$work/one.sh" none none
