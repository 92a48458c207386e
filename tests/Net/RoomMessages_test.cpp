// The room group of messages through the dispatcher: every selector with well-formed and
// malformed payloads, the lists and windows they reach (and the exchange shops when there
// is no room user list), the master flag with the replay description re-sent on a real
// name-server connection, the room settings against real map and quest catalogue files,
// the countdown dialog's closing and the room notice.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "Core/TempFolder.h"
#include "Fs/MapCatalogue.h"
#include "Fs/QuestCatalogue.h"
#include "NetTestSupport.h"
#include "Net/DispatchPacket.h"
#include "Net/OwnMarkedObject.h"
#include "Net/RoomMessages.h"
#include "Net/RoomState.h"
#include "Net/SessionMessages.h"
#include "Net/XSocket.h"
#include "Screens/DestinationRing.h"
#include "Screens/ReplayDescription.h"
#include "Screens/RoomList.h"
#include "Screens/RoomListWindow.h"
#include "Screens/RoomUserList.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenState.h"
#include "Ui/Widgets/BattleSelectors.h"
#include "Ui/Widgets/CListBox.h"
#include "Ui/Widgets/CNumBox.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::D;
using net_test::Dispatch;
using net_test::N;

// Number source handed to OwnNickname.Set; a constant result keeps every run the same.
int Random() { return 3; }

// A bare widget without behaviour of its own. It can take up an id in the widget list without
// being the class that normally lives there, and it can serve as a dialog whose closing is
// watched.
class Window : public CIS {
public:
	int OnMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
	void Draw() override {}
};

void OpenWindow(std::int32_t id)
{
	// The id has to be set on the widget itself, because IsOpen and the code under test look
	// widgets up by it. The widget is not deleted here; CConsole::Clear takes it off the list
	// between cases.
	CIS* widget = new Window;
	widget->id = id;
	CConsole::Append(widget);
}

// Looks at the id alone, so a widget of any class under that id counts as open.
bool IsOpen(std::int32_t id) { return CConsole::Find(id) != nullptr; }

// The whole message from its type byte, as the decoders see it.
Payload View(const std::string& bytes) { return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}; }

// '.' '!': a destination of the main lobby.
std::string Destination(std::uint32_t number, char state, const std::string& name)
{
	// The fields sit at fixed places: number at bytes 3 to 6, state at 7, name length at 8, name
	// from 9. The tests break a message by overwriting byte 8. A single digit is its value plus
	// 32, so a length of 5 is written as 37.
	return std::string(".x!") + N(number, 4) + state + D(static_cast<int>(name.size())) + name;
}

// '.' '$': a waiting room. Players are written as their 2-digit fields (so that a byte
// below ' ' can make them negative).
std::string RoomEntry(std::uint32_t number, char kind, const std::string& maxPlayers, const std::string& players,
	const std::string& title, char last = ' ')
{
	// The title length lands at byte 14 and the title starts at 15. Twelve bytes follow the title,
	// so a one-letter title gives 28 bytes in all. The digits 9 and 5 fill places that the
	// decoding test does not check.
	return std::string(".x$") + N(number, 4) + kind + D(3) + D(9) + maxPlayers + players
		+ D(static_cast<int>(title.size())) + title + N(700, 3) + N(800, 3) + D(1) + D(2) + D(5) + D(6) + D(7)
		+ last;
}

// '.' '*': a user joining: id, name, P, Q, R, master mark, S, T, U.
std::string UserAdded(std::uint32_t id, const std::string& name, int master)
{
	// The name length is byte 11, after four filler bytes and the id, and the name starts at 12.
	// Twenty-one bytes follow the name, the last of them being lastValue. A master mark of -1 is
	// written as the byte 0x1F.
	return std::string(".x*") + "ABCD" + N(id, 4) + D(static_cast<int>(name.size())) + name + "..." + N(300, 3)
		+ N(12, 2) + N(54321, 5) + D(master) + N(4, 2) + N(77, 2) + ".." + D(9);
}

std::string UserRemoved(const std::string& name)
{
	// Eight filler bytes stand before the length at byte 11, so the message identifies the leaving
	// user by name and carries no usable id.
	return std::string(".x+") + "12345678" + D(static_cast<int>(name.size())) + name;
}

std::string UserUpdate(const std::string& name, int a, char b)
{
	// The length is byte 3, right after the selector, unlike in the joining and leaving messages
	// where it is byte 11.
	return std::string(".x,") + D(static_cast<int>(name.size())) + name + D(a) + b;
}

// '.' '-': the room settings: A..E, the map name and, unless master is null, the master.
std::string Settings(int a, int b, int c, int d, int e, const std::string& map, const char* master)
{
	// Bytes 3 to 7 hold the five digits, byte 8 the map length, and the map starts at 9. For the
	// six letters of "desert" the master length is therefore byte 15.
	std::string s = std::string(".x-") + D(a) + D(b) + D(c) + D(d) + D(e) + D(static_cast<int>(map.size())) + map;
	// A null master leaves out even the length digit, which makes the message end too early; an
	// empty string still writes a length of 0. The tests need both forms.
	if (master != nullptr)
		s += D(static_cast<int>(std::strlen(master))) + master;
	return s;
}

