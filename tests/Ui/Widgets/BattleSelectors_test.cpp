// The battle room's map and battle-type selectors: clicks against the selection they make,
// who may change them, and the random map of the special lobby.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>

#include "Core/Util/WorldCalls.h"
#include "Fs/MapCatalogue.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Net/RoomState.h"
#include "Screens/RoomOptions.h"
#include "Screens/RoomScreenState.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenState.h"
#include "Ui/Widgets/BattleSelectors.h"
#include "Ui/Widgets/ProbeWidget.h"

namespace {

// Hands window messages straight to the two selector widgets, then reads the outcome from the
// global map selection, the flag for pending room settings and the widget's own fields. The
// fixture fills the catalogue with three maps and puts the room globals into the state of an owner
// who may change things. A table row then alters those globals for its role, sends one message or
// a short run of them, and compares. Since the selection and the role are global, a row sets again
// what the row before it may have changed. Mouse points are packed as Windows sends them, y in the
// high 16 bits and x in the low.
LPARAM At(std::int32_t x, std::int32_t y)
{
	// Narrowing x to 16 bits keeps the sign bits of a negative x out of the y half. At(100, 385)
	// gives 0x01810064.
	return static_cast<LPARAM>(static_cast<std::uint32_t>(y) << 16 | static_cast<std::uint16_t>(x));
}

// The index of the selected map, -1 for none.
std::int32_t Selected()
{
	return SelectedMap != nullptr ? SelectedMap->index : -1;
}

// Random numbers of the test's choosing.
struct FakeRandom {
	// Static, so that the lambda below can read it without capturing the object. The value
	// outlives the object, so set it before each use.
	static inline int next = 0;
	FakeRandom()
	{
		// Starts from the system's own calls, so that only the random number is replaced.
		calls = kr::systemWorld();
		calls.random = [] { return next; };
		kr::setWorldCalls(&calls);
	}
	// Null is passed while the table still exists, so no pointer to it is left behind when the
	// object goes.
	~FakeRandom() { kr::setWorldCalls(nullptr); }
	kr::WorldCalls calls{};
};

class Selectors : public WidgetListTest {
protected:
	void SetUp() override
	{
		WidgetListTest::SetUp();
		// Emptied first, so that a, b and c get the indices 0, 1 and 2 that the tables expect.
		ClearMapCatalogue();
		for (const wchar_t* name : {L"a", L"b", L"c"}) {
			MAPINFO map;
			map.baseName = kr::WString::FromRange(kr::RangeW(name));
			map.players = 2;
			AddDescribedMap(std::move(map));
		}
		// These values let an owner's clicks through: room master, nothing locked, recording
		// rather than playing, and a channel other than 19.
		IsRoomMaster = 1;
		LockedRoomOptions = 0;
		ReplayRecorder::mode = ReplayMode::Record;
		CurrentChannelKind = 0;
	}
	void TearDown() override
	{
		ClearMapCatalogue();
		IsRoomMaster = 0;
		LockedRoomOptions = 0;
		ReplayRecorder::mode = ReplayMode::Record;
		CurrentChannelKind = 0;
		WidgetListTest::TearDown();
	}
	// A map selector where the battle room places it.
	static std::unique_ptr<CBattleSel> MapSelector()
	{
		// The box begins at (100, 385). The points in the tables are in the same coordinates, not
		// relative to the box.
		auto widget = std::make_unique<CBattleSel>();
		widget->x = 100;
		widget->y = 385;
		widget->width = 290;
		widget->height = 60;
		return widget;
	}
	static std::unique_ptr<CBattleType> TypeSelector()
	{
		auto widget = std::make_unique<CBattleType>();
		widget->x = 130;
		widget->y = 215;
		widget->width = 210;
		widget->height = 37;
		return widget;
	}
};

}  // namespace

