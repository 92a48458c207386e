#!/usr/bin/env python3
"""Draws the skill trees' pictures and icon sheets for a demo folder, which the skill lab
shows and whose learned icons the skill deck copies into the battle's skill buttons:

    SkillTreePwr.bmp ... SkillTreeEtc.bmp   one tree each: a 360 x 360 picture (in a 512 x 512
                                            bitmap) with a socket under every skill's icon box
    SkillIconPwr.bmp ... SkillIconEtc.bmp   32 cells of 42 x 42, six to a column: cell k is
                                            skill k + 1 not yet learned (grey), cell k + 12 the
                                            same skill learned (in the tree's colour)

Each icon carries its skill's number, so a screenshot tells which skill a button shows. The
trees' sizes and the skills' places are read from the client's own table
(Source/Screens/SkillLab/SkillDeck.cpp), so the art always fits the code. Standard library
only.

Usage: skill_art.py FOLDER   (writes the ten bitmaps into FOLDER)
"""
import os
import re
import struct
import sys

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Source", "Screens", "SkillLab",
                     "SkillDeck.cpp")
NAMES = ["Pwr", "Dfns", "MB", "Env", "Etc"]
TITLES = ["POWER", "DEFENSE", "BASE", "CURSE", "ETC"]
# The trees' colours, as the skill lab writes their names (red, green, blue).
COLOURS = [(0xF1, 0x58, 0x6B), (0x3C, 0xC1, 0xFC), (0xF9, 0xBA, 0x26), (0x59, 0xDF, 0x67), (0xFD, 0xB5, 0xFA)]
ICON = 42
PER_COLUMN = 6
LEARNED_OFFSET = 12
SHEET_SIDE = 256           # 6 x 42 = 252 in a power-of-two texture
PICTURE_SIDE = 360
PICTURE_BITMAP = 512
PICTURE_LEFT, PICTURE_TOP = 78, 236   # where the skill lab draws the tree's picture

# Digits 3 wide and 5 high ('#' lit), drawn three times larger on the icons.
DIGITS = {
    "0": "####.##.##.####", "1": ".#.##..#..#.###", "2": "###..#####..###", "3": "###..####..####",
    "4": "#.##.####..#..#", "5": "####..###..####", "6": "####..####.####", "7": "###..#..#..#..#",
    "8": "####.#####.####", "9": "####.####..####",
}
# Block letters 5 wide and 7 high for the trees' titles.
LETTERS = {
    "A": ".###.#...##...#######...##...##...#", "B": "####.#...#####.#...##...##...#####.",
    "C": ".#####....#....#....#....#.....####", "D": "####.#...##...##...##...##...#####.",
    "E": "######....####.#....#....#....#####", "F": "######....####.#....#....#....#....",
    "N": "#...###..##.#.##..###...##...##...#", "O": ".###.#...##...##...##...##...#.###.",
    "P": "####.#...##...#####.#....#....#....", "R": "####.#...##...#####.#.#..#..#.#...#",
    "S": ".#####....#.....###.....#....######", "T": "#####..#....#....#....#....#....#..",
    "U": "#...##...##...##...##...##...#.###.", "W": "#...##...##...##.#.##.#.##.#.#.#.#.",
}


def read_trees(source):
    """The icon boxes' screen positions of every tree, in skill order."""
    sizes = [int(v) for v in re.search(r"TREE_SIZES\[SKILL_TREES\] = \{([^}]*)\}", source).group(1).split(",")]
    block = re.search(r"constexpr SkillEntry SKILLS\[SKILL_GLOBAL_COUNT\] = \{(.*?)\n\};", source, re.S).group(1)
    entries = [tuple(int(v) for v in m) for m in re.findall(r"\{" + r", ".join([r"(-?\d+)"] * 8) + r"\}", block)]
    if len(entries) != sum(sizes):
        raise SystemExit("SkillDeck.cpp: %d skills in the table, %d expected" % (len(entries), sum(sizes)))
    trees = []
    for size in sizes:
        trees.append([(e[6], e[7]) for e in entries[:size]])
        entries = entries[size:]
    return trees