std::string Title(std::uint32_t number, char kind, const std::string& text)
{
	return std::string(".x2") + N(number, 4) + kind + D(static_cast<int>(text.size())) + text;
}

// Fixture for tests that push payloads through Dispatch and then look at widgets and globals.
// Those globals outlive a test, so Reset runs before and after each one, and some tests also call
// it between their cases.
class RoomMessagesTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		Reset();
		// The tests send "me" whenever a message should concern the player, and other names
		// whenever it should not.
		OwnNickname.Set("me", Random);
	}
	void TearDown() override
	{
		// The widgets and shops go before the base fixture takes down what it set up.
		Reset();
		NetTest::TearDown();
	}
	static void Reset()
	{
		CConsole::Clear();
		IsRoomMaster = 0;
		ExchangeShopFlag = 0;
		// Deleting a null pointer is harmless, but the pointer must be nulled afterwards: Reset
		// runs repeatedly, and a second run would otherwise delete the same shop twice.
		delete TheExchangeShop;
		TheExchangeShop = nullptr;
		delete TheMultiExchangeShop;
		TheMultiExchangeShop = nullptr;
		ClearMapCatalogue();
		ClearQuestCatalogue();
		CurrentQuestStage = 0;
		SelectedQuest = 0;
		OwnMarkedObjectFlag = 0;
	}
	static CIndexMngr* OpenRing()
	{
		CIS* ring = CConsole::CreateAppended(DESTINATION_RING_ID, CIndexMngr::TYPE_CODE, 10, 234, 1024, 303);
		// The cast gives null if the factory made another class, so a caller can detect a wrong
		// type code with an assertion.
		return dynamic_cast<CIndexMngr*>(ring);
	}
	static CWRoomMngr* OpenRoomList()
	{
		auto* window = new CWRoomMngr(630, 124, 319, 488);
		CConsole::Append(window);
		return window;
	}
	static CWRUserMngr* OpenUsers()
	{
		CIS* users = CConsole::CreateAppended(ROOM_USER_LIST_ID, CWRUserMngr::TYPE_CODE, 650, 150, 268, 420);
		return dynamic_cast<CWRUserMngr*>(users);
	}
	static CNumBox* OpenNumBox(std::int32_t id)
	{
		return dynamic_cast<CNumBox*>(CConsole::CreateAppended(id, CNumBox::TYPE_CODE, 0, 0, 10, 10));
	}
	static std::wstring SelectedName()
	{
		// Widens the base name character by character so that it compares with wide literals. No
		// selection gives the empty string, which the settings table uses to mean that no map is
		// selected.
		return SelectedMap != nullptr ? std::wstring(SelectedMap->baseName.begin(), SelectedMap->baseName.end())
									  : std::wstring();
	}
	static std::vector<std::string> Names(const CWRUserMngr* users)
	{
		std::vector<std::string> names;
		// Walks the list in its own order, so comparing the result checks the order of the users
		// as well as who is present.
		for (const cWRUser* user = users->First(); user != nullptr; user = user->next.get())
			names.emplace_back(user->name);
		return names;
	}
};

// The exchange shop's shown visitor ("" while none is present).
std::string ShownPartner(const ExchangeShop& shop) { return shop.otherUserPresent ? shop.otherUser.name : ""; }

}  // namespace

// Each row is sent to the same ring, and the entries are counted by walking the chain. A refused
// message must leave both the count and the head entry alone, so a replaced entry is noticed as
// well as an added one.
TEST_F(RoomMessagesTest, DestinationsGoToTheRingNewestFirstAndRefusedNamesAreDropped)
{
	// Without the ring a destination changes nothing.
	Dispatch(Destination(5, '!', "arena"));
	CIndexMngr* ring = OpenRing();
	ASSERT_NE(ring, nullptr);
	struct Case {
		const char* what;
		std::string payload;
		bool added;
	};
	std::string negative = Destination(6, '!', "x");
	// 0x1F is one below the space that stands for 0, so the length decodes to -1.
	negative[8] = 0x1F;  // length -1
	std::string signedByte = Destination(6, '!', "x");
	// 0x90 is 144, which would be a length of 112 if read unsigned. As a signed byte it is -112,
	// and the length falls below zero.
	signedByte[8] = static_cast<char>(0x90);  // a signed byte: negative
	std::string beyond = Destination(6, '!', "abc");
	beyond[8] = static_cast<char>(32 + 10);  // ten bytes announced, three there
	const Case cases[] = {
		{"a name of 20 bytes", Destination(3, '"', std::string(20, 'n')), true},
		{"an empty name", Destination(4, '#', ""), true},
		{"a name of 21 bytes", Destination(6, '!', std::string(21, 'n')), false},
		{"a name of 30 bytes: the error text, also refused", Destination(6, '!', std::string(30, 'n')), false},
		{"a negative length", negative, false},
		{"a length byte of 0x90", signedByte, false},
		{"a name past the payload", beyond, false},
		{"no name length", Destination(6, '!', "").substr(0, 8), false},
	};
	int expected = 0;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// The kind of the head entry, or -1 for an empty ring; the messages here carry positive
		// numbers, so -1 cannot be mistaken for an entry.
		const std::int32_t before = ring->entries != nullptr ? ring->entries->kind : -1;
		Dispatch(c.payload);
		int count = 0;
		for (const cIndex* e = ring->entries; e != nullptr; e = e->next)
			++count;
		// The count is cumulative because the ring is not emptied between rows: it reaches 2 after
		// the two accepted names and must then stay there.
		expected += c.added ? 1 : 0;
		EXPECT_EQ(count, expected);
		if (!c.added) {
			EXPECT_EQ(ring->entries != nullptr ? ring->entries->kind : -1, before);
		}
	}
	ASSERT_NE(ring->entries, nullptr);
	// The empty name was accepted last, so it is at the head with the number 4 in both kind and
	// value, and the 20-byte name sent before it comes next.
	EXPECT_EQ(ring->entries->kind, 4);
	EXPECT_EQ(ring->entries->value, 4);
	EXPECT_EQ(ring->entries->state, '#');
	EXPECT_STREQ(ring->entries->name, "");
	ASSERT_NE(ring->entries->next, nullptr);
	EXPECT_EQ(ring->entries->next->kind, 3);
	EXPECT_EQ(ring->entries->next->state, '"');
	EXPECT_EQ(std::string(ring->entries->next->name), std::string(20, 'n'));
}

