#!/usr/bin/env python3
"""Writes the demo map with everything the client reads to show it: the terrain
(tools/fld_writer.py's demo map, ".fld" and ".smp"), its layer and water textures, the
placed objects' models (boxes written with tools/gx_writer.py), its passability
(".pas", tools/pas_writer.py), the map's lights (".lmap",
tools/lmap_writer.py), and the files the client's resource load after the login reads: the
loading screen's two pictures, the effect textures, the ground aura's animated lists and
the light disc "광원.bmp". Every picture is a small 24-bit BMP of our own.

Usage: demo_data.py FOLDER [--name NAME] [--game GAME_FOLDER]
    FOLDER/NAME.fld, NAME.smp, NAME.pas, NAME.lmap (NAME "demo") and the textures and models, all in
    FOLDER (a data folder such as a game folder's "kvaro/common"). Every file is written
    under a temporary name and renamed; NAME.lmap comes last.
    With --game, the map also becomes a battle field of that game folder, laid out where
    the field entry reads it: the terrain entry GAME_FOLDER/kvaro/maps/NAME.fld (with rocks
    along the battle's wall) and its .smp, .pas and minimap .mmp, the description
    GAME_FOLDER/maps/NAME.json (its name and player count, for the rooms' map list) with its
    .mmp, and the lights GAME_FOLDER/NAME.lmap (read by the map's name alone, in the game
    folder).

The passability has, besides the lake and the long wall of tools/pas_writer.py's demo map,
the battle's wall (BATTLE_WALL): a short wall west of the lake that a robot south of it
(tools/battle_game_server.json) must walk round by its east end to reach the cells north of
it, all within 20 x 20 fine cells (three per terrain cell) of the path finder's reach.

The effect files are the ones the client's resource tables name
(Source/World/Model/EffectResourceTables.h); the demo map's device test checks that the load
finds every one of them. File names are Unicode on disk (the client reads CP949 names and
the system maps them). Standard library only.
"""
import argparse
import json
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fld_writer  # noqa: E402
import gx_writer as gx  # noqa: E402
import lmap_writer  # noqa: E402
import pas_writer  # noqa: E402

TEXTURE_SIDE = 32
SCREEN = (1024, 768)

# The textures of the resource load, each with the look of its use: (file, kind).
EFFECT_TEXTURES = [
    ("waterside.bmp", "streak"), ("a_select.bmp", "ring"), ("a_selecta.bmp", "ring_alpha"),
    ("dirripple.bmp", "ripple"), ("풍덩1.bmp", "ripple"), ("a_expmark.bmp", "scorch"),
    ("a_expmarka.bmp", "disc_alpha"), ("mb1_바닥1.bmp", "floor"), ("mb1_바닥1_op.bmp", "disc_alpha"),
    ("mb2_바닥1.bmp", "floor"), ("mb2_바닥1_op.bmp", "disc_alpha"), ("gridmark.bmp", "ring"),
    ("gridmarka.bmp", "ring_alpha"), ("광원.bmp", "light"), ("sight.bmp", "light"),
    # the sprite templates' sheets
    ("a_원.bmp", "ring"), ("a_원a.bmp", "ring_alpha"), ("smoke.bmp", "puff"), ("샘플3.bmp", "flare"),
    ("샘플3a.bmp", "disc_alpha"), ("a_ele.bmp", "flare"), ("a_elea.bmp", "disc_alpha"), ("a_flameT.bmp", "fire"),
    ("부상중.bmp", "puff"), ("부상중a.bmp", "disc_alpha"), ("fragment.bmp", "scorch"), ("화방.bmp", "fire"),
    ("화방a.bmp", "disc_alpha"), ("a_blacksmoke.bmp", "puff"), ("a_blacksmokea.bmp", "disc_alpha"),
    ("a_dust.bmp", "puff"), ("a_dusta.bmp", "disc_alpha"),
    # the beams' and ribbons' textures
    ("hwa_la_in_l.bmp", "beam"), ("eff_g2g2_bim.bmp", "beam"), ("a_mgtest.bmp", "beam"), ("chainli.bmp", "beam"),
    ("ele01040.bmp", "beam"), ("king01040.bmp", "beam"), ("다섯.bmp", "beam"), ("다섯a.bmp", "disc_alpha"),
    ("nmob20.bmp", "beam"), ("jskyk.bmp", "beam"), ("jlas-p2.bmp", "beam"), ("꼬리.bmp", "beam"),
]
# The ground auras' animated lists and the frames each names.
AURA_LISTS = [("에너맥.ifl", (90, 200, 255)), ("이지스.ifl", (255, 220, 90)), ("파워맥.ifl", (255, 90, 90))]
AURA_FRAMES = 4
LOADING_BACKGROUND = "scr04_s.bmp"
LOADING_OVERLAY = "loading-1.bmp"

