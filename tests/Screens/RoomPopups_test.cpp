// The lobby's room popups: the children each popup opens (ids, kinds, places, values, on
// channel kind 19 and elsewhere), the Tab mark, the OK requests as the frames that reach a
// socket of the test, closing with every child, the drop-down that blocks OK, the quest's
// level refusal, the trade options, and the ranking list's paging and own page.
#include "Net/NetTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/StringTable.h"
#include "Core/TempFolder.h"
#include "Fs/Status/PlayerLevel.h"
#include "Fs/Status/PlayerStatus.h"
#include "Fs/QuestCatalogue.h"
#include "Net/Requests.h"
#include "Net/RoomJoinRequests.h"
#include "Screens/RoomPopups.h"
#include "Screens/ScreenRequests.h"
#include "Screens/ScreenRouting.h"
#include "Screens/ScreenState.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/BroadEditBox.h"
#include "Ui/Widgets/CNumBox.h"
#include "Ui/Widgets/CQuestSel.h"
#include "Ui/Widgets/CWRoomMode.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/FakeEditPlatform.h"
#include "Ui/Widgets/ProbeWidget.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::D;
using net_test::N;

// The text goes out behind one length character, its size plus 32, so "room" becomes '$' (4 + 32 =
// 36) and the name, and an empty text is a single space.
std::string S(const std::string& text) { return std::string(1, static_cast<char>(text.size() + 32)) + text; }
// What the socket receives is the frame plus one zero byte, so an expected string built without it
// would not match.
std::string Sent(char cls, const std::string& payload) { return Frame(cls, payload) + std::string(1, '\0'); }

// Packs a point the way mouse messages carry it, y in the high word and x in the low one. x is not
// masked, so a negative x would spill into y; the tests pass positive coordinates.
LPARAM At(std::int32_t x, std::int32_t y)
{
	return static_cast<LPARAM>((static_cast<std::uint32_t>(y) << 16) | static_cast<std::uint32_t>(x));
}

// A widget as "id kind x,y wxh" with its values.
std::string Describe(const CIS& w)
{
	std::string out = std::to_string(w.id) + " " + std::to_string(w.typeCode) + " " + std::to_string(w.x) + ","
		+ std::to_string(w.y) + " " + std::to_string(w.width) + "x" + std::to_string(w.height);
	// The casts are tried in turn and the first match adds its value. A widget of another class,
	// such as child 51 of the trade room, keeps the common part alone.
	if (const auto* box = dynamic_cast<const CNumBox*>(&w))
		out += " v" + std::to_string(box->value) + " b" + std::to_string(box->bound);
	else if (const auto* mode = dynamic_cast<const CWRoomMode*>(&w))
		out += " mode" + std::to_string(mode->mode);
	else if (const auto* edit = dynamic_cast<const CEditBox*>(&w))
		out += " limit" + std::to_string(edit->line.limit);
	else if (const auto* quest = dynamic_cast<const CQuestSel*>(&w))
		out += " quest" + std::to_string(quest->index);
	return out;
}

// Every widget but the popup, in list order.
std::vector<std::string> Children(const CIS* popup)
{
	// The order is part of what the tests compare, so a popup that creates the same children in
	// another sequence fails. An empty result means that the popup stands alone in the list.
	std::vector<std::string> out;
	for (CIS* w = CConsole::Head(); w != nullptr; w = w->next)
		if (w != popup)
			out.push_back(Describe(*w));
	return out;
}

// The room request of the popups: type '5' ' ' '$', then the count, the four limits, the
// mode digit, five zero digits, the name, the password and the two trailing digits.
std::string RoomFrame(int count, std::vector<std::uint32_t> limits, int mode, const std::string& name,
	const std::string& password, int lastButOne, int last)
{
	// The limits are written in the order given, two places each, and the fixed zeros follow the
	// mode digit. The quest room shows what the first two limits hold: levels 10 and 20.
	std::string payload = "5 $" + D(count);
	for (const std::uint32_t limit : limits)
		payload += N(limit, 2);
	payload += D(mode) + N(0, 5) + S(name) + S(password) + D(lastButOne) + D(last);
	return Sent('$', payload);
}