// The decoder is checked directly first, with a different value in nearly every field so that a
// shifted offset shows up. The dispatcher rows then check which messages reach the list.
TEST_F(RoomMessagesTest, RoomEntriesAreDecodedFieldByFieldAndNegativeCountsIgnored)
{
	const std::string good = RoomEntry(1234, '0', N(8, 2), N(3, 2), "title%&more", '!');
	const std::optional<RoomListEntryMessage> e = DecodeRoomListEntry(View(good));
	ASSERT_TRUE(e.has_value());
	EXPECT_EQ(e->roomNumber, 1234);
	EXPECT_EQ(e->kind, '0');
	EXPECT_EQ(e->icon, 3);
	EXPECT_EQ(e->maxPlayers, 8);
	EXPECT_EQ(e->players, 3);
	EXPECT_EQ(e->title, "title%&more");
	EXPECT_EQ(e->valueA, 700);
	EXPECT_EQ(e->valueB, 800);
	EXPECT_EQ(e->password, 1);
	EXPECT_EQ(e->state, 2);
	EXPECT_EQ(e->mark1, 6);
	EXPECT_EQ(e->mark2, 7);
	// The last byte decides this: '!' means running, while the space that RoomEntry writes by
	// default leaves the flag at 0 in the rows below.
	EXPECT_TRUE(e->running);

	// Without the list window nothing is made.
	Dispatch(good);
	CWRoomMngr* window = OpenRoomList();
	struct Case {
		const char* what;
		std::string payload;
		bool inserted;
	};
	std::string negativeTitle = RoomEntry(1, '"', N(8, 2), N(3, 2), "ab");
	// Byte 14 is the title length; 0x10 less 32 is -16.
	negativeTitle[14] = 0x10;
	// The player fields have two base-95 digits. "\x1F " decodes to -1 * 95 + 0 = -95 and " \x1F"
	// to 0 * 95 - 1 = -1, so both a negative high digit and a negative low digit are covered. The
	// cut at 27 bytes removes just the running flag, and the cut at 15 ends the message right
	// after the title length.
	const Case cases[] = {
		{"a room", RoomEntry(7, '"', N(8, 2), N(3, 2), "room seven"), true},
		{"an empty title", RoomEntry(8, '"', N(8, 2), N(0, 2), ""), true},
		{"negative players", RoomEntry(9, '"', N(8, 2), std::string("\x1F ", 2), "x"), false},
		{"negative maximum", RoomEntry(9, '"', std::string(" \x1F", 2), N(1, 2), "x"), false},
		{"a negative title length", negativeTitle, false},
		{"cut before the running flag", RoomEntry(9, '"', N(8, 2), N(3, 2), "x").substr(0, 26 + 1), false},
		{"a title past the payload", RoomEntry(9, '"', N(8, 2), N(3, 2), "x").substr(0, 15), false},
	};
	int expected = 0;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Dispatch(c.payload);
		expected += c.inserted ? 1 : 0;
		EXPECT_EQ(window->rooms.Count(), expected);
	}
	// A row is looked up by its number and its kind together.
	const RoomListEntry* room = window->rooms.Find(7, '"');
	ASSERT_NE(room, nullptr);
	EXPECT_EQ(room->maxPlayers, 8);
	EXPECT_EQ(room->players, 3);
	EXPECT_EQ(room->icon, 3);
	EXPECT_EQ(room->password, 1);
	EXPECT_EQ(room->state, 2);
	EXPECT_EQ(room->valueA, 700);
	EXPECT_EQ(room->valueB, 800);
	EXPECT_EQ(room->mark1, 6);
	EXPECT_EQ(room->mark2, 7);
	EXPECT_EQ(room->running, 0);
	// Another widget under the list's id is not a list.
	CConsole::Clear();
	// The real list was cleared just before, so this plain widget is the sole holder of the id
	// when the message arrives.
	OpenWindow(ROOM_LIST_ID);
	Dispatch(RoomEntry(7, '"', N(8, 2), N(3, 2), "room seven"));
	EXPECT_EQ(FindRoomManager(), nullptr);
}

