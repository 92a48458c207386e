// The particle tail on a fake frame clock (the renderer's frame tick set by the test): the
// ring's size and its overwrite, defined sizes for intervals beyond the lifetime and for a
// lifetime of 0, emission along a moving emitter, animated frames and expiry, gravity,
// bounce, the duration and the drain, the batch items of a visible tail, and the quads its
// Render writes into the shared mesh batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Render/Device/G3D.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Effect/G3DEffect.h"
#include "World/Effect/Tail.h"
#include "World/Terrain/G3DField.h"
#include "World/View/CameraView.h"
#include "World/Visual/Visual.h"

namespace {

constexpr std::uint32_t FVF_MESH = 0x142;  // XYZ | DIFFUSE | TEX1, the mesh batch's vertex

struct BatchVertex {
	float x, y, z;
	std::uint32_t colour;
	float u, v;
};

G3DETailDesc Description(float lifetime, float interval)
{
	G3DETailDesc d;
	G3DETailDesc::Init(d);
	d.lifetime = lifetime;
	d.interval = interval;
	return d;
}

class TailTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ClearEffects(1);
		std::srand(7);
	}
	void TearDown() override
	{
		tails.clear();
		ClearEffects(1);
		TerrainField = G3DField();
		MeshBatch.Free();
	}

	// A standing 1 x 1 sprite quad of columns x rows cells; cellBlends gives the cells
	// materials of their own.
	G3DFrame* Sprite(std::uint32_t columns, std::uint32_t rows, const std::uint32_t* cellBlends = nullptr,
		std::uint32_t colour = 0xFFFFFFFF)
	{
		G3DFrame* frame = renderer->CreateFrame("sprite", -1);
		EXPECT_EQ(frame->MakeDecalFrame(1, 1, 1.0f, colour, 1.0f, columns * rows, nullptr, 2, columns, rows, 0, 0, 0,
			G3DFrame::BILLBOARD_FULL, cellBlends), 1);
		return frame;
	}

	// A tail of the test, detached at a world position unless given an owner.
	G3DETail& Tail(G3DFrame* sprite, std::int32_t frames, const G3DETailDesc& d, const float* at, float duration = 0,
		cVisual* owner = G3DEffect::DETACHED)
	{
		tails.push_back(std::make_unique<G3DETail>(sprite, frames, d, at, duration));
		tails.back()->owner = owner;
		return *tails.back();
	}

	void Update(G3DEffect& effect, std::uint32_t tick)
	{
		renderer->frameTick = tick;
		effect.Update();
	}

	// Every cell of a w x h field seen and in view; no terrain mesh.
	static void VisibleField(std::int32_t w, std::int32_t h)
	{
		TerrainField.width = w;
		TerrainField.height = h;
		TerrainField.seen.assign(static_cast<std::size_t>(w * h), 1);
		TerrainField.inView.assign(static_cast<std::size_t>(w * h), 1);
	}

	static const float* Position(const G3DETail& t, std::uint32_t slot) { return &t.positions[std::size_t{slot} * 3]; }
	static const float* Velocity(const G3DETail& t, std::uint32_t slot) { return &t.velocities[std::size_t{slot} * 3]; }

	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
	std::vector<std::unique_ptr<G3DETail>> tails;
};

const float WORLD_POINT[4] = {5, 0, 5, 1};

}  // namespace

TEST_F(TailTest, TheRingHoldsLifetimeOverIntervalParticlesAndTheNextOverwritesTheOldest)
{
	G3DETail& tail = Tail(Sprite(1, 1), 16, Description(1.0f, 0.03f), WORLD_POINT);
	EXPECT_EQ(tail.capacity, 33u);
	EXPECT_EQ(tail.lifetimeMs, 1000u);
	EXPECT_EQ(tail.intervalMs, 30u);
	EXPECT_EQ(tail.vertexCount, 33u * 4u);

	std::uint32_t tick = 1000;
	for (int n = 1; n <= 33; ++n, tick += 30) {
		Update(tail, tick);
		ASSERT_EQ(tail.liveCount, static_cast<std::uint32_t>(n));
	}
	EXPECT_EQ(tail.ringStart, 0u);
	EXPECT_EQ(tail.births[32], 1930u);

	// The 34th takes the oldest one's slot.
	Update(tail, tick);
	EXPECT_EQ(tail.liveCount, 33u);
	EXPECT_EQ(tail.ringStart, 1u);
	EXPECT_EQ(tail.Slot(32), 0u);
	EXPECT_EQ(tail.births[0], 1960u);
}

