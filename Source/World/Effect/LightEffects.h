#pragma once
// The light, blob-shadow and selection-mark effects: a point light whose radius (and for one
// curve its colour) follows a curve over time, on the ground or on its owner's model; the
// round shadow under a visual; the pulsing selection marker of a unit, as a ring model or a
// ground disc.
#include <cstdint>

#include "World/Effect/G3DEffect.h"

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
};

class G3DEShadow : public G3DEffect {
public:
	// The radius of the disc and its two reference heights.
	G3DEShadow(float size, float height1, float height2);
	~G3DEShadow() override;

	void Update() override;
	std::int32_t GetType() const override { return EFFECT_SHADOW; }
	bool SurvivesOwner() const override { return false; }
	void Render(std::uint32_t) override {}

	// ---- shadow state (owned by the light effects) ----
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
};
