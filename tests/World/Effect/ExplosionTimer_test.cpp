// The explosion timer on a clock the test moves: the death smoke by wreck model, the shock
// rings of a long death (growing to 15 units in half a second, a late ring waiting for its
// start, rings that run on once the dying visual is gone), the thrown air wreck that lands
// and becomes its ground wreck, the darkening with its floor, the wreck animation's length,
// the sinking and the end, the robot part thrown as debris, the dead object's removal flag,
// and the effect list left empty by a clear.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "Fs/TestObjects.h"
#include "Fs/BattleServices.h"
#include "Render/Device/G3D.h"
#include "Render/RenderTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Effect/ExplosionTimer.h"
#include "World/Effect/G3DEffect.h"
#include "World/Effect/Tail.h"
#include "World/Model/GXDesc.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/BUVisual.h"
#include "World/Visual/Visual.h"

namespace {

constexpr std::uint32_t START = 10000;  // the frame tick of a test's first frame
constexpr std::int32_t DYING_MODEL = 30;   // the dying object's own model
constexpr std::int32_t LEGS_MODEL = 20;
constexpr std::int32_t BODY_MODEL = 21;
constexpr std::int32_t ARM_MODEL = 22;
constexpr std::int32_t WRECK_ID = 1700001;
constexpr std::uint8_t CELL_LIGHT = 200;   // the terrain light under the dying visual
constexpr std::uint8_t FIRST_LIGHT = 120;  // the first corner's, used outside the field
const float FORWARD[4] = {1, 0, 0, 0};

// The templates the tests hand to the timer as the effect resources' sprites.
G3DFrame* ShockTemplate = nullptr;
G3DFrame* SmokeTemplate = nullptr;
G3DFrame* TestSprites(const char* name)
{
	const std::string n = name;
	return n == "Shock" ? ShockTemplate : n == "Smoke" ? SmokeTemplate : nullptr;
}

// A frame with model information, as a prepared model's frames have.
G3DFrame* ModelFrame(G3D& renderer, const char* name, std::int32_t id)
{
	G3DFrame* frame = renderer.CreateFrame(name, id);
	frame->modelInfo = new G3DModelInfo;
	return frame;
}

float ColumnLength(const float* m, int column)
{
	return std::sqrt(m[column] * m[column] + m[4 + column] * m[4 + column] + m[8 + column] * m[8 + column]);
}

class ExplosionTimerTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ClearEffects(1);
		DestroyAllObjects();
		std::srand(7);
		renderer->frameTick = START;
		renderer->specialEffects = true;
		EffectHeaderFrame = renderer->CreateFrame("EffectHeader", -1);
		// Every model the wreck models' own effects may ask for too (the debris model 10), so
		// that no template is looked for on disk.
		for (std::int32_t id : {5, 10, DYING_MODEL, LEGS_MODEL, BODY_MODEL, ARM_MODEL, 33, 42, 43, 44, 51, 52, 7})
			renderer->templateFrames[id] = ModelFrame(*renderer, "model", id);
		ShockTemplate = ModelFrame(*renderer, "Shock", -1);
		ShockTemplate->AddChild(ModelFrame(*renderer, "ShockInner", -1));
		SmokeTemplate = ModelFrame(*renderer, "Smoke", -1);
		G3DEExplosionTimer::spriteTemplate = &TestSprites;

		// A flat field of 8 x 8 cells at height 0, all seen and in view, its light 200 but
		// at the first corner.
		TerrainField = G3DField();
		TerrainField.width = 8;
		TerrainField.height = 8;
		TerrainField.vertexHeights.assign(81, 0.0f);
		TerrainField.currentLight.assign(81, CELL_LIGHT);
		TerrainField.currentLight[0] = FIRST_LIGHT;
		TerrainField.inView.assign(64, 1);
		TerrainField.seen.assign(64, 1);

