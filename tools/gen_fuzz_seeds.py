#!/usr/bin/env python3
"""Writes the seeds of the fuzz drivers in tests/fuzz: small valid inputs of every format
they read, one folder per driver under OUTDIR (frames, json, strings, bmp, tga, tex, msk,
updatelist, zipnames, zip), and OUTDIR/stamp. Standard library only.

    gen_fuzz_seeds.py OUTDIR
"""
import io
import json
import os
import shutil
import struct
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fake_name_server  # noqa: E402
import fake_protocol as fp  # noqa: E402


def write_all(folder, seeds):
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


# ---- frames: a control byte (source, recorder state, receive sizes) and a byte stream ----
def frames():
    ping_reply = fp.frame(0x22, b"$" + fp.enc(5, 1))
    refused = fp.frame(0x22, b"  &")
    accepted = fp.frame(0x22, fake_name_server.profile_payload({}))
    redirect = fp.frame(0x22, b"!" + fp.s(b"127.0.0.1") + fp.enc(20001, 4))
    challenge = fp.frame(ord("$"), b'"" ' + fp.enc(1234, 2))
    server_s = fp.frame(ord("$"), b"S" + fp.enc(0x12345678, 5))
    clock = fp.frame(ord("$"), b"U " + fp.enc(1700000000, 5))
    notice = fp.frame(ord("$"), b"-(")
    chat = fp.frame(ord("#"), b"# " + fp.s(b"nick") + fp.s(b"hello"))
    move = fp.frame(ord("$"), b"&" + b" " * 20)
    field = fp.frame(ord("$"), b" ," + fp.enc(77, 4))
    seeds = {
        "ping.bin": b"\x00" + ping_reply + b"\0",
        "login-refused.bin": b"\x00" + refused + b"\0",
        "login-accepted.bin": b"\x10" + accepted + b"\0" + ping_reply + b"\0",
        "redirect.bin": b"\x20" + redirect + b"\0",
        "game-session.bin": b"\x01" + challenge + b"\0" + server_s + b"\0" + clock + b"\0" + notice,
        "recording.bin": b"\x09" + chat + move + field,
        "playback.bin": b"\x0d" + chat + move,
        "replay.bin": b"\x02" + chat + clock,
        "garbage-between.bin": b"\x31" + b"xyz\x9e !$abc" + ping_reply + b"\0\x9e\x1f$ " + ping_reply,
        "largest.bin": b"\x40" + fp.frame(ord("$"), b"L" + b"w" * 4090) + ping_reply,
    }
    return seeds


# ---- json: what the settings file and the server list hold ----
def json_seeds():
    config = (
        '{\r\n\t"language": "kr",\r\n\t"zoom": 70.00,\r\n\t"zoomFar": 200.00,\r\n\t"zoomFov": 0.52,\r\n'
        '\t"font": "\uad74\ub9bc\uccb4",\r\n\t"loginId": "a\\"b",\r\n\t"cameraFix": false,\r\n'
        '\t"scrollSpeed": 10,\r\n\t"selectServer": 0,\r\n\t"gamma": 100,\r\n\t"volume": -2000,\r\n'
        '\t"curUnitDeck": 2,\r\n\t"tradeRoomMode": 2,\r\n\t"fullScreen": true\r\n}'
    )
    netconfig = json.dumps({"ports": [7000, 65616], "server": [
        {"ipaddr": "127.0.0.1", "kr": "\ub85c\uceec", "en": "Local"}, {"ipaddr": "game.example", "kr": "b"}]})
    relaxed = "{'ports': [0x1F40, 017, -1], 'server': [{'ipaddr': 'h', 'kr': 'x\\u0041\\n'}], 'extra': {'a': [1, {'b': true}]}},"
    return {
        "config.json": config.encode("utf-8"),
        "netconfig.json": netconfig.encode("utf-8"),
        "relaxed.json": relaxed.encode("utf-8"),
        "unknown-members.json": b'{"x": [1, 2, {"y": "z"}], "gamma": 0x50, "zoom": 1e3, "volume": 500}',
        "empty.json": b"{}",
    }


# ---- strings: "strtbl.dat" (UTF-8 texts between NUL bytes) and "zttext.dat" lines ----
def strings():
    table = "\0".join(["\ubb38\uc790\uc5f4 %d" % i for i in range(20)] + ["", "line\\nbreak"]).encode("utf-8")
    text = ("0\tzero\n12\tA\\nB\n12\tsecond\ntext without tab\n3499\tlast \\v and \\m\n"
            "7\t\\t\\r\\\\ \\q\n").encode("utf-8") + "9\t".encode() + "\ud55c".encode("cp949") + b"\\x\n"
    return {"strtbl.dat": table, "zttext.dat": text, "mixed.dat": table[:40] + b"\n5\tfive\n"}


