#pragma once
// The flame jet of the flame-thrower attack: a particle tail from the shooter's muzzle
// towards the target whose particles splash sideways once when they fly past the target's
// distance. Drawn by the tail's own Render.
#include <cstdint>
#include <memory>

#include "World/Effect/Tail.h"

class G3DFrame;

class G3DEFlameThrower : public G3DETail {
public:
	static constexpr std::int32_t FRAME_COUNT = 16;
	static constexpr float DURATION = 0.7f;  // seconds of emission

	// The tail of the "FlameThrower" sprite template (none drawn while the effect resources
	// are not loaded), emitting from the muzzle point (4 floats) for DURATION; the reach is
	// |description velocity| - shortening.
	G3DEFlameThrower(float shortening, const G3DETailDesc& description, const float* muzzle);
	// The same with the sprite template given.
	G3DEFlameThrower(G3DFrame* templateFrame, float shortening, const G3DETailDesc& description, const float* muzzle);
	~G3DEFlameThrower() override;

	void Update() override;
	std::int32_t GetType() const override { return EFFECT_FLAME_THROWER; }

	// One byte per ring slot, non-zero once the particle there has splashed.
	std::unique_ptr<std::uint8_t[]> splashed;
	float reach = 0;

private:
	void Splash();
};
