// The flame jet on a set frame clock: its reach, the one sideways splash of a particle past
// it to the side the particle lies on, the emitter following its owner, the end after 0.7
// seconds with the drain, and a jet without its sprite template, which draws nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Render/Device/G3D.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Effect/FlameThrower.h"
#include "World/Effect/G3DEffect.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/Visual.h"

namespace {

// The weapon fire driver's jet towards a point 9.8 units along x.
G3DETailDesc JetDescription()
{
	G3DETailDesc d;
	G3DETailDesc::Init(d);
	d.velocity[0] = 9.8f;
	d.size = 2.0f;
	d.lifetime = 0.3f;
	d.interval = 0.01f;
	return d;
}

class FlameThrowerTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ClearEffects(1);
		// The shooter has no "MUZZLE" frame: the jet starts 1.2 above it, here at the origin.
		shooter.position[1] = -1.2f;
	}
	void TearDown() override
	{
		ClearEffects(1);
		TerrainField = G3DField();
	}

	std::unique_ptr<G3DEFlameThrower> Jet(float shortening)
	{
		const float muzzle[4] = {0, 0, 0, 1};
		auto jet = std::make_unique<G3DEFlameThrower>(shortening, JetDescription(), muzzle);
		jet->owner = &shooter;
		return jet;
	}
	void Update(G3DEffect& effect, std::uint32_t tick)
	{
		renderer->frameTick = tick;
		effect.Update();
	}
	static float* Velocity(G3DETail& t, std::uint32_t slot) { return &t.velocities[std::size_t{slot} * 3]; }
	static float* Position(G3DETail& t, std::uint32_t slot) { return &t.positions[std::size_t{slot} * 3]; }

	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
	cVisual shooter;
};

}  // namespace

TEST_F(FlameThrowerTest, TheReachIsTheJetsLengthLessTheShortening)
{
	auto jet = Jet(0.2f);
	EXPECT_EQ(jet->GetType(), EFFECT_FLAME_THROWER);
	EXPECT_TRUE(jet->SurvivesOwner());
	EXPECT_NEAR(jet->reach, 9.6f, 1e-5f);
	EXPECT_NEAR(Jet(2.0f)->reach, 7.8f, 1e-5f);
	EXPECT_EQ(jet->capacity, 30u);
	EXPECT_EQ(jet->endTick, 700u);
}

TEST_F(FlameThrowerTest, AParticlePastTheReachSplashesOnceAtHalfSpeed)
{
	auto jet = Jet(0.2f);
	Update(*jet, 1000);
	ASSERT_EQ(jet->liveCount, 1u);
	jet->stopping = 1;  // follow the one particle
	const float speed = 9.8f / 300.0f;
	EXPECT_NEAR(Velocity(*jet, 0)[0], speed, 1e-7f);

	// At 290 ms it is 9.47 from the muzzle, at 300 ms 9.8: past the reach of 9.6.
	Update(*jet, 1290);
	EXPECT_EQ(jet->splashed[0], 0u);
	EXPECT_NEAR(Velocity(*jet, 0)[0], speed, 1e-7f);
	Update(*jet, 1300);
	EXPECT_EQ(jet->splashed[0], 1u);
	// On the jet's axis it turns by +40 degrees: reflected on the plane across the turned
	// jet, (1 - 2 cos^2 40, 0, 2 cos 40 sin 40) of its speed, halved.
	const float splashed[3] = {speed * -0.1736481f * 0.5f, 0.0f, speed * 0.9848078f * 0.5f};
	for (int a = 0; a < 3; ++a)
		EXPECT_NEAR(Velocity(*jet, 0)[a], splashed[a], 1e-6f) << a;

	// Still beyond the reach, back inside and out again: it never splashes a second time.
	Update(*jet, 1310);
	Position(*jet, 0)[0] = 1.0f;
	Update(*jet, 1320);
	Position(*jet, 0)[0] = 9.9f;
	Update(*jet, 1330);
	for (int a = 0; a < 3; ++a)
		EXPECT_NEAR(Velocity(*jet, 0)[a], splashed[a], 1e-6f) << a;
}

TEST_F(FlameThrowerTest, ParticlesSplashAwayFromTheAxisOnTheirOwnSide)
{
	auto jet = Jet(0.2f);
	Update(*jet, 1000);
	Update(*jet, 1010);
	ASSERT_EQ(jet->liveCount, 2u);
	jet->stopping = 1;
	const float speed = 9.8f / 300.0f;
	for (std::uint32_t n = 0; n < 2; ++n) {
		const std::uint32_t slot = jet->Slot(n);
		float* p = Position(*jet, slot);
		p[0] = 9.7f;
		p[1] = 0;
		p[2] = n == 0 ? 1.0f : -1.0f;
	}
	Update(*jet, 1010);  // no time passes: only the splash
	const float* left = Velocity(*jet, jet->Slot(0));
	const float* right = Velocity(*jet, jet->Slot(1));
	EXPECT_NEAR(left[2], speed * 0.9848078f * 0.5f, 1e-6f);
	EXPECT_NEAR(right[2], -speed * 0.9848078f * 0.5f, 1e-6f);
	EXPECT_NEAR(left[0], right[0], 1e-7f);
}

