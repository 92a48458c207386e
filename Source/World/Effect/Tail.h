#pragma once
// The trail effects: the particle tail that emits camera-facing sprites of a sprite
// template (smoke, fire, dust, sparks, debris bursts, missile trails) and draws them itself
// through the effect batcher, the trailer that leaves wake rings on liquids behind a moving
// robot, and the frame tail that shows afterimages of a model. All three outlive their owner
// and fade out on their own.
#include <cstdint>
#include <memory>

#include "World/Effect/G3DEffect.h"

class G3DFrame;
class G3DMesh;
class G3DMaterialSet;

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

	// Option bits.
	static constexpr std::uint32_t OPTION_GRAVITY = 0x01;
	static constexpr std::uint32_t OPTION_BOUNCE = 0x10;
	static constexpr std::uint32_t OPTION_FADE = 0x20;
	static constexpr std::uint32_t OPTION_ANIMATED = 0x40;
	static constexpr std::uint32_t OPTION_BILLBOARD_2 = 0x80;  // turned about the world x axis
	static constexpr std::uint32_t OPTION_BILLBOARD_3 = 0x100;  // upright, turned about the vertical
	static constexpr std::uint32_t OPTION_BILLBOARD_1 = 0x200;  // fully camera-facing
	// The shared mesh batch holds 1500 vertices and 4500 indices (G3DBatch::InitForMeshes):
	// a tail draws its whole ring in one reservation, so its ring never holds more sprites
	// than fit there, which also keeps every index it writes within 16 bits.
	static constexpr std::uint32_t BATCH_VERTICES = 1500;
	static constexpr std::uint32_t BATCH_INDICES = 4500;

	// The ring slot of the n-th live particle, the oldest being 0.
	std::uint32_t Slot(std::uint32_t n) const { return (ringStart + n) % capacity; }
	// The particles' sprite template, null when the tail has none it can draw.
	const G3DMesh* TemplateMesh() const { return mesh; }
	const G3DMaterialSet* TemplateMaterials() const { return materials; }

	alignas(16) float head[4] = {0, 0, 0, 1};  // emitted up to here
	float offset[4] = {0, 0, 0, 0};
	float baseVelocity[4] = {0, 0, 0, 0};

	// The ring, capacity entries each; angles only with spin. Velocities are world units per
	// millisecond; a trailer keeps each mark's direction there instead.
	std::unique_ptr<float[]> velocities;  // 3 per particle
	std::unique_ptr<float[]> positions;   // 3 per particle
	std::unique_ptr<float[]> angles;      // degrees
	std::unique_ptr<std::int32_t[]> frames;
	std::unique_ptr<std::uint32_t[]> births;  // frame ticks
	std::unique_ptr<std::uint16_t[]> indexList;  // capacity sprites' indices

	// At least 1 whatever the description asks: an interval beyond the lifetime, or a
	// lifetime of 0, still gives one particle, and no division below is by zero.
	std::uint32_t capacity = 1;
	std::uint32_t lifetimeMs = 1;
	std::uint32_t intervalMs = 1;
	std::uint32_t endTick = 0;  // duration in ms until the first update makes it absolute
	float jitter = 0;
	float spread = 0;
	float spacing = 0;
	float size = 1;
	float gravity = 0;
	float spin = 0;
	std::uint32_t liveCount = 0;
	std::uint32_t ringStart = 0;  // slot of the oldest particle
	std::uint32_t lastTick = 0;
	bool started = false;  // the first update has run
	std::uint32_t accumulator = 0;  // emission time not yet used, ms
	std::int32_t lastFrame = 0;
	std::uint32_t options = 0;
	std::uint32_t verticesPerSprite = 0;
	std::uint32_t indicesPerSprite = 0;
	std::uint32_t vertexCount = 0;  // capacity sprites

protected:
	// The steps of an update that the flame thrower and the trailer share.
	// First update: lastTick and the end tick; then the frame's time joins the accumulator.
	// Returns the frame time in ms.
	std::uint32_t BeginUpdate(std::uint32_t now);
	// The emitter point of a plain tail: offset plus the owner's root translation, or the
	// offset alone while detached.
	void EmitterPoint(float out[4]) const;
	// How many particles to emit towards point (capped at the capacity), with the step of
	// the head and of the birth tick between two of them.
	std::uint32_t PlanEmission(const float point[4], float step[4], std::uint32_t& timeStep);
	// The slot of a new particle: the ring grows until full, then the oldest is overwritten.
	std::uint32_t NextSlot();
	// Particle k of this update's emission in slot: birth, jittered position at the head
	// (which then moves on by step), velocity with spread, start angle, random frame.
	void Emit(std::uint32_t slot, std::uint32_t k, std::uint32_t timeStep, const float step[4], bool randomFrame);
	// Ages every live particle by dt, oldest first; physics adds spin, gravity and bounce
	// as the options say. Returns how many expired.
	std::uint32_t Age(std::uint32_t now, std::uint32_t dt, bool followAge, bool physics);
	// Drops expired particles from the old end.
	void DropOldest(std::uint32_t expired);
	// The end tick and the owner's release once stopped and drained; lastTick := now.
	void EndUpdate(std::uint32_t now);
	// One batch item per material while the head's cell is seen and in view.
	void SubmitAll();
	// One batch item for the material of animation frame 0.
	void SubmitFirst();

private:
	const G3DMesh* mesh = nullptr;  // not owned: the template's, which live for the whole run
	const G3DMaterialSet* materials = nullptr;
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

	struct Sample {
		float matrix[16];  // the source frame relative to the object header
		std::int32_t key;  // its animation frame then
	};

	G3DFrame* sourceFrame = nullptr;
	// A count above MAX_CLONES is cut to it, a negative one to 0.
	std::int32_t cloneCount = 0;
	G3DFrame* clones[MAX_CLONES] = {};  // owned, under the object header
	Sample samples[MAX_CLONES] = {};    // oldest first
	std::int32_t sampleCount = 0;
	std::uint32_t intervalMs = 0;
	float scaleFactor = 1;
	float alphaStart = 1;
	float alphaFactor = 1;
	std::uint32_t lastSampleTick = 0;
	bool started = false;
	float ownerPosition[4] = {0, 0, 0, 1};
	// The renderer that made the clones: another one (made after it) must not free them.
	std::uint32_t rendererSerial = 0;

private:
	void TakeSample();
	void ShowClones();
};
