/*
 * Checks the per-frame sweep, which draws the widgets in list order, deletes those that asked to
 * close, and sends changed room settings once they have rested long enough. The widget tests read
 * the probes' journal to see the order of draws, focus loss and deletion, also when a callback
 * removes widgets in mid-walk. The settings tests move a fake clock and watch the pending flag and
 * its tick.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FakeTick.h"
#include "Ui/Widgets/ProbeWidget.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using Lines = std::vector<std::string>;

constexpr std::int32_t WAITING_ROOM = '#';

}  // namespace

using WidgetSweep = WidgetListTest;

TEST_F(WidgetSweep, DrawsInListOrderButLeavesTheChatUserMenuToTheChatWindow)
{
	Add("a", 1);
	// Skipped by the drawing but not removed: the list still holds three widgets afterwards.
	Add("menu", 20106);
	Add("b", 2);
	Journal().clear();
	SweepAndDrawWidgets();
	EXPECT_EQ(Journal(), (Lines{"a:draw", "b:draw"}));
	EXPECT_EQ(Widgets().size(), 3u);
}

TEST_F(WidgetSweep, DeletesAClosingFocusedWidgetThatRefusesToLoseTheFocus)
{
	Add("before", 1);
	Probe* closing = Add("closing", 2);
	Add("after", 3);
	ASSERT_TRUE(CConsole::MoveFocus(closing));
	// A refusal must not keep a closing widget alive, nor leave the focus pointing at a deleted
	// one.
	closing->givesFocusUp = false;
	closing->closeRequested = true;
	Journal().clear();
	SweepAndDrawWidgets();
	// Told KillFocus, never OnDetach, then deleted; the others drawn around it.
	EXPECT_EQ(Journal(), (Lines{"before:draw", "closing:killfocus", "closing:delete", "after:draw"}));
	EXPECT_EQ(CConsole::Focused(), nullptr);
	EXPECT_EQ(CConsole::Find(2), nullptr);
	EXPECT_EQ(Widgets().size(), 2u);
}

TEST_F(WidgetSweep, DrawKillFocusAndDestructorsRunWithTheLockHeld)
{
	Probe* drawn = Add("drawn", 1);
	Probe* closing = Add("closing", 2);
	ASSERT_TRUE(CConsole::MoveFocus(closing));
	closing->closeRequested = true;
	std::vector<bool> held;
	drawn->onDraw = [&held] { held.push_back(ListLockHeld()); };
	closing->onKillFocus = [&held] { held.push_back(ListLockHeld()); };
	closing->onDelete = [&held] { held.push_back(ListLockHeld()); };
	SweepAndDrawWidgets();
	// One entry for each callback: the draw, the focus loss and the destructor.
	EXPECT_EQ(held, (std::vector<bool>{true, true, true}));
	EXPECT_FALSE(ListLockHeld());
}

TEST_F(WidgetSweep, SurvivesCallbacksThatRemoveOtherWidgets)
{
	struct Case {
		const char* name;
		Lines firstSweep;   // what the sweep with the removing callback did
		Lines secondSweep;  // the next frame
	};
	// The list is: a (1), b (2), c (3), d (4); the case's callback is set up below.
	const Case cases[] = {
		{"draw destroys the next widget", {"a:draw", "b:draw", "c:detach", "c:delete", "d:draw"}, {"a:draw", "b:draw", "d:draw"}},
		{"draw destroys an earlier widget", {"a:draw", "b:draw", "a:detach", "a:delete", "c:draw", "d:draw"},
			{"b:draw", "c:draw", "d:draw"}},
		{"a closing widget's destructor destroys the one before it", {"a:draw", "b:delete", "a:detach", "a:delete"},
			{"c:draw", "d:draw"}},
		{"a closing widget's destructor destroys the one after it", {"a:draw", "b:delete", "c:detach", "c:delete", "d:draw"},
			{"a:draw", "d:draw"}},
		{"draw clears the whole list", {"a:draw", "b:draw", "a:delete", "b:delete", "c:delete", "d:delete"}, {}},
	};
	// The index ties each row of the table to its callback in the switch, so both must keep the
	// same order.
	for (std::size_t i = 0; i < std::size(cases); ++i) {
		const Case& c = cases[i];
		SCOPED_TRACE(c.name);
		Reset();
		Add("a", 1);
		Probe* b = Add("b", 2);
		Add("c", 3);
		Add("d", 4);
		switch (i) {
		case 0: b->onDraw = [] { CConsole::Destroy(3); }; break;
		case 1: b->onDraw = [] { CConsole::Destroy(1); }; break;
		// Here the sweep stops after the two deletions: c and d miss this frame and are drawn in
		// the next.
		case 2: b->closeRequested = true; b->onDelete = [] { CConsole::Destroy(1); }; break;
		case 3: b->closeRequested = true; b->onDelete = [] { CConsole::Destroy(3); }; break;
		// Deletes b while its own draw callback is running, so the sweep cannot touch b or its
		// neighbours afterwards. Clearing journals no detach, unlike Destroy.
		default: b->onDraw = [] { CConsole::Clear(); }; break;
		}
		Journal().clear();
		SweepAndDrawWidgets();
		EXPECT_EQ(Journal(), c.firstSweep);
		// Looked up again because b may be deleted by now; if it lives, its callback is dropped so
		// that the second sweep removes nothing.
		b = static_cast<Probe*>(CConsole::Find(2));
		if (b != nullptr)
			b->onDraw = nullptr;
		Journal().clear();
		SweepAndDrawWidgets();
		EXPECT_EQ(Journal(), c.secondSweep);
	}
}

TEST_F(WidgetSweep, RoomSettingsChangedAtZeroThreeAndSixHundredGoOutOnceAfterTheLast)
{
	FakeTick tick;
	CConsole::ScreenCode = WAITING_ROOM;
	// The tick passes 0x7FFFFFFF at t = 512, between the second and the third change.
	const std::uint32_t start = 0x7FFFFE00;  // near the signed wrap of the tick difference
	std::vector<std::uint32_t> sentAt;
	for (std::uint32_t t = 0; t <= 2500; t += 50) {
		FakeTick::now = start + t;
		if (t == 0 || t == 300 || t == 600)
			MarkRoomSettingsDirty();
		// A send shows as the flag falling to 0 within one sweep. Each change restarts the wait:
		// at 1300 the last one is exactly 700 ms old, which is not enough, so 1350 is the first to
		// send.
		const std::int32_t pendingBefore = CConsole::roomSettingsPending;
		SweepAndDrawWidgets();
		if (pendingBefore != 0 && CConsole::roomSettingsPending == 0) {
			sentAt.push_back(t);
			EXPECT_EQ(CConsole::roomSettingsTick, start + t);
		}
	}
	EXPECT_EQ(sentAt, (std::vector<std::uint32_t>{1350}));  // the first sweep more than 700 ms after 600
}

TEST_F(WidgetSweep, RoomSettingsWaitForTheSignedDistanceAndTheWaitingRoom)
{
	FakeTick tick;
	// The distance counts in both directions: 1701 - 1000 = 701 sends and so does 299 - 1000 =
	// -701, while 700 either way waits. Across the wrap, 0xFFFFFF00 is -256 as a signed number and
	// 0x1BC is 444, again 700 apart.
	struct Case {
		std::int32_t screenCode;
		std::uint32_t changed, now;
		bool sent;
	};
	const Case cases[] = {
		{WAITING_ROOM, 1000, 1700, false},
		{WAITING_ROOM, 1000, 1701, true},
		{WAITING_ROOM, 1000, 300, false},         // 700 before the change
		{WAITING_ROOM, 1000, 299, true},          // a change stamped more than 700 ms ahead
		{WAITING_ROOM, 0xFFFFFF00, 0x1BC, false},  // 700 across the wrap of the tick count
		{WAITING_ROOM, 0xFFFFFF00, 0x1BD, true},
		{'"', 1000, 5000, false},
		{0, 1000, 5000, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.screenCode << " " << c.changed << " " << c.now);
		CConsole::ScreenCode = c.screenCode;
		FakeTick::now = c.changed;
		// A case that was not sent leaves the flag set; marking again keeps it at 1 and only
		// renews the tick, so the cases need no reset between them.
		MarkRoomSettingsDirty();
		EXPECT_EQ(CConsole::roomSettingsPending, 1);
		EXPECT_EQ(CConsole::roomSettingsTick, c.changed);
		FakeTick::now = c.now;
		SweepAndDrawWidgets();
		EXPECT_EQ(CConsole::roomSettingsPending, c.sent ? 0 : 1);
		// Sending stamps the current tick; waiting must leave the tick of the change alone, or the
		// settings would never come due.
		EXPECT_EQ(CConsole::roomSettingsTick, c.sent ? c.now : c.changed);
	}
}
