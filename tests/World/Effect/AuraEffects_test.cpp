// The ground aura, the explosion mark and the model aura on a clock the test moves: the
// aura's grow into sight and shrink after its owner, its three queues; the mark's cut with
// the ground, its turn, fade and end; the model aura's looks, its squash and stretch of the
// owner, the restore at the end of its duration and the model's own aura.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Effect/AuraEffects.h"
#include "World/Effect/G3DEffect.h"
#include "World/Model/GXDesc.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/Visual.h"

namespace {

constexpr std::uint32_t START = 10000;  // the frame tick of a test's first frame
constexpr std::uint32_t BATTLE_AURA = 0xFF787878;

// An 8 x 8 field, flat at height 1, every cell in view; seen or not.
void OpenField(bool seen)
{
	TerrainField.width = 8;
	TerrainField.height = 8;
	TerrainField.vertexHeights.assign(81, 1.0f);
	TerrainField.inView.assign(64, 1);
	TerrainField.seen.assign(64, seen ? 1 : 0);
}

// A model description's own aura: flags, both colours, both scales, the cycle length in ms
// and the material. The one place of the tests that knows the description's field names.
void SetModelAura(GXDesc& d, std::uint32_t flags, std::uint32_t colour, std::uint32_t colour2, float scale,
	float scale2, std::uint32_t periodMs, std::int32_t material)
{
	d.flags = flags;
	d.auraColour = colour;
	d.auraColour2 = colour2;
	d.auraScale = scale;
	d.auraScale2 = scale2;
	// No whole millisecond: a cycle of more than one a millisecond.
	d.auraCycle = periodMs != 0 ? 1.0f / static_cast<float>(periodMs) : 2.0f;
	d.auraPeriod = static_cast<std::int32_t>(periodMs);
	d.auraMaterial = material;
}

class AuraEffectsTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ClearEffects(1);
		TerrainField = G3DField();
		OpenField(true);
		unit->position[0] = 7;
		unit->position[1] = 1;
		unit->position[2] = 9;
	}
	void TearDown() override
	{
		ClearEffects(1);
		TerrainField = G3DField();
	}

	void Frame(std::uint32_t ms)
	{
		TerrainField.ResetDecalQueues();
		renderer->frameTick = START + ms;
		UpdateEffects();
	}
	// The unit gets a model: a root and one part, both able to take a colour animation.
	void GiveModel()
	{
		root = renderer->CreateFrame("root", -1);
		root->modelInfo = new G3DModelInfo;
		part = renderer->CreateFrame("part", 7);
		part->modelInfo = new G3DModelInfo;
		root->AddChild(part);
		unit->rootFrame = root;
	}
	void ExpectScale(float x, float y, float z) const
	{
		EXPECT_FLOAT_EQ(unit->scale[0], x);
		EXPECT_FLOAT_EQ(unit->scale[1], y);
		EXPECT_FLOAT_EQ(unit->scale[2], z);
	}
	static bool Running(const G3DFrame* frame) { return (frame->flags & G3DFrame::FLAG_COLOUR_ANIM_RUNNING) != 0; }

	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
	std::unique_ptr<cVisual> unit{new cVisual};
	G3DFrame* root = nullptr;
	G3DFrame* part = nullptr;
};

}  // namespace

