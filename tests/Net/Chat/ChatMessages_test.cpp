/*
 * Builds chat and friend-list packets byte by byte, feeds them to DispatchPacket and checks the
 * state they leave behind. The payload makers put length bytes and number fields together,
 * Dispatch delivers the result, and readers such as Lines and FriendNames turn global state into
 * values a test can compare. A chat line can reach the scene chat, a notice, the notice board, the
 * guild notice, a chat user's fields or a battle player's balloon, so tests often check that the
 * other places stayed untouched. That state is global: the fixture empties it around each test,
 * and loops over cases empty what they need again between cases.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Sound/SoundSystem.h"
#include "Fs/Roster/BattleRoster.h"
#include "Fs/BattleServices.h"
#include "Net/Base95.h"
#include "Net/Chat/ChatInput.h"
#include "Net/Chat/ChatMessages.h"
#include "Net/Chat/ChatUser.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/DispatchPacket.h"
#include "Net/NetTestSupport.h"
#include "Screens/Guild/GuildNotice.h"
#include "Screens/NoticeBoard.h"
#include "Screens/ScreenState.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::N;

// The size goes along with the pointer, so a payload may hold any byte, and a truncated one ends
// exactly where its string ends.
void Dispatch(const std::string& payload, PacketSource source = PacketSource::GameServer)
{
	DispatchPacket(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size(), source);
}

// A length byte and the bytes.
std::string S(const std::string& text)
{
	// Lengths are sent with 32 added: "Bob" becomes "#Bob", since 3 + 32 = 35 is '#'. The sum has
	// to fit one byte, so a text can have at most 223 bytes.
	return static_cast<char>(text.size() + 32) + text;
}

// A line with a sender: Named(' ', "Bob", "hi") gives # #Bob "hi, where the second # is the name's
// length 3 and the quote is the text's length 2. One byte separates the name from the next length.
std::string Named(char kind, const std::string& name, const std::string& text)
{
	return std::string("#") + kind + S(name) + " " + S(text);
}

// A line without a sender field: Plain('0', "alert") gives #0%alert, as 5 + 32 is '%'. Kinds that
// concern a user carry the name in brackets inside the text instead.
std::string Plain(char kind, const std::string& text)
{
	return std::string("#") + kind + S(text);
}

// The numbers follow the text at fixed widths of 3, 3, 1, 4 and 2 digits, with two filler bytes
// before the 4-digit value. A wrong width here would shift the fields after it.
std::string UserInfo(const std::string& text, int grade, int mark, int digit, int value, int level)
{
	return Plain('*', text) + N(static_cast<std::uint32_t>(grade), 3) + N(static_cast<std::uint32_t>(mark), 3)
		+ N(static_cast<std::uint32_t>(digit), 1) + "  " + N(static_cast<std::uint32_t>(value), 4)
		+ N(static_cast<std::uint32_t>(level), 2);
}

// "안녕" in CP949 and UTF-16.
const std::string HELLO_949 = "\xbe\xc8\xb3\xe7";
const std::wstring HELLO = L"\uc548\ub155";

// The parts of a chat message the tests compare. The sender stays empty when the chat ties the
// line to no user, even if the text shows a name, as with a replayed line.
struct Shown {
	char kind;
	std::wstring sender;
	std::wstring text;
	// Lets EXPECT_EQ compare whole vectors, so a surplus, missing or misplaced line fails as well
	// as a wrong text.
	bool operator==(const Shown&) const = default;
};

// Copies the messages, so the result stays as it was when later packets add lines.
std::vector<Shown> Lines()
{
	std::vector<Shown> lines;
	for (const SceneChatView::Message& m : SceneChatView::Messages())
		lines.push_back({m.kind, m.sender, m.text});
	return lines;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Shown.
// Without it a failure would not print the lines as readable text.
void PrintTo(const Shown& line, std::ostream* out)
{
	*out << "'" << line.kind << "' " << Narrow(line.sender) << " | " << Narrow(line.text);
}

// A widget of another class under an id, as another screen would have opened it.
class OtherWidget : public CIS {
public:
	int OnMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
	void Draw() override {}
};

// Puts a widget in the console that shares only the id with the real window. That is enough for
// code that asks whether an id is open, but not for code that also checks the class.
void OpenOther(std::int32_t id)
{
	CIS* widget = new OtherWidget;
	widget->id = id;
	CConsole::Append(widget);
}

// Goes through the console's creation by type code rather than a plain new, so the board is set up
// as a created window. The cast gives null for another class, hence the callers' asserts. The 240
// passed here returns in the expected thumb lengths.
CGongziWnd* OpenBoard()
{
	return dynamic_cast<CGongziWnd*>(CConsole::CreateAppended(CGongziWnd::WINDOW_ID, CGongziWnd::TYPE_CODE, 723, 12, 291, 240));
}

std::vector<std::string> FriendNames()
{
	std::vector<std::string> names;
	for (const ChatUserRef& user : FriendList())
		names.push_back(Narrow(std::wstring(user->Name().begin(), user->Name().end())));
	return names;
}

// Fills the next roster slot and raises the count, so the first player added is players[0]. The
// name must fit the 24-byte field and a slot must be free; neither is checked.
void AddRosterPlayer(std::int32_t id, const std::string& name)
{
	PLAYERINFO& player = BattleRoster.players[BattleRoster.count++];
	// Clears what an earlier case left in the slot. The zeros also end the name, because the copy
	// below adds no NUL.
	player = PLAYERINFO{};
	player.id = id;
	std::memcpy(player.name, name.data(), name.size());
	player.level = 77;  // the field after the balloon text: must stay
}

// Resets on both sides of a test: beforehand against leftovers of other tests, afterwards so that
// nothing is handed on. The base class is set up first and torn down last.
class ChatMessagesTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		ResetChatState();
	}
	void TearDown() override
	{
		ResetChatState();
		NetTest::TearDown();
	}
	// Static and free of test-specific setup, so loops can call it between cases. It leaves
	// ScreenState, ScreenMode and ChatMode alone; a case that depends on them sets them itself.
	static void ResetChatState()
	{
		ClearChatUserLists();
		NoticeLines.clear();
		NoticeLastIndex = -1;
		// At 0 the next t1510 line counts as the very first opening, which the board does not
		// store.
		NoticeStartCount = 0;
		NoticeBoardComplete = 0;
		GuildNotice.Clear();
		BattleRoster = BattleRosterState{};
		UserQueryToChat = 0;
		// A widget left open would still be found by its id and change how the next case's packets
		// are routed.
		CConsole::Clear();
		SceneChatView::ClearMessages();
		NoticeObject.Clear();
	}
};

}  // namespace

// Sends one packet per case and compares the complete chat, so an empty list means that the kind
// puts nothing there.
TEST_F(ChatMessagesTest, EveryKindShowsItsLine)
{
	struct Case {
		const char* what;
		int screenState;
		int screenMode;
		std::string payload;
		std::vector<Shown> shown;
	};
	// The value comes after the text and one separating byte; the number is not part of the
	// displayed line.
	const std::string userValue = Plain('2', "[Bob] 7") + " " + N(1234, 4);
	// The t1512 and t1513 in the expected texts are added on the receiving side: "Bob" of kind $
	// shows as "Bobt1513". In mode 8 an info line loses everything up to and including its first
	// %&, so "a%&b%&c" leaves "b%&c". User info takes the name out of the brackets but keeps the
	// brackets, while kind 2 leaves the text whole. In the lobby a team line is shown as a room
	// line of kind ' '.
	const Case cases[] = {
		{"room", 0, 0, Named(' ', "Bob", "hi"), {{' ', L"Bob", L"Bob:hi"}}},
		{"room, Korean", 0, 0, Named(' ', "Bob", HELLO_949), {{' ', L"Bob", L"Bob:" + HELLO}}},
		{"replayed room", 0, 0, Named('1', "Bob", "gg"), {{'1', L"", L"[R] Bob:gg"}}},
		{"whisper", 0, 0, Named('"', "Amy", HELLO_949), {{'"', L"Amy", L"Amy->" + HELLO}}},
		{"whisper echo", 0, 0, Named(')', "Amy", "ok"), {{')', L"Amy", L"Amy->ok"}}},
		{"team", SCREEN_WAITING_ROOM, 0, Named('#', "Bob", "go"), {{'#', L"Bob", L"Bob>>go"}}},
		{"team in the lobby", SCREEN_LOBBY, 0, Named('#', "Bob", "go"), {{' ', L"Bob", L"Bob:go"}}},
		{"suffixed", 0, 0, Plain('$', "Bob"), {{'$', L"", L"Bobt1513"}}},
		{"info", 0, 0, Plain('&', "a%&b"), {{'&', L"", L"[INFO] a%&b"}}},
		{"info in mode 8", 0, 8, Plain('&', "a%&b%&c"), {{'&', L"", L"[INFO] b%&c"}}},
		{"info in mode 8 without mark", 0, 8, Plain('&', "ab"), {{'&', L"", L"[INFO] ab"}}},
		{"prefixed", 0, 0, Plain('\'', "Amy"), {{'\'', L"", L"t1512Amy"}}},
		{"plain", 0, 0, Plain('(', "note"), {{'(', L"", L"note"}}},
		{"board", 0, 0, Plain(',', "board line"), {{',', L"", L"board line"}}},
		{"alert", 0, 0, Plain('0', "alert"), {}},
		{"user value", 0, 0, userValue, {{'2', L"Bob", L"[Bob] 7"}}},
		{"user value without brackets", 0, 0, Plain('2', "Bob 7") + " " + N(1, 4), {{'2', L"", L"Bob 7"}}},
		{"guild notice", 0, 0, Plain('3', "Guild: meet"), {{'3', L"", L"Guild: meet"}}},
		{"user info", 0, 0, UserInfo("[Bob] lobby", 3, 12, 1, 9999, 42), {{'*', L"Bob", L"[] lobby"}}},
		{"user info without brackets", 0, 0, UserInfo("Bob lobby", 3, 12, 1, 9999, 42), {}},
		{"user info with empty brackets", 0, 0, UserInfo("[] lobby", 3, 12, 1, 9999, 42), {}},
		{"unlisted kind", 0, 0, Plain('+', "x"), {}},
		{"unlisted kind z", 0, 0, Named('z', "Bob", "x"), {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ResetChatState();
		ScreenState = c.screenState;
		ScreenMode = c.screenMode;
		Dispatch(c.payload);
		EXPECT_EQ(Lines(), c.shown);
	}
}

TEST_F(ChatMessagesTest, IgnoredSendersAreSilencedWhereTheKindSaysSo)
{
	struct Case {
		char kind;
		int screenState;
		bool shown;
	};
	// A team line obeys the ignore list only in the lobby, where it is treated as a room line. A
	// whisper echo and a replayed line are shown despite the ignored name.
	const Case cases[] = {
		{' ', 0, false}, {'"', 0, false}, {'#', SCREEN_LOBBY, false}, {'#', SCREEN_WAITING_ROOM, true},
		{')', 0, true}, {'1', 0, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(1, c.kind) + " in " + std::to_string(c.screenState));
		ResetChatState();
		// The user has to be made and ignored anew after each reset, because clearing the lists
		// can release it. Ignoring shows a notice of its own, so the notice and the chat are
		// emptied before the packet goes out.
		FindOrAddChatUser(L"Bob")->Ignore();
		NoticeObject.Clear();
		SceneChatView::ClearMessages();
		ScreenState = c.screenState;
		ScreenMode = 1;  // a battle: the speech step would run for a room line
		AddRosterPlayer(5, "Bob");
		Dispatch(Named(c.kind, "Bob", "hi"));
		EXPECT_EQ(Lines().size(), c.shown ? 1u : 0u);
		// Holds for the shown cases too, since none of them is a room line. For the ignored room
		// line it proves that the filter stops the balloon along with the chat line.
		EXPECT_EQ(BattleRoster.players[0].balloonShown, 0);
		EXPECT_EQ(BattleRoster.players[0].balloonText[0], '\0');
		EXPECT_TRUE(WhisperPartners().empty());
	}
}

TEST_F(ChatMessagesTest, WhisperMakesTheSenderTheNewestPartner)
{
	Dispatch(Named('"', "Amy", "psst"));
	Dispatch(Named(')', "Zed", "echo"));  // the echo is no partner
	// Zed's line came last, so Amy is still the current partner only if the echo left the list
	// alone.
	ASSERT_NE(CurrentWhisperPartner(), nullptr);
	EXPECT_EQ(std::wstring(CurrentWhisperPartner()->Name().begin(), CurrentWhisperPartner()->Name().end()), L"Amy");
	EXPECT_EQ(WhisperPartners().size(), 1u);
}

TEST_F(ChatMessagesTest, LobbyTeamLineEndsTeamChatOnly)
{
	struct Case {
		int screenState;
		std::uint8_t before;
		std::uint8_t after;
	};
	// Only the pair of lobby and mode 1 changes anything, to 0. Mode 2 survives the same line, and
	// so does mode 1 in the waiting room.
	const Case cases[] = {
		{SCREEN_LOBBY, 1, 0}, {SCREEN_LOBBY, 2, 2}, {SCREEN_LOBBY, 0, 0}, {SCREEN_WAITING_ROOM, 1, 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.screenState * 10 + c.before);
		ScreenState = c.screenState;
		ChatMode = c.before;
		Dispatch(Named('#', "Bob", "go"));
		EXPECT_EQ(ChatMode, c.after);
	}
}

TEST_F(ChatMessagesTest, AlertPlaysItsSoundAndShowsTheTextAsNotice)
{
	AddSound(30);
	soundDevice.AddRef();  // the reference the sound system takes over
	TheSoundSystem().AttachDevice(&soundDevice, nullptr);
	// The sound is loaded up front so that the packet has a buffer to copy; the assert keeps a
	// failed load from looking like a silent alert.
	ASSERT_EQ(TheSoundSystem().LoadSound(30).id, 30u);
	Dispatch(Plain('0', HELLO_949));
	EXPECT_EQ(NoticeText(), HELLO);
	EXPECT_EQ(NoticeObject.ExpiryTick(), world.tick + 3300);
	// The loaded buffer itself is not what plays: the alert has to leave exactly one live copy of
	// it, started once.
	const std::vector<fake::Buffer*> copies = soundDevice.LiveCopiesOf(TheSoundSystem().LoadedBuffer(30));
	ASSERT_EQ(copies.size(), 1u);
	EXPECT_EQ(copies[0]->plays, 1);
	EXPECT_TRUE(Lines().empty());
}

TEST_F(ChatMessagesTest, UserValueAndUserInfoFillTheUser)
{
	// An x stands where a space was sent before, which shows that the byte between text and value
	// does not count.
	Dispatch(Plain('2', "[Bob] 7") + "x" + N(1234, 4));
	EXPECT_EQ(FindChatUser(L"Bob")->fourDigitValue, 1234);
	// The brackets are found inside the text, not just at its start. The large numbers check the
	// full width of the fields: three base-95 digits reach 857374, so 12345 fits, and 99999 fits
	// in four.
	Dispatch(UserInfo("x[Amy]y", 3, 12345, 7, 99999, 42));
	ChatUser* amy = FindChatUser(L"Amy");
	ASSERT_NE(amy, nullptr);
	EXPECT_EQ(amy->grade, 3);
	EXPECT_EQ(amy->guildMark, 12345);
	EXPECT_EQ(amy->oneDigitValue, 7);
	EXPECT_EQ(amy->fourDigitValue, 99999);
	EXPECT_EQ(amy->level, 42);
	EXPECT_EQ(Lines().back(), (Shown{'*', L"Amy", L"x[]y"}));
	// The two bytes before the 4-digit value are not read.
	Dispatch(Plain('*', "[Cid]") + N(1, 3) + N(2, 3) + N(3, 1) + "\x7f\x01" + N(4, 4) + N(5, 2));
	EXPECT_EQ(FindChatUser(L"Cid")->fourDigitValue, 4);
	EXPECT_EQ(FindChatUser(L"Cid")->level, 5);
}

TEST_F(ChatMessagesTest, UserInfoJoinsTheListWhileTheInvitationListIsOpenUnlessAsked)
{
	struct Case {
		bool listOpen;
		std::int32_t queryToChat;
		bool listed;
	};
	// An entry goes to the list only if the window is open and no query to the chat is pending. It
	// is then kept out of the chat, so each case ends in exactly one of the two places.
	const Case cases[] = {{true, 0, true}, {true, 1, false}, {false, 0, false}, {false, 1, false}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.listOpen * 10 + c.queryToChat);
		ResetChatState();
		if (c.listOpen)
			OpenOther(20102);
		UserQueryToChat = c.queryToChat;
		Dispatch(UserInfo("[Bob] lobby", 1, 2, 3, 4, 5));
		EXPECT_EQ(UserInfoCount(), c.listed ? 1u : 0u);
		EXPECT_EQ(Lines().size(), c.listed ? 0u : 1u);
		// The user's fields are filled whichever way the line went.
		EXPECT_EQ(FindChatUser(L"Bob")->level, 5);
	}
}

TEST_F(ChatMessagesTest, UserInfoWithoutBracketsMakesNoUser)
{
	// Compared with a count taken beforehand rather than with 0, because users nobody holds stay
	// in the registry and may come from earlier tests.
	const std::uint32_t users = ChatUserCount();
	Dispatch(UserInfo("nobody here", 1, 2, 3, 4, 5));
	EXPECT_EQ(ChatUserCount(), users);
	EXPECT_TRUE(Lines().empty());
}

TEST_F(ChatMessagesTest, GuildNoticeLineStoresTheTextFromItsColon)
{
	struct Case {
		std::string text;
		std::wstring notice;
	};
	// The cut is made at the first colon, which stays in the notice: "a:b:c" gives ":b:c". Without
	// a colon the whole text is stored.
	const Case cases[] = {
		{"Guild: meet at 9", L": meet at 9"},
		{"meet at 9", L"meet at 9"},
		{"a:b:c", L":b:c"},
		{HELLO_949 + ":" + HELLO_949, L":" + HELLO},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		ResetChatState();
		Dispatch(Plain('3', c.text));
		EXPECT_EQ(std::wstring(GuildNotice.begin(), GuildNotice.end()), c.notice);
		EXPECT_EQ(Lines().size(), 1u);
	}
	// An empty text changes nothing; one longer than the guild screen holds is shown in the
	// chat and leaves the notice as it was.
	Dispatch(Plain('3', ""));
	// The expected text is the one the loop's last case stored, so the order of these cases
	// matters.
	EXPECT_EQ(std::wstring(GuildNotice.begin(), GuildNotice.end()), L":" + HELLO);
	// 129 is one over the limit, and 128 below is the longest text that is stored. The length byte
	// is 129 + 32 = 161, so it also has to be read as unsigned.
	Dispatch(Plain('3', std::string(129, 'x')));
	EXPECT_EQ(std::wstring(GuildNotice.begin(), GuildNotice.end()), L":" + HELLO);
	EXPECT_EQ(Lines().back().text, std::wstring(129, L'x'));
	Dispatch(Plain('3', std::string(128, 'y')));
	EXPECT_EQ(std::wstring(GuildNotice.begin(), GuildNotice.end()), std::wstring(128, L'y'));
}

TEST_F(ChatMessagesTest, NoticeBoardTakesLinesFromTheSecondOpeningToTheClosing)
{
	// Run with and without the window, because the lines are collected whether or not a board is
	// there to show them.
	for (const bool boardOpen : {true, false}) {
		SCOPED_TRACE(boardOpen);
		ResetChatState();
		CGongziWnd* board = boardOpen ? OpenBoard() : nullptr;
		ASSERT_EQ(board != nullptr, boardOpen);
		Dispatch(Plain(',', "t1510"));  // the very first opening: the chat's alone
		EXPECT_TRUE(NoticeLines.empty());
		EXPECT_EQ(NoticeStartCount, 2);
		// This opening is stored. With the 14 lines after it the board holds 15 entries, indices 0
		// to 14, when the closing arrives.
		Dispatch(Plain(',', "t1510"));
		for (int i = 0; i < 14; ++i)
			Dispatch(Plain(',', "line" + std::to_string(i)));
		EXPECT_EQ(NoticeBoardComplete, 0);
		if (boardOpen) {
			EXPECT_FALSE(board->thumbShown);  // nothing asked the board yet
		}
		// The closing mark is recognised in the middle of a line, and the line carrying it is
		// still stored.
		Dispatch(Plain(',', "end t1511 end"));
		EXPECT_EQ(NoticeBoardComplete, 1);
		// The index is taken before the closing line itself joins.
		EXPECT_EQ(NoticeLastIndex, 14);
		if (boardOpen) {
			EXPECT_TRUE(board->thumbShown);
			// 13 lines fit without scrolling and each further one shortens the thumb by 10. The 15
			// lines present before the closing give 240 - 87 - 20 = 133.
			EXPECT_EQ(board->thumbLength, 240 - 87 - 10 * (15 - 13));
		}
		// After the closing the board takes nothing more, not even a new opening; both lines reach
		// the chat only.
		Dispatch(Plain(',', "after"));
		Dispatch(Plain(',', "t1510"));
		// One opening, 14 lines and the closing make 16. The chat has three more, the first
		// opening and the two lines after the closing, which makes 19.
		ASSERT_EQ(NoticeLines.size(), 16u);
		EXPECT_EQ(NoticeLines.front(), "t1510");
		EXPECT_EQ(NoticeLines[1], "line0");
		EXPECT_EQ(NoticeLines.back(), "end t1511 end");
		// Every line went to the chat.
		EXPECT_EQ(Lines().size(), 19u);
		EXPECT_EQ(Lines().back(), (Shown{',', L"", L"t1510"}));
	}
}

// A line needs no opening to be stored; the first opening is left out without stopping the lines
// around it.
TEST_F(ChatMessagesTest, BoardLinesBeforeAnyOpeningGoOnTheBoard)
{
	Dispatch(Plain(',', "early"));
	Dispatch(Plain(',', "t1510"));  // the first opening: chat only
	Dispatch(Plain(',', "more"));
	EXPECT_EQ(NoticeLines, (std::vector<std::string>{"early", "more"}));
}

TEST_F(ChatMessagesTest, LongBoardLineGoesOnInPiecesThatKeepDoubleByteCharactersWhole)
{
	// 100 bytes: 39 single bytes and then double-byte characters, so that byte 40 is the
	// second half of one, with a single byte among them.
	std::string text(39, 'a');
	// From 39 bytes, 16 pairs lead to 71, where the single b goes in. Up to there the pairs begin
	// at odd offsets, from 72 on at even ones, so later cuts meet a different alignment than the
	// first.
	while (text.size() < 98)
		text += text.size() == 71 ? std::string("b") : std::string("\xb0\xa1");
	text += "cd";
	ASSERT_EQ(text.size(), 100u);
	Dispatch(Plain(',', text));
	ASSERT_GE(NoticeLines.size(), 3u);
	EXPECT_EQ(NoticeLines[0], std::string(39, 'a'));
	std::string joined;
	for (const std::string& piece : NoticeLines) {
		SCOPED_TRACE(piece.size());
		EXPECT_LE(piece.size(), 40u);
		EXPECT_FALSE(piece.empty());
		// A piece ends on a character boundary: its lead bytes all have their second byte.
		std::size_t at = 0;
		// Steps two bytes from a byte with the high bit set and one from any other. A piece cut
		// after a lead byte would end with at one beyond its size.
		while (at < piece.size())
			at += (static_cast<unsigned char>(piece[at]) & 0x80) != 0 ? 2 : 1;
		EXPECT_EQ(at, piece.size());
		joined += piece;
	}
	// Joining the pieces must give the text back, so no byte is lost, doubled or replaced at a
	// cut.
	EXPECT_EQ(joined, text);
	EXPECT_EQ(Lines().size(), 1u);
}

// Finding the board checks the class as well as the id. The 21 lines are more than the 13 that
// fit, so a mistaken match would get as far as the scroll bar.
TEST_F(ChatMessagesTest, BoardIdOfAnotherWidgetIsNoBoard)
{
	OpenOther(CGongziWnd::WINDOW_ID);
	EXPECT_EQ(FindGongziWnd(), nullptr);
	for (int i = 0; i < 20; ++i)
		Dispatch(Plain(',', "x"));
	Dispatch(Plain(',', "t1511"));
	EXPECT_EQ(NoticeBoardComplete, 1);
	EXPECT_EQ(NoticeLines.size(), 21u);
}

TEST_F(ChatMessagesTest, BoardThumbFollowsTheLineCount)
{
	struct Case {
		int lines;
		bool shown;
		std::int32_t length;
	};
	// Up to 13 lines there is no thumb. 14 lines give 143 and 20 give 83; 40 would give 153 - 270
	// = -117, so the minimum of 14 applies.
	const Case cases[] = {{0, false, 0}, {13, false, 0}, {14, true, 240 - 87 - 10}, {20, true, 240 - 87 - 70}, {40, true, 14}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.lines);
		// Removes the previous case's board, so that the lookup by id can only return the new one.
		CConsole::Clear();
		// The lines must be there before the board opens, because opening it sets NoticeLastIndex
		// from their number; with no lines that is -1.
		NoticeLines.assign(static_cast<std::size_t>(c.lines), "x");
		CGongziWnd* board = OpenBoard();
		ASSERT_NE(board, nullptr);
		ASSERT_EQ(FindGongziWnd(), board);
		board->UpdateScrollBar();
		EXPECT_EQ(board->thumbShown, c.shown);
		if (c.shown) {
			EXPECT_EQ(board->thumbStep, 10);
			EXPECT_EQ(board->thumbLength, c.length);
		}
		EXPECT_EQ(NoticeLastIndex, c.lines - 1);  // initialising scrolled to the newest line
	}
}

TEST_F(ChatMessagesTest, RoomLineInBattleBecomesTheSpeakersBalloon)
{
	struct Case {
		int screenMode;
		bool marked;
	};
	// Balloons appear in modes 1 and 3 only; the neighbouring values 0, 2 and 4 guard against a
	// range check.
	const Case cases[] = {{1, true}, {3, true}, {0, false}, {2, false}, {4, false}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.screenMode);
		ResetChatState();
		ScreenMode = c.screenMode;
		// Amy takes the first slot, so Bob's balloon in the second proves that the speaker was
		// looked up by name.
		AddRosterPlayer(4, "Amy");
		AddRosterPlayer(9, "Bob");
		// A distinctive tick tells a stamped balloon from the 0 of a cleared slot.
		world.tick = 424242;
		Dispatch(Named(' ', "Bob", "hello"));
		const PLAYERINFO& bob = BattleRoster.players[1];
		EXPECT_EQ(bob.balloonShown, c.marked ? 1 : 0);
		EXPECT_EQ(bob.balloonTick, c.marked ? 424242u : 0u);
		EXPECT_STREQ(bob.balloonText, c.marked ? "hello" : "");
		EXPECT_EQ(BattleRoster.players[0].balloonShown, 0);
		EXPECT_EQ(Lines().size(), 1u);
	}
	// Another kind never speaks.
	ResetChatState();
	ScreenMode = 1;
	AddRosterPlayer(9, "Bob");
	Dispatch(Named('#', "Bob", "team"));
	Dispatch(Named('1', "Bob", "replayed"));
	EXPECT_EQ(BattleRoster.players[0].balloonShown, 0);
}

TEST_F(ChatMessagesTest, SpeechCopiesStayWithinTheirBuffers)
{
	ScreenMode = 1;
	// A 200-byte text whose 127th byte begins a double-byte character: the balloon keeps
	// the 126 bytes before it and its NUL, and nothing after the balloon is touched.
	std::string text(126, 'a');
	while (text.size() < 200)
		text += "\xb0\xa1";
	ASSERT_EQ(text.size(), 200u);
	AddRosterPlayer(9, "Bob");
	Dispatch(Named(' ', "Bob", text));
	const PLAYERINFO& bob = BattleRoster.players[0];
	EXPECT_EQ(bob.balloonShown, 1);
	EXPECT_EQ(std::string(bob.balloonText), std::string(126, 'a'));
	for (char rest : std::string(bob.balloonText + 126, bob.balloonText + PLAYERINFO::BALLOON_BYTES))
		EXPECT_EQ(rest, '\0');
	EXPECT_EQ(bob.level, 77);
	ASSERT_EQ(Lines().size(), 1u);
	// "Bob:" is 4 characters, and the 74 bytes after the 126 letters are 37 double-byte
	// characters: 167 in all.
	EXPECT_EQ(Lines()[0].text.size(), 4u + 126 + 37);  // the chat keeps the whole text

	// A 40-byte name fits no roster name: the player whose name is its first 20 bytes stays.
	const std::string longName = std::string(20, 'n') + std::string(20, 'm');
	ResetChatState();
	ScreenMode = 1;
	// The name is the sender's first 20 bytes, so a lookup that shortened the long name would
	// match it and start a balloon.
	AddRosterPlayer(3, longName.substr(0, 20));
	Dispatch(Named(' ', longName, "hi"));
	EXPECT_EQ(BattleRoster.players[0].balloonShown, 0);
	EXPECT_EQ(BattleRoster.players[0].level, 77);
	EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(ChatMessagesTest, ShortOrMalformedMessagesShowNothing)
{
	// Most of these stop short of what their length byte promises: "# #Bo" announces 3 bytes of
	// name and has 2. In the last one the digits " !*8" are 0, 1, 10 and 24, so 9025 + 950 + 24 =
	// 9999, after which just one of the two level digits is left.
	const std::string cases[] = {
		"#",
		"# ",
		"# #Bo",
		"# #Bob",
		"# #Bob ",
		"# #Bob \"h",
		"#1#Bob \"g",      // the replayed line's n + m + 5 passes the end
		"# \x1f" "Bob \"hi",  // a length byte below 32
		"# #Bob \x1f" "hi",
		"#)#Amy",
		"##",
		"#$",
		"#$%ab",
		"#&\x10" "abc",
		"#0",
		"#0%al",
		"#,",
		"#,%bo",
		"#2'[Bob] 7",
		"#2'[Bob] 7 " "  ,",  // one digit short
		"#3%ab",
		"#*+[Bob] lobby",
		"#*+[Bob] lobby" "  #" "  ," "!" "  " " !*8" " ",  // the level one digit short
	};
	for (const std::string& payload : cases) {
		SCOPED_TRACE(Hex(payload));
		ResetChatState();
		ScreenMode = 1;
		// With Bob in the roster and mode 1 set, a damaged room line that got through would show
		// up as a balloon as well.
		AddRosterPlayer(9, "Bob");
		// The count must not move either: a message is not to create its user before the whole of
		// it has proved readable.
		const std::uint32_t users = ChatUserCount();
		Dispatch(payload);
		EXPECT_TRUE(Lines().empty());
		EXPECT_EQ(NoticeText(), L"");
		EXPECT_TRUE(NoticeLines.empty());
		EXPECT_TRUE(GuildNotice.IsEmpty());
		EXPECT_EQ(BattleRoster.players[0].balloonShown, 0);
		EXPECT_EQ(ChatUserCount(), users);
	}
}

// The replay source has to give the same line as the game server does for the same bytes.
TEST_F(ChatMessagesTest, ReplayedRoomLineShowsThroughTheReplayRoad)
{
	Dispatch(Named('1', "Bob", "gg"), PacketSource::Replay);
	EXPECT_EQ(Lines(), (std::vector<Shown>{{'1', L"", L"[R] Bob:gg"}}));
}

TEST_F(ChatMessagesTest, WholeFriendListAddsTheNamedEntriesInOrder)
{
	// The byte after J picks the action: a space sends the whole list, ! adds one friend and a
	// double quote removes one.
	std::string list = "J  ";
	const char* names[] = {"Amy", "", "Bob", "", "", "Cid"};
	// The list has 20 entries, each a name and one unread byte. Empty names are skipped without
	// ending the list, which Dan at index 12, after a gap, confirms.
	for (int i = 0; i < 20; ++i)
		list += S(i < 6 ? names[i] : (i == 12 ? "Dan" : "")) + "x";
	Dispatch(list);
	EXPECT_EQ(FriendNames(), (std::vector<std::string>{"Amy", "Bob", "Cid", "Dan"}));
	EXPECT_EQ(NoticeText(), L"");  // added quietly
	// Sent again, nobody is added twice.
	Dispatch(list);
	EXPECT_EQ(FriendList().size(), 4u);
}

TEST_F(ChatMessagesTest, FriendListEndingEarlyKeepsWhatCameBefore)
{
	struct Case {
		const char* what;
		std::string payload;
		std::vector<std::string> friends;
	};
	// Entries are added as they are read, so a cut loses only what follows it. The unread byte
	// after a name may be missing. A length byte of 31 means -1: that entry is skipped and reading
	// goes on with Amy behind it.
	const Case cases[] = {
		{"ends after two entries", "J  " + S("Amy") + "x" + S("Bob") + "x", {"Amy", "Bob"}},
		{"ends inside a name", "J  " + S("Amy") + "x" + S("Bob").substr(0, 3), {"Amy"}},
		{"ends before the unread byte", "J  " + S("Amy"), {"Amy"}},
		{"nothing after the header", "J  ", {}},
		{"no header", "J ", {}},
		{"negative length adds nothing", "J  \x1f" "x" + S("Amy") + "x", {"Amy"}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ClearChatUserLists();
		Dispatch(c.payload);
		EXPECT_EQ(FriendNames(), c.friends);
	}
}

TEST_F(ChatMessagesTest, OneFriendIsAddedOrRemovedByPosition)
{
	Dispatch("J! " + S("Amy"));
	Dispatch("J! " + S("Bob"));
	Dispatch("J! " + S("Cid"));
	Dispatch("J! " + S("Amy"));  // already a friend
	EXPECT_EQ(FriendNames(), (std::vector<std::string>{"Amy", "Bob", "Cid"}));
	// Refused: an empty name, a name over 20 bytes, a name past the end.
	Dispatch("J! " + S(""));
	Dispatch("J! " + S(std::string(21, 'z')));
	Dispatch("J! " + S("Dan").substr(0, 3));
	Dispatch("J!");
	EXPECT_EQ(FriendNames(), (std::vector<std::string>{"Amy", "Bob", "Cid"}));

	struct Case {
		std::string payload;
		std::vector<std::string> friends;
	};
	// The cases share one list and run in order. The position byte is unsigned with 32 added, so
	// 0x80 is 128 - 32 = 96. The ! is position 1 and removes Bob, then the space, position 0,
	// removes Amy.
	const Case removals[] = {
		{"J\"\x1f", {"Amy", "Bob", "Cid"}},  // position -1
		{"J\"\x01", {"Amy", "Bob", "Cid"}},  // position -31
		{"J\"\x80", {"Amy", "Bob", "Cid"}},  // position 96, past the end
		{"J\"#", {"Amy", "Bob", "Cid"}},     // position 3, just past the end
		{"J\"", {"Amy", "Bob", "Cid"}},      // no position
		{"J\"!", {"Amy", "Cid"}},
		{"J\" ", {"Cid"}},
	};
	for (const Case& c : removals) {
		SCOPED_TRACE(Hex(c.payload));
		Dispatch(c.payload);
		EXPECT_EQ(FriendNames(), c.friends);
	}
}

TEST_F(ChatMessagesTest, EnteringABattleFieldEmptiesTheRoster)
{
	AddRosterPlayer(9, "Bob");
	StartBattleField(L"map", 1);
	// The emptied count also ends name lookups, so a player of the previous battle is no longer
	// found.
	EXPECT_EQ(BattleRoster.count, 0u);
	EXPECT_EQ(FindBattlePlayerIdByName(kr::RangeA("Bob")), -1);
}

TEST_F(ChatMessagesTest, RosterLookupsTakeTheFirstMatchByExactName)
{
	// The ids differ from the slot indices, so a lookup returning an index instead of an id would
	// fail. The two Bobs settle which of two equal names wins.
	AddRosterPlayer(4, "Amy");
	AddRosterPlayer(9, "Bob");
	AddRosterPlayer(11, "Bob");
	EXPECT_EQ(FindBattlePlayerIdByName(kr::RangeA("Bob")), 9);
	EXPECT_EQ(FindBattlePlayerIdByName(kr::RangeA("Bo")), -1);
	EXPECT_EQ(FindBattlePlayerIdByName(kr::RangeA("Bobby")), -1);
	EXPECT_EQ(FindBattlePlayerIdByName(kr::RangeA("")), -1);
	// A full 24-byte name without its NUL is compared within the field.
	PLAYERINFO& full = BattleRoster.players[BattleRoster.count++];
	full = PLAYERINFO{};
	full.id = 20;
	std::memset(full.name, 'f', sizeof full.name);
	EXPECT_EQ(FindBattlePlayerIdByName(kr::RangeA(std::string(24, 'f').c_str())), 20);
	world.tick = 777;
	// Balloons are started by id: 11 is the second Bob, in slot 2, and his namesake in slot 1 must
	// stay silent.
	StartChatBalloon(11);
	EXPECT_EQ(BattleRoster.players[2].balloonShown, 1);
	EXPECT_EQ(BattleRoster.players[2].balloonTick, 777u);
	EXPECT_EQ(BattleRoster.players[1].balloonShown, 0);
	StartChatBalloon(12345);  // not in the roster: nothing
	// A count beyond the slots is not trusted.
	BattleRoster.count = 200;
	EXPECT_EQ(FindBattlePlayer(-5), nullptr);
}
