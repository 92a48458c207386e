// Finished chat lines and chat commands against listening sockets that stand for the name
// and game servers: the frames each line sends, byte for byte and on which connection,
// the refusals told as chat notes, flood control on the test's clock, and the dialogs the
// commands open.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Net/NetTestSupport.h"
#include "Fs/Status/PlayerStatus.h"
#include "Net/Chat/ChatInput.h"
#include "Net/Chat/ChatUser.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/Requests.h"
#include "Net/RoomState.h"
#include "Net/SessionMessages.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenState.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/ChatField.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/WidgetFactory.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::D;

// The frame a sender must write: class, payload, end byte and NUL.
std::string Expect(char cls, const std::string& payload) { return Frame(cls, payload) + std::string(1, '\0'); }
// S(x): the length byte and the bytes.
std::string S(const std::string& text) { return static_cast<char>(text.size() + 32) + text; }
// D(x) and N2..N5(x).
std::string N(std::uint32_t v, int digits)
{
	std::string out(static_cast<std::size_t>(digits), ' ');
	for (int i = digits - 1; i >= 0; --i) {
		out[static_cast<std::size_t>(i)] = static_cast<char>(v % 95 + 32);
		v /= 95;
	}
	return out;
}

// An ordinary line as the room hears it, and to all channels and the guild.
std::string Ordinary(const std::string& text, char mode = ' ') { return Expect('$', std::string("\"") + mode + S(text)); }
std::string ToChannel(char mode, const std::string& text) { return Expect('#', std::string("\"") + mode + S(text)); }
std::string UserPage(char cls, int mode, std::uint32_t first) { return Expect(cls, "9" + D(mode) + N(first, 4) + N(first + 9, 4)); }
std::string UserByName(char cls, const std::string& name) { return Expect(cls, "9" + D(1) + S(name)); }

// Requests that each connection gets after a case, so that a case that sent too much, or
// sent to the wrong server, shows up before them.
const std::string NAME_SENTINEL = Expect('$', "C");
const std::string GAME_SENTINEL = Expect('$', "M" + N(1, 5));

class ChatInputTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		ResetState();
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
		ASSERT_TRUE(name.Accept());
	}
	void TearDown() override
	{
		ResetState();
		NetTest::TearDown();
	}
	static void ResetState()
	{
		ResetChatInputState();
		ClearChatUserLists();
		InBattleRoom = false;
		IsRoomMaster = 0;
		CurrentChannelKind = 0;
		CConsole::Clear();
	}
	void ConnectGame()
	{
		ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
		ASSERT_TRUE(game.Accept());
	}
	void SetNickname(const std::string& nick) { OwnNickname.Set(nick, [] { return 0; }); }

	// What each server received up to the sentinel that follows it, sentinel removed
	// (everything received when it is missing).
	static std::string UpToSentinel(LoopbackServer& server, const std::string& expected, const std::string& sentinel)
	{
		std::string got = server.Receive(expected.size() + sentinel.size(), 1000);
		if (got.size() >= sentinel.size() && got.compare(got.size() - sentinel.size(), sentinel.size(), sentinel) == 0)
			got.resize(got.size() - sentinel.size());
		return got;
	}
	// Checks that the name server got exactly nameFrames and the game server (connected
	// or not) exactly gameFrames since the last check.
	void ExpectSent(const std::string& nameFrames, const std::string& gameFrames)
	{
		SendRequestC();
		EXPECT_EQ(Hex(UpToSentinel(name, nameFrames, NAME_SENTINEL)), Hex(nameFrames)) << "name server";
		if (GameServerConnection.IsConnected()) {
			SendMReply(1);
			EXPECT_EQ(Hex(UpToSentinel(game, gameFrames, GAME_SENTINEL)), Hex(gameFrames)) << "game server";
		} else {
			EXPECT_EQ(gameFrames, "");
		}
	}

	LoopbackServer name;
	LoopbackServer game;
};

}  // namespace

