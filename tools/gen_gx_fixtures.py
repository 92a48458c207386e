#!/usr/bin/env python3
"""Writes the model files that tests/Render/GxPythonWriter_test.cpp loads through the
client's reader, made with tools/gx_writer.py: between them they hold every frame, mesh,
material-list, texture-name, visual-object, keyframe-track and baked-animation kind. The
test builds the same models with the C++ fixture writer and compares the bytes too, so a
change here needs the same change there.

Usage: gen_gx_fixtures.py FOLDER
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gx_writer as gx  # noqa: E402


def every_kind():
    """A tree of the newer kinds: the root (0x0010) with a two-material list (0x0017,
    textures 0x000F and 0x0013) on a boxed mesh with shadow geometry (0x0015) and an indexed
    animation (0x0016); its child "arm" (0x0012) with a 0x000E list (texture 0x0004) on a
    0x0014 mesh and a 0x0011 animation; the arm's child "hand" (0x000B) with an old visual
    object (0x0007 with the old list 0x0007 inside) on a 0x0008 mesh and a transposed
    animation (0x0009); and the root's child "leg" (0x000A) with a visual object without
    materials on a vertex-animated 0x000C mesh."""
    w = gx.Writer()
    w.frame_head(gx.FRAME, "root", gx.translation(1, 2, 3))
    red = gx.Material(colour2=0x80000000, texture="red.bmp")
    glow = gx.Material(flags=2, power=4.0, texture_kind=gx.TEXTURE_AND_ALPHA, texture="glow.bmp",
                       alpha_texture="glow_a.bmp")
    body = gx.quad(1.0)
    body.shadow_vertices = [-1, -1, 0, 1, -1, 0, 0, 1, 0]
    body.shadow_indices = [0, 1, 2]
    body.shadow_face_normals = [0, 0, 1]
    w.visual_head(gx.VISUAL).materials(gx.MATERIALS_NEW, [red, glow], [0, 1, 1])
    w.mesh(gx.MESH_BOXED, [body])
    w.animation(gx.ANIMATION_INDEXED, [gx.identity(), gx.translation(0, 5, 0), gx.translation(0, 10, 0)],
                [0, 1, 2, 1, 0])

    w.frame_head(gx.FRAME_ONE_MATRIX, "arm", gx.translation(0, 1, 0), 0x10030)
    arm = gx.quad(0.5)
    arm.shadow_vertices = [0, 0, 0, 0.5, 0, 0, 0, 0.5, 0]
    arm.shadow_indices = [0, 1, 2]
    w.visual_head(gx.VISUAL).materials(gx.MATERIALS, [gx.Material(flags=0x10000, texture_kind=gx.TEXTURE_TEXT,
                                                                  texture="arm.bmp")])
    w.mesh(gx.MESH_SHADOW, [arm])
    w.animation(gx.ANIMATION, [gx.translation(0, 1, k) for k in range(4)])

    w.frame_head(gx.FRAME_TEXT_FLAGS, "hand", gx.translation(0, 0, 2), 0x30)
    w.visual_head(gx.VISUAL_OLD).materials(gx.VISUAL_OLD, [gx.Material(power=1.5, flags=0x40000,
                                                                       texture="hand.bmp")])
    w.ignored_number()
    w.mesh(gx.MESH_16, [gx.quad(0.25)])
    w.animation(gx.ANIMATION_TRANSPOSED, [gx.translation(1, 0, 0), gx.translation(2, 0, 0)])
    w.end()  # hand
    w.end()  # arm

    w.frame_head(gx.FRAME_TEXT, "leg", gx.identity())
    poses = []
    for k in range(3):
        pose = gx.quad(1.0)
        pose.positions = [v + (k if i % 3 == 1 else 0) for i, v in enumerate(pose.positions)]
        poses.append(pose)
    w.visual_head(gx.VISUAL).mesh(gx.MESH_TABLE, poses, 2, [0, 1, 2, 2])
    w.end()  # leg
    w.end()  # root
    return w.bytes()


def oldest():
    """The oldest kinds: a 0x0001 frame whose position and rotation tracks are baked into
    an animation of 4 keys, with an old visual object (0x0007) holding the oldest material
    list (0x0003, texture 0x0004) on the oldest mesh (0x0002)."""
    w = gx.Writer()
    w.frame_head(gx.FRAME_OLDEST, "walker", gx.identity())
    w.track(gx.TRACK_POSITION, 3, [gx.Key(0, (0, 0, 0, 0)), gx.Key(3, (6, 0, 0, 0))])
    w.track(gx.TRACK_ROTATION, 3, [gx.Key(0, (0, 0, 0, 1))])
    w.visual_head(gx.VISUAL_OLD).materials(gx.MATERIALS_OLDEST, [gx.Material(power=2.5, texture_kind=gx.TEXTURE_TEXT,
                                                                             texture="old.bmp")])
    w.ignored_number()
    f = gx.MeshFrame(positions=[0, 0, 0, 1, 0, 0, 0, 1, 0], normals=[0, 0, 1] * 3, uvs=[0, 0, 1, 0, 0, 1],
                     indices=[0, 1, 2])
    w.mesh(gx.MESH_OLDEST, [f])
    w.end()
    return w.bytes()


FIXTURES = {
    "every_kind.gx": every_kind,
    "oldest.gx": oldest,
}


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, build in FIXTURES.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(build())


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
