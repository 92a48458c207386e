#pragma once
// Loading one model file into a template frame: a GX model, possibly redirected by its
// description section, or a sprite model built from the keys of its ".bmp" or ".tga"
// section in "gxdesc.ini". Portable: no Windows header.

class G3DFrame;

// Loads one model file into an empty frame (the description file "gxdesc.ini" is read on
// the first call that finds it). A name without '.' gives false. A bitmap or targa is a
// decal model: without its description section the frame stays empty and the result is
// true; a section without a "name" key (the sheet's texture and optional alpha texture)
// gives false; else the quad of its "size", "dimension", "blend" and "decal" keys is built
// under the frame and the frame prepared. Any other file is a GX model
// (G3DXFile::LoadGX), read from the file its section's "name" key names when it has one.
bool LoadModelFile(const char* fileName, G3DFrame* frame);
