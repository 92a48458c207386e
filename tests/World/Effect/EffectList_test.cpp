// The effect list on the renderer's frame clock: type groups with the newest first, a group
// that empties and comes back at the end, delayed effects that wait until their tick has
// passed, effects added while the list is walked, removal only after the walk, both ways of
// clearing, the search of a visual's effects, and a visual's tail that outlives it while its
// selection mark goes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Render/Device/G3D.h"
#include "World/Effect/G3DEffect.h"
#include "World/Effect/Tail.h"
#include "World/Visual/Visual.h"

namespace {

std::vector<std::string> Events;  // "name" updated, "~name" destroyed

class ProbeEffect : public G3DEffect {
public:
	ProbeEffect(std::string effectName, std::int32_t effectType, cVisual* effectOwner, bool survives = false)
		: name(std::move(effectName)), type(effectType), survivesOwner(survives)
	{
		owner = effectOwner;
	}
	~ProbeEffect() override { Events.push_back("~" + name); }
	void Update() override
	{
		Events.push_back(name);
		if (onUpdate)
			onUpdate(*this);
	}
	std::int32_t GetType() const override { return type; }
	bool SurvivesOwner() const override { return survivesOwner; }
	void Render(std::uint32_t) override {}

	std::string name;
	std::int32_t type;
	bool survivesOwner;
	std::function<void(ProbeEffect&)> onUpdate;
};

cVisual* const Detached = G3DEffect::DETACHED;

// The names of the listed effects in list order ("tail" for a real tail).
std::vector<std::string> ListOrder()
{
	std::vector<std::string> names;
	for (G3DEffect* effect : *EffectList) {
		const auto* probe = dynamic_cast<const ProbeEffect*>(effect);
		names.push_back(probe != nullptr ? probe->name : "tail");
	}
	return names;
}

class EffectListTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		ClearEffects(1);
		Events.clear();
	}
	void TearDown() override { ClearEffects(1); }

	void Frame(std::uint32_t tick)
	{
		renderer->frameTick = tick;
		UpdateEffects();
	}

	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();
};

}  // namespace

TEST_F(EffectListTest, EffectsOfOneTypeStandTogetherNewestFirstInTheOrderTheirTypesCame)
{
	AddEffect(new ProbeEffect("light 1", EFFECT_LIGHT, Detached), 0);
	AddEffect(new ProbeEffect("tail 1", EFFECT_TAIL, Detached), 0);
	AddEffect(new ProbeEffect("light 2", EFFECT_LIGHT, Detached), 0);
	EXPECT_EQ(ListOrder(), (std::vector<std::string>{"light 2", "light 1", "tail 1"}));

	AddEffect(new ProbeEffect("mark", EFFECT_SELECT_MARK, Detached), 0);
	AddEffect(new ProbeEffect("tail 2", EFFECT_TAIL, Detached), 0);
	EXPECT_EQ(ListOrder(), (std::vector<std::string>{"light 2", "light 1", "tail 2", "tail 1", "mark"}));

	// Updated group by group, in list order.
	Frame(100);
	EXPECT_EQ(Events, ListOrder());
}

TEST_F(EffectListTest, AGroupThatEmptiedComesBackBehindEveryOtherGroup)
{
	auto* light = new ProbeEffect("light", EFFECT_LIGHT, Detached);
	AddEffect(light, 0);
	AddEffect(new ProbeEffect("tail", EFFECT_TAIL, Detached), 0);
	light->owner = nullptr;
	Frame(100);
	EXPECT_EQ(ListOrder(), (std::vector<std::string>{"tail"}));

	AddEffect(new ProbeEffect("new light", EFFECT_LIGHT, Detached), 0);
	EXPECT_EQ(ListOrder(), (std::vector<std::string>{"tail", "new light"}));
}

