/*
 * Checks the requests the client sends for rooms, shops and items by comparing the bytes that
 * arrive at two local servers with frames built here. The fixture connects one server as the name
 * server and one as the game server, and each test then sets globals or adds widgets, calls a
 * sender and reads the result. Since the senders take many values from those widgets and globals,
 * table rows clear them before the next row runs. Refusals are tested as silence on both
 * connections, so a frame sent to the wrong server fails as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "NetTestSupport.h"
#include "Fs/MapCatalogue.h"
#include "Fs/QuestCatalogue.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/InvitationMessages.h"
#include "Net/Requests.h"
#include "Net/RoomJoinRequests.h"
#include "Net/RoomRequests.h"
#include "Net/RoomState.h"
#include "Net/ShopRequests.h"
#include "Screens/ScreenState.h"
#include "Screens/Remodel/RemodelRules.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenState.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/BattleSelectors.h"
#include "Ui/Widgets/BroadEditBox.h"
#include "Ui/Widgets/CNumBox.h"
#include "Ui/Widgets/CQuestSel.h"
#include "Ui/Widgets/CWRoomMode.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::D;

// The frame a sender must write: class '$', payload, end byte and NUL.
std::string Expect(const std::string& payload) { return Frame('$', payload) + std::string(1, '\0'); }

// Writes a number as n base-95 digits, highest first, each shifted by 32. For example 96 in four
// places is 0, 0, 1, 1, written as two spaces and "!!". Digits that do not fit are dropped from
// the top, so a caller has to pass a value in range.
std::string N(std::uint32_t v, int n)
{
	std::string out(static_cast<std::size_t>(n), ' ');
	for (int i = n - 1; i >= 0; --i) {
		out[static_cast<std::size_t>(i)] = static_cast<char>(v % 95 + 32);
		v /= 95;
	}
	return out;
}
// A text is preceded by one length digit, so an empty text is a single space.
std::string S(const std::string& text) { return D(static_cast<int>(text.size())) + text; }

// The room-creation payload: limits lo1, hi1, lo2, hi2, the mode digit and the two last ones.
std::string Create(int b, const int (&limits)[4], int modeDigit, const std::string& name,
	const std::string& password, int last, int a)
{
	// The fields follow in the order the room-creation request uses: b, four limits of two digits,
	// the mode digit, five zero digits, name, password, and then last before a.
	std::string p = "5 $" + D(b);
	for (const int v : limits)
		p += N(static_cast<std::uint32_t>(v), 2);
	return p + D(modeDigit) + N(0, 5) + S(name) + S(password) + D(last) + D(a);
}

// Adds a number box that the senders can find by id. Where a test merely needs some widget to be
// open under an id, it uses this too.
CNumBox* NumBox(std::int32_t id, std::int32_t value)
{
	auto* box = dynamic_cast<CNumBox*>(CConsole::CreateAppended(id, CNumBox::TYPE_CODE, 0, 0, 10, 10));
	box->value = value;
	return box;
}

CEditBox* Edit(std::int32_t id, const std::wstring& text)
{
	CEditBox* box = AddEditBox(id, 0, 0, 100, 20);
	// The limit is raised before the text is set, so that the over-long names and passwords of the
	// refusal tests reach the sender uncut and its own checks are exercised.
	box->line.limit = 1000;
	box->SetText(text.data(), text.data() + text.size());
	return box;
}

// The trade room popup's broadcast box (51) holding a text.
void Broadcast(const std::wstring& text)
{
	auto* box = new CBroadEditBox;
	// The text belongs to the inner edit box, so the limit is raised there, again before setting
	// the text.
	box->inner.line.limit = 1000;
	box->inner.SetText(text.data(), text.data() + text.size());
	CConsole::Append(box);
}

void ModeSelector(std::int32_t mode)
{
	// The cast result is used directly, so this relies on the factory making a CWRoomMode for that
	// type code.
	dynamic_cast<CWRoomMode*>(CConsole::CreateAppended(CWRoomMode::ROOM_MODE, CWRoomMode::TYPE_CODE, 0, 0, 10, 10))->mode = mode;
}

void OneQuest(const wchar_t* name, std::int32_t minLevel, std::int32_t maxLevel)
{
	// With the catalogue emptied first, the new quest is index 0 of stage 0, which is what the two
	// globals set at the end select.
	ClearQuestCatalogue();
	QuestStage stage;
	QUESTINFO quest;
	quest.name.Append(kr::RangeW(name));
	quest.minLevel = minLevel;
	quest.maxLevel = maxLevel;
	stage.PushBack(quest);
	QuestStages.PushBack(std::move(stage));
	CurrentQuestStage = 0;
	SelectedQuest = 0;
}

// Holds the two servers and connects both before each test, so that a sender has a real choice of
// connection.
class RoomRequestsTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		// The state is reset before connecting, because a failed assertion below leaves SetUp at
		// once.
		ResetRoomState();
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
		ASSERT_TRUE(name.Accept());
		ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
		ASSERT_TRUE(game.Accept());
	}
	void TearDown() override
	{
		ResetRoomState();
		NetTest::TearDown();
	}
	static void ResetRoomState()
	{
		CConsole::Clear();
		ClearQuestCatalogue();
		ClearMapCatalogue();
		ScreenState = 0;
		ScreenMode = 0;
		// With this channel kind a room of mode 1 can be created; the refusal table sets 0 to get
		// the notice instead.
		CurrentChannelKind = 11;
		CurrentQuestStage = 0;
		SelectedQuest = 0;
		ExchangeShopFlag = 0;
		ExchangeLobbyNoticePending = 0;
		LockedRoomOptions = 0;
		RoomModeAboveOne = 0;
		JoinPasswordPending = 0;
		std::memset(CurrentRoomTitle, 0, sizeof CurrentRoomTitle);
		ChatMode = 0;
		InitRemodelGlobals();
		RoomOptionMode = ' ';
		RoomOptionFirst = 0;
		RoomOptionSecond = 0;
		PendingInvitation.ClearPassword();
		NoticeObject.Clear();
	}
	// What the game server got, checking that the name server got nothing.
	std::string Game(std::size_t expected)
	{
		// The game server is read first, with a long wait if bytes are expected. By the time the
		// name server is checked, a misdirected frame has had time to arrive, so a short wait is
		// enough there.
		const std::string got = game.Receive(expected, expected == 0 ? 150 : 2000);
		EXPECT_EQ(Hex(name.Receive(1, 20)), "");
		return got;
	}

	LoopbackServer name;
	LoopbackServer game;
};

}  // namespace

// Sends each request with both servers connected, where it must go to the game server. Values such
// as 96 and 100000 need more than one base-95 digit, so a wrong digit order would show in the
// bytes.
TEST_F(RoomRequestsTest, GameFirstRequestsByteExact)
{
	struct Case {
		const char* what;
		std::function<void()> send;
		std::string frame;
	};
	// The exchange requests share one argument list, but the code picks the fields: '(' writes all
	// seven, ')' the first three, '*' and '+' two, and '"' none. A join writes its third argument
	// before the room number, and the typed password is read from edit box 38.
	const Case cases[] = {
		{"quick start", [] { SendRoomRequest(20000, 0, 0, 8); }, Expect("5 !")},
		{"slot choices", [] { SendRoomSlotChoice('&'); SendRoomSlotChoice('\''); SendRoomSlotChoice('('); },
			Expect("5 &") + Expect("5 '") + Expect("5 (")},
		{"join of kind", [] { CurrentQuestStage = 3; SendJoinRoomOfKind(1, 96); }, Expect("5 !" + N(1, 4) + N(96, 4))},
		{"join", [] { SendJoinRoom(12, false, 3456); }, Expect("5 !" + N(3456, 4) + N(12, 4) + S(""))},
		{"join with typed password", [] { Edit(38, L"pw"); SendJoinRoom(7, true, 0); }, Expect("5 !" + N(0, 4) + N(7, 4) + S("pw"))},
		{"room option", [] { RoomOptionMode = '!'; RoomOptionFirst = 5; RoomOptionSecond = 96; SendRoomOption(); },
			Expect("B!" + N(5, 4) + N(96, 4))},
		{"leave", [] { SendLeaveRequest(); }, Expect("6")},
		{"item search", [] { SendItemSearch("ab"); }, Expect("U*" + S("ab") + "%")},
		{"exchange (", [] { SendExchangeRequest('(', 1, 2, 3, 4, 5, 6, 7); },
			Expect("?(" + D(1) + N(2, 4) + D(3) + N(4, 4) + D(5) + N(6, 4) + N(7, 5))},
		{"exchange )", [] { SendExchangeRequest(')', 2, 96, 100000, 0, 0, 0, 0); }, Expect("?)" + D(2) + N(96, 2) + N(100000, 5))},
		{"exchange *", [] { SendExchangeRequest('*', 1, 9, 0, 0, 0, 0, 0); }, Expect("?*" + D(1) + N(9, 2))},
		{"exchange +", [] { SendExchangeRequest('+', 0, 1, 0, 0, 0, 0, 0); }, Expect("?+" + D(0) + N(1, 2))},
		{"exchange other", [] { SendExchangeRequest('"', 9, 9, 9, 9, 9, 9, 9); }, Expect("?\"")},
		{"shop action", [] { NumBox(CNumBox::PRESETS, 7); SendShopAction(' ', '*', 300, 2); },
			Expect("8 *" + N(300, 4) + N(7, 2) + D(2))},
		{"assembly 66", [] { SendAssemblySave(1, 2, 3, 4, 5, std::string(66, 'n'), 6); },
			Expect("7" + N(1, 4) + N(2, 4) + N(3, 4) + N(4, 4) + std::string(16, ' ') + N(5, 4) + std::string(16, ' ') +
				S(std::string(66, 'n')) + N(6, 2))},
		{"lab", [] { SendLabRequest(1, 2, 3, 4, 5, 96); }, Expect("G" + N(1, 4) + N(2, 4) + N(3, 4) + N(4, 4) + N(5, 4) + N(96, 4))},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		c.send();
		EXPECT_EQ(Hex(Game(c.frame.size())), Hex(c.frame));
		// Removes a row's boxes, such as the password box 38, so that later rows do not pick up
		// their contents.
		CConsole::Clear();
	}
	EXPECT_EQ(CurrentQuestStage, 0);  // the join of kind reset it
	// The lengths the exchange and assembly frames announce.
	const std::string ten = Frame('$', "?)" + D(2) + N(96, 2) + N(100000, 5));
	// Bytes 1 and 3 of a frame are the high and low length digits, with the class between them.
	// The payload here is 2 + 1 + 2 + 5 = 10 bytes. The leading empty string makes the characters
	// join as text instead of being added as numbers.
	EXPECT_EQ(std::string() + ten[1] + ten[3], D(0) + D(10));
	const std::string five = Frame('$', "?*" + D(1) + N(9, 2));
	EXPECT_EQ(std::string() + five[1] + five[3], D(0) + D(5));
}

// Closes the connections one after the other to show where requests go: with the game server gone
// they fall back to the name server, and with both gone the calls must simply return.
TEST_F(RoomRequestsTest, ConnectionRules)
{
	// The lobby action goes to the name server even while the game server is connected.
	SendLobbyAction('"');
	EXPECT_EQ(Hex(name.Receive(8, 2000)), Hex(Expect("5 \"")));
	EXPECT_EQ(Hex(game.Receive(1, 50)), "");
	// Without the game server the game-first requests take the name server.
	GameServerConnection.Close();
	SendRoomRequest(20000, 0, 0, 8);
	SendLabRequest(0, 0, 0, 0, 0, 0);
	// Zero is written as spaces, so six numbers of four digits give 24 of them. The two frames
	// arrive back to back on the one connection.
	const std::string both = Expect("5 !") + Expect("G" + std::string(24, ' '));
	EXPECT_EQ(Hex(name.Receive(both.size(), 2000)), Hex(both));
	// Without either nothing happens.
	NameServerConnection.Close();
	SendRoomRequest(20000, 0, 0, 8);
	SendLobbyAction('"');
}

// The button id decides the request, while the open widgets and the screen globals decide its side
// effects. The steps run in sequence on the same state, so each sets what it depends on first.
TEST_F(RoomRequestsTest, RoomButtonsByIdAndState)
{
	// Leaving the room closes its prompts, ends team chat and forgets the password prompt.
	for (const std::int32_t id : {20055, 39, 38, 20063})
		NumBox(id, 0);
	ChatMode = 1;
	JoinPasswordPending = 1;
	ScreenMode = 8;
	SendRoomRequest(20001, 0, 0, 8);
	EXPECT_EQ(Hex(Game(8)), Hex(Expect("5 \"")));
	for (const std::int32_t id : {20055, 39, 38, 20063})
		EXPECT_EQ(CConsole::Find(id), nullptr) << id;
	EXPECT_EQ(ChatMode, 0);
	EXPECT_EQ(JoinPasswordPending, 0);
	EXPECT_EQ(ExchangeLobbyNoticePending, 1);
	// Outside the exchange lobby the mark stays as it was.
	ExchangeLobbyNoticePending = 0;
	ScreenMode = 4;
	SendRoomRequest(20001, 0, 0, 8);
	EXPECT_EQ(Hex(Game(8)), Hex(Expect("5 \"")));
	EXPECT_EQ(ExchangeLobbyNoticePending, 0);

	// Leaving the place from the remodel screen commits the waiting record first.
	ScreenState = SCREEN_REMODEL;
	ItemRecord improved;
	improved.kind = '!';
	improved.id = 12;
	KeepRemodelRecord(improved);
	SendRoomRequest(20005, 0, 0, 8);
	// The leave request still goes out, and the kept record is now in the own items, with the
	// working kind back at -1.
	EXPECT_EQ(Hex(Game(7)), Hex(Expect("6")));
	EXPECT_EQ(RemodelWorkingKind, -1);
	EXPECT_NE(FindOwnItem('!', 12), nullptr);
	// The reset of this fixture does not touch the own items, so the record is removed here to
	// keep it out of later tests.
	RemoveOwnItem('!', 12);
	ScreenState = SCREEN_LOBBY;

	// Quick start waits while the invitation dialog is open; other ids send nothing.
	NumBox(20055, 0);
	SendRoomRequest(20000, 0, 0, 8);
	for (const std::int32_t id : {20002, 20106, 20110, 0, -1})
		SendRoomRequest(id, 0, 0, 8);
	// One read covers the blocked quick start and the five other ids, as any byte from any of them
	// would be waiting here.
	EXPECT_EQ(Hex(Game(0)), "");
}

TEST_F(RoomRequestsTest, RoomSettingsFromTheControls)
{
	SendRoomSettings();  // no map selected
	EXPECT_EQ(Hex(Game(0)), "");

	MAPINFO map;
	map.baseName = kr::WString::FromRange(kr::RangeW(L"m"));
	map.name = kr::WString::FromRange(kr::RangeW(L"Map"));
	map.players = 2;
	AddDescribedMap(std::move(map));
	ASSERT_TRUE(SelectMap(MapAt(0)));
	SendRoomSettings();
	// Without controls the first digit is 1 and the other five are 0. The name sent is the map's
	// name "Map", not its base name "m".
	const std::string bare = Expect("5 %" + D(1) + D(0) + D(0) + D(0) + D(0) + D(0) + N(0, 3) + S("Map"));
	EXPECT_EQ(Hex(Game(bare.size())), Hex(bare));

	// The controls get mostly different values, so that two fields written in the wrong order
	// would change the frame.
	NumBox(CNumBox::ROOM_SPINNER, 3);
	auto* type = new CBattleType;
	type->value = 2;
	CConsole::Append(type);
	dynamic_cast<CQuestSel*>(CConsole::CreateAppended(CQuestSel::QUEST_CHOICE, CQuestSel::TYPE_CODE, 0, 0, 10, 10))->index = 4;
	NumBox(20038, 5);
	NumBox(CNumBox::ROOM_CHECK_1, 1);
	NumBox(CNumBox::ROOM_CHECK_2, 1);
	SendRoomSettings();
	const std::string full = Expect("5 %" + D(3) + D(2) + D(4) + D(5) + D(1) + D(1) + N(0, 3) + S("Map"));
	EXPECT_EQ(Hex(Game(full.size())), Hex(full));

	// A value that is no single digit would write a frame byte: nothing is sent.
	dynamic_cast<CNumBox*>(CConsole::Find(20038))->value = 95;
	SendRoomSettings();
	dynamic_cast<CNumBox*>(CConsole::Find(20038))->value = -1;
	SendRoomSettings();
	EXPECT_EQ(Hex(Game(0)), "");
}

TEST_F(RoomRequestsTest, RoomSettingsNameMustFitTheFrame)
{
	// L = 13 + name bytes; 109 bytes fit the 128-byte buffer, 110 do not.
	for (const std::size_t length : {std::size_t{109}, std::size_t{110}}) {
		SCOPED_TRACE(length);
		// The previous map is removed so that MapAt(0) is the one added in this pass.
		ClearMapCatalogue();
		MAPINFO map;
		map.baseName = kr::WString::FromRange(kr::RangeW(L"m"));
		const std::wstring wide(length, L'n');
		map.name = kr::WString::FromRange(kr::RangeW(wide.data(), wide.size()));
		map.players = 2;
		AddDescribedMap(std::move(map));
		ASSERT_TRUE(SelectMap(MapAt(0)));
		SendRoomSettings();
		// With 109 bytes the payload is 13 + 109 = 122. Four bytes in front, the end byte and the
		// NUL bring the frame to exactly 128.
		const std::string frame = length == 109
			? Expect("5 %" + D(1) + D(0) + D(0) + D(0) + D(0) + D(0) + N(0, 3) + S(std::string(109, 'n')))
			: std::string();
		EXPECT_EQ(Hex(Game(frame.size())), Hex(frame));
	}
}

TEST_F(RoomRequestsTest, CreatingRoomsByPopupAndState)
{
	const int none[4] = {0, 0, 0, 0};
	// The title is what CurrentRoomTitle must hold afterwards. It is kept apart from the frame
	// because the two can differ, as with a broadcast text or a shortened name.
	struct Case {
		const char* what;
		std::function<void()> prepare;
		std::function<void()> send;
		std::string frame;
		std::string title;
		std::int32_t locked;
		std::uint8_t aboveOne;
	};
	// The name box shapes the name: a missing box gives "No Name" and an empty one "New Waiting
	// Room". A typed "%&" turns into two spaces, because the same pair then separates the name
	// from the broadcast text, as in "a  b%&hi".
	const Case cases[] = {
		{"without controls", [] {}, [] { SendRoomRequest(20108, 0, 0, 2); },
			Expect(Create(2, none, 0, "No Name", "", 0, 0)), "No Name", 0, 0},
		{"name with the separator", [] { Edit(35, L"a%&b"); }, [] { SendRoomRequest(20109, 0, 0, 1); },
			Expect(Create(1, none, 0, "a  b", "", 0, 0)), "a  b", 0, 0},
		{"broadcast text", [] { Edit(35, L"a%&b"); Broadcast(L"hi"); }, [] { SendRoomRequest(20108, 0, 0, 1); },
			Expect(Create(1, none, 0, "a  b%&hi", "", 0, 0)), "a  b", 0, 0},
		{"empty name", [] { Edit(35, L""); }, [] { SendRoomRequest(20108, 0, 0, 1); },
			Expect(Create(1, none, 0, "New Waiting Room", "", 0, 0)), "New Waiting Room", 0, 0},
		{"quest room keeps the quest's name",
			[] {
				// The name box holds the default title, and with the quest selector present the
				// selected quest's name is sent in its place.
				OneQuest(L"Quest", 0, 0);
				Edit(35, L"New Waiting Room");
				CConsole::CreateAppended(CQuestSel::QUEST_CHOICE, CQuestSel::TYPE_CODE, 0, 0, 10, 10);
			},
			[] { SendRoomRequest(20107, 0, 3, 1); }, Expect(Create(1, none, 0, "Quest", "", 0, 3)), "Quest", 0, 0},
		{"mode 2 with limits and password",
			[] {
				ModeSelector(2);
				Edit(37, L"pw");
				NumBox(20041, 3);
				NumBox(20040, 50);
				NumBox(20043, 1);
				// Two base-95 digits reach 95 * 95 - 1 = 9024, and the row expects that limit for
				// 9999.
				NumBox(20042, 9999);
			},
			[] { SendRoomRequest(20108, 0, 0, 4); },
			Expect(Create(4, {3, 50, 1, 9024}, 3, "No Name", "pw", 0, 0)), "No Name", 1, 1},
		{"mode 3", [] { ModeSelector(3); }, [] { SendRoomRequest(20108, 0, 0, 4); },
			Expect(Create(4, none, 4, "No Name", "", 0, 0)), "No Name", 0, 1},
		{"mode 1 in the battle lobby", [] { ModeSelector(1); }, [] { SendRoomRequest(20108, 0, 0, 4); },
			Expect(Create(4, none, 1, "No Name", "", 0, 0)), "No Name", 0, 0},
		{"exchange lobby takes the exchange flag",
			[] {
				// In this lobby the last field is ExchangeShopFlag, 1, and not the 6 passed in.
				// The selector's mode 3 does not show either: the mode digit is 1 and
				// RoomModeAboveOne stays 0.
				ScreenMode = 8;
				CurrentChannelKind = 0;
				ExchangeShopFlag = 1;
				LockedRoomOptions = 1;
				ModeSelector(3);
			},
			[] { SendRoomRequest(20109, 6, 0, 1); }, Expect(Create(1, none, 1, "No Name", "", 1, 0)), "No Name", 1, 0},
		{"quest lobby takes the quest's levels",
			[] {
				// The level boxes hold 3 and 50, but the limits sent are the quest's own 10 and
				// 20.
				ScreenMode = 7;
				OneQuest(L"Q", 10, 20);
				NumBox(20041, 3);
				NumBox(20040, 50);
			},
			[] { SendRoomRequest(20107, 4, 5, 1); }, Expect(Create(1, {10, 20, 0, 0}, 0, "No Name", "", 4, 5)), "No Name", 0, 0},
		{"100-byte name is cut for the writer at a whole character",
			[] { Edit(35, std::wstring(93, L'a') + L"\xAC00" + std::wstring(5, L'b')); },
			[] { SendRoomRequest(20108, 0, 0, 1); },
			Expect(Create(1, none, 0, std::string(93, 'a'), "", 0, 0)), std::string(93, 'a') + "\xB0\xA1" + std::string(4, 'b'), 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		c.prepare();
		c.send();
		EXPECT_EQ(Hex(Game(c.frame.size())), Hex(c.frame));
		// In the last row the title and the sent name part ways. The title keeps 93 + 2 + 4 = 99
		// bytes, while the frame stops after 93, since a length digit ends at 94 and a 94th byte
		// would split the two-byte character.
		EXPECT_EQ(std::string(CurrentRoomTitle), c.title);
		EXPECT_EQ(LockedRoomOptions, c.locked);
		EXPECT_EQ(RoomModeAboveOne, c.aboveOne);
		EXPECT_EQ(NoticeText(), L"");
		ResetRoomState();
		CurrentChannelKind = 11;
	}
}

// Each row breaks one limit, and the request must then be dropped whole, without a partial frame.
// The first row alone also shows a notice.
TEST_F(RoomRequestsTest, RefusedRequestsSendNothing)
{
	struct Case {
		const char* what;
		std::function<void()> send;
		std::wstring notice;
	};
	// The broadcast row reaches 50 + 2 + 49 = 101 bytes through its separator. The overflow row
	// has a name of 94 and a password of 48 bytes, which together make a payload of 164 bytes. The
	// value 126 plus 32 is 0x9E, the byte that starts a frame.
	const Case cases[] = {
		{"mode 1 outside the battle lobby", [] { CurrentChannelKind = 0; ModeSelector(1); SendRoomRequest(20108, 0, 0, 1); }, T(1598)},
		{"name of 101 bytes", [] { Edit(35, std::wstring(101, L'n')); SendRoomRequest(20108, 0, 0, 1); }, L""},
		{"name with broadcast of 101 bytes", [] { Edit(35, std::wstring(50, L'n')); Broadcast(std::wstring(49, L'b')); SendRoomRequest(20108, 0, 0, 1); }, L""},
		{"password of 49 bytes", [] { ModeSelector(0); Edit(37, std::wstring(49, L'p')); SendRoomRequest(20108, 0, 0, 1); }, L""},
		{"long name and long password overflow the frame",
			[] { ModeSelector(0); Edit(35, std::wstring(94, L'n')); Edit(37, std::wstring(48, L'p')); SendRoomRequest(20108, 0, 0, 1); }, L""},
		{"b of 95", [] { SendRoomRequest(20108, 0, 0, 95); }, L""},
		{"negative value", [] { SendRoomRequest(20107, -1, 0, 1); }, L""},
		{"a of 126 (a start byte)", [] { SendRoomRequest(20107, 0, 126, 1); }, L""},
		{"exchange flag beyond a digit", [] { ScreenMode = 8; ExchangeShopFlag = 200; SendRoomRequest(20109, 0, 0, 1); }, L""},
		{"join password of 49 bytes", [] { Edit(38, std::wstring(49, L'p')); SendJoinRoom(1, true, 0); }, L""},
		{"room option mode not printable", [] { RoomOptionMode = '\x9E'; SendRoomOption(); }, L""},
		{"shop digit", [] { SendShopAction(' ', '*', 1, 95); }, L""},
		{"exchange digit", [] { SendExchangeRequest(')', -1, 0, 0, 0, 0, 0, 0); }, L""},
		{"assembly name of 67 bytes", [] { SendAssemblySave(0, 0, 0, 0, 0, std::string(67, 'n'), 0); }, L""},
		{"item search too long", [] { SendItemSearch(std::string(120, 's')); }, L""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// Emptied first, so that a notice found afterwards comes from this request.
		NoticeObject.Clear();
		c.send();
		EXPECT_EQ(Hex(Game(0)), "");
		EXPECT_EQ(NoticeText(), c.notice);
		if (!c.notice.empty()) {
			// The notice must run out 1500 ticks after the test clock's present value.
			EXPECT_EQ(NoticeObject.ExpiryTick() - world.tick, 1500u);
		}
		// A refused creation must not leave the room options locked.
		EXPECT_EQ(LockedRoomOptions, 0);
		ResetRoomState();
		CurrentChannelKind = 11;
	}
}
