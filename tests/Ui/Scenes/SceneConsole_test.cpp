// The console scene without a device: Esc's closing order, the chat-mode keys, the
// screenshot key, which steps each screen's draw runs, the unit panel mode, the resource
// bar's pulse, the skill box repair and the resource amount text.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Fs/TestObjects.h"
#include "Core/Data/ClientConfig.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Fs/LocalForces.h"
#include "Fs/BattleServices.h"
#include "Net/NetTestSupport.h"
#include "Net/Requests.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/SessionMessages.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenState.h"
#include "Screens/ScreenSwitch.h"
#include "Ui/Notice.h"
#include "Ui/Scenes/SceneConsole.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

// Filled by the destructor of Window, so its order is the order in which windows were destroyed,
// whatever their order in the list.
std::vector<std::int32_t> deletedIds;

// An open window of the widget list that records the messages it is given.
class Window : public CIS {
public:
	explicit Window(std::int32_t widgetId) { id = widgetId; }
	~Window() override { deletedIds.push_back(id); }
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
	{
		got.push_back({window, message, wParam, lParam});
		return 1;
	}
	void Draw() override {}

	struct Message {
		HWND window;
		UINT message;
		WPARAM wParam;
		LPARAM lParam;
	};
	std::vector<Message> got;
};

// Walks the list from its head, so comparing the result checks the order of the open windows as
// well as which ones are left.
std::vector<std::int32_t> OpenIds()
{
	std::vector<std::int32_t> ids;
	for (CIS* w = CConsole::Head(); w != nullptr; w = w->next)
		ids.push_back(w->id);
	return ids;
}

std::vector<std::string> steps;
// The trace sink is a plain function pointer with no context argument, which is why the steps go
// into a global vector.
void Record(const char* step) { steps.push_back(step); }

// The steps of the console's draw (the trace also names the calls other layers make).
std::vector<std::string> DrawSteps()
{
	// Emptied first and recorded only around the draw, so steps from set-up or an earlier draw
	// cannot enter the result. The caller gets a copy that the next call leaves alone.
	steps.clear();
	SetShellTraceSink(&Record);
	DrawConsoleScreen();
	SetShellTraceSink(nullptr);
	return steps;
}

// Screen state, selection, focus and the widget list are globals, so they are put back after each
// test; otherwise one test's screen or selection would decide what the next one draws.
class SceneConsoleTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		deletedIds.clear();
		ClientSize = {1024, 768};
		chatLine.id = 32;
		// The chat line is a member of the fixture. Without this flag, clearing the list would
		// delete an object that was not allocated on its own.
		chatLine.notOwned = true;
	}
	void TearDown() override
	{
		// Has to run while the fixture still exists, because the list may hold a pointer to
		// chatLine. The heap windows still open are deleted here.
		CConsole::Clear();
		SetShellTraceSink(nullptr);
		ScreenState = 0;
		ScreenMode = 0;
		JoinPasswordPending = 0;
		FocusObjectId = 0;
		SkillBoxDragging = 0;
		std::fill(std::begin(SelectedIds), std::end(SelectedIds), 0);
		UnitStateDisplay.mode = 0;
		UnitStateDisplay.modeTick = 0;
		NetTest::TearDown();
	}
	// Appends at the end, so the order of the calls is the list order. Id 32 links the fixture's
	// own chat line; other ids get a heap window that the list deletes.
	void Open(std::int32_t id)
	{
		if (id == 32)
			CConsole::Append(&chatLine);
		else
			CConsole::Append(new Window(id));
	}

	SceneConsole console;
	Window chatLine{32};  // the one chat input line is a static the list never owns
};

}  // namespace

