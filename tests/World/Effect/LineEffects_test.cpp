// The line and the beam on a fake frame clock: how a line lays, drops and expires its
// samples, how a detached free end falls and bounces, what a line writes into the effect
// batch, the harmless lines; the beam's texture frames, lifetime, kinks and fades, and its
// zero-valued inputs; the batch's index append. Then a beam drawn on the real device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Render/Device/G3D.h"
#include "Render/Device/G3DVertexBuffer.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/RenderTestSupport.h"
#include "World/Effect/G3DEffect.h"
#include "World/Effect/LineEffects.h"
#include "World/FldWriter.h"
#include "World/Terrain/G3DField.h"
#include "World/View/Camera.h"
#include "World/View/CameraView.h"
#include "World/Visual/Visual.h"
#include "World/WorldDeviceSupport.h"

namespace {

struct Vertex {
	float x, y, z;
	std::uint32_t colour;
	float u, v;
};
static_assert(sizeof(Vertex) == 24, "the effect batch's vertex");

constexpr std::uint32_t T0 = 10000;  // the first frame tick of every case
constexpr float FLAT[6] = {-0.5f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f};  // a ribbon one unit wide

// A deviceless renderer for its frame clock and effect batcher, the effect batch, and an
// 8 x 8 cell flat field that is all seen and in view.
class LineEffectTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ClearEffects(1);
		MeshBatch.fvf = 0x142;
		MeshBatch.InitForMeshes();
		TerrainField = G3DField();
		TerrainField.width = 8;
		TerrainField.height = 8;
		TerrainField.vertexHeights.assign(81, 0.0f);
		TerrainField.heightGrid.assign(81, 0.0f);
		TerrainField.seen.assign(64, 1);
		TerrainField.inView.assign(64, 1);
		CameraGetDirection(savedDirection);
		const float down[4] = {0.0f, -1.0f, 0.0f, 0.0f};
		CameraStoreViewDirection(down);
		visual.position[0] = 5.0f;
		visual.position[2] = 5.0f;
		visual.direction[0] = 0.0f;
		visual.direction[2] = 1.0f;
		renderer->frameTick = T0;
	}
	void TearDown() override
	{
		ClearEffects(1);
		CameraStoreViewDirection(savedDirection);
		TerrainField = G3DField();
		MeshBatch.Free();
	}

	// A line owned by the visual, anchored at its position.
	std::unique_ptr<G3DELine> OwnedLine(std::int32_t capacity, float spacing, float lifetimeSeconds = 100.0f,
		const float* section = FLAT, std::int32_t k = 2)
	{
		const float anchor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
		auto line = std::make_unique<G3DELine>(&set, section, k, 0.5f, 1.0f, anchor, capacity, lifetimeSeconds,
			spacing, 0.0f, 0.0f, 0.0f, 0);
		line->owner = &visual;
		return line;
	}
	void Step(G3DEffect& effect, std::uint32_t ms)
	{
		renderer->frameTick += ms;
		effect.Update();
	}
	// Renders into an empty batch and returns the vertices written.
	std::vector<Vertex> RenderVertices(G3DEffect& effect)
	{
		MeshBatch.verticesUsed = 0;
		MeshBatch.indicesUsed = 0;
		MeshBatch.Begin(MeshBatch.vertexCapacity);
		effect.Render(0);
		const auto* first = static_cast<const Vertex*>(MeshBatch.vertexPointer);
		return std::vector<Vertex>(first, first + MeshBatch.verticesUsed);
	}
	// Sample n from the oldest: x, y, z.
	static const float* Sample(const G3DELine& line, std::int32_t n)
	{
		return &line.samplePoints[static_cast<std::size_t>(line.SlotOf(n)) * 3];
	}
	static std::uint32_t Tick(const G3DELine& line, std::int32_t n)
	{
		return line.sampleTicks[static_cast<std::size_t>(line.SlotOf(n))];
	}

	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
	G3DMaterialSet set;
	cVisual visual;
	float savedDirection[4] = {};
};

// ---- the line ----

