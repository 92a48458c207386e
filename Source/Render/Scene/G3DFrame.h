#pragma once
// A node of the scene graph: a local matrix, the flag bits that steer drawing, the visual
// objects (a mesh with a material set each), an optional baked animation, a name, and on
// the root of every prepared model its model information. The tree operations, the
// appearance setters, the preparation of a loaded model, copying and the material swaps.
#include <cstdint>
#include <string>

#include "Render/Scene/G3DModelInfo.h"

class G3DAnimation;
class G3DTrack;
class G3DXFile;
class G3DTexture;

class alignas(16) G3DFrame : public G3DAligned16 {
public:
	static constexpr std::uint32_t FLAG_PICKED = 0x1;
	static constexpr std::uint32_t FLAG_ANIMATED_MATRIX = 0x2;  // the matrix came from the animation
	static constexpr std::uint32_t FLAG_HAS_ANIMATION = 0x4;
	static constexpr std::uint32_t FLAG_DRAW_CHILDREN = 0x10;
	static constexpr std::uint32_t FLAG_DRAW_VISUALS = 0x20;
	static constexpr std::uint32_t DRAW_BITS = 0xF0;
	static constexpr std::uint32_t FLAG_TINT = 0x100;
	static constexpr std::uint32_t FLAG_POINT_LIGHT = 0x200;
	static constexpr std::uint32_t BILLBOARD_X = 0x1000;
	static constexpr std::uint32_t BILLBOARD_Y = 0x2000;
	static constexpr std::uint32_t BILLBOARD_GROUND = 0x4000;
	static constexpr std::uint32_t BILLBOARD_FULL = 0x7000;
	static constexpr std::uint32_t BILLBOARD_BITS = 0xF000;
	static constexpr std::uint32_t FLAG_CAST_SHADOW = 0x10000;
	static constexpr std::uint32_t FLAG_COLOUR_ANIM_RUNNING = 0x100000;
	static constexpr std::uint32_t FLAG_COLOUR_ANIM_ALLOWED = 0x200000;
	static constexpr std::uint32_t FLAG_OVERRIDE_COLOUR = 0x40000000;
	static constexpr std::uint32_t INITIAL_FLAGS = FLAG_COLOUR_ANIM_ALLOWED | FLAG_CAST_SHADOW | FLAG_DRAW_VISUALS |
		FLAG_DRAW_CHILDREN;
	static constexpr std::int32_t NO_TEMPLATE = -1;
	// The most distinct material sets a model lists.
	static constexpr std::uint32_t MAX_MODEL_MATERIAL_SETS = 100;
	static constexpr std::uint32_t PLAIN_COLOUR = 0xFFFFFFFF;

	// Identity matrix, the initial flags, no template, nothing attached.
	G3DFrame();
	// Releases the visual list, the animation, the bounds and the model info.
	~G3DFrame();
	G3DFrame(const G3DFrame&) = delete;
	G3DFrame& operator=(const G3DFrame&) = delete;

	// ---- tree ----

	// Appends child at the end of the children; null does nothing.
	void AddChild(G3DFrame* child);
	// Links frame after the last of the siblings that begin with firstSibling and sets its parent.
	static void AppendSibling(G3DFrame* firstSibling, G3DFrame* frame, G3DFrame* parent);
	// Replaces the name; null or empty leaves none.
	void SetName(const char* text);
	// Depth first, this frame first: a name equal in any letter case, or with substring
	// non-zero one that contains it. Null gives null.
	G3DFrame* FindByName(const char* text, int substring);
	G3DFrame* FindById(std::int32_t id);
	// Stores the descendants except exclude (and its subtree) bottom-up: each child's own
	// descendants, then the child, until the counter reaches max.
	void CollectChildren(G3DFrame** out, std::int32_t& counter, std::int32_t max, const G3DFrame* exclude);
	// out = the descendant's matrix placed in this frame (this frame's own matrix too when
	// includeSelf); 1 when this frame is above it, else 0.
	int GetRelativeMatrix(float out[16], const G3DFrame* descendant, int includeSelf) const;
	// Places this frame by m given relative to an ancestor; m is left relative to the
	// parent. 0, nothing changed, when ancestor is not above this frame.
	int GetMatrixToAncestor(float m[16], const G3DFrame* ancestor);
	// Corner 4 and corner 1 of the model's box, or zeros without bounds.
	void GetBoundingBox(float min[3], float max[3]) const;
	// The most keys that the animation, or a mesh or material set of the subtree, has.
	std::int32_t GetKeyCount() const;

	// ---- appearance (propagates to plain children, to every child with all non-zero) ----

	void SetAlpha(std::uint8_t alpha, const G3DFrame* exclude, int all);
	void SetCastShadow(bool on, bool recursive);
	void SetColorAnim(bool on, bool recursive, const G3DColorAnim* record, int all);
	// Flag bits 0xF0 of this frame and every descendant := bits & 0xF0.
	void SetDrawFlags(std::uint32_t bits);
	// colour: ARGB, or null for white; a null light leaves the light of a frame that has a
	// light effect's point light attached.
	void SetOverrideColour(const std::uint32_t* colour, const G3DFrame* exclude, const G3DPointLight* light, int on,
		int all);
	// Null clears the tint.
	void SetTint(const std::uint32_t* colour, const G3DFrame* exclude, int all);
	void SetPointLight(const G3DPointLight* light);
	void SetColourAnimRecord(const G3DColorAnim& record);
	// Scales rows 0, 1, 2 of the matrix without its translation, and of every matrix of the
	// attached animation with it. Children are not visited.
	void Scale(float x, float y, float z);
	void ScaleLocal(float x, float y, float z);

