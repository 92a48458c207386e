// The waiting-room list window: the row style each lobby remembers, the joins by row (the
// frames byte for byte on a real game-server connection), the paging controls, the wheel,
// the thumb drag, the hover, the view buttons per lobby, and the windows and the pending
// password that keep it from acting.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Net/Requests.h"
#include "Net/NetTestSupport.h"
#include "Net/XSocket.h"
#include "Render/RenderTestSupport.h"
#include "RoomListTables.h"
#include "Screens/LobbySearch.h"
#include "Screens/RoomListWindow.h"
#include "Screens/RoomScreenState.h"
#include "Screens/ScreenState.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::int32_t WX = 630;
constexpr std::int32_t WY = 124;

// The middle of visible row j in the large (52 px) or compact (23 px) style.
std::int32_t RowY(std::int32_t j, std::int32_t height = 52) { return WY + 64 + height * j + height / 2; }

// Defaults to an ordinary room with one player of eight. The entry is heap memory that the tests
// hand to Insert and do not delete themselves.
RoomListEntry* Room(std::int32_t number, std::int32_t kind = '"', std::int32_t password = 0)
{
	return new RoomListEntry(number, 8, 1, 0, kind, password, 0, 0, 0, 0, 0, false, "r" + std::to_string(number));
}

std::string Order(const RoomList& list)
{
	std::string out;
	for (const RoomListEntry* e = list.Head(); e != nullptr; e = e->next) {
		if (!out.empty())
			out += ' ';
		if (e->emptySlot != 0)
			out += '_';
		out += std::to_string(e->roomNumber);
	}
	return out;
}

// Four base-95 digits, highest first, each raised by 32 so that it is a printable character. Room
// 10 gives three spaces and '*', since 10 + 32 is 42. Four digits hold values below 95^4 =
// 81450625; a larger one loses its top part.
std::string N4(std::uint32_t v)
{
	std::string out(4, ' ');
	for (int i = 3; i >= 0; --i) {
		out[static_cast<std::size_t>(i)] = static_cast<char>(v % 95 + 32);
		v /= 95;
	}
	return out;
}

// A '$' frame as the writer ends it: the two length digits, the payload, 0x9F and a NUL.
std::string Frame(const std::string& payload)
{
	// The length covers the payload alone, not the four leading or the two closing bytes. An
	// ordinary join has 12 payload bytes, so its digits are ' ' and ',' (0 and 12, each plus 32)
	// and the frame is 18 bytes. A join by kind lacks the last space: 11 bytes, digit '+', a frame
	// of 17.
	const std::size_t n = payload.size();
	return std::string{'\x9E', static_cast<char>(n / 95 + 32), '$', static_cast<char>(n % 95 + 32)} + payload + "\x9F"
		+ std::string(1, '\0');
}
std::string JoinOfKind(std::uint32_t kind, std::uint32_t room) { return Frame("5 !" + N4(kind) + N4(room)); }
std::string Join(std::uint32_t room) { return Frame("5 !" + N4(0) + N4(room) + " "); }


