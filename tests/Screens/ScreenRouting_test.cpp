// The menu screens' routing stage: Tab over the lobby's popup and search boxes and over the
// other screens' lists, Enter as each screen's action (the frames it sends reach a socket
// of the test), the pointer's focus moves, F10 and the close command; and the window
// operations by id the screens share.
#include "Net/NetTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Core/Shell/GameWindow.h"
#include "Fs/Input/BattleInput.h"
#include "Net/NetworkPump.h"
#include "Net/Requests.h"
#include "Net/RoomJoinRequests.h"
#include "Screens/LobbySearch.h"
#include "Screens/RoomListWindow.h"
#include "Screens/RoomPopups.h"
#include "Screens/RoomScreenState.h"
#include "Screens/ScreenRouting.h"
#include "Screens/ScreenState.h"
#include "Screens/WindowOps.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Layout/HudLayout.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/CNumBox.h"
#include "Ui/Widgets/ChatField.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/FakeEditPlatform.h"
#include "Ui/Widgets/ProbeWidget.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::N;

// A length byte of size plus 32 ahead of the text: "pw" becomes a byte 34 and then pw, and an
// empty text becomes a single space. The size has to fit one byte with the 32 added.
std::string S(const std::string& text) { return std::string(1, static_cast<char>(text.size() + 32)) + text; }
// The bytes the server is expected to read: the frame and one zero byte after it.
std::string Sent(char cls, const std::string& payload) { return Frame(cls, payload) + std::string(1, '\0'); }

// Packs a position as a mouse message carries it, y in the high 16 bits and x in the low: At(45,
// 10) is 0x000A002D. Both must be 0 to 65535, as a larger or negative x would spill into y.
LPARAM At(std::int32_t x, std::int32_t y)
{
	return static_cast<LPARAM>((static_cast<std::uint32_t>(y) << 16) | static_cast<std::uint32_t>(x));
}

std::int32_t FocusedId() { return CConsole::Focused() != nullptr ? CConsole::Focused()->id : 0; }

// "-" stands for a missing box, so that a box which was closed is told apart from one whose text
// was emptied.
std::wstring TextOf(std::int32_t id)
{
	const CEditBox* box = FindEditBox(id);
	return box == nullptr ? L"-" : std::wstring(box->GetText().from, box->GetText().Size());
}

// Boxes made without a position all lie at 0, 0, so the tests reach them by id or focus. The limit
// is set ahead of the text, which lets the cases of 31 units put theirs in under 200.
CEditBox* Box(std::int32_t id, const std::wstring& text = L"", std::int32_t x = 0, std::int32_t y = 0)
{
	CEditBox* box = AddEditBox(id, x, y, 100, 20);
	box->line.limit = 200;
	box->SetText(text.data(), text.data() + text.size());
	return box;
}

// A room popup as the lobby has it open, without its children.
CPopUpBox* Popup(std::int32_t id)
{
	// The list takes the popup over: no test deletes it, and clearing or destroying through
	// CConsole ends it.
	auto* popup = new CPopUpBox();
	popup->id = id;
	popup->typeCode = CPopUpBox::ROOM_CODE;
	CConsole::Append(popup);
	return popup;
}

// The room list with rooms 1 to 20 of kind 0x22; room 12 has no password, room 15 has one.
CWRoomMngr* RoomListWindow()
{
	auto* window = new CWRoomMngr(630, 124, 319, 488);
	CConsole::PushFront(window);
	for (std::int32_t n = 20; n >= 1; --n)
		window->rooms.Insert(new RoomListEntry(n, 4, 1, 0, 0x22, n == 15 ? 1 : 0, 0, 0, 0, 0, 0, false, ""));
	return window;
}