TEST_F(LineEffectTest, ALineOfAStillOwnerLaysOneSampleAndDrawsNothing)
{
	auto line = OwnedLine(10, 1.0f);
	line->Update();
	for (int frame = 0; frame < 3; ++frame)
		Step(*line, 40);
	ASSERT_EQ(line->sampleCount, 1);
	EXPECT_FLOAT_EQ(Sample(*line, 0)[0], 5.0f);
	EXPECT_FLOAT_EQ(Sample(*line, 0)[2], 5.0f);
	EXPECT_EQ(Tick(*line, 0), T0);
	EXPECT_TRUE(RenderVertices(*line).empty());
	EXPECT_EQ(MeshBatch.indicesUsed, 0u);
	// It still shows itself to the batcher, which lets it draw once it has a second sample.
	EXPECT_EQ(renderer->effectBatcher.groupCount[G3DEffectBatcher::BUCKET_OPAQUE], 1u);
}

TEST_F(LineEffectTest, AMovingOwnerLaysOneSampleASpacingFromThePreviousHeadSharingTheTimeSinceTheLastOne)
{
	struct Case {
		float spacing;
		float move;
		std::int32_t laid;
	};
	const Case cases[] = {
		{1.0f, 3.5f, 3},
		{2.0f, 3.5f, 1},
		{1.0f, 0.5f, 0},
		{0.0f, 3.5f, 0},  // no spacing: nothing once two samples exist
		{-1.0f, 3.5f, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.spacing);
		SCOPED_TRACE(c.move);
		renderer->frameTick = T0;
		visual.position[0] = 5.0f;
		auto line = OwnedLine(10, c.spacing);
		line->Update();
		visual.position[0] = 6.0f;
		Step(*line, 30);  // the second sample marks where the owner stands
		ASSERT_EQ(line->sampleCount, 2);
		visual.position[0] = 6.0f + c.move;
		Step(*line, 90);
		ASSERT_EQ(line->sampleCount, 2 + c.laid);
		// n whole spacings fit the movement: n samples spread evenly from the previous head
		// towards the owner, which the head then reaches.
		for (std::int32_t n = 0; n < c.laid; ++n) {
			EXPECT_FLOAT_EQ(Sample(*line, 2 + n)[0], 6.0f + static_cast<float>(n) * c.move / static_cast<float>(c.laid));
			EXPECT_EQ(Tick(*line, 2 + n), T0 + 30 + static_cast<std::uint32_t>(n) * (90 / c.laid));
			EXPECT_FLOAT_EQ(line->sampleDirections[static_cast<std::size_t>(line->SlotOf(2 + n)) * 3], 1.0f);
		}
		EXPECT_FLOAT_EQ(line->head[0], c.laid != 0 ? 6.0f + c.move : 6.0f);
		EXPECT_EQ(line->accumulated, c.laid != 0 ? 0u : 90u);
	}
}

TEST_F(LineEffectTest, ALineKeepsAtMostItsCapacityDroppingTheOldestFirst)
{
	// One unit a frame: samples at 5 and 6 mark the first two places, then one at each
	// previous head (6, 7, 8 ...).
	auto line = OwnedLine(10, 1.0f);
	line->Update();
	for (int n = 1; n <= 9; ++n) {
		visual.position[0] = 5.0f + static_cast<float>(n);
		Step(*line, 10);
	}
	ASSERT_EQ(line->sampleCount, 10);
	EXPECT_FLOAT_EQ(Sample(*line, 0)[0], 5.0f);
	EXPECT_FLOAT_EQ(Sample(*line, 9)[0], 13.0f);
	visual.position[0] = 15.0f;
	Step(*line, 10);  // the 11th drops the oldest
	ASSERT_EQ(line->sampleCount, 10);
	EXPECT_FLOAT_EQ(Sample(*line, 0)[0], 6.0f);
	EXPECT_FLOAT_EQ(Sample(*line, 9)[0], 14.0f);

	// A jump of 25 spacings lays only as many samples as the ring holds.
	auto jumper = OwnedLine(10, 1.0f);
	visual.position[0] = 0.0f;
	jumper->Update();
	visual.position[0] = 1.0f;
	Step(*jumper, 10);
	visual.position[0] = 26.0f;
	Step(*jumper, 10);
	EXPECT_EQ(jumper->sampleCount, 10);
	EXPECT_FLOAT_EQ(Sample(*jumper, 9)[0], 10.0f);
}