		wreckObject = NewTestEnergized(WRECK_ID);
		RegisterObject(wreckObject);
		dying = MakeDying(10, 0, 10);
	}
	void TearDown() override
	{
		ClearEffects(1);
		DestroyAllObjects();
		dying.reset();
		for (std::int32_t id : {DYING_MODEL, 42, 44, 52})
			GxDescs[id].Reset();
		G3DEExplosionTimer::spriteTemplate = nullptr;
		EffectHeaderFrame = nullptr;
		TerrainField = G3DField();
	}

	// A shown visual of the dying object's model at (x, y, z), facing +x.
	std::unique_ptr<cVisual> MakeDying(float x, float y, float z)
	{
		std::unique_ptr<cVisual> visual{new cVisual};
		const float at[4] = {x, y, z, 1};
		EXPECT_TRUE(visual->CreateFromModel(DYING_MODEL, nullptr, at, FORWARD));
		visual->SetState(1);
		return visual;
	}
	// A timer on the dying visual, added as the object code adds it; kept by the list.
	G3DEExplosionTimer* Timer(std::int32_t model, std::uint32_t delay, cVisual* visual = nullptr)
	{
		auto* timer = new G3DEExplosionTimer(model, visual != nullptr ? visual : dying.get(), WRECK_ID, delay);
		AddEffect(timer, 0);
		return timer;
	}
	// One frame at start + ms.
	void Frame(std::uint32_t ms)
	{
		renderer->frameTick = START + ms;
		UpdateEffects();
	}
	// The tails the visual owns, newest first.
	static std::vector<G3DETail*> Tails(const cVisual* visual)
	{
		std::vector<G3DETail*> found;
		for (G3DEffect* e : *EffectList)
			if (e->GetType() == EFFECT_TAIL && e->owner == visual)
				found.push_back(static_cast<G3DETail*>(e));
		return found;
	}
	static std::uint32_t Queued(std::int32_t type)
	{
		std::uint32_t n = 0;
		for (const DelayedEffect& entry : *DelayedEffectQueue)
			n += entry.effect->GetType() == type ? 1 : 0;
		return n;
	}
	std::uint8_t Grey() const { return dying->rootFrame->modelInfo->colour[0]; }

	DialogCapture dialogs;
	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
	std::unique_ptr<cVisual> dying;
	cObjectEnergized* wreckObject = nullptr;  // owned by the object list
};

}  // namespace

TEST_F(ExplosionTimerTest, TheDeathSmokeFollowsTheWreckModel)
{
	struct Case {
		std::int32_t model;
		float jitter;
		float interval;
		float velocityZ;
		float minSize;
		float maxSize;
	};
	// 7 has no smoke of its own and smokes like a plain explosion.
	const Case cases[] = {
		{33, 2.0f, 0.1f, 0.0f, 1.0f, 1.0f},
		{52, 2.0f, 0.1f, 0.0f, 1.0f, 1.0f},
		{42, 0.7f, 0.2f, 0.2f, 0.5f, 0.8f},
		{44, 1.0f, 0.05f, 0.0f, 0.5f, 0.8f},
		{7, 2.0f, 0.1f, 0.0f, 1.0f, 1.0f},
	};
	// The dying visual's death action: frames 5 to 9.
	const GXAction death[] = {{0, 0, 3}, {10, 5, 9}};
	GxDescs[DYING_MODEL].SetActions(death, 2);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.model);
		ClearEffects(1);
		dying = MakeDying(10, 0, 10);
		const std::uint32_t red = 0xFFFF0000;
		dying->SetHighlight(&red);
		Timer(c.model, 5000);

		const std::vector<G3DETail*> tails = Tails(dying.get());
		ASSERT_EQ(tails.size(), 1u);
		const G3DETail& smoke = *tails[0];
		EXPECT_EQ(smoke.endTick, 3000u);  // seconds, until the first update
		EXPECT_EQ(smoke.lifetimeMs, 500u);
		EXPECT_FLOAT_EQ(smoke.jitter, c.jitter);
		EXPECT_FLOAT_EQ(smoke.spread, 0.5f);
		EXPECT_FLOAT_EQ(smoke.spin, 1.0f);
		EXPECT_GE(smoke.size, c.minSize);
		EXPECT_LE(smoke.size, c.maxSize);
		EXPECT_FLOAT_EQ(smoke.baseVelocity[2], c.velocityZ);
		EXPECT_NEAR(static_cast<float>(smoke.capacity), 0.5f / c.interval, 1.0f);
		EXPECT_EQ(smoke.offset[1], 1.0f);
		// The highlight is gone and the visual shows the first frame of its death.
		EXPECT_EQ(dying->flags & cVisual::COLOURED, 0u);
		EXPECT_EQ(dying->keyFrame, 5);
	}
}

