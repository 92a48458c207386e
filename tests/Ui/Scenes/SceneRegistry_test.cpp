// The scene registry and the scene base: order in the tree by id, the slot limit, closing
// and replacing scenes, the result-scene check, and the hit test through the children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Shell/GameWindow.h"
#include "Core/Util/KrExceptions.h"
#include "Fs/BattleServices.h"
#include "Net/Chat/SceneChatView.h"
#include "Ui/Scenes/SceneRegistry.h"

namespace {

// What happened to the probe scenes, in order: "r<id>" registered, "u<id>" unregistered,
// "d<id>" deleted (with "!" when it was still linked into the tree then).
std::vector<std::string> events;

template <std::uint32_t N>
class Probe : public Scene<Probe<N>, N> {
public:
	void OnRegistered() override { events.push_back("r" + std::to_string(N)); }
	void OnUnregistered() override { events.push_back("u" + std::to_string(N)); }
	~Probe() override { events.push_back("d" + std::to_string(N) + (this->parent != nullptr ? "!" : "")); }
};

// A scene of the result scene's id that is not the result scene.
class NotAResult : public Scene<NotAResult, 2> {};

// A child that takes the pointer only on its left half.
class LeftHalf : public Component {
public:
	bool HitTest(std::int32_t px, std::int32_t) override { return px < static_cast<std::int32_t>(width / 2); }
};

std::vector<Component*> RootChildren()
{
	std::vector<Component*> children;
	for (Component* c = RootComponent.firstChild; c != nullptr; c = c->next)
		children.push_back(c);
	return children;
}

class SceneRegistryTest : public ::testing::Test {
protected:
	void SetUp() override { events.clear(); }
	void TearDown() override
	{
		DestroyAllScenes();
		SceneRegistry.count = 0;
		ClientSize = {1024, 768};
	}
};

}  // namespace

TEST_F(SceneRegistryTest, TheTreeIsOrderedByIdNotByRegistration)
{
	auto* chat = new Probe<3>;
	auto* lobby = new Probe<1>;
	auto* top = new Probe<5>;
	auto* console = new Probe<0>;
	chat->Register();
	lobby->Register();
	top->Register();
	console->Register();
	EXPECT_EQ(RootChildren(), (std::vector<Component*>{console, lobby, chat, top}));
	EXPECT_EQ(SceneRegistry.count, 6u);
	EXPECT_EQ(SceneRegistry.slots[2], nullptr);
	EXPECT_EQ(SceneRegistry.slots[3], chat);
	EXPECT_TRUE(chat->inTree);
	EXPECT_EQ(events, (std::vector<std::string>{"r3", "r1", "r5", "r0"}));
}

TEST_F(SceneRegistryTest, AnIdOfEightOrMoreThrowsBeforeAnythingChanges)
{
	auto* low = new Probe<1>;
	low->Register();
	Probe<8> tooHigh;
	EXPECT_THROW(tooHigh.Register(), kr::NotEnoughSpaceException);
	EXPECT_THROW(SceneRegistry.Resize(9), kr::NotEnoughSpaceException);
	EXPECT_EQ(SceneRegistry.count, 2u);
	EXPECT_EQ(SceneRegistry.slots[1], low);
	EXPECT_EQ(RootChildren(), std::vector<Component*>{low});
	EXPECT_FALSE(tooHigh.inTree);
	EXPECT_EQ(tooHigh.parent, nullptr);
	EXPECT_EQ(events, std::vector<std::string>{"r1"});
	SceneRegistry.Resize(8);  // the largest count is allowed, the new slots empty
	EXPECT_EQ(SceneRegistry.count, 8u);
	for (std::uint32_t i = 2; i < 8; ++i)
		EXPECT_EQ(SceneRegistry.slots[i], nullptr) << i;
}

TEST_F(SceneRegistryTest, ASceneInAnOccupiedSlotIsClosedBeforeTheNewOneTakesIt)
{
	auto* first = new Probe<1>;
	auto* chat = new Probe<3>;
	first->Register();
	chat->Register();
	events.clear();
	auto* second = new Probe<1>;
	second->Register();
	// The first lobby was told, taken out of the tree and deleted; it is neither drawn nor
	// hit-tested any more.
	EXPECT_EQ(events, (std::vector<std::string>{"u1", "d1", "r1"}));
	EXPECT_EQ(SceneRegistry.slots[1], second);
	EXPECT_EQ(RootChildren(), (std::vector<Component*>{second, chat}));

	// The scene that holds its slot registers again without harm.
	events.clear();
	second->Register();
	EXPECT_TRUE(events.empty());
	EXPECT_EQ(SceneRegistry.slots[1], second);
	EXPECT_EQ(RootChildren(), (std::vector<Component*>{second, chat}));
}

