// The effect list (delayed effects, ownerless effects removed, both ways of clearing) and
// the visual's highlight and field lighting over its frame tree.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Effect/G3DEffect.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/Visual.h"

namespace {

// Lives outside the effects so that a destructor's entry outlives its object; the tests compare
// the order too.
std::vector<int> Events;  // +id updated, -id destroyed

// Logs its calls instead of drawing. Ids must be above zero, or an update and a destruction could
// not be told apart. Instances share one type, so they form one group in the list.
class CountingEffect : public G3DEffect {
public:
	explicit CountingEffect(int effectId, cVisual* effectOwner) : id(effectId) { owner = effectOwner; }
	~CountingEffect() override { Events.push_back(-id); }
	void Update() override { Events.push_back(id); }
	std::int32_t GetType() const override { return EFFECT_TAIL; }
	bool SurvivesOwner() const override { return false; }
	void Render(std::uint32_t) override {}
	int id;
};

// A non-null owner that spares the tests a real visual; nullptr is what makes an effect ownerless.
cVisual* const Owner = G3DEffect::DETACHED;

class EffectListTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		// Removal logs a negative id, so leftovers have to go before the log is emptied.
		ClearEffects(1);
		Events.clear();
	}
	void TearDown() override { ClearEffects(1); }
	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
};

}  // namespace

TEST_F(EffectListTest, DelayedEffectsJoinOnceTheirTickHasPassedAndOwnerlessOnesGo)
{
	renderer->frameTick = 1000;
	AddEffect(new CountingEffect(1, Owner), 0);
	AddEffect(new CountingEffect(2, nullptr), 0);
	renderer->frameTick = 0;
	// Added at tick 0, these fall due at 1000 and 999. At tick 1000 only 999 has passed, so 4
	// joins and 3 waits until 1001.
	AddEffect(new CountingEffect(3, Owner), 1000);
	AddEffect(new CountingEffect(4, Owner), 999);
	renderer->frameTick = 1000;
	// A null effect must be ignored: neither the log nor the count below shows a trace of it.
	AddEffect(nullptr, 0);
	// One type: the newest of the group first, the ownerless one destroyed after the walk.
	UpdateEffects();
	EXPECT_EQ(Events, (std::vector<int>{4, 1, -2}));
	EXPECT_EQ(EffectCount(), 2u);
	Events.clear();
	renderer->frameTick = 1001;
	UpdateEffects();
	EXPECT_EQ(Events, (std::vector<int>{3, 4, 1}));
	EXPECT_EQ(EffectCount(), 3u);
}

TEST_F(EffectListTest, ClearingWithZeroLeavesTheRemovalToTheNextUpdate)
{
	AddEffect(new CountingEffect(1, Owner), 0);
	AddEffect(new CountingEffect(2, Owner), 5000);
	ClearEffects(0);
	EXPECT_EQ(Events, (std::vector<int>{-2}));  // the delayed list is emptied at once
	EXPECT_EQ(EffectCount(), 1u);
	// The update destroys 1 without updating it first, so no +1 appears in the log.
	UpdateEffects();
	EXPECT_EQ(Events, (std::vector<int>{-2, -1}));
	EXPECT_EQ(EffectCount(), 0u);

	Events.clear();
	AddEffect(new CountingEffect(3, Owner), 0);
	ClearEffects(1);
	EXPECT_EQ(Events, (std::vector<int>{-3}));
	EXPECT_EQ(EffectCount(), 0u);
}

namespace {

class VisualTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		visual.rootFrame = renderer->CreateFrame("model", -1);
		arm = renderer->CreateFrame("arm", -1);
		effect = renderer->CreateFrame("Effect", -1);
		visual.rootFrame->AddChild(arm);
		visual.rootFrame->AddChild(effect);
		// The effect frame is also a child of the root, so a walk over the tree meets it and must
		// tell it apart by this pointer.
		visual.effectFrame = effect;
		for (G3DFrame* f : {visual.rootFrame, arm, effect})
			f->modelInfo = new G3DModelInfo;
	}
	// The visual releases its root, with the renderer still alive.
	void TearDown() override { TerrainField = G3DField(); }

	// Packs colour[2] highest and colour[0] lowest: {0x30, 0x20, 0x10} reads as 0x102030. Alpha is
	// left out.
	static std::uint32_t Colour(const G3DFrame* f)
	{
		const G3DModelInfo& i = *f->modelInfo;
		return (std::uint32_t{i.colour[2]} << 16) | (std::uint32_t{i.colour[1]} << 8) | i.colour[0];
	}

	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
	// Declared after the renderer because members are destroyed in reverse order: the visual must
	// go first.
	cVisual visual;
	G3DFrame* arm = nullptr;
	G3DFrame* effect = nullptr;
};

}  // namespace

