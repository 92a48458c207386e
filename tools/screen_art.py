#!/usr/bin/env python3
"""Draws the menu screens' 1024x768 background pictures for a demo folder: a gradient in the
screen's own colour, a dark panel with a light edge wherever the screen places a widget (the
positions the screen builders use), and the screen's name in block letters, so that a
screenshot shows at once which screen was built and whether its widgets sit where they
belong. Standard library only.

Usage: screen_art.py FOLDER   (writes FOLDER/<picture name> for every screen)
"""
import os
import struct
import sys

WIDTH, HEIGHT = 1024, 768

# Block letters, 5 wide and 7 high, one text row per line ('#' lit).
FONT = {
    "A": ".###.#...##...#######...##...##...#", "B": "####.#...#####.#...##...##...#####.",
    "C": ".#####....#....#....#....#.....####", "D": "####.#...##...##...##...##...#####.",
    "E": "######....####.#....#....#....#####", "F": "######....####.#....#....#....#....",
    "G": ".#####....#....#..###...##...#.####", "H": "#...##...#######...##...##...##...#",
    "I": "#####..#....#....#....#....#..#####", "J": "..###...#....#....#....##...#.###..",
    "K": "#...##..#.###..#.#..#..#.#...##...#", "L": "#....#....#....#....#....#....#####",
    "M": "#...###.###.#.##.#.##...##...##...#", "N": "#...###..##.#.##..###...##...##...#",
    "O": ".###.#...##...##...##...##...#.###.", "P": "####.#...##...#####.#....#....#....",
    "Q": ".###.#...##...##...##.#.##..#..##.#", "R": "####.#...##...#####.#.#..#..#.#...#",
    "S": ".#####....#.....###.....#....######", "T": "#####..#....#....#....#....#....#..",
    "U": "#...##...##...##...##...##...#.###.", "V": "#...##...##...##...#.#.#..#.#...#..",
    "W": "#...##...##...##.#.##.#.##.#.#.#.#.", "X": "#...##...#.#.#...#...#.#.#...##...#",
    "Y": "#...##...#.#.#...#....#....#....#..", "Z": "#####....#...#...#...#...#....#####",
    "-": "." * 16 + "###" + "." * 16, " ": "." * 35,
}
assert all(len(g) == 35 for g in FONT.values())

BACK = (149, 717, 98, 47)           # the back button of most screens
SIDE = (718, 718, 111, 42)          # the button beside it that leads to the next shop or lab
LOBBY_WIDGETS = [(105, 160, 273, 470), BACK, (744, 626, 82, 28), (105, 653, 70, 30), (200, 653, 70, 30),
                 (295, 653, 70, 30), (630, 124, 319, 488), (881, 130, 50, 17), (881, 151, 50, 17),
                 (397, 691, 230, 76)]
ROOM_WIDGETS = [(650, 150, 268, 420), (473, 363, 79, 42), BACK, (659, 653, 70, 30), (754, 653, 70, 30),
                (849, 653, 70, 30), (746, 586, 78, 28), (397, 691, 230, 76)]
# The result scene's page tabs, its save-replay and close buttons and its twelve rows' names.
RESULT_WIDGETS = [(84, 86, 101, 54), (187, 86, 113, 54), (301, 86, 90, 54), (135, 591, 158, 73),
                  (789, 588, 126, 79)] + [(156, 211 + 31 * row, 177, 22) for row in range(12)]
MAIN_WIDGETS = [(478, 630, 69, 32), (723, 12, 291, 240), (120, 330, 146, 80), (292, 328, 40, 110),
                (694, 328, 40, 110), (492, 575, 40, 40)]

# The base shop's four lists (the shop's on the left, the own on the right; bodies above),
# its action button and the part's view; the base lab's six slot panels, its apply button
# and the base's view.
BASE_SHOP_PANELS = [(100, 232, 200, 150), (100, 394, 200, 150), (700, 232, 200, 150), (700, 394, 200, 150),
                    (470, 135, 75, 35), (390, 225, 230, 275)]
BASE_LAB_PANELS = [(x - 10, y - 8, 190, 160) for x, y in
                   ((425, 522), (125, 330), (724, 238), (724, 400), (125, 492), (125, 168))] + [
                   (477, 475, 59, 23), (396, 254, 230, 230)]

