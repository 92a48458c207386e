#pragma once
// The companions of a scene-graph frame: the per-instance model information of a prepared
// model root, the bounds a model shares with its clones, and the visual objects (a mesh
// with its material set) a frame draws.
#include <cstdint>

#include "Render/Scene/G3DMatrix.h"

class G3DMesh;
class G3DXFile;
class G3DMaterialSet;

// The glow of a model's colour animation: the current colour and scale, the default glow
// set, the curve and mapping mode bits and the v offset of the glow mapping.
struct G3DColorAnim {
	std::uint32_t colour = 0;
	float scale = 0;
	std::uint32_t glowSet = 0;
	std::uint32_t mode = 0;
	float vOffset = 0;

	// Curve bits of the mode.
	static constexpr std::uint32_t SCALE_CURVE_BITS = 0x3000000;
	static constexpr std::uint32_t COLOUR_CURVE_BITS = 0xC000000;
	static constexpr std::uint32_t MAPPING_BITS = 0x30000000;

	// colour and scale at t (0..1) of the curves the mode selects.
	void Evaluate(float t, float scaleFrom, float scaleTo, std::uint32_t colourFrom, std::uint32_t colourTo);
};

// The leading part of a point light record of the map's light list or of a light effect;
// the rest of the record belongs to its owner.
struct G3DPointLight {
	float x = 0;
	float y = 0;  // -10000 for a light without height
	float z = 0;
	float radius = 0;
	std::uint32_t colour = 0;
};

// A model's box, totals and distinct material sets, shared by a model root and its clones
// by reference count.
struct alignas(16) G3DModelBounds : G3DAligned16 {
	G3DModelBounds() = default;
	~G3DModelBounds();
	G3DModelBounds(const G3DModelBounds&) = delete;
	G3DModelBounds& operator=(const G3DModelBounds&) = delete;

	// Copies corners, totals, the material-set list and the matrix slot count; the copy's
	// reference count is left to its holder.
	void CopyFrom(const G3DModelBounds& other);
	// Reference -1; at 0 the record and its lists are freed. Null does nothing.
	static void Release(G3DModelBounds* bounds);

	float corners[8][4] = {};  // the box corner order of the meshes, w = 1
	std::uint8_t* scratch = nullptr;  // owned, materialSetCount x 16 bytes
	std::uint32_t vertexTotal = 0;
	std::uint32_t indexTotal = 0;
	std::uint32_t materialSetCount = 0;
	G3DMaterialSet** materialSets = nullptr;  // owned list; the sets are not referenced
	std::uint32_t matrixSlotCount = 0;
	std::int32_t refCount = 0;
};

// One per prepared model root; copies get their own.
struct G3DModelInfo {
	// Colour and alpha 255, a random phase, no light, no bounds, no palette.
	G3DModelInfo();
	// Drops the bounds reference and frees the palette.
	~G3DModelInfo();
	G3DModelInfo(const G3DModelInfo&) = delete;
	G3DModelInfo& operator=(const G3DModelInfo&) = delete;

	// Replaces the palette by one of n matrices (none for 0).
	void AllocatePalette(std::uint32_t n);

	std::int32_t key = 0;
	std::uint8_t colour[3] = {255, 255, 255};  // blue, green, red
	std::uint8_t alpha = 255;
	std::uint32_t tint = 0;
	const G3DPointLight* light = nullptr;  // not owned
	G3DModelBounds* bounds = nullptr;      // one reference
	G3DColorAnim colourAnim;
	std::int32_t phase = 0;
	G3DMatrix16* palette = nullptr;  // owned, bounds' matrixSlotCount matrices
};

// A node of a frame's visual list. Only head nodes are shared; the chain behind a head
// belongs to it.
struct G3DVisualObject {
	G3DVisualObject() = default;
	G3DVisualObject(const G3DVisualObject&) = delete;
	G3DVisualObject& operator=(const G3DVisualObject&) = delete;

	// Release the old one, take the new one with one reference more.
	void SetMesh(G3DMesh* newMesh);
	void SetMaterialSet(G3DMaterialSet* set);
	// next := null, then mesh and material set (one reference more each) and spare word.
	void CopyFrom(const G3DVisualObject& other);
	// node after the last node of head's chain, with one reference more; null does nothing.
	static void Append(G3DVisualObject* head, G3DVisualObject* node);
	// Releases mesh and material set, then the rest of the chain the same way.
	void Release();
	// The visual-object chunk of a model file into this empty node: an optional material
	// list, then the mesh; false when the node is not empty or the mesh fails.
	bool ReadChunk(G3DXFile& reader);
	// One holder less for a head node: at 0 the chain is released and freed. Null does
	// nothing. Without the renderer the nodes are freed but their meshes and sets, which
	// the renderer's shutdown has freed, are not touched.
	static void ReleaseHead(G3DVisualObject* head);
	// True when a triangle of key 0 of an opaque node of the chain meets the pick square
	// [-1, 1] x [-1, 1] of the combined matrix.
	bool HitTest() const;
	// Extends a box by the mesh positions of key 0 transformed by m; the first point seen
	// replaces both ends.
	void ExtendBounds(float max[3], float min[3], const float m[16], bool& seen) const;

	G3DMesh* mesh = nullptr;            // one reference
	G3DMaterialSet* materials = nullptr;  // one reference
	G3DVisualObject* next = nullptr;
	std::uint32_t spare = 0;
	std::int32_t refCount = 0;
};