// With three maps and a start at map 0, the index tells the direction: 1 is a step forward and 2
// is a step back that wraps to the last map.
TEST_F(Selectors, MapSelectorClicksStepThroughTheMaps)
{
	enum Who { OWNER, GUEST, REPLAY, SPECIAL };
	struct Case {
		const char* what;
		Who who;
		UINT message;
		std::int32_t x, y;
		// What OnMessage returns. A 1 does not mean that the map changed: an owner's press returns
		// 1 and keeps map 0.
		int result;
		std::int32_t selected;  // starting from map 0
		// Whether the room settings are left pending. A release in the arrow column but off the
		// arrows sets this too, although the map stays the same.
		bool dirty;
	};
	// The arrow column is right of x 363, its rows 391 to 417; the upper arrow up to 404.
	const Case cases[] = {
		{"left of the arrows", OWNER, WM_LBUTTONUP, 150, 430, 1, 1, true},
		{"at the column's edge", OWNER, WM_LBUTTONUP, 363, 395, 1, 1, true},
		{"upper arrow", OWNER, WM_LBUTTONUP, 370, 395, 1, 1, true},
		{"upper arrow's last row", OWNER, WM_LBUTTONUP, 370, 404, 1, 1, true},
		{"lower arrow", OWNER, WM_LBUTTONUP, 370, 405, 1, 2, true},
		{"between the arrows' rows and the box", OWNER, WM_LBUTTONUP, 370, 391, 1, 0, true},
		{"below the arrows", OWNER, WM_LBUTTONUP, 370, 430, 1, 0, true},
		{"right button", OWNER, WM_RBUTTONUP, 150, 430, 1, 2, true},
		{"right press", OWNER, WM_RBUTTONDOWN, 150, 430, 1, 0, false},
		{"left press", OWNER, WM_LBUTTONDOWN, 150, 430, 1, 0, false},
		{"double click", OWNER, WM_LBUTTONDBLCLK, 150, 430, 0, 0, false},
		{"move", OWNER, WM_MOUSEMOVE, 150, 430, 0, 0, false},
		{"guest left", GUEST, WM_LBUTTONUP, 150, 430, 0, 0, false},
		{"guest right", GUEST, WM_RBUTTONUP, 150, 430, 0, 0, false},
		{"guest press", GUEST, WM_LBUTTONDOWN, 150, 430, 1, 0, false},
		{"replay left", REPLAY, WM_LBUTTONUP, 150, 430, 0, 0, false},
		{"replay right", REPLAY, WM_RBUTTONUP, 150, 430, 0, 0, false},
		{"special lobby left", SPECIAL, WM_LBUTTONUP, 150, 430, 0, 0, false},
		{"special lobby press", SPECIAL, WM_LBUTTONDOWN, 370, 395, 0, 0, false},
		{"special lobby right", SPECIAL, WM_RBUTTONUP, 150, 430, 0, 0, false},
		{"special lobby right press", SPECIAL, WM_RBUTTONDOWN, 150, 430, 1, 0, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		auto widget = MapSelector();
		IsRoomMaster = c.who == GUEST ? 0 : 1;
		ReplayRecorder::mode = c.who == REPLAY ? ReplayMode::Play : ReplayMode::Record;
		CurrentChannelKind = c.who == SPECIAL ? 19 : 11;
		// Map 0 is selected after the widget is made, because a selector made while the channel is
		// still 19 from the row before picks a map of its own.
		SelectMap(MapAt(0));
		// Cleared after SelectMap, so that the flag read below comes from the message alone.
		CConsole::roomSettingsPending = 0;
		EXPECT_EQ(widget->OnMessage(nullptr, c.message, 0, At(c.x, c.y)), c.result);
		EXPECT_EQ(Selected(), c.selected);
		EXPECT_EQ(CConsole::roomSettingsPending != 0, c.dirty);
	}
}

TEST_F(Selectors, MapSelectorArrowsHoverAndPress)
{
	struct Case {
		std::int32_t x, y;
		std::int32_t arrow;  // 0 none, 1 upper, 2 lower
	};
	// The points sit on both sides of each edge. With the box at y 385, the upper arrow takes rows
	// 7 to 19 below its top and the lower one rows 20 to 32; x 364 is the first column inside.
	const Case cases[] = {{370, 392, 1}, {370, 404, 1}, {370, 405, 2}, {370, 417, 2}, {370, 418, 0}, {370, 391, 0},
		{363, 395, 0}, {364, 395, 1}, {200, 400, 0}};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
		auto widget = MapSelector();
		widget->OnMessage(nullptr, WM_MOUSEMOVE, 0, At(c.x, c.y));
		EXPECT_EQ(widget->hover, c.arrow);
		widget->OnMessage(nullptr, WM_LBUTTONDOWN, 0, At(c.x, c.y));
		EXPECT_EQ(widget->pressedUp, c.arrow == 1 ? 1 : 0);
		EXPECT_EQ(widget->pressedDown, c.arrow == 2 ? 1 : 0);
		// The release is sent for the points off the arrows as well, where both flags have to stay
		// 0.
		widget->OnMessage(nullptr, WM_LBUTTONUP, 0, At(c.x, c.y));
		EXPECT_EQ(widget->pressedUp, 0);
		EXPECT_EQ(widget->pressedDown, 0);
	}
	// The special lobby shows no hover.
	CurrentChannelKind = 19;
	// The point used here, (370, 395), lies on the upper arrow and would give hover 1 in another
	// channel.
	auto widget = MapSelector();
	widget->OnMessage(nullptr, WM_MOUSEMOVE, 0, At(370, 395));
	EXPECT_EQ(widget->hover, 0);
}