# The map's textures: grass and sand in flat colours with a little grain, water in bands
# that show its movement.
GRASS = (60, 150, 50)
SAND = (215, 185, 100)
WATER = (40, 90, 210)
PROPS = {"rock.gx": ((1.4, 1.0, 1.2), (130, 125, 120)), "tree.gx": ((0.8, 4.0, 0.8), (40, 110, 40)),
         "house.gx": ((3.0, 2.5, 3.0), (170, 80, 60))}


def bmp(width, height, pixel):
    """A 24-bit BMP; pixel(x, y) gives (r, g, b) with y = 0 the top row."""
    return fld_writer.bmp24(width, height, pixel)


def bmp_rows(width, height, row):
    """A 24-bit BMP from whole rows: row(y) gives width x 3 bytes (r, g, b), y = 0 on top."""
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for y in reversed(range(height)):
        rgb = row(y)
        bgr = bytearray(len(rgb))
        bgr[0::3], bgr[1::3], bgr[2::3] = rgb[2::3], rgb[1::3], rgb[0::3]
        data += bgr + b"\0" * (stride - len(bgr))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def clamp(v):
    return max(0, min(255, int(v)))


def grain(colour, x, y, amount=18):
    n = ((x * 73856093) ^ (y * 19349663)) % 97 / 97.0 - 0.5
    return tuple(clamp(c + n * amount) for c in colour)


