#pragma once
// The effects that write their own geometry into the renderer's shared effect batch: the
// line, a ribbon or tube swept along the sampled path of a moving point (its owner, or a
// free end that flies, falls and bounces), fading sample by sample; and the beam, a
// camera-facing strip between two fixed points with an animated texture, a changing width,
// kinks and a shaking start, used as a muzzle flash.
#include <cstdint>
#include <vector>

#include "World/Effect/G3DEffect.h"

class G3DMaterialSet;

class G3DELine : public G3DEffect {
public:
	// The largest number of vertices (capacity x cross-section points) whose numbers fit the
	// batch's 16-bit indices.
	static constexpr std::uint32_t MAX_VERTICES = 0x10000;

	// crossSection holds k points (x, y, z), copied; anchor holds 4 floats: an offset from the
	// owner's position in world axes, or the free end in world space for a detached line.
	// The velocity is made 1 unit per second whatever its length (zero stays zero); the
	// sample lifetime is in seconds. A line with capacity or k below 2, no cross-section or
	// more than MAX_VERTICES vertices lays and draws nothing. The set is shared, not owned.
	// The caller sets owner and adds the line.
	G3DELine(G3DMaterialSet* set, const float* crossSection, std::int32_t k, float widthDecay, float fade,
		const float* anchor, std::int32_t capacity, float sampleLifetime, float spacing, float vx, float vy,
		float vz, std::int32_t cameraFacing);
	~G3DELine() override;

	// Lays samples along the source's path, moves a detached free end, lets samples expire,
	// ends once stopping with no sample left, and submits one batch item while the head is
	// seen and in view.
	void Update() override;
	std::int32_t GetType() const override { return EFFECT_LINE; }
	bool SurvivesOwner() const override { return true; }
	// Writes the swept cross-section into MeshBatch; the parameter is not used.
	void Render(std::uint32_t parameter) override;

	// True when the line can lay and draw samples at all.
	bool IsDrawable() const { return capacity != 0; }
	// Sample n counted from the oldest (0) to the newest (sampleCount - 1): its ring slot.
	std::int32_t SlotOf(std::int32_t n) const { return (ringStart + n) % capacity; }

	float anchor[4] = {0, 0, 0, 0};
	float head[4] = {0, 0, 0, 1};
	G3DMaterialSet* materialSet = nullptr;
	std::vector<float> samplePoints;      // capacity x (x, y, z)
	std::vector<float> sampleDirections;  // capacity x unit (x, y, z)
	std::int32_t capacity = 0;            // 0 for a line that draws nothing
	std::uint32_t sampleLifetime = 0;     // milliseconds
	float spacing = 0;                    // world units between samples
	std::int32_t sampleCount = 0;
	std::int32_t ringStart = 0;           // slot of the oldest sample
	std::uint32_t lastUpdateTick = 0;
	std::uint32_t accumulated = 0;        // milliseconds since the last sample was laid
	std::vector<float> crossSection;      // k x (x, y, z)
	std::int32_t k = 0;
	std::int32_t cameraFacing = 0;
	std::uint32_t vertexCount = 0;        // capacity x k
	std::uint32_t indexCount = 0;         // (capacity - 1) x (k - 1) x 6
	std::vector<std::uint16_t> indexPattern;
	float widthDecay = 1;                 // cross-section scale from one sample to the next older
	float fade = 1;                       // alpha scale of the whole line
	std::vector<std::uint32_t> sampleTicks;
	float velocity[3] = {0, 0, 0};        // world units per millisecond
	std::uint32_t startTick = 0;
	bool started = false;                 // the first Update has run

private:
	void LaySamples(const float* source, const float* sourceDirection);
	void MoveFreeEnd(std::uint32_t elapsed);
	void ExpireSamples(std::uint32_t now);
};

class G3DEBeam : public G3DEffect {
public:
	// Above this many inner points the strip's vertex numbers would pass 16 bits.
	static constexpr std::int32_t MAX_INNER_POINTS = 32766;

	// Widths and tile length in world units, lifetime and cycle in seconds. A lifetime below
	// 1 ms lasts 1000 ms, its texture frames stepping by the cycle; a frame count below 1
	// counts as 1. Each inner point gets two random kink offsets (first and second state)
	// within a kink share of the beam's length. The set is shared, not owned. The caller
	// sets owner and adds the beam.
	G3DEBeam(G3DMaterialSet* set, std::int32_t frames, float endWidth, float startWidth, float tileLength, float sx,
		float sy, float sz, float ex, float ey, float ez, float lifetime, float cycle, std::int32_t innerPoints,
		float kink, float shake);
	~G3DEBeam() override;

	// Starts the clock on the first call, ends the beam once its lifetime has passed, and
	// submits one batch item while either end is seen and in view.
	void Update() override;
	std::int32_t GetType() const override { return EFFECT_BEAM; }
	bool SurvivesOwner() const override { return true; }
	// Writes the strip into MeshBatch; the parameter is not used.
	void Render(std::uint32_t parameter) override;

	// The weight of the second kink state at a share r (0 to 1) of the lifetime: 0 until the
	// middle, rising over the next tenth, then 1.
	static float KinkWeight(float r);
	// The texture frame shown at an age in milliseconds (0 while the frame period is 0).
	std::uint32_t FrameAt(std::uint32_t age) const;

	G3DMaterialSet* materialSet = nullptr;
	float start[3] = {0, 0, 0};
	float end[3] = {0, 0, 0};
	std::uint32_t lifetime = 0;     // milliseconds
	std::uint32_t startTick = 0;
	std::int32_t frameCount = 1;    // texture frames stacked along v
	std::int32_t strandCount = 1;
	std::uint32_t framePeriod = 0;  // milliseconds
	std::int32_t pointCount = 2;    // inner points + 2
	std::vector<float> kinkOffsets;  // pointCount x (first state, second state)
	float shake = 0;
	std::uint32_t vertexCount = 4;
	std::uint32_t indexCount = 6;
	std::vector<std::uint16_t> indexPattern;
	float halfEndWidth = 0;
	float halfStartWidth = 0;
	float tileLength = 0;
	bool started = false;  // the first Update has run
};