class Canvas:
    """A 24-bit picture, top row first; pixels are (red, green, blue)."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.rows = [bytearray(width * 3) for _ in range(height)]

    def fill(self, x, y, w, h, rgb):
        x0, x1 = max(0, x), min(self.width, x + w)
        pixel = bytes((rgb[2], rgb[1], rgb[0]))
        for row in range(max(0, y), min(self.height, y + h)):
            self.rows[row][x0 * 3:x1 * 3] = pixel * (x1 - x0)

    def glyph(self, pattern, columns, x, y, scale, rgb, shadow):
        for cell, mark in enumerate(pattern):
            if mark == "#":
                cx, cy = x + cell % columns * scale, y + cell // columns * scale
                self.fill(cx + 1, cy + 1, scale, scale, shadow)
                self.fill(cx, cy, scale, scale, rgb)

    def bmp(self):
        stride = (self.width * 3 + 3) & ~3
        pad = b"\0" * (stride - self.width * 3)
        data = b"".join(bytes(self.rows[y]) + pad for y in range(self.height - 1, -1, -1))
        header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        return header + info + data


def scaled(rgb, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in rgb)


def grey(rgb):
    level = sum(rgb) // 3
    return (level, level, level)


def icon(canvas, x, y, skill, rgb, learned):
    """One 42 x 42 icon: a bevelled tile lit from the top, the skill's number in its middle."""
    base = rgb if learned else scaled(grey(rgb), 0.55)
    for row in range(ICON):
        canvas.fill(x, y + row, ICON, 1, scaled(base, 1.15 - 0.45 * row / (ICON - 1)))
    light, dark = scaled(base, 1.6), scaled(base, 0.35)
    canvas.fill(x, y, ICON, 2, light)
    canvas.fill(x, y, 2, ICON, light)
    canvas.fill(x, y + ICON - 2, ICON, 2, dark)
    canvas.fill(x + ICON - 2, y, 2, ICON, dark)
    text = str(skill)
    scale = 3
    width = len(text) * 4 * scale - scale
    ink = (255, 255, 255) if learned else (150, 150, 150)
    for n, digit in enumerate(text):
        canvas.glyph(DIGITS[digit], 3, x + (ICON - width) // 2 + n * 4 * scale, y + (ICON - 5 * scale) // 2, scale,
                     ink, (20, 20, 20))


def icon_sheet(tree, boxes):
    canvas = Canvas(SHEET_SIDE, SHEET_SIDE)
    rgb = COLOURS[tree]
    for k in range(len(boxes)):
        for frame, learned in ((k, False), (k + LEARNED_OFFSET, True)):
            icon(canvas, frame // PER_COLUMN * ICON, frame % PER_COLUMN * ICON, k + 1, rgb, learned)
    return canvas.bmp()


def tree_picture(tree, boxes):
    canvas = Canvas(PICTURE_BITMAP, PICTURE_BITMAP)
    rgb = COLOURS[tree]
    for row in range(PICTURE_SIDE):
        canvas.fill(0, row, PICTURE_SIDE, 1, scaled(rgb, 0.12 + 0.18 * row / (PICTURE_SIDE - 1)))
    # A socket around every icon box, which the skill lab draws the icons into.
    for bx, by in boxes:
        x, y = bx - PICTURE_LEFT, by - PICTURE_TOP
        canvas.fill(x - 4, y - 4, ICON + 8, ICON + 8, scaled(rgb, 0.7))
        canvas.fill(x - 2, y - 2, ICON + 4, ICON + 4, (8, 8, 12))
    # The tree's name along the bottom edge, left of the last skill.
    for n, letter in enumerate(TITLES[tree]):
        canvas.glyph(LETTERS[letter], 5, 8 + n * 12, PICTURE_SIDE - 16, 2, scaled(rgb, 1.3), (0, 0, 0))
    return canvas.bmp()


def write(path, data):
    temporary = path + ".part"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def main(folder):
    with open(TABLE, encoding="utf-8") as f:
        trees = read_trees(f.read())
    os.makedirs(folder, exist_ok=True)
    for tree, boxes in enumerate(trees):
        write(os.path.join(folder, "SkillTree%s.bmp" % NAMES[tree]), tree_picture(tree, boxes))
        write(os.path.join(folder, "SkillIcon%s.bmp" % NAMES[tree]), icon_sheet(tree, boxes))


if __name__ == "__main__":
    main(sys.argv[1])