TEST_F(AuraEffectsTest, AGroundAuraGrowsInHalfASecondAndShrinksAwayAfterItsOwner)
{
	auto* aura = new G3DEGroundAura(0, BATTLE_AURA);
	EXPECT_EQ(aura->disc.radius, 0.0f);
	EXPECT_EQ(aura->disc.x, -1.0f);
	EXPECT_EQ(aura->GetType(), 15);
	EXPECT_TRUE(aura->SurvivesOwner());
	unit->AttachEffect(aura, 0);
	const struct {
		std::uint32_t at;
		float radius;
	} growing[] = {{0, 0.0f}, {250, 3.25f}, {500, 6.5f}, {5000, 6.5f}};
	for (const auto& c : growing) {
		SCOPED_TRACE(c.at);
		Frame(c.at);
		ASSERT_EQ(TerrainField.auraDecalCount[0], 1u);
		const DiscDecal& d = TerrainField.auraDecals[0][0];
		EXPECT_FLOAT_EQ(d.radius, c.radius);
		EXPECT_EQ(d.x, 7.0f);
		EXPECT_EQ(d.y, 1.0f);
		EXPECT_EQ(d.z, 9.0f);
		EXPECT_EQ(d.colour, BATTLE_AURA);
	}
	// The owner goes: the aura stays where it was and shrinks from the next frame.
	aura->owner = G3DEffect::DETACHED;
	unit->position[0] = 1;
	const struct {
		std::uint32_t at;
		float radius;
	} leaving[] = {{6000, 6.5f}, {6250, 3.25f}, {6499, 0.013f}};
	for (const auto& c : leaving) {
		SCOPED_TRACE(c.at);
		Frame(c.at);
		ASSERT_EQ(TerrainField.auraDecalCount[0], 1u);
		EXPECT_NEAR(TerrainField.auraDecals[0][0].radius, c.radius, 1e-4f);
		EXPECT_EQ(TerrainField.auraDecals[0][0].x, 7.0f);
	}
	Frame(6500);
	EXPECT_EQ(TerrainField.auraDecalCount[0], 0u);
	EXPECT_EQ(aura->owner, nullptr);
}

TEST_F(AuraEffectsTest, AGroundAuraOutOfSightShowsNothingAndStartsItsGrowWhenSeen)
{
	OpenField(false);
	auto* aura = new G3DEGroundAura(1, BATTLE_AURA);
	unit->AttachEffect(aura, 0);
	Frame(0);
	Frame(400);
	EXPECT_EQ(TerrainField.auraDecalCount[1], 0u);
	OpenField(true);
	Frame(1000);
	ASSERT_EQ(TerrainField.auraDecalCount[1], 1u);
	EXPECT_EQ(TerrainField.auraDecals[1][0].radius, 0.0f);
	Frame(1250);
	EXPECT_FLOAT_EQ(TerrainField.auraDecals[1][0].radius, 3.25f);

	// Gone while out of sight: it keeps its full size until it is seen again.
	Frame(2000);
	aura->owner = G3DEffect::DETACHED;
	OpenField(false);
	Frame(5000);
	EXPECT_EQ(TerrainField.auraDecalCount[1], 0u);
	OpenField(true);
	Frame(9000);
	EXPECT_FLOAT_EQ(TerrainField.auraDecals[1][0].radius, 6.5f);
	Frame(9250);
	EXPECT_FLOAT_EQ(TerrainField.auraDecals[1][0].radius, 3.25f);
	// Outside the field nothing is seen.
	aura->position[0] = -3;
	Frame(9300);
	EXPECT_EQ(TerrainField.auraDecalCount[1], 0u);
}

TEST_F(AuraEffectsTest, EachAuraKindHasItsQueue)
{
	for (std::int32_t kind = 0; kind < 4; ++kind)
		unit->AttachEffect(new G3DEGroundAura(kind, BATTLE_AURA), 0);
	Frame(0);
	for (std::uint32_t queue = 0; queue < G3DField::AURA_KINDS; ++queue)
		EXPECT_EQ(TerrainField.auraDecalCount[queue], 1u);
	EXPECT_EQ(TerrainField.shadowDecalCount, 0u);
}

TEST_F(AuraEffectsTest, AnExplosionMarkIsTheCutOfItsBlastWithTheGround)
{
	struct Case {
		float y;       // the ground is at 1
		float radius;
		float mark;
	};
	const Case cases[] = {
		{3.0f, 2.5f, 1.5f},   // 2 above the ground
		{4.0f, 2.5f, 0.0f},   // 3 above: the blast does not reach it
		{1.0f, 2.5f, 2.5f},   // on the ground
		{-1.0f, 2.5f, 1.5f},  // 2 below it
		{-4.0f, 2.5f, 0.0f},  // too deep to reach the surface
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.y);
		const float at[3] = {5.0f, c.y, 6.0f};
		const G3DEExplosionMark mark(at, 0.0f, 0.0f, c.radius, 1000);
		EXPECT_FLOAT_EQ(mark.mark.radius, c.mark);
		EXPECT_EQ(mark.mark.x, 5.0f);
		EXPECT_EQ(mark.mark.z, 6.0f);
		EXPECT_EQ(mark.mark.colour, 0xFFFFFFFFu);
		EXPECT_EQ(mark.mark.sine, 1.0f);  // no direction
		EXPECT_EQ(mark.mark.cosine, 0.0f);
	}
	const float at[3] = {5.0f, 1.0f, 6.0f};
	const G3DEExplosionMark turned(at, 3.0f, 4.0f, 1.0f, 0);
	EXPECT_FLOAT_EQ(turned.mark.sine, -0.6f);
	EXPECT_FLOAT_EQ(turned.mark.cosine, -0.8f);
	EXPECT_EQ(turned.lifetimeMs, 1u);  // a lifetime of 0 counts as 1
	EXPECT_EQ(turned.GetType(), 19);
	EXPECT_TRUE(turned.SurvivesOwner());
}

