#!/usr/bin/env python3
"""The demo's channel-ring models: the eight ring icons and the centre model of channel
select and the main lobby, each a flat coloured emblem of a few triangles (both sides
drawn, so that it shows whichever way it turns) with its own 32 x 32 texture, written with
tools/gx_writer.py.

The ring draws them in an orthographic view 135 units wide centred on the centre model:
each model stands at its place on the ring, icon i at -45 x i degrees from the top and
16.5 units out (the root frame's matrix), the centre model at the origin. The emblems lie
in the x-y plane facing the viewer, an icon 2.5 units in radius and the centre 6; each
hangs under its model's root frame and carries the animation about its own place.

Keys: the ring shows keys 0..29 looping in destination mode, 31..60 while it turns, 60..89
looping in channel mode, and loops every key of the centre model. An icon has 90 keys
through an index table over 60 poses: keys 0..59 a sway and bob of 30 keys a cycle, keys
60..89 one whole turn about the vertical axis. The centre model has 90 poses of one whole
turn in the view's plane.

Usage: ring_icons.py FOLDER   (the models and their textures go straight into FOLDER)
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gx_writer as gx  # noqa: E402
from gen_shell_resources import bmp  # noqa: E402

ICON_RADIUS = 2.5
PLACE_RADIUS = 16.5  # where the icons stand around the centre
CENTRE_RADIUS = 6.0
KEYS = 90
CYCLE = 30  # keys of one loop of the ring's key ranges
SWAY_DEGREES = 30.0
BOB = 0.25
TEXTURE_SIDE = 32

# (model file, emblem points, inner radius ratio (1 = a plain polygon), colour), slot by
# slot, then the centre.
ICONS = [
    ("에어리스", 3, 0.45, (230, 80, 60)),
    ("제미니", 4, 0.40, (240, 200, 60)),
    ("고수방", 5, 0.45, (200, 60, 200)),
    ("초보방", 4, 1.00, (90, 200, 90)),
    ("빈방", 6, 1.00, (150, 150, 170)),
    ("중수방2", 6, 0.55, (60, 170, 230)),
    ("중수방", 7, 0.55, (60, 110, 230)),
    ("타우르스", 8, 1.00, (210, 140, 60)),
]
CENTRE = ("중심", 8, 0.60, (225, 225, 245))

MODEL_FILES = [name + ".gx" for name, _, _, _ in ICONS] + [CENTRE[0] + ".gx"]


def rotation_y(degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    return [c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1]


def rotation_z(degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    return [c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]


def emblem_mesh(points, inner, radius):
    """A star of `points` points (a polygon when inner is 1) fanned from its centre, once
    facing the viewer and once facing away; texture coordinates map the emblem's square
    onto the texture."""
    outline = []
    corners = points if inner >= 1 else 2 * points
    for i in range(corners):
        r = radius if inner >= 1 or i % 2 == 0 else radius * inner
        a = math.pi / 2 + 2 * math.pi * i / corners  # the first point straight up
        outline.append((r * math.cos(a), r * math.sin(a)))
    f = gx.MeshFrame()
    for side, nz in ((0, -1.0), (1, 1.0)):
        base = len(f.positions) // 3
        for x, y in [(0.0, 0.0)] + outline:
            f.positions += [x, y, 0.0]
            f.normals += [0.0, 0.0, nz]
            f.uvs += [(x + radius) / (2 * radius), (radius - y) / (2 * radius)]
        for i in range(corners):
            a, b = base + 1 + i, base + 1 + (i + 1) % corners
            f.indices += [base, a, b] if side == 0 else [base, b, a]
    return gx.boxed(f)


def emblem_texture(colour):
    """The emblem's colour, light at the centre and darker towards a rim, with a few
    rings so that the turns show."""
    def pixel(x, y):
        d = math.hypot(x - 15.5, y - 15.5) / 16.0
        shade = 1.25 - 0.6 * d
        if int(d * 8) % 3 == 2:
            shade *= 0.75
        return tuple(max(0, min(255, int(c * shade))) for c in colour)
    return bmp(TEXTURE_SIDE, TEXTURE_SIDE, pixel)


def icon_poses():
    """60 poses: 30 of the sway and bob, then 30 of one whole turn; and the index table of
    the 90 keys over them."""
    poses = []
    for k in range(CYCLE):
        phase = 2 * math.pi * k / CYCLE
        sway = rotation_y(SWAY_DEGREES * math.sin(phase))
        poses.append(gx.multiply(gx.translation(0, BOB * math.sin(2 * phase), 0), sway))
    for k in range(CYCLE):
        poses.append(rotation_y(360.0 * k / CYCLE))
    table = [k % CYCLE if k < 2 * CYCLE else CYCLE + (k - 2 * CYCLE) for k in range(KEYS)]
    return poses, table


def place(slot):
    """The root matrix of ring slot `slot` (0..7): -45 x slot degrees from the top."""
    a = math.radians(45.0 * slot)
    return gx.translation(PLACE_RADIUS * math.sin(a), PLACE_RADIUS * math.cos(a), 0)


def model(name, points, inner, colour, radius, centre, matrix):
    w = gx.Writer()
    w.frame_head(gx.FRAME, name, matrix)
    w.frame_head(gx.FRAME, "emblem", gx.identity())
    texture = name + ".bmp"
    w.visual_head(gx.VISUAL).materials(gx.MATERIALS_NEW, [gx.Material(power=1.0, texture=texture)])
    w.mesh(gx.MESH_BOXED, [emblem_mesh(points, inner, radius)])
    if centre:
        w.animation(gx.ANIMATION, [rotation_z(-360.0 * k / KEYS) for k in range(KEYS)])
    else:
        poses, table = icon_poses()
        w.animation(gx.ANIMATION_INDEXED, poses, table)
    w.end()  # emblem
    w.end()  # root
    return w.bytes(), texture, emblem_texture(colour)


def write(path, data):
    temporary = path + ".part"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def main(folder):
    """Writes the nine models and their textures into folder. File names are Unicode on
    disk; inside the models the texture names are CP949, as the client reads them."""
    os.makedirs(folder, exist_ok=True)
    entries = [(n, p, i, c, ICON_RADIUS, False, place(slot)) for slot, (n, p, i, c) in enumerate(ICONS)]
    entries.append(CENTRE + (CENTRE_RADIUS, True, gx.identity()))
    for name, points, inner, colour, radius, centre, matrix in entries:
        data, texture, picture = model(name, points, inner, colour, radius, centre, matrix)
        write(os.path.join(folder, texture), picture)
        write(os.path.join(folder, name + ".gx"), data)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