TEST_F(SceneConsoleTest, EscClosesTheFirstOpenWindowOfItsList)
{
	// open and left are in list order, deleted is in closing order. One press can close several
	// windows.
	struct Case {
		std::vector<std::int32_t> open;
		std::vector<std::int32_t> left;
		std::vector<std::int32_t> deleted;
	};
	// Rank decides, not list position: in the second row 46 was opened before 20115, yet 20115 is
	// deleted first. The same row keeps the chat line, while in the third row the chat line goes
	// and 20057 stays.
	const Case cases[] = {
		{{20057, 20115, 46, 20123}, {20057, 20115, 46}, {20123}},
		{{32, 46, 20115}, {32}, {20115, 46}},
		{{20057, 32}, {20057}, {}},  // the chat line is unlinked, not deleted
		{{42, 20063, 38, 20057}, {42, 20063, 38}, {20057}},
		{{42, 20063, 38}, {42}, {38, 20063}},
		{{20055, 44, 43, 20064, 42}, {20055}, {42, 43, 44, 20064}},
		{{20054, 20102, 41, 20055}, {20054}, {20055, 41, 20102}},
		{{20054, 77}, {20054, 77}, {}},
		{{77}, {77}, {}},  // nothing of the list open: the system menu opens after 77
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(::testing::PrintToString(c.open));
		for (const std::int32_t id : c.open)
			Open(id);
		// Clearing the list at the end of the previous row deleted its remaining windows, and
		// their destructors recorded those ids too.
		deletedIds.clear();
		// Raised for each row, so the check below shows that the flag drops when 20063 is among
		// the closed windows and stays up otherwise.
		JoinPasswordPending = 1;
		EXPECT_TRUE(console.OnKeyDown(VK_ESCAPE));
		std::vector<std::int32_t> left = OpenIds();
		// The size is tested before left[1] is read, so the index is never past the end. The menu
		// is taken off so that the row can state just the window it opened.
		if (c.open == std::vector<std::int32_t>{77} && left.size() == 2 && left[1] == 20054)
			left.pop_back();  // the system menu the widget list opened
		EXPECT_EQ(left, c.left);
		EXPECT_EQ(deletedIds, c.deleted);
		const bool passwordClosed = std::count(c.deleted.begin(), c.deleted.end(), 20063) != 0;
		EXPECT_EQ(JoinPasswordPending, passwordClosed ? 0 : 1);
		CConsole::Clear();
	}
	// Clearing the list detaches the chat line too, even though it does not delete it.
	EXPECT_FALSE(chatLine.attached);
}

// The chat line was opened last but goes on the first press. It takes that press for itself, so
// 20057 needs a second one.
TEST_F(SceneConsoleTest, EscUnlinksTheChatLineFirstAndClosesTheGuildInvitationNext)
{
	Open(20057);
	Open(32);
	EXPECT_TRUE(console.OnKeyDown(VK_ESCAPE));
	EXPECT_EQ(OpenIds(), std::vector<std::int32_t>{20057});
	EXPECT_FALSE(chatLine.attached);
	EXPECT_TRUE(deletedIds.empty());
	EXPECT_TRUE(console.OnKeyDown(VK_ESCAPE));
	EXPECT_TRUE(OpenIds().empty());
	EXPECT_EQ(deletedIds, std::vector<std::int32_t>{20057});
}

TEST_F(SceneConsoleTest, EscGoesToAnOpenSystemMenuAsAKeyDown)
{
	auto* menu = new Window(20054);
	CConsole::Append(menu);
	EXPECT_TRUE(console.OnKeyDown(VK_ESCAPE));
	// Stops the test if no message came, since the lines below index the first one. 0x100 is
	// WM_KEYDOWN, 0x1B is VK_ESCAPE, and an lParam of 1 is a repeat count of one.
	ASSERT_EQ(menu->got.size(), 1u);
	EXPECT_EQ(menu->got[0].window, MainWindow);
	EXPECT_EQ(menu->got[0].message, 0x100u);
	EXPECT_EQ(menu->got[0].wParam, 0x1Bu);
	EXPECT_EQ(menu->got[0].lParam, 1);
	// The menu receives the key but is not closed by the console, so the pointer is still valid
	// here.
	EXPECT_EQ(CConsole::Find(20054), menu);
}

