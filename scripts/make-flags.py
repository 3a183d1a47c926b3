#!/usr/bin/env python3
"""Draws the 16 x 16 flag pictures of the shipped languages into languages/:
de.bmp, en.bmp and yy.bmp, the picture of a language without a flag of its own.

Plain 24-bit BMP files, written without any library:
    python3 scripts/make-flags.py [output folder]
"""
import os
import struct
import sys

SIZE = 16


def write_bmp(path, pixels):
    """pixels[y][x] = (r, g, b), row 0 at the top."""
    row_bytes = SIZE * 3  # 48, already a multiple of four
    image = bytearray()
    for row in reversed(pixels):  # BMP rows run bottom-up
        for r, g, b in row:
            image += bytes((b, g, r))
    header_size = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(image), 0, 0, header_size)
    info_header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, row_bytes * SIZE, 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(file_header + info_header + image)


def germany():
    black, red, gold = (0, 0, 0), (221, 0, 0), (255, 206, 0)
    return [[black if y < 5 else red if y < 11 else gold for _ in range(SIZE)] for y in range(SIZE)]


def united_kingdom():
    blue, white, red = (1, 33, 105), (255, 255, 255), (200, 16, 46)

    def colour(x, y):
        across = abs(x - y)
        down = abs(x + y - (SIZE - 1))
        c = blue
        if across <= 1 or down <= 1:
            c = white
        if across == 0 or down == 0:
            c = red
        if 5 <= x <= 10 or 5 <= y <= 10:
            c = white
        if 6 <= x <= 9 or 6 <= y <= 9:
            c = red
        return c

    return [[colour(x, y) for x in range(SIZE)] for y in range(SIZE)]


QUESTION_MARK = [
    ".####.",
    "##..##",
    "....##",
    "...##.",
    "..##..",
    "..##..",
    "......",
    "..##..",
    "..##..",
]


def unknown():
    field, border, mark = (222, 222, 222), (120, 120, 120), (60, 60, 60)
    pixels = [[field for _ in range(SIZE)] for _ in range(SIZE)]
    for i in range(SIZE):
        pixels[0][i] = pixels[SIZE - 1][i] = pixels[i][0] = pixels[i][SIZE - 1] = border
    top, left = 3, 5
    for dy, line in enumerate(QUESTION_MARK):
        for dx, cell in enumerate(line):
            if cell == "#":
                pixels[top + dy][left + dx] = mark
    return pixels


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "languages")
    os.makedirs(folder, exist_ok=True)
    for name, draw in (("de", germany), ("en", united_kingdom), ("yy", unknown)):
        path = os.path.join(folder, name + ".bmp")
        write_bmp(path, draw())
        print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