// The decoders report trouble in two ways. A title length out of range gives an empty optional,
// while a message that ends too early throws. The direct calls pin down both, and the loop checks
// that the dispatcher lets neither out.
TEST_F(RoomMessagesTest, StateModifyAndTitleMessagesAreDecodedAndBounded)
{
	const RoomListStateMessage state = DecodeRoomListState(View(std::string(".x%") + N(4321, 4) + D(1) + '*'));
	EXPECT_EQ(state.roomNumber, 4321);
	EXPECT_EQ(state.action, 1);
	EXPECT_EQ(state.kind, '*');
	const RoomListModifyMessage modify =
		DecodeRoomListModify(View(std::string(".x&") + N(4321, 4) + '#' + ',' + N(999, 4)));
	EXPECT_EQ(modify.roomNumber, 4321);
	EXPECT_EQ(modify.subCode, '#');
	EXPECT_EQ(modify.kind, ',');
	EXPECT_EQ(modify.value, 999);

	struct Case {
		const char* what;
		std::string payload;
		bool taken;
		std::string text;
	};
	std::string length132 = Title(5, '0', "");
	length132[8] = static_cast<char>(132);  // 100: refused before its text is looked for
	std::string negative = Title(5, '0', "");
	negative[8] = 0x1F;
	const Case cases[] = {
		{"a title", Title(5, '0', "abc%&def"), true, "abc%&def"},
		{"an empty text", Title(5, '0', ""), true, ""},
		{"99 bytes", Title(5, '0', std::string(99, 'q')), true, std::string(99, 'q')},
		{"100 bytes", Title(5, '0', std::string(100, 'q')), false, ""},
		{"length byte 132 without its text", length132, false, ""},
		{"a negative length", negative, false, ""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		const std::optional<RoomTitleMessage> t = DecodeRoomTitle(View(c.payload));
		// An assertion rather than an expectation, because the field checks below depend on the
		// decoder having taken the message.
		ASSERT_EQ(t.has_value(), c.taken);
		if (t) {
			EXPECT_EQ(t->roomNumber, 5);
			EXPECT_EQ(t->kind, '0');
			EXPECT_EQ(t->text, c.text);
		}
	}
	// A text announced longer than the payload is short, and short messages throw.
	EXPECT_THROW(DecodeRoomTitle(View(Title(5, '0', "abcdef").substr(0, 12))), kr::NotEnoughSourceException);
	// The message ends after the sub-code and the kind, without the four digits of the value.
	EXPECT_THROW(DecodeRoomListModify(View(std::string(".x&") + N(1, 4) + "#,")), kr::NotEnoughSourceException);
	// The kind byte after the action is absent.
	EXPECT_THROW(DecodeRoomListState(View(std::string(".x%") + N(1, 4) + D(1))), kr::NotEnoughSourceException);

	// Through the dispatcher, with and without the list, in every lobby mode, with a title
	// the list refuses: nothing escapes the dispatcher and the list stays.
	for (const int mode : {MODE_BATTLE_LOBBY, MODE_TRADE_LOBBY}) {
		ScreenMode = mode;
		Dispatch(std::string(".x%") + N(7, 4) + D(1) + '"');
		Dispatch(std::string(".x&") + N(7, 4) + '"' + '"' + N(9, 4));
		Dispatch(Title(7, '"', std::string(80, 'w') + "%&"));
		// The three messages above ran with no list to act on; from here on they meet a real one
		// with room 7 in it.
		CWRoomMngr* window = OpenRoomList();
		Dispatch(RoomEntry(7, '"', N(8, 2), N(3, 2), "seven"));
		EXPECT_NO_THROW(Dispatch(Title(7, '"', std::string(80, 'w') + "%&")));
		Dispatch(std::string(".x&") + N(7, 4) + '"' + '"' + N(9, 4));
		Dispatch(std::string(".x%") + N(7, 4) + D(1) + '"');
		EXPECT_EQ(FindRoomManager(), window);
		// Takes the list away so that the next mode starts without one again.
		CConsole::Clear();
	}
}

// A joining user goes to the user list while it is open. With the list gone, ExchangeShopFlag
// picks the shop: 0 the multi shop, 1 the single one, and 2 neither. The shop named by the flag
// may not exist, and then the message has no effect, even on the other shop.
TEST_F(RoomMessagesTest, JoiningUsersGoToTheRoomListOrTheExchangeShopOfTheFlag)
{
	const std::optional<RoomUserAddedMessage> u = DecodeRoomUserAdded(View(UserAdded(4242, "bob", 1)));
	ASSERT_TRUE(u.has_value());
	EXPECT_EQ(u->id, 4242);
	EXPECT_EQ(u->name, "bob");
	EXPECT_EQ(u->guildMark, 300);
	EXPECT_EQ(u->level, 12);
	EXPECT_EQ(u->value5, 54321);
	EXPECT_EQ(u->masterMark, 1);
	EXPECT_EQ(u->grade, 4);
	EXPECT_EQ(u->value2, 77);
	EXPECT_EQ(u->lastValue, 9);

	CWRUserMngr* users = OpenUsers();
	ASSERT_NE(users, nullptr);
	Dispatch(UserAdded(1, "ann", 0));
	// A name of 21 bytes does not reject the user: the entry is added under the name "NameErr".
	Dispatch(UserAdded(2, std::string(21, 'z'), -1));
	std::string negative = UserAdded(3, "x", 0);
	// Byte 11 is the name length, here -1. Unlike the over-long name above, this drops the whole
	// message.
	negative[11] = 0x1F;
	Dispatch(negative);
	std::string hundred = UserAdded(3, "x", 0);
	// Announces 100 bytes of name, far more than the message still holds.
	hundred[11] = static_cast<char>(32 + 100);
	Dispatch(hundred);
	Dispatch(UserAdded(3, "cut", 0).substr(0, 12 + 3 + 20));  // cut before U
	EXPECT_EQ(Names(users), (std::vector<std::string>{"ann", "NameErr"}));
	const cWRUser* ann = users->FindUser(1);
	ASSERT_NE(ann, nullptr);
	EXPECT_EQ(ann->grade, 4);
	EXPECT_EQ(ann->guildMark, 300);
	EXPECT_EQ(ann->level, 12);
	EXPECT_EQ(ann->value5, 54321);
	EXPECT_EQ(ann->value2, 77);
	EXPECT_EQ(ann->lastValue, 9);
	EXPECT_EQ(ann->masterMark, 0);
	const cWRUser* second = users->FindUser(2);
	ASSERT_NE(second, nullptr);
	// This user was sent with the master mark -1, and its place reads -1.
	EXPECT_EQ(second->place, -1);
	CConsole::Clear();

	// Without the list: the shop the flag names, when it exists; nothing otherwise.
	struct Case {
		std::int32_t flag;
		bool single;
		bool multi;
		const char* single_partner;
		const char* multi_partner;
	};
	const Case cases[] = {
		{0, true, true, "", "carl"},
		{1, true, true, "carl", ""},
		{2, true, true, "", ""},
		{0, true, false, "", ""},
		{1, false, true, "", ""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.flag);
		// Deletes the previous row's shops; without this the assignments below would lose them.
		Reset();
		OwnNickname.Set("me", Random);
		ExchangeShopFlag = c.flag;
		TheExchangeShop = c.single ? new ExchangeShop : nullptr;
		TheMultiExchangeShop = c.multi ? new MultiExchangeShop : nullptr;
		Dispatch(UserAdded(55, "carl", 0));
		if (TheExchangeShop != nullptr) {
			EXPECT_EQ(ShownPartner(*TheExchangeShop), c.single_partner);
		}
		if (TheMultiExchangeShop != nullptr) {
			EXPECT_EQ(TheMultiExchangeShop->partnerPresent, !std::string(c.multi_partner).empty());
			if (TheMultiExchangeShop->partnerPresent) {
				EXPECT_STREQ(TheMultiExchangeShop->partnerUser.name, c.multi_partner);
				EXPECT_EQ(TheMultiExchangeShop->partnerUser.id, 55);
			}
		}
		// The same user leaving empties the partner again.
		Dispatch(UserRemoved("carl"));
		// The leaving message names "carl" but not his id 55. In rows where no shop took him in,
		// the shops must simply stay empty.
		if (TheExchangeShop != nullptr) {
			EXPECT_EQ(ShownPartner(*TheExchangeShop), "");
		}
		if (TheMultiExchangeShop != nullptr) {
			EXPECT_FALSE(TheMultiExchangeShop->partnerPresent);
		}
	}
}

// Checks two linked effects of a joining user. The own entry sets IsRoomMaster, to 1 for the mark
// 1 and to 0 for 0 or -1. After that, whoever joined, a set flag makes the client send the replay
// description to the name server.
TEST_F(RoomMessagesTest, TheOwnEntrySetsTheMasterFlagAndTheMasterResendsTheDescription)
{
	// The client connects before the server accepts, since the connection has to be waiting for
	// Accept to take it.
	LoopbackServer name;
	ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
	ASSERT_TRUE(name.Accept());
	auto* panel = new CReplayDesc();
	CConsole::Append(panel);
	const std::string echo = "MapName: desert\n`PlayTime: 9000\n`";
	std::memcpy(panel->description, echo.data(), echo.size());
	// "MapName: desert" and its newline fill bytes 0 to 15, so the zero at 16 ends the text before
	// the play time. The copy above brings no terminating zero of its own.
	panel->description[16] = '\0';
	OpenUsers();
	// The length digit 0x32 is 18: the two letters "DH" and 16 bytes of text. The literal is split
	// after \x32 because 'D' is a hexadecimal digit and would otherwise be read as part of the
	// escape.
	const std::string frame = std::string("\x9E\x20$\x32" "DHMapName: desert\n\x9F", 23) + std::string(1, '\0');

	struct Case {
		const char* what;
		std::string payload;
		std::int32_t masterBefore;
		std::int32_t masterAfter;
		bool sent;
	};
	const Case cases[] = {
		{"another joins, not the master", UserAdded(2, "bob", 1), 0, 0, false},
		{"the own entry with master mark 1", UserAdded(1, "me", 1), 0, 1, true},
		{"another joins the master's room", UserAdded(3, "cid", 0), 1, 1, true},
		{"the own entry with master mark 0", UserAdded(1, "me", 0), 1, 0, false},
		// -1 marks a bright line of a player who is not the master.
		{"the own entry with master mark -1", UserAdded(1, "me", -1), 1, 0, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// Set for each row, so that a row does not depend on what the one before it left behind.
		IsRoomMaster = c.masterBefore;
		Dispatch(c.payload);
		EXPECT_EQ(IsRoomMaster, c.masterAfter);
		// A row that expects silence asks for one byte with a shorter wait, so any stray byte
		// fails it without slowing the test much.
		EXPECT_EQ(Hex(name.Receive(c.sent ? frame.size() : 1, c.sent ? 2000 : 200)), Hex(c.sent ? frame : ""));
	}
	// Without the panel the master sends nothing.
	CConsole::Destroy(CReplayDesc::WINDOW_ID);
	// The last row left the flag at 0. It must be 1 here, or the silence would prove nothing about
	// the closed panel.
	IsRoomMaster = 1;
	Dispatch(UserAdded(4, "dan", 0));
	EXPECT_EQ(name.Receive(1, 200), "");
	NameServerConnection.Close();
}

// Removals and updates share the closing of the countdown dialog but differ in their name rules. A
// removal takes an empty or over-long name, whereas an update needs 1 to 20 bytes. A message that
// is dropped as malformed leaves the dialog open.
TEST_F(RoomMessagesTest, RemovalAndUpdateCloseTheCountdownUnlessTheLastByteIsBang)
{
	EXPECT_EQ(DecodeRoomUserRemoved(View(UserRemoved("bob"))), std::optional<std::string_view>("bob"));
	EXPECT_EQ(DecodeRoomUserRemoved(View(UserRemoved(std::string(79, 'l')))),
		std::optional<std::string_view>(std::string(79, 'l')));
	// From 80 bytes on the decoder returns this fixed text instead of the name, so an over-long
	// removal still counts as a removal and closes the dialog below.
	EXPECT_EQ(DecodeRoomUserRemoved(View(UserRemoved(std::string(80, 'l')))),
		std::optional<std::string_view>("error wroomUser name len i"));
	const std::optional<RoomUserUpdateMessage> u = DecodeRoomUserUpdate(View(UserUpdate("bob", 4, '#')));
	ASSERT_TRUE(u.has_value());
	EXPECT_EQ(u->name, "bob");
	EXPECT_EQ(u->slotIcon, 4);
	// '#' is 35, less 32 gives 3: the same last byte supplies the place and, when it is '!', keeps
	// the countdown.
	EXPECT_EQ(u->place, 3);
	EXPECT_FALSE(u->keepsCountdown);

	std::string negative = UserRemoved("bob");
	negative[11] = 0x1F;
	std::string signedByte = UserRemoved("bob");
	// Read as signed, 0xA0 is -96, so the length is negative; read unsigned it would be 128.
	signedByte[11] = static_cast<char>(0xA0);
	std::string beyond = UserRemoved("bob");
	beyond[11] = static_cast<char>(32 + 40);
	struct Case {
		const char* what;
		std::string payload;
		bool closes;
	};
	const Case cases[] = {
		{"a user leaves", UserRemoved("bob"), true},
		{"an over-long name leaves", UserRemoved(std::string(90, 'l')), true},
		{"an empty name leaves", UserRemoved(""), true},
		{"a negative length", negative, false},
		{"a length byte of 0xA0", signedByte, false},
		{"a name past the payload", beyond, false},
		{"an update ending in '!'", UserUpdate("bob", 1, '!'), false},
		{"an update ending in '\"'", UserUpdate("bob", 1, '"'), true},
		{"an update ending in ' '", UserUpdate("bob", 1, ' '), true},
		{"an update of an empty name", UserUpdate("", 1, ' '), false},
		{"an update of 21 bytes", UserUpdate(std::string(21, 'u'), 1, ' '), false},
		{"an update of 20 bytes", UserUpdate(std::string(20, 'u'), 1, ' '), true},
		{"an update cut before its last byte", UserUpdate("bob", 1, ' ').substr(0, 8), false},
	};
	// The outcome must be the same with and without the user list, since closing the dialog does
	// not depend on finding the user.
	for (const bool withList : {true, false}) {
		for (const Case& c : cases) {
			SCOPED_TRACE(std::string(c.what) + (withList ? " (list)" : " (no list)"));
			// Some rows leave the dialog open, so it is removed and opened afresh each time.
			CConsole::Clear();
			if (withList)
				OpenUsers();
			OpenWindow(COUNTDOWN_DIALOG_ID);
			Dispatch(c.payload);
			EXPECT_EQ(IsOpen(COUNTDOWN_DIALOG_ID), !c.closes);
		}
	}
}

// The spinner follows the update's digit when the name is the own nickname. Another user's update
// leaves it alone, and without the spinner the own update must still pass quietly.
TEST_F(RoomMessagesTest, AnUpdateOfTheOwnNameSetsTheRoomSpinner)
{
	CNumBox* spinner = OpenNumBox(CNumBox::ROOM_SPINNER);
	ASSERT_NE(spinner, nullptr);
	spinner->value = 1;
	Dispatch(UserUpdate("bob", 5, ' '));
	EXPECT_EQ(spinner->value, 1);
	Dispatch(UserUpdate("me", 5, ' '));
	EXPECT_EQ(spinner->value, 5);
	CConsole::Destroy(CNumBox::ROOM_SPINNER);
	EXPECT_NO_THROW(Dispatch(UserUpdate("me", 6, ' ')));
}

// Each row starts from marker values, sends one settings message and compares everything it may
// change. Two kinds of bad input stand apart: a message of broken shape changes nothing, while a
// field out of range in a well-formed one is skipped and the others still apply.
TEST_F(RoomMessagesTest, RoomSettingsTable)
{
	testing_support::WriteBytes("maps/desert.json", "{\"players\":4}");
	testing_support::WriteBytes("maps/forest.json", "{\"players\":2}");
	LoadMapCatalogue();
	ASSERT_EQ(MapCount(), 2u);
	// Stage 1 has no quests but still counts, so the highest stage 2 makes three stages. Id 9 is
	// listed twice in stage 2, at index 1 and 2, and a lookup must give the first.
	testing_support::WriteBytes("kvaro/quests/q.json",
		"[{\"stage\":0,\"id\":4},{\"stage\":2,\"id\":7},{\"stage\":2,\"id\":9},{\"stage\":2,\"id\":9}]");
	LoadQuestCatalogue();
	ASSERT_EQ(QuestStageCount(), 3);

	// What a refused message leaves: the sentinel state set before each case.
	constexpr std::int32_t KEPT = 9;
	constexpr std::int32_t KEPT_MASTER = 7;
	struct Case {
		const char* what;
		std::string payload;
		std::int32_t type;    // the battle type afterwards
		std::int32_t stage;   // CurrentQuestStage afterwards
		std::int32_t quest;   // SelectedQuest afterwards
		std::int32_t check1;  // 20046
		std::int32_t check2;  // 20051
		const wchar_t* map;   // the selected map, "" for none
		std::int32_t master;  // IsRoomMaster afterwards
	};
	std::string negativeStage = Settings(2, 0, 9, 1, 1, "desert", "bob");
	// Byte 4 is the stage digit, which becomes -1. The message keeps its shape, so its other
	// fields are still applied.
	negativeStage[4] = 0x1F;
	std::string negativeMap = Settings(2, 2, 9, 1, 1, "desert", "bob");
	negativeMap[8] = 0x1F;
	std::string masterPast = Settings(2, 2, 9, 1, 1, "desert", "bob");
	// Byte 15 is the master length after "desert"; it announces five bytes where "bob" has three.
	masterPast[9 + 6] = static_cast<char>(32 + 5);
	std::string mapPast = Settings(2, 2, 9, 1, 1, "desert", nullptr);
	mapPast[8] = static_cast<char>(32 + 40);
	// In the first row id 9 of stage 2 becomes index 1, and the master "me" sets the flag to 1. A
	// stage is stored even when the catalogue lacks it or the quest id, but SelectedQuest then
	// keeps its old value. An unknown map clears the selection instead of keeping "forest". Master
	// names of 1 to 12 bytes set the flag; other lengths leave it as it was.
	const Case cases[] = {
		{"all fields, the own name as master", Settings(2, 2, 9, 1, 0, "desert", "me"), 2, 2, 1, 1, 0, L"desert", 1},
		{"another master", Settings(3, 2, 7, 0, 1, "forest", "bob"), 3, 2, 0, 0, 1, L"forest", 0},
		{"a type beyond the selector's", Settings(5, 0, 4, 1, 1, "desert", "bob"), KEPT, 0, 0, 1, 1, L"desert", 0},
		{"a quest id the stage lacks", Settings(0, 2, 5, 1, 1, "desert", "bob"), 0, 2, KEPT, 1, 1, L"desert", 0},
		{"a stage beyond the catalogue", Settings(0, 6, 9, 1, 1, "desert", "bob"), 0, 6, KEPT, 1, 1, L"desert", 0},
		{"a negative stage", negativeStage, 2, KEPT, KEPT, 1, 1, L"desert", 0},
		{"an unknown map", Settings(0, 0, 4, 1, 1, "swamp", "bob"), 0, 0, 0, 1, 1, L"", 0},
		{"no map name", Settings(0, 0, 4, 1, 1, "", "bob"), 0, 0, 0, 1, 1, L"", 0},
		{"a master name of 13 bytes stops there", Settings(4, 2, 7, 1, 1, "forest", "thirteenbytes"), 4, 2, 0, 1, 1,
			L"forest", KEPT_MASTER},
		{"an empty master name stops there", Settings(4, 2, 7, 1, 1, "forest", ""), 4, 2, 0, 1, 1, L"forest",
			KEPT_MASTER},
		{"a master name of 12 bytes", Settings(4, 2, 7, 1, 1, "forest", "twelve bytes"), 4, 2, 0, 1, 1, L"forest", 0},
		{"a negative map length", negativeMap, KEPT, KEPT, KEPT, KEPT, KEPT, L"forest", KEPT_MASTER},
		{"a master name past the payload", masterPast, KEPT, KEPT, KEPT, KEPT, KEPT, L"forest", KEPT_MASTER},
		{"a map name past the payload", mapPast, KEPT, KEPT, KEPT, KEPT, KEPT, L"forest", KEPT_MASTER},
		{"cut before the master length", Settings(2, 2, 9, 1, 1, "desert", nullptr), KEPT, KEPT, KEPT, KEPT, KEPT,
			L"forest", KEPT_MASTER},
		{"cut in the fields", Settings(2, 2, 9, 1, 1, "desert", nullptr).substr(0, 6), KEPT, KEPT, KEPT, KEPT, KEPT,
			L"forest", KEPT_MASTER},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		CConsole::Clear();
		auto* type = new CBattleType();
		CConsole::Append(type);
		CNumBox* check1 = OpenNumBox(CNumBox::ROOM_CHECK_1);
		CNumBox* check2 = OpenNumBox(CNumBox::ROOM_CHECK_2);
		ASSERT_NE(check1, nullptr);
		ASSERT_NE(check2, nullptr);
		ASSERT_NE(OpenUsers(), nullptr);
		type->value = KEPT;
		CurrentQuestStage = KEPT;
		SelectedQuest = KEPT;
		check1->value = KEPT;
		check2->value = KEPT;
		// "forest" is chosen beforehand so that a refused message, which keeps it, differs from an
		// unknown map, which ends with no selection.
		SelectMap(FindMapByName(kr::RangeW(L"forest")));
		IsRoomMaster = KEPT_MASTER;
		Dispatch(c.payload);
		EXPECT_EQ(type->value, c.type);
		EXPECT_EQ(CurrentQuestStage, c.stage);
		EXPECT_EQ(SelectedQuest, c.quest);
		EXPECT_EQ(check1->value, c.check1);
		EXPECT_EQ(check2->value, c.check2);
		EXPECT_EQ(SelectedName(), c.map);
		EXPECT_EQ(IsRoomMaster, c.master);
	}
	// Without any of the widgets the settings still choose the quest and the map.
	CConsole::Clear();
	IsRoomMaster = 7;
	Dispatch(Settings(1, 2, 9, 1, 1, "desert", "me"));
	EXPECT_EQ(CurrentQuestStage, 2);
	EXPECT_EQ(SelectedQuest, 1);
	EXPECT_EQ(SelectedName(), L"desert");
	// The message names "me" as master, yet the flag keeps its 7 because no user list is open.
	// That is why the rows above open one.
	EXPECT_EQ(IsRoomMaster, 7);
}

// Here a list box sits under the battle type's id, and the first digit is taken as its selection
// if it lies from 0 to count - 1.
TEST_F(RoomMessagesTest, ARoomSettingsListTakesASelectionInsideItsItems)
{
	auto* list = dynamic_cast<CListBox*>(
		CConsole::CreateAppended(CBattleType::WIDGET_ID, CListBox::TYPE_CODE, 0, 0, 100, 100));
	ASSERT_NE(list, nullptr);
	list->count = 3;
	list->selected = 0;
	// The order of the pairs matters because the selection carries over: 2 is taken, 3 is refused
	// and leaves 2, 0 is taken, and -1 is refused and leaves 0.
	for (const auto& [a, selected] : {std::pair{2, 2}, std::pair{3, 2}, std::pair{0, 0}, std::pair{-1, 0}}) {
		SCOPED_TRACE(a);
		// The added digit is an empty master name; without it the message would end too early and
		// be refused whole.
		Dispatch(Settings(a, 0, 0, 0, 0, "", nullptr) + D(0));
		EXPECT_EQ(list->selected, selected);
	}
}

// The message has no fields beyond its selector. Text 1295 goes to the chat and text 1296 to the
// notice.
TEST_F(RoomMessagesTest, TheRoomNoticeAddsItsLineAndShowsItsNotice)
{
	Dispatch(".x3");
	EXPECT_EQ(ChatLines(), (std::vector<std::string>{"& t1295"}));
	EXPECT_EQ(Narrow(NoticeText()), "t1296");
}

// The ring, the user list and the countdown dialog are opened so that a wrongly accepted message
// would leave a trace in one of them. The 40 bytes after ".x4" make sure that this selector is not
// ignored merely for being short.
TEST_F(RoomMessagesTest, OtherSelectorsAndShortMessagesDoNothing)
{
	CIndexMngr* ring = OpenRing();
	CWRUserMngr* users = OpenUsers();
	OpenWindow(COUNTDOWN_DIALOG_ID);
	for (const std::string& payload : {std::string("."), std::string(".x"), std::string(".x#"), std::string(".x1"),
			 std::string(".x4") + std::string(40, 'a'), std::string(".x!"), std::string(".x*"), std::string(".x+"),
			 std::string(".x,"), std::string(".x-"), std::string(".x2")}) {
		SCOPED_TRACE(payload);
		Dispatch(payload);
	}
	EXPECT_EQ(ring->entries, nullptr);
	EXPECT_EQ(users->First(), nullptr);
	EXPECT_TRUE(IsOpen(COUNTDOWN_DIALOG_ID));
	EXPECT_TRUE(ChatLines().empty());
	EXPECT_EQ(Narrow(NoticeText()), "");
}

TEST_F(RoomMessagesTest, AUserInfoMessageEndsTheOwnObjectMark)
{
	OwnMarkedObjectFlag = 1;
	// The name length is byte 5, the name takes bytes 6 to 8 and the sub-type is byte 9, so the
	// cut to nine bytes below ends just before the sub-type.
	std::string info(6 + 2 + 58, ' ');
	info[0] = '6';
	info[5] = static_cast<char>(32 + 3);
	info.replace(6, 3, "bob");
	info[9] = 'z';
	Dispatch(info.substr(0, 9));  // cut before its sub-type: nothing
	EXPECT_EQ(OwnMarkedObjectFlag, 1);
	Dispatch(info);
	EXPECT_EQ(OwnMarkedObjectFlag, 0);
}