TEST_F(AuraEffectsTest, AnExplosionMarkFadesOverTheLastFifthOfItsLifetimeAndEnds)
{
	const float at[3] = {5.0f, 1.0f, 6.0f};
	auto* mark = new G3DEExplosionMark(at, 0.0f, 1.0f, 2.0f, 1000);
	mark->owner = G3DEffect::DETACHED;
	AddEffect(mark, 0);
	const struct {
		std::uint32_t at;
		std::uint32_t alpha;
	} cases[] = {{0, 255}, {500, 255}, {800, 255}, {900, 127}, {990, 12}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.at);
		Frame(c.at);
		ASSERT_EQ(TerrainField.markDecalCount, 1u);
		EXPECT_EQ(TerrainField.markDecals[0].colour >> 24, c.alpha);
		EXPECT_EQ(TerrainField.markDecals[0].colour & 0xFFFFFFu, 0xFFFFFFu);
		EXPECT_EQ(TerrainField.markDecals[0].cosine, -1.0f);
	}
	Frame(1000);
	EXPECT_EQ(TerrainField.markDecalCount, 0u);
	EXPECT_EQ(mark->owner, nullptr);

	// A lifetime of 0 shows the mark for one frame.
	auto* brief = new G3DEExplosionMark(at, 0.0f, 1.0f, 2.0f, 0);
	unit->AttachEffect(brief, 0);
	Frame(2000);
	EXPECT_EQ(TerrainField.markDecalCount, 1u);
	Frame(2001);
	EXPECT_EQ(brief->owner, nullptr);
}

TEST_F(AuraEffectsTest, AShrinkingModelAuraSquashesItsOwnerAndRestoresItAtTheEnd)
{
	GiveModel();
	auto* aura = new G3DEAura(G3DEAura::KIND_SHRINK, 800, nullptr);
	EXPECT_EQ(aura->look.colour, 0x64C8C8C8u);
	EXPECT_EQ(aura->look.mode, 0x24000000u);
	EXPECT_EQ(aura->GetType(), 18);
	EXPECT_FALSE(aura->SurvivesOwner());
	unit->AttachEffect(aura, 0);
	Frame(0);
	ExpectScale(1, 1, 1);
	EXPECT_EQ(aura->look.colour, 255u);
	EXPECT_TRUE(Running(root));
	EXPECT_TRUE(Running(part));
	EXPECT_EQ(part->modelInfo->colourAnim.colour, 255u);
	EXPECT_EQ(part->modelInfo->colourAnim.mode, 0x24000000u);

	Frame(100);
	ExpectScale(0.5f, 2.0f, 0.5f);
	EXPECT_EQ(aura->look.colour, 223u);
	EXPECT_FLOAT_EQ(aura->look.vOffset, -0.125f);
	EXPECT_FLOAT_EQ(root->modelInfo->colourAnim.vOffset, -0.125f);
	for (std::uint32_t at : {160u, 500u, 799u}) {
		SCOPED_TRACE(at);
		Frame(at);
		ExpectScale(0.2f, 5.0f, 0.2f);
	}
	Frame(800);
	ExpectScale(1, 1, 1);
	EXPECT_FALSE(Running(root));
	EXPECT_FALSE(Running(part));
	EXPECT_EQ(aura->owner, nullptr);
}

