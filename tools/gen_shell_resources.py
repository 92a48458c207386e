#!/usr/bin/env python3
"""Generates the client's small stand-in pictures (no original artwork exists):
the program icon (104), the four connecting-dialog icons (136-139) as 32-bit .ico files,
and, with --bitmaps FOLDER, the login window's background (400 x 310) and button sheet
(128 x 64) as 24-bit bottom-up BMP files named as the client looks for them."""
import argparse
import os
import struct


def ico(size, pixel):
    """One-image .ico; pixel(x, y) -> (r, g, b, a) with y counted from the top."""
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        for x in range(size):
            r, g, b, a = pixel(x, y)
            rows.append(struct.pack('BBBB', b, g, r, a))
    xor = b''.join(rows)
    mask_row = ((size + 31) // 32) * 4
    andmask = b'\0' * (mask_row * size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
    image = header + xor + andmask
    return struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(image), 22) + image


def bmp(width, height, pixel):
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b'\0' * (stride - len(row))
        data += row
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def program_icon(x, y):
    edge = x in (0, 31) or y in (0, 31)
    if edge:
        return (20, 20, 60, 255)
    return (40 + x * 5, 60 + y * 4, 160, 255)


def spinner_icon(index):
    # Four quarter marks; icon n lights quarter n.
    def pixel(x, y):
        quarter = (1 if x >= 8 else 0) + (2 if y >= 8 else 0)
        if quarter == index:
            return (250, 200, 40, 255)
        return (90, 90, 110, 255)
    return pixel


def background(x, y):
    # Dark blue field with a lighter band where the controls sit.
    if 195 <= y <= 295 and 30 <= x <= 370:
        return (30, 40, 120)
    return (10, 15, 60 + (y * 120) // 310)


def button_sheet(x, y):
    # Cells, counted from the picture's bottom row: (0,0) id focus, (64,0) password focus,
    # (0,32) hover, (64,32) pressed. y here counts from the top, so bottom row 0 is y = 63.
    row_from_bottom = 63 - y
    cell = (1 if x >= 64 else 0) + (2 if row_from_bottom >= 32 else 0)
    return [(200, 60, 60), (60, 200, 60), (60, 60, 220), (230, 230, 60)][cell]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--icons', help='folder for the .ico files')
    parser.add_argument('--bitmaps', help='folder (kvaro/common) for the login bitmaps')
    args = parser.parse_args()
    if args.icons:
        os.makedirs(args.icons, exist_ok=True)
        with open(os.path.join(args.icons, 'Zelt.ico'), 'wb') as f:
            f.write(ico(32, program_icon))
        for n in range(4):
            with open(os.path.join(args.icons, 'Connecting%d.ico' % n), 'wb') as f:
                f.write(ico(16, spinner_icon(n)))
    if args.bitmaps:
        os.makedirs(args.bitmaps, exist_ok=True)
        with open(os.path.join(args.bitmaps, '접속창.bmp'), 'wb') as f:
            f.write(bmp(400, 310, background))
        with open(os.path.join(args.bitmaps, '접속창버튼.bmp'), 'wb') as f:
            f.write(bmp(128, 64, button_sheet))


if __name__ == '__main__':
    main()