TEST(ParseIntW, ReadsLettersAndDigitsAsBaseTenDigits)
{
	struct Case {
		const wchar_t* text;
		std::int32_t value;
	};
	const Case cases[] = {
		{L"12", 12}, {L"1,2", 12}, {L"1a", 20}, {L"", 0}, {L"Z", 35}, {L"z9", 359}, {L"-5", 5},
		{L" 0 0 7", 7}, {L"\uac00" L"3", 3},
		{L"4294967301", 5},  // 32 bits: the value wraps
		{L"2147483648", INT32_MIN},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(Narrow(c.text));
		EXPECT_EQ(ParseIntW(c.text, static_cast<std::uint32_t>(std::wstring(c.text).size())), c.value);
	}
	// Only count units are read.
	EXPECT_EQ(ParseIntW(L"123", 2), 12);
}

TEST_F(ChatInputTest, FloodControlJudgesLinesInGroupsOfSix)
{
	struct Step {
		std::uint32_t advanceMs;  // the clock moves this much before the line
		bool sent;                // else refused with the mute note
	};
	struct Case {
		const char* what;
		const char* nickname;
		std::vector<Step> steps;
	};
	const std::vector<Step> six = {{0, true}, {1000, true}, {500, true}, {500, true}, {3000, true}, {3000, true}};
	auto then = [](std::vector<Step> first, const std::vector<Step>& more) {
		first.insert(first.end(), more.begin(), more.end());
		return first;
	};
	const Case cases[] = {
		{"first and fourth 2 s apart: muted for 120 s, then the count starts over", "Nick",
			then(six, {{1000, false}, {60000, false}, {59000, false}, {1000, false},  // 120000 ms after: still muted
				{1, true}, {10, true}, {10, true}, {10, true}, {10, true}, {10, true},  // six after the reset
				{10, false}})},
		{"first and fourth 3 s apart is still too fast", "Nick",
			{{0, true}, {1000, true}, {1000, true}, {1000, true}, {9000, true}, {9000, true}, {9000, false}}},
		{"first and fourth 5 s apart: the seventh is sent and the count restarts at 1", "Nick",
			{{0, true}, {2000, true}, {2000, true}, {1000, true}, {100, true}, {100, true}, {100, true},
				{100, true}, {100, true}, {100, true}, {100, true}, {100, true}, {100, false}}},
		{"first and fourth 3001 ms apart", "Nick",
			{{0, true}, {1000, true}, {1000, true}, {1001, true}, {10, true}, {10, true}, {10, true}}},
		{"a game master is never muted", "GMboss",
			then(six, {{10, true}, {10, true}, {10, true}, {10, true}, {10, true}, {10, true}, {10, true}, {10, true}})},
		{"a name with GM inside is no game master", "xGM", then(six, {{10, false}})},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ResetChatInputState();
		SetNickname(c.nickname);
		std::string sent;
		int index = 0;
		for (const Step& step : c.steps) {
			SCOPED_TRACE(index);
			SceneChatView::ClearMessages();
			world.tick += step.advanceMs;
			const std::string text = "line" + std::to_string(index++);
			SubmitChatLine(std::wstring(text.begin(), text.end()).c_str());
			if (step.sent) {
				sent += Ordinary(text);
				EXPECT_TRUE(ChatLines().empty());
			} else {
				EXPECT_EQ(ChatLines(), std::vector<std::string>{"$ t1589"});
			}
		}
		ExpectSent(sent, "");
	}
}

TEST_F(ChatInputTest, AllChannelAndGuildLinesBypassFloodControl)
{
	SetNickname("Nick");
	std::string sent;
	AllChannelMode = true;
	for (int i = 0; i < 10; ++i) {
		world.tick += 10;
		SubmitChatLine(L"all");
		sent += ToChannel('\'', "all");
	}
	AllChannelMode = false;
	ChatMode = 2;
	GuildState = 1;
	for (int i = 0; i < 10; ++i) {
		world.tick += 10;
		SubmitChatLine(L"gd");
		sent += ToChannel(')', "gd");
	}
	// Guild chat needs a guild; and none of those lines counted for flood control.
	GuildState = 0;
	for (int i = 0; i < 6; ++i) {
		world.tick += 10;
		SubmitChatLine(L"room");
		sent += Ordinary("room");
	}
	EXPECT_TRUE(ChatLines().empty());
	ConnectGame();  // the channel lines go to the name server only
	AllChannelMode = true;
	SubmitChatLine(L"x");
	sent += ToChannel('\'', "x");
	ExpectSent(sent, "");
}

