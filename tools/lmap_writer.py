#!/usr/bin/env python3
"""Writes map light files (".lmap"): a little-endian record count followed by the
records, each field in file order, byte for byte as the C++ test writer
(tests/World/LmapWriter.h) writes them.

    lights = [Light(group_id=1, base_radius=6.0, x=40.0, z=40.0, texture="lamp.bmp")]
    open("demo.lmap", "wb").write(lmap(lights))

Run as a program it writes the demo map's lights around a centre point:

    lmap_writer.py OUT.lmap [--centre X Z] [--texture NAME]
    lmap_writer.py --self-test

Texture names are bytes as the client reads them, CP949; a str is encoded as CP949.
Standard library only.
"""
import argparse
import struct
import sys
from dataclasses import dataclass
from typing import List, Optional, Union

RECORD_FIXED_BYTES = 57  # a record without its texture name
MAX_NAME_BYTES = 255     # the name's length is one byte
CHASE_FORWARD = 0
CHASE_BACKWARD = 1
CHASE_BACK_AND_FORTH = 2
DEFAULT_TEXTURE = "광원.bmp"  # the client's light decal texture


@dataclass
class Light:
    group_id: int = 0
    group_index: int = 0
    follower: int = 0          # 0: leads its group
    pulse_steps: int = 0       # 0: no pulse
    pulse_period: int = 0      # per step, in units of 10 ms
    radius_step: float = 0.0   # radius lost per step
    base_radius: float = 0.0
    x: float = 0.0
    y: float = 0.0
    z: float = 0.0
    red: int = 0
    green: int = 0
    blue: int = 0
    alpha: int = 0
    texture: Union[str, bytes] = b""
    chase: int = 0
    on_seconds: float = 0.0
    off_seconds: float = 0.0
    starts_lit: int = 0
    chase_mode: int = 0
    colour_pulse: int = 0      # 0 steady; 1 full to half; other full to black


def _name_bytes(name: Union[str, bytes]) -> bytes:
    data = name.encode("cp949") if isinstance(name, str) else bytes(name)
    if len(data) > MAX_NAME_BYTES:
        raise ValueError("texture name longer than %d bytes" % MAX_NAME_BYTES)
    return data


def record(light: Light) -> bytes:
    name = _name_bytes(light.texture)
    return (struct.pack("<IIBIIff3f4BB", light.group_id, light.group_index, light.follower,
                        light.pulse_steps, light.pulse_period, light.radius_step, light.base_radius,
                        light.x, light.y, light.z, light.red, light.green, light.blue, light.alpha,
                        len(name))
            + name
            + struct.pack("<BffBIB", light.chase, light.on_seconds, light.off_seconds,
                          light.starts_lit, light.chase_mode, light.colour_pulse))


def lmap(lights: List[Light], count: Optional[int] = None) -> bytes:
    """The whole file; count replaces the record count written in front."""
    head = struct.pack("<I", len(lights) if count is None else count)
    return head + b"".join(record(light) for light in lights)


def demo_lights(cx: float, cz: float, texture: Union[str, bytes] = DEFAULT_TEXTURE) -> List[Light]:
    """A steady lamp, a pulsing one, two fading ones and a chasing ring of six lights
    running back and forth, around (cx, cz)."""
    warm = dict(red=255, green=200, blue=120, alpha=255)
    lights = [
        Light(group_id=1, base_radius=6.0, x=cx, z=cz, texture=texture, **warm),
        Light(group_id=2, base_radius=7.0, radius_step=0.5, pulse_steps=6, pulse_period=8,
              x=cx + 15.0, z=cz, texture=texture, red=120, green=180, blue=255, alpha=255),
        Light(group_id=3, base_radius=5.0, colour_pulse=1, x=cx - 15.0, z=cz, texture=texture,
              red=255, green=80, blue=40, alpha=255),
        Light(group_id=4, base_radius=5.0, colour_pulse=2, x=cx, z=cz + 15.0, texture=texture,
              red=80, green=255, blue=80, alpha=255),
    ]
    ring = [(-5.0, -15.0), (0.0, -17.5), (5.0, -15.0), (7.5, -10.0), (5.0, -5.0), (0.0, -2.5)]
    for index, (dx, dz) in enumerate(ring, start=1):
        leads = index == 1
        lights.append(Light(group_id=5, group_index=index, follower=0 if leads else 1,
                            base_radius=3.0, x=cx + dx, z=cz + dz,
                            texture=texture if leads else b"", chase=1, on_seconds=0.3,
                            off_seconds=0.05, starts_lit=1 if leads else 0,
                            chase_mode=CHASE_BACK_AND_FORTH, **warm))
    return lights


# The bytes of GOLDEN_LIGHT, the same as the C++ writer's golden test expects.
GOLDEN_LIGHT = Light(group_id=0x01020304, group_index=7, follower=1, pulse_steps=3, pulse_period=10,
                     radius_step=0.5, base_radius=6.0, x=12.5, y=3.0, z=-4.25, red=0x11, green=0x22,
                     blue=0x33, alpha=0x44, texture="ab", chase=1, on_seconds=1.5, off_seconds=0.25,
                     starts_lit=1, chase_mode=2, colour_pulse=2)
GOLDEN_HEX = ("01000000" "04030201" "07000000" "01" "03000000" "0a000000" "0000003f" "0000c040"
              "00004841" "00004040" "000088c0" "11223344" "02" "6162" "01" "0000c03f" "0000803e"
              "01" "02000000" "02")


def self_test() -> int:
    assert lmap([GOLDEN_LIGHT]).hex() == GOLDEN_HEX, lmap([GOLDEN_LIGHT]).hex()
    assert len(record(Light())) == RECORD_FIXED_BYTES
    assert len(record(Light(texture="광원.bmp"))) == RECORD_FIXED_BYTES + 8
    assert lmap([], count=5) == b"\x05\x00\x00\x00"
    try:
        record(Light(texture=b"n" * 256))
        raise AssertionError("a name of 256 bytes was written")
    except ValueError:
        pass
    demo = demo_lights(40.0, 40.0)
    assert len(lmap(demo)) == 4 + sum(len(record(light)) for light in demo)
    print("lmap_writer self-test passed")
    return 0


def main(argv: List[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", nargs="?", help="the .lmap file to write")
    parser.add_argument("--centre", nargs=2, type=float, default=(40.0, 40.0), metavar=("X", "Z"))
    parser.add_argument("--texture", default=DEFAULT_TEXTURE, help="the leaders' texture name")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args(argv)
    if args.self_test:
        return self_test()
    if not args.out:
        parser.error("the output file is missing")
    with open(args.out, "wb") as out:
        out.write(lmap(demo_lights(args.centre[0], args.centre[1], args.texture)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