	// ---- preparation and material swaps ----

	// Rebuilds model info and bounds after the model's visual objects and children are in place.
	void Prepare();
	// The frame chunk of a model file into this empty frame (no children, no visual
	// objects); false, after the chunk's error dialog where it has one, for a malformed one.
	bool ReadChunk(G3DXFile& reader);
	void ReleaseBounds();
	// Replaces the model info's bounds (one reference more); nothing without model info.
	void SetBounds(G3DModelBounds* newBounds);
	void AssignMatrixSlots(G3DModelBounds& bounds);
	// Adds the distinct sets of the subtree to list (at most max).
	void CollectMaterialSets(G3DMaterialSet** list, std::uint32_t& count, std::uint32_t max) const;
	static int CompareMaterialSets(const G3DMaterialSet* a, const G3DMaterialSet* b);
	static bool SameMaterialSet(const G3DMaterialSet& a, const G3DMaterialSet& b);
	bool IsFullyBlended() const;
	void ComputeBounds(float max[3], float min[3], const float parentMatrix[16], bool& seen) const;
	void ApplyTeamColours(std::uint32_t colourFlags, const std::uint32_t* colourData, int all);
	// Swaps oldTexture for a region of newTexture; returns the replacement set used for the
	// subtree (pass null first).
	G3DMaterialSet* ReplaceTexture(G3DTexture* oldTexture, G3DTexture* newTexture, float uOffset, float vOffset,
		float uSize, float vSize, G3DMaterialSet* replacement);
	// The frame itself is the source.
	void CopyFrom(G3DFrame& target) const;
	// Replaces the visual list by a shared head (one reference more).
	void SetVisuals(G3DVisualObject* head);

	// ---- keys and animation ----

	// Releases the animation and takes the new one (one reference more); flag 0x4 follows.
	void SetAnimation(G3DAnimation* newAnimation);
	void SetKeyFrame(std::int32_t key, bool wrap = false);
	// The key of an action's frame range at the fractional part of time (non-negative).
	void SetAnimationTime(float time, std::int32_t action);
	// Bakes decoded keyframe tracks (any may be null) into a new animation.
	void BuildTrackAnimation(const G3DTrack* position, const G3DTrack* scale, const G3DTrack* rotation);

	// ---- drawing, shadows and picking (each traversal pushes and pops the model-view) ----

	// Current model-view := model-view x matrix, after turning a billboard frame (bits
	// 0xF000 of 0x1000, 0x2000 or 0x7000) toward the camera; combined recomputed.
	void ApplyTransform();
	// The render pass: queues a draw record per drawn visual object in the renderer's effect
	// batcher. modelInfo is the nearest ancestor's (null at the traversal's root).
	void Render(std::uint32_t passFlags, G3DModelInfo* modelInfo);
	// Draws the tree at once with the current transforms: with passFlags 0x100000 the given
	// glow record, else a template's own colour animation.
	void RenderImmediate(std::uint32_t passFlags, std::uint32_t glowSet, std::uint32_t colour, float scale);
	// Grows max and min (four floats each) by the viewport projections of the model bounds
	// of the shadow-casting frames of the tree.
	void ComputeViewBounds(float max[4], float min[4]);
	// Writes the shadow triangles of the tree's casters into the renderer's shadow batch.
	void RenderShadowCaster();
	// True when a corner of the model bounds lies inside the view of the combined matrix.
	bool IsInView() const;
	// Clears the picked bit here and through frames that draw their children.
	void ClearPicked();
	using PickCallback = void (*)(G3DFrame* frame);
	// Hit-tests the tree against the pick projection; callback gets every hit frame and
	// every frame above one. True when something under this frame was hit.
	bool PickTraverse(PickCallback callback);

	// ---- decal and sprite frames ----

	// Makes this frame a quad of a sprite sheet whose keys walk the cells, growing by
	// scaleStep and fading by alphaStep per key. 0 after the invalid-parameter dialog.
	int MakeDecalFrame(float width, float height, float scaleStep, std::uint32_t colour, float alphaStep,
		std::uint32_t frameCount, G3DTexture* texture, std::uint32_t blendMode, std::uint32_t columns,
		std::uint32_t rows, float x, float y, float z, std::uint32_t decalFlags, const std::uint32_t* cellBlendModes);

	float matrix[16];
	std::uint32_t flags = INITIAL_FLAGS;
	std::int32_t templateId = NO_TEMPLATE;
	G3DVisualObject* visuals = nullptr;  // one reference on the head
	G3DAnimation* animation = nullptr;   // one reference
	std::int32_t matrixSlot = -1;
	std::string name;  // CP949; empty for none
	G3DModelInfo* modelInfo = nullptr;  // owned
	G3DFrame* firstChild = nullptr;
	G3DFrame* parent = nullptr;
	G3DFrame* next = nullptr;
	G3DFrame* prev = nullptr;
};
