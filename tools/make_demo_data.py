#!/usr/bin/env python3
"""Lays out the least client data a demo game folder needs to reach the login window:
the string and text tables, the server list and the login window's two bitmaps.

Usage: make_demo_data.py GAME_FOLDER [--name-server-port PORT]
"""
import argparse
import json
import os
import struct

STRING_TABLE_TEXTS = 274  # the client's string table has exactly this many slots
TEXT_SLOTS = (1994, 1995, 2014, 2046, 2047, 2049, 2051, 2054)  # what the login road shows


def bmp(width, height, pixel):
    """A 24-bit bottom-up BMP; pixel(x, y) gives (r, g, b) with y counted from the top."""
    stride = (width * 3 + 3) & ~3
    rows = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        rows += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return header + info + bytes(rows)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--name-server-port", type=int, default=7000)
    args = parser.parse_args()
    kvaro = os.path.join(args.folder, "kvaro")

    texts = ["demo text %d" % i for i in range(STRING_TABLE_TEXTS)]
    write(os.path.join(kvaro, "kr", "strtbl.dat"), "\0".join(texts).encode("utf-8"))
    lines = "".join("%d\tdemo text %d\n" % (slot, slot) for slot in TEXT_SLOTS)
    write(os.path.join(kvaro, "kr", "zttext.dat"), lines.encode("utf-8"))
    netconfig = {"ports": [args.name_server_port], "server": [{"ipaddr": "127.0.0.1", "kr": "Local demo server"}]}
    write(os.path.join(kvaro, "netconfig.json"), json.dumps(netconfig).encode("utf-8"))

    def background(x, y):
        return (20 + x * 40 // 400, 40 + y * 60 // 310, 120 + y * 80 // 310)

    def button(x, y):
        return (200, 190, 40) if y < 32 else (150, 140, 30)

    write(os.path.join(kvaro, "common", "접속창.bmp"), bmp(400, 310, background))
    write(os.path.join(kvaro, "common", "접속창버튼.bmp"), bmp(128, 64, button))


if __name__ == "__main__":
    main()