TEST_F(LineEffectTest, SamplesExpireAfterTheirLifetimeAndAStoppingLineThenEnds)
{
	auto line = OwnedLine(10, 1.0f, 0.2f);
	line->Update();  // at T0
	Step(*line, 100);
	visual.position[0] = 6.0f;
	Step(*line, 50);  // laid with the tick of the frame before, T0 + 100
	ASSERT_EQ(line->sampleCount, 2);
	EXPECT_EQ(Tick(*line, 1), T0 + 100);
	Step(*line, 49);
	EXPECT_EQ(line->sampleCount, 2);
	Step(*line, 1);  // T0 + 200: the first sample's time is up
	EXPECT_EQ(line->sampleCount, 1);

	line->owner = G3DEffect::DETACHED;
	line->stopping = 1;
	visual.position[0] = 9.0f;
	Step(*line, 50);
	EXPECT_EQ(line->sampleCount, 1);  // a stopping line lays nothing
	EXPECT_EQ(line->owner, G3DEffect::DETACHED);
	Step(*line, 50);
	EXPECT_EQ(line->sampleCount, 0);
	EXPECT_EQ(line->owner, nullptr);
}

TEST_F(LineEffectTest, AFreeEndFlysAtOneUnitASecondFallsAndBouncesAtHalfSpeed)
{
	struct Case {
		float v[3];
		float expected[3];
	};
	const Case cases[] = {
		{{3.0f, 4.0f, 0.0f}, {0.0006f, 0.0008f, 0.0f}},
		{{0.0f, 0.0f, -20.0f}, {0.0f, 0.0f, -0.001f}},
		{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
	};
	const float anchor[4] = {10.0f, 5.0f, 10.0f, 1.0f};
	for (const Case& c : cases) {
		const G3DELine line(&set, FLAT, 2, 0.5f, 1.0f, anchor, 10, 1.0f, 1.0f, c.v[0], c.v[1], c.v[2], 0);
		for (int i = 0; i < 3; ++i)
			EXPECT_NEAR(line.velocity[i], c.expected[i], 1e-9f);
	}

	// Falling from rest: 10 units per second squared.
	G3DELine line(&set, FLAT, 2, 0.5f, 1.0f, anchor, 10, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0);
	line.owner = G3DEffect::DETACHED;
	line.Update();
	for (int frame = 0; frame < 5; ++frame)
		Step(line, 100);
	EXPECT_NEAR(line.velocity[1], -0.005f, 1e-7f);  // 5 units a second after half a second
	EXPECT_LT(line.anchor[1], 5.0f);
	EXPECT_GE(line.sampleCount, 1);  // a detached line that is not stopping samples its free end

	// Reaching the flat ground: reflected, half as fast.
	line.anchor[1] = 0.01f;
	line.velocity[0] = 0.001f;
	line.velocity[1] = -0.004f;
	line.velocity[2] = 0.0f;
	Step(line, 10);
	EXPECT_NEAR(line.velocity[0], 0.0005f, 1e-7f);
	EXPECT_NEAR(line.velocity[1], (0.004f + 0.0001f) * 0.5f, 1e-7f);
	// Rising again it does not bounce.
	Step(line, 10);
	EXPECT_GT(line.velocity[1], 0.0f);
}

TEST_F(LineEffectTest, ALineSweepsItsCrossSectionTaperingAndFadingTowardsItsOldestSample)
{
	set.materials[0].colour2 = 0x80102030u;  // half alpha
	auto line = OwnedLine(10, 1.0f, 1.0f);
	visual.direction[0] = 1.0f;
	visual.direction[2] = 0.0f;
	line->Update();  // at T0: x 5
	visual.position[0] = 6.0f;
	Step(*line, 100);  // x 6
	visual.position[0] = 7.5f;
	Step(*line, 100);  // x 6, then the head at 7
	ASSERT_EQ(line->sampleCount, 3);

	// The batch already holds another piece: the pattern is offset by its vertices.
	MeshBatch.verticesUsed = 0;
	MeshBatch.indicesUsed = 0;
	MeshBatch.Begin(MeshBatch.vertexCapacity);
	MeshBatch.verticesUsed = 5;
	MeshBatch.indicesUsed = 3;
	line->Render(0);
	ASSERT_EQ(MeshBatch.verticesUsed, 5u + 3u * 2u);
	ASSERT_EQ(MeshBatch.indicesUsed, 3u + 2u * 6u);
	const std::vector<std::uint16_t> expected = {5, 6, 7, 7, 6, 8, 7, 8, 9, 9, 8, 10};
	EXPECT_EQ(std::vector<std::uint16_t>(MeshBatch.indices.get() + 3, MeshBatch.indices.get() + 15), expected);

	const auto* v = static_cast<const Vertex*>(MeshBatch.vertexPointer) + 5;
	// Row 0 is the newest sample, pulled onto the owner; the section lies across the path,
	// flat, halving its width from row to row.
	EXPECT_FLOAT_EQ(v[0].x, 7.5f);
	EXPECT_FLOAT_EQ(v[1].x, 7.5f);
	const float widths[3] = {1.0f, 0.5f, 0.25f};
	for (int row = 0; row < 3; ++row) {
		SCOPED_TRACE(row);
		EXPECT_FLOAT_EQ(std::fabs(v[row * 2 + 1].z - v[row * 2].z), widths[row]);
		EXPECT_FLOAT_EQ(v[row * 2].y, 0.0f);
		EXPECT_FLOAT_EQ(v[row * 2].v, 0.0f);
		EXPECT_FLOAT_EQ(v[row * 2 + 1].v, 1.0f);
		// u alternates by the sample's place from the oldest (2, 1, 0).
		EXPECT_FLOAT_EQ(v[row * 2].u, row == 1 ? 1.0f : 0.0f);
		EXPECT_EQ(v[row * 2].colour & 0xFFFFFFu, 0x102030u);
	}
	// Alpha: the material's half alpha times the share of its lifetime a sample has left.
	// Samples laid with the ticks T0, T0 (the frame before the second) and T0 + 100; now is
	// T0 + 200.
	const auto alpha = [&](int row) { return v[row * 2].colour >> 24; };
	EXPECT_NEAR(alpha(0), 0x80 * 0.9, 1.0);
	EXPECT_NEAR(alpha(1), 0x80 * 0.8, 1.0);
	EXPECT_NEAR(alpha(2), 0x80 * 0.8, 1.0);
}

TEST_F(LineEffectTest, ALineThatCannotBeSweptLaysAndDrawsNothingAndEndsWhenStopped)
{
	struct Case {
		std::int32_t capacity;
		std::int32_t k;
		bool section;
	};
	const Case cases[] = {
		{1, 2, true}, {0, 2, true}, {-5, 2, true}, {10, 1, true}, {10, 0, true}, {10, 2, false}, {40000, 2, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.capacity);
		SCOPED_TRACE(c.k);
		renderer->frameTick = T0;
		renderer->effectBatcher.Reset();
		auto line = OwnedLine(c.capacity, 1.0f, 100.0f, c.section ? FLAT : nullptr, c.k);
		EXPECT_FALSE(line->IsDrawable());
		for (int n = 0; n < 4; ++n) {
			visual.position[0] = 5.0f + static_cast<float>(n);
			Step(*line, 10);
		}
		EXPECT_EQ(line->sampleCount, 0);
		EXPECT_TRUE(RenderVertices(*line).empty());
		EXPECT_EQ(renderer->effectBatcher.groupCount[G3DEffectBatcher::BUCKET_OPAQUE], 0u);
		line->stopping = 1;
		Step(*line, 10);
		EXPECT_EQ(line->owner, nullptr);
	}
}

TEST_F(LineEffectTest, ALineLongerThanTheBatchDrawsItsNewestSamples)
{
	// 400 samples of 8 points: more vertices than the batch holds.
	std::vector<float> tube;
	for (int s = 0; s < 8; ++s)
		tube.insert(tube.end(), {std::cos(s * 0.9f), std::sin(s * 0.9f), 0.0f});
	auto line = OwnedLine(400, 0.01f, 100.0f, tube.data(), 8);
	visual.position[0] = 0.5f;
	line->Update();
	visual.position[0] = 0.51f;
	Step(*line, 10);
	visual.position[0] = 4.5f;
	Step(*line, 10);
	ASSERT_EQ(line->sampleCount, 400);
	const auto vertices = RenderVertices(*line);
	const std::uint32_t rows = std::min(MeshBatch.vertexCapacity / 8, MeshBatch.indexCapacity / (7 * 6) + 1);
	EXPECT_EQ(vertices.size(), rows * 8);
	EXPECT_LE(MeshBatch.indicesUsed, MeshBatch.indexCapacity);
	for (std::uint32_t i = 0; i < MeshBatch.indicesUsed; ++i)
		ASSERT_LT(MeshBatch.indices[i], vertices.size());
}

// ---- the beam ----

G3DEBeam MakeBeam(G3DMaterialSet* set, std::int32_t frames, float lifetime, float cycle, std::int32_t inner = 0,
	float kink = 0.0f)
{
	return G3DEBeam(set, frames, 1.0f, 1.0f, 0.0f, 2.0f, 1.0f, 5.0f, 12.0f, 1.0f, 5.0f, lifetime, cycle, inner, kink,
		0.0f);
}

TEST_F(LineEffectTest, ABeamStepsThroughItsFramesEndsAfterItsLifetimeAndIsRemovedTheUpdateAfter)
{
	auto* beam = new G3DEBeam(MakeBeam(&set, 8, 0.5f, 0.0f));
	EXPECT_EQ(beam->framePeriod, 62u);
	struct Case {
		std::uint32_t age;
		std::uint32_t frame;
	};
	const Case cases[] = {{0, 0}, {61, 0}, {62, 1}, {124, 2}, {495, 7}};
	beam->owner = G3DEffect::DETACHED;
	AddEffect(beam, 0);
	UpdateEffects();  // the first update starts the clock at T0
	for (const Case& c : cases) {
		SCOPED_TRACE(c.age);
		renderer->frameTick = T0 + c.age;
		const auto vertices = RenderVertices(*beam);
		ASSERT_EQ(vertices.size(), 4u);
		EXPECT_FLOAT_EQ(vertices[0].v, static_cast<float>(c.frame) / 8.0f);
		EXPECT_FLOAT_EQ(vertices[1].v, static_cast<float>(c.frame + 1) / 8.0f);
	}

	renderer->frameTick = T0 + 500;
	UpdateEffects();
	EXPECT_EQ(beam->owner, G3DEffect::DETACHED);
	renderer->frameTick = T0 + 501;
	UpdateEffects();
	EXPECT_EQ(beam->owner, nullptr);
	EXPECT_EQ(EffectCount(), 1u);
	renderer->frameTick = T0 + 520;
	UpdateEffects();
	EXPECT_EQ(EffectCount(), 0u);
}

TEST_F(LineEffectTest, ABeamWithoutFramesLifetimeOrCycleStillHasDefinedFrames)
{
	struct Case {
		std::int32_t frames;
		float lifetime;
		float cycle;
		std::uint32_t lifetimeMs;
		std::uint32_t period;
		std::int32_t frameCount;
	};
	const Case cases[] = {
		{0, 0.5f, 0.0f, 500, 500, 1},
		{-3, 0.5f, 0.0f, 500, 500, 1},
		{8, 0.0f, 0.0f, 1000, 0, 8},
		{4, 0.0f, 2.0f, 1000, 500, 4},
		{0, 0.0f, 0.0f, 1000, 0, 1},
		{8, 0.004f, 0.0f, 4, 0, 8},
		{8, -1.0f, -1.0f, 1000, 0, 8},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.frames);
		SCOPED_TRACE(c.lifetime);
		SCOPED_TRACE(c.cycle);
		renderer->frameTick = T0;
		G3DEBeam beam = MakeBeam(&set, c.frames, c.lifetime, c.cycle);
		EXPECT_EQ(beam.lifetime, c.lifetimeMs);
		EXPECT_EQ(beam.framePeriod, c.period);
		EXPECT_EQ(beam.frameCount, c.frameCount);
		beam.owner = G3DEffect::DETACHED;
		beam.Update();
		renderer->frameTick = T0 + 3;
		const auto vertices = RenderVertices(beam);
		ASSERT_EQ(vertices.size(), 4u);
		for (const Vertex& v : vertices) {
			EXPECT_TRUE(std::isfinite(v.v));
			EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.z));
		}
		if (c.period == 0) {
			EXPECT_FLOAT_EQ(vertices[0].v, 0.0f);
		}
	}
	// Without a lifetime the frames run on by the cycle (the texture repeats along v).
	G3DEBeam cycling = MakeBeam(&set, 4, 0.0f, 0.2f);
	EXPECT_EQ(cycling.FrameAt(120), 2u);
	EXPECT_EQ(cycling.FrameAt(260), 5u);
}