# file name -> (title, hue in degrees, widget rectangles x, y, w, h). No hue lets blue lead:
# the notice box the screenshot tests look for is a dark blue over the screen.
SCREENS = {
    "main.bmp": ("ZELT", 35, MAIN_WIDGETS),
    "lobby.bmp": ("LOBBY", 150, LOBBY_WIDGETS),
    "lobby-battle.bmp": ("BATTLE LOBBY", 5, LOBBY_WIDGETS),
    "QDXlobby.bmp": ("QDX LOBBY", 55, LOBBY_WIDGETS + [(801, 672, 108, 22)]),
    "slobby.bmp": ("SMALL LOBBY", 120, [(8, 564, 64, 32), (357, 124, 298, 350)]),
    "xlobby.bmp": ("TRADE LOBBY", 40, [(105, 320, 273, 353), BACK, (744, 626, 82, 28), (630, 124, 319, 488)]),
    "WAITINGROOM.bmp": ("WAITING ROOM", 140, ROOM_WIDGETS + [(121, 179, 262, 32)]),
    "bWAITINGROOM.bmp": ("BATTLE ROOM", 350, ROOM_WIDGETS + [(188, 146, 64, 32), (100, 385, 290, 60),
                                                             (192, 271, 19, 18), (245, 311, 19, 18),
                                                             (130, 215, 210, 37)]),
    "Replay.BMP": ("REPLAY", 25, ROOM_WIDGETS + [(192, 271, 200, 100), (349, 186, 21, 19)]),
    "lab.BMP": ("LAB", 110, [(718, 330, 192, 32), BACK, SIDE]),
    "remodel.BMP": ("REMODEL", 30, [BACK, SIDE]),
    "resource-shop.BMP": ("RESOURCE SHOP", 55, [BACK, SIDE]),
    "Guild.bmp": ("GUILD", 340, [BACK]),
    "exchange-shop.BMP": ("EXCHANGE SHOP", 75, [BACK, (260, 670, 146, 32)]),
    "skilllab.BMP": ("SKILL LAB", 95, [BACK]),
    "GSHOP.bmp": ("G-SHOP", 10, [BACK, SIDE, (613, 248, 147, 32)]),
    "base-shop.bmp": ("BASE SHOP", 20, [BACK, SIDE] + BASE_SHOP_PANELS),
    "base-lab.bmp": ("BASE LAB", 160, [BACK, SIDE] + BASE_LAB_PANELS),
    "multi-ex-shop.bmp": ("MULTI EXCHANGE", 65, [BACK, (260, 670, 146, 32)]),
    # The battle result scene's three pages.
    "DResult01.bmp": ("RESULT - LEVEL", 270, RESULT_WIDGETS),
    "DResult02.bmp": ("RESULT - BATTLE", 280, RESULT_WIDGETS),
    "DResult03.bmp": ("RESULT - BONUS", 290, RESULT_WIDGETS),
}


def hsv(hue, sat, val):
    """(blue, green, red) bytes of a colour given as hue degrees, saturation and value 0..1."""
    h = (hue % 360) / 60.0
    c = val * sat
    x = c * (1 - abs(h % 2 - 1))
    r, g, b = [(c, x, 0), (x, c, 0), (0, c, x), (0, x, c), (x, 0, c), (c, 0, x)][int(h) % 6]
    m = val - c
    return bytes(int((v + m) * 255) for v in (b, g, r))


def fill(rows, x, y, w, h, pixel):
    x0, x1 = max(0, x), min(WIDTH, x + w)
    for row in range(max(0, y), min(HEIGHT, y + h)):
        rows[row][x0 * 3:x1 * 3] = pixel * (x1 - x0)


def panel(rows, rect, hue):
    x, y, w, h = rect
    fill(rows, x - 2, y - 2, w + 4, h + 4, hsv(hue, 0.35, 0.85))
    fill(rows, x, y, w, h, hsv(hue, 0.6, 0.16))


def title(rows, text, hue, x, y, scale):
    lit = hsv(hue, 0.2, 1.0)
    shadow = hsv(hue, 0.8, 0.1)
    for n, letter in enumerate(text):
        glyph = FONT[letter]
        for cell, mark in enumerate(glyph):
            if mark == "#":
                cx, cy = x + (n * 6 + cell % 5) * scale, y + (cell // 5) * scale
                fill(rows, cx + 2, cy + 2, scale, scale, shadow)
                fill(rows, cx, cy, scale, scale, lit)


def ring(rows, hue, cx, cy, inner, outer):
    """A soft ring where channel select and the main lobby draw their eight icons."""
    shade = hsv(hue, 0.4, 0.55)
    for y in range(cy - outer, cy + outer + 1):
        dy = y - cy
        half_out = int((outer * outer - dy * dy) ** 0.5)
        half_in = int((inner * inner - dy * dy) ** 0.5) if abs(dy) < inner else 0
        if half_in:
            fill(rows, cx - half_out, y, half_out - half_in, 1, shade)
            fill(rows, cx + half_in, y, half_out - half_in, 1, shade)
        else:
            fill(rows, cx - half_out, y, 2 * half_out, 1, shade)


def picture(text, hue, widgets, with_ring=False):
    rows = []
    for y in range(HEIGHT):
        rows.append(bytearray(hsv(hue, 0.55, 0.18 + 0.42 * y / (HEIGHT - 1)) * WIDTH))
    # A lighter band across the middle, where the screens draw their content.
    for y in range(300, 470):
        rows[y] = bytearray(hsv(hue, 0.45, 0.30 + 0.25 * (1 - abs(y - 385) / 85)) * WIDTH)
    if with_ring:
        # The ring's view is centred on the window; its icons lie about 100 pixels out.
        ring(rows, hue, WIDTH // 2, HEIGHT // 2, 84, 124)
    for rect in widgets:
        panel(rows, rect, hue)
    title(rows, text, hue, 24, 24, 6)
    return bmp24(WIDTH, HEIGHT, rows)


def bmp24(width, height, rows):
    """rows: top row first, each width * 3 bytes in blue, green, red order."""
    data = b"".join(bytes(rows[y]) for y in range(height - 1, -1, -1))  # 1024 * 3 needs no padding
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def write(path, data):
    temporary = path + ".part"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, (text, hue, widgets) in SCREENS.items():
        write(os.path.join(folder, name), picture(text, hue, widgets, with_ring=name == "main.bmp"))


if __name__ == "__main__":
    main(sys.argv[1])