TEST_F(ExplosionTimerTest, OnlyALongDeathHasShockRingsAndTheyGrowTo15InHalfASecond)
{
	// A short death: none.
	G3DEExplosionTimer* quick = Timer(42, 500);
	Frame(0);
	EXPECT_EQ(quick->rings[0].frame, nullptr);
	EXPECT_EQ(quick->rings[1].frame, nullptr);
	EXPECT_EQ(EffectHeaderFrame->firstChild, nullptr);
	ClearEffects(1);

	// A long one: two under the effect header, a metre above the visual.
	G3DEExplosionTimer* timer = Timer(52, 2000);
	Frame(0);
	for (const auto& ring : timer->rings) {
		ASSERT_NE(ring.frame, nullptr);
		EXPECT_EQ(ring.frame->parent, EffectHeaderFrame);
		EXPECT_EQ(ring.position[1], 1.0f);
		EXPECT_GE(ring.up[1], 0.1f);
		EXPECT_LE(std::fabs(ring.up[0]), ring.up[1]);
		EXPECT_LE(std::fabs(ring.up[2]), ring.up[1]);
		const std::uint32_t jitter = ring.startTick - (START - 50);
		EXPECT_LT(jitter, 100u);
	}
	// The first ring starts now, the second a little later and waits hidden for it.
	timer->rings[0].startTick = START;
	timer->rings[1].startTick = START + 40;
	Frame(20);
	EXPECT_EQ(timer->rings[0].frame->flags & G3DFrame::DRAW_BITS, 0x30u);
	EXPECT_EQ(timer->rings[1].frame->flags & G3DFrame::DRAW_BITS, 0u);

	struct Step {
		std::uint32_t at;
		float size;
		std::uint8_t alpha;
	};
	const Step steps[] = {
		{250, 11.25f, 143},  // age 0.5: 15 (1 - 0.25), fade 0.4375
		{450, 14.85f, 57},   // age 0.9: fade 0.7 + 0.3 x 0.25
		{499, 15.0f, 0},
	};
	for (const Step& s : steps) {
		SCOPED_TRACE(s.at);
		Frame(s.at);
		const G3DFrame* ring = timer->rings[0].frame;
		ASSERT_NE(ring, nullptr);
		EXPECT_NEAR(ColumnLength(ring->matrix, 0), s.size, 0.01f);
		EXPECT_NEAR(ColumnLength(ring->matrix, 1), s.size, 0.01f);
		EXPECT_NEAR(ring->modelInfo->alpha, s.alpha, 1);
		EXPECT_EQ(ring->modelInfo->alpha, ring->firstChild->modelInfo->alpha);
		// Placed at its point, its up axis along its up vector.
		EXPECT_FLOAT_EQ(ring->matrix[3], 10.0f);
		EXPECT_FLOAT_EQ(ring->matrix[7], 1.0f);
		const float* up = timer->rings[0].up;
		const float upLength = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
		for (int i = 0; i < 3; ++i)
			EXPECT_NEAR(ring->matrix[4 * i + 1] / s.size, up[i] / upLength, 1e-4f);
	}
	// Hidden with the dying visual.
	dying->SetState(-2);
	Frame(499);
	EXPECT_EQ(timer->rings[0].frame->flags & G3DFrame::DRAW_BITS, 0u);
	// Done after 500 ms; the late one 40 ms later.
	Frame(500);
	EXPECT_EQ(timer->rings[0].frame, nullptr);
	ASSERT_NE(timer->rings[1].frame, nullptr);
	Frame(540);
	EXPECT_EQ(timer->rings[1].frame, nullptr);
	EXPECT_EQ(EffectHeaderFrame->firstChild, nullptr);
}