TEST_F(LineEffectTest, ABeamKeepsItsFirstKinksUntilHalfItsLifeAndBendsIntoItsSecondOverTheNextTenth)
{
	struct Weight {
		float r;
		float weight;
	};
	const Weight weights[] = {{0.0f, 0.0f}, {0.3f, 0.0f}, {0.5f, 0.0f}, {0.55f, 0.5f}, {0.6f, 1.0f}, {1.0f, 1.0f}};
	for (const Weight& w : weights)
		EXPECT_NEAR(G3DEBeam::KinkWeight(w.r), w.weight, 1e-5f) << w.r;

	// 3 inner points, kink 0.3 of a 10 unit beam: offsets within 1.5 of the straight line.
	std::srand(7);
	G3DEBeam beam = MakeBeam(&set, 1, 1.0f, 0.0f, 3, 0.3f);
	ASSERT_EQ(beam.pointCount, 5);
	ASSERT_EQ(beam.kinkOffsets.size(), 10u);
	for (std::size_t i = 0; i < 10; ++i)
		EXPECT_LE(std::fabs(beam.kinkOffsets[i]), 1.5f);
	EXPECT_EQ(beam.kinkOffsets[0], 0.0f);
	EXPECT_EQ(beam.kinkOffsets[1], 0.0f);
	EXPECT_EQ(beam.kinkOffsets[8], 0.0f);
	EXPECT_EQ(beam.kinkOffsets[9], 0.0f);
	EXPECT_NE(beam.kinkOffsets[2], beam.kinkOffsets[3]);

	beam.owner = G3DEffect::DETACHED;
	beam.Update();  // at T0
	// The beam runs along x at z 5 and the camera looks straight down: the offsets move
	// the points along z.
	struct Age {
		std::uint32_t ms;
		float weight;
	};
	const Age ages[] = {{0, 0.0f}, {499, 0.0f}, {550, 0.5f}, {600, 1.0f}, {1000, 1.0f}};
	for (const Age& a : ages) {
		SCOPED_TRACE(a.ms);
		renderer->frameTick = T0 + a.ms;
		const auto vertices = RenderVertices(beam);
		ASSERT_EQ(vertices.size(), 10u);
		for (int j = 0; j < 5; ++j) {
			SCOPED_TRACE(j);
			const float first = beam.kinkOffsets[static_cast<std::size_t>(j) * 2];
			const float second = beam.kinkOffsets[static_cast<std::size_t>(j) * 2 + 1];
			const float centre = (vertices[j * 2].z + vertices[j * 2 + 1].z) / 2.0f;
			EXPECT_NEAR(centre - 5.0f, first + (second - first) * a.weight, 1e-4f);
			EXPECT_NEAR(vertices[j * 2].x, 2.0f + 2.5f * static_cast<float>(j), 1e-4f);
		}
		// The end points never move.
		EXPECT_NEAR(vertices[0].z + vertices[1].z, 10.0f, 1e-5f);
		EXPECT_NEAR(vertices[8].z + vertices[9].z, 10.0f, 1e-5f);
	}
}

