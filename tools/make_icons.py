#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the application icon for the desktop's icon theme into dist/icons/.

ordalo.svg is the scalable icon, drawn on the 32x32 grid of the window's own icon so that both
look the same: a yellow open folder on a black rounded square, a black note in it. The 32x32
PNG is the window's pixel-drawn icon itself (make_glyphs.icon()); the other sizes are
rasterised from the SVG with rsvg-convert (Debian package librsvg2-bin). ordalo.ico, the icon of
ordalo.exe, holds the sizes Windows shows (16 to 48 as bitmaps, 256 as PNG). Re-run after a
change: python3 tools/make_icons.py
"""
import os
import shutil
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
import make_glyphs  # noqa: E402  (the 32x32 drawing lives there, for the window)

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dist", "icons")

# The sizes the desktops look for in the hicolor theme.
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# The sizes of the Windows icon; from 256 on Windows takes PNG as it stands.
ICO_SIZES = (16, 24, 32, 48, 256)

SVG = """<?xml version="1.0" encoding="UTF-8"?>
<!-- SPDX-License-Identifier: MIT -->
<!-- Drawn by tools/make_icons.py on the 32x32 grid of the window's icon. -->
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">
  <rect width="32" height="32" rx="4" fill="#000000"/>
  <path d="M4 6H13V8H28V26H4Z" fill="#d4a028"/>
  <path d="M8.5 12H27V25H28V26H4V24.5Z" fill="#ffd660"/>
  <ellipse cx="14.5" cy="22.5" rx="3.7" ry="2.7" fill="#000000"/>
  <path d="M16 11H20L22 13.5V16H20V14.5L18 13V22H16Z" fill="#000000"/>
</svg>
"""


def main():
    rasteriser = shutil.which("rsvg-convert")
    if not rasteriser:
        sys.exit("make_icons: rsvg-convert is missing (apt-get install librsvg2-bin)")
    os.makedirs(OUT, exist_ok=True)
    svg = os.path.join(OUT, "ordalo.svg")
    with open(svg, "w", encoding="utf-8") as out:
        out.write(SVG)
    for size in SIZES:
        png = os.path.join(OUT, "ordalo-%d.png" % size)
        if size == 32:
            make_glyphs.write_png(png, make_glyphs.icon())
        else:
            subprocess.run([rasteriser, "-w", str(size), "-h", str(size), "-o", png, svg],
                           check=True)
    write_ico(os.path.join(OUT, "ordalo.ico"),
              [os.path.join(OUT, "ordalo-%d.png" % size) for size in ICO_SIZES])


def read_png(path):
    """The rows of an 8-bit RGBA PNG without interlacing (what rsvg-convert and write_png
    make), each a bytes object of red, green, blue, alpha."""
    with open(path, "rb") as png:
        data = png.read()
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 6, 0):
                sys.exit("make_icons: %s is no 8-bit RGBA PNG without interlacing" % path)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, stride, rows = zlib.decompress(idat), width * 4, []
    previous = bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up, corner = previous[x], previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                nearest = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                              (abs(guess - corner), 2, corner))[2]
                line[x] = (line[x] + nearest) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def ico_bitmap(width, height, rows):
    """One icon image as Windows keeps it: a 32-bit bitmap of twice the height (the colour
    rows, bottom up, then a mask that transparency makes unnecessary)."""
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes(row[x + i] for x in range(0, width * 4, 4) for i in (2, 1, 0, 3))
                      for row in reversed(rows))
    mask_stride = (width + 31) // 32 * 4
    return header + pixels + bytes(mask_stride * height)


def write_ico(path, pngs):
    images = []
    for png in pngs:
        width, height, rows = read_png(png)
        if width >= 256:
            with open(png, "rb") as whole:
                images.append((width, height, whole.read()))
        else:
            images.append((width, height, ico_bitmap(width, height, rows)))
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for width, height, image in images:
        data += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(path, "wb") as out:
        out.write(data + b"".join(image for _, _, image in images))


if __name__ == "__main__":
    main()
