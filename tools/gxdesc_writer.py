#!/usr/bin/env python3
"""Writes the model description file "gxdesc.ini" (the "[Files]" section with one model
file name per model id 0 to 667, then model and attack sections of "key=value" lines) and
the models' part files (".xfi": the slot, the mount-matrix count when the slot is named,
the matrices as 16 numbers in row-vector order, the action count and the action triples,
every number followed by a comma).

The layouts are those of the C++ fixture writer of the model descriptions' tests
(tests/World/Model/GxDescWriter.h), byte for byte, so that a file made here reads
exactly as one made there; every value is written as given. Text is CP949.

    files = file_names({0: "legs01.gx", 1: "body01.gx"})
    sections = [Section("legs01.gx", ["anispeed=2"])]
    open("gxdesc.ini", "wb").write(write_ini(files, sections))
    open("legs01.xfi", "wb").write(write_xfi(PartFile("legs", 1, [translation(0, 1, 0)])))

Usage:
    gxdesc_writer.py demo FOLDER    writes the demo data's "gxdesc.ini", its part files and
                                    a quad model for every GX model and a small sheet for
                                    every sprite model it names: a few models,
                                    a robot of three parts (legs, body, an arm with its
                                    mirror) and one attack section for each mode
    gxdesc_writer.py sample FOLDER  writes FOLDER/sample.ini and FOLDER/sample.xfi, the
                                    fixture the tests compare with the C++ writer
Standard library only.
"""
import os
import sys
from dataclasses import dataclass, field
from typing import Dict, List, Optional

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gx_writer as gx  # noqa: E402
from fld_writer import bmp24  # noqa: E402

MODEL_COUNT = 668
HEADER = "; model descriptions\n"


def filler_name(model_id):
    """The name of an id the description leaves free: a sprite, whose part file may be
    missing without a complaint."""
    return "free%03d.bmp" % model_id


def file_names(named: Dict[int, str], count=MODEL_COUNT):
    """count entries, the named ids with their names, the others filler names."""
    return [named.get(i, filler_name(i)) for i in range(count)]


@dataclass
class Section:
    """A section: its name and its lines as written (normally "key=value")."""
    name: str
    lines: List[str] = field(default_factory=list)


@dataclass
class PartFile:
    """slot: a name ("legs") or a number ("1"), written as given; count: the matrix count
    written after a named slot (None writes none); matrices: 16 numbers each in the file's
    row-vector order; actions: (action id, first frame, last frame)."""
    slot: str
    count: Optional[int] = None
    matrices: List[List[float]] = field(default_factory=list)
    actions: List[tuple] = field(default_factory=list)
    action_count: Optional[int] = None  # None writes len(actions)


def number(value):
    """A number as both writers print it (C's %g)."""
    return "%g" % value


def write_ini(files, sections):
    text = HEADER + "[Files]\n"
    text += "".join(name + "\n" for name in files)
    for s in sections:
        text += "\n[" + s.name + "]\n"
        text += "".join(line + "\n" for line in s.lines)
    return text.encode("cp949")


def write_xfi(part: PartFile):
    text = part.slot + ",\n"
    if part.count is not None:
        text += "%d,\n" % part.count
    for m in part.matrices:
        text += "".join(number(v) + "," for v in m) + "\n"
    count = len(part.actions) if part.action_count is None else part.action_count
    text += "%d,\n" % count
    for a in part.actions:
        text += "%d,%d,%d,\n" % tuple(a)
    return text.encode("cp949")


def row_translation(x, y, z):
    """A placement in the file's row-vector order: the translation in the 13th to 15th
    numbers."""
    return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1]


# ---- the fixture both writers produce ----