class RoomListWindowTest : public ::testing::Test {
protected:
	// The lobby mode, the style settings, the pending password, the remembered room and the title
	// filter are globals, so each test starts from the battle lobby with the settings at 1, the
	// large style. A test for another lobby sets the mode before it builds its window, because the
	// constructor picks the style from these.
	void SetUp() override
	{
		ScreenMode = MODE_BATTLE_LOBBY;
		ScreenState = SCREEN_LOBBY;
		Config.battleRoomMode = 1;
		Config.questRoomMode = 1;
		Config.tradeRoomMode = 1;
		JoinPasswordPending = 0;
		SelectedRoomNumber = 0;
		RoomTitleFilter.Clear();
	}
	void TearDown() override
	{
		CConsole::Clear();
		// The frame test closes the connection itself, but a failed ASSERT there returns before it
		// gets that far, and the open connection would reach the next test.
		GameServerConnection.Close();
		ScreenMode = 0;
		ScreenState = 0;
		Config.battleRoomMode = 1;
		Config.questRoomMode = 1;
		Config.tradeRoomMode = 1;
		JoinPasswordPending = 0;
		SelectedRoomNumber = 0;
		RoomTitleFilter.Clear();
	}
	static int Send(CWRoomMngr& window, UINT message, std::int32_t px, std::int32_t py, WPARAM wParam = 0)
	{
		return window.OnMessage(nullptr, message, wParam, MAKELPARAM(px, py));
	}
	static int Release(CWRoomMngr& window, std::int32_t px, std::int32_t py)
	{
		return Send(window, WM_LBUTTONUP, px, py);
	}
	static int Wheel(CWRoomMngr& window, short delta)
	{
		// The delta travels in the high word of wParam. The cast to WORD keeps the bits of a
		// negative delta: -120 becomes 0xFF88, which reads as -120 again when taken as a short.
		return window.OnMessage(nullptr, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), MAKELPARAM(WX, WY));
	}
	static void Fill(CWRoomMngr& window, std::int32_t n)
	{
		for (std::int32_t i = 1; i <= n; ++i)
			window.rooms.Insert(Room(i));
	}
	// The rooms of the join tests: two front rooms, a plain room, one with a password and
	// an empty slot.
	static void JoinRooms(CWRoomMngr& window)
	{
		// The row numbers in the join tests rest on this order: room 5 is row 0, 6 is row 1, 10 is
		// row 2, 11 is row 3 and the slot of 12 is row 4.
		window.rooms.Insert(Room(5, '*'));
		window.rooms.Insert(Room(6, ','));
		window.rooms.Insert(Room(10));
		window.rooms.Insert(Room(11, '"', 1));
		window.rooms.Insert(Room(12));
		// Closed last, since an ordinary room inserted later would take the slot. The kind has to
		// be the room's own, because the state change looks for number and kind together.
		window.rooms.SetState(12, 1, '"');
	}

	TempFolder folder;
	RoomListTables tables{{{1272, "few"}}};
};

// The scroll controls' middles, and the two style buttons (screen positions).
constexpr std::int32_t SCROLL_X = WX + 310;
constexpr std::int32_t PAGE_UP_Y = WY + 60;
constexpr std::int32_t LINE_UP_Y = WY + 84;
constexpr std::int32_t LINE_DOWN_Y = WY + 453;
constexpr std::int32_t PAGE_DOWN_Y = WY + 477;
constexpr std::int32_t STYLE_X = 900;
constexpr std::int32_t COMPACT_Y = 140;
constexpr std::int32_t LARGE_Y = 160;
// A view button's middle.
std::int32_t ViewX(std::int32_t button)
{
	const std::int32_t left[] = {101, 136, 171, 206};
	return WX + left[button - 1] + 15;
}
constexpr std::int32_t VIEW_Y = WY + 34;

}  // namespace

