#pragma once
// The visual of a game object, a placed map object or a free-standing effect model: a frame
// subtree cloned from a model template with an "Effect" child for attached models, the
// object's placement applied to the root frame, and the display state (shown, fading,
// pulsing, flashing, colour, health, relation, shadow size) that the renderer, the fog of
// war and the effects read each frame. Made on 16-byte boundaries.
#include <cstdint>

#include "Render/Scene/G3DMatrix.h"
#include "Render/Scene/G3DModelInfo.h"

class G3DFrame;
class G3DEffect;

class cVisual : public G3DAligned16 {
public:
	// Display flags.
	static constexpr std::uint32_t SHOWN = 0x1;
	static constexpr std::uint32_t FADING_IN = 0x2;
	static constexpr std::uint32_t FADING_OUT = 0x4;
	static constexpr std::uint32_t SEEN_ONCE = 0x8;    // keeps a base on the minimap
	static constexpr std::uint32_t IN_SIGHT = 0x10;
	static constexpr std::uint32_t THROUGH_FOG = 0x20;  // shown where the fog hides the ground
	static constexpr std::uint32_t FLASHING = 0x200;
	static constexpr std::uint32_t POPPING_IN = 0x400;
	static constexpr std::uint32_t POPPING_OUT = 0x800;
	static constexpr std::uint32_t KEPT_HIDDEN = 0x1000;
	static constexpr std::uint32_t COLOURED = 0x2000;  // field lighting leaves the colour alone
	static constexpr std::uint32_t PICKED = 0x4000;    // written by the renderer's pick

	// Relations to the local player.
	static constexpr std::int32_t RELATION_OWN = 32;
	static constexpr std::int32_t RELATION_ALLIED = 33;
	static constexpr std::int32_t RELATION_OTHER = 34;
	static constexpr std::int32_t RELATION_ENEMY_BASE = 35;

	// As the parent of Create: no parent frame at all (a detached preview).
	static G3DFrame* const NO_PARENT;

	cVisual() = default;
	// Releases the frames (while the renderer exists) and detaches the effects.
	virtual ~cVisual();
	cVisual(const cVisual&) = delete;
	cVisual& operator=(const cVisual&) = delete;

	// ---- virtual operations, in slot order ----

	virtual void SetHealth(float value);
	// The part index is ignored by a plain visual.
	virtual void SetDirection(const float* vector, std::int32_t part);
	virtual void SetUp(const float* vector, std::int32_t part);
	// Clones the template under the parent (null: the object header; NO_PARENT: none),
	// hidden, placed at position facing direction (4 floats each).
	virtual bool Create(G3DFrame* templateFrame, G3DFrame* parent, const float* position, const float* direction);
	// Create from a model id's template, then the model's own effects.
	virtual bool CreateFromModel(std::int32_t modelId, G3DFrame* parent, const float* position, const float* direction);
	virtual void DrawOverlay(std::uint32_t objectId, bool detailed);
	// Once per frame: fades, pulses and the hit flash.
	virtual void Animate();
	// Hangs a clone of the model's template under "Effect" (with its light); null on failure.
	virtual G3DFrame* AttachModel(std::int32_t modelId);
	virtual void SetAnimationTime(float time, std::int32_t part, std::int32_t action);
	virtual void ReleaseFrames();
	virtual bool IsUnit() const;

	// ---- placement and display ----

	// Stores the vectors (4, 4, 4 and 3 floats) and rebuilds the root matrix; nothing
	// without a root frame.
	void SetTransform(const float* position, const float* direction, const float* up, const float* scale, bool keepUp);
	void SetPosition(const float* position);
	void SetScale(const float* scale);
	void UpdateTransform();
	// The display-state switch (1, -2, 32, 4096, 2, 4, 512, 1024, 2048).
	void SetState(std::int32_t state);
	bool IsShown() const;
	void SetAlpha(std::int32_t alpha);
	void SetEffectAlpha(std::int32_t alpha);
	// A tint over every frame but "Effect" (flag 0x2000), or null to remove it.
	void SetHighlight(const std::uint32_t* colour);
	void SetTint(const std::uint32_t* colour);
	// The terrain's light under the visual and the first light decal that reaches it.
	void ApplyFieldLighting();

	// ---- effects ----

	void AttachEffect(G3DEffect* effect, std::uint32_t delay);
	void DetachEffects();
	void StopEffect(std::int32_t typeId, bool kill);
	void AddShadow();
	void AddSelectMark(std::int32_t kind, std::uint32_t colour);

	// ---- frames ----

	bool RemovePart(std::int32_t modelId);
	// The position (x, y, z, w) of the named frame in the parent frame's space.
	bool GetFramePosition(float* out, const char* name);
	void DrawMinimapMark(std::uint32_t objectId, bool large);
	void RenderPortrait(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

	// ---- data ----

	alignas(16) float position[4] = {0, 0, 0, 0};
	float direction[4] = {0, 0, 1, 0};
	float up[4] = {0, 1, 0, 0};
	float scale[3] = {1, 1, 1};
	G3DFrame* parentFrame = nullptr;
	float uniformScale = 1.0f;
	std::int32_t keyFrame = 0;
	std::uint32_t flags = SHOWN;
	std::int32_t alpha = 0;
	std::uint32_t fadeStart = 0;
	std::uint32_t pulseStart = 0;
	std::uint32_t flashStart = 0;
	std::int32_t fadeSpeed = 20;
	std::uint8_t hero = 0;
	std::int32_t blink = 0;
	float maxHealth = 5.0f;
	float health = 1.0f;
	float shadowSize = 1.0f;
	std::int32_t relation = RELATION_OTHER;
	G3DFrame* rootFrame = nullptr;  // owned
	G3DFrame* effectFrame = nullptr;
	std::uint32_t shotCounter = 0;
	// The radius of the renderer's sight test of the object; set by the object.
	float radius = 0;

	// ---- the visuals' own additions ----

	// The design-screen point of the minimap mark (the top-left of the 8 x 8 mark); false
	// without a root frame or a field.
	bool MinimapMarkPoint(std::int32_t& x, std::int32_t& y) const;

	// This frame's ground light over the visual, copied from the terrain's light decals:
	// the frames point at this record, which lives as long as the frames it lights.
	G3DPointLight fieldLight;

protected:
	// Frees the subtree (while the renderer exists) and forgets the root and "Effect".
	void ReleaseRootFrame();
	// Drops the light effects' point lights from every frame of the subtree, when a light
	// effect stops lighting this visual.
	void DropEffectLights();
};