def effect_pixel(kind):
    """The pixel function of an effect texture's kind."""
    centre = (TEXTURE_SIDE - 1) / 2.0

    def distance(x, y):
        return math.hypot(x - centre, y - centre) / (TEXTURE_SIDE / 2.0)

    def pixel(x, y):
        d = distance(x, y)
        if kind == "light":
            v = clamp(255 * max(0.0, 1.0 - d) ** 0.7)
            return (v, v, v)
        if kind == "ring":
            return (80, 240, 120) if 0.65 <= d <= 0.9 else (0, 0, 0)
        if kind == "ring_alpha":
            return (255, 255, 255) if 0.65 <= d <= 0.9 else (0, 0, 0)
        if kind == "disc_alpha":
            v = clamp(255 * max(0.0, 1.0 - d))
            return (v, v, v)
        if kind == "ripple":
            v = clamp(200 * max(0.0, 1.0 - d) * (0.5 + 0.5 * math.cos(d * 12)))
            return (v // 2, v, v)
        if kind == "scorch":
            v = clamp(90 * max(0.0, 1.0 - d))
            return (v, v // 2, v // 3)
        if kind == "floor":
            return grain((120, 120, 130), x, y)
        if kind == "puff":
            v = clamp(220 * max(0.0, 1.0 - d))
            return (v, v, v)
        if kind == "flare":
            v = clamp(255 * max(0.0, 1.0 - d) ** 2)
            return (v, clamp(v * 0.8), clamp(v * 0.4))
        if kind == "fire":
            v = clamp(255 * max(0.0, 1.0 - d))
            return (v, clamp(v * 0.55), clamp(v * 0.1))
        if kind == "streak":
            v = clamp(255 * max(0.0, 1.0 - abs(y - centre) / centre) * (x / TEXTURE_SIDE))
            return (v, v, v)
        # a beam: bright along its middle row
        v = clamp(255 * max(0.0, 1.0 - abs(y - centre) / centre) ** 1.5)
        return (clamp(v * 0.6), clamp(v * 0.8), v)
    return pixel


def aura_frame(colour, phase):
    def pixel(x, y):
        c = (TEXTURE_SIDE - 1) / 2.0
        d = math.hypot(x - c, y - c) / (TEXTURE_SIDE / 2.0)
        ring = max(0.0, 1.0 - abs(d - 0.5 - 0.1 * phase) * 5)
        return tuple(clamp(v * ring) for v in colour)
    return pixel


def loading_background(y):
    """The loading screen: a dark blue gradient with a lighter band across the middle."""
    t = y / (SCREEN[1] - 1)
    band = 40 if 330 <= y < 440 else 0
    colour = bytes((clamp(10 + 30 * t + band), clamp(20 + 40 * t + band), clamp(60 + 90 * t + band)))
    return colour * SCREEN[0]


def loading_overlay(y):
    """The picture that fades in as the load goes on: a bright bar under the band."""
    if 470 <= y < 490:
        left = bytes((40, 40, 60)) * 112
        bar = bytes((120, 200, 255)) * 800
        return left + bar + left
    return bytes((0, 0, 0)) * SCREEN[0]


def box_model(name, size, colour_texture):
    """A box standing on its frame's origin, every face drawn both ways."""
    sx, sy, sz = size[0] / 2.0, size[1], size[2] / 2.0
    corners = [(-sx, 0, -sz), (sx, 0, -sz), (sx, 0, sz), (-sx, 0, sz),
               (-sx, sy, -sz), (sx, sy, -sz), (sx, sy, sz), (-sx, sy, sz)]
    faces = [(0, 1, 2, 3), (4, 7, 6, 5), (0, 4, 5, 1), (1, 5, 6, 2), (2, 6, 7, 3), (3, 7, 4, 0)]
    f = gx.MeshFrame()
    for face in faces:
        a, b, c, d = (corners[i] for i in face)
        ux = [b[k] - a[k] for k in range(3)]
        vx = [d[k] - a[k] for k in range(3)]
        n = [ux[1] * vx[2] - ux[2] * vx[1], ux[2] * vx[0] - ux[0] * vx[2], ux[0] * vx[1] - ux[1] * vx[0]]
        length = math.sqrt(sum(v * v for v in n)) or 1.0
        base = len(f.positions) // 3
        for p, uv in zip((a, b, c, d), ((0, 0), (1, 0), (1, 1), (0, 1))):
            f.positions += list(p)
            f.normals += [v / length for v in n]
            f.uvs += list(uv)
        f.indices += [base, base + 1, base + 2, base, base + 2, base + 3,
                      base, base + 2, base + 1, base, base + 3, base + 2]
    w = gx.Writer()
    w.frame_head(gx.FRAME, name, gx.identity())
    w.visual_head(gx.VISUAL).materials(gx.MATERIALS_NEW, [gx.Material(power=1.0, texture=colour_texture)])
    w.mesh(gx.MESH_BOXED, [gx.boxed(f)])
    w.end()
    return w.bytes()


# Where the demo's lights stand (world units; the map is 40 x 40): a steady warm lamp on the
# grass south of the lake, a pulsing blue one in the north-west corner and a chasing row of
# three at the east shore.
LAMP = (26.0, 34.0)
PULSE = (7.0, 7.0)
CHASE = [(33.0, 14.0), (35.0, 18.0), (33.0, 22.0)]


def demo_lights():
    warm = dict(red=255, green=200, blue=120, alpha=255)
    lights = [
        lmap_writer.Light(group_id=1, base_radius=6.0, x=LAMP[0], z=LAMP[1], texture=lmap_writer.DEFAULT_TEXTURE, **warm),
        lmap_writer.Light(group_id=2, base_radius=5.0, radius_step=0.5, pulse_steps=6, pulse_period=8, x=PULSE[0],
                          z=PULSE[1], texture=lmap_writer.DEFAULT_TEXTURE, red=120, green=180, blue=255, alpha=255),
    ]
    for index, (x, z) in enumerate(CHASE, start=1):
        leads = index == 1
        lights.append(lmap_writer.Light(group_id=3, group_index=index, follower=0 if leads else 1, base_radius=2.5,
                                        x=x, z=z, texture=lmap_writer.DEFAULT_TEXTURE if leads else b"", chase=1,
                                        on_seconds=0.4, off_seconds=0.1, starts_lit=1 if leads else 0,
                                        chase_mode=lmap_writer.CHASE_BACK_AND_FORTH, **warm))
    return lights


# The battle's wall: terrain row 11, columns 0 to 3 (fine cells x 0..11, y 33..35, widened
# by the layers' clearance), closed at the map's west edge and open east of column 3, where
# the lake's shore leaves a passage four fine cells wide.
BATTLE_WALL_ROW = 11
BATTLE_WALL_COLUMNS = range(0, 4)
# The description of the battle field for the map catalogue.
MAP_DESCRIPTION = {"name": {"kr": "데모 평원", "en": "Demo field"}, "players": 4}


def battle_grid():
    """The demo map's blocked cells with the battle's wall."""
    grid = pas_writer.demo()
    for c in BATTLE_WALL_COLUMNS:
        grid[BATTLE_WALL_ROW][c] = 1
    return grid


def battle_field():
    """The demo terrain with a rock on every cell of the battle's wall."""
    field = fld_writer.demo()
    stride = field.width + 1
    for c in BATTLE_WALL_COLUMNS:
        x = c + 0.5
        z = BATTLE_WALL_ROW + 0.5
        height = field.heights[BATTLE_WALL_ROW * stride + c]
        field.objects.append(fld_writer.Object(name="rock.gx", position=(x * fld_writer.CELL_SIZE, height,
                                                                          z * fld_writer.CELL_SIZE),
                                               direction=(math.sin(c), 0.0, math.cos(c))))
    return field


MINIMAP_SIDE = 128  # the catalogue cuts one 128 x 128 frame from the picture
ROCK = (120, 115, 110)


def minimap():
    """The battle field's minimap picture (".mmp", a BMP): one square per terrain cell, the
    lake in water blue, blocked ground in rock grey, the rest in grass green; row 0 on top."""
    grid = battle_grid()
    side = len(grid)
    lake = pas_writer.demo()

    def pixel(x, y):
        c = x * side // MINIMAP_SIDE
        r = y * side // MINIMAP_SIDE
        if not grid[r][c]:
            return GRASS
        centre = side * 0.5
        return WATER if math.hypot(c + 0.5 - centre, r + 0.5 - centre) < pas_writer.LAKE_RADIUS and lake[r][c] else ROCK
    return bmp(MINIMAP_SIDE, MINIMAP_SIDE, pixel)


# The part descriptions of the demo's items ("ztpartdesc.dat", written by tools/partdesc_writer.py
# into the language folder): (catalogue number as the server sends it, item name, line 0, line 1).
PART_DESCRIPTIONS_HEADER = "demo part descriptions: number, line, name, text"
PART_DESCRIPTIONS = [
    (1101, "Walker A", "A light pair of legs for the first robot.\nIt carries little but moves fast.",
     "Good on open ground."),
    (2101, "Frame B", "A body of plain steel plates.\x11\x04Enough room for one weapon arm.", ""),
    (3101, "Cannon C", "A short cannon: strong at close range,\nslow to reload.", "Pairs well with Frame B."),
    (4101, "Repair Kit", "Restores the hit points of one robot.", ""),
]

# The demo's runes ("rune_config.txt", written by tools/rune_config_writer.py into the common
# folder): (number, name, nick, bonus "keyword a,b,c", five resource values, effect lines).
RUNES = [
    (1, "Ember", "ember", "attack 3,0,0", (1, 0, 0, 0, 120), ["Attack +3 on any part"]),
    (2, "Granite", "granite", "armour 0,4,0", (0, 1, 0, 0, 150),
     ["Legs: armour +4", "Body: armour +2", "Arm: armour +1"]),
    (14, "Swift", "swift", "speed 0,0,2", (0, 0, 1, 0, 90), ["Legs: speed +2", "Others: nothing"]),
]


def write(path, data):
    temporary = path + ".part"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--name", default="demo")
    parser.add_argument("--game")
    args = parser.parse_args(argv)
    folder = args.folder
    os.makedirs(folder, exist_ok=True)
    out = lambda name, data: write(os.path.join(folder, name), data)  # noqa: E731

    # The resource load after the login.
    out(LOADING_BACKGROUND, bmp_rows(SCREEN[0], SCREEN[1], loading_background))
    out(LOADING_OVERLAY, bmp_rows(SCREEN[0], SCREEN[1], loading_overlay))
    for name, kind in EFFECT_TEXTURES:
        out(name, bmp(TEXTURE_SIDE, TEXTURE_SIDE, effect_pixel(kind)))
    for index, (name, colour) in enumerate(AURA_LISTS):
        frames = []
        for phase in range(AURA_FRAMES):
            frame = "aura%d_%d.bmp" % (index, phase)
            out(frame, bmp(TEXTURE_SIDE, TEXTURE_SIDE, aura_frame(colour, phase)))
            frames.append(frame)
        out(name, ("\r\n".join(frames) + "\r\n").encode("cp949"))
    # The map and its shadow map, its layers' and water's textures and its placed objects.
    out(args.name + ".fld", fld_writer.write(fld_writer.demo()))
    out(args.name + ".smp", fld_writer.demo_shadow())
    out(args.name + ".pas", pas_writer.pas(battle_grid()))
    out("grass.bmp", bmp(TEXTURE_SIDE, TEXTURE_SIDE, lambda x, y: grain(GRASS, x, y)))
    out("sand.bmp", bmp(TEXTURE_SIDE, TEXTURE_SIDE, lambda x, y: grain(SAND, x, y)))
    out("water.bmp", bmp(TEXTURE_SIDE, TEXTURE_SIDE,
                         lambda x, y: tuple(clamp(c * (0.55 + 0.45 * math.sin((x + y) * math.pi / 4))) for c in WATER)))
    for name, (size, colour) in PROPS.items():
        texture = name.replace(".gx", "_skin.bmp")
        out(texture, bmp(TEXTURE_SIDE, TEXTURE_SIDE, lambda x, y, c=colour: grain(c, x, y, 30)))
        out(name, box_model(name, size, texture))

    # The battle field of the game folder: its terrain entry, description and lights.
    if args.game:
        maps = os.path.join(args.game, "kvaro", "maps")
        descriptions = os.path.join(args.game, "maps")
        os.makedirs(maps, exist_ok=True)
        os.makedirs(descriptions, exist_ok=True)
        write(os.path.join(maps, args.name + ".fld"), fld_writer.write(battle_field()))
        write(os.path.join(maps, args.name + ".smp"), fld_writer.demo_shadow())
        write(os.path.join(maps, args.name + ".pas"), pas_writer.pas(battle_grid()))
        # The minimap beside each entry: the terrain entry's for the battle, the
        # description's for the rooms' map list.
        write(os.path.join(maps, args.name + ".mmp"), minimap())
        write(os.path.join(descriptions, args.name + ".mmp"), minimap())
        write(os.path.join(descriptions, args.name + ".json"),
              json.dumps(MAP_DESCRIPTION, ensure_ascii=False).encode("utf-8"))
        write(os.path.join(args.game, args.name + ".lmap"), lmap_writer.lmap(demo_lights()))

    # The lights last: once they are there, the whole folder is.
    out(args.name + ".lmap", lmap_writer.lmap(demo_lights()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