TEST_F(ExplosionTimerTest, RingsRunToTheirEndAfterTheDyingVisualHasGone)
{
	G3DEExplosionTimer* timer = Timer(52, 2000);
	Frame(0);
	timer->rings[0].startTick = START;
	timer->rings[1].startTick = START;
	Frame(250);
	dying.reset();  // the object code destroys the visual
	EXPECT_TRUE(timer->IsDetached());
	Frame(400);
	ASSERT_NE(timer->rings[0].frame, nullptr);
	EXPECT_NEAR(ColumnLength(timer->rings[0].frame->matrix, 0), 15.0f * (1.0f - 0.04f), 0.01f);
	Frame(500);
	EXPECT_EQ(timer->rings[0].frame, nullptr);
	EXPECT_EQ(timer->rings[1].frame, nullptr);
}

TEST_F(ExplosionTimerTest, AThrownWreckLandsAndExplodesAsItsGroundWreckBeforeItsDelay)
{
	dying = MakeDying(10, 5, 10);
	G3DEExplosionTimer* timer = Timer(44, 3000);
	Frame(0);
	// It burns while it flies.
	const std::vector<G3DETail*> tails = Tails(dying.get());
	ASSERT_EQ(tails.size(), 2u);
	const G3DETail& fire = *tails[0];
	EXPECT_EQ(fire.endTick, 0u);
	EXPECT_FLOAT_EQ(fire.offset[1], -0.2f);
	EXPECT_FLOAT_EQ(fire.baseVelocity[1], 1.0f);
	EXPECT_GE(fire.size, 2.0f);
	EXPECT_LE(fire.size, 2.5f);

	std::uint32_t landed = 0;
	for (std::uint32_t t = 16; t < 3000 && landed == 0; t += 16) {
		EXPECT_EQ(wreckObject->removed, 0);
		Frame(t);
		if (timer->modelId != 44)
			landed = t;
	}
	ASSERT_NE(landed, 0u);
	EXPECT_EQ(timer->modelId, 42);
	EXPECT_LE(dying->position[1], 0.0f);
	EXPECT_GT(dying->position[0], 10.0f);  // it flew forward
	EXPECT_EQ(wreckObject->removed, 1);
	EXPECT_EQ(timer->explosionTime, START + landed);
	EXPECT_FALSE(timer->wreckVisual);
	// The next update is the blast, as the ground wreck.
	Frame(landed + 16);
	ASSERT_TRUE(timer->wreckVisual);
	ASSERT_NE(timer->wreckVisual->rootFrame, nullptr);
	EXPECT_EQ(timer->wreckVisual->rootFrame->templateId, 42);
	EXPECT_LT(landed, 3000u);
}

TEST_F(ExplosionTimerTest, TheDyingVisualDarkensToAGreyOf50AtLeast)
{
	Timer(42, 5000);
	struct Step {
		std::uint32_t at;
		std::uint8_t grey;
	};
	const Step steps[] = {{0, 200}, {100, 150}, {299, 50}, {300, 50}, {340, 50}, {1000, 50}, {4000, 50}};
	for (const Step& s : steps) {
		SCOPED_TRACE(s.at);
		Frame(s.at);
		EXPECT_EQ(Grey(), s.grey);
		EXPECT_NE(dying->flags & cVisual::COLOURED, 0u);
	}
	// Outside the field the first corner's light is taken.
	ClearEffects(1);
	dying = MakeDying(-5, 0, 10);
	Timer(42, 5000);
	Frame(5000);
	EXPECT_EQ(Grey(), FIRST_LIGHT);
}

TEST_F(ExplosionTimerTest, TheWreckAnimationLengthIsDefinedForEverySpeed)
{
	struct Case {
		float speed;
		std::uint32_t ms;
	};
	const Case cases[] = {
		{1.0f, 1000},
		{2.0f, 500},
		{0.5f, 2000},
		{-2.0f, 500},
		{-0.5f, 2000},
		{3.0f, 333},
		{0.0f, 1000},
		{4000.0f, 1},  // never 0: the animation's progress divides by it
		{1e-30f, 1000},
		{-1e-30f, 1000},
		{std::numeric_limits<float>::quiet_NaN(), 1000},
		{std::numeric_limits<float>::infinity(), 1000},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.speed);
		EXPECT_EQ(G3DEExplosionTimer::WreckAnimationMsForSpeed(c.speed), c.ms);
	}
	EXPECT_EQ(G3DEExplosionTimer::WreckAnimationMs(668), 1000u);
	EXPECT_EQ(G3DEExplosionTimer::WreckAnimationMs(-1), 1000u);

	// A wreck whose model plays at 0.0001 still ends a second after its blast.
	GxDescs[42].aniSpeed = 0.0001f;
	G3DEExplosionTimer* timer = Timer(42, 500);
	Frame(0);
	Frame(501);
	ASSERT_TRUE(timer->wreckVisual);
	EXPECT_EQ(timer->endTick, START + 500 + 1000);
}