// Gives each test a live connection to a loopback server, so that Enter's requests can be compared
// byte for byte, and puts the globals the routing reads back to a known start both before and
// after the test.
class ScreenRoutingTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", server.Port()));
		ASSERT_TRUE(server.Accept());
		Reset();
	}
	void TearDown() override
	{
		// The windows go while the platform member still exists; members are destroyed only after
		// TearDown has returned.
		Reset();
		NetTest::TearDown();
	}
	static void Reset()
	{
		// The chat line is one shared instance that no test allocates, so it leaves the list
		// before Clear disposes of what is still linked.
		CConsole::DetachChatField();
		CConsole::Clear();
		CConsole::ScreenCode = 0;
		ScreenState = 0;
		SelectedRoomNumber = 0;
		JoinPasswordPending = 0;
		RoomTitleFilter.Clear();
		ItemSearchText.Clear();
		TargetingMode = 0;
		ExitRequested = 0;
		ClientSize = {1024, 768};
		NoticeObject.Clear();
		// Last, because windows that lose the focus or are detached above can write lines of their
		// own.
		Journal().clear();
	}
	// The result is 1 when the stage has taken the message and 0 when it goes on to the later
	// stages.
	static int Route(UINT message, WPARAM wParam, LPARAM lParam = 0) { return RouteScreenMessage(message, wParam, lParam); }
	static int Tab() { return Route(WM_KEYDOWN, VK_TAB); }
	// Enter is sent as the character 13, while Tab is sent as a key press.
	static int Enter() { return Route(WM_CHAR, 13); }

	// What reached the server, up to the marker sent now.
	std::string Received() { return ReceivedBeforeMarker(server); }

	LoopbackServer server;
	FakeEditPlatform platform;
};

// ---- Tab ------------------------------------------------------------------------------

