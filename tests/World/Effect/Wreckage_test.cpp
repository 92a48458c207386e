// Debris on a frame clock the test moves: its grey model and smoke trail, the ballistic
// flight and the bounce (on a field, outside it and without one), the end counted from
// construction through the effect list's delay, the explosion with and without the special
// effects, the fog of war, and debris whose template could not be loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Render/Device/G3D.h"
#include "Render/RenderTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Effect/AuraEffects.h"
#include "World/Effect/G3DEffect.h"
#include "World/Effect/Tail.h"
#include "World/Effect/Wreckage.h"
#include "World/Model/GXDesc.h"
#include "World/SoundProbe.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/Visual.h"

namespace {

constexpr std::uint32_t START = 10000;  // the frame tick at which a test's debris is built
constexpr std::int32_t PIECE_MODEL = 10;
constexpr std::uint32_t PRE_TINT = 0xFF00FF00;

// An 8 x 8 field (20 x 20 world units), flat at a height, every cell in view; seen or not.
void FlatField(float height, bool seen)
{
	TerrainField.width = 8;
	TerrainField.height = 8;
	TerrainField.vertexHeights.assign(81, height);
	TerrainField.inView.assign(64, 1);
	TerrainField.seen.assign(64, seen ? 1 : 0);
}

std::uint32_t Count(std::int32_t type)
{
	std::uint32_t n = 0;
	for (const G3DEffect* e : *EffectList)
		n += e->GetType() == type ? 1 : 0;
	for (const DelayedEffect& entry : *DelayedEffectQueue)
		n += entry.effect->GetType() == type ? 1 : 0;
	return n;
}

// The first listed effect of the type, or null.
const G3DEffect* FirstListed(std::int32_t type)
{
	for (const G3DEffect* e : *EffectList)
		if (e->GetType() == type)
			return e;
	return nullptr;
}

class WreckageTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ClearEffects(1);
		TerrainField = G3DField();
		std::srand(11);
		ObjectHeaderFrame = renderer->CreateFrame("ObjHeader", -1);
		// The piece: a root with a child that carries a tint of its own.
		G3DFrame* piece = Template("piece", PIECE_MODEL);
		G3DFrame* hull = renderer->CreateFrame("hull", G3DFrame::NO_TEMPLATE);
		hull->modelInfo = new G3DModelInfo;
		hull->SetTint(&PRE_TINT, nullptr, 1);
		piece->AddChild(hull);
		// The explosion model, whose animation runs over ten keys.
		Template("blast", G3DEWreckage::EXPLOSION_MODEL);
		const GXAction keys = {0, 0, 10};
		GxDescs[G3DEWreckage::EXPLOSION_MODEL].SetActions(&keys, 1);
		renderer->frameTick = START;
		renderer->specialEffects = true;
	}
	void TearDown() override
	{
		ClearEffects(1);
		GxDescs[G3DEWreckage::EXPLOSION_MODEL].Reset();
		TerrainField = G3DField();
		renderer.reset();
	}

	G3DFrame* Template(const char* name, std::int32_t id)
	{
		G3DFrame* frame = renderer->CreateFrame(name, id);
		frame->modelInfo = new G3DModelInfo;
		renderer->templateFrames[id] = frame;
		return frame;
	}

	// Debris of the piece model, built now.
	std::unique_ptr<G3DEWreckage> Piece(const float* at, const float* velocity, float lifetime, float scale = 1.0f)
	{
		return std::make_unique<G3DEWreckage>(renderer->templateFrames[PIECE_MODEL], at, velocity, lifetime, scale);
	}

	// Frames of the effect list every step ms until the tick.
	void RunListUntil(std::uint32_t tick, std::uint32_t step)
	{
		while (renderer->frameTick < tick) {
			renderer->frameTick += step;
			UpdateEffects();
		}
	}

	DialogCapture dialogs;  // a template load that fails must not stop the run
	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
};

}  // namespace