TEST_F(VisualTest, AHighlightTintsEveryFrameButTheEffectFrameAndIsRemovedAgain)
{
	const std::uint32_t highlight = 0x80102030;
	visual.SetHighlight(&highlight);
	EXPECT_NE(visual.flags & cVisual::COLOURED, 0u);
	for (const G3DFrame* f : {visual.rootFrame, arm}) {
		EXPECT_EQ(f->modelInfo->tint, highlight);  // kept whole, alpha too
		EXPECT_NE(f->flags & G3DFrame::FLAG_TINT, 0u);
	}
	EXPECT_EQ(effect->modelInfo->tint, 0u);
	EXPECT_EQ(effect->flags & G3DFrame::FLAG_TINT, 0u);

	// While highlighted the field lighting leaves the colour alone.
	TerrainField.width = 1;
	TerrainField.height = 1;
	TerrainField.currentLight = {0x40};
	visual.ApplyFieldLighting();
	EXPECT_EQ(Colour(arm), 0xFFFFFFu);

	visual.SetHighlight(nullptr);
	EXPECT_EQ(visual.flags & cVisual::COLOURED, 0u);
	for (const G3DFrame* f : {visual.rootFrame, arm}) {
		EXPECT_EQ(f->modelInfo->tint, 0u);
		EXPECT_EQ(f->flags & G3DFrame::FLAG_TINT, 0u);
	}
	// The same call now takes effect, which shows that the highlight, not the field's set-up, held
	// it back before.
	visual.ApplyFieldLighting();
	EXPECT_EQ(Colour(arm), 0x404040u);
}

TEST_F(VisualTest, ATintColoursEveryFrameButTheEffectFrameAndIsRemovedAgain)
{
	const std::uint32_t tint = 0xFF102030;
	visual.SetTint(&tint);
	EXPECT_NE(visual.flags & cVisual::COLOURED, 0u);
	for (const G3DFrame* f : {visual.rootFrame, arm}) {
		EXPECT_EQ(Colour(f), 0x102030u);
		EXPECT_EQ(f->flags & G3DFrame::FLAG_OVERRIDE_COLOUR, 0u);
	}
	EXPECT_EQ(Colour(effect), 0xFFFFFFu);
	visual.SetTint(nullptr);
	EXPECT_EQ(visual.flags & cVisual::COLOURED, 0u);
	for (const G3DFrame* f : {visual.rootFrame, arm})
		EXPECT_EQ(Colour(f), 0xFFFFFFu);
}

TEST_F(VisualTest, FieldLightingTakesTheCellCornersLightByteAndTheFirstLightInReach)
{
	TerrainField.width = 4;
	TerrainField.height = 4;
	// 4 x 4 cells have 5 x 5 corners, hence 25 bytes in rows of 5; corner (2, 1) is byte 1 * 5 + 2
	// = 7.
	TerrainField.currentLight.assign(25, 0x20);
	TerrainField.currentLight[1 * 5 + 2] = 0x80;  // corner (2, 1), the first of cell (2, 1)
	// This frame's ground lights; the visual keeps a copy of the one that reaches it.
	const DiscDecal far{100, 0, 100, 5, 0xFFFF0000};
	// This light and the next both lie 0.5 from the first case's point, so queue order decides.
	// From x -10 they are 16 away: beyond radius 2, within 50.
	const DiscDecal nearLight{6, 0, 3, 2, 0xFF00FF00};
	const DiscDecal second{6, 0, 3, 50, 0xFF0000FF};
	for (const DiscDecal& d : {far, nearLight, second})
		TerrainField.QueueLight(d);

	struct Case {
		const char* name;
		float x, z;
		std::uint32_t colour;
		const DiscDecal* light;
	};
	const Case cases[] = {
		{"inside the grid", 5.5f, 3.0f, 0x808080, &nearLight},
		{"outside: the field's first byte", -10.0f, 3.0f, 0x202020, &second},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		visual.position[0] = c.x;
		visual.position[2] = c.z;
		visual.ApplyFieldLighting();
		for (const G3DFrame* f : {visual.rootFrame, arm, effect}) {
			EXPECT_EQ(Colour(f), c.colour);
			// Stops on a mismatch, since the next lines follow the pointer. The effect frame is
			// lit too, unlike with a highlight or tint.
			ASSERT_EQ(f->modelInfo->light, &visual.fieldLight);
			EXPECT_EQ(f->modelInfo->light->radius, c.light->radius);
			EXPECT_EQ(f->modelInfo->light->colour, c.light->colour);
			EXPECT_EQ(f->flags & G3DFrame::FLAG_OVERRIDE_COLOUR, 0u);
		}
	}
}