def sample():
    """The description and part file of the golden comparison with the C++ writer."""
    files = file_names({0: "legs01.gx", 1: "body01.gx", 2: "arm01.gx", 3: "arm01r.gx", 5: "shot.bmp"})
    sections = [
        Section("legs01.gx", ["anispeed=1.5", "scale=2 // twice as large"]),
        Section("arm01.gx", ["pair=arm01r.gx", "aura=255 0 0", "aurascale=1 1.25", "auracycle=2"]),
        Section("APNormal", ["attacktypecount=2 sequence 150", "missile=shot.bmp NULL 0.5",
                             "explosion=NULL", "missile1=NULL", "explosion1=NULL"]),
    ]
    part = PartFile("body", 2, [row_translation(-0.5, 0.25, 0), row_translation(0.5, 0.25, 0)],
                    [(0, 0, 30), (5, 31, 45)])
    return write_ini(files, sections), write_xfi(part)


# ---- the demo data ----

DEMO_MODELS = {
    # the robot: legs carry the body, the body the arms (the left arm names its mirror)
    0: "legs01.gx", 1: "body01.gx", 2: "arm01.gx", 3: "arm01r.gx",
    # shots and their explosions
    10: "missile01.gx", 11: "shell01.gx", 12: "explo01.bmp", 13: "spark01.bmp",
    # a building with an aura and a light, and a tree
    20: "base01.gx", 21: "tree01.gx",
}
# The models the game preloads after login (wrecks, shots and explosions): plain quads here.
PRELOADED_IDS = [51, 42, 43, 52, 33, 53, 44, 45, 48, 162, 130, 161]
DEMO_MODELS.update({i: "preload%03d.gx" % i for i in PRELOADED_IDS})

ROBOT_ACTIONS = [(0, 0, 30), (1, 31, 60), (5, 61, 75)]

DEMO_PARTS = {
    "legs01.xfi": PartFile("legs", 1, [row_translation(0, 1.2, 0)], ROBOT_ACTIONS),
    "body01.xfi": PartFile("body", 6, [row_translation(-0.8, 0.4, 0), row_translation(0.8, 0.4, 0),
                                       row_translation(0, 0.9, 0), row_translation(-0.6, 0.8, 0),
                                       row_translation(0.6, 0.8, 0), row_translation(0, 0.3, 0.5)],
                           ROBOT_ACTIONS),
    "arm01.xfi": PartFile("larm", 0, [], ROBOT_ACTIONS),
    "arm01r.xfi": PartFile("rarm", 0, [], ROBOT_ACTIONS),
    "missile01.xfi": PartFile("-1", None, [], [(0, 0, 10)]),
    "shell01.xfi": PartFile("-1", None, [], []),
    "base01.xfi": PartFile("-1", None, [], [(0, 0, 0), (5, 0, 20)]),
    "tree01.xfi": PartFile("-1", None, [], []),
}
DEMO_PARTS.update({"preload%03d.xfi" % i: PartFile("-1", None, [], [(0, 0, 0)]) for i in PRELOADED_IDS})

DEMO_SECTIONS = [
    Section("legs01.gx", ["anispeed=1"]),
    Section("arm01.gx", ["pair=arm01r.gx"]),
    Section("missile01.gx", ["anispeed=2", "tail=small"]),
    Section("shell01.gx", ["scale=0.5", "tail=medium"]),
    Section("explo01.bmp", ["name=explo01.bmp", "size=2", "dimension=4 4", "blend=one-one"]),
    Section("spark01.bmp", ["name=spark01.bmp", "size=0.5", "blend=glow", "decal=all"]),
    Section("base01.gx", ["scale=1.5", "aura=80 160 255", "aura2=0 0 255 0", "aurascale=1 1.2",
                          "auramaterial=1", "auracycle=0.5", "lightcolor=255 220 160",
                          "lightsize=6", "lighttime=0"]),
    Section("tree01.gx", ["scale=1.2"]),
    # one attack of each mode
    Section("APNormal", ["attacktypecount=1 sync", "missile=missile01.gx NULL 1",
                         "explosion=explo01.bmp", "gxname=legs01.gx", "missilespeed=40",
                         "lightcolor=255 200 120", "lightsize=3", "lighttime=0.2"]),
    Section("AP1", ["attacktypecount=2 location", "missile=shell01.gx", "missile1=missile01.gx",
                    "explosion=spark01.bmp", "explosion1=explo01.bmp", "gxname=legs01.gx"]),
    Section("AP2", ["attacktypecount=3 sequence 120", "missile=missile01.gx", "explosion=spark01.bmp",
                    "gxname=body01.gx", "missilecount=2"]),
    Section("AP3", ["attacktypecount=2 transform 50", "missile=shell01.gx", "missile1=missile01.gx",
                    "explosion=NULL", "explosion1=explo01.bmp", "gxname=legs01.gx"]),
    Section("AP4", ["attacktypecount=1 respective", "missile=missile01.gx", "explosion=explo01.bmp",
                    "gxname=legs01.gx", "magazine=4"]),
]


