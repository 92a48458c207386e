#pragma once
// The light, blob-shadow and selection-mark effects: a point light whose radius (and for one
// curve its colour) follows a curve over time, on the ground or on its owner's model; the
// round shadow under a visual; the pulsing selection marker of a unit, as a ring model or a
// ground disc.
#include <cstdint>

#include "Render/Scene/G3DModelInfo.h"
#include "World/Effect/G3DEffect.h"
#include "World/Terrain/G3DField.h"

class G3DFrame;

class G3DEILight : public G3DEffect {
public:
	static constexpr std::uint8_t PILLAR = 0x80;

	// colour: red, green, blue and alpha as 0..255; period in seconds (0 no end); position
	// x, y, z; pulse period in seconds. Starts detached.
	G3DEILight(const float* colour, std::uint8_t kind, float radius, float period, const float* position,
		float amplitude, float pulsePeriod, std::uint8_t onGround);
	~G3DEILight() override;

	void Update() override;
	std::int32_t GetType() const override { return EFFECT_LIGHT; }
	bool SurvivesOwner() const override { return true; }
	void Render(std::uint32_t) override {}

	// ---- light state (owned by the light effects) ----

	// The curves of the low four kind bits; 7 to 15 leave the radius alone.
	static constexpr std::uint8_t CURVE_BITS = 0x0F;
	static constexpr std::uint8_t CURVE_PARABOLA = 0;
	static constexpr std::uint8_t CURVE_DIMMING = 1;  // grows while its colour darkens
	static constexpr std::uint8_t CURVE_SHRINK = 2;
	static constexpr std::uint8_t CURVE_SQUARE_GROW = 3;
	static constexpr std::uint8_t CURVE_SQUARE_SHRINK = 4;
	static constexpr std::uint8_t CURVE_PULSE_TO_END = 5;  // shrinks out in the last 200 ms of its period
	static constexpr std::uint8_t CURVE_PULSE = 6;

	// Pushed into the terrain's light queue, or referenced by the owner's frames.
	G3DPointLight light;
	std::uint32_t periodMs = 0;  // 0: no end
	std::uint32_t startTick = 0;
	float baseRadius = 0;
	std::uint32_t baseColour = 0;
	float amplitude = 0;
	float pulseRate = 0;  // degrees per millisecond; 0 for a pulse period of 0
	std::uint8_t kind = 0;
	std::uint8_t onGround = 0;
	bool started = false;
	// The serial of the renderer whose frames were given the record, 0 while none were: the
	// destructor takes the record back from every frame of that renderer that still holds it.
	std::uint32_t attachedRenderer = 0;
};

class G3DEShadow : public G3DEffect {
public:
	// The radius of the disc and its two reference heights (which the shadow does not read).
	G3DEShadow(float size, float height1, float height2);
	~G3DEShadow() override;

	void Update() override;
	std::int32_t GetType() const override { return EFFECT_SHADOW; }
	bool SurvivesOwner() const override { return false; }
	void Render(std::uint32_t) override {}

	// ---- shadow state (owned by the light effects) ----

	static constexpr std::uint32_t COLOUR = 0xFFFFFFFF;
	DiscDecal disc;
};

class G3DESelectMark : public G3DEffect {
public:
	// Kind 0 a ground disc, any other a ring model; radius the unit's shadow size.
	G3DESelectMark(std::int32_t kind, std::uint32_t colour, float radius);
	~G3DESelectMark() override;

	void Update() override;
	std::int32_t GetType() const override { return EFFECT_SELECT_MARK; }
	bool SurvivesOwner() const override { return false; }
	void Render(std::uint32_t) override {}

	// ---- mark state (owned by the light effects) ----

	static constexpr std::int32_t RING_MODEL = 2;     // the template of the ring
	static constexpr std::uint32_t PULSE_MS = 800;    // one pulse of the mark
	// The size over a pulse, u running 0 to 1: 1 + 0.8 u (u - 1), so 1.0 at its ends and 0.8 in its middle.
	static constexpr float PULSE_SWING = 0.8f;

	DiscDecal disc;
	float baseRadius = 0;
	std::uint32_t startTick = 0;  // the frame tick at construction
	G3DFrame* ring = nullptr;     // owned; none for the disc kind
	std::uint32_t ringRenderer = 0;  // the serial of the renderer that made the ring
};
