#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Prints, for each file named on the command line, a line of four fields separated by tabs: the
# file, then the first non-empty artist, album and album artist mutagen reads from it (empty
# when it has none, "-" for all three when mutagen cannot read the file).
import sys

import mutagen
from mutagen.apev2 import APEv2

KEYS = {
    "artist": ["artist", "©ART", "Author", "TPE1"],
    "album": ["album", "©alb", "WM/AlbumTitle", "TALB"],
    "albumartist": ["albumartist", "album artist", "aART", "WM/AlbumArtist", "TPE2"],
}


def values(tags, key):
    found = []
    for name, value in tags.items():
        if name.lower() != key.lower():
            continue
        if hasattr(value, "text"):
            found += [str(v) for v in value.text]
        elif isinstance(value, list):
            found += [str(v) for v in value]
        else:
            found += str(value).split("\0")
    return found


def first(tags, names):
    for name in names:
        for value in values(tags, name):
            if value:
                return value
    return ""


for path in sys.argv[1:]:
    try:
        try:
            tags = mutagen.File(path).tags
        except Exception:
            tags = None
        # The APEv2 tag alone, where mutagen takes the stream for no stream of its kind.
        if tags is None and path.endswith((".ape", ".wv", ".mpc")):
            tags = APEv2(path)
    except Exception:
        print(f"{path}\t-\t-\t-")
        continue
    if tags is None:
        print(f"{path}\t\t\t")
        continue
    print("\t".join([path] + [first(tags, KEYS[k]) for k in ("artist", "album", "albumartist")]))