TEST_F(WreckageTest, APieceIsGreyFacesAlongItsVelocityAndTrailsSmoke)
{
	const float at[4] = {5, 2, 5, 1};
	const float velocity[4] = {1, 2, 3, 0};
	auto piece = Piece(at, velocity, 1.0f, 0.5f);
	const cVisual& visual = *piece->visual;
	ASSERT_NE(visual.rootFrame, nullptr);
	EXPECT_EQ(visual.rootFrame->templateId, PIECE_MODEL);
	EXPECT_EQ(piece->owner, G3DEffect::DETACHED);
	EXPECT_EQ(piece->GetType(), 6);
	EXPECT_FALSE(piece->SurvivesOwner());

	// Placement: along the velocity, scaled on all three axes.
	for (int i = 0; i < 3; ++i) {
		EXPECT_FLOAT_EQ(visual.position[i], at[i]);
		EXPECT_FLOAT_EQ(visual.direction[i], velocity[i]);
		EXPECT_FLOAT_EQ(visual.scale[i], 0.5f);
	}

	// Colour: the model's own tint gone, the grey 70 over everything.
	const G3DFrame* hull = visual.rootFrame->firstChild;
	ASSERT_NE(hull, nullptr);
	EXPECT_EQ(hull->flags & G3DFrame::FLAG_TINT, 0u);
	for (const G3DFrame* f : {static_cast<const G3DFrame*>(visual.rootFrame), hull}) {
		ASSERT_NE(f->modelInfo, nullptr);
		EXPECT_EQ(f->modelInfo->colour[0], 70);
		EXPECT_EQ(f->modelInfo->colour[1], 70);
		EXPECT_EQ(f->modelInfo->colour[2], 70);
	}
	EXPECT_NE(visual.flags & cVisual::COLOURED, 0u);

	// The trail: already listed, owned by the piece's visual, 3 s of sprites of model 5.
	auto* trail = static_cast<G3DETail*>(FindOwnedEffect(&visual, EFFECT_TAIL));
	ASSERT_NE(trail, nullptr);
	EXPECT_EQ(EffectList->front(), trail);
	EXPECT_FLOAT_EQ(trail->offset[1], 1.0f);
	EXPECT_EQ(trail->endTick, 3000u);
	EXPECT_EQ(trail->lifetimeMs, 500u);
	EXPECT_EQ(trail->capacity, 10u);
	EXPECT_EQ(trail->lastFrame, 15);
	EXPECT_FLOAT_EQ(trail->baseVelocity[2], 0.2f);
	EXPECT_FLOAT_EQ(trail->size, 0.4f);
	EXPECT_FLOAT_EQ(trail->jitter, 0.7f);
	EXPECT_FLOAT_EQ(trail->spread, 0.5f);

	EXPECT_EQ(piece->endTick, START + 1000);
	EXPECT_EQ(piece->exploded, 0);
	for (float t : piece->tumble) {
		EXPECT_GE(t, -1.0f);
		EXPECT_LE(t, 1.0f);
	}
}

TEST_F(WreckageTest, DebrisThrownUpFallsBackToItsStartHeightAfterAboutPointEightSeconds)
{
	FlatField(2.0f, true);
	const float at[4] = {10, 2, 10, 1};
	const float up[4] = {0, 6, 0, 0};
	auto piece = Piece(at, up, 5.0f);
	float highest = 0;
	std::uint32_t landed = 0;
	for (std::uint32_t t = START; t <= START + 2000 && landed == 0; t += 10) {
		renderer->frameTick = t;
		const float falling = piece->velocity[1];
		piece->Update();
		highest = std::fmax(highest, piece->position[1]);
		// The bounce turns the fall into a rise.
		if (falling < 0.0f && piece->velocity[1] > 0.0f)
			landed = t - START;
	}
	EXPECT_GE(landed, 770u);
	EXPECT_LE(landed, 830u);
	// 6² / (2 x 15) = 1.2 above the start.
	EXPECT_NEAR(highest, 3.2f, 0.05f);
	// It went straight up and down.
	EXPECT_FLOAT_EQ(piece->position[0], 10.0f);
	EXPECT_FLOAT_EQ(piece->position[2], 10.0f);
}