// Runs the popups against the global widget list with a real loopback connection behind the
// requests, so a test reads the bytes that were sent. The popups work on globals, which is why the
// same reset runs before and after each test.
class RoomPopupTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", server.Port()));
		ASSERT_TRUE(server.Accept());
		savedLanguage = Config.language;
		// The quest files of these tests give their names under "ko", so the language is fixed
		// here and the saved one is put back in TearDown.
		Config.language.Clear();
		Config.language.Append(kr::RangeA("ko"));
		Reset();
	}
	void TearDown() override
	{
		// The widgets go while the fixture's members still exist: server and platform are
		// destroyed only after TearDown.
		Reset();
		Config.language = savedLanguage;
		NetTest::TearDown();
	}
	static void Reset()
	{
		CConsole::DetachChatField();
		CConsole::Clear();
		// The catalogue is dropped with the rest, so the next quest popup reads the quest file as
		// it is then. The file itself stays, which lets one test open the popup for several cases.
		ClearQuestCatalogue();
		CurrentQuestStage = 0;
		SelectedQuest = 0;
		CurrentChannelKind = 0;
		PlayerLevel = 1;
		PlayerSecondRating = 3;
		ExchangeShopFlag = 0;
		ScreenState = SCREEN_LOBBY;
		ScreenMode = 6;
		CConsole::ScreenCode = 0x22;
		ListPopupPageStart = 1;
		UserProfile.roomNumber = 0;
		ClearRankingPage();
		NoticeObject.Clear();
	}
	// Gives null when the list creates something other than a CPopUpBox. The rectangle reaches
	// down to y 530, yet the ranking list gets it too and must react to clicks at y 620.
	static CPopUpBox* Open(std::int32_t id, std::int32_t code = CPopUpBox::ROOM_CODE)
	{
		return dynamic_cast<CPopUpBox*>(CConsole::CreateAppended(id, code, 340, 250, 344, 280));
	}
	static void Name(const std::wstring& text)
	{
		CEditBox* box = FindEditBox(35);
		// A failed check leaves this helper only; the calling test goes on.
		ASSERT_NE(box, nullptr);
		box->SetText(text.data(), text.data() + text.size());
	}
	// Sends the press and the release straight to the popup, past the screen routing, and returns
	// the result of the release. The result of the press is dropped.
	static int Release(CPopUpBox* popup, std::int32_t x, std::int32_t y)
	{
		popup->OnMessage(nullptr, WM_LBUTTONDOWN, 0, At(x, y));
		return popup->OnMessage(nullptr, WM_LBUTTONUP, 0, At(x, y));
	}
	static void Quests(const std::string& json) { testing_support::WriteBytes("kvaro/quests/q.json", json); }

	std::string Received() { return ReceivedBeforeMarker(server); }

	LoopbackServer server;
	FakeEditPlatform platform;
	kr::String savedLanguage;
};

// These are screen coordinates, not offsets, and fit the popup at (340, 250) that Open creates.
constexpr std::int32_t OK_X = 470, CANCEL_X = 520, BUTTON_Y = 500;

// ---- children -------------------------------------------------------------------------

