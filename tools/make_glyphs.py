#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the main window's glyphs and the application icon into ui/glyphs/.

The glyphs are 24-bit BMP files whose lower-left pixel holds the colour that the buttons draw
as transparent; the icon is a 32x32 PNG with an alpha channel. Only the standard library is
used, so the pictures can be redrawn anywhere: python3 tools/make_glyphs.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ui", "glyphs")

KEY = (255, 0, 255)  # the transparent colour of every glyph
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def blank(width, height, colour):
    return [[colour] * width for _ in range(height)]


def from_art(art, palette):
    rows = [line for line in art.strip("\n").split("\n")]
    width = len(rows[0])
    assert all(len(r) == width for r in rows), [len(r) for r in rows]
    return [[palette[c] for c in row] for row in rows]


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


def cross():
    # Two strokes two pixels wide, with a free border so the lower-left pixel stays the key.
    pixels = blank(12, 11, KEY)
    for r in range(9):
        for x in (1 + r, 2 + r, 9 - r, 10 - r):
            pixels[1 + r][x] = WHITE
    return pixels


def folder():
    art = """
..................
.oooo.............
oyyyyo............
oyyyyyoooooooo....
oyyyyyyyyyyyyyo...
oyyyyyyyyyyyyyo...
oyyyoooooooooooooo
oyyoYYYYYYYYYYYYYo
oyyoYYYYYYYYYYYYo.
oyoYYYYYYYYYYYYYo.
oyoYYYYYYYYYYYYo..
ooYYYYYYYYYYYYYo..
oooooooooooooooo..
..................
"""
    return from_art(art, {".": KEY, "o": (96, 64, 0), "y": (236, 196, 84),
                          "Y": (255, 222, 120)})


def loudspeaker():
    art = """
................
.......o........
......oo........
.....odo........
....oddo........
ooooddgo........
oggoddgo........
oggoddgo........
oggoddgo........
oggoddgo........
ooooddgo........
....oddo........
.....odo........
......oo........
.......o........
................
"""
    pixels = from_art(art, {".": KEY, "o": BLACK, "d": (64, 64, 64), "g": (160, 160, 160)})
    # Two sound waves: arcs around the cone's mouth.
    cx, cy = 6.5, 7.5
    for radius in (4.5, 7.5):
        for y in range(16):
            for x in range(9, 16):
                d = math.hypot(x - cx, y - cy)
                angle = math.degrees(math.atan2(y - cy, x - cx))
                if abs(d - radius) < 0.55 and abs(angle) < 50:
                    pixels[y][x] = BLACK
    return pixels


def info():
    # A blue square over the whole picture with rounded corners in the key colour, so that the
    # square itself is not drawn transparent; a white ring and a white letter i.
    width, height = 17, 18
    blue = (32, 88, 200)
    pixels = blank(width, height, blue)
    for x, y in ((0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1)):
        pixels[y][x] = KEY
    cx, cy = 8.0, 8.5
    for y in range(height):
        for x in range(width):
            if abs(math.hypot(x - cx, (y - cy) * 16 / 17) - 6.6) < 0.75:
                pixels[y][x] = WHITE
    for x in (7, 8, 9):
        pixels[4][x] = WHITE
        pixels[5][x] = WHITE
    for y in range(7, 13):
        pixels[y][8] = WHITE
        pixels[y][9] = WHITE
    pixels[7][7] = WHITE
    for x in (7, 8, 9, 10):
        pixels[12][x] = WHITE
    return pixels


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
    write_bmp(os.path.join(OUT, "cross.bmp"), cross())
    write_bmp(os.path.join(OUT, "folder.bmp"), folder())
    write_bmp(os.path.join(OUT, "loudspeaker.bmp"), loudspeaker())
    write_bmp(os.path.join(OUT, "info.bmp"), info())
    write_png(os.path.join(OUT, "ordalo.png"), icon())


if __name__ == "__main__":
    main()