# ---- images ----
def bmp(width, height, bits, pixel_bytes, palette=None, compression=0):
    palette = palette or []
    stride = (width * bits + 31) // 32 * 4
    rows = bytearray()
    row_bytes = (width * bits + 7) // 8
    for y in range(height):
        row = pixel_bytes[y * row_bytes:(y + 1) * row_bytes]
        rows += row + b"\0" * (stride - len(row))
    pal = b"".join(struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 0) for c in palette)
    offset = 14 + 40 + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(rows), 2835, 2835,
                       len(palette), 0)
    return header + info + pal + bytes(rows)


def top_down(data):
    """The same file with a negative height (rows stored top row first)."""
    height = struct.unpack_from("<i", data, 22)[0]
    return data[:22] + struct.pack("<i", -height) + data[26:]


def v5_header(data):
    """The same file with the 124-byte info header of later Windows versions."""
    offset = struct.unpack_from("<I", data, 10)[0] + 84
    header = struct.pack("<2sIHHI", b"BM", len(data) + 84, 0, 0, offset)
    return header + struct.pack("<I", 124) + data[18:54] + b"\0" * 84 + data[54:]


def bmps():
    grey = [(i * 0x010101) for i in range(256)]
    return {
        "rgb24-4x4.bmp": bmp(4, 4, 24, bytes(range(48))),
        "rgb24-3x5.bmp": bmp(3, 5, 24, bytes((i * 7) & 0xFF for i in range(45))),
        "pal8-4x2.bmp": bmp(4, 2, 8, bytes([0, 1, 2, 255, 7, 8, 9, 10]), grey),
        "pal8-short.bmp": bmp(2, 2, 8, bytes([0, 1, 2, 3]), grey[:4]),
        "rgb16-2x2.bmp": bmp(2, 2, 16, struct.pack("<4H", 0x7C00, 0x03E0, 0x001F, 0x7FFF)),
        "rgb32-2x2.bmp": bmp(2, 2, 32, bytes(range(16))),
        "mono-8x2.bmp": bmp(8, 2, 1, b"\xaa\x55", [0, 0xFFFFFF]),
        "pal4-4x1.bmp": bmp(4, 1, 4, b"\x01\x23", grey[:16]),
        "rle8.bmp": bmp(2, 2, 8, b"\x02\x01\x00\x00", grey[:2], compression=1),
        "pal8-16x16.bmp": bmp(16, 16, 8, bytes(range(256)), grey),
        "rgb24-16x8.bmp": bmp(16, 8, 24, bytes((i * 3) & 0xFF for i in range(16 * 8 * 3))),
        "top-down.bmp": top_down(bmp(4, 2, 24, bytes(range(24)))),
        "v5-header.bmp": v5_header(bmp(2, 2, 32, bytes(range(16)))),
    }


def tga(width, height, bits, image_type, descriptor, pixels, palette=b""):
    header = struct.pack("<BBBHHBHHHHBB", 0, 1 if palette else 0, image_type, 0, 256 if palette else 0,
                         24 if palette else 0, 0, 0, width, height, bits, descriptor)
    return header + palette + pixels


def rle(pixels, bpp):
    out = bytearray()
    items = [pixels[i:i + bpp] for i in range(0, len(pixels), bpp)]
    i = 0
    while i < len(items):
        j = i
        while j + 1 < len(items) and items[j + 1] == items[i] and j - i < 127:
            j += 1
        if j > i:
            out += bytes([0x80 | (j - i)]) + items[i]
        else:
            out += bytes([0]) + items[i]
        i = j + 1
    return bytes(out)


def tgas():
    pal = bytes((i, i, i)[k] for i in range(256) for k in range(3))
    px24 = bytes((i * 11) & 0xFF for i in range(4 * 4 * 3))
    px32 = bytes((i * 5) & 0xFF for i in range(2 * 2 * 4))
    return {
        "rgb24-top.tga": tga(4, 4, 24, 2, 0x20, px24),
        "rgb24-bottom-mirror.tga": tga(4, 4, 24, 2, 0x10, px24),
        "rgb32.tga": tga(2, 2, 32, 2, 0x28, px32),
        "rgb16.tga": tga(2, 2, 16, 2, 0, struct.pack("<4H", 0x7C00, 0x83E0, 0x001F, 0xFFFF)),
        "pal8.tga": tga(4, 2, 8, 1, 0x20, bytes(range(8)), pal),
        "rle24.tga": tga(4, 4, 24, 10, 0x20, rle(b"\x01\x02\x03" * 10 + px24[:18], 3)),
        "rle8.tga": tga(4, 2, 8, 9, 0, rle(bytes([3, 3, 3, 3, 1, 2, 3, 4]), 1), pal),
        "rle32-long.tga": tga(2, 2, 32, 10, 0x20, b"\x87" + b"\x10\x20\x30\x40"),
    }