TEST_F(ExplosionTimerTest, WrecksSinkAfterTheirAnimationAndEndFourSecondsLater)
{
	struct Case {
		std::int32_t model;
		float startY;
		float sinkPerSecond;  // 0: ends as soon as its animation has
	};
	const Case cases[] = {
		{42, 0.0f, 0.25f},
		{52, 0.0f, 0.75f},
		{44, 50.0f, 0.0f},  // high enough not to land: it explodes in the air
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.model);
		ClearEffects(1);
		dying = MakeDying(10, c.startY, 10);
		const GXAction play[] = {{0, 0, 10}};
		GxDescs[c.model].SetActions(play, 1);
		G3DEExplosionTimer* timer = Timer(c.model, 500);
		Frame(0);
		Frame(500);
		EXPECT_FALSE(timer->wreckVisual);  // due exactly now: not yet
		Frame(501);
		ASSERT_TRUE(timer->wreckVisual);
		EXPECT_EQ(timer->endTick, START + 1500);
		// The object code lets the dead object's visual go; the timer carries on alone.
		dying.reset();
		EXPECT_TRUE(timer->IsDetached());
		EXPECT_NE(timer->stopping, 0);
		const cVisual& wreck = *timer->wreckVisual;
		const float y = wreck.position[1];

		Frame(1000);
		EXPECT_EQ(wreck.position[1], y);
		EXPECT_EQ(wreck.keyFrame, 5);  // half its animation
		EXPECT_NE(wreck.flags & cVisual::SHOWN, 0u);  // its point is seen and in view
		Frame(1500);
		EXPECT_EQ(wreck.position[1], y);
		EXPECT_EQ(wreck.keyFrame, 10);
		Frame(2000);
		if (c.sinkPerSecond == 0.0f) {
			EXPECT_EQ(timer->owner, nullptr);
			continue;
		}
		EXPECT_EQ(wreck.keyFrame, 10);  // held at its end
		EXPECT_NEAR(wreck.position[1], y - 0.5f * c.sinkPerSecond, 1e-4f);
		Frame(2500);
		EXPECT_NEAR(wreck.position[1], y - c.sinkPerSecond, 1e-4f);
		Frame(5500);
		EXPECT_NEAR(wreck.position[1], y - 4.0f * c.sinkPerSecond, 1e-3f);
		EXPECT_NE(timer->owner, nullptr);
		Frame(5501);
		EXPECT_EQ(timer->owner, nullptr);
		Frame(5502);
		EXPECT_FALSE(IsEffectListed(timer));
	}
}

TEST_F(ExplosionTimerTest, AWreckOutOfSightIsHidden)
{
	TerrainField.seen.assign(64, 0);
	G3DEExplosionTimer* timer = Timer(42, 500);
	Frame(0);
	Frame(501);
	ASSERT_TRUE(timer->wreckVisual);
	timer->wreckVisual->SetState(1);
	Frame(600);
	EXPECT_EQ(timer->wreckVisual->flags & cVisual::SHOWN, 0u);
}