def sprite_sheet(side=32):
    """A sheet of bright cells fading outwards, for the demo's sprite models."""
    def pixel(x, y):
        cx, cy = x % 8 - 3.5, y % 8 - 3.5
        v = max(0, 255 - int((cx * cx + cy * cy) * 20))
        return v, v * 3 // 4, v // 3
    return bmp24(side, side, pixel)


def write_file(path, data):
    with open(path + ".tmp", "wb") as out:
        out.write(data)
    os.replace(path + ".tmp", path)


# The demo's models as coloured boxes standing on their origin (width, height, depth; the
# colour of their skin): the robot's parts, its shots, the building, the tree and the wrecks
# and explosions the game preloads.
DEMO_BOXES = {
    "legs01.gx": ((1.1, 1.2, 0.9), (70, 90, 120)), "body01.gx": ((1.4, 0.9, 1.1), (150, 160, 175)),
    "arm01.gx": ((0.35, 0.35, 1.2), (220, 130, 40)), "arm01r.gx": ((0.35, 0.35, 1.2), (220, 130, 40)),
    "missile01.gx": ((0.25, 0.25, 0.7), (250, 230, 90)), "shell01.gx": ((0.4, 0.4, 0.4), (200, 200, 210)),
    "base01.gx": ((4.0, 2.5, 4.0), (120, 110, 150)), "tree01.gx": ((0.8, 3.5, 0.8), (40, 120, 50)),
}
PRELOAD_BOX = ((1.6, 1.6, 1.6), (255, 150, 40))


def box_skin(colour, side=16):
    """A skin of the colour with a light grain, so that the faces show their texture."""
    def pixel(x, y):
        shade = 1.0 - 0.15 * (((x * 7 + y * 13) % 5) / 4.0)
        return tuple(min(255, int(c * shade)) for c in colour)
    return bmp24(side, side, pixel)


BLANK_SPRITE = "blank.bmp"


def demo(folder):
    import demo_data  # the box model of the demo map's props
    os.makedirs(folder, exist_ok=True)
    fillers = [Section(filler_name(i), ["name=" + BLANK_SPRITE, "size=0.1", "blend=one-one"])
               for i in range(MODEL_COUNT) if i not in DEMO_MODELS]
    write_file(os.path.join(folder, "gxdesc.ini"), write_ini(file_names(DEMO_MODELS), DEMO_SECTIONS + fillers))
    for name, part in DEMO_PARTS.items():
        write_file(os.path.join(folder, name), write_xfi(part))
    for name in DEMO_MODELS.values():
        if name.endswith(".gx"):
            size, colour = DEMO_BOXES.get(name, PRELOAD_BOX)
            skin = name.replace(".gx", "_skin.bmp")
            write_file(os.path.join(folder, skin), box_skin(colour))
            write_file(os.path.join(folder, name), demo_data.box_model(name, size, skin))
        else:
            write_file(os.path.join(folder, name), sprite_sheet())
    # The ids the demo has no model of are tiny additive sprites of one black picture, drawn
    # as nothing, so that a battle effect naming one of them loads quietly.
    write_file(os.path.join(folder, BLANK_SPRITE), bmp24(8, 8, lambda x, y: (0, 0, 0)))


def main(argv):
    if len(argv) == 3 and argv[1] == "demo":
        demo(argv[2])
        return 0
    if len(argv) == 3 and argv[1] == "sample":
        os.makedirs(argv[2], exist_ok=True)
        ini, xfi = sample()
        write_file(os.path.join(argv[2], "sample.ini"), ini)
        write_file(os.path.join(argv[2], "sample.xfi"), xfi)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
