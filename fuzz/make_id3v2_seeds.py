#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes the seeds of fuzz/corpus/fuzz_id3v2/: small ID3v2 tags with one quirk each, so that
# the fuzzer starts from every layout the reader knows.
#   python3 fuzz/make_id3v2_seeds.py
import pathlib

OUT = pathlib.Path(__file__).resolve().parent / "corpus" / "fuzz_id3v2"
AUDIO = b"\xff\xfb\x90\x64" + bytes(60)


def syncsafe(n):
    return bytes((n >> s) & 0x7F for s in (21, 14, 7, 0))


def unsync(data):
    out = bytearray()
    for i, b in enumerate(data):
        out.append(b)
        if b == 0xFF and (i + 1 == len(data) or data[i + 1] == 0 or data[i + 1] >= 0xE0):
            out.append(0)
    return bytes(out)


def frame(version, fid, data, fmt=0, plain=False):
    if version == 2:
        return fid + len(data).to_bytes(3, "big") + data
    size = len(data).to_bytes(4, "big") if version == 3 or plain else syncsafe(len(data))
    return fid + size + bytes([0, fmt]) + data


def tag(version, body, flags=0, size=None):
    return b"ID3" + bytes([version, 0, flags]) + syncsafe(len(body) if size is None else size) + body


def utf16(text, bom=b"\xff\xfe", codec="utf-16-le"):
    return b"\x01" + bom + text.encode(codec)


SEEDS = {
    "v22-three-frames": tag(2, frame(2, b"TP1", b"\x00Abba") + frame(2, b"TAL", b"\x00Gold")
                        + frame(2, b"TP2", b"\x00Various") + bytes(20)),
    "v23-whole-tag-unsynchronised": tag(3, unsync(frame(3, b"TPE1", utf16("Bj\u00f6rk"))
                                                  + frame(3, b"TALB", b"\x00\xff\xe0")), 0x80),
    "v23-extended-header": tag(3, b"\x00\x00\x00\x06\x00\x00\x00\x00\x00\x10"
                               + frame(3, b"TPE1", b"\x00Abba") + bytes(16), 0x40),
    "v23-compressed-encrypted": tag(3, frame(3, b"TPE1", b"\x00\x00\x00\x10x\x9c", 0x80)
                                    + frame(3, b"TALB", b"\x80secret", 0x40)
                                    + frame(3, b"TALB", b"\x00Gold")),
    "v24-frame-flags": tag(4, frame(4, b"TPE1", b"\x01" + syncsafe(7) + unsync(utf16("\u00ff\u00e0")), 0x43)
                           + frame(4, b"TALB", b"\x03Gold") + bytes(10)),
    "v24-all-frames-unsynchronised": tag(4, frame(4, b"TPE1", unsync(utf16("\u041a\u0438\u043d\u043e")))
                                         + frame(4, b"TPE2", unsync(b"\x00\xff\xff")), 0x80),
    "v24-extended-header": tag(4, syncsafe(12) + b"\x01\x20\x05\x01\x02\x03\x04\x05"
                               + frame(4, b"TALB", b"\x00Gold") + bytes(30), 0x40),
    "v24-plain-size": tag(4, frame(4, b"TPE1", utf16("x" * 150), plain=True)
                          + frame(4, b"TALB", b"\x00Gold")),
    "v24-utf16-surrogates": tag(4, frame(4, b"TPE1", utf16("G \U0001d11e", b"\xfe\xff", "utf-16-be"))
                                + frame(4, b"TALB", b"\x01\xff\xfe\x3d\xd8a\x00\x00\xdc")
                                + frame(4, b"TPE2", b"\x02\x00A\x00\x00\x00B")),
    "v24-utf8-invalid-and-values": tag(4, frame(4, b"TPE1", b"\x03Mot\xf6rhead")
                                       + frame(4, b"TALB", b"\x03\x00Gold\x00Best\x00\x00")),
    "v24-picture-then-artist": tag(4, frame(4, b"APIC", b"\x00image/png\x00\x03\x00" + bytes(range(256)) * 8)
                                   + frame(4, b"TPE1", b"\x00Abba")),
    "v24-size-beyond-the-file": tag(4, frame(4, b"TPE1", b"\x03Beyonc\xc3\xa9")[:-1], size=5000),
    "v24-control-characters": tag(4, frame(4, b"TPE1", b"\x03\x1b]0;HACKED\x07\x1b[2J")
                                  + frame(4, b"TPE2", b"\x00\x09\x0a\x7f.")),
    "v24-artist-300-bytes": tag(4, frame(4, b"TPE1", b"\x03" + "\u00e4".encode() * 150)),
}


def id3v1(artist):
    return b"TAG" + b"title".ljust(30) + artist.ljust(30, b" ") + bytes(30 + 4 + 30) + b"\x0c"


# Files that end in an ID3v1 trailer as well; the target names folders from both tags.
TRAILED = {
    "v1-utf8-cut-at-29-bytes": (b"", id3v1("\u0410\u043b\u043b\u0430 \u041f\u0443\u0433\u0430\u0447\u0435\u0432\u0430 \u0410".encode()
                                             + b"\xd0\x00")),
    "v23-utf16-and-v1-low-bytes": (tag(3, frame(3, b"TPE1", utf16("\u041c\u0438\u0445\u0430\u0438\u043b"))),
                                   id3v1(bytes(ord(c) & 0xFF for c in "\u041c\u0438\u0445\u0430\u0438\u043b"))),
}

OUT.mkdir(parents=True, exist_ok=True)
for name, tag_bytes in SEEDS.items():
    (OUT / name).write_bytes(tag_bytes + AUDIO)
for name, (tag_bytes, trailer) in TRAILED.items():
    (OUT / name).write_bytes(tag_bytes + AUDIO + trailer)