TEST_F(LineEffectTest, ABeamFadesByItsMaterialsBlendKind)
{
	struct Case {
		std::uint32_t kind;
		std::uint32_t age;  // of a 1000 ms beam
		std::uint32_t startColour;
		std::uint32_t endColour;
	};
	const Case cases[] = {
		// kind 3: the start side fades out over half the life while the end keeps full alpha.
		{3, 0, 0xFF804020u, 0xFF804020u},
		{3, 250, 0x7F804020u, 0xFF804020u},
		{3, 499, 0x00804020u, 0xFF804020u},
		{3, 500, 0x00804020u, 0xFF804020u},
		{3, 750, 0x00804020u, 0x7F804020u},
		{3, 1000, 0x00804020u, 0x00804020u},
		// kind 2: the start by (1 - r) squared, the end by a further (1 - r).
		{2, 500, 0x3F804020u, 0x1F804020u},
		// kind 4: the colour channels fade, alpha stays.
		{4, 250, 0xFF402010u, 0xFF804020u},
		{4, 750, 0xFF000000u, 0xFF402010u},
		// other kinds: unchanged.
		{5, 750, 0xFF804020u, 0xFF804020u},
	};
	set.materials[0].colour2 = 0xFF804020u;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.kind);
		SCOPED_TRACE(c.age);
		set.SetBlendModeAll(c.kind);
		renderer->frameTick = T0;
		G3DEBeam beam = MakeBeam(&set, 1, 1.0f, 0.0f, 1);
		beam.owner = G3DEffect::DETACHED;
		beam.Update();
		renderer->frameTick = T0 + c.age;
		const auto vertices = RenderVertices(beam);
		ASSERT_EQ(vertices.size(), 6u);
		EXPECT_EQ(vertices[0].colour, c.startColour) << std::hex << vertices[0].colour;
		EXPECT_EQ(vertices[1].colour, c.startColour);
		EXPECT_EQ(vertices[5].colour, c.endColour) << std::hex << vertices[5].colour;
	}
}

