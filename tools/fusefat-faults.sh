#!/bin/bash
# SPDX-License-Identifier: MIT
# What fusefat (FAT in user space) does wrong, without Ordalo: a FAT image (mkfs.vfat) mounted
# with fusefat, files of known random bytes in a folder of it, then
#   1. the same file opened twice and read at once, file after file;
#   2. different files read by eight threads at once while a ninth moves other files;
#   3. files renamed into folders one at a time (as mv does; then over an empty file of the same
#      name, as a move over a reservation does), the image unmounted and checked with fsck.vfat -n.
# Each read is compared with the bytes written; after each round the image is unmounted, checked
# and mounted again, and every file compared once more by one reader: wrong only while mounted
# means read wrong, wrong on the image means written wrong.
#
#   bash tools/fusefat-faults.sh [FILES] [ROUNDS]
#
# Needs fusefat, dosfstools, python3 and /dev/fuse (as root or a user allowed to mount).
set -u
files=${1:-300}
rounds=${2:-5}
work=$(mktemp -d /tmp/fusefat-faults.XXXXXX)
image=$work/fat.img
mnt=$work/mnt
ref=$work/written
mkdir -p "$mnt" "$ref"
trap 'timeout 30 fusermount -u -z "$mnt" 2>/dev/null; rm -rf "$work"' EXIT

python3 - "$ref" "$files" <<'EOF'
import random, sys
random.seed(31)
for i in range(int(sys.argv[2])):
    with open("%s/Track %05d.mp3" % (sys.argv[1], i), "wb") as f:
        f.write(random.randbytes(random.choice([528, 3000, 9000, 70000])))
EOF

fresh() {
  timeout 30 fusermount -u "$mnt" 2>/dev/null
  rm -f "$image"
  truncate -s 128M "$image" && mkfs.vfat "$image" >/dev/null || exit 1
  timeout 30 fusefat -o rw+ "$image" "$mnt" 2>/dev/null || { echo "fusefat cannot mount"; exit 1; }
  mkdir "$mnt/music" && cp "$ref"/*.mp3 "$mnt/music/"
}

# The image unmounted, checked, mounted again read-only; every file found below music compared
# with what was written: "fsck ... / wrong on the image ... / entries ...".
check() {
  local fsck wrong=0 entries
  timeout 60 fusermount -u "$mnt" || { echo "unmount failed"; exit 1; }
  if fsck.vfat -n "$image" >"$work/fsck.txt" 2>&1; then fsck=clean; else
    fsck="$(grep -c 'share clusters' "$work/fsck.txt") pairs of entries sharing clusters"
  fi
  timeout 30 fusefat -o ro "$image" "$mnt" 2>/dev/null || exit 1
  for written in "$ref"/*.mp3; do
    found=$(find "$mnt/music" -name "$(basename "$written")" -type f)
    { [ "$(printf '%s\n' "$found" | grep -c .)" = 1 ] && cmp -s "$found" "$written"; } ||
      wrong=$((wrong + 1))
  done
  entries=$(find "$mnt/music" -type f | wc -l)
  timeout 60 fusermount -u "$mnt"
  echo "fsck: $fsck; files wrong on the image: $wrong; files below music: $entries of $files"
}

probe() {
  python3 - "$mnt/music" "$ref" "$1" <<'EOF'
import os, random, sys, threading, collections
music, ref, kind = sys.argv[1:4]
names = sorted(os.listdir(ref))
truth = {n: open(os.path.join(ref, n), "rb").read() for n in names}
where = {n: music for n in names}
seen = collections.Counter()
lock = threading.Lock()
def note(got, n):
    with lock:
        seen["right" if got == truth[n] else "zeros" if got == bytes(len(got)) else "wrong"] += 1
def whole(n):
    with open(os.path.join(where[n], n), "rb") as f:
        note(f.read(), n)
if kind == "same":
    for n in names:
        ts = [threading.Thread(target=whole, args=(n,)) for _ in range(2)]
        for t in ts: t.start()
        for t in ts: t.join()
    print("1. same file, two opens at once:", dict(seen))
else:
    for folder in range(8):
        os.makedirs(os.path.join(music, "F%d" % folder), exist_ok=True)
    order = names[:]
    random.shuffle(order)
    toread, tomove = order[: len(order) // 2], order[len(order) // 2 :]
    def reader(chunk):
        for n in chunk: whole(n)
    def mover():
        for n in tomove:
            os.rename(os.path.join(music, n), os.path.join(music, "F%d" % random.randrange(8), n))
    ts = [threading.Thread(target=reader, args=(toread[i::8],)) for i in range(8)]
    ts.append(threading.Thread(target=mover))
    for t in ts: t.start()
    for t in ts: t.join()
    print("2. different files, eight readers and one mover:", dict(seen))
EOF
}

# Renames one file at a time into five folders: "plain" to a free name, "over" onto an empty
# file of the same name made just before.
renames() {
  local i=0 name target
  for b in 0 1 2 3 4; do mkdir "$mnt/music/A$b"; done
  for written in "$ref"/*.mp3; do
    name=$(basename "$written")
    target="$mnt/music/A$((i % 5))/$name"
    i=$((i + 1))
    [ "$1" = over ] && { { : >"$target"; } 2>/dev/null || continue; }
    mv -f "$mnt/music/$name" "$target" 2>/dev/null
  done
  echo "3. renames ($1): $(find "$mnt/music" -maxdepth 1 -type f | wc -l) files left in music," \
    "names of none of the files: $(find "$mnt/music" -type f ! -name 'Track *' | wc -l)"
}

echo "fusefat $(dpkg-query -W -f '${Version}' fusefat 2>/dev/null), $files files, $rounds rounds"
for round in $(seq 1 "$rounds"); do
  echo "-- round $round"
  fresh; probe same; check
  fresh; probe different; check
  fresh; renames plain; check
  fresh; renames over; check
done