TEST_F(SceneConsoleTest, F3TogglesTeamChatWhereTheScreenAllowsIt)
{
	struct Case {
		int state;
		int mode;
		std::uint8_t chatBefore;
		std::uint8_t chatAfter;
		std::wstring notice;
	};
	// From mode 2 the key goes to team chat, not to off. In battle the screen mode matters: mode 0
	// allows the switch, mode 2 does not. The key counts as handled even where nothing changes.
	const Case cases[] = {
		{SCREEN_LOBBY, 0, 0, 1, T(2017)},
		{SCREEN_LOBBY, 0, 1, 0, T(2018)},
		{SCREEN_LOBBY, 0, 2, 1, T(2017)},
		{SCREEN_WAITING_ROOM, 3, 0, 1, T(2017)},  // the waiting room allows it in any mode
		{SCREEN_BATTLE, 0, 1, 0, T(2018)},
		{SCREEN_BATTLE, 2, 0, 0, L""},        // swallowed
		{SCREEN_GUILD_SQUARE, 0, 0, 0, L""},  // swallowed
		{SCREEN_GUILD_SQUARE, 0, 1, 1, L""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.state) + "/" + std::to_string(c.mode) + "/" + std::to_string(c.chatBefore));
		ScreenState = c.state;
		ScreenMode = c.mode;
		ChatMode = c.chatBefore;
		// Removes the previous row's notice, so a row that expects an empty text cannot see an old
		// one.
		NoticeObject.Clear();
		EXPECT_TRUE(console.OnKeyDown(VK_F3));
		EXPECT_EQ(ChatMode, c.chatAfter);
		EXPECT_EQ(NoticeText(), c.notice);
	}
}

// The chat modes exclude each other: F8 moves both 0 and 1 to 2, so it replaces team chat, and a
// second press goes to 0.
TEST_F(SceneConsoleTest, F8SwitchesItsModeOnAndOffAndF1ToggleTheChatWindow)
{
	const struct {
		std::uint8_t before;
		std::uint8_t after;
		int slot;
	} cases[] = {{0, 2, 218}, {1, 2, 218}, {2, 0, 219}};
	for (const auto& c : cases) {
		ChatMode = c.before;
		EXPECT_TRUE(console.OnKeyDown(VK_F8));
		EXPECT_EQ(ChatMode, c.after);
		EXPECT_EQ(NoticeText(), T(c.slot));
		EXPECT_EQ(NoticeObject.ExpiryTick(), world.tick + 500);
	}
	steps.clear();
	SetShellTraceSink(&Record);
	EXPECT_TRUE(console.OnKeyDown(VK_F1));
	// These keys are pressed while the trace is still recording, so the count of one below also
	// shows that neither of them toggles the chat window.
	EXPECT_FALSE(console.OnKeyDown('A'));
	EXPECT_FALSE(console.OnKeyDown(VK_F2));
	SetShellTraceSink(nullptr);
	EXPECT_EQ(std::count(steps.begin(), steps.end(), "ToggleChatWindow"), 1);
	EXPECT_TRUE(OpenIds().empty());
}

TEST_F(SceneConsoleTest, KeypadMultiplyReleaseAsksForAScreenshot)
{
	ScreenShotObject.requested = 0;
	EXPECT_FALSE(console.OnKeyUp(VK_ESCAPE));
	// The code after VK_MULTIPLY is the keypad plus, a close neighbour that must not set the
	// request.
	EXPECT_FALSE(console.OnKeyUp(VK_MULTIPLY + 1));
	EXPECT_EQ(ScreenShotObject.requested, 0);
	EXPECT_TRUE(console.OnKeyUp(VK_MULTIPLY));
	EXPECT_EQ(ScreenShotObject.requested, 1);
	ScreenShotObject.requested = 0;
}