TEST_F(AuraEffectsTest, AGrowingModelAuraStretchesOutOfANeedle)
{
	GiveModel();
	auto* aura = new G3DEAura(G3DEAura::KIND_GROW, 1000, nullptr);
	unit->AttachEffect(aura, 0);
	const struct {
		std::uint32_t at;
		float s;
	} cases[] = {{0, 0.2f}, {100, 0.4f}, {125, 0.5f}, {250, 1.0f}, {900, 1.0f}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.at);
		Frame(c.at);
		ExpectScale(c.s, 1.0f / c.s, c.s);
	}
	EXPECT_FLOAT_EQ(aura->look.vOffset, 0.9f);
	EXPECT_EQ(aura->look.colour, 25u);
}

TEST_F(AuraEffectsTest, APulsingModelAuraGlowsFromRedTowardsBlueAndBack)
{
	GiveModel();
	auto* aura = new G3DEAura(G3DEAura::KIND_PULSE, 1000, nullptr);
	EXPECT_EQ(aura->look.colour, 0x64FFFFFFu);
	EXPECT_EQ(aura->look.glowSet, 1u);
	EXPECT_EQ(aura->look.mode, 0x0A000000u);
	unit->AttachEffect(aura, 0);
	Frame(0);
	EXPECT_EQ(aura->look.colour, 0xFF640000u);
	EXPECT_FLOAT_EQ(aura->look.scale, 1.2f);
	Frame(500);
	const std::uint32_t middle = aura->look.colour;
	EXPECT_NEAR(static_cast<int>((middle >> 16) & 0xFF), 0, 1);
	EXPECT_NEAR(static_cast<int>(middle & 0xFF), 100, 1);
	EXPECT_EQ(middle >> 24, 0xFFu);
	EXPECT_EQ(part->modelInfo->colourAnim.colour, middle);
	// No squash for this look.
	ExpectScale(1, 1, 1);
}

TEST_F(AuraEffectsTest, AModelsOwnAuraRunsThroughItsCycleForAsLongAsItsOwnerLives)
{
	GiveModel();
	GXDesc model;
	// The aura bit, linear scale and colour, and a bit beyond the style; one cycle a second.
	SetModelAura(model, 0xC5000008, 0xFF000000, 0xFF0000C8, 1.0f, 2.0f, 1000, 4);
	for (std::int32_t duration : {0, -5}) {
		SCOPED_TRACE(duration);
		ClearEffects(1);
		auto* aura = new G3DEAura(G3DEAura::KIND_MODEL, duration, &model);
		EXPECT_EQ(aura->durationMs, G3DEAura::NO_DURATION);
		EXPECT_EQ(aura->look.glowSet, 4u);
		EXPECT_EQ(aura->look.mode, 0x05000000u);
		EXPECT_EQ(aura->look.colour, 0u);
		unit->AttachEffect(aura, 0);
		// The phase runs with the sum of the tick and the start tick: (20000 + 250) mod 1000.
		Frame(0);
		Frame(250);
		EXPECT_FLOAT_EQ(aura->look.scale, 1.25f);
		EXPECT_EQ(aura->look.colour, 0xFF000032u);
		EXPECT_EQ(root->modelInfo->colourAnim.colour, 0xFF000032u);
		Frame(3600000);
		EXPECT_EQ(aura->owner, unit.get());
		EXPECT_TRUE(Running(part));
	}
	// A cycle too fast for a whole millisecond stays at its start.
	SetModelAura(model, 0xC5000008, 0xFF000000, 0xFF0000C8, 1.0f, 2.0f, 0, 4);
	ClearEffects(1);
	auto* fast = new G3DEAura(G3DEAura::KIND_MODEL, 0, &model);
	unit->AttachEffect(fast, 0);
	Frame(123);
	EXPECT_FLOAT_EQ(fast->look.scale, 1.0f);
	// Detached the aura does nothing; without a model description neither does the look.
	fast->owner = G3DEffect::DETACHED;
	fast->look.scale = 7.0f;
	Frame(200);
	EXPECT_FLOAT_EQ(fast->look.scale, 7.0f);
	const G3DEAura bare(G3DEAura::KIND_MODEL, 0, nullptr);
	EXPECT_EQ(bare.look.mode, 0u);
	const G3DEAura other(9, 100, nullptr);
	EXPECT_EQ(other.look.colour, 0u);
	EXPECT_EQ(other.look.scale, 0.0f);
}
