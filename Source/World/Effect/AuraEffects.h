#pragma once
// The effects that change how the ground or a model looks for a while: the coloured ring
// under a unit that grows into sight and shrinks away after its owner, the scorch mark on
// the ground that fades at the end of its lifetime, and the animated colour shell (with a
// squash and stretch of its owner) on the frames of a model.
#include <cstdint>

#include "Render/Scene/G3DModelInfo.h"
#include "World/Effect/G3DEffect.h"
#include "World/Effect/LightEffects.h"
#include "World/Terrain/LiquidArea.h"

class GXDesc;

class G3DEGroundAura : public G3DEShadow {
public:
	static constexpr float GROW_RATE = 0.002f;  // per millisecond: a grow or a shrink takes 500 ms
	static constexpr float FULL_RADIUS = 6.5f;

	// kind 0, 1 or 2 selects the aura queue (and with it the aura's animation); colour ARGB.
	// The creator sets the owner.
	G3DEGroundAura(std::int32_t kind, std::uint32_t colour);

	void Update() override;
	std::int32_t GetType() const override { return EFFECT_GROUND_AURA; }
	bool SurvivesOwner() const override { return true; }
	void Render(std::uint32_t) override {}

	float position[4] = {0, 0, 0, 0};  // the owner's, copied while it lives
	std::uint8_t leaving = 0;          // set once the owner is gone
	std::uint32_t growStartTick = 0;
	bool growing = false;  // the grow (or, once leaving, the shrink) runs from growStartTick
	std::int32_t kind = 0;
};

class G3DEExplosionMark : public G3DEffect {
public:
	static constexpr std::uint32_t COLOUR = 0xFFFFFFFF;
	static constexpr float FADE_FROM = 0.8f;  // of the lifetime: the mark fades over the last fifth

	// position x, y, z; the direction (x, z) turns the mark; radius of the blast, whose cut
	// with the ground the mark is; lifetime in ms (0 counts as 1). The creator sets the owner.
	G3DEExplosionMark(const float* position, float dirX, float dirZ, float radius, std::uint32_t lifetimeMs);

	void Update() override;
	std::int32_t GetType() const override { return EFFECT_EXPLOSION_MARK; }
	bool SurvivesOwner() const override { return true; }
	void Render(std::uint32_t) override {}

	RotatedDecal mark;
	std::uint32_t lifetimeMs = 1;
	std::uint32_t startTick = 0;
	bool started = false;
};

class G3DEAura : public G3DEffect {
public:
	// The built-in looks and the model's own aura.
	static constexpr std::int32_t KIND_SHRINK = 0;  // a needle that fades in place
	static constexpr std::int32_t KIND_GROW = 1;    // grows out of a needle
	static constexpr std::int32_t KIND_PULSE = 2;   // a red-blue glow
	static constexpr std::int32_t KIND_MODEL = 3;   // the aura of the model's description
	static constexpr std::int32_t NO_DURATION = -1;

	// durationMs 0 or less: none (the aura lasts as long as its owner). description: the
	// owner's model, read by the model kind; may be null. The creator sets the owner.
	G3DEAura(std::int32_t kind, std::int32_t durationMs, const GXDesc* description);

	void Update() override;
	std::int32_t GetType() const override { return EFFECT_AURA; }
	bool SurvivesOwner() const override { return false; }
	void Render(std::uint32_t) override {}

	// colour, scale, material (glow set), style bits (scale curve 24-25, colour curve 26-27)
	// and phase, as the frames take them.
	G3DColorAnim look;
	std::uint32_t startTick = 0;
	bool started = false;
	std::int32_t durationMs = NO_DURATION;
	std::int32_t kind = 0;
	const GXDesc* description = nullptr;  // not owned
};