TEST_F(RoomListWindowTest, EachLobbyStartsWithItsOwnStyle)
{
	struct Case {
		const char* what;
		int mode;
		std::int32_t battle, quest, trade;
		std::int32_t style;
	};
	// The settings of the other lobbies differ from the expected style in each case, so a window
	// that read the wrong setting would show the wrong style.
	const Case cases[] = {
		{"battle lobby", MODE_BATTLE_LOBBY, 2, 1, 1, 2},
		{"quest lobby keeps its own", MODE_QUEST_LOBBY, 2, 1, 1, 1},
		{"quest lobby", MODE_QUEST_LOBBY, 1, 2, 1, 2},
		{"trade lobby", MODE_TRADE_LOBBY, 1, 1, 2, 2},
		{"the small lobby always large", MODE_SMALL_LOBBY, 2, 2, 2, 1},
		{"an unknown value is large", MODE_BATTLE_LOBBY, 3, 2, 2, 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ScreenMode = c.mode;
		Config.battleRoomMode = c.battle;
		Config.questRoomMode = c.quest;
		Config.tradeRoomMode = c.trade;
		const CWRoomMngr window(WX, WY, 319, 488);
		EXPECT_EQ(window.id, ROOM_LIST_ID);
		EXPECT_EQ(window.typeCode, CWRoomMngr::TYPE_CODE);
		EXPECT_EQ(window.x, WX);
		EXPECT_EQ(window.height, 488);
		EXPECT_EQ(window.View(), CWRoomMngr::VIEW_ALL);
		EXPECT_EQ(window.rooms.Count(), 0);
		EXPECT_EQ(window.Style(), c.style);
		// Both styles fill nearly the same height: 18 rows of 23 pixels make 414, 8 rows of 52
		// make 416.
		EXPECT_EQ(window.RowHeight(), c.style == 2 ? 23 : 52);
		EXPECT_EQ(window.RowsPerPage(), c.style == 2 ? 18 : 8);
	}
}

TEST_F(RoomListWindowTest, TheStyleIsStoredInTheCurrentLobbysSetting)
{
	ScreenMode = MODE_QUEST_LOBBY;
	CWRoomMngr window(WX, WY, 319, 488);
	window.SetStyle(2);
	EXPECT_EQ(window.Style(), 2);
	EXPECT_EQ(window.RowsPerPage(), 18);
	EXPECT_EQ(Config.questRoomMode, 2);
	EXPECT_EQ(Config.battleRoomMode, 1);
	EXPECT_EQ(Config.tradeRoomMode, 1);
	// SetStyle ignores 3 and 0 and leaves both the window and the setting at 2, whereas the
	// constructor turns an unknown setting into the large style.
	window.SetStyle(3);
	window.SetStyle(0);
	EXPECT_EQ(window.Style(), 2);
	EXPECT_EQ(Config.questRoomMode, 2);
	// The style buttons: the upper one compact, the lower one large.
	EXPECT_EQ(Release(window, STYLE_X, LARGE_Y), 1);
	EXPECT_EQ(window.Style(), 1);
	EXPECT_EQ(window.RowHeight(), 52);
	EXPECT_EQ(Config.questRoomMode, 1);
	Release(window, STYLE_X, COMPACT_Y);
	EXPECT_EQ(window.Style(), 2);
	EXPECT_EQ(Config.questRoomMode, 2);
	EXPECT_EQ(Config.battleRoomMode, 1);
	// The small lobby has no setting of its own.
	ScreenMode = MODE_SMALL_LOBBY;
	// The window turns compact here, but no setting follows it: quest keeps the 2 stored by the
	// button above, and battle and trade stay at 1.
	CWRoomMngr small(357, 124, 298, 350);
	small.SetStyle(2);
	EXPECT_EQ(small.Style(), 2);
	EXPECT_EQ(Config.battleRoomMode, 1);
	EXPECT_EQ(Config.questRoomMode, 2);
	EXPECT_EQ(Config.tradeRoomMode, 1);
}

TEST_F(RoomListWindowTest, ReleasesOnRowsJoinTheirRoom)
{
	struct Case {
		const char* what;
		std::int32_t style;
		std::int32_t dx;  // from the window's left
		std::int32_t py;
		std::int32_t joined;  // the remembered room number, 0 for none
	};
	// The strip that joins includes both its ends: 15 to 285 pixels from the left in the large
	// style, 30 to 284 in the compact one. The rows begin 64 pixels below the window's top, so 63
	// hits no room and 64 hits row 0.
	const Case cases[] = {
		{"large row 0", 1, 100, RowY(0), 5},
		{"large row 2", 1, 100, RowY(2), 10},
		{"large, left edge", 1, 15, RowY(1), 6},
		{"large, left of it", 1, 14, RowY(1), 0},
		{"large, right edge", 1, 285, RowY(1), 6},
		{"large, right of it", 1, 286, RowY(1), 0},
		{"large, above the rows", 1, 100, WY + 63, 0},
		{"large, the first pixel of the rows", 1, 100, WY + 64, 5},
		{"large, an empty slot", 1, 100, RowY(4), 0},
		{"large, past the end", 1, 100, RowY(5), 0},
		{"large, below the last row drawn", 1, 100, WY + 64 + 52 * 8 + 2, 0},
		{"compact row 1", 2, 100, RowY(1, 23), 6},
		{"compact, left edge", 2, 30, RowY(0, 23), 5},
		{"compact, left of it", 2, 29, RowY(0, 23), 0},
		{"compact, right edge", 2, 284, RowY(0, 23), 5},
		{"compact, right of it", 2, 285, RowY(0, 23), 0},
		{"compact, an empty slot", 2, 100, RowY(4, 23), 0},
		{"compact, past the end", 2, 100, RowY(17, 23), 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// Reset so that the room joined in the case before cannot pass for this one's, or hide
		// that nothing was joined.
		SelectedRoomNumber = 0;
		CWRoomMngr window(WX, WY, 319, 488);
		window.SetStyle(c.style);
		JoinRooms(window);
		// The release is taken with 1 whether or not it hits a room, so only the remembered number
		// tells the cases apart. It is set even though no server is connected.
		EXPECT_EQ(Release(window, WX + c.dx, c.py), 1);
		EXPECT_EQ(SelectedRoomNumber, c.joined);
		EXPECT_EQ(CConsole::Find(20063), nullptr);
	}
}

TEST_F(RoomListWindowTest, JoinFramesGoOutByteForByte)
{
	LoopbackServer server;
	ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", server.Port()));
	ASSERT_TRUE(server.Accept());
	CWRoomMngr window(WX, WY, 319, 488);
	JoinRooms(window);
	// '*' joins as room kind 3, ',' as kind 7, any other kind by its number.
	Release(window, WX + 100, RowY(0));
	EXPECT_EQ(SelectedRoomNumber, 5);
	Release(window, WX + 100, RowY(1));
	EXPECT_EQ(SelectedRoomNumber, 6);
	Release(window, WX + 100, RowY(2));
	EXPECT_EQ(SelectedRoomNumber, 10);
	// Row 4 is the empty slot and row 6 lies past the five entries; neither may add a frame to the
	// bytes compared below.
	Release(window, WX + 100, RowY(4));
	Release(window, WX + 100, RowY(6));
	// A right release joins an ordinary room only, and the top bar swallows it.
	EXPECT_EQ(Send(window, WM_RBUTTONUP, WX + 100, RowY(2)), 1);
	EXPECT_EQ(Send(window, WM_RBUTTONUP, WX + 100, RowY(0)), 1);
	EXPECT_EQ(Send(window, WM_RBUTTONUP, WX + 100, RowY(4)), 1);
	EXPECT_EQ(Send(window, WM_RBUTTONUP, WX + 110, WY + 38), 1);
	// The room with a password asks for it first and sends nothing yet.
	Release(window, WX + 100, RowY(3));
	// The room is remembered before the password is known, so this number alone does not mean that
	// a join went out.
	EXPECT_EQ(SelectedRoomNumber, 11);
	EXPECT_EQ(JoinPasswordPending, 1);
	EXPECT_NE(CConsole::Find(20063), nullptr);
	EXPECT_NE(CConsole::Find(38), nullptr);
	// While the password is asked for, releases are swallowed.
	EXPECT_EQ(Release(window, WX + 100, RowY(0)), 1);
	EXPECT_EQ(SelectedRoomNumber, 11);
	// Rows 0 and 1 join by their kinds, then room 10 goes out twice, once for the left release and
	// once for the right one: 17 + 17 + 18 + 18 = 70 bytes.
	const std::string expected = JoinOfKind(3, 5) + JoinOfKind(7, 6) + Join(10) + Join(10);
	const std::string sent = server.Receive(expected.size());
	GameServerConnection.Close();
	EXPECT_EQ(sent, expected);
}

TEST_F(RoomListWindowTest, PagingControlsMoveTheFirstRow)
{
	CWRoomMngr window(WX, WY, 319, 488);
	Fill(window, 20);
	struct Step {
		const char* what;
		std::int32_t py;
		std::int32_t first;
	};
	// Each step starts where the last one stopped. With 20 rooms and 8 rows the first row runs
	// from 0 to 20 - 8 = 12, so a page down from 9 stops at 12 instead of 17, and a page up from 3
	// stops at 0.
	const Step steps[] = {
		{"line down", LINE_DOWN_Y, 1},
		{"page down", PAGE_DOWN_Y, 9},
		{"page down to the last page", PAGE_DOWN_Y, 12},
		{"line down at the end", LINE_DOWN_Y, 12},
		{"page up", PAGE_UP_Y, 4},
		{"line up", LINE_UP_Y, 3},
		{"page up to the top", PAGE_UP_Y, 0},
		{"line up at the top", LINE_UP_Y, 0},
	};
	for (const Step& s : steps) {
		SCOPED_TRACE(s.what);
		EXPECT_EQ(Release(window, SCROLL_X, s.py), 1);
		EXPECT_EQ(window.FirstVisible(), s.first);
	}
	// The press only marks the control; the release clears the mark.
	Send(window, WM_LBUTTONDOWN, SCROLL_X, LINE_DOWN_Y);
	EXPECT_TRUE(window.Pressed(CWRoomMngr::LINE_DOWN));
	EXPECT_FALSE(window.Pressed(CWRoomMngr::LINE_UP));
	EXPECT_EQ(window.FirstVisible(), 0);
	Release(window, WX + 5, WY + 300);
	EXPECT_FALSE(window.Pressed(CWRoomMngr::LINE_DOWN));
	// A list that fits its page does not scroll.
	CWRoomMngr few(WX, WY, 319, 488);
	Fill(few, 8);
	Release(few, SCROLL_X, PAGE_DOWN_Y);
	Release(few, SCROLL_X, LINE_DOWN_Y);
	EXPECT_EQ(few.FirstVisible(), 0);
}

TEST_F(RoomListWindowTest, RoomsThatGoDoNotLeaveTheListPastItsEnd)
{
	CWRoomMngr window(WX, WY, 319, 488);
	Fill(window, 20);
	Release(window, SCROLL_X, PAGE_DOWN_Y);
	Release(window, SCROLL_X, PAGE_DOWN_Y);
	ASSERT_EQ(window.FirstVisible(), 12);
	for (std::int32_t i = 1; i <= 10; ++i)
		window.rooms.Remove(i);
	// The rooms were removed through the list alone, so the window is drawn before its position is
	// checked. Ten rooms are left, which moves the first row from 12 to 10 - 8 = 2; the five left
	// after the next removals all fit, which moves it to 0.
	window.Draw();
	EXPECT_EQ(window.FirstVisible(), 2);
	for (std::int32_t i = 11; i <= 15; ++i)
		window.rooms.Remove(i);
	window.Draw();
	EXPECT_EQ(window.FirstVisible(), 0);
}

TEST_F(RoomListWindowTest, TheWheelMovesOneRow)
{
	CWRoomMngr window(WX, WY, 319, 488);
	Fill(window, 10);
	EXPECT_EQ(Wheel(window, -120), 1);
	EXPECT_EQ(window.FirstVisible(), 1);
	Wheel(window, -120);
	Wheel(window, -120);
	EXPECT_EQ(window.FirstVisible(), 2);
	Wheel(window, 120);
	EXPECT_EQ(window.FirstVisible(), 1);
	Wheel(window, 120);
	Wheel(window, 120);
	EXPECT_EQ(window.FirstVisible(), 0);
	CWRoomMngr few(WX, WY, 319, 488);
	Fill(few, 8);
	// A list that fits its page does not take the wheel at all: the result is 0 here, not 1.
	EXPECT_EQ(Wheel(few, -120), 0);
	EXPECT_EQ(few.FirstVisible(), 0);
}

TEST_F(RoomListWindowTest, DraggingTheThumbScrolls)
{
	CWRoomMngr window(WX, WY, 319, 488);
	Fill(window, 20);  // 12 rows to scroll: 27 pixels a row
	// With the list at its top the thumb begins at 222, which is the 330 noted below for row 4
	// less 4 * 27. This press therefore lands on it and starts the drag.
	Send(window, WM_LBUTTONDOWN, SCROLL_X, 230);
	struct Step {
		const char* what;
		WPARAM buttons;
		std::int32_t px, py;
		std::int32_t first;
	};
	// The steps build on each other. The results fit one row plus one for each full 27 pixels
	// since the last move: 30 and 40 pixels give two rows, 20 give one. Going down also needs the
	// pointer 20 below the thumb's top; at row 2 that top is 222 + 54 = 276, so 300 is enough.
	// Shift held with the button stops the drag, but leaving the window sideways (370 of 319
	// pixels) does not.
	const Step steps[] = {
		{"down 30 pixels, 20 below the thumb", MK_LBUTTON, SCROLL_X, 260, 2},
		{"down 40 more", MK_LBUTTON, SCROLL_X, 300, 4},
		{"down, but not 20 below the thumb's top (330)", MK_LBUTTON, SCROLL_X, 340, 4},
		{"up 20, above the thumb's top", MK_LBUTTON, SCROLL_X, 320, 3},
		{"without the button", 0, SCROLL_X, 450, 3},
		{"with another button too", MK_LBUTTON | MK_SHIFT, SCROLL_X, 480, 3},
		{"far down to the end", MK_LBUTTON, WX + 200, 760, 12},
		{"far up to the top", MK_LBUTTON, WX + 370, 200, 0},
	};
	for (const Step& s : steps) {
		SCOPED_TRACE(s.what);
		EXPECT_EQ(Send(window, WM_MOUSEMOVE, s.px, s.py, s.buttons), 0);
		EXPECT_EQ(window.FirstVisible(), s.first);
	}
	// A press elsewhere drags nothing.
	Send(window, WM_LBUTTONDOWN, WX + 100, 230);
	Send(window, WM_MOUSEMOVE, SCROLL_X, 500, MK_LBUTTON);
	EXPECT_EQ(window.FirstVisible(), 0);
}

TEST_F(RoomListWindowTest, TheHoverFollowsThePointer)
{
	CWRoomMngr window(WX, WY, 319, 488);
	Fill(window, 20);
	// Puts the first row at 1, so that a row of the page and a row of the list differ: row 2 on
	// the page has to be reported as 3.
	Release(window, SCROLL_X, LINE_DOWN_Y);
	struct Case {
		std::int32_t px, py;
		std::int32_t control;
		std::int32_t row;
	};
	// A row of -1 means that the selected row is not checked. The line-down arrow is at y = 577,
	// inside row 7 of the page (552 to 603), so the hover selects 1 + 7 = 8 there, although a
	// release that far right is outside the strip that joins.
	const Case cases[] = {
		{ViewX(1), VIEW_Y, 1, -1},
		{ViewX(2), VIEW_Y, 2, -1},
		{ViewX(4), VIEW_Y, 4, -1},
		{SCROLL_X, PAGE_UP_Y, CWRoomMngr::PAGE_UP, -1},
		{SCROLL_X, LINE_UP_Y, CWRoomMngr::LINE_UP, -1},
		{SCROLL_X, LINE_DOWN_Y, CWRoomMngr::LINE_DOWN, 8},  // row 7 of the page
		{SCROLL_X, PAGE_DOWN_Y, CWRoomMngr::PAGE_DOWN, -1},
		{STYLE_X, COMPACT_Y, CWRoomMngr::COMPACT_BUTTON, -1},
		{STYLE_X, LARGE_Y, CWRoomMngr::LARGE_BUTTON, -1},
		{WX + 100, RowY(2), CWRoomMngr::NO_CONTROL, 3},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.control);
		Send(window, WM_MOUSEMOVE, c.px, c.py);
		EXPECT_EQ(window.Hovered(), c.control);
		if (c.row >= 0) {
			EXPECT_EQ(window.SelectedRow(), c.row);
		}
	}
}

TEST_F(RoomListWindowTest, ViewButtonsPerLobby)
{
	struct Case {
		const char* what;
		int mode;
		std::int32_t button;
		std::string order;
		std::int32_t view;
	};
	// The rooms: 30 full, 20 in state 1, 40, 10, the slot of 50, then 60 to 69.
	const std::string tail = " 60 61 62 63 64 65 66 67 68 69";
	// The first view sorts by number, the joinable one moves the full room 30 to the end and the
	// state one brings room 20 forward; the last two leave the other rooms in arrival order. A
	// view of -1 marks a button that does nothing in that lobby, so the order and the slot stay as
	// they were.
	const Case cases[] = {
		{"all rooms: slots go, then the sort", MODE_BATTLE_LOBBY, 1, "10 20 30 40" + tail, CWRoomMngr::VIEW_ALL},
		{"all rooms in the trade lobby keep the slots", MODE_TRADE_LOBBY, 1, "10 20 30 40 _50" + tail,
			CWRoomMngr::VIEW_ALL},
		{"joinable first", MODE_QUEST_LOBBY, 2, "20 40 10" + tail + " 30", CWRoomMngr::VIEW_JOINABLE},
		{"no joinable view in the trade lobby", MODE_TRADE_LOBBY, 2, "30 20 40 10 _50" + tail, -1},
		{"the state view in the battle lobby", MODE_BATTLE_LOBBY, 3, "20 30 40 10" + tail, CWRoomMngr::VIEW_STATE},
		{"no state view in the quest lobby", MODE_QUEST_LOBBY, 3, "30 20 40 10 _50" + tail, -1},
		{"no state view in the trade lobby", MODE_TRADE_LOBBY, 3, "30 20 40 10 _50" + tail, -1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ScreenMode = c.mode;
		CWRoomMngr window(WX, WY, 319, 488);
		window.rooms.Insert(new RoomListEntry(30, 8, 8, 0, '"', 0, 0, 0, 0, 0, 0, false, "a"));
		window.rooms.Insert(new RoomListEntry(20, 8, 1, 0, '"', 0, 1, 0, 0, 0, 0, false, "b"));
		window.rooms.Insert(Room(40));
		window.rooms.Insert(Room(10));
		window.rooms.Insert(Room(50));
		for (std::int32_t i = 60; i < 70; ++i)
			window.rooms.Insert(Room(i));
		window.rooms.SetState(50, 1, '"');
		// Fifteen entries overflow the eight rows, so the first row can move to 1. A button that
		// works brings it back to 0, and one that the lobby lacks leaves it at 1.
		Release(window, SCROLL_X, LINE_DOWN_Y);
		ASSERT_EQ(window.FirstVisible(), 1);
		EXPECT_EQ(Release(window, ViewX(c.button), VIEW_Y), 1);
		EXPECT_EQ(Order(window.rooms), c.order);
		EXPECT_EQ(window.View(), c.view < 0 ? CWRoomMngr::VIEW_ALL : c.view);
		EXPECT_EQ(window.FirstVisible(), c.view < 0 ? 1 : 0);
	}
}

TEST_F(RoomListWindowTest, TheSearchButtonOpensTheSearchBoxes)
{
	for (const int mode : {MODE_BATTLE_LOBBY, MODE_TRADE_LOBBY}) {
		SCOPED_TRACE(mode);
		ScreenMode = mode;
		CWRoomMngr window(WX, WY, 319, 488);
		Release(window, ViewX(4), VIEW_Y);
		EXPECT_NE(CConsole::Find(20064), nullptr);
		for (const std::int32_t box : {42, 43, 44})
			EXPECT_NE(CConsole::Find(box), nullptr) << box;
		EXPECT_EQ(window.View(), CWRoomMngr::VIEW_ALL);
		CConsole::Clear();
	}
}

TEST_F(RoomListWindowTest, TheTitleSearchShowsItsViewFromTheTop)
{
	CWRoomMngr window(WX, WY, 319, 488);
	Fill(window, 12);
	window.rooms.Insert(new RoomListEntry(40, 8, 1, 0, '"', 0, 0, 0, 0, 0, 0, false, "hunt"));
	window.rooms.Insert(new RoomListEntry(30, 8, 1, 0, '"', 0, 0, 0, 0, 0, 0, false, "the hunt"));
	// Fourteen rooms allow a first row of at most 14 - 8 = 6. The list has to be away from its top
	// here, or the return to 0 would prove nothing.
	Release(window, SCROLL_X, PAGE_DOWN_Y);
	// Set before ShowTitleSearch, which takes no text of its own. Both titles that contain "hunt"
	// come first and by number, 30 before 40, although 40 was inserted first.
	RoomTitleFilter.AssignRange(kr::RangeW(L"hunt"));
	window.ShowTitleSearch();
	EXPECT_EQ(window.View(), CWRoomMngr::VIEW_TITLE);
	EXPECT_EQ(window.FirstVisible(), 0);
	EXPECT_EQ(Order(window.rooms).substr(0, 6), "30 40 ");
}

TEST_F(RoomListWindowTest, NothingWhileADialogIsOpenOrAPasswordIsAskedFor)
{
	for (const std::int32_t dialog : {20056, 20057}) {
		SCOPED_TRACE(dialog);
		CWRoomMngr window(WX, WY, 319, 488);
		Fill(window, 20);
		ASSERT_NE(CConsole::CreateAppended(dialog, 44, 300, 300, 100, 100), nullptr);
		// An open dialog makes the window refuse the release and the wheel with 0. A pending
		// password, tested below, instead takes the release with 1 and drops it, and lets the
		// wheel through.
		EXPECT_EQ(Release(window, SCROLL_X, LINE_DOWN_Y), 0);
		EXPECT_EQ(Wheel(window, -120), 0);
		Send(window, WM_MOUSEMOVE, ViewX(2), VIEW_Y);
		Release(window, WX + 100, RowY(0));
		EXPECT_EQ(window.FirstVisible(), 0);
		EXPECT_EQ(window.Hovered(), CWRoomMngr::NO_CONTROL);
		EXPECT_EQ(SelectedRoomNumber, 0);
		CConsole::Clear();
	}
	CWRoomMngr window(WX, WY, 319, 488);
	Fill(window, 20);
	JoinPasswordPending = 1;
	EXPECT_EQ(Release(window, SCROLL_X, LINE_DOWN_Y), 1);
	EXPECT_EQ(Release(window, WX + 100, RowY(0)), 1);
	EXPECT_EQ(Release(window, ViewX(4), VIEW_Y), 1);
	EXPECT_EQ(window.FirstVisible(), 0);
	EXPECT_EQ(SelectedRoomNumber, 0);
	EXPECT_EQ(CConsole::Find(20064), nullptr);
	// The wheel is no release.
	EXPECT_EQ(Wheel(window, -120), 1);
	EXPECT_EQ(window.FirstVisible(), 1);
}

TEST_F(RoomListWindowTest, FindRoomManagerTakesOnlyTheRoomList)
{
	EXPECT_EQ(FindRoomManager(), nullptr);
	// This window has the list's id but is no CWRoomMngr. It has to be passed over, so the id
	// alone does not decide and a caller is not handed a window of another type.
	ASSERT_NE(CConsole::CreateAppended(ROOM_LIST_ID, 44, 0, 0, 10, 10), nullptr);
	EXPECT_EQ(FindRoomManager(), nullptr);
	CConsole::Clear();
	auto* window = new CWRoomMngr(WX, WY, 319, 488);
	CConsole::PushFront(window);
	EXPECT_EQ(FindRoomManager(), window);
}