TEST_F(EffectListTest, ADelayedEffectWaitsUntilItsTickHasPassedAndRunsInThatFrame)
{
	renderer->frameTick = 10000;
	auto* late = new ProbeEffect("late", EFFECT_LIGHT, Detached);
	AddEffect(late, 500);
	// The due tick is the frame's, not a fresh reading of the clock.
	ASSERT_EQ(DelayedEffectQueue->size(), 1u);
	EXPECT_EQ(DelayedEffectQueue->front().dueTick, 10500u);
	EXPECT_TRUE(IsEffectListed(late));

	for (const std::uint32_t tick : {10000u, 10200u, 10500u}) {
		SCOPED_TRACE(tick);
		Frame(tick);
		EXPECT_TRUE(Events.empty());
		EXPECT_EQ(EffectCount(), 0u);
	}
	Frame(10501);
	EXPECT_EQ(Events, (std::vector<std::string>{"late"}));
	EXPECT_EQ(EffectCount(), 1u);
	EXPECT_TRUE(DelayedEffectQueue->empty());
	EXPECT_TRUE(IsEffectListed(late));
}

TEST_F(EffectListTest, AnOwnerlessEffectIsNeverUpdatedAndADetachedOneUntilItEndsItself)
{
	AddEffect(new ProbeEffect("finished", EFFECT_LIGHT, nullptr), 0);
	auto* alone = new ProbeEffect("alone", EFFECT_TAIL, Detached);
	int updates = 0;
	alone->onUpdate = [&updates](ProbeEffect& self) {
		if (++updates == 3)
			self.owner = nullptr;  // still updated in this frame, removed in the next
	};
	AddEffect(alone, 0);

	Frame(100);
	EXPECT_EQ(Events, (std::vector<std::string>{"alone", "~finished"}));
	Events.clear();
	Frame(116);
	Frame(132);
	EXPECT_EQ(Events, (std::vector<std::string>{"alone", "alone"}));
	EXPECT_EQ(EffectCount(), 1u);
	Events.clear();
	Frame(148);
	EXPECT_EQ(Events, (std::vector<std::string>{"~alone"}));
	EXPECT_EQ(EffectCount(), 0u);
}

TEST_F(EffectListTest, AnEffectAddedDuringTheWalkRunsInThatFrameOnlyWhenItStandsBehindTheCurrentOne)
{
	AddEffect(new ProbeEffect("light", EFFECT_LIGHT, Detached), 0);
	auto* spawner = new ProbeEffect("spawner", EFFECT_SHADOW, Detached);
	spawner->onUpdate = [](ProbeEffect& self) {
		if (self.name != "spawner")
			return;
		self.name = "spawner ";  // once
		AddEffect(new ProbeEffect("early light", EFFECT_LIGHT, Detached), 0);  // into the first group
		AddEffect(new ProbeEffect("new group", EFFECT_AURA, Detached), 0);     // a group at the end
	};
	AddEffect(spawner, 0);

	Frame(100);
	EXPECT_EQ(Events, (std::vector<std::string>{"light", "spawner", "new group"}));
	Events.clear();
	Frame(116);
	EXPECT_EQ(Events, (std::vector<std::string>{"early light", "light", "spawner ", "new group"}));
}

TEST_F(EffectListTest, RemovedEffectsAreDestroyedAfterTheWalkInTheOrderTheyWereRemoved)
{
	auto* first = new ProbeEffect("first", EFFECT_LIGHT, nullptr);
	AddEffect(first, 0);
	AddEffect(new ProbeEffect("second", EFFECT_TAIL, nullptr), 0);
	// Behind both removed effects, it still reads the first one in this frame.
	auto* reader = new ProbeEffect("reader", EFFECT_SHADOW, Detached);
	std::string seen;
	reader->onUpdate = [first, &seen](ProbeEffect&) { seen = first->name; };
	AddEffect(reader, 0);

	Frame(100);
	EXPECT_EQ(seen, "first");
	EXPECT_EQ(Events, (std::vector<std::string>{"reader", "~first", "~second"}));
}

TEST_F(EffectListTest, ClearingWithZeroEndsTheListedEffectsAndLeavesBothListsEmptyAfterOneUpdate)
{
	AddEffect(new ProbeEffect("listed", EFFECT_LIGHT, Detached), 0);
	AddEffect(new ProbeEffect("queued", EFFECT_TAIL, Detached), 300);
	ClearEffects(0);
	EXPECT_EQ(Events, (std::vector<std::string>{"~queued"}));
	Frame(1000);
	EXPECT_EQ(Events, (std::vector<std::string>{"~queued", "~listed"}));
	EXPECT_TRUE(EffectList->empty());
	EXPECT_TRUE(DelayedEffectQueue->empty());
}

