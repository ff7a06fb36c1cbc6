#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the main window's glyphs and the application icon into ui/glyphs/.

The glyphs are 24-bit BMP files whose lower-left pixel holds the colour that the buttons draw
as transparent, each drawn from one description at the window's own density (NAME.bmp) and at
twice that density for screens scaled to 200 % (NAME@2x.bmp); the icon is a 32x32 PNG with an
alpha channel. Only the standard library is used, so the pictures can be redrawn anywhere:
python3 tools/make_glyphs.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ui", "glyphs")

KEY = (255, 0, 255)  # the transparent colour of every glyph
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def render(width, height, scale, shade):
    """The glyph of width x height pixels drawn for `scale` times the density: each pixel takes
    the colour that shade(x, y) gives at its centre, x and y counted in the pixels of the glyph
    at the window's own density. Edges that slope or curve are drawn anew in the finer steps of
    the denser grid, not as blocks of enlarged pixels."""
    return [[shade((x + 0.5) / scale, (y + 0.5) / scale) for x in range(width * scale)]
            for y in range(height * scale)]


def write_bmp(path, pixels):
    height, width = len(pixels), len(pixels[0])
    assert pixels[height - 1][0] == KEY, path + ": the lower-left pixel must be the key colour"
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + data)


def write_png(path, pixels):
    height, width = len(pixels), len(pixels[0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for rgba in row:
            raw += bytes(rgba)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def cross(scale):
    # Two strokes two pixels wide at 45 degrees, with a free border so that the lower-left pixel
    # stays the key.
    def shade(x, y):
        if 1 <= y < 10 and (-0.5 <= x - y < 1.5 or 10.5 <= x + y < 12.5):
            return WHITE
        return KEY
    return render(12, 11, scale, shade)


def folder(scale):
    # The back with its tab, its corners cut, and the front flap leaning over it: a
    # parallelogram one pixel to the left for every two down, outlined one pixel wide.
    outline, back, front = (96, 64, 0), (236, 196, 84), (255, 222, 120)

    def shade(x, y):
        left, right = 7 - y / 2, 21.5 - y / 2
        if 6 <= y < 12 and left <= x < right:
            return outline if y < 7 or x < left + 1 or x >= right - 1 else front
        if 12 <= y < 13 and 0 <= x < 16:
            return outline
        tab = 1 <= y < 3 and 0 <= x < 6 and x + y >= 2.5 and x - y < 3.5
        body = 3 <= y < 13 and 0 <= x < 15 and x - y < 10.5
        if not (tab or body):
            return KEY
        inside = ((2 <= y < 3 and 1 <= x < 5) or (3 <= y < 4 and 1 <= x < 6) or
                  (4 <= y < 12 and 1 <= x < 14))
        return back if inside else outline
    return render(18, 14, scale, shade)


def loudspeaker(scale):
    # A box and a cone opening to the right, then two sound waves: arcs round the cone's mouth.
    grey, dark = (160, 160, 160), (64, 64, 64)

    def shade(x, y):
        if 9 <= x:
            for radius in (4.5, 7.5):
                d = math.hypot(x - 7, y - 8)
                angle = math.degrees(math.atan2(y - 8, x - 7))
                if abs(d - radius) < 0.55 and abs(angle) < 50:
                    return BLACK
            return KEY
        if 0 <= x < 4 and 5 <= y < 11:
            return grey if 1 <= x < 3 and 6 <= y < 10 else BLACK
        if 1 <= y < 15 and max(4, 8.5 - y, y - 7.5) <= x < 8:
            if 7 <= x:
                return BLACK
            if 6 <= x and 5 <= y < 11:
                return grey
            return dark if max(4, 9.5 - y, y - 6.5) <= x else BLACK
        return KEY
    return render(16, 16, scale, shade)


def info(scale):
    # A blue square over the whole picture with corners rounded off in the key colour, so that
    # the square itself is not drawn transparent; a white ring and a white letter i.
    width, height, radius = 17, 18, 2
    blue = (32, 88, 200)
    letter = ((7, 4, 10, 6), (8, 7, 10, 13), (7, 7, 8, 8), (7, 12, 11, 13))  # left, top, right, bottom

    def shade(x, y):
        if any(l <= x < r and t <= y < b for l, t, r, b in letter):
            return WHITE
        if abs(math.hypot(x - 8.5, (y - 9) * 16 / 17) - 6.6) < 0.75:
            return WHITE
        cx = min(max(x, radius), width - radius)
        cy = min(max(y, radius), height - radius)
        if math.hypot(x - cx, y - cy) > radius:
            return KEY
        return blue
    return render(width, height, scale, shade)


def icon():
    # The application icon: a yellow open folder on a black rounded square, a black note in it.
    size = 32
    clear = (0, 0, 0, 0)
    pixels = [[clear] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            dx = max(3.5 - x, x - 27.5, 0)
            dy = max(3.5 - y, y - 27.5, 0)
            d = math.hypot(dx, dy)
            if d <= 4:
                alpha = 255 if d <= 3.5 else int(255 * (4 - d) * 2)
                pixels[y][x] = (0, 0, 0, alpha)
    dark, light = (212, 160, 40, 255), (255, 214, 96, 255)
    for y in range(8, 26):
        for x in range(4, 28):
            pixels[y][x] = dark
    for y in range(6, 8):
        for x in range(4, 13):
            pixels[y][x] = dark
    for y in range(12, 26):
        skew = (26 - y) // 3
        for x in range(4 + skew, 28 - (1 if y < 25 else 0)):
            pixels[y][x] = light
    ink = (0, 0, 0, 255)
    for y in range(size):
        for x in range(size):
            if math.hypot((x - 14.0) / 3.2, (y - 22.0) / 2.4) <= 1.0:
                pixels[y][x] = ink
    for y in range(11, 22):
        pixels[y][16] = ink
        pixels[y][17] = ink
    for y, x0 in ((11, 18), (12, 18), (13, 19), (14, 20), (15, 20)):
        pixels[y][x0] = ink
        pixels[y][x0 + 1] = ink
    return pixels


def main():
    os.makedirs(OUT, exist_ok=True)
    for glyph in (cross, folder, loudspeaker, info):
        write_bmp(os.path.join(OUT, glyph.__name__ + ".bmp"), glyph(1))
        write_bmp(os.path.join(OUT, glyph.__name__ + "@2x.bmp"), glyph(2))
    write_png(os.path.join(OUT, "ordalo.png"), icon())


if __name__ == "__main__":
    main()