TEST_F(TailTest, ARingHasAtLeastOneParticleAndNoMoreThanTheMeshBatchHolds)
{
	struct Case {
		const char* name;
		float lifetime, interval;
		bool withSprite;
		std::uint32_t capacity, lifetimeMs, intervalMs;
	};
	const Case cases[] = {
		{"an interval beyond the lifetime", 0.5f, 2.0f, true, 1, 500, 500},
		{"a lifetime of 0", 0.0f, 0.1f, true, 1, 1, 1},
		{"a negative lifetime", -1.0f, 0.1f, true, 1, 1, 1},
		{"an interval of 0: the batch's 375 quads", 1.0f, 0.0f, true, 375, 1000, 2},
		{"both 0", 0.0f, 0.0f, true, 1, 1, 1},
		{"no sprite: the batch's vertices", 10.0f, 0.001f, false, 1500, 10000, 6},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		G3DETail& tail = Tail(c.withSprite ? Sprite(1, 1) : nullptr, 16, Description(c.lifetime, c.interval), WORLD_POINT);
		EXPECT_EQ(tail.capacity, c.capacity);
		EXPECT_EQ(tail.lifetimeMs, c.lifetimeMs);
		EXPECT_EQ(tail.intervalMs, c.intervalMs);
		// Every index of the ring stays within the batch.
		if (c.withSprite) {
			const std::uint32_t indices = tail.capacity * tail.indicesPerSprite;
			EXPECT_LE(*std::max_element(&tail.indexList[0], &tail.indexList[0] + indices), 1499);
		}
		for (std::uint32_t tick : {1000u, 1016u, 3000u, 3001u}) {
			Update(tail, tick);
			EXPECT_LE(tail.liveCount, tail.capacity);
		}
		EXPECT_GE(tail.liveCount, 1u);
	}
}

TEST_F(TailTest, AnEmitterThatMovedPlacesTheFrameParticlesEvenlyAlongItsPath)
{
	cVisual visual;
	visual.rootFrame = renderer->CreateFrame("root", -1);
	visual.rootFrame->matrix[3] = 5;
	visual.rootFrame->matrix[11] = 5;
	const float up[4] = {0, 1, 0, 0};
	G3DETail& tail = Tail(nullptr, 16, Description(1.0f, 0.01f), up, 0, &visual);
	ASSERT_EQ(tail.intervalMs, 10u);

	Update(tail, 1000);
	ASSERT_EQ(tail.liveCount, 1u);
	EXPECT_FLOAT_EQ(Position(tail, 0)[0], 5.0f);
	EXPECT_FLOAT_EQ(Position(tail, 0)[1], 1.0f);

	// 10 units in 50 ms: five particles 2 units apart, born 10 ms apart from the last tick.
	visual.rootFrame->matrix[3] = 15;
	Update(tail, 1050);
	ASSERT_EQ(tail.liveCount, 6u);
	for (std::uint32_t k = 0; k < 5; ++k) {
		SCOPED_TRACE(k);
		const std::uint32_t slot = tail.Slot(1 + k);
		EXPECT_FLOAT_EQ(Position(tail, slot)[0], 5.0f + 2.0f * static_cast<float>(k));
		EXPECT_FLOAT_EQ(Position(tail, slot)[1], 1.0f);
		EXPECT_FLOAT_EQ(Position(tail, slot)[2], 5.0f);
		EXPECT_EQ(tail.births[slot], 1000u + 10u * k);
	}
	EXPECT_FLOAT_EQ(tail.head[0], 15.0f);
	visual.rootFrame = nullptr;
}

TEST_F(TailTest, AnAnimatedParticleRunsThroughItsFramesAndExpiresAtAbout1134Ms)
{
	G3DETail& tail = Tail(nullptr, 16, Description(1.0f, 1.0f), WORLD_POINT);
	Update(tail, 5000);
	ASSERT_EQ(tail.liveCount, 1u);
	tail.stopping = 1;  // one particle only

	struct Step {
		std::uint32_t age;
		std::int32_t frame;
		std::uint32_t live;
	};
	const Step steps[] = {{100, 1, 1}, {500, 7, 1}, {999, 14, 1}, {1000, 15, 1}, {1133, 15, 1}, {1134, 15, 0}};
	for (const Step& s : steps) {
		SCOPED_TRACE(s.age);
		Update(tail, 5000 + s.age);
		EXPECT_EQ(tail.liveCount, s.live);
		EXPECT_EQ(tail.frames[0], s.frame);
	}
	// Stopped and drained: it ends itself.
	EXPECT_EQ(tail.owner, nullptr);
}