TEST_F(Selectors, TheSpecialLobbyPicksARandomMapAndAnEmptyCatalogueNone)
{
	FakeRandom random;
	struct Case {
		int random;
		std::int32_t selected;
	};
	// The random number is reduced by the number of maps: 7 % 3 is 1, and 32767 % 3 is also 1.
	const Case cases[] = {{0, 0}, {7, 1}, {32767, 32767 % 3}};
	CurrentChannelKind = 19;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.random);
		// Cleared so that a map left by the row before cannot pass for the new pick.
		SelectMap(nullptr);
		FakeRandom::next = c.random;
		// Making the widget is all it takes: the constructor does the picking, so the channel and
		// the random number are set before it.
		CBattleSel widget;
		EXPECT_EQ(widget.id, CBattleSel::WIDGET_ID);
		EXPECT_EQ(widget.typeCode, CBattleSel::TYPE_CODE);
		EXPECT_EQ(Selected(), c.selected);
	}
	// Other channels leave the selection alone.
	CurrentChannelKind = 11;
	SelectMap(MapAt(2));
	{
		CBattleSel widget;
		EXPECT_EQ(Selected(), 2);
	}
	CurrentChannelKind = 19;
	ClearMapCatalogue();
	// With no maps there is nothing to take a remainder by, so the constructor has to leave the
	// selection null instead of dividing by zero.
	CBattleSel widget;
	EXPECT_EQ(SelectedMap, nullptr);
}

TEST_F(Selectors, BattleTypeCyclesSkippingTypeOne)
{
	// Indexed by the type before the step. Neither table holds a 1: forward from 0 lands on 2,
	// back from 2 lands on 0, and the ends wrap between 4 and 0. A widget that is already at 1
	// still moves off it, to 2 or to 0.
	const std::int32_t next[] = {2, 2, 3, 4, 0};
	const std::int32_t previous[] = {4, 0, 0, 2, 3};
	for (std::int32_t v = 0; v < 5; ++v) {
		SCOPED_TRACE(v);
		CBattleType widget;
		widget.value = v;
		widget.NextType();
		EXPECT_EQ(widget.value, next[v]);
		// Set again because NextType has moved it.
		widget.value = v;
		widget.PreviousType();
		EXPECT_EQ(widget.value, previous[v]);
	}
	CBattleType fresh;
	EXPECT_EQ(fresh.id, CBattleType::WIDGET_ID);
	EXPECT_EQ(fresh.typeCode, CBattleType::TYPE_CODE);
	EXPECT_EQ(fresh.value, 0);
	// The count includes the skipped type 1: the values run from 0 to 4.
	EXPECT_EQ(fresh.typeCount, 5);
}

