#!/usr/bin/env python3
"""Draws the interface sprite sheets for a demo folder: one bitmap per sheet, each frame a
bevelled tile in the sheet's own colour, so that every frame the client cuts shows where it
lies. The frame tables are read from the client's own cutting table
(Source/Ui/Sprites/UiSheetTable.cpp), so the art always fits the code.

Usage: ui_sprite_art.py FOLDER   (writes FOLDER/<sheet file name> for every sheet)
"""
import colorsys
import os
import re
import struct
import sys

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Source", "Ui", "Sprites",
                     "UiSheetTable.cpp")
MADE_NOT_LOADED = {"SkillIcon"}  # a blank texture the client creates itself


def grid(count, w, h, per_line, dx, dy, x0=0, y0=0, down=False):
    rects = []
    for i in range(count):
        along, line = i % per_line, i // per_line
        column, row = (line, along) if down else (along, line)
        rects.append((x0 + column * dx, y0 + row * dy, w, h))
    return rects


GRIDS = {
    "NO_GRID": lambda: [],
    "Across": lambda n, w, h, k, dx, dy, x0=0, y0=0: grid(n, w, h, k, dx, dy, x0, y0),
    "Down": lambda n, w, h, k, dx, dy: grid(n, w, h, k, dx, dy, down=True),
}


def c_string(literal):
    """The bytes of a C string literal body with \\xHH escapes."""
    out = bytearray()
    i = 0
    while i < len(literal):
        if literal.startswith("\\x", i):
            out.append(int(literal[i + 2:i + 4], 16))
            i += 4
        else:
            out.append(ord(literal[i]))
            i += 1
    return bytes(out)


def parse_grid(text):
    m = re.fullmatch(r"(\w+)(?:\(([^)]*)\))?", text.strip())
    args = [int(a) for a in m.group(2).split(",")] if m.group(2) else []
    return GRIDS[m.group(1)](*args)


def read_sheets(source):
    """(file name, frame rectangles) for every sheet, guild marks included."""
    # The button layout of the sheets without placed frames, as the table defines it.
    button = [int(v) for v in re.search(r"constexpr UiGridCut Buttons\(std::uint32_t count\)\s*\{\s*"
                                        r"return Across\(count, (\d+), (\d+), (\d+), (\d+), (\d+)\);",
                                        source).groups()]
    GRIDS["Buttons"] = lambda n: grid(n, *button)
    listed = {}
    for name, body in re.findall(r"constexpr R (\w+)\[\] = \{(.*?)\};", source, re.S):
        listed[name] = [tuple(int(v) for v in r) for r in re.findall(r"\{(\d+), (\d+), (\d+), (\d+)\}", body)]
    sheets = []
    block = re.search(r"constexpr UiSheetSpec SHEETS\[\] = \{(.*?)\n\};", source, re.S).group(1)
    entry = re.compile(r'\{"((?:[^"\\]|\\x[0-9A-Fa-f]{2})*)", (\d+), ((?:\w+)(?:\([^)]*\))?), '
                       r'(?:LISTED\((\w+)\)|nullptr, 0)\}')
    for literal, count, grid_text, table in entry.findall(block):
        name = c_string(literal).decode("cp949")
        rects = parse_grid(grid_text) + (listed[table] if table else [])
        if len(rects) != int(count):
            raise SystemExit("%s: %d frames in the table, %s expected" % (name, len(rects), count))
        if name not in MADE_NOT_LOADED:
            sheets.append((name, rects))
    marks = parse_grid(re.search(r"GUILD_MARK\{\"guildMark\", \w+, (\w+\([^)]*\))", source).group(1))
    for path in re.findall(r'"kvaro/common/(guildMark[^"]*)"', source):
        sheets.append((path, marks))
    return sheets


def pow2(n):
    p = 1
    while p < n:
        p <<= 1
    return p


def bmp24(width, height, rows):
    """rows: top row first, each width * 3 bytes in blue, green, red order."""
    stride = (width * 3 + 3) & ~3
    pad = b"\0" * (stride - width * 3)
    data = b"".join(bytes(rows[y]) + pad for y in range(height - 1, -1, -1))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def colour(hue, light, sat=0.55):
    r, g, b = colorsys.hls_to_rgb(hue, light, sat)
    return bytes((int(b * 255), int(g * 255), int(r * 255)))


def draw_sheet(index, rects):
    width = pow2(max(x + w for x, y, w, h in rects))
    height = pow2(max(y + h for x, y, w, h in rects))
    rows = [bytearray(width * 3) for _ in range(height)]
    hue = (index * 0.137) % 1.0
    for n, (x, y, w, h) in enumerate(rects):
        # A tile lit from the top left, alternate frames a shade apart (pressed, hovered).
        base = 0.35 + 0.1 * (n % 3)
        for row in range(h):
            shade = colour(hue, base + 0.15 * (1 - row / max(h - 1, 1)))
            line = rows[y + row]
            line[x * 3:(x + w) * 3] = shade * w
            if row in (0, h - 1):
                edge = colour(hue, 0.85 if row == 0 else 0.15)
                line[x * 3:(x + w) * 3] = edge * w
            else:
                line[x * 3:x * 3 + 3] = colour(hue, 0.85)
                line[(x + w - 1) * 3:(x + w) * 3] = colour(hue, 0.15)
    return bmp24(width, height, rows)


def status_picture(width, height, hue):
    rows = []
    for y in range(height):
        rows.append(bytearray(colour(hue, 0.2 + 0.3 * y / (height - 1), 0.35) * width))
    return bmp24(width, height, rows)


def write(path, data):
    temporary = path + ".part"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def main(folder):
    with open(TABLE, encoding="utf-8") as f:
        sheets = read_sheets(f.read())
    os.makedirs(folder, exist_ok=True)
    for index, (name, rects) in enumerate(sheets):
        write(os.path.join(folder, name), draw_sheet(index, rects))
    # The two large pictures: the status strip across the top and the time box.
    write(os.path.join(folder, "status.bmp"), status_picture(1024, 40, 0.6))
    write(os.path.join(folder, "userinfo-time.bmp"), status_picture(120, 30, 0.1))
    # The battle lobby's match button (the lobby scene's picture button): its up and down
    # frames side by side.
    write(os.path.join(folder, "lobby-matchbutton.BMP"), draw_sheet(len(sheets), [(0, 0, 174, 256), (338, 0, 174, 256)]))


if __name__ == "__main__":
    main(sys.argv[1])