TEST_F(SceneRegistryTest, CloseAndDestroyAllUnregisterDetachAndDeleteHighestFirst)
{
	(new Probe<0>)->Register();
	(new Probe<2>)->Register();
	(new Probe<6>)->Register();
	events.clear();
	SceneRegistry.Close(4);   // empty slot
	SceneRegistry.Close(7);   // beyond the count
	SceneRegistry.Close(99);
	EXPECT_TRUE(events.empty());
	SceneRegistry.Close(2);
	EXPECT_EQ(events, (std::vector<std::string>{"u2", "d2"}));  // detached before it was deleted
	EXPECT_EQ(SceneRegistry.slots[2], nullptr);
	EXPECT_EQ(SceneRegistry.count, 7u);  // the count is never reduced
	events.clear();
	DestroyAllScenes();
	EXPECT_EQ(events, (std::vector<std::string>{"u6", "d6", "u0", "d0"}));
	EXPECT_EQ(RootComponent.firstChild, nullptr);
	for (SceneBase* slot : SceneRegistry.slots)
		EXPECT_EQ(slot, nullptr);
}

TEST_F(SceneRegistryTest, TheResultSceneIsFoundByItsClass)
{
	EXPECT_EQ(GetDisplayResultScene(), nullptr);  // count 0
	(new NotAResult)->Register();
	EXPECT_EQ(GetDisplayResultScene(), nullptr);
	auto* result = new DisplayResult;
	result->Register();  // closes the impostor
	EXPECT_EQ(GetDisplayResultScene(), result);
	SceneRegistry.Close(2);
	EXPECT_EQ(GetDisplayResultScene(), nullptr);
}

TEST_F(SceneRegistryTest, TheResultSceneLeavesTheRegistryWhenDeletedAndIsNotDeletedTwice)
{
	TheDisplayResult = new DisplayResult;
	TheDisplayResult->Register();
	TheDisplayResult->Register();  // a second register keeps it
	ASSERT_EQ(SceneRegistry.slots[2], TheDisplayResult);
	DeleteDisplayResult();
	EXPECT_EQ(TheDisplayResult, nullptr);
	EXPECT_EQ(SceneRegistry.slots[2], nullptr);
	EXPECT_EQ(RootComponent.firstChild, nullptr);
	// Made but never registered: deleted all the same.
	TheDisplayResult = new DisplayResult;
	DeleteDisplayResult();
	EXPECT_EQ(TheDisplayResult, nullptr);
}

TEST_F(SceneRegistryTest, TheChatWindowClosedWithTheOtherScenesIsMadeAnewNotReused)
{
	SceneChatView& chat = SceneChatView::Instance();
	chat.Register();
	EXPECT_EQ(SceneRegistry.slots[3], &chat);
	DestroyAllScenes();  // deletes it; the next Instance must not hand out the deleted one
	SceneChatView& again = SceneChatView::Instance();
	again.Register();
	EXPECT_EQ(SceneRegistry.slots[3], &again);
	EXPECT_TRUE(again.inTree);
	EXPECT_EQ(&SceneChatView::Instance(), &again);
}

TEST_F(SceneRegistryTest, ASceneIsClientSizedAndTakesThePointerOnlyWhereAChildDoes)
{
	ClientSize = {800, 600};
	Probe<4> scene;
	EXPECT_EQ(scene.x, 0);
	EXPECT_EQ(scene.y, 0);
	EXPECT_EQ(scene.width, 800u);
	EXPECT_EQ(scene.height, 600u);
	EXPECT_FALSE(scene.HitTest(10, 10));  // no child: the pointer passes through
	LeftHalf child;
	child.SetPosition(100, 50);
	child.SetSize(40, 20);
	scene.AddChild(&child);
	struct Case {
		std::int32_t x, y;
		bool hit;
	};
	const Case cases[] = {
		{100, 50, true}, {119, 69, true},   // the left half
		{120, 60, false}, {139, 60, false}, // inside but refused by the child
		{99, 60, false}, {110, 70, false}, {110, 49, false},
	};
	for (const Case& c : cases)
		EXPECT_EQ(scene.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
	child.Detach();
	events.clear();
}