TEST_F(ExplosionTimerTest, ARobotThrowsOneOfItsPartsOnlyWithSpecialEffects)
{
	struct Case {
		bool specialEffects;
		bool parts;
		bool thrown;
	};
	const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.specialEffects);
		SCOPED_TRACE(c.parts);
		ClearEffects(1);
		renderer->specialEffects = c.specialEffects;
		cBUVisual robot;
		const float at[4] = {10, 0, 10, 1};
		ASSERT_TRUE(robot.CreateFromModel(LEGS_MODEL, nullptr, at, FORWARD));
		if (c.parts) {
			robot.partModels[cBUVisual::BODY] = BODY_MODEL;
			robot.partModels[cBUVisual::LEFT_ARM] = ARM_MODEL;
		} else {
			for (std::int32_t& id : robot.partModels)
				id = -1;
		}
		// A third of the robots keep their parts: of twelve, some throw one and some do not.
		// Model 33 throws no debris of its own.
		constexpr std::uint32_t ROBOTS = 12;
		for (std::uint32_t i = 0; i < ROBOTS; ++i)
			Timer(33, 100, &robot);
		Frame(0);
		Frame(101);
		const std::uint32_t debris = Queued(EFFECT_WRECKAGE);
		if (c.thrown) {
			EXPECT_GT(debris, 0u);
			EXPECT_LT(debris, ROBOTS);
		} else {
			EXPECT_EQ(debris, 0u);
		}
		for (const DelayedEffect& entry : *DelayedEffectQueue) {
			if (entry.effect->GetType() != EFFECT_WRECKAGE)
				continue;
			EXPECT_TRUE(entry.effect->IsDetached());
			EXPECT_EQ(entry.dueTick, START + 101 + 300);
		}
		ClearEffects(1);
	}
}

TEST_F(ExplosionTimerTest, TheDeadObjectGetsItsRemovalFlagAtTheBlastOrWhenTheTimerGoes)
{
	// At the blast.
	G3DEExplosionTimer* timer = Timer(42, 500);
	Frame(0);
	Frame(500);
	EXPECT_EQ(wreckObject->removed, 0);
	Frame(501);
	EXPECT_EQ(wreckObject->removed, 1);
	ASSERT_TRUE(timer->wreckVisual);

	// When the timer is destroyed before its blast.
	wreckObject->removed = 0;
	ClearEffects(1);
	EXPECT_EQ(wreckObject->removed, 1);

	// Another object is left alone.
	auto* other = NewTestEnergized(WRECK_ID + 1);
	RegisterObject(other);
	wreckObject->removed = 0;
	Timer(42, 500);
	Frame(1000);
	Frame(1600);
	EXPECT_EQ(wreckObject->removed, 1);
	EXPECT_EQ(other->removed, 0);
	ClearEffects(1);

	// An object that has gone already is skipped, at the blast and at the end.
	DestroyAllObjects();
	G3DEExplosionTimer* late = Timer(42, 500);
	Frame(2000);
	Frame(2600);
	EXPECT_TRUE(late->wreckVisual);
	ClearEffects(1);
	EXPECT_EQ(FindObject(WRECK_ID), nullptr);
}

TEST_F(ExplosionTimerTest, NoEffectOutlivesAClear)
{
	renderer->specialEffects = true;
	cBUVisual robot;
	const float at[4] = {10, 5, 10, 1};
	ASSERT_TRUE(robot.CreateFromModel(LEGS_MODEL, nullptr, at, FORWARD));
	robot.partModels[cBUVisual::BODY] = BODY_MODEL;
	robot.SetState(1);
	// A thrown robot with rings and fire, a ground wreck exploded and queueing debris, and
	// one still waiting in the delayed queue.
	Timer(44, 4000, &robot);
	for (int i = 0; i < 6; ++i)
		Timer(42, 100, &robot);
	auto* waiting = new G3DEExplosionTimer(52, dying.get(), WRECK_ID, 2000);
	AddEffect(waiting, 1000);
	Frame(0);
	Frame(101);
	ASSERT_NE(EffectHeaderFrame->firstChild, nullptr);  // the thrown robot's rings
	ASSERT_GT(EffectCount(), 0u);

	ClearEffects(1);
	EXPECT_EQ(EffectCount(), 0u);
	EXPECT_TRUE(DelayedEffectQueue->empty());
	EXPECT_EQ(EffectHeaderFrame->firstChild, nullptr);
	EXPECT_EQ(wreckObject->removed, 1);
	// Nothing left points at the visuals, which go afterwards.
	Frame(200);
	EXPECT_EQ(EffectCount(), 0u);
}