TEST_F(ChatInputTest, ModeByteAndServerByScreen)
{
	struct Case {
		const char* what;
		int screen;
		int screenMode;
		int chatMode;
		const wchar_t* line;
		bool toGame;
		char mode;
	};
	const Case cases[] = {
		{"lobby", SCREEN_LOBBY, 3, 0, L"hi", false, ' '},
		{"exchange shop", SCREEN_EXCHANGE_SHOP, 3, 0, L"hi", true, ' '},
		{"multi-exchange shop", SCREEN_MULTI_EXCHANGE_SHOP, 3, 0, L"hi", true, ' '},
		{"exchange lobby mode", SCREEN_LOBBY, 8, 0, L"hi", true, ' '},
		{"two asterisks", SCREEN_LOBBY, 3, 0, L"**hi", true, ' '},
		{"one asterisk", SCREEN_LOBBY, 3, 0, L"*hi", false, ' '},
		{"quote mark", SCREEN_LOBBY, 3, 0, L"'hi", true, ' '},
		{"grave accent", SCREEN_LOBBY, 3, 0, L"`hi", true, ' '},
		{"equals in the exchange shop", SCREEN_EXCHANGE_SHOP, 3, 0, L"=hi", false, ' '},
		{"team chat in the waiting room", SCREEN_WAITING_ROOM, 3, 1, L"hi", false, '#'},
		{"team chat in the lab", SCREEN_LAB, 3, 1, L"hi", false, '#'},
		{"team chat in the lab shop", SCREEN_LAB_SHOP, 3, 1, L"hi", false, '#'},
		{"team chat in the skill lab", SCREEN_SKILL_LAB, 3, 1, L"hi", false, '#'},
		{"team chat on any screen of mode 0", SCREEN_GUILD, 0, 1, L"hi", false, '#'},
		{"team chat is no team line in the lobby", SCREEN_LOBBY, 3, 1, L"hi", false, ' '},
		{"guild chat without a guild", SCREEN_WAITING_ROOM, 3, 2, L"hi", false, ' '},
		{"Korean text in CP949", SCREEN_LOBBY, 3, 0, L"\uc548\ub155", false, ' '},
	};
	ConnectGame();
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ResetChatInputState();
		ScreenState = c.screen;
		ScreenMode = c.screenMode;
		ChatMode = static_cast<std::uint8_t>(c.chatMode);
		SubmitChatLine(c.line);
		const std::wstring line(c.line);
		const std::string bytes = line == L"\uc548\ub155" ? "\xbe\xc8\xb3\xe7" : Narrow(line);
		const std::string frame = Ordinary(bytes, c.mode);
		if (c.toGame)
			ExpectSent("", frame);
		else
			ExpectSent(frame, "");
	}
	// Without a game server the exchange shop's lines go to the name server.
	GameServerConnection.Close();
	ScreenState = SCREEN_EXCHANGE_SHOP;
	SubmitChatLine(L"hi");
	ExpectSent(Ordinary("hi"), "");
	EXPECT_TRUE(ChatLines().empty());
}

TEST_F(ChatInputTest, WhispersGoToTheNameServerAndRememberThePartner)
{
	ConnectGame();
	for (const wchar_t* refused : {L"\"", L"\"bob", L"\"bob ", L"\"bob  x"}) {
		SCOPED_TRACE(Narrow(refused));
		SceneChatView::ClearMessages();
		SubmitChatLine(refused);
		if (std::wstring(refused) == L"\"bob  x") {
			// The text is whatever follows the first blank, blanks included.
			EXPECT_TRUE(ChatLines().empty());
			ExpectSent(Expect('#', "#\"" + S("bob") + D(0) + S(" x")), "");
		} else {
			EXPECT_EQ(ChatLines(), std::vector<std::string>{"$ t1552"});
			ExpectSent("", "");
		}
	}
	SubmitChatLine(L"\"Lee \uc548\ub155 there");
	ExpectSent(Expect('#', "#\"" + S("Lee") + D(0) + S("\xbe\xc8\xb3\xe7 there")), "");
	ASSERT_NE(CurrentWhisperPartner(), nullptr);
	EXPECT_EQ(std::wstring(CurrentWhisperPartner()->Name().from, CurrentWhisperPartner()->Name().to), L"Lee");
	EXPECT_EQ(WhisperPartners().size(), 2u);
	// Whispers are not judged by flood control.
	for (int i = 0; i < 10; ++i)
		SubmitChatLine(L"\"Lee x");
	std::string whispers;
	for (int i = 0; i < 10; ++i)
		whispers += Expect('#', "#\"" + S("Lee") + D(0) + S("x"));
	ExpectSent(whispers, "");
	EXPECT_EQ(WhisperPartners().size(), 2u);
}