TEST_F(TailTest, GravityTakesAHundredThousandthOfAUnitPerMillisecondEveryMillisecond)
{
	G3DETailDesc d = Description(1.0f, 1.0f);
	d.gravity = 1.0f;
	G3DETail& tail = Tail(nullptr, 16, d, WORLD_POINT);
	EXPECT_NE(tail.options & G3DETail::OPTION_GRAVITY, 0u);
	Update(tail, 1000);
	EXPECT_FLOAT_EQ(Velocity(tail, 0)[1], 0.0f);
	Update(tail, 1100);
	EXPECT_NEAR(Velocity(tail, 0)[1], -0.001f, 1e-7f);
	EXPECT_FLOAT_EQ(Position(tail, 0)[1], 0.0f);  // moved by the velocity before the change
	Update(tail, 1150);
	EXPECT_NEAR(Velocity(tail, 0)[1], -0.0015f, 1e-7f);
	EXPECT_NEAR(Position(tail, 0)[1], -0.05f, 1e-6f);
}

TEST_F(TailTest, AFallingParticleBouncesOffTheGroundAtHalfSpeedOnce)
{
	struct Case {
		const char* name;
		float ground;  // a flat field at this height, or none
		bool field;
	};
	const Case cases[] = {{"outside the field: height 0", 0.0f, false}, {"on a flat field", 2.0f, true}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		TerrainField = G3DField();
		if (c.field) {
			TerrainField.width = 4;
			TerrainField.height = 4;
			TerrainField.heightGrid.assign(25, c.ground);
			TerrainField.vertexHeights.assign(25, c.ground);
		}
		G3DETailDesc d = Description(1.0f, 1.0f);
		d.velocity[1] = -1000.0f;  // 1 unit a millisecond
		d.bounce = 1;
		const float above[4] = {5, c.ground + 5.0f, 5, 1};
		G3DETail& tail = Tail(nullptr, 16, d, above);
		Update(tail, 1000);
		Update(tail, 1004);  // 1 above the ground: still falling
		EXPECT_FLOAT_EQ(Velocity(tail, 0)[1], -1.0f);
		Update(tail, 1006);  // 1 below it
		EXPECT_FLOAT_EQ(Velocity(tail, 0)[0], 0.0f);
		EXPECT_FLOAT_EQ(Velocity(tail, 0)[1], 0.5f);
		EXPECT_FLOAT_EQ(Velocity(tail, 0)[2], 0.0f);
		Update(tail, 1007);  // rising: no second bounce
		EXPECT_FLOAT_EQ(Velocity(tail, 0)[1], 0.5f);
	}
}

TEST_F(TailTest, ATailWithADurationStopsAfterItAndRemovesItselfWhenItsLastParticleHasGone)
{
	auto* tail = new G3DETail(nullptr, 16, Description(0.1f, 0.05f), WORLD_POINT, 0.5f);
	tail->owner = G3DEffect::DETACHED;
	AddEffect(tail, 0);

	std::uint32_t tick = 1000;
	for (; tick <= 1500; tick += 50) {
		renderer->frameTick = tick;
		UpdateEffects();
		ASSERT_EQ(tail->stopping, 0u) << tick;
	}
	EXPECT_EQ(tail->endTick, 1500u);
	renderer->frameTick = 1501;
	UpdateEffects();
	EXPECT_EQ(tail->stopping, 1u);
	const std::uint32_t left = tail->liveCount;
	EXPECT_GT(left, 0u);

	// No more particles; the last one ends 114 ms after its birth, the tail in the update
	// after that one.
	for (tick = 1520; EffectCount() != 0 && tick < 3000; tick += 20) {
		renderer->frameTick = tick;
		UpdateEffects();
		if (EffectCount() != 0) {
			EXPECT_LE(tail->liveCount, left);
		}
	}
	EXPECT_EQ(EffectCount(), 0u);
	EXPECT_LE(tick, 1700u);
}

