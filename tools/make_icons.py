#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the application icon for the desktop's icon theme into dist/icons/.

ordalo.svg is the scalable icon, drawn on the 32x32 grid of the window's own icon so that both
look the same: a yellow open folder on a black rounded square, a black note in it. The 32x32
PNG is the window's pixel-drawn icon itself (make_glyphs.icon()); the other sizes are
rasterised from the SVG with rsvg-convert (Debian package librsvg2-bin). Re-run after a change:
python3 tools/make_icons.py
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
import make_glyphs  # noqa: E402  (the 32x32 drawing lives there, for the window)

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dist", "icons")

# The sizes the desktops look for in the hicolor theme.
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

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


if __name__ == "__main__":
    main()