TEST_F(LineEffectTest, EffectsOutsideTheSeenViewSubmitAndDrawNothing)
{
	TerrainField.seen.assign(64, 0);
	auto line = OwnedLine(10, 1.0f);
	line->Update();
	visual.position[0] = 6.0f;
	Step(*line, 10);
	ASSERT_EQ(line->sampleCount, 2);
	G3DEBeam beam = MakeBeam(&set, 1, 1.0f, 0.0f);
	beam.owner = G3DEffect::DETACHED;
	beam.Update();
	EXPECT_EQ(renderer->effectBatcher.groupCount[G3DEffectBatcher::BUCKET_OPAQUE], 0u);
	EXPECT_TRUE(RenderVertices(*line).empty());
	EXPECT_TRUE(RenderVertices(beam).empty());
}

TEST_F(LineEffectTest, ABeamWithMorePointsThanTheBatchHoldsDrawsNothing)
{
	struct Case {
		std::int32_t inner;
		std::uint32_t vertices;
	};
	const Case cases[] = {{-4, 4}, {748, 1500}, {749, 0}, {100000, 0}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.inner);
		G3DEBeam beam = MakeBeam(&set, 1, 1.0f, 0.0f, c.inner);
		EXPECT_LE(beam.vertexCount, G3DELine::MAX_VERTICES);
		beam.owner = G3DEffect::DETACHED;
		beam.Update();
		const auto vertices = RenderVertices(beam);
		EXPECT_EQ(vertices.size(), c.vertices);
		EXPECT_LE(MeshBatch.indicesUsed, MeshBatch.indexCapacity);
	}
}