TEST_F(TailTest, AVisibleTailHandsOneBatchItemPerMaterialToTheEffectBatcher)
{
	const std::uint32_t cellBlends[4] = {4, 4, 2, 2};
	G3DFrame* sprite = Sprite(2, 2, cellBlends);
	G3DETail& tail = Tail(sprite, 4, Description(1.0f, 0.1f), WORLD_POINT);
	const G3DMaterialSet* set = tail.TemplateMaterials();
	ASSERT_NE(set, nullptr);
	ASSERT_EQ(set->count, 2u);

	const auto items = [&]() {
		std::vector<std::pair<const G3DMaterial*, std::uint32_t>> found;
		G3DEffectBatcher& batcher = renderer->effectBatcher;
		for (int b = 0; b < G3DEffectBatcher::BUCKETS; ++b)
			for (std::uint32_t g = 0; g < batcher.groupCount[b]; ++g)
				for (std::uint32_t i = 0; i < batcher.groups[b][g].count; ++i) {
					const EffectRecord& r = batcher.groups[b][g].items[i];
					if (r.record == &tail && (r.flags & EffectRecord::EFFECT) != 0)
						found.emplace_back(batcher.keys[b][g], r.colour);
				}
		return found;
	};

	// Outside the seen cells: nothing.
	Update(tail, 1000);
	EXPECT_TRUE(items().empty());

	VisibleField(4, 4);
	Update(tail, 1016);
	const auto found = items();
	ASSERT_EQ(found.size(), 2u);
	EXPECT_EQ(found[0].first, &set->materials[0]);
	EXPECT_EQ(found[0].second, 0u);
	EXPECT_EQ(found[1].first, &set->materials[1]);
	EXPECT_EQ(found[1].second, 1u);
	renderer->effectBatcher.Reset();

	TerrainField.seen.assign(16, 0);
	Update(tail, 1032);
	EXPECT_TRUE(items().empty());
}

namespace {

class TailRenderTest : public TailTest {
protected:
	void SetUp() override
	{
		TailTest::SetUp();
		VisibleField(8, 8);
		MeshBatch.fvf = FVF_MESH;
		MeshBatch.InitForMeshes();
		MeshBatch.Begin(MeshBatch.vertexCapacity);
		// Looking along -z: the camera-facing basis is the identity.
		const float direction[4] = {0, 0, -1, 0};
		CameraStoreViewDirection(direction);
		CameraStoreViewDirection(direction);
	}

	// Three particles born at 1000, 1000 and 1010, moved to (5, 1, 5), (6, 1, 5) and (7, 1, 5).
	G3DETail& ThreeParticles(G3DFrame* sprite, std::int32_t frames, G3DETailDesc d)
	{
		d.size = 2.0f;
		const float at[4] = {5, 1, 5, 1};
		G3DETail& tail = Tail(sprite, frames, d, at);
		Update(tail, 1000);
		Update(tail, 1020);
		EXPECT_EQ(tail.liveCount, 3u);
		for (std::uint32_t n = 0; n < 3; ++n) {
			float* p = &tail.positions[std::size_t{tail.Slot(n)} * 3];
			p[0] = 5.0f + static_cast<float>(n);
			p[1] = 1.0f;
			p[2] = 5.0f;
		}
		return tail;
	}

	static const BatchVertex* Vertices() { return static_cast<const BatchVertex*>(MeshBatch.vertexPointer); }
};

}  // namespace