TEST_F(ScreenRoutingTest, LobbyTabStepsThroughThePopupBoxesAndMarksThePopup)
{
	struct Case {
		const char* what;
		std::vector<std::int32_t> boxes;
		std::int32_t from;
		std::int32_t to;
		std::int32_t mark;  // the popup's Tab mark afterwards
	};
	// The order is 35, 37, 51 and back to 35, but only 37 may skip a missing box: without 51 it
	// goes on to 35, while 35 without 37 and 51 without 35 keep the focus. The mark is 35 whenever
	// the focus moved, whichever box it reached, and 0 when it stayed.
	const Case cases[] = {
		{"35 to 37", {35, 37}, 35, 37, 35},
		{"35 stays without 37", {35, 51}, 35, 35, 0},
		{"37 to 51", {35, 37, 51}, 37, 51, 35},
		{"37 to 35 without 51", {35, 37}, 37, 35, 35},
		{"51 to 35", {35, 51}, 51, 35, 35},
		{"51 stays without 35", {37, 51}, 51, 51, 0},
		{"37 stays alone", {37}, 37, 37, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ScreenState = SCREEN_LOBBY;
		CPopUpBox* popup = Popup(20108);
		for (const std::int32_t id : c.boxes)
			Box(id);
		ASSERT_TRUE(CConsole::MoveFocus(CConsole::Find(c.from)));
		Tab();
		EXPECT_EQ(FocusedId(), c.to);
		EXPECT_EQ(popup->tabMark, c.mark);
		// Ends the popup as well, so its mark has to be read before this; the next case starts
		// with a new, unmarked one.
		CConsole::Clear();
	}
}

TEST_F(ScreenRoutingTest, LobbyTabRingsTheSearchBoxesKeepingOnlyTheNewOnesText)
{
	struct Case {
		std::int32_t from, to;
		std::wstring t42, t43, t44;
	};
	// The boxes start as a, b and c. Tab from 42 lands on 43 and leaves only b: the box just left
	// and the third one are both emptied.
	const Case cases[] = {
		{42, 43, L"", L"b", L""},
		{43, 44, L"", L"", L"c"},
		{44, 42, L"a", L"", L""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.from);
		ScreenState = SCREEN_LOBBY;
		Box(42, L"a");
		Box(43, L"b");
		Box(44, L"c");
		ASSERT_TRUE(CConsole::MoveFocus(CConsole::Find(c.from)));
		Tab();
		EXPECT_EQ(FocusedId(), c.to);
		EXPECT_EQ(TextOf(42), c.t42);
		EXPECT_EQ(TextOf(43), c.t43);
		EXPECT_EQ(TextOf(44), c.t44);
		CConsole::Clear();
	}
	// With one of the three missing, Tab leaves them alone.
	ScreenState = SCREEN_LOBBY;
	// Focus and text both have to stay, so the texts may not be emptied before all three boxes are
	// known to exist.
	Box(42, L"a");
	Box(43, L"b");
	CConsole::MoveFocus(CConsole::Find(42));
	Tab();
	EXPECT_EQ(FocusedId(), 42);
	EXPECT_EQ(TextOf(42), L"a");
}

TEST_F(ScreenRoutingTest, LobbyTabRingsTheFiveFieldBoxes)
{
	ScreenState = SCREEN_LOBBY;
	for (std::int32_t id = 20128; id <= 20132; ++id)
		Box(id);
	CConsole::MoveFocus(CConsole::Find(20130));
	// Starting in the middle, four presses pass the end of the ring: from 20132 the next is 20128.
	const std::int32_t expected[] = {20131, 20132, 20128, 20129};
	for (const std::int32_t id : expected) {
		Tab();
		EXPECT_EQ(FocusedId(), id);
	}
	// Four of five: no ring.
	CConsole::Destroy(20132);
	// The box after 20131 is the missing one. The focus stays instead of skipping on to 20128.
	CConsole::MoveFocus(CConsole::Find(20131));
	Tab();
	EXPECT_EQ(FocusedId(), 20131);
}

TEST_F(ScreenRoutingTest, OtherScreensTabToTheNextWindowOrTheHead)
{
	ScreenState = SCREEN_LAB;
	EXPECT_EQ(Tab(), 0) << "an empty list leaves Tab to the later stages";
	Probe* a = new Probe("a", 1);
	Probe* b = new Probe("b", 2);
	Probe* c = new Probe("c", 3);
	// Tab follows the order of the list, so appending a, b, c fixes the order expected below.
	for (Probe* p : {a, b, c})
		CConsole::Append(p);
	Tab();
	EXPECT_EQ(CConsole::Focused(), a) << "nothing focused: the head";
	Tab();
	EXPECT_EQ(CConsole::Focused(), b);
	Tab();
	EXPECT_EQ(CConsole::Focused(), c);
	Tab();
	EXPECT_EQ(CConsole::Focused(), a) << "the last wraps to the head";
}

// ---- Enter ----------------------------------------------------------------------------

TEST_F(ScreenRoutingTest, EnterOpensTheChatLineWhereTheScreenAllows)
{
	// The expected place is worked out from the layout's own values, so a changed layout does not
	// break the test.
	const std::int32_t y0 = HudLayout::Item(HudItem::ChatLineY);
	const std::int32_t w = HudLayout::Item(HudItem::ChatLineW);
	const std::int32_t h = HudLayout::Item(HudItem::ChatLineH);
	struct Case {
		const char* what;
		std::int32_t code;
		std::vector<std::int32_t> open;  // windows open before Enter
		bool opens;
		std::int32_t x, y, width;
	};
	// Screen codes are characters, so ' ' is 0x20, '#' is 0x23 and '(' is 0x28. The line is
	// centred in the 1024 wide client area. In battle it then moves 32 right and 146 up and loses
	// 94 of its width: with w at 600, x would be 212 + 32 = 244 and the width 506.
	const Case cases[] = {
		{"channel select", ' ', {}, false, 0, 0, 0},
		{"battle", 0x27, {}, true, (1024 - w) / 2 + 32, y0 - 146, w - 94},
		{"lobby", 0x22, {}, true, (1024 - w) / 2, y0, w},
		{"lobby with a room popup", 0x22, {20109}, false, 0, 0, 0},
		{"system menu", 0x22, {20054}, false, 0, 0, 0},
		{"item search", 0x27, {20123}, false, 0, 0, 0},
		{"waiting room", '#', {}, true, (1024 - w) / 2, y0, w},
		{"lab with a confirmation open", '(', {20060}, false, 0, 0, 0},
		{"exchange with the trade dialog", '(', {20069}, false, 0, 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// Only the code is set; ScreenState stays 0 from Reset, so the rows differ by code and
		// open windows alone.
		CConsole::ScreenCode = c.code;
		for (const std::int32_t id : c.open)
			CConsole::Append(new Probe("blocker", id));
		// Enter counts as taken even where a window or the screen keeps the chat line shut.
		EXPECT_EQ(Enter(), 1);
		CUIChatField& line = CUIChatField::Instance();
		EXPECT_EQ(line.IsOpen(), c.opens);
		if (c.opens) {
			EXPECT_EQ(line.x, c.x);
			EXPECT_EQ(line.y, c.y);
			EXPECT_EQ(line.width, c.width);
			EXPECT_EQ(line.height, h);
		}
		// Clearing the list alone is not enough: a chat line left open would be closed by the next
		// case's Enter instead of opened.
		Reset();
	}
}

TEST_F(ScreenRoutingTest, EnterOnTheOpenChatLineClosesIt)
{
	CConsole::ScreenCode = 0x22;
	EXPECT_EQ(Enter(), 1);
	ASSERT_TRUE(CUIChatField::Instance().IsOpen());
	EXPECT_EQ(Enter(), 1);
	EXPECT_FALSE(CUIChatField::Instance().IsOpen());
}

TEST_F(ScreenRoutingTest, EnterInTheLobbySearchBoxesSearchesOrJoins)
{
	// An empty frame means that nothing reached the server, and an empty notice that none was
	// shown. boxesClosed speaks for the three boxes and window 20064 together.
	struct Case {
		const char* what;
		std::int32_t focused;
		std::wstring typed;
		std::string frame;
		std::wstring filter, itemText;
		std::wstring notice;
		bool boxesClosed;
		bool chatOpen;
		bool itemSearchOpen;
		std::int32_t selectedRoom;
	};
	// A frame is sent only for room 12 and for "sword", whose payload is U*%sword%: the first % is
	// the length 5 + 32, the second is part of the request. Room 15 sends nothing but stays
	// selected for its password. Bad room numbers close the boxes without a notice. A refused item
	// text leaves the boxes and opens the chat line, while 31 units change nothing at all.
	const Case cases[] = {
		// The listed rooms have no titles: a search that brings fewer than two rooms forward
		// says so.
		{"title", 42, L"abc", "", L"abc", L"", T(1272), true, false, false, 0},
		{"empty title", 42, L"", "", L"", L"", T(232), true, false, false, 0},
		{"room without password", 43, L"12", Sent('$', "5 !" + N(0, 4) + N(12, 4) + S("")), L"", L"", L"", true, false,
			false, 12},
		{"room with password asks for it", 43, L"15", "", L"", L"", L"", true, false, false, 15},
		{"room zero", 43, L"0", "", L"", L"", L"", true, false, false, 0},
		{"room not a number", 43, L"-", "", L"", L"", L"", true, false, false, 0},
		{"room past the list", 43, L"50", "", L"", L"", L"", true, false, false, 0},
		{"item", 44, L"sword", Sent('$', "U*" + S("sword") + "%"), L"", L"sword", L"", true, false, true, 0},
		{"item of two columns", 44, L"ab", "", L"", L"ab", T(3217), false, true, false, 0},
		{"empty item", 44, L"", "", L"", L"", T(232), false, true, false, 0},
		{"item of 31 units", 44, std::wstring(31, L's'), "", L"", L"", L"", false, false, false, 0},
		{"title of 31 units", 42, std::wstring(31, L't'), "", L"", L"", L"", false, false, false, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		CConsole::ScreenCode = 0x22;
		ScreenState = SCREEN_LOBBY;
		// Room numbers are looked up in this list, which ends at 20; that is what makes 50 a
		// number past it.
		RoomListWindow();
		CConsole::Append(new Probe("frame", 20064));
		Box(42);
		Box(43);
		Box(44);
		FindEditBox(c.focused)->SetText(c.typed.data(), c.typed.data() + c.typed.size());
		CConsole::MoveFocus(CConsole::Find(c.focused));
		// Enter acts on the focused box, so without this check a refused focus would show up as a
		// wrong search result.
		ASSERT_EQ(FocusedId(), c.focused);
		EXPECT_EQ(Enter(), 1);
		// Compared as hex so that the length bytes and the closing zero can be read in a failure.
		// The marker makes an empty result certain without waiting for a timeout.
		EXPECT_EQ(Hex(Received()), Hex(c.frame));
		EXPECT_EQ(std::wstring(RoomTitleFilter.begin(), RoomTitleFilter.Count()), c.filter);
		EXPECT_EQ(std::wstring(ItemSearchText.begin(), ItemSearchText.Count()), c.itemText);
		EXPECT_EQ(NoticeText(), c.notice);
		for (const std::int32_t id : {42, 43, 44, 20064})
			EXPECT_EQ(CConsole::Find(id) == nullptr, c.boxesClosed) << id;
		EXPECT_EQ(CUIChatField::Instance().IsOpen(), c.chatOpen);
		EXPECT_EQ(CConsole::Find(20123) != nullptr, c.itemSearchOpen);
		EXPECT_EQ(SelectedRoomNumber, c.selectedRoom);
		// The connection stays up through Reset, and Received has already read this case's bytes,
		// so the next case sees only its own.
		Reset();
	}
}

TEST_F(ScreenRoutingTest, EnterInTheLobbyRetriesAJoinThatWaitsForItsPassword)
{
	CConsole::ScreenCode = 0x22;
	ScreenState = SCREEN_LOBBY;
	SelectedRoomNumber = 77;
	JoinPasswordPending = 1;
	// The box is not focused and no room list exists: the retry takes the room from
	// SelectedRoomNumber and only the password from box 38.
	Box(38, L"pw");
	EXPECT_EQ(Enter(), 1);
	EXPECT_EQ(Hex(Received()), Hex(Sent('$', "5 !" + N(0, 4) + N(77, 4) + S("pw"))));
	// The retry uses the flag up, and the same Enter does not open the chat line as well.
	EXPECT_EQ(JoinPasswordPending, 0);
	EXPECT_FALSE(CUIChatField::Instance().IsOpen());
}

// ---- the pointer ----------------------------------------------------------------------

TEST_F(ScreenRoutingTest, ThePointerMovesTheFocusButNotAwayFromAnEditBox)
{
	struct Case {
		const char* what;
		UINT message;
		const char* focusedBefore;  // "" none
		std::int32_t px;            // over: 15 button, 45 edit box, 100 nothing
		const char* focusedAfter;
	};
	// A left press or release moves the focus to whatever is under the pointer, even off an edit
	// box, and to none over empty space. Moves and right clicks leave a focused edit box alone,
	// and a mere move does not put the focus on an edit box either.
	const Case cases[] = {
		{"press on the button", WM_LBUTTONDOWN, "", 15, "button"},
		{"release on the edit box", WM_LBUTTONUP, "button", 45, "edit"},
		{"press on nothing", WM_LBUTTONDOWN, "edit", 100, ""},
		{"move over the button", WM_MOUSEMOVE, "", 15, "button"},
		{"move over the button from the edit box", WM_MOUSEMOVE, "edit", 15, "edit"},
		{"right press on nothing from the edit box", WM_RBUTTONDOWN, "edit", 100, "edit"},
		{"move over the edit box", WM_MOUSEMOVE, "button", 45, "button"},
		{"move over nothing", WM_MOUSEMOVE, "button", 100, ""},
		{"right release over the button", WM_RBUTTONUP, "", 15, "button"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ScreenState = SCREEN_LOBBY;
		// The two lie side by side, the button from x 0 to 30 and the edit box from 30 to 60, so
		// 15 and 45 hit their middles and 100 is past both.
		Probe* button = new Probe("button", 1, 0, 0, 30, 30);
		Probe* edit = new Probe("edit", 2, 30, 0, 30, 30);
		// The type code is what makes the routing treat this probe as an edit box.
		edit->typeCode = CEditBox::TYPE_CODE;
		CConsole::Append(button);
		CConsole::Append(edit);
		if (std::string(c.focusedBefore) == "button")
			CConsole::MoveFocus(button);
		else if (std::string(c.focusedBefore) == "edit")
			CConsole::MoveFocus(edit);
		// Moving the focus does not use the message up; the result stays 0.
		EXPECT_EQ(RouteClickToWindows(nullptr, c.message, 0, At(c.px, 10)), 0);
		const std::string after = CConsole::Focused() == button ? "button" : CConsole::Focused() == edit ? "edit" : "";
		EXPECT_EQ(after, c.focusedAfter);
		CConsole::Clear();
	}
}

TEST_F(ScreenRoutingTest, OpenInputLinesTakeThePointerFirst)
{
	struct Case {
		const char* what;
		std::vector<std::int32_t> ids;
		std::int32_t focused;  // 0 none
		const char* taker;     // "" none
	};
	const Case cases[] = {
		{"the password prompt", {38, 46}, 0, "w38"},
		{"a focused search box", {43, 46}, 43, "w43"},
		{"an unfocused search box", {43}, 0, ""},
		{"input line 46", {46, 47}, 0, "w46"},
		{"a focused five-field box", {20130, 47}, 20130, "w20130"},
		{"input line 47", {47}, 0, "w47"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		for (const std::int32_t id : c.ids) {
			// Placed far from the click at 1, 1, so a window that gets the message got it by its
			// id and not by its position.
			Probe* p = new Probe("w" + std::to_string(id), id, 500, 500, 10, 10);
			// A 7 coming back shows that the window's own answer is returned, not a fixed 0 or 1.
			p->answer = 7;
			CConsole::Append(p);
		}
		if (c.focused != 0)
			CConsole::MoveFocus(CConsole::Find(c.focused));
		// Moving the focus may have written lines already; only those of the click should be left
		// to compare.
		Journal().clear();
		const int result = RouteClickToWindows(nullptr, WM_LBUTTONUP, 0, At(1, 1));
		std::vector<std::string> expected;
		if (*c.taker != 0)
			expected.push_back(std::string(c.taker) + ":message " + std::to_string(WM_LBUTTONUP));
		std::vector<std::string> messages;
		for (const std::string& line : Journal())
			if (line.find(":message") != std::string::npos)
				messages.push_back(line);
		EXPECT_EQ(messages, expected);
		EXPECT_EQ(result, *c.taker != 0 ? 7 : 0);
		CConsole::Clear();
	}
}

// ---- F10 and the close command ----------------------------------------------------------

TEST_F(ScreenRoutingTest, F10StopsHereAndSystemKeysCancelTargeting)
{
	// Windows sends F10 as a system key and by default uses it to activate the menu bar, so both
	// its press and its release must be held back.
	for (const UINT message : {WM_SYSKEYDOWN, WM_SYSKEYUP}) {
		TargetingMode = 2;
		EXPECT_EQ(Route(message, VK_F10), 1);
		EXPECT_EQ(TargetingMode, 0);
		// Set again because the first message cleared it; both values 1 and 2 have to be
		// cancelled.
		TargetingMode = 1;
		EXPECT_EQ(Route(message, 'A'), 0) << "other system keys go on";
		EXPECT_EQ(TargetingMode, 0);
	}
}

TEST_F(ScreenRoutingTest, TheCloseCommandAsksOnlyWhileLoggedIn)
{
	LoginState = NotGreeted;
	TargetingMode = 1;
	// Before login the command passes on with no menu opened, yet targeting is dropped all the
	// same.
	EXPECT_EQ(Route(WM_SYSCOMMAND, SC_CLOSE), 0);
	EXPECT_EQ(TargetingMode, 0);
	EXPECT_EQ(CConsole::Find(20054), nullptr);
	LoginState = LoggedIn;
	// A size other than the one Reset sets shows that the menu is centred in the current client
	// area: x is (1280 - 182) / 2 = 549 and y is (1024 - 142) / 2 = 441.
	ClientSize = {1280, 1024};
	EXPECT_EQ(Route(WM_SYSCOMMAND, SC_CLOSE), 1);
	EXPECT_EQ(ExitRequested, 1);
	const CIS* menu = CConsole::Find(20054);
	ASSERT_NE(menu, nullptr);
	EXPECT_EQ(menu->x, (1280 - 182) / 2);
	EXPECT_EQ(menu->y, (1024 - 142) / 2);
	// Reset does not cover the login state, so the test puts it back itself.
	LoginState = NotGreeted;
}

}  // namespace

// ---- the window operations --------------------------------------------------------------

namespace {

class WindowOpsTest : public WidgetListTest {};

TEST_F(WindowOpsTest, FocusByIdTellsWhetherTheWindowExists)
{
	Probe* holder = Add("holder", 1);
	Probe* refusing = Add("refusing", 2);
	refusing->acceptsFocus = false;
	ASSERT_TRUE(CConsole::MoveFocus(holder));
	EXPECT_TRUE(FocusWindowById(2)) << "it exists, though it refused";
	// The old holder gives the focus up before the new window is asked, so a refusal leaves it
	// with nobody.
	EXPECT_EQ(CConsole::Focused(), nullptr);
	EXPECT_FALSE(FocusWindowById(3));
	EXPECT_TRUE(FocusWindowById(1));
	EXPECT_EQ(CConsole::Focused(), holder);
}

TEST_F(WindowOpsTest, ReleaseFocusAsksTheHolder)
{
	// With no holder there is nobody to refuse, which counts as released.
	EXPECT_TRUE(CConsole::ReleaseFocus()) << "nothing focused";
	Probe* holder = Add("holder", 1);
	CConsole::MoveFocus(holder);
	holder->givesFocusUp = false;
	EXPECT_FALSE(CConsole::ReleaseFocus());
	EXPECT_EQ(CConsole::Focused(), holder);
	holder->givesFocusUp = true;
	EXPECT_TRUE(CConsole::ReleaseFocus());
	EXPECT_EQ(CConsole::Focused(), nullptr);
}

TEST_F(WindowOpsTest, DetachWindowTakesTheFocusWhateverTheWindowSays)
{
	Probe* holder = Add("holder", 1);
	CConsole::MoveFocus(holder);
	holder->givesFocusUp = false;
	// Drops the lines of gaining the focus, so that the comparison below sees the detaching alone,
	// with the focus lost first.
	Journal().clear();
	CConsole::DetachWindow(holder);
	EXPECT_EQ(CConsole::Focused(), nullptr);
	EXPECT_FALSE(holder->attached);
	EXPECT_EQ(Journal(), (std::vector<std::string>{"holder:killfocus", "holder:detach"}));
	EXPECT_EQ(CConsole::Find(1), holder) << "still linked; the caller unlinks it";
	// Unlinked before it is deleted, or the list would keep a pointer to freed memory.
	CConsole::Unlink(1);
	delete holder;
}

TEST_F(WindowOpsTest, BoxesByIdAndTheOpenRoomPopup)
{
	// With a window already in the list, the head and the end are different places, so the two
	// checks below mean something.
	Add("last", 9);
	CEditBox* edit = CreateEditBoxById(45, 10, 20, 150);
	ASSERT_NE(edit, nullptr);
	EXPECT_EQ(CConsole::Head(), edit) << "edit boxes go to the head";
	// The caller gives no height; the 32 comes from CreateEditBoxById.
	EXPECT_EQ(std::vector<std::int32_t>({edit->x, edit->y, edit->width, edit->height, edit->typeCode}),
		std::vector<std::int32_t>({10, 20, 150, 32, 33}));
	CNumBox* number = CreateNumBoxById(20039, 5, 6, 7, 8);
	ASSERT_NE(number, nullptr);
	EXPECT_EQ(number->next, nullptr) << "number boxes go to the end";
	EXPECT_EQ(std::vector<std::int32_t>({number->id, number->x, number->y, number->width, number->height}),
		std::vector<std::int32_t>({20039, 5, 6, 7, 8}));

	// The edit box and the number box are open by now and do not count as room popups.
	EXPECT_FALSE(IsRoomPopupOpen());
	EXPECT_EQ(FindOpenRoomPopup(), nullptr);
	Probe* ranking = Add("ranking", 20110);
	Probe* quest = Add("quest", 20107);
	EXPECT_TRUE(IsRoomPopupOpen());
	// Not simply the popup opened first: 20107 is found although 20110 was there before it, and
	// 20108 is found over both.
	EXPECT_EQ(FindOpenRoomPopup(), quest);
	Probe* battle = Add("battle", 20108);
	EXPECT_EQ(FindOpenRoomPopup(), battle);
	CConsole::Destroy(20108);
	CConsole::Destroy(20107);
	EXPECT_EQ(FindOpenRoomPopup(), ranking);
	Add("other", 20111);
	CConsole::Destroy(20110);
	EXPECT_TRUE(IsRoomPopupOpen());
	// 20112 lies just past the last popup id, so once 20111 is gone it must not keep the answer
	// true.
	Add("not a popup", 20112);
	CConsole::Destroy(20111);
	EXPECT_FALSE(IsRoomPopupOpen());
}

}  // namespace