TEST_F(WreckageTest, ABounceOnLevelGroundHalvesTheMirroredVelocityAndReversesTheTumble)
{
	struct Case {
		const char* name;
		bool field;
		float ground;
		float x;  // where the piece lands
	};
	const Case cases[] = {
		{"on a field flat at 1", true, 1.0f, 10.0f},
		{"outside the field: the ground at 0", true, 0.0f, -5.0f},
		{"without a field: the ground at 0", false, 0.0f, 10.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		TerrainField = G3DField();
		if (c.field)
			FlatField(1.0f, true);
		const float at[4] = {c.x, c.ground, 10, 1};
		const float velocity[4] = {2, -4, 0, 0};
		auto piece = Piece(at, velocity, 2.0f);
		const float tumble[3] = {piece->tumble[0], piece->tumble[1], piece->tumble[2]};
		piece->Update();  // the first update moves by nothing and lands at once
		EXPECT_FLOAT_EQ(piece->velocity[0], 1.0f);
		EXPECT_FLOAT_EQ(piece->velocity[1], 2.0f);
		EXPECT_FLOAT_EQ(piece->velocity[2], 0.0f);
		for (int i = 0; i < 3; ++i)
			EXPECT_FLOAT_EQ(piece->tumble[i], -tumble[i]);
		// Rising, it does not bounce again.
		renderer->frameTick += 20;
		piece->Update();
		EXPECT_GT(piece->velocity[1], 0.0f);
		EXPECT_FLOAT_EQ(piece->velocity[0], 1.0f);
	}
}

TEST_F(WreckageTest, TheTumbleTurnsTheDirectionAndKeepsItUnitLength)
{
	FlatField(0.0f, true);
	const float at[4] = {10, 50, 10, 1};
	const float velocity[4] = {0, 0, 1, 0};
	auto piece = Piece(at, velocity, 5.0f);
	piece->tumble[0] = 0.0f;
	piece->tumble[1] = 1.0f;  // about the vertical, at the full rate
	piece->tumble[2] = 0.0f;
	piece->Update();
	renderer->frameTick += 1000;
	piece->Update();
	// A second turns it by 50 degrees about y.
	const float* d = piece->visual->direction;
	EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1.0f, 1e-5f);
	EXPECT_NEAR(d[1], 0.0f, 1e-5f);
	EXPECT_NEAR(std::atan2(d[0], d[2]), 50.0f * 3.14159265f / 180.0f, 1e-4f);
}

TEST_F(WreckageTest, TheEndCountsFromConstructionNotFromTheFirstUpdate)
{
	FlatField(0.0f, true);
	struct Case {
		const char* name;
		float lifetime;
		std::uint32_t explodes;  // the tick of the update that explodes, 50 ms frames
		std::uint32_t ends;      // the tick of the update that finishes it
	};
	const Case cases[] = {
		// Listed at START + 350 (due after START + 300).
		{"a second with a delay of 300 ms", 1.0f, START + 550, START + 1050},
		{"0.7 s with that delay: its first update explodes", 0.7f, START + 350, START + 750},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		ClearEffects(1);
		renderer->frameTick = START;
		const float at[4] = {10, 30, 10, 1};
		const float velocity[4] = {1, 0, 0, 0};
		auto* piece = Piece(at, velocity, c.lifetime).release();
		AddEffect(piece, 300);
		std::uint32_t exploded = 0;
		std::uint32_t ended = 0;
		while (ended == 0 && renderer->frameTick < START + 3000) {
			renderer->frameTick += 50;
			UpdateEffects();
			if (exploded == 0 && piece->exploded != 0)
				exploded = renderer->frameTick;
			if (piece->owner == nullptr)
				ended = renderer->frameTick;
		}
		EXPECT_EQ(exploded, c.explodes);
		EXPECT_EQ(ended, c.ends);
		// The explosion model, not the piece, stands at the end.
		ASSERT_NE(piece->visual->rootFrame, nullptr);
		EXPECT_EQ(piece->visual->rootFrame->templateId, G3DEWreckage::EXPLOSION_MODEL);
		// The next frame removes it.
		renderer->frameTick += 50;
		UpdateEffects();
		EXPECT_FALSE(IsEffectListed(piece));
	}
}

TEST_F(WreckageTest, TheExplosionAnimatesOverTheLastHalfSecond)
{
	FlatField(0.0f, true);
	const float at[4] = {10, 30, 10, 1};
	const float velocity[4] = {0, 0, 0, 0};
	auto piece = Piece(at, velocity, 1.0f);
	struct Step {
		std::uint32_t tick;
		std::int32_t key;
	};
	const Step steps[] = {{START + 400, 0}, {START + 501, 0}, {START + 650, 3}, {START + 800, 6}, {START + 999, 9}};
	for (const Step& s : steps) {
		SCOPED_TRACE(s.tick);
		renderer->frameTick = s.tick;
		piece->Update();
		EXPECT_EQ(piece->visual->keyFrame, s.key);
	}
	EXPECT_EQ(piece->exploded, 1);
	// Upright, facing z, where the piece was.
	EXPECT_FLOAT_EQ(piece->visual->up[1], 1.0f);
	EXPECT_FLOAT_EQ(piece->visual->direction[2], 1.0f);
	EXPECT_FLOAT_EQ(piece->visual->position[1], 30.0f);
}