// ---- the batch's index append ----

TEST(G3DBatchAppendIndices, AppendsTheShiftedPatternOnlyWhenItFits)
{
	struct Case {
		std::uint32_t used;
		std::uint32_t base;
		std::uint32_t n;
		bool appended;
	};
	const std::uint16_t pattern[6] = {0, 1, 2, 2, 1, 3};
	const Case cases[] = {
		{0, 0, 6, true},
		{10, 100, 6, true},
		{4494, 7, 6, true},     // exactly to the end of the block
		{4495, 7, 6, false},    // one short
		{4500, 0, 6, false},
		{0, 65533, 6, false},   // shifted indices would pass 16 bits
		{0, 65532, 6, true},
		{20, 3, 0, true},
	};
	G3DBatch batch;
	batch.fvf = 0x142;
	batch.InitForMeshes();
	for (const Case& c : cases) {
		SCOPED_TRACE(c.used);
		SCOPED_TRACE(c.base);
		for (std::uint32_t i = 0; i < batch.indexCapacity; ++i)
			batch.indices[i] = 0xABCD;
		batch.indicesUsed = c.used;
		EXPECT_EQ(batch.AppendIndices(c.base, c.n, pattern), c.appended);
		EXPECT_EQ(batch.indicesUsed, c.appended ? c.used + c.n : c.used);
		if (c.appended) {
			for (std::uint32_t i = 0; i < c.n; ++i)
				EXPECT_EQ(batch.indices[c.used + i], pattern[i] + c.base);
		}
	}
}