TEST_F(SceneConsoleTest, EachScreenRunsItsOwnSteps)
{
	const std::vector<std::string> battle = {"UpdateBattleCommandState", "ScrollCameraByEdge", "CameraUpdate",
		"cAlert::Draw", "cUnitStateDisplay::Draw"};
	// The comma operator sets the screen state before the draw runs. Battle and the guild square
	// move the camera and skip the DrawScreenBackground step that the screens below begin with.
	EXPECT_EQ((ScreenState = SCREEN_BATTLE, DrawSteps()), battle);
	EXPECT_EQ((ScreenState = SCREEN_GUILD_SQUARE, DrawSteps()),
		(std::vector<std::string>{"ScrollCameraByEdge", "CameraUpdate", "DrawStatusScreen"}));

	MultiExchangeShop multi;
	RemodelScreen remodel;
	ResourceShopScreen resource;
	ExchangeShop exchange;
	struct Case {
		int state;
		std::vector<std::string> own;  // after the background
	};
	const Case cases[] = {
		{SCREEN_CHANNEL_SELECT, {}},
		{SCREEN_LOBBY, {}},
		{SCREEN_WAITING_ROOM, {}},
		{SCREEN_LAB, {"DrawLabScreen"}},
		{SCREEN_LAB_SHOP, {"DrawLabShopScreen"}},
		{SCREEN_SKILL_LAB, {"SkillDeck::Draw"}},
		{SCREEN_MULTI_EXCHANGE_SHOP, {"MultiExchangeShop::Draw"}},
		{SCREEN_REMODEL, {"RemodelScreen::Draw"}},
		{SCREEN_REMODEL_SHOP, {"DrawRemodelShopScreen"}},
		{SCREEN_GUILD, {"DrawGuildScreen"}},
		{SCREEN_RESOURCE_SHOP, {"ResourceShopScreen::Draw"}},
		{SCREEN_EXCHANGE_SHOP, {"ExchangeShop::Draw"}},
		{SCREEN_BASE_SHOP, {"DrawBaseShopScreen"}},
		{SCREEN_BASE_LAB, {"DrawBaseLabScreen"}},
	};
	// The second pass leaves the four screen pointers null: those screens must then draw their
	// background alone, without calling through the pointer.
	for (const bool objectsBuilt : {true, false}) {
		TheMultiExchangeShop = objectsBuilt ? &multi : nullptr;
		TheRemodelScreen = objectsBuilt ? &remodel : nullptr;
		TheResourceShopScreen = objectsBuilt ? &resource : nullptr;
		TheExchangeShop = objectsBuilt ? &exchange : nullptr;
		for (const Case& c : cases) {
			SCOPED_TRACE(std::to_string(c.state) + (objectsBuilt ? " built" : " not built"));
			ScreenState = c.state;
			std::vector<std::string> expected = {"DrawScreenBackground"};
			// Tells from the step name whether a screen depends on one of the four pointers.
			// "RemodelScreen::Draw" does, so unbuilt it leaves one step; "DrawLabScreen" does not.
			// The skill deck has such a name but is not behind a pointer set here, so it is
			// expected in both passes.
			const bool needsObject = c.own.size() == 1 && c.own[0].find("::Draw") != std::string::npos
				&& c.own[0] != "SkillDeck::Draw";
			if (objectsBuilt || !needsObject)
				expected.insert(expected.end(), c.own.begin(), c.own.end());
			EXPECT_EQ(DrawSteps(), expected);
		}
	}
	// The objects are locals of this test, so the globals must not keep pointing at them after it
	// returns.
	TheMultiExchangeShop = nullptr;
	TheRemodelScreen = nullptr;
	TheResourceShopScreen = nullptr;
	TheExchangeShop = nullptr;
}

TEST_F(SceneConsoleTest, WithTheResultSceneRegisteredTheScreenDrawsNothing)
{
	(new DisplayResult)->Register();
	for (const int state : {SCREEN_BATTLE, SCREEN_GUILD_SQUARE, SCREEN_LAB, SCREEN_LOBBY}) {
		ScreenState = state;
		EXPECT_TRUE(DrawSteps().empty()) << state;
	}
	// Closing the scene brings the drawing back: the lab again gives two steps, its background and
	// its own screen.
	SceneRegistry.Close(2);
	ScreenState = SCREEN_LAB;
	EXPECT_EQ(DrawSteps().size(), 2u);
}