TEST_F(TailRenderTest, TheQuadsOfTheLiveParticlesArePackedOldestFirstWithTheirFramesCells)
{
	G3DETail& tail = ThreeParticles(Sprite(2, 2), 4, Description(1.0f, 0.01f));
	// Frames as the ages leave them are small; set them to show the cells.
	const std::int32_t frames[3] = {0, 3, 1};
	for (std::uint32_t n = 0; n < 3; ++n)
		tail.frames[tail.Slot(n)] = frames[n];

	MeshBatch.verticesUsed = 8;  // what an earlier item of this material wrote
	MeshBatch.indicesUsed = 12;
	tail.Render(0);
	EXPECT_EQ(MeshBatch.verticesUsed, 8u + tail.vertexCount);
	ASSERT_EQ(MeshBatch.indicesUsed, 12u + 18u);
	const std::uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
	for (std::uint32_t k = 0; k < 18; ++k)
		EXPECT_EQ(MeshBatch.indices[12 + k], 8 + 4 * (k / 6) + quad[k % 6]) << k;

	// Corner 0 of the standing quad is (-0.5, 0.5, 0) and corner 3 (0.5, -0.5, 0), twice that
	// at size 2, around each particle; the uv cells of frames 0, 3 and 1.
	const float xs[3] = {5, 6, 7};
	const float cellU[3] = {0, 0.5f, 0.5f};
	const float cellV[3] = {0, 0.5f, 0};
	for (std::uint32_t n = 0; n < 3; ++n) {
		SCOPED_TRACE(n);
		const BatchVertex* q = Vertices() + 8 + 4 * n;
		EXPECT_FLOAT_EQ(q[0].x, xs[n] - 1.0f);
		EXPECT_FLOAT_EQ(q[0].y, 2.0f);
		EXPECT_FLOAT_EQ(q[0].z, 5.0f);
		EXPECT_FLOAT_EQ(q[3].x, xs[n] + 1.0f);
		EXPECT_FLOAT_EQ(q[3].y, 0.0f);
		EXPECT_FLOAT_EQ(q[0].u, cellU[n]);
		EXPECT_FLOAT_EQ(q[0].v, cellV[n]);
		EXPECT_FLOAT_EQ(q[3].u, cellU[n] + 0.5f);
		EXPECT_FLOAT_EQ(q[3].v, cellV[n] + 0.5f);
		EXPECT_EQ(q[0].colour, 0xFFFFFFFFu);
	}
}

TEST_F(TailRenderTest, WithSeveralMaterialsAnItemDrawsOnlyTheParticlesOfItsMaterial)
{
	const std::uint32_t cellBlends[4] = {4, 4, 2, 2};
	G3DETail& tail = ThreeParticles(Sprite(2, 2, cellBlends), 4, Description(1.0f, 0.01f));
	const std::int32_t frames[3] = {2, 0, 3};  // materials 1, 0, 1
	for (std::uint32_t n = 0; n < 3; ++n)
		tail.frames[tail.Slot(n)] = frames[n];

	tail.Render(1);
	EXPECT_EQ(MeshBatch.indicesUsed, 12u);
	EXPECT_FLOAT_EQ(Vertices()[0].x, 4.0f);  // the first particle, then the third
	EXPECT_FLOAT_EQ(Vertices()[4].x, 6.0f);
	EXPECT_FLOAT_EQ(Vertices()[4].u, 0.5f);  // frame 3
	tail.Render(0);
	EXPECT_EQ(MeshBatch.indicesUsed, 18u);
	EXPECT_EQ(MeshBatch.verticesUsed, 2 * tail.vertexCount);

	// A hidden head draws nothing.
	TerrainField.seen.assign(64, 0);
	tail.Render(0);
	EXPECT_EQ(MeshBatch.indicesUsed, 18u);
}

TEST_F(TailRenderTest, FadingLowersTheAlphaWithTheAgeAndASpunParticleTurnsItsQuad)
{
	G3DETailDesc d = Description(1.0f, 0.01f);
	d.fade = 1;
	d.animated = 0;
	d.spin = 1.0f;
	G3DETail& tail = ThreeParticles(Sprite(1, 1, nullptr, 0x80FF0000), 1, d);
	ASSERT_NE(tail.angles, nullptr);
	for (std::uint32_t n = 0; n < 3; ++n)
		tail.angles[tail.Slot(n)] = n == 0 ? 90.0f : 0.0f;
	renderer->frameTick = 1500;  // ages 500, 500 and 490
	tail.Render(0);

	// The sprite's one colour stays in its material: the vertices are white, alpha scaled.
	EXPECT_EQ(Vertices()[0].colour, 0x7FFFFFFFu);  // 255 x 0.5
	EXPECT_EQ(Vertices()[8].colour, 0x82FFFFFFu);  // 255 x 0.51
	// Turned by 90 degrees about the view axis: corner (-1, 1, 0) lands on (1, 1, 0).
	EXPECT_FLOAT_EQ(Vertices()[0].x, 5.0f + 1.0f);
	EXPECT_FLOAT_EQ(Vertices()[0].y, 1.0f + 1.0f);
	// Unturned: corner 0 at (-1, 1, 0).
	EXPECT_FLOAT_EQ(Vertices()[4].x, 6.0f - 1.0f);
	EXPECT_FLOAT_EQ(Vertices()[4].y, 1.0f + 1.0f);
}
