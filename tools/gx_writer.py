#!/usr/bin/env python3
"""Writes GX model files: the chunk grammar of the client's model files (decimal tag,
number and end tokens around raw little-endian payloads), for every frame, mesh,
material-list, texture-name, visual-object, keyframe-track and baked-animation kind.

The layouts are those of the C++ fixture writer of the renderer's tests
(tests/Render/GxWriter.h), chunk for chunk and byte for byte, so that a file made here
reads exactly as one made there. A file is built by nesting the chunk writers as the
grammar nests the chunks; every field is written exactly as given.

    w = Writer()
    w.frame_head(FRAME, "root", identity())
    w.visual_head(VISUAL).materials(MATERIALS_NEW, [Material(texture="a.bmp")])
    w.mesh(MESH_BOXED, [quad(1.0)])
    w.end()
    open("model.gx", "wb").write(w.bytes())

Names (frame and texture names) are bytes as the client reads them, CP949; a str is
encoded as CP949. Standard library only.
"""
import struct
from dataclasses import dataclass, field
from typing import List

# The chunk kinds (the low 16 bits of a tag).
TRACK = 0x0000
FRAME_OLDEST = 0x0001
MESH_OLDEST = 0x0002
MATERIALS_OLDEST = 0x0003
TEXTURE_TEXT = 0x0004
END = 0x0006
VISUAL_OLD = 0x0007  # also the old material list inside a visual object
MESH_16 = 0x0008
ANIMATION_TRANSPOSED = 0x0009
FRAME_TEXT = 0x000A
FRAME_TEXT_FLAGS = 0x000B
MESH_TABLE = 0x000C
VISUAL = 0x000D
MATERIALS = 0x000E
TEXTURE_RAW = 0x000F
FRAME = 0x0010
ANIMATION = 0x0011
FRAME_ONE_MATRIX = 0x0012
TEXTURE_AND_ALPHA = 0x0013
MESH_SHADOW = 0x0014
MESH_BOXED = 0x0015
ANIMATION_INDEXED = 0x0016
MATERIALS_NEW = 0x0017

TAG_BASE = 0xFFFF0000
DEFAULT_FRAME_FLAGS = 0x210030  # a new frame's flags: children and visuals drawn, shadow, colour animation allowed

# Track kinds of a keyframe track.
TRACK_ROTATION = 0
TRACK_SCALE = 1
TRACK_POSITION = 2


def identity():
    return [1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0]


def translation(x, y, z):
    """Row-major, column vectors: the translation sits in floats 3, 7 and 11."""
    return [1.0, 0, 0, x, 0, 1.0, 0, y, 0, 0, 1.0, z, 0, 0, 0, 1.0]


def transposed(m):
    return [m[c * 4 + r] for r in range(4) for c in range(4)]


def multiply(a, b):
    """a x b of two row-major 4x4 matrices."""
    return [sum(a[r * 4 + k] * b[k * 4 + c] for k in range(4)) for r in range(4) for c in range(4)]


def _as_bytes(text):
    if isinstance(text, str):
        return text.encode("cp949")
    return bytes(text)


@dataclass
class Material:
    """One material of a material list."""
    colour1: int = 0xFFFFFFFF
    colour2: int = 0xFFFFFFFF
    colour4: int = 0
    power: float = 0.0
    colour3: int = 0
    flags: int = 0  # written for the kinds from 0x0007 on
    # The texture tag after the material: TEXTURE_TEXT, TEXTURE_RAW, TEXTURE_AND_ALPHA,
    # END (ends the list at once) or 0 (no tag at all).
    texture_kind: int = TEXTURE_RAW
    texture: object = b""
    alpha_texture: object = b""  # TEXTURE_AND_ALPHA only


@dataclass
class MeshFrame:
    """One mesh frame of a mesh; which arrays are written follows the mesh's per-frame
    flags. Counts are the arrays' own unless given (None)."""
    positions: List[float] = field(default_factory=list)  # 3 per vertex
    normals: List[float] = field(default_factory=list)  # 3 per normal
    uvs: List[float] = field(default_factory=list)  # 2 per vertex
    indices: List[int] = field(default_factory=list)
    shadow_vertices: List[float] = field(default_factory=list)  # 3 per vertex
    shadow_indices: List[int] = field(default_factory=list)
    box: List[float] = field(default_factory=list)  # 24 floats (0x0015 with positions)
    face_normals: List[float] = field(default_factory=list)  # 3 per triangle (0x0015)
    shadow_face_normals: List[float] = field(default_factory=list)  # 3 per shadow triangle (0x0015)
    vertex_count: int = None
    index_count: int = None
    normal_count: int = None  # the oldest kinds only