TEST_F(SceneConsoleTest, UnitPanelModeFollowsThePickAndTheSelection)
{
	struct Frame {
		bool foreign;
		std::int32_t selected;
		bool portraits;
		std::uint32_t now;
		std::int32_t mode;
		std::uint32_t tick;
	};
	// The rows run in order on one panel, so each starts from the mode and tick before it. With
	// portraits, 1 unit gives mode 1, 2 and 3 give 3, 4 to 8 give 4, and 9 or more give 5. Going
	// from 2 to 3 units keeps mode 3 and its tick of 40.
	const Frame frames[] = {
		{false, 0, true, 10, 0, 0},     // nothing selected: both left
		{false, 1, true, 20, 1, 20},    // one unit
		{false, 1, true, 30, 1, 20},    // unchanged: the tick stays
		{false, 2, true, 40, 3, 40},
		{false, 3, true, 50, 3, 40},
		{false, 4, true, 60, 4, 60},
		{false, 8, true, 70, 4, 60},
		{false, 9, true, 80, 5, 80},
		{false, 30, true, 90, 5, 80},
		{false, 0, true, 100, 5, 80},
		{true, 5, true, 110, 1, 80},    // another owner's object picked: mode 1, tick left
		{false, 2, false, 120, 5, 120}, // without portraits every group is mode 5
		{false, 0, false, 130, 5, 120},
		{false, 1, false, 140, 1, 140},
	};
	UnitPanelState panel;
	for (const Frame& f : frames) {
		SCOPED_TRACE(f.now);
		UpdateUnitPanelMode(panel, f.foreign, f.selected, f.portraits, f.now);
		EXPECT_EQ(panel.mode, f.mode);
		EXPECT_EQ(panel.tick, f.tick);
	}
	// Mode 2 belongs to the battle code: a single unit or a foreign focus keeps it, but a
	// single unit still takes the tick.
	panel = {2, 0};
	UpdateUnitPanelMode(panel, true, 0, true, 500);
	EXPECT_EQ(panel.mode, 2);
	EXPECT_EQ(panel.tick, 0u);
	// Compare the third row above, where a single unit already in mode 1 left the tick at 20.
	UpdateUnitPanelMode(panel, false, 1, true, 600);
	EXPECT_EQ(panel.mode, 2);
	EXPECT_EQ(panel.tick, 600u);
	UpdateUnitPanelMode(panel, false, 2, true, 700);
	EXPECT_EQ(panel.mode, 3);
}

TEST_F(SceneConsoleTest, TheBattleFrameCountsTheSelectionAndTellsAForeignFocus)
{
	ScreenState = SCREEN_BATTLE;
	// Needed for the result below: without portraits two units would give mode 5 instead of 3.
	Config.unitPortrait = true;
	SelectedIds[0] = 501;
	SelectedIds[1] = 502;
	// A zero ends the selection, so the count is 2.
	SelectedIds[2] = 0;
	SelectedIds[3] = 504;  // after the end of the list
	DrawConsoleScreen();
	EXPECT_EQ(UnitStateDisplay.mode, 3);
	EXPECT_EQ(UnitStateDisplay.modeTick, world.tick);
	// With no zero in the array the count has to stop at its end; 30 is in the range of 9 or more,
	// hence mode 5.
	for (std::int32_t& id : SelectedIds)
		id = 600;  // a full list counts 30
	DrawConsoleScreen();
	EXPECT_EQ(UnitStateDisplay.mode, 5);

	// The object the status panel shows decides, not the selection: a clicked enemy is
	// the focus while the player's own units stay selected.
	LocalPlayerId = 7;
	TestObject* focus = NewTestObject(901);
	RegisterObject(focus);
	// The draw looks the focus up by this id and compares its owner with the local player, so the
	// object must be registered first.
	FocusObjectId = 901;
	focus->owner = 7;  // the player's own: the selection decides
	DrawConsoleScreen();
	EXPECT_EQ(UnitStateDisplay.mode, 5);
	focus->owner = 8;
	const std::uint32_t tick = UnitStateDisplay.modeTick;
	// Moves the clock on, so that a tick wrongly taken by the next draw would differ from the
	// saved one.
	world.tick += 50;
	DrawConsoleScreen();
	EXPECT_EQ(UnitStateDisplay.mode, 1);
	EXPECT_EQ(UnitStateDisplay.modeTick, tick) << "a foreign focus leaves the tick";
	// A focus id that finds no object does not count as foreign, so the full selection decides
	// again.
	FocusObjectId = 902;  // no such object
	DrawConsoleScreen();
	EXPECT_EQ(UnitStateDisplay.mode, 5);
}