def tex(width, height, fill=0x11):
    out = struct.pack("<II", width, height)
    for texel in (2, 2, 4):
        block = bytes([fill]) * (width * height * texel)
        out += struct.pack("<I", len(block)) + block
    return out


def texes():
    return {
        "4x4.tex": tex(4, 4),
        "8x2.tex": tex(8, 2, 0xF0),
        "1x1.tex": tex(1, 1, 0xFF),
        "short-blocks.tex": struct.pack("<III", 4, 4, 8) + b"\0" * 8 + struct.pack("<I", 0) + struct.pack("<I", 4) + b"\1" * 4,
    }


def masks():
    # The drivers' texture is 4 x 4: masks of its size, larger, smaller and of other depths.
    red_left = bytes(b for y in range(4) for x in range(4) for b in ((0, 0, 255) if x < 2 else (0, 255, 0)))
    grey = [(i * 0x010101) for i in range(256)]
    return {
        "red-left.msk": bmp(4, 4, 24, red_left),
        "white-8x8.msk": bmp(8, 8, 24, b"\xff" * (8 * 8 * 3)),
        "small-2x1.msk": bmp(2, 1, 24, b"\xff\x00\x00\x00\xff\x00"),
        "pal8.msk": bmp(4, 4, 8, bytes([255, 0] * 8), grey),
        "rgb16.msk": bmp(4, 4, 16, struct.pack("<16H", *([0x7FFF] * 16))),
    }


# ---- the launcher: update-list lines and the download-server reply ----
def update_lines():
    return {
        "download.txt": b"1 kvaro/kr/strtbl.dat 1 0 \\kvaro\\kr",
        "four-fields.txt": b"7 patch/data.zip 6 0",
        "two-fields.txt": b"3 notice#text%next",
        "end.txt": b"-1",
        "end-letters.txt": b"-1abc",
        "spaces.txt": b"   2    newdir   2  0   \\sub   extra fields",
        "system.txt": b"4 sys/file.dll 1 1 \\",
        "tab.txt": b"5 a\tb 3 0 \\x\r\n",
        "server.txt": b"download.example:8080",
        "long-path.txt": b"9 " + b"p" * 63 + b" 9",
        "base-itself.txt": b"4 . 4 0 \\sub",
    }


# ---- zip entry names (CP949) and small archives ----
def zip_names():
    return {
        "plain.txt": b"readme.txt",
        "folder.txt": b"data/",
        "nested.txt": b"data/sub/file.bin",
        "backslash.txt": b"data\\file.bin",
        "korean.txt": "\uc790\ub8cc/\ud30c\uc77c.txt".encode("cp949"),
        "dots.txt": b"a/../b",
        "drive.txt": b"C:x",
        "device.txt": b"aux.txt",
        # Found by the fuzzing: these name the target folder itself once the file system
        # drops trailing dots and spaces.
        "space.txt": b" ",
        "dot-space.txt": b". ",
    }


def make_zip(entries, method=zipfile.ZIP_DEFLATED):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", method) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(2020, 5, 17, 12, 30, 10))
            info.compress_type = method
            z.writestr(info, data)
    return buffer.getvalue()


def zips():
    return {
        "one-file.zip": make_zip([("a.txt", b"hello" * 10)]),
        "stored.zip": make_zip([("b.bin", bytes(range(64)))], zipfile.ZIP_STORED),
        "folder-then-file.zip": make_zip([("d/", b""), ("d/e.txt", b"inside")]),
        "deep.zip": make_zip([("x/y/z.txt", b"deep")]),
        "empty.zip": make_zip([]),
    }


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    if os.path.isdir(out):
        shutil.rmtree(out)
    write_all(os.path.join(out, "frames"), frames())
    write_all(os.path.join(out, "json"), json_seeds())
    write_all(os.path.join(out, "strings"), strings())
    write_all(os.path.join(out, "bmp"), bmps())
    write_all(os.path.join(out, "tga"), tgas())
    write_all(os.path.join(out, "tex"), texes())
    write_all(os.path.join(out, "msk"), masks())
    write_all(os.path.join(out, "updatelist"), update_lines())
    write_all(os.path.join(out, "zipnames"), zip_names())
    write_all(os.path.join(out, "zip"), zips())
    with open(os.path.join(out, "stamp"), "w") as f:
        f.write("seeds\n")


if __name__ == "__main__":
    main()
