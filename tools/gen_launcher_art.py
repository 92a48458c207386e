#!/usr/bin/env python3
"""Writes the launcher's pictures: the 565x417 256-colour background bitmap and the
program icon (32x32 and 16x16). Made from simple shapes, so the build needs no art files.
Usage: gen_launcher_art.py OUT_FOLDER"""
import os
import struct
import sys

WIDTH, HEIGHT = 565, 417


def palette():
    # 0..127: a blue-grey ramp for the background; 128..255: a cyan ramp for the frame.
    entries = []
    for i in range(128):
        entries.append((20 + i // 4, 22 + i // 3, 28 + i // 2))
    for i in range(128):
        entries.append((0, 64 + i, 80 + i))
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in entries)


def background_pixel(x, y):
    # A dark vertical gradient with a framed panel where the status and bars sit.
    if 300 <= y <= 400 and 80 <= x <= 480 and (y in (300, 400) or x in (80, 480)):
        return 128 + 100
    return min(127, (y * 100) // HEIGHT + ((x // 16 + y // 16) % 2) * 3)


def write_background(path):
    row_bytes = (WIDTH + 3) & ~3
    pixels = bytearray()
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up rows
        row = bytes(background_pixel(x, y) for x in range(WIDTH))
        pixels += row + b"\0" * (row_bytes - WIDTH)
    colours = palette()
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, len(pixels), 2835, 2835, 256, 256)
    offset = 14 + len(info) + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    with open(path, "wb") as out:
        out.write(header + info + colours + pixels)


def icon_image(size):
    # 32-bit pixels bottom-up, then the AND mask (all opaque).
    pixels = bytearray()
    for y in range(size - 1, -1, -1):
        for x in range(size):
            edge = x in (0, size - 1) or y in (0, size - 1)
            # A "Z" across the square in the launcher's cyan.
            on_z = y < size // 5 or y >= size - size // 5 or abs((size - 1 - y) - x) <= size // 8
            if edge:
                b, g, r = 82, 49, 31
            elif on_z:
                b, g, r = 254, 255, 37
            else:
                b, g, r = 28, 28, 28
            pixels += struct.pack("<BBBB", b, g, r, 255)
    mask_row = ((size + 31) // 32) * 4
    mask = b"\0" * (mask_row * size)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return info + bytes(pixels) + mask


def write_icon(path):
    images = [icon_image(32), icon_image(16)]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    directory = b""
    for image, size in zip(images, (32, 16)):
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(path, "wb") as out:
        out.write(header + directory + b"".join(images))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_background(os.path.join(folder, "Background.bmp"))
    write_icon(os.path.join(folder, "ZeltAU.ico"))


if __name__ == "__main__":
    main()