// ---- on the real device ----

class BeamDeviceTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		if (HasFatalFailure())
			return;
		ClearEffects(1);
		savedCamera = Camera;
		WriteFileBytes("black.bmp", SolidBmp(0, 0, 0));
		WriteFileBytes("beam.bmp", SolidBmp(255, 255, 255));
	}
	void TearDown() override
	{
		ClearEffects(1);
		if (set != nullptr)
			renderer->ReleaseMaterialSet(set);
		if (texture != nullptr)
			renderer->ReleaseTexture(texture);
		TerrainField = G3DField();
		Camera = savedCamera;
		RendererTest::TearDown();
	}

	// One frame of the scene, cleared to black, with the whole field in sight, read back.
	std::vector<std::uint32_t> Scene()
	{
		TerrainField.AddSightSource(10.0f, 10.0f, 60, 100.0f);
		return RenderSceneFrame(*renderer, width);
	}
	// The pixel a world point lands on with this frame's view-projection.
	std::uint32_t At(const std::vector<std::uint32_t>& pixels, float x, float y, float z) const
	{
		return PixelAtWorldPoint(*renderer, pixels, width, x, y, z);
	}

	std::uint32_t width = 0;
	G3DMaterialSet* set = nullptr;
	G3DTexture* texture = nullptr;
	CameraState savedCamera;
};

TEST_F(BeamDeviceTest, ABeamBetweenTwoPointsLightsThePixelsAlongItAndNoneFarFromIt)
{
	fld_writer::Field f;
	f.width = 8;
	f.height = 8;
	f.materials = {fld_writer::MaterialChunk("black.bmp")};
	const std::string bytes = fld_writer::Write(f);
	WriteFileBytes("map.fld", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
	TerrainField.fullBright = 1;
	ASSERT_TRUE(TerrainField.Load(L"map.fld"));

	// Looking down on the field's middle from the +z side.
	Camera.lookAt[0] = 10;
	Camera.lookAt[1] = 0;
	Camera.lookAt[2] = 10;
	Camera.eye[0] = 10;
	Camera.eye[1] = 60;
	Camera.eye[2] = 10 + 60 * 0.3f;
	Camera.up[0] = 0;
	Camera.up[1] = 1;
	Camera.up[2] = 0;
	Camera.currentFieldOfView = CameraState::START_FIELD_OF_VIEW;
	Camera.nearPlane = 1;
	Camera.farPlane = 400;

	// A generated white texture tinted red by an alpha-blended material, as beams are: it
	// fades over its 30 seconds, by a few steps of alpha in the frames drawn here.
	texture = renderer->LoadTexture("beam.bmp");
	set = renderer->CreateMaterialSet();
	set->SetTexture(texture);
	set->SetColour(0xFFFF0000u);
	set->SetBlendModeAll(2);
	// The cells are seen and in view from the first frame on, which also starts the frame
	// clock; the beam draws from the frame after it joined.
	Scene();
	auto* beam = new G3DEBeam(set, 1, 1.0f, 1.0f, 0.0f, 4.0f, 0.5f, 10.0f, 16.0f, 0.5f, 10.0f, 30.0f, 0.0f, 2,
		0.0f, 0.0f);
	beam->owner = G3DEffect::DETACHED;
	AddEffect(beam, 0);
	Scene();
	const auto pixels = Scene();
	for (const float x : {5.0f, 8.0f, 10.0f, 13.0f, 15.0f}) {
		SCOPED_TRACE(x);
		const std::uint32_t pixel = At(pixels, x, 0.5f, 10.0f);
		EXPECT_GE(pixel >> 16, 0xF0u) << std::hex << pixel;
		EXPECT_EQ(pixel & 0xFFFFu, 0u) << std::hex << pixel;
	}
	for (const float z : {7.0f, 13.0f, 3.0f}) {
		SCOPED_TRACE(z);
		EXPECT_EQ(At(pixels, 10.0f, 0.0f, z), 0u);
	}
	EXPECT_EQ(At(pixels, 2.0f, 0.0f, 10.0f), 0u);
	EXPECT_EQ(At(pixels, 18.0f, 0.0f, 10.0f), 0u);
}

}  // namespace
