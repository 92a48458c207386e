#pragma once
// A piece of debris thrown by an explosion: a small grey model with a smoke trail that flies
// on a ballistic path, tumbles, bounces on the terrain and ends as a small explosion with a
// sound and a scorch mark. Always detached.
#include <cstdint>

#include "World/Effect/G3DEffect.h"

class G3DFrame;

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
};
