#!/usr/bin/env python3
"""Writes terrain files (".fld") of every version and their shadow maps (".smp", 24-bit
BMP): the version word, the sizes as text, the terrain frame as a GX chunk (through
tools/gx_writer.py), the cell records, the texture-coordinate layers, vertex colours,
materials, liquid records, placed-object records and the height grid.

The layouts are those of the C++ fixture writer of the field's tests
(tests/World/FldWriter.h), field for field, so that a file made here reads exactly as one
made there; every value is written as given.

    f = Field(width=16, height=16)
    f.liquids.append(Liquid(cells=[LiquidCell(3, 4, level=1.0)]))
    open("map.fld", "wb").write(write(f))

Usage:
    fld_writer.py demo FOLDER [NAME]  writes FOLDER/NAME.fld and FOLDER/NAME.smp (NAME
                                      "demo"): a small map with two texture layers, a water
                                      area and a few placed objects
    fld_writer.py sample FOLDER       writes FOLDER/sample.fld, the fixture the field's
                                      tests compare with the C++ writer
Standard library only.
"""
import math
import os
import struct
import sys
from dataclasses import dataclass, field
from typing import List, Optional

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gx_writer as gx  # noqa: E402

NO_VERSION = 0
VERSIONS = [0x20001113, 0x20001114, 0x20001115, 0x20001116, 0x20001117, 0x20001118,
            0x20001119, 0x20001120, 0x20001121, 0x20001122, 0x20001123]
CELL_SIZE = 2.5
NEW_LAYER_WORD = 0x80808000  # layer 0 with material 0, layers 1 to 3 absent
OTHER_DIAGONAL = 240


def has_cell_records(v): return v >= 0x20001120
def has_layer_set(v): return v >= 0x20001122
def has_liquids(v): return v >= 0x20001114
def has_objects(v): return v >= 0x20001115
def has_height_grid(v): return v >= 0x20001119
def has_liquid_material(v): return v >= 0x20001117
def has_liquid_cell_records(v): return v >= 0x20001116
def has_emitters(v): return v >= 0x20001121


def grid_frame(w, h, heights, diagonals=(), vertex_count=None, index_count=None):
    """The terrain frame: a (w + 1) x (h + 1) corner grid of 2.5-unit cells, heights
    row-major, four corner numbers per cell in the mesh's order (the other order for a
    diagonal of 240)."""
    f = gx.MeshFrame()
    stride = w + 1
    for r in range(h + 1):
        for c in range(w + 1):
            at = r * stride + c
            f.positions += [c * CELL_SIZE, heights[at] if at < len(heights) else 0.0, r * CELL_SIZE]
            f.normals += [0.0, 1.0, 0.0]
            f.uvs += [float(c), float(r)]
    for r in range(h):
        for c in range(w):
            v00 = r * stride + c
            v10, v01 = v00 + 1, v00 + stride
            v11 = v01 + 1
            cell = r * w + c
            if cell < len(diagonals) and diagonals[cell] == OTHER_DIAGONAL:
                f.indices += [v10, v00, v11, v01]
            else:
                f.indices += [v00, v01, v10, v11]
    f.vertex_count = vertex_count
    f.index_count = index_count
    out = gx.Writer()
    out.frame_head(gx.FRAME, "terrain", gx.identity())
    out.visual_head(gx.VISUAL).mesh(gx.MESH_TABLE, [f])
    out.end()
    return out.bytes()


def material_chunk(texture="", colour=0xFFFFFFFF):
    """A material list of one material with a texture name (empty: no texture tag)."""
    m = gx.Material(colour1=colour, colour2=colour, texture_kind=gx.TEXTURE_RAW if texture else 0,
                    texture=texture)
    return gx.Writer().materials(gx.MATERIALS_NEW, [m]).bytes()


@dataclass
class CellRecord:
    first: int = 6
    second: int = 0
    diagonal: int = 0
    layer_vertex_count: int = 4


@dataclass
class LiquidCell:
    column: int = 0
    row: int = 0
    flow_u: float = 0.0
    flow_v: float = 0.0
    level: float = 0.0


@dataclass
class Emitter:
    angle: float = 0.0  # degrees
    speed: float = 0.0
    x: float = 0.0
    y: float = 0.0
    z: float = 0.0


@dataclass
class Liquid:
    type: int = 0  # 0 water, 1 magma
    material: bytes = field(default_factory=lambda: material_chunk("water.bmp"))  # from 0x20001117
    cells: List[LiquidCell] = field(default_factory=list)
    cell_count: Optional[int] = None  # as written; by default the cells'
    emitters: List[Emitter] = field(default_factory=list)
    emitter_count: Optional[int] = None


@dataclass
class Object:
    name: object = ""
    terminated: bool = True  # False fills all 260 bytes without a zero
    position: tuple = (0.0, 0.0, 0.0)
    direction: tuple = (0.0, 0.0, 1.0)
    up: tuple = (0.0, 1.0, 0.0)
    scale: tuple = (1.0, 1.0, 1.0)