TEST_F(RoomPopupTest, EachPopupOpensItsChildren)
{
	struct Case {
		const char* what;
		std::int32_t id;
		std::int32_t channelKind;
		std::vector<std::string> children;
	};
	const std::string name = "35 33 450,277 192x32 limit28";
	const std::string password = "37 33 450,314 146x32 limit8";
	// Channel kind 19 changes two children of the battle room: box 20039 holds 2 in place of 4,
	// and the mode is 2 in place of 0. The rest must stay equal, places included.
	const Case cases[] = {
		{"battle room", 20108, 0,
			{name, password, "20043 37 530,379 47x32 v3 b3", "20042 37 633,379 47x32 v0 b0", "20039 37 443,342 47x32 v4 b4",
				"20048 37 443,389 16x16 v1 b1", "20047 37 443,425 16x16 v0 b0", "20050 50 443,452 85x32 mode0"}},
		{"battle room on the special channel", 20108, 19,
			{name, password, "20043 37 530,379 47x32 v3 b3", "20042 37 633,379 47x32 v0 b0", "20039 37 443,342 47x32 v2 b2",
				"20048 37 443,389 16x16 v1 b1", "20047 37 443,425 16x16 v0 b0", "20050 50 443,452 85x32 mode2"}},
		{"trade room", 20109, 0, {name, password, "51 52 449,350 192x76"}},
		{"ranking list", 20110, 0, {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		CurrentChannelKind = c.channelKind;
		// Level boxes left by the room-mode selector go when the battle popup opens.
		if (c.id == 20108)
			CConsole::CreateAppended(20041, 37, 530, 416, 47, 32);
		CPopUpBox* popup = Open(c.id, c.id == 20110 ? CPopUpBox::RANKING_CODE : CPopUpBox::ROOM_CODE);
		ASSERT_NE(popup, nullptr);
		// The variant follows the code the popup was created with: 1 for the ranking list, 0 for
		// the room popups.
		EXPECT_EQ(popup->variant, c.id == 20110 ? 1 : 0);
		EXPECT_EQ(Children(popup), c.children);
		if (c.id != 20110) {
			// The name box starts with a text of the string table, read from the table here too,
			// so the test does not depend on its wording. Both texts are ranges, hence the
			// explicit sizes.
			const kr::RangeW preset = GameStringTable.Text(0, 92);
			EXPECT_EQ(std::wstring(FindEditBox(35)->GetText().from, FindEditBox(35)->GetText().Size()),
				std::wstring(preset.from, preset.Size()));
			EXPECT_EQ(popup->tabMark, 35);
			EXPECT_EQ(CConsole::Focused(), CConsole::Find(35));
		} else {
			EXPECT_EQ(popup->tabMark, 0);
		}
		// Children leaves out just the current popup, so a popup left from this case would show up
		// among the next one's children.
		Reset();
	}
}

TEST_F(RoomPopupTest, TheQuestPopupOpensOnThePlayersGroupOrClosesWithoutQuests)
{
	// Without quests the popup goes at once, with the boxes it opened.
	CPopUpBox* empty = Open(20107);
	ASSERT_NE(empty, nullptr);
	// Closing is a request: the popup stays in the list and can still be inspected, while its
	// children are already gone.
	EXPECT_TRUE(empty->closeRequested);
	EXPECT_EQ(Children(empty), std::vector<std::string>{});
	Reset();

	Quests(R"([{"name": {"ko": "q0"}, "stage": 0, "id": 4, "players": 2},
		{"name": {"ko": "q1"}, "stage": 1, "id": 5, "players": 3, "minLevel": 10, "maxLevel": 20}])");
	// Level 45 is grade 3; the catalogue has two groups, so the last one is chosen.
	PlayerLevel = 45;
	// Grade 3 has no group of its own here, so the choice falls back to group 1, the last of
	// groups 0 and 1.
	CPopUpBox* popup = Open(20107);
	ASSERT_NE(popup, nullptr);
	EXPECT_FALSE(popup->closeRequested);
	const std::vector<std::string> expected = {"35 33 450,277 192x32 limit28", "37 33 450,314 146x32 limit8",
		"20047 37 443,425 16x16 v0 b0", "20053 37 443,342 47x32 v1 b4", "20091 47 443,379 182x32 quest0"};
	EXPECT_EQ(Children(popup), expected);
	// The selected quest counts inside its group, so stage 1 with index 0 is q1, although q1 is
	// the second quest of the file.
	EXPECT_EQ(CurrentQuestStage, 1);
	EXPECT_EQ(SelectedQuest, 0);
}

// ---- OK, cancel and Esc ---------------------------------------------------------------

TEST_F(RoomPopupTest, OkSendsTheRoomOfThePopup)
{
	struct Case {
		const char* what;
		std::int32_t id;
		std::int32_t screenMode;
		std::int32_t exchangeFlag;
		std::string frame;
	};
	// For the trade room the name field carries the typed name, "%&" and the broadcast text, ten
	// characters together. The password typed below does not reach its frame, and its player count
	// is 1.
	const Case cases[] = {
		{"battle room", 20108, 6, 0, RoomFrame(4, {0, 0, 3, 0}, 0, "room", "pw", 0, 0)},
		// The trade room's broadcast box, untouched, still holds its preset text.
		{"trade room", 20109, 8, 1, RoomFrame(1, {0, 0, 0, 0}, 1, "room%&t213", "", 1, 0)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ScreenMode = c.screenMode;
		ExchangeShopFlag = c.exchangeFlag;
		// A kind other than 19, so the battle room keeps its count of 4 and its mode 0.
		CurrentChannelKind = 11;
		CPopUpBox* popup = Open(c.id);
		Name(L"room");
		FindEditBox(37)->SetText(L"pw", L"pw" + 2);
		EXPECT_EQ(Release(popup, OK_X, BUTTON_Y), 1);
		// The frames hold bytes that do not print, the closing zero among them, so both sides are
		// compared as hex.
		EXPECT_EQ(Hex(Received()), Hex(c.frame));
		EXPECT_TRUE(popup->closeRequested);
		EXPECT_EQ(Children(popup), std::vector<std::string>{});
		Reset();
	}
}

TEST_F(RoomPopupTest, TheQuestRoomSendsItsQuestOrRefusesALevelOutsideIt)
{
	Quests(R"([{"name": {"ko": "q0"}, "stage": 0, "id": 4, "players": 2},
		{"name": {"ko": "q1"}, "stage": 1, "id": 5, "players": 3, "minLevel": 10, "maxLevel": 20}])");
	struct Case {
		const char* what;
		std::int32_t level;
		std::string frame;
		std::wstring notice;
	};
	// The accepted frame takes its numbers from q1: 3 players, levels 10 and 20 as the first two
	// limits, then stage 1 and id 5 at the end. Level 25 is above 20, so nothing is sent and the
	// notice says why.
	const Case cases[] = {
		// Level 15 is grade 1: group 1, whose quest asks for levels 10 to 20.
		{"inside the range", 15, RoomFrame(3, {10, 20, 0, 0}, 0, "room", "", 1, 5), L""},
		{"above the range", 25, "", T(1597)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ScreenMode = 7;
		PlayerLevel = c.level;
		CPopUpBox* popup = Open(20107);
		ASSERT_NE(popup, nullptr);
		Name(L"room");
		EXPECT_EQ(Release(popup, OK_X, BUTTON_Y), 1);
		EXPECT_EQ(Hex(Received()), Hex(c.frame));
		EXPECT_EQ(NoticeText(), c.notice);
		EXPECT_TRUE(popup->closeRequested) << "the popup closes either way";
		EXPECT_EQ(Children(popup), std::vector<std::string>{});
		Reset();
	}
}

TEST_F(RoomPopupTest, CancelAndEscapeCloseWithEveryChild)
{
	for (const std::int32_t id : {20108, 20109}) {
		for (const bool byEscape : {false, true}) {
			SCOPED_TRACE(std::to_string(id) + (byEscape ? " escape" : " cancel"));
			CPopUpBox* popup = Open(id);
			// Box 20041 is not among the children the popup opens itself, but it can be there by
			// the time of closing and has to go as well.
			if (id == 20108)
				CConsole::Append(new Probe("levels", 20041));
			if (byEscape)
				EXPECT_EQ(popup->OnMessage(nullptr, WM_KEYDOWN, VK_ESCAPE, 0), 1);
			else
				EXPECT_EQ(Release(popup, CANCEL_X, BUTTON_Y), 1);
			EXPECT_TRUE(popup->closeRequested);
			EXPECT_EQ(Children(popup), std::vector<std::string>{});
			EXPECT_EQ(Received(), "");
			Reset();
		}
	}
}

TEST_F(RoomPopupTest, AnOpenDropDownBlocksOkAndCancel)
{
	CPopUpBox* popup = Open(20108);
	// A bare probe is enough to block the buttons, so what counts is that a widget with id 20100
	// is in the list, not what kind it is.
	CConsole::Append(new Probe("modes", 20100));
	Release(popup, OK_X, BUTTON_Y);
	Release(popup, CANCEL_X, BUTTON_Y);
	EXPECT_FALSE(popup->closeRequested);
	// The name box is looked up as well, because a close that was refused must not have removed
	// the children already.
	EXPECT_NE(CConsole::Find(35), nullptr);
	EXPECT_EQ(Received(), "");
}

// ---- Tab mark and options -------------------------------------------------------------

TEST_F(RoomPopupTest, TabAndClicksKeepTheTabMark)
{
	CPopUpBox* popup = Open(20108);
	ASSERT_EQ(CConsole::Focused(), CConsole::Find(35));
	EXPECT_EQ(popup->OnMessage(nullptr, WM_KEYDOWN, VK_TAB, 0), 0) << "Tab is the routing's";
	// The routing moves the focus from 35 to 37 but leaves the mark at 35, so the focus and the
	// mark can differ until the next click.
	RouteScreenMessage(WM_KEYDOWN, VK_TAB, 0);
	EXPECT_EQ(CConsole::Focused(), CConsole::Find(37));
	EXPECT_EQ(popup->tabMark, 35);
	// A click on the name box: it takes the focus and the mark.
	Release(popup, 460, 290);
	EXPECT_EQ(CConsole::Focused(), CConsole::Find(35));
	Release(popup, 460, 330);
	EXPECT_EQ(CConsole::Focused(), CConsole::Find(37));
	EXPECT_EQ(popup->tabMark, 37);
	// A click on the player count takes the mark away.
	Release(popup, 460, 350);
	// The point (460, 350) is inside box 20039, which starts at (443, 342), and past the password
	// box, which ends at y 314 + 32 = 346.
	EXPECT_EQ(popup->tabMark, 0);
}

TEST_F(RoomPopupTest, TheTradeOptionsReactWhereTheyAreDrawn)
{
	struct Case {
		std::int32_t x, y;
		std::int32_t flag;  // from 5
	};
	// Both edges belong to a box: the first takes x 443 to 459 and y 432 to 448, the second x 538
	// to 554. The points at x 442, x 560 and y 449 fall outside and change nothing.
	const Case cases[] = {
		{443, 432, 0}, {459, 448, 0}, {442, 440, 5}, {538, 440, 1}, {554, 448, 1}, {560, 440, 5}, {450, 449, 5},
	};
	CPopUpBox* popup = Open(20109);
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
		// The flag starts at 5, a value neither box sets, so a click that does nothing differs
		// from one that chooses 0 or 1.
		ExchangeShopFlag = 5;
		Release(popup, c.x, c.y);
		EXPECT_EQ(ExchangeShopFlag, c.flag);
	}
}

// ---- the ranking list -----------------------------------------------------------------

TEST_F(RoomPopupTest, TheRankingListPagesByItsButtons)
{
	struct Case {
		const char* what;
		std::int32_t start;
		std::int32_t roomNumber;  // the player's own place, as the status keeps it
		std::int32_t x;  // the button clicked, at y 620
		std::int32_t startAfter;
		std::string frame;
		std::wstring notice;
	};
	// A page has 20 places, and the paging buttons stop at 1 and 181. Where the own page opens,
	// its start is place / 20 * 20 + 1 in whole numbers: 39 / 20 is 1, which gives 21. Place 0
	// means no rank and brings the notice.
	const Case cases[] = {
		{"previous on the first page", 1, 0, 200, 1, "", L""},
		{"previous", 41, 0, 200, 21, Sent('#', "F !" + N(21, 2)), L""},
		{"next", 1, 0, 300, 21, Sent('#', "F !" + N(21, 2)), L""},
		{"next on the last page", 181, 0, 300, 181, "", L""},
		{"own page of rank 19 is the first", 41, 19, 400, 1, Sent('#', "F !" + N(1, 2)), L""},
		{"rank 20 opens the block from 21", 1, 20, 400, 21, Sent('#', "F !" + N(21, 2)), L""},
		{"own page of rank 39", 1, 39, 400, 21, Sent('#', "F !" + N(21, 2)), L""},
		{"own page already shown", 41, 40, 400, 41, "", L""},
		{"rank 200 opens the block from 201", 1, 200, 400, 201, Sent('#', "F !" + N(201, 2)), L""},
		{"no own rank", 21, 0, 400, 21, "", T(630)},
		{"no block for 201", 21, 201, 400, 21, "", T(630)},
		{"no block for 219", 21, 219, 400, 21, "", T(630)},
		{"rank 220 opens the block from 221", 21, 220, 400, 221, Sent('#', "F !" + N(221, 2)), L""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ListPopupPageStart = c.start;
		UserProfile.roomNumber = c.roomNumber;
		// The 7 marks the old page. It becomes 0 when a new page is requested and survives when
		// the click sends nothing.
		RankingPage[0].rank = 7;
		CPopUpBox* popup = Open(20110, CPopUpBox::RANKING_CODE);
		EXPECT_EQ(popup->OnMessage(nullptr, WM_MOUSEMOVE, 0, At(c.x, 620)), 1);
		EXPECT_EQ(Release(popup, c.x, 620), 1);
		EXPECT_EQ(ListPopupPageStart, c.startAfter);
		EXPECT_EQ(Hex(Received()), Hex(c.frame));
		EXPECT_EQ(NoticeText(), c.notice);
		EXPECT_EQ(RankingPage[0].rank, c.frame.empty() ? 7 : 0) << "a new page empties the buffer";
		EXPECT_FALSE(popup->closeRequested);
		Reset();
	}
}

TEST_F(RoomPopupTest, TheRankingListHoversAndCloses)
{
	CPopUpBox* popup = Open(20110, CPopUpBox::RANKING_CODE);
	// From left to right the buttons are previous, next, own page and close, numbered 1 to 4, with
	// 0 for none. The first begins at x 167, and 857 is already past the last.
	const std::pair<std::int32_t, std::int32_t> hovers[] = {{166, 0}, {167, 1}, {255, 1}, {300, 2}, {455, 3}, {768, 4}, {857, 0}};
	for (const auto& [x, button] : hovers) {
		popup->OnMessage(nullptr, WM_MOUSEMOVE, 0, At(x, 609));
		EXPECT_EQ(popup->hoveredButton, button) << x;
	}
	// The same x hit button 2 at y 609, so here it is the row that misses: 636 is below the
	// buttons.
	popup->OnMessage(nullptr, WM_MOUSEMOVE, 0, At(300, 636));
	EXPECT_EQ(popup->hoveredButton, 0);
	// The last move left no button hovered, and the click still closes the list, so a click finds
	// its button by its own position.
	Release(popup, 800, 620);
	EXPECT_TRUE(popup->closeRequested);
	EXPECT_EQ(Received(), "");
}

}  // namespace