TEST_F(WreckageTest, TheExplosionPlaysItsSoundAndLeavesAScorchMarkOnlyWithSpecialEffects)
{
	FlatField(0.0f, true);
	struct Case {
		bool effects;
		std::uint32_t marks;
	};
	for (const Case c : {Case{true, 1}, Case{false, 0}}) {
		SCOPED_TRACE(c.effects ? "special effects on" : "special effects off");
		ClearEffects(1);
		SoundProbe sounds({G3DEWreckage::EXPLOSION_SOUND});
		renderer->specialEffects = c.effects;
		renderer->frameTick = START;
		const float at[4] = {10, 1, 10, 1};
		const float velocity[4] = {0, 0, 0, 0};
		auto piece = Piece(at, velocity, 0.4f);
		renderer->frameTick = START + 1;
		piece->Update();
		ASSERT_EQ(piece->exploded, 1);
		EXPECT_EQ(piece->visual->rootFrame->templateId, G3DEWreckage::EXPLOSION_MODEL);
		EXPECT_EQ(sounds.Plays(G3DEWreckage::EXPLOSION_SOUND), 1);
		EXPECT_EQ(Count(EFFECT_EXPLOSION_MARK), c.marks);
		if (c.marks != 0) {
			const auto* mark = static_cast<const G3DEExplosionMark*>(FirstListed(EFFECT_EXPLOSION_MARK));
			ASSERT_NE(mark, nullptr);
			EXPECT_EQ(mark->owner, G3DEffect::DETACHED);
			EXPECT_EQ(mark->lifetimeMs, 8000u);
			EXPECT_GE(mark->mark.radius, 0.0f);
			EXPECT_LE(mark->mark.radius, 2.0f);
		}
		// The smoke trail of the piece was let go by the rebuild.
		for (const G3DEffect* e : *EffectList)
			EXPECT_NE(e->owner, piece->visual.get());
		// Later updates neither explode again nor sound again.
		renderer->frameTick = START + 200;
		piece->Update();
		EXPECT_EQ(sounds.Plays(G3DEWreckage::EXPLOSION_SOUND), 1);
		EXPECT_EQ(Count(EFFECT_EXPLOSION_MARK), c.marks);
	}
}

TEST_F(WreckageTest, DebrisHiddenByTheFogOfWarKeepsFlyingUndrawn)
{
	for (const bool seen : {true, false}) {
		SCOPED_TRACE(seen ? "seen" : "under the fog");
		FlatField(0.0f, seen);
		const float at[4] = {10, 5, 10, 1};
		const float velocity[4] = {2, 0, 0, 0};
		auto piece = Piece(at, velocity, 5.0f);
		piece->Update();
		renderer->frameTick += 500;
		piece->Update();
		EXPECT_FLOAT_EQ(piece->position[0], 11.0f);
		EXPECT_FLOAT_EQ(piece->visual->position[0], 11.0f);
		EXPECT_EQ(piece->visual->flags & cVisual::SHOWN, seen ? cVisual::SHOWN : 0u);
		EXPECT_EQ(piece->visual->rootFrame->flags & G3DFrame::DRAW_BITS, seen ? 0x30u : 0u);
		renderer->frameTick = START;
	}
}

TEST_F(WreckageTest, DebrisWithoutAModelFliesExplodesAndEndsByItsLifetime)
{
	SoundProbe sounds({G3DEWreckage::EXPLOSION_SOUND});
	FlatField(0.0f, true);
	const float at[4] = {10, 20, 10, 1};
	const float velocity[4] = {2, 0, 0, 0};
	auto* piece = new G3DEWreckage(nullptr, at, velocity, 1.0f, 1.0f);
	EXPECT_EQ(piece->visual->rootFrame, nullptr);
	EXPECT_FLOAT_EQ(piece->visual->position[1], 20.0f);
	AddEffect(piece, 0);
	RunListUntil(START + 400, 50);
	EXPECT_GT(piece->position[0], 10.5f);
	EXPECT_FLOAT_EQ(piece->visual->position[0], piece->position[0]);
	EXPECT_EQ(piece->visual->flags & cVisual::SHOWN, cVisual::SHOWN);
	// The explosion model still comes, with its sound.
	RunListUntil(START + 600, 50);
	EXPECT_EQ(piece->exploded, 1);
	ASSERT_NE(piece->visual->rootFrame, nullptr);
	EXPECT_EQ(sounds.Plays(G3DEWreckage::EXPLOSION_SOUND), 1);
	RunListUntil(START + 1100, 50);
	EXPECT_FALSE(IsEffectListed(piece));
	EXPECT_TRUE(dialogs.Texts().empty());
}