@dataclass
class Field:
    version: int = 0x20001123  # NO_VERSION writes no version word
    reserved: tuple = (1, 2, 3, 4)
    width: int = 2
    height: int = 2
    size_text: bytes = b""  # replaces "<width>d<height>d" when set
    heights: List[float] = field(default_factory=list)  # mesh heights; zeros by default
    frame: bytes = b""  # replaces the grid frame when set
    cells: List[CellRecord] = field(default_factory=list)  # by default plain records
    # The layer set (from 0x20001122); layer arrays of 8 floats per cell, by default each
    # cell's corners (0,0), (0,1), (1,0), (1,1); words by default NEW_LAYER_WORD.
    layer_cell_count: Optional[int] = None
    layer_mask: int = 1
    layers: List[List[float]] = field(default_factory=list)
    layer_words: List[int] = field(default_factory=list)
    old_layer: List[float] = field(default_factory=list)  # before 0x20001122
    vertex_colours: List[int] = field(default_factory=list)
    material_count: Optional[int] = None
    materials: List[bytes] = field(default_factory=lambda: [material_chunk("grass.bmp")])
    cell_materials: List[int] = field(default_factory=list)  # before 0x20001122
    material_layers: List[int] = field(default_factory=list)  # from 0x20001122
    liquids: List[Liquid] = field(default_factory=list)
    liquid_count: Optional[int] = None
    objects: List[Object] = field(default_factory=list)
    object_count: Optional[int] = None
    height_grid: List[float] = field(default_factory=list)  # from 0x20001119; by default the mesh heights


CELL_CORNERS = [0.0, 0.0, 0.0, 1.0, 1.0, 0.0, 1.0, 1.0]


def _as_bytes(text):
    return text.encode("cp949") if isinstance(text, str) else bytes(text)


def _padded(values, n, fill):
    values = list(values)[:n]
    return values + [fill] * (n - len(values))