TEST_F(ChatInputTest, TransferAmountsAreDigitsUpToTenMillion)
{
	struct Case {
		const wchar_t* line;
		bool sent;
		std::uint32_t amount;
	};
	const Case cases[] = {
		{L"\\bob 10000000", true, 10000000},
		{L"\\bob 0000000000000000000012", true, 12},
		{L"\\bob ", true, 0},  // an empty amount is 0
		{L"\\bob 10000001", false, 0},
		{L"\\bob 12345678901234567890", false, 0},  // twenty digits
		{L"\\bob 4294967301", false, 0},            // would wrap to 5
		{L"\\bob 4294967296", false, 0},            // would wrap to 0
		{L"\\bob 12a", false, 0},
		{L"\\bob -5", false, 0},
		{L"\\bob  5", false, 0},
		{L"\\bob", false, 0},
	};
	ConnectGame();
	for (const Case& c : cases) {
		SCOPED_TRACE(Narrow(c.line));
		SceneChatView::ClearMessages();
		SubmitChatLine(c.line);
		if (c.sent) {
			EXPECT_TRUE(ChatLines().empty());
			ExpectSent("", Expect('$', "<" + S("bob") + N(c.amount, 5)));
		} else {
			EXPECT_EQ(ChatLines(), std::vector<std::string>{"$ t1550"});
			ExpectSent("", "");
		}
	}
	// Game-first: the name server when there is no game server.
	GameServerConnection.Close();
	SubmitChatLine(L"\\\uc548 7");
	ExpectSent(Expect('$', "<" + S("\xbe\xc8") + N(7, 5)), "");
}

