#!/usr/bin/env python3
"""Writes passability files (".pas") from a grid of blocked cells: the width and height as
"<n>d", then row by row four numbers per cell, "0d 0d 0d 1d" for a blocked cell and
"0d 0d 0d 0d" for a free one (the client reads only the fourth).

Usage: pas_writer.py sample FOLDER   FOLDER/sample.pas, the fixture the C++ writer's test
                                     (tests/Fs/Path/PasWriter.h) compares with its own
       pas_writer.py demo FOLDER     FOLDER/demo.pas, the demo map's passability
Standard library only.
"""
import math
import os
import sys

DEMO_SIDE = 16  # tools/fld_writer.py's demo map
LAKE_RADIUS = 3.5  # its water cells
WALL_ROW = 4
WALL_GAP = (12, 13)  # east of the lake, so that the gap leads round it


def pas(grid):
    """The file's bytes; grid is a list of rows, each a list of truthy (blocked) cells."""
    height = len(grid)
    width = len(grid[0]) if height else 0
    lines = ["%dd %dd" % (width, height)]
    for row in grid:
        lines.append(" ".join("0d 0d 0d %dd" % (1 if blocked else 0) for blocked in row))
    return ("\n".join(lines) + "\n").encode("ascii")


def sample():
    """A 4 x 3 field: a blocked cell at (1, 0), a blocked column at x = 3 but for its middle."""
    return [[0, 1, 0, 1], [0, 0, 0, 0], [0, 0, 0, 1]]


def demo():
    """The demo map: the lake (the water cells) blocked, and a wall across the map in row 4
    with a gap of two cells in columns 12 and 13."""
    n = DEMO_SIDE
    centre = n * 0.5
    grid = []
    for r in range(n):
        row = []
        for c in range(n):
            lake = math.hypot(c + 0.5 - centre, r + 0.5 - centre) < LAKE_RADIUS
            wall = r == WALL_ROW and c not in WALL_GAP
            row.append(1 if lake or wall else 0)
        grid.append(row)
    return grid


def write(path, data):
    temporary = path + ".part"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def main(argv):
    if len(argv) != 2 or argv[0] not in ("sample", "demo"):
        print(__doc__, file=sys.stderr)
        return 2
    kind, folder = argv
    os.makedirs(folder, exist_ok=True)
    grid = sample() if kind == "sample" else demo()
    write(os.path.join(folder, kind + ".pas"), pas(grid))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