@dataclass
class Key:
    """A key of a keyframe track: frame number and four values (x, y, z, w)."""
    frame: int
    values: tuple = (0.0, 0.0, 0.0, 0.0)


class Writer:
    def __init__(self):
        self.out = bytearray()

    def bytes(self):
        return bytes(self.out)

    # ---- tokens ----

    def tag(self, kind):
        self.out += b"%dd{" % ((TAG_BASE + kind) & 0xFFFFFFFF)
        return self

    def number(self, value):
        self.out += b"%dd" % (value & 0xFFFFFFFF)
        return self

    def end(self):
        self.out += b"%dd" % (TAG_BASE + END)
        return self

    def text_float(self, value):
        # Digits and one point: what the reader's scanner skips after atof. The value is
        # first rounded to a 32-bit float, as the C++ writer holds it.
        value = struct.unpack("<f", struct.pack("<f", value))[0]
        self.out += b"%.4f" % abs(value)
        return self

    def u8(self, v):
        self.out += struct.pack("<B", v & 0xFF)
        return self

    def u16(self, v):
        self.out += struct.pack("<H", v & 0xFFFF)
        return self

    def u32(self, v):
        self.out += struct.pack("<I", v & 0xFFFFFFFF)
        return self

    def f32(self, v):
        self.out += struct.pack("<f", v)
        return self

    def floats(self, values):
        for v in values:
            self.f32(v)
        return self

    def raw(self, data):
        self.out += _as_bytes(data)
        return self

    # ---- chunks ----

    def frame_head(self, kind, name, matrix, flags=DEFAULT_FRAME_FLAGS):
        """A frame chunk's head: tag, name, matrix (transposed for the text kinds), the
        second matrix where the kind has one, and the flags where it has them. The
        children and the end() follow."""
        name = _as_bytes(name)
        self.tag(kind)
        text = kind in (FRAME_OLDEST, FRAME_TEXT, FRAME_TEXT_FLAGS)
        if text:
            self.number(len(name))
        else:
            self.u32(len(name))
        self.raw(name)
        self.floats(transposed(matrix) if text else matrix)
        if kind != FRAME_ONE_MATRIX:
            self.floats(identity())
        if kind in (FRAME_TEXT_FLAGS, FRAME, FRAME_ONE_MATRIX):
            self.u32(flags)
        return self

    def track(self, track_kind, last_frame, keys):
        """A keyframe track: kind 0 rotation, 1 scale, 2 position."""
        self.tag(TRACK).number(track_kind).number(last_frame).number(len(keys))
        for key in keys:
            self.u32(key.frame)
            for v in key.values:
                self.f32(v)
        return self.end()

    def animation(self, kind, matrices, indices=()):
        """A baked animation (0x0009 stores its matrices transposed; 0x0016 adds the index
        table)."""
        self.tag(kind).number(len(matrices))
        for m in matrices:
            self.floats(transposed(m) if kind == ANIMATION_TRANSPOSED else m)
        if kind == ANIMATION_INDEXED:
            self.number(len(indices))
            for i in indices:
                self.u16(i)
        return self.end()

    def materials(self, kind, materials, frame_table=()):
        """A material list of a kind; frame_table only for 0x000E and 0x0017."""
        self.tag(kind)
        raw = kind in (MATERIALS, MATERIALS_NEW)
        if raw:
            self.u32(len(materials)).u32(len(frame_table))
            for entry in frame_table:
                self.u32(entry)
        for m in materials:
            self.u32(m.colour1).u32(m.colour2).u32(m.colour4)
            if raw:
                self.f32(m.power)
            else:
                self.text_float(m.power)
            self.u32(m.colour3)
            if kind >= VISUAL_OLD:
                self.u32(m.flags)
            texture = _as_bytes(m.texture)
            if m.texture_kind == TEXTURE_TEXT:
                self.tag(TEXTURE_TEXT).number(len(texture)).raw(texture)
            elif m.texture_kind == TEXTURE_RAW:
                self.tag(TEXTURE_RAW).u32(len(texture)).raw(texture)
            elif m.texture_kind == TEXTURE_AND_ALPHA:
                alpha = _as_bytes(m.alpha_texture)
                self.tag(TEXTURE_AND_ALPHA).u32(len(texture)).raw(texture)
                self.u32(len(alpha)).raw(alpha)
            elif m.texture_kind == END:
                return self.end()
        return self.end()

    def mesh(self, kind, frames, per_frame_flags=0, frame_table=()):
        """A mesh of a kind. per_frame_flags and frame_table are written for 0x000C and
        above; the older kinds have one mesh frame."""
        self.tag(kind)
        raw = kind >= MESH_TABLE
        if raw:
            self.u8(per_frame_flags).u32(len(frames)).u32(len(frame_table))
            for entry in frame_table:
                self.u32(entry)
        else:
            self.number(0)
        for i, f in enumerate(frames):
            first = i == 0
            vertices = f.vertex_count if f.vertex_count is not None else len(f.positions) // 3
            indices = f.index_count if f.index_count is not None else len(f.indices)
            normals = f.normal_count if f.normal_count is not None else len(f.normals) // 3
            if raw:
                self.u32(vertices).u32(indices)
            else:
                self.number(vertices).number(indices).number(normals).number(0)
            if first or per_frame_flags & 2:
                self.floats(f.positions)
            if first or per_frame_flags & 4:
                self.floats(f.normals)
            if first or per_frame_flags & 1:
                self.floats(f.uvs)
            if first or per_frame_flags & 8:
                for index in f.indices:
                    if kind == MESH_OLDEST:
                        self.u32(index)
                    else:
                        self.u16(index)
            if kind >= MESH_SHADOW:
                self.u32(len(f.shadow_vertices) // 3).u32(len(f.shadow_indices))
                if first or per_frame_flags & 2:
                    self.floats(f.shadow_vertices)
                    for index in f.shadow_indices:
                        self.u16(index)
            if kind == MESH_BOXED:
                if first or per_frame_flags & 2:
                    self.floats(f.box)
                if first or per_frame_flags & (2 | 8):
                    self.floats(f.face_normals)
                    self.floats(f.shadow_face_normals)
        return self.end()

    def visual_head(self, kind):
        """A visual object's head (0x0007 or 0x000D); then the caller writes an optional
        material list, ignored_number() where the next tag asks for it, and the mesh."""
        return self.tag(kind)

    def ignored_number(self, value=0):
        """The number token a visual object reads and ignores before its mesh when the tag
        after its own is 0xFFFF0007 or lower."""
        return self.number(value)


# ---- geometry helpers ----

def box_of(positions):
    """The 8 corners (24 floats) of the positions' axis-aligned box in the reader's corner
    order: (min, max, max), (max, max, max), (min, max, min), (max, max, min), (min, min,
    min), (max, min, min), (min, min, max), (max, min, max)."""
    xs, ys, zs = positions[0::3], positions[1::3], positions[2::3]
    lo = (min(xs), min(ys), min(zs))
    hi = (max(xs), max(ys), max(zs))
    corners = [(lo[0], hi[1], hi[2]), (hi[0], hi[1], hi[2]), (lo[0], hi[1], lo[2]), (hi[0], hi[1], lo[2]),
               (lo[0], lo[1], lo[2]), (hi[0], lo[1], lo[2]), (lo[0], lo[1], hi[2]), (hi[0], lo[1], hi[2])]
    return [v for corner in corners for v in corner]


def face_normals_of(positions, indices):
    """normalize((p1 - p0) x (p2 - p0)) of every triangle, as the reader computes them."""
    out = []
    for t in range(0, len(indices) - 2, 3):
        p = [positions[3 * i:3 * i + 3] for i in indices[t:t + 3]]
        a = [p[1][k] - p[0][k] for k in range(3)]
        b = [p[2][k] - p[0][k] for k in range(3)]
        n = [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]
        length = sum(c * c for c in n) ** 0.5
        out += [c / length for c in n] if length > 0 else [0.0, 0.0, 0.0]
    return out


def boxed(frame):
    """The frame with its box and face normals filled in (for MESH_BOXED)."""
    frame.box = box_of(frame.positions)
    frame.face_normals = face_normals_of(frame.positions, frame.indices)
    if frame.shadow_vertices and frame.shadow_indices:
        frame.shadow_face_normals = face_normals_of(frame.shadow_vertices, frame.shadow_indices)
    return frame


def quad(half):
    """A quad in the z = 0 plane facing -z, one mesh frame of kind 0x0015 with its box and
    face normals (the C++ writer's Quad)."""
    f = MeshFrame()
    f.positions = [-half, -half, 0, half, -half, 0, half, half, 0, -half, half, 0]
    f.normals = [0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1]
    f.uvs = [0, 1, 1, 1, 1, 0, 0, 0]
    f.indices = [0, 1, 2, 0, 2, 3]
    f.box = [-half, half, 0, half, half, 0, -half, half, 0, half, half, 0,
             -half, -half, 0, half, -half, 0, -half, -half, 0, half, -half, 0]
    f.face_normals = [0, 0, -1, 0, 0, -1]
    return f