TEST_F(ChatInputTest, EveryCommandRowSendsItsFrameOnItsConnection)
{
	struct Case {
		const wchar_t* line;
		std::function<void()> setup;
		std::string nameFrames;
		std::vector<std::string> notes;
	};
	const auto none = [] {};
	const auto inBattleRoom = [] { InBattleRoom = true; };
	const Case cases[] = {
		{L"/who", none, UserPage('#', 0, 1), {}},
		{L"/who bob", none, UserByName('#', "bob"), {}},
		{L"/t1562", none, UserPage('#', 0, 1), {}},
		{L"/who ", none, UserPage('#', 0, 1), {}},  // a blank and nothing: no argument
		{L"/where", none, UserPage('$', 0, 1), {}},
		{L"/where bob", none, UserByName('$', "bob"), {}},
		{L"/t1563 bob", none, UserByName('$', "bob"), {}},
		{L"/invite", none, UserPage('$', 2, 1), {}},
		{L"/invite bob", none, UserByName('$', "bob"), {}},
		{L"/all hello there", none, ToChannel('\'', "hello there"), {}},
		{L"/all", none, ToChannel('\'', ""), {}},
		{L"/g hi", none, ToChannel(')', "hi"), {}},
		{L"/t1564 \uc548\ub155", none, ToChannel(')', "\xbe\xc8\xb3\xe7"), {}},
		{L"/guildname Foo", none, Expect('#', "A&" + S("Foo")), {}},
		{L"/t1565 Foo", none, Expect('#', "A&" + S("Foo")), {}},
		{L"/guildname Foo ", none, "", {"$ t1558"}},  // the guild request's own refusal
		{L"/nickname Foo", none, Expect('#', "A," + S("Foo")), {}},
		{L"/t555 Foo", none, Expect('#', "A," + S("Foo")), {}},
		{L"/gwhere", none, Expect('#', "9\""), {}},
		{L"/gw", none, Expect('#', "9\""), {}},
		{L"/t1567", none, Expect('#', "9\""), {}},
		{L"/t1560", none, Expect('\0', "9" + D(0) + N(1, 4) + N(10, 4)), {}},
		{L"/t1560 bob", none, Expect('\0', "9" + D(1) + S("bob")), {}},
		{L"/t1560", [] { UserProfile.grade = 25; }, "", {"& t1569"}},
		{L"/t1560", [] { AllChannelMode = true; }, "", {"& t1561"}},
		{L"/guild", none, Expect('#', "A%" + D(0) + S("")), {}},
		{L"/t639", inBattleRoom, Expect('#', "A%" + D(0) + S("")), {}},
		{L"/guild Foo", inBattleRoom, "", {"$ t1571"}},
		{L"/join Foo", none, Expect('#', "A\"" + S("Foo") + " "), {}},
		{L"/t1572 Foo", none, Expect('#', "A\"" + S("Foo") + " "), {}},
		{L"/join Foo", inBattleRoom, "", {"$ t615"}},
		{L"/withdraw", [] { ScreenState = SCREEN_BATTLE; InBattleRoom = true; }, "", {"$ t1575"}},
		{L"/t1574", inBattleRoom, "", {"$ t1576"}},
		{L"/withdraw x", none, "", {"$ t1577"}},
		{L"/purge bob", inBattleRoom, "", {"$ t616"}},
		{L"/ginfo", none, Expect('#', "A%\""), {}},
		{L"/t1580 x", none, Expect('#', "A%\""), {}},
		{L"/gnotice hello", [] { GuildState = 1; }, Expect('#', "A-" + N(5, 2) + "hello"), {}},
		{L"/t1581 hello", none, "", {}},  // no guild: a notice, nothing sent
		{L"/get 100", [] { ScreenState = SCREEN_GUILD; }, Expect('$', "A+" + N(100, 5)), {}},
		{L"/t325 100", none, "", {"$ t1547"}},
		{L"/save 100", [] { ScreenState = SCREEN_GUILD_SQUARE; }, Expect('$', "A/" + N(100, 5)), {}},
		{L"/t324 0", [] { ScreenState = SCREEN_GUILD_SQUARE; }, "", {"$ t1600"}},
		{L"/t1585", [] { IsRoomMaster = 1; }, Expect('\0', "9" + D(0) + N(1, 4) + N(10, 4)), {}},
		{L"/t1586 bob", [] { IsRoomMaster = 1; }, Expect('\0', "9" + D(1) + S("bob")), {}},
		// Exact words only; the rest is ignored.
		{L"/Who", none, "", {}},
		{L"/whois", none, "", {}},
		{L"/ who", none, "", {}},
		{L"/", none, "", {}},
		{L"/reset", none, "", {}},
		{L"/t1561", none, "", {}},
	};
	ConnectGame();
	for (const Case& c : cases) {
		SCOPED_TRACE(Narrow(c.line));
		ResetState();
		ScreenState = SCREEN_LOBBY;
		ScreenMode = 3;
		GuildState = 0;
		UserProfile.grade = 0;
		SceneChatView::ClearMessages();
		c.setup();
		SubmitChatLine(c.line);
		EXPECT_EQ(ChatLines(), c.notes);
		ExpectSent(c.nameFrames, "");
	}
	// The rows that change the all-channel mode.
	ResetState();
	UserProfile.grade = 25;
	RunChatCommand(L"t1560");
	EXPECT_TRUE(AllChannelMode);
	RunChatCommand(L"t1560");
	EXPECT_FALSE(AllChannelMode);
	// The chat window's and the lobby's buttons call the commands without the slash.
	RunChatCommand(L"gw");
	ExpectSent(Expect('#', "9\""), "");
}

TEST_F(ChatInputTest, UserListPagesOfTenWrapAfterAThousand)
{
	std::string expected;
	for (std::uint32_t page = 0; page < 100; ++page) {
		RunChatCommand(L"who");
		expected += UserPage('#', 0, 1 + page * 10);
	}
	// After 991..1000 the list starts again; the pages are shared by every query command.
	RunChatCommand(L"where");
	expected += UserPage('$', 0, 1);
	RunChatCommand(L"who bob");  // by name: the cursor stays
	expected += UserByName('#', "bob");
	RunChatCommand(L"invite");
	expected += UserPage('$', 2, 11);
	RunChatCommand(L"Who");
	ExpectSent(expected, "");
}