TEST_F(FlameThrowerTest, NewParticlesStartWhereTheOwnerNowIs)
{
	auto jet = Jet(0.2f);
	Update(*jet, 1000);
	shooter.position[0] = 3.0f;
	shooter.position[2] = -2.0f;
	Update(*jet, 1010);
	Update(*jet, 1020);
	ASSERT_EQ(jet->liveCount, 3u);
	// The particle of the first step starts at the old point; the next at the new one, moved
	// on by one step of 10 ms.
	EXPECT_NEAR(Position(*jet, jet->Slot(1))[0], 2.0f * 10.0f * 9.8f / 300.0f, 1e-5f);
	const float* newest = Position(*jet, jet->Slot(2));
	EXPECT_NEAR(newest[0], 3.0f + 10.0f * 9.8f / 300.0f, 1e-5f);
	EXPECT_FLOAT_EQ(newest[2], -2.0f);
	EXPECT_FLOAT_EQ(jet->head[0], 3.0f);
	EXPECT_FLOAT_EQ(jet->head[1], 0.0f);
	EXPECT_FLOAT_EQ(jet->head[2], -2.0f);
}

TEST_F(FlameThrowerTest, TheJetEmitsForSevenTenthsOfASecondThenDrainsAndEnds)
{
	auto* jet = new G3DEFlameThrower(0.2f, JetDescription(), nullptr);
	jet->owner = &shooter;
	AddEffect(jet, 0);
	std::uint32_t tick = 1000;
	for (; tick <= 1700; tick += 20) {
		renderer->frameTick = tick;
		UpdateEffects();
	}
	EXPECT_EQ(jet->stopping, 0u);
	renderer->frameTick = tick;
	UpdateEffects();
	EXPECT_EQ(jet->stopping, 1u);
	for (tick += 20; EffectCount() != 0 && tick < 3000; tick += 20) {
		renderer->frameTick = tick;
		UpdateEffects();
	}
	EXPECT_EQ(EffectCount(), 0u);
	EXPECT_LE(tick, 1720u + 340u + 60u);  // a particle lives about 340 ms
}

TEST_F(FlameThrowerTest, WithoutItsSpriteTemplateTheJetRunsAndDrawsNothing)
{
	TerrainField.width = 4;
	TerrainField.height = 4;
	TerrainField.seen.assign(16, 1);
	TerrainField.inView.assign(16, 1);
	auto jet = Jet(0.2f);
	EXPECT_EQ(jet->TemplateMesh(), nullptr);
	shooter.position[0] = 5;
	shooter.position[2] = 5;
	Update(*jet, 1000);
	Update(*jet, 1100);
	EXPECT_GT(jet->liveCount, 0u);
	for (int b = 0; b < G3DEffectBatcher::BUCKETS; ++b)
		EXPECT_EQ(renderer->effectBatcher.groupCount[b], 0u) << b;
	jet->Render(0);

	// Given a template, the same jet hands one item to the batcher, for frame 0's material.
	G3DFrame* sprite = renderer->CreateFrame("FlameThrower", -1);
	ASSERT_EQ(sprite->MakeDecalFrame(0.5f, 0.5f, 1.1f, 0xFFFFFFFF, 1.0f, 16, nullptr, 4, 4, 4, 0, 0, 0,
		G3DFrame::BILLBOARD_FULL, nullptr), 1);
	const float muzzle[4] = {0, 0, 0, 1};
	G3DEFlameThrower drawn(sprite, 0.2f, JetDescription(), muzzle);
	drawn.owner = &shooter;
	ASSERT_NE(drawn.TemplateMesh(), nullptr);
	Update(drawn, 1200);
	ASSERT_EQ(renderer->effectBatcher.groupCount[G3DEffectBatcher::BUCKET_BLENDED], 1u);
	const EffectGroup& group = renderer->effectBatcher.groups[G3DEffectBatcher::BUCKET_BLENDED][0];
	ASSERT_EQ(group.count, 1u);
	EXPECT_EQ(group.items[0].record, &drawn);
	EXPECT_EQ(group.items[0].colour, 0u);
	EXPECT_EQ(renderer->effectBatcher.keys[G3DEffectBatcher::BUCKET_BLENDED][0], drawn.TemplateMaterials()->FirstMaterial());
	renderer->effectBatcher.Reset();
}