TEST_F(SceneConsoleTest, TheResourceBarAlphaPulsesEveryHundredMilliseconds)
{
	ResourceBarPulse pulse;
	std::uint32_t now = 0xFFFFFF00;  // the steps cross the tick count's wrap
	pulse.Step(now);
	EXPECT_EQ(pulse.alpha, 60);
	// One millisecond short of a step, so the alpha must not move yet.
	now += 99;
	pulse.Step(now);
	EXPECT_EQ(pulse.alpha, 60);
	std::vector<std::int32_t> seen;
	for (int i = 0; i < 30; ++i) {
		// The first pass is 199 ms after the start and the second, at 299 ms, is past the wrap;
		// the unsigned difference between them is still 100.
		now += 100;
		pulse.Step(now);
		seen.push_back(pulse.alpha);
	}
	// The climb starts at 60 and turns at 250, but the way down turns at 170, so later pulses stay
	// between 170 and 250.
	const std::vector<std::int32_t> expected = {70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200,
		210, 220, 230, 240, 250, 240, 230, 220, 210, 200, 190, 180, 170, 180, 190, 200};
	EXPECT_EQ(seen, expected);
}

TEST_F(SceneConsoleTest, SkillBoxPositionsOffScreenAreRepairedAndStored)
{
	ScreenState = SCREEN_BATTLE;
	ClientSize = {1280, 960};
	// An x off the screen becomes half the client width, 1280 / 2 = 640, while a y off the screen
	// becomes 0. 961 and 1281 are one past the edge.
	Config.skillBoxX = -1;
	Config.skillBoxY = 961;
	Config.skillMinBoxX = 1281;
	Config.skillMinBoxY = -40;
	Config.skillMinBox = 0;
	// The repair is part of the draw and writes to Config itself, so the new positions are kept as
	// settings.
	DrawConsoleScreen();
	EXPECT_EQ(Config.skillBoxX, 640);
	EXPECT_EQ(Config.skillBoxY, 0);
	EXPECT_EQ(Config.skillMinBoxX, 640);
	EXPECT_EQ(Config.skillMinBoxY, 0);
	EXPECT_EQ(Config.skillMinBox, 1);
	ClientSize = {1024, 768};
	// 640 is not the middle of the narrower window, which would be 512, so a value in range is
	// left alone and not centred again.
	DrawConsoleScreen();  // on screen now: kept
	EXPECT_EQ(Config.skillBoxX, 640);
	// The edges themselves are on screen.
	struct Case {
		std::int32_t x, y;
		std::int32_t repairedX, repairedY;
	};
	// Both limits are inclusive: 1024 and 768 stay, 1025 gives 1024 / 2 = 512 and 769 gives 0.
	for (const Case c : {Case{0, 0, 0, 0}, Case{1024, 768, 1024, 768}, Case{1025, 769, 512, 0},
			 Case{INT32_MIN, INT32_MAX, 512, 0}}) {
		Config.skillBoxX = c.x;
		Config.skillBoxY = c.y;
		RepairSkillBoxSettings(1024, 768);
		EXPECT_EQ(Config.skillBoxX, c.repairedX) << c.x;
		EXPECT_EQ(Config.skillBoxY, c.repairedY) << c.y;
	}
	// 0 was replaced by 1 above, but 2 is a valid layout and must survive the repair.
	Config.skillMinBox = 2;
	RepairSkillBoxSettings(1024, 768);
	EXPECT_EQ(Config.skillMinBox, 2);
}

TEST_F(SceneConsoleTest, TheResourceAmountTextIsBoundedForEveryValue)
{
	struct Case {
		std::int32_t amount;
		const char* text;
	};
	// Short amounts are padded on the left to four characters, sign included, and longer ones grow
	// instead of being cut. The longest is INT32_MIN with 11 characters, which needs 12 bytes with
	// the terminator.
	const Case cases[] = {
		{0, "   0"}, {5, "   5"}, {-5, "  -5"}, {1234, "1234"}, {12345, "12345"},
		{INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"},
	};
	for (const Case& c : cases) {
		const ResourceAmountText out = FormatResourceAmount(c.amount);
		EXPECT_STREQ(out.text, c.text);
		// Strictly less, so that the terminating zero fits in the buffer as well.
		EXPECT_LT(std::strlen(out.text), sizeof out.text);
	}
}
