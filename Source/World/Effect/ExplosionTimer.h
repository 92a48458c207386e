#pragma once
// The death of a destroyed object: its visual smokes, darkens and (for air wrecks) is thrown
// tumbling until it lands; after a delay it turns into its wreck model, maybe throwing a robot
// part as debris, and the dead object is let go; the wreck plays its animation, sinks into
// the ground and ends. A long death is marked by two expanding shock rings.
#include <cstdint>
#include <memory>

#include "World/Effect/G3DEffect.h"

class G3DFrame;
class cVisual;
class cBUVisual;

class G3DEExplosionTimer : public G3DEffect {
public:
	// The dying object's visual becomes the owner; wreckObjectId is the id the dead object now
	// carries; delayMs counts from the first update. Starts the death smoke on the owner. The
	// caller adds the timer with delay 0.
	G3DEExplosionTimer(std::int32_t modelId, cVisual* owner, std::uint32_t wreckObjectId, std::uint32_t delayMs);
	// Releases the rings, lets the wreck object go (when it still exists) and destroys the
	// wreck visual.
	~G3DEExplosionTimer() override;

	void Update() override;
	std::int32_t GetType() const override { return EFFECT_EXPLOSION_TIMER; }
	bool SurvivesOwner() const override { return true; }
	void Render(std::uint32_t) override {}

	// ---- timer state (owned by the explosion timer) ----

	// Where the timer finds the named sprite templates ("Shock", "Smoke"): the effect
	// resources; tests put their own templates here.
	static G3DFrame* (*spriteTemplate)(const char* name);

	// The wreck animation length in ms for a model's animation speed: 1000 / |speed|, at
	// least 1; 1000 for a model without a description and for a speed of 0, no number, or
	// one so slow that the length leaves the range below.
	static std::uint32_t WreckAnimationMs(std::int32_t modelId);
	static std::uint32_t WreckAnimationMsForSpeed(float aniSpeed);
	static constexpr std::uint32_t MAX_WRECK_ANIMATION_MS = 600000;  // ten minutes
	// A delay above this marks a long death with shock rings.
	static constexpr std::uint32_t RING_DELAY_MS = 600;
	static constexpr float RING_SIZE = 15.0f;
	static constexpr std::uint32_t WRECK_LINGER_MS = 4000;  // after the animation, then the end
	static constexpr std::uint8_t MIN_GREY = 50;

	struct ShockRing {
		G3DFrame* frame = nullptr;  // owned, under the effect header; none when not made or done
		float position[3] = {0, 0, 0};
		float up[3] = {0, 1, 0};  // not normalised
		std::uint32_t startTick = 0;
	};

	alignas(16) float tumbleAxis[4] = {0, 0, 0, 0};
	float velocity[4] = {0, 0, 0, 0};  // world units per update
	float position[4] = {0, 0, 0, 0};
	float direction[4] = {0, 0, 1, 0};
	std::int32_t modelId = -1;  // the wreck model; a thrown wreck changes on landing
	std::uint32_t lastUpdateTick = 0;  // 0 before the first update
	bool started = false;  // the first update has run (a tick of 0 cannot tell)
	std::uint32_t endTick = 0;  // the first update's tick, then the end of the wreck animation
	std::unique_ptr<cVisual> wreckVisual;  // absent until the explosion
	std::uint32_t explosionTime = 0;  // the delay until the first update, then a frame tick
	std::uint32_t wreckObjectId = 0;
	ShockRing rings[2];
	std::uint32_t ringRenderer = 0;  // the serial of the renderer that made the ring frames

private:
	void CreateRings(const cVisual& visual, std::uint32_t now);
	void StartBurningSmoke();
	// The thrown arc of an air wreck; on the ground it lands and lets the wreck object go.
	void Throw(cVisual& visual, std::uint32_t now);
	void Darken(cVisual& visual, std::uint32_t now) const;
	// Grows and fades the rings; visual (null once detached) decides whether they show.
	void UpdateRings(std::uint32_t now, const cVisual* visual);
	void Explode();
	void ThrowRobotPart(const cBUVisual& robot);
	void UpdateWreck(std::uint32_t now);
	void ReleaseRing(ShockRing& ring);
	// The dead object's removal flag, when the object still exists.
	void RemoveWreckObject() const;
};