TEST_F(EffectListTest, AVisualsEffectIsFoundInTheListBeforeTheQueue)
{
	cVisual visual;
	cVisual other;
	auto* queuedMark = new ProbeEffect("queued mark", EFFECT_SELECT_MARK, &visual);
	AddEffect(queuedMark, 1000);
	AddEffect(new ProbeEffect("other's mark", EFFECT_SELECT_MARK, &other), 0);
	EXPECT_EQ(FindOwnedEffect(&visual, EFFECT_SELECT_MARK), queuedMark);

	// What the debug build's check of AddEffect asks: listed, queued, or neither yet.
	auto* listedMark = new ProbeEffect("listed mark", EFFECT_SELECT_MARK, &visual);
	EXPECT_FALSE(IsEffectListed(listedMark));
	EXPECT_TRUE(IsEffectListed(queuedMark));
	AddEffect(listedMark, 0);
	EXPECT_TRUE(IsEffectListed(listedMark));
	EXPECT_EQ(FindOwnedEffect(&visual, EFFECT_SELECT_MARK), listedMark);
	EXPECT_EQ(FindOwnedEffect(&visual, EFFECT_LIGHT), nullptr);
	EXPECT_EQ(FindOwnedEffect(nullptr, EFFECT_SELECT_MARK), nullptr);
	ClearEffects(1);
}

TEST_F(EffectListTest, AVisualsTailOutlivesItWhileItsSelectionMarkGoesAtTheNextUpdate)
{
	cVisual visual;
	visual.position[0] = 5;
	visual.position[2] = 5;
	AddEffect(new ProbeEffect("mark", EFFECT_SELECT_MARK, &visual), 0);
	G3DETailDesc description;
	G3DETailDesc::Init(description);
	description.lifetime = 0.1f;
	description.interval = 0.05f;
	auto* tail = new G3DETail(nullptr, 16, description, nullptr, 0);
	tail->owner = &visual;
	AddEffect(tail, 0);
	Frame(1000);
	Frame(1050);
	ASSERT_EQ(tail->liveCount, 2u);

	// What the visual's destruction does to its effects: the survivors go on alone.
	for (G3DEffect* effect : *EffectList) {
		if (effect->owner != &visual)
			continue;
		if (effect->SurvivesOwner()) {
			effect->owner = G3DEffect::DETACHED;
			effect->stopping = 1;
		} else {
			effect->owner = nullptr;
		}
	}
	Events.clear();
	Frame(1100);
	EXPECT_EQ(Events, (std::vector<std::string>{"~mark"}));
	EXPECT_EQ(ListOrder(), (std::vector<std::string>{"tail"}));

	// The tail emits nothing more, drains, and removes itself.
	std::uint32_t tick = 1100;
	std::uint32_t live = tail->liveCount;
	while (EffectCount() != 0 && tick < 5000) {
		tick += 20;
		Frame(tick);
		if (EffectCount() != 0) {
			EXPECT_LE(tail->liveCount, live);
			live = tail->liveCount;
		}
	}
	EXPECT_EQ(EffectCount(), 0u);
	EXPECT_LT(tick, 1400u);  // 16 frames over 100 ms: a particle ends 114 ms after its birth
}

TEST_F(EffectListTest, WithoutItsListsAnAddedEffectIsDestroyedAtOnce)
{
	AddEffect(new ProbeEffect("queued", EFFECT_LIGHT, Detached), 100);
	ReleaseEffectList();
	EXPECT_EQ(EffectList, nullptr);
	EXPECT_EQ(DelayedEffectQueue, nullptr);
	EXPECT_EQ(Events, (std::vector<std::string>{"~queued"}));
	AddEffect(new ProbeEffect("late", EFFECT_LIGHT, Detached), 0);
	EXPECT_EQ(Events, (std::vector<std::string>{"~queued", "~late"}));
	UpdateEffects();
	ClearEffects(1);
	EXPECT_EQ(EffectCount(), 0u);

	InitEffectList();
	ASSERT_NE(EffectList, nullptr);
	AddEffect(new ProbeEffect("again", EFFECT_LIGHT, Detached), 0);
	EXPECT_EQ(EffectCount(), 1u);
}
