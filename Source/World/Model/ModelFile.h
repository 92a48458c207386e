#pragma once
// Loading one model file into a template frame: a GX model, possibly redirected by its
// description section, or a sprite model built from the keys of its ".bmp" or ".tga"
// section in "gxdesc.ini". Portable: no Windows header.

class G3DFrame;

// Loads one model file into an empty frame that carries the file's name and model id (the
// description file "gxdesc.ini" is read on the first call that finds it, when the resource
// load has not read it yet). A name without '.' gives false. A bitmap or targa is a sprite
// model built from its description section: false without the section, without a "name"
// key (the sheet's texture and optional alpha texture) or when the quad builder refuses the
// values; a key whose value cannot be read shows one error dialog and keeps its default.
// The frame itself becomes the quad of "size", "dimension", "z", "y", "blend" and "decal",
// except for the sheets "a_basic.bmp" and "a_scan.bmp" (three quads in a ring) and
// "a_transform.bmp" (two large quads), which hang their quads under the frame. Any other
// file is a GX model (G3DXFile::LoadGX), read from the file its section's "name" key names
// when it has one. Names from the description are looked up by their base names only.
bool LoadModelFile(const char* fileName, G3DFrame* frame);