def write(f):
    """The bytes of a terrain file."""
    out = bytearray()
    u8 = lambda v: out.extend(struct.pack("<B", v & 0xFF))  # noqa: E731
    u16 = lambda v: out.extend(struct.pack("<H", v & 0xFFFF))  # noqa: E731
    u32 = lambda v: out.extend(struct.pack("<I", v & 0xFFFFFFFF))  # noqa: E731
    f32 = lambda v: out.extend(struct.pack("<f", v))  # noqa: E731
    v = f.version
    cells = f.width * f.height
    corners = (f.width + 1) * (f.height + 1)
    heights = _padded(f.heights, corners, 0.0)

    if v != NO_VERSION:
        u32(v)
    if v == 0x20001123:
        for r in f.reserved:
            u32(r)
    out += f.size_text or ("%dd%dd" % (f.width, f.height)).encode()

    records = f.cells or [CellRecord() for _ in range(cells)]
    out += f.frame or grid_frame(f.width, f.height, heights, [r.diagonal for r in records])

    if has_cell_records(v):
        total = 0
        for r in records:
            u8(r.first)
            u16(r.second)
            u8(r.diagonal)
            u8(r.layer_vertex_count)
            total += r.layer_vertex_count
    else:
        total = cells * 4

    if has_layer_set(v):
        count = cells if f.layer_cell_count is None else f.layer_cell_count
        u32(count)
        u32(f.layer_mask)
        present = 0
        for k in range(4):
            if not f.layer_mask & (1 << k):
                continue
            layer = f.layers[present] if present < len(f.layers) else CELL_CORNERS * count
            present += 1
            for x in layer:
                f32(x)
        for w in _padded(f.layer_words, count, NEW_LAYER_WORD):
            u32(w)
    else:
        layer = f.old_layer or CELL_CORNERS * (total // 4)
        for x in _padded(layer, total * 2, 0.0):
            f32(x)

    for c in _padded(f.vertex_colours, corners, 0xFFFFFFFF):
        u32(c)

    if v != NO_VERSION:
        u32(len(f.materials) if f.material_count is None else f.material_count)
        if not has_layer_set(v):
            for m in _padded(f.cell_materials, cells, 0):
                u8(m)
        else:
            for m in _padded(f.material_layers, len(f.materials), 0):
                u32(m)
    for m in f.materials:
        out += m

    if has_liquids(v):
        u32(len(f.liquids) if f.liquid_count is None else f.liquid_count)
        for liquid in f.liquids:
            u32(liquid.type)
            if has_liquid_material(v):
                out += liquid.material
            count = len(liquid.cells) if liquid.cell_count is None else liquid.cell_count
            u32(count)
            if count == 0:
                continue
            min_c = min([c.column for c in liquid.cells], default=255)
            min_r = min([c.row for c in liquid.cells], default=255)
            max_c = max([c.column for c in liquid.cells], default=0)
            max_r = max([c.row for c in liquid.cells], default=0)
            if has_liquid_cell_records(v):
                out += bytes([min_c, min_r] + [0] * 14)
                out += bytes([max_c, max_r] + [0] * 14)
                for c in liquid.cells:
                    u8(c.column)
                    u8(c.row)
                    u16(0)
                    f32(c.flow_u)
                    f32(c.flow_v)
                    f32(c.level)
            else:
                out += bytes([min_c, min_r, max_c, max_r])
                for c in liquid.cells:
                    u8(c.column)
                    u8(c.row)
            if has_emitters(v):
                u32(len(liquid.emitters) if liquid.emitter_count is None else liquid.emitter_count)
                for e in liquid.emitters:
                    for x in (e.angle, e.speed, e.x, e.y, e.z):
                        f32(x)

    if has_objects(v):
        u32(len(f.objects) if f.object_count is None else f.object_count)
        for o in f.objects:
            name = _as_bytes(o.name)[:260]
            out += name + (b"\0" if o.terminated else b"x") * (260 - len(name))
            for group in (o.position, o.direction, o.up, o.scale):
                for x in group:
                    f32(x)

    if has_height_grid(v):
        for x in _padded(f.height_grid or heights, corners, 0.0):
            f32(x)
    return bytes(out)


def bmp24(width, height, pixel):
    """A 24-bit BMP; pixel(x, y) gives (r, g, b) with y = 0 the top row."""
    stride = (width * 3 + 3) & ~3
    rows = bytearray()
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        rows += row + b"\0" * (stride - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return header + info + bytes(rows)


def sample():
    """The fixture the C++ writer's test builds the same way: a 3 x 2 field of the newest
    version with a water cell and a named object."""
    f = Field(width=3, height=2)
    f.heights = [float(c + 10 * r) for r in range(3) for c in range(4)]
    f.height_grid = [h + 100.0 for h in f.heights]
    f.liquids = [Liquid(cells=[LiquidCell(1, 0, level=50.0)], emitters=[Emitter(90.0, 1.0, 1.0, 5.0, 3.0)])]
    f.objects = [Object(name="rock.gx", position=(5.0, 0.0, 2.5))]
    return f


DEMO_SIDE = 16
DEMO_OBJECTS = ("rock.gx", "tree.gx", "house.gx")


def demo(objects=DEMO_OBJECTS):
    """A 16 x 16 map of the newest version: rolling ground with a basin, grass (layer 0)
    everywhere and a sand patch (layer 1, opaque) along the basin, a water area over the
    basin with one foam emitter, and a few placed objects on dry ground."""
    n = DEMO_SIDE
    stride = n + 1
    centre = (n * 0.5, n * 0.5)

    def ground(c, r):
        d = math.hypot(c - centre[0], r - centre[1])
        basin = -3.0 * max(0.0, 1.0 - d / 4.0)
        return basin + 0.6 * math.sin(c * 0.7) * math.cos(r * 0.5)

    f = Field(width=n, height=n)
    f.heights = [ground(c, r) for r in range(stride) for c in range(stride)]
    f.layer_mask = 0x3
    grass = []
    sand = []
    words = []
    water_cells = []
    for r in range(n):
        for c in range(n):
            # Grass repeats every cell; sand every two cells.
            grass += [c, r, c, r + 1, c + 1, r, c + 1, r + 1]
            sand += [x * 0.5 for x in (c, r, c, r + 1, c + 1, r, c + 1, r + 1)]
            d = math.hypot(c + 0.5 - centre[0], r + 0.5 - centre[1])
            words.append(0x80804100 if d < 5.5 else NEW_LAYER_WORD)  # layer 1 opaque with material 1
            if d < 3.5:
                water_cells.append(LiquidCell(c, r, flow_u=0.05, level=-0.8))
    f.layers = [grass, sand]
    f.layer_words = words
    f.materials = [material_chunk("grass.bmp"), material_chunk("sand.bmp")]
    f.material_layers = [0, 1]
    f.liquids = [Liquid(type=0, cells=water_cells,
                        emitters=[Emitter(angle=30.0, speed=0.5, x=centre[0] * CELL_SIZE, y=-0.8,
                                          z=centre[1] * CELL_SIZE)])]
    places = [(2.5, 3.0), (13.0, 2.5), (3.5, 12.5), (12.0, 13.0)]
    f.objects = []
    for i, (c, r) in enumerate(places):
        name = objects[i % len(objects)]
        f.objects.append(Object(name=name, position=(c * CELL_SIZE, ground(int(c), int(r)), r * CELL_SIZE),
                                direction=(math.sin(i), 0.0, math.cos(i))))
    return f


def demo_shadow(side=64):
    """The demo's shadow map: light ground darkened in the basin."""
    def pixel(x, y):
        d = math.hypot(x / side - 0.5, y / side - 0.5)
        v = int(255 - 90 * max(0.0, 1.0 - d * 4.0))
        return v, v, v
    return bmp24(side, side, pixel)


def main(argv):
    if len(argv) >= 3 and argv[1] == "demo":
        folder = argv[2]
        name = argv[3] if len(argv) > 3 else "demo"
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name + ".fld"), "wb") as out:
            out.write(write(demo()))
        with open(os.path.join(folder, name + ".smp"), "wb") as out:
            out.write(demo_shadow())
        return 0
    if len(argv) == 3 and argv[1] == "sample":
        os.makedirs(argv[2], exist_ok=True)
        with open(os.path.join(argv[2], "sample.fld"), "wb") as out:
            out.write(write(sample()))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
