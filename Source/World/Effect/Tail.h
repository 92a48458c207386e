#pragma once
// The trail effects: the particle tail that emits camera-facing sprites of a sprite
// template (smoke, fire, dust, sparks, debris bursts, missile trails) and draws them itself
// through the effect batcher, the trailer that leaves wake rings on liquids behind a moving
// robot, and the frame tail that shows afterimages of a model. All three outlive their owner
// and fade out on their own.
#include <cstdint>

#include "World/Effect/G3DEffect.h"

class G3DFrame;

// The parameter record of a tail, filled after Init by every creator.
struct G3DETailDesc {
	float velocity[3];  // displacement over a particle's whole lifetime, world units
	float size;
	float lifetime;  // seconds
	float interval;  // seconds between particles
	float jitter;
	float spread;
	float spacing;
	float gravity;
	std::int32_t bounce;
	float spin;  // degrees per second
	std::int32_t animated;
	std::int32_t fade;

	// Velocity 0, size, lifetime and interval 1, every other float 0, bounce 0, animated 1,
	// fade 0.
	static void Init(G3DETailDesc& description);
};

class G3DETail : public G3DEffect {
public:
	// Duration in seconds, 0 until stopped; offset is 4 floats (a world position for a
	// detached burst, else added to the owner's position in world axes).
	G3DETail(G3DFrame* templateFrame, std::int32_t frameCount, const G3DETailDesc& description, const float* offset,
		float duration);
	~G3DETail() override;

	void Update() override;
	std::int32_t GetType() const override { return EFFECT_TAIL; }
	bool SurvivesOwner() const override { return true; }
	void Render(std::uint32_t materialIndex) override;

	// ---- tail state (owned by the trail effects) ----
};

// The wake rings behind a robot on liquids; built like a tail.
class G3DETrailer : public G3DETail {
public:
	using G3DETail::G3DETail;

	void Update() override;
	std::int32_t GetType() const override { return EFFECT_TRAILER; }
	void Render(std::uint32_t) override {}
};

// Afterimages: up to 20 clones of a frame at its recent places, each smaller and fainter.
class G3DEFTail : public G3DEffect {
public:
	static constexpr std::int32_t MAX_CLONES = 20;

	// The period is accepted and not used.
	G3DEFTail(G3DFrame* sourceFrame, std::int32_t cloneCount, std::uint32_t intervalMs, float period, float scaleFactor,
		float alphaStart, float alphaFactor);
	~G3DEFTail() override;

	void Update() override;
	std::int32_t GetType() const override { return EFFECT_FRAME_TAIL; }
	bool SurvivesOwner() const override { return true; }
	void Render(std::uint32_t) override {}

	// ---- frame tail state (owned by the trail effects) ----
};
