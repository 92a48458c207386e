#pragma once
// A piece of debris thrown by an explosion: a small grey model with a smoke trail that flies
// on a ballistic path, tumbles, bounces on the terrain and ends as a small explosion with a
// sound and a scorch mark. Always detached.
#include <cstdint>
#include <memory>

#include "World/Effect/G3DEffect.h"

class G3DFrame;
class cVisual;

class G3DEWreckage : public G3DEffect {
public:
	// position and velocity (world units per second) are 4 floats; lifetime in seconds.
	G3DEWreckage(G3DFrame* templateFrame, const float* position, const float* velocity, float lifetime, float scale);
	~G3DEWreckage() override;

	void Update() override;
	std::int32_t GetType() const override { return EFFECT_WRECKAGE; }
	bool SurvivesOwner() const override { return false; }
	void Render(std::uint32_t) override {}

	// ---- debris state (owned by the wreckage) ----

	static constexpr float GRAVITY = 15.0f;  // world units per second squared
	// The debris turns into its explosion this long before its end.
	static constexpr std::uint32_t EXPLOSION_MS = 500;
	static constexpr std::int32_t EXPLOSION_MODEL = 5;
	static constexpr std::uint32_t EXPLOSION_SOUND = 36;  // "buExplode.wav"
	static constexpr std::uint32_t GREY = 0xFF464646;     // the tint of every piece

	alignas(16) float position[4] = {0, 0, 0, 0};
	float velocity[4] = {0, 0, 0, 0};  // world units per second; the fourth plays no part
	// Always there. A template that could not be loaded leaves it without frames: such
	// debris draws nothing and still flies, explodes and ends by its lifetime.
	std::unique_ptr<cVisual> visual;
	std::uint32_t lastTick = 0;
	bool started = false;  // the first update has run
	std::uint32_t endTick = 0;  // absolute frame tick, counted from construction
	float tumble[3] = {0, 0, 0};  // axis and rate of the tumbling, not normalised
	std::int32_t exploded = 0;

private:
	void ShowWhereSeen();
	void Fly(std::uint32_t now);
	void Explode();
};
