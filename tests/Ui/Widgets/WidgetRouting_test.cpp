/*
 * Checks which single widget gets a window message and what the router returns. Each test fills
 * the widget list with probes under chosen ids, sets the screen code, focus and mouse, routes a
 * message, then compares the returned answer with the probe's and the journal with the expected
 * receivers. Modal ids are tried in a fixed priority; on some screens typing goes to the open chat
 * line; what is left goes to the focused widget, pointer messages only where it is on top.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Ui/Components/InputRouting.h"
#include "Ui/Widgets/ProbeWidget.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using Lines = std::vector<std::string>;

constexpr std::int32_t CHAT_LINE = 32;
constexpr UINT IME_CHAR = 0x286;

// Both message parameters are 0, so a pointer message takes its place from MousePosition alone.
int Route(UINT message)
{
	return RouteToModalWidget(nullptr, message, 0, 0);
}

// The journal line a probe writes for a routed message: WM_KEYDOWN (256) to "menu" gives
// "menu:message 256".
std::string Got(const std::string& name, UINT message)
{
	return name + ":message " + std::to_string(message);
}

}  // namespace

class WidgetRouting : public WidgetListTest {
protected:
	void SetUp() override
	{
		WidgetListTest::SetUp();
		MousePosition = {0, 0};
	}
};

TEST_F(WidgetRouting, TheSystemMenuOverTheTripleInputDialogGetsEveryMessage)
{
	Probe* search = Add("search", 20064, 0, 0, 500, 500);
	Probe* menu = Add("menu", 20054, 600, 600, 10, 10);
	Probe* box = Add("box", 42, 10, 10, 50, 20);
	ASSERT_TRUE(CConsole::MoveFocus(box));
	CConsole::ScreenCode = '"';
	Add("chat", CHAT_LINE);
	// Inside both search and box but outside the menu at 600,600, so the menu gets pointer
	// messages without lying under the pointer.
	MousePosition = {20, 15};
	// With search ready to answer 1, a result of 0 shows that the menu's refusal does not pass the
	// message on.
	menu->answer = 0;
	search->answer = 1;
	Journal().clear();
	for (UINT message : std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_CHAR, IME_CHAR, WM_TIMER}) {
		SCOPED_TRACE(message);
		EXPECT_EQ(Route(message), 0);  // the menu's answer, even when it handles nothing
		EXPECT_EQ(Journal().back(), Got("menu", message));
	}
	EXPECT_EQ(Journal().size(), 7u);
}

TEST_F(WidgetRouting, OpenModalWindowsTakeTurnsByTheirPriority)
{
	struct Case {
		std::int32_t higher, lower;
	};
	// Neighbours in the priority order; the last pair sets a modal id against an ordinary widget.
	const Case cases[] = {
		{20123, 20054}, {20054, 20057}, {20063, 20062}, {20060, 20063}, {20056, 20108}, {20063, 20064},
		{20064, 20068}, {20111, 20115}, {20115, 20117}, {20117, 20118}, {20119, 20120}, {20120, 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.higher << " over " << c.lower);
		Reset();
		Probe* lower = Add("lower", c.lower);
		Probe* higher = Add("higher", c.higher);
		// The lower one holds the focus, so focus cannot be what makes the higher one win.
		ASSERT_TRUE(CConsole::MoveFocus(lower));
		higher->answer = 7;
		lower->answer = 3;
		Journal().clear();
		EXPECT_EQ(Route(WM_KEYDOWN), 7);
		EXPECT_EQ(Journal(), (Lines{Got("higher", WM_KEYDOWN)}));
	}
}

TEST_F(WidgetRouting, TheCountdownEndsTheWalkOnlyWhenItHandledTheMessage)
{
	Probe* countdown = Add("countdown", 20062);
	Probe* search = Add("search", 20064);
	search->answer = 5;
	countdown->answer = 9;
	// The countdown's 9 comes back as 1, while search's 5 below comes back unchanged.
	EXPECT_EQ(Route(WM_LBUTTONDOWN), 1);
	EXPECT_EQ(Journal().back(), Got("countdown", WM_LBUTTONDOWN));
	countdown->answer = 0;
	Journal().clear();
	EXPECT_EQ(Route(WM_LBUTTONDOWN), 5);
	EXPECT_EQ(Journal(), (Lines{Got("countdown", WM_LBUTTONDOWN), Got("search", WM_LBUTTONDOWN)}));
	CConsole::Destroy(20064);
	Journal().clear();
	EXPECT_EQ(Route(WM_LBUTTONDOWN), 0);  // nothing else open, nothing focused
	EXPECT_EQ(Journal(), (Lines{Got("countdown", WM_LBUTTONDOWN)}));
}

TEST_F(WidgetRouting, TheLabDialogsAreModalOnlyWhileTheChatLineIsClosed)
{
	for (std::int32_t id : {20117, 20118, 20119, 20120}) {
		SCOPED_TRACE(id);
		Reset();
		// One of the screens where typing goes to an open chat line, so the same key changes its
		// receiver once the chat is added.
		CConsole::ScreenCode = '"';
		Probe* lab = Add("lab", id);
		lab->answer = 4;
		EXPECT_EQ(Route(WM_KEYDOWN), 4);
		Probe* chat = Add("chat", CHAT_LINE);
		chat->answer = 6;
		Journal().clear();
		EXPECT_EQ(Route(WM_KEYDOWN), 6);
		EXPECT_EQ(Journal(), (Lines{Got("chat", WM_KEYDOWN)}));
	}
}

TEST_F(WidgetRouting, ThePointerReachesTheFocusedWidgetOnlyWhereItIsOnTop)
{
	Probe* focused = Add("focused", 1, 0, 0, 100, 100);
	Add("cover", 2, 50, 50, 100, 100);
	focused->answer = 8;
	struct Case {
		std::int32_t x, y;
		int result;
	};
	// In order: over the focused widget alone, where the cover added later lies on top, outside
	// both, and on the left edge, which does not count as inside.
	const Case cases[] = {{10, 10, 8}, {60, 60, 0}, {200, 200, 0}, {0, 10, 0}};
	for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP}) {
		for (const Case& c : cases) {
			SCOPED_TRACE(testing::Message() << message << " at " << c.x << "," << c.y);
			MousePosition = {c.x, c.y};
			EXPECT_EQ(Route(message), 0);  // no focus yet: nothing
			ASSERT_TRUE(CConsole::MoveFocus(focused));
			Journal().clear();
			EXPECT_EQ(Route(message), c.result);
			EXPECT_EQ(Journal().size(), c.result != 0 ? 1u : 0u);
			// The next case again starts by routing without a focus.
			ASSERT_TRUE(ReleaseFocus(focused));
		}
	}
}

TEST_F(WidgetRouting, TypingOnTheLobbyAndRoomScreensGoesToTheOpenChatLine)
{
	Probe* box = Add("box", 35);
	Probe* chat = Add("chat", CHAT_LINE);
	ASSERT_TRUE(CConsole::MoveFocus(box));
	chat->answer = 2;
	box->answer = 3;
	const UINT typing[] = {WM_KEYDOWN, WM_CHAR, WM_IME_STARTCOMPOSITION, WM_IME_ENDCOMPOSITION, WM_IME_COMPOSITION, IME_CHAR};
	for (std::int32_t code : std::vector<std::int32_t>{'"', '#', '&', '\'', '(', ')', '*', '-', '.', '/'}) {
		for (UINT message : typing) {
			SCOPED_TRACE(testing::Message() << "screen " << code << " message " << message);
			CConsole::ScreenCode = code;
			EXPECT_EQ(Route(message), 2);
			EXPECT_EQ(Journal().back(), Got("chat", message));
		}
		CConsole::ScreenCode = code;
		EXPECT_EQ(Route(WM_KEYUP), 3);  // not typing: the focused edit box
	}
	// Codes before, between and after the ones above: the chat line is still open, yet typing goes
	// to the focused box.
	for (std::int32_t code : std::vector<std::int32_t>{0, '!', '$', '%', '+', ',', '0'}) {
		SCOPED_TRACE(code);
		CConsole::ScreenCode = code;
		EXPECT_EQ(Route(WM_KEYDOWN), 3);
	}
	CConsole::ScreenCode = '"';
	// Unlinking only takes the chat off the list; the test deletes it itself.
	CConsole::Unlink(CHAT_LINE);
	delete chat;
	EXPECT_EQ(Route(WM_KEYDOWN), 3);
	ASSERT_TRUE(ReleaseFocus(box));
	EXPECT_EQ(Route(WM_KEYDOWN), 0);
	EXPECT_EQ(Route(WM_TIMER), 0);
}