TEST_F(Selectors, BattleTypeClicksStepForwardOrBack)
{
	enum Who { OWNER, GUEST, LOCKED };
	struct Case {
		const char* what;
		Who who;
		UINT message;
		std::int32_t x, y;
		int result;
		std::int32_t value;  // starting from type 2
		bool dirty;
	};
	// The lower-right area is x above 270 and y from 231.
	const Case cases[] = {
		{"left part", OWNER, WM_LBUTTONUP, 200, 240, 1, 3, true},
		{"right, upper half", OWNER, WM_LBUTTONUP, 280, 230, 1, 3, true},
		{"lower right", OWNER, WM_LBUTTONUP, 280, 231, 1, 0, true},
		{"lower arrow", OWNER, WM_LBUTTONUP, 320, 240, 1, 0, true},
		{"at x 270", OWNER, WM_LBUTTONUP, 270, 240, 1, 3, true},
		{"right button", OWNER, WM_RBUTTONUP, 200, 220, 1, 0, true},
		{"right press", OWNER, WM_RBUTTONDOWN, 200, 220, 1, 2, false},
		{"left press", OWNER, WM_LBUTTONDOWN, 200, 220, 1, 2, false},
		{"double click", OWNER, WM_LBUTTONDBLCLK, 200, 220, 0, 2, false},
		{"guest left", GUEST, WM_LBUTTONUP, 200, 240, 0, 2, false},
		{"guest right", GUEST, WM_RBUTTONUP, 200, 240, 0, 2, false},
		{"guest press", GUEST, WM_LBUTTONDOWN, 200, 240, 1, 2, false},
		{"locked left", LOCKED, WM_LBUTTONUP, 200, 240, 0, 2, false},
		{"locked press", LOCKED, WM_LBUTTONDOWN, 320, 225, 0, 2, false},
		{"locked right press", LOCKED, WM_RBUTTONDOWN, 200, 240, 0, 2, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		auto widget = TypeSelector();
		// From type 2 the two directions cannot be confused: forward gives 3, and back gives 0
		// because type 1 is passed over.
		widget->value = 2;
		IsRoomMaster = c.who == GUEST ? 0 : 1;
		LockedRoomOptions = c.who == LOCKED ? 1 : 0;
		CConsole::roomSettingsPending = 0;
		EXPECT_EQ(widget->OnMessage(nullptr, c.message, 0, At(c.x, c.y)), c.result);
		EXPECT_EQ(widget->value, c.value);
		EXPECT_EQ(CConsole::roomSettingsPending != 0, c.dirty);
		if (c.who == LOCKED) {
			// The locked press at (320, 225) lies on the upper arrow, which an unlocked selector
			// would show as pressed.
			EXPECT_EQ(widget->pressedUp, 0);
			EXPECT_EQ(widget->pressedDown, 0);
		}
	}
}

TEST_F(Selectors, BattleTypeArrowsHoverAndPress)
{
	struct Case {
		std::int32_t x, y;
		std::int32_t hover;  // from hover 1
		std::int32_t pressed;  // from nothing pressed: 0, 1 upper, 2 lower
	};
	// The column is x 316 to 334, rows 222 to 247; the lower arrow from y 236.
	const Case cases[] = {
		{320, 222, 1, 1},
		{320, 235, 1, 1},
		{320, 236, 2, 2},
		{320, 247, 2, 2},
		{320, 248, 1, 0},  // in the column, below its rows: unchanged
		{320, 221, 1, 0},
		{315, 230, 0, 0},
		{335, 230, 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
		auto widget = TypeSelector();
		// Starting at 1 tells a hover that is left alone from one that is cleared: (320, 248)
		// keeps the 1, while (315, 230) turns it to 0.
		widget->hover = 1;
		EXPECT_EQ(widget->OnMessage(nullptr, WM_MOUSEMOVE, 0, At(c.x, c.y)), 0);
		EXPECT_EQ(widget->hover, c.hover);
		widget->OnMessage(nullptr, WM_LBUTTONDOWN, 0, At(c.x, c.y));
		EXPECT_EQ(widget->pressedUp, c.pressed == 1 ? 1 : 0);
		EXPECT_EQ(widget->pressedDown, c.pressed == 2 ? 1 : 0);
	}
	// A press outside the column lets go of a pressed arrow.
	auto widget = TypeSelector();
	// Set by hand, as if an earlier press had hit the lower arrow. The next press, at x 200, is
	// left of the column, which begins at 316.
	widget->pressedDown = 1;
	widget->OnMessage(nullptr, WM_LBUTTONDOWN, 0, At(200, 230));
	EXPECT_EQ(widget->pressedDown, 0);
}