TEST_F(ChatInputTest, CommandsOpenTheirDialogs)
{
	// The dialogs open whatever the widget factory makes for their type codes.
	const auto makes = [](std::int32_t code) { return FindWidgetClass(code)->make != nullptr; };
	struct Case {
		const wchar_t* command;
		std::function<void()> setup;
		std::int32_t id;
		std::int32_t code;
		std::int32_t x, y;
	};
	const Case cases[] = {
		{L"guild \uc548 Foo", [] {}, 20111, 43, 437, 309},
		{L"purge bob", [] {}, 20114, 42, 445, 354},
		{L"withdraw", [] {}, 20058, 42, 445, 354},
		{L"reset", [] { CurrentChannelKind = 19; ScreenState = SCREEN_LOBBY; ScreenMode = 6; }, 20077, 43, 437, 309},
		{L"t1584", [] { CurrentChannelKind = 19; ScreenState = SCREEN_LOBBY; ScreenMode = 6; }, 20077, 43, 437, 309},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(Narrow(c.command));
		ResetState();
		c.setup();
		RunChatCommand(c.command);
		CIS* dialog = CConsole::Find(c.id);
		EXPECT_EQ(dialog != nullptr, makes(c.code));
		if (dialog != nullptr) {
			EXPECT_EQ(dialog->typeCode, c.code);
			EXPECT_EQ(dialog->x, c.x);
			EXPECT_EQ(dialog->y, c.y);
		}
	}
	// The withdraw dialog returns what it opened.
	ResetState();
	CIS* withdraw = OpenWithdrawDialog();
	ASSERT_NE(withdraw, nullptr);
	EXPECT_EQ(withdraw, CConsole::Find(20058));
	// The guild name waits, in CP949, for the confirmation.
	ResetState();
	RunChatCommand(L"guild \uc548 Foo");
	EXPECT_EQ(PendingGuildName, "\xbe\xc8 Foo");
	// Reset only in the special lobby's mode 6.
	for (const auto& setup : std::vector<std::function<void()>>{
			 [] { CurrentChannelKind = 11; ScreenState = SCREEN_LOBBY; ScreenMode = 6; },
			 [] { CurrentChannelKind = 19; ScreenState = SCREEN_WAITING_ROOM; ScreenMode = 6; },
			 [] { CurrentChannelKind = 19; ScreenState = SCREEN_LOBBY; ScreenMode = 5; }}) {
		ResetState();
		setup();
		RunChatCommand(L"reset");
		EXPECT_EQ(CConsole::Head(), nullptr);
	}
	ExpectSent("", "");
}

TEST_F(ChatInputTest, TheRoomMastersInputOpensWithAFocusedBoxOfTwentyTwo)
{
	// Not the room master: a notice, nothing opened, nothing sent.
	RunChatCommand(L"t1585");
	EXPECT_EQ(NoticeText(), T(851));
	EXPECT_EQ(NoticeObject.ExpiryTick() - world.tick, 1500u);
	EXPECT_EQ(CConsole::Head(), nullptr);
	ExpectSent("", "");

	NoticeObject.Clear();
	IsRoomMaster = 1;
	RunChatCommand(L"t1586");
	CEditBox* box = FindEditBox(46);
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->x, 440);
	EXPECT_EQ(box->y, 364);
	EXPECT_EQ(box->width, 192);
	EXPECT_EQ(box->height, 32);
	EXPECT_EQ(box->line.limit, 22u);
	EXPECT_EQ(CConsole::Focused(), box);
	CIS* dialog = CConsole::Find(20115);
	EXPECT_EQ(dialog != nullptr, FindWidgetClass(41)->make != nullptr);
	if (dialog != nullptr) {
		EXPECT_EQ(dialog->x, 350);
		EXPECT_EQ(dialog->width, 300);
		EXPECT_EQ(dialog->height, 140);
	}
	EXPECT_EQ(NoticeText(), L"");
	ExpectSent(Expect('\0', "9" + D(0) + N(1, 4) + N(10, 4)), "");

	// Typed into the chat line: the line closes first, so the box gets the focus it held.
	ResetState();
	IsRoomMaster = 1;
	CConsole::ScreenCode = '"';
	CUIChatField& field = CUIChatField::Instance();
	ASSERT_TRUE(field.Open());
	const std::wstring typed = L"/t1585 bob";
	field.SetText(typed.data(), typed.data() + typed.size());
	field.Toggle(0, 0, 0, 0);
	EXPECT_FALSE(field.IsOpen());
	ASSERT_NE(FindEditBox(46), nullptr);
	EXPECT_EQ(CConsole::Focused(), FindEditBox(46));
	ExpectSent(Expect('\0', "9" + D(1) + S("bob")), "");
	CConsole::ScreenCode = 0;
}
