/*
 * Checks the exact bytes each request sender writes and which server receives them. Two loopback
 * servers take the places of the name server and the game server; the fixture connects the first,
 * and a test connects the second when routing matters. Most tests run a table of lambdas and
 * compare what arrives with a frame written out by hand. Refused requests are judged by the chat
 * line or notice the player gets, followed by a check that nothing was sent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "NetTestSupport.h"
#include "Net/NetworkPump.h"
#include "Net/Requests.h"
#include "Net/SessionMessages.h"
#include "Screens/ScreenState.h"
#include "Ui/Notice.h"
#include "Net/Chat/SceneChatView.h"

namespace {

// The frame a sender must write: class, payload, end byte and NUL.
std::string Expect(char cls, const std::string& payload) { return Frame(cls, payload) + std::string(1, '\0'); }

class RequestsTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
		ASSERT_TRUE(name.Accept());
	}

	// A failed ASSERT_TRUE ends only this helper, not the test that called it.
	void ConnectGame()
	{
		ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
		ASSERT_TRUE(game.Accept());
	}

	LoopbackServer name;
	LoopbackServer game;
};

}  // namespace

TEST_F(RequestsTest, NameServerRequestsByteExact)
{
	// Without these two settings the guild notice and the withdrawal would be refused, as the
	// refusal test shows.
	GuildState = 1;
	ScreenState = SCREEN_GUILD;
	struct Case {
		const char* what;
		std::function<void()> send;
		std::string frame;
	};
	// Numbers travel as base-95 digits plus 32, highest first: 2000000000 has the digits 24, 52,
	// 66, 61 and 55, hence "8Tb]W". Amounts may start with a blank and a plus sign, and reading
	// stops at the first non-digit, so "12abc" is 12. Texts follow a length: the notice "hi 100%"
	// has 7 bytes, written as blank and apostrophe, and its percent sign is sent unchanged.
	const Case cases[] = {
		{"guild where", [] { SendGuildWhere(); }, "\x9E #\"9\"\x9F" + std::string(1, '\0')},
		{"guild info", [] { SendGuildInfoRequest(); }, Expect('#', "A%$")},
		{"guild notice", [] { SendGuildNotice("hi 100%"); }, Expect('#', "A- '" "hi 100%")},
		{"member %", [] { SendGuildMemberCommand("", '%', 0); }, Expect('#', "A%  ")},
		{"member (", [] { SendGuildMemberCommand("bob", '(', 2); }, Expect('#', "A(\"#bob ")},
		{"command join", [] { SendGuildCommand("gd", '"'); }, Expect('#', "A\"\"gd ")},
		{"command 5", [] { SendGuildCommand("gd", '5'); }, Expect('#', "A5\"gd ")},
		{"command % name", [] { SendGuildCommand("gd", '%'); }, Expect('#', "A%#\"gd ")},
		{"command % empty", [] { SendGuildCommand("", '%'); }, Expect('#', "A%\"")},
		{"command &", [] { SendGuildCommand("gd", '&'); }, Expect('#', "A&\"gd")},
		{"command 20 bytes", [] { SendGuildCommand(std::string(20, 'g'), ','); }, Expect('#', "A,4" + std::string(20, 'g'))},
		{"withdraw", [] { SendWithdrawAmount(" +2000000000"); }, Expect('$', "A+" "8Tb]W")},
		{"deposit", [] { SendDepositAmount("12abc"); }, Expect('$', "A/" "    ,")},
		{"chat toggle", [] { SendChatToggle(1); }, Expect('#', "\"-!")},
		{"user info", [] { SendUserInfoQuery(42); }, Expect('$', "\" )++user 42")},
		{"list page", [] { SendListPageRequest(21); }, Expect('#', "F ! 5")},
		{"invite answer", [] { SendInviteAnswer(96, 2); }, Expect('$', ":\"  !!")},
		{"user menu", [] { SendUserMenuRequest(3); }, Expect('$', "E\"#")},
		{"user menu text", [] { SendUserMenuText("bob"); }, Expect('$', "E!#bob ")},
		{"request C", [] { SendRequestC(); }, Expect('$', "C")},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		c.send();
		// Receive may return more than asked for, so surplus bytes also make the comparison fail.
		// Hex keeps the control bytes readable in the failure message.
		EXPECT_EQ(Hex(name.Receive(c.frame.size(), 500)), Hex(c.frame));
	}
	SendChatCommandEquals();
	EXPECT_EQ(Hex(name.Receive(9, 500)), Hex(Expect('$', "\" !=")));
	// This request also tells the player something: it adds a local chat line besides sending its
	// frame.
	EXPECT_EQ(ChatLines(), std::vector<std::string>{"& t1592"});
	EXPECT_EQ(Hex(game.Receive(1, 50)), "");
}

TEST_F(RequestsTest, RefusalsSendNothing)
{
	struct Case {
		std::function<void()> send;
		std::string call;
	};
	// The order of the cases matters. Some lambdas set GuildState or ScreenState, and later ones
	// rely on it: "2000000001" gets the amount message only because the case before it switched to
	// a guild screen. The withdrawal limits are 1 and 2000000000, and a deposit too large for 64
	// bits is refused instead of wrapping.
	const Case cases[] = {
		{[] { SendGuildNotice("x"); }, "Notice 1200 t1556"},  // not in a guild
		{[] { GuildState = 1; SendGuildNotice(std::string(61, 'x')); }, "Notice 1200 t1557"},
		{[] { SendGuildCommand("name ", '"'); }, "Chat $ t1558"},
		{[] { SendGuildCommand(std::string(21, 'g'), '"'); }, "Chat $ t1558"},
		{[] { SendWithdrawAmount("5"); }, "Chat $ t1547"},  // not on a guild screen
		{[] { ScreenState = SCREEN_GUILD_SQUARE; SendWithdrawAmount("0"); }, "Chat $ t1548"},
		{[] { SendWithdrawAmount("2000000001"); }, "Chat $ t1548"},
		{[] { SendDepositAmount("-5"); }, "Chat $ t1600"},
		{[] { SendDepositAmount("99999999999999999999"); }, "Chat $ t1600"},
		{[] { SendDialogTextI(std::string(26, 'i')); }, "Notice 1000 t1602"},
		{[] { SendDialogTextV("abc"); }, "Notice 1000 t3235"},
		{[] { SendDialogTextV(std::string(13, 'v')); }, "Notice 1000 t3232"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.call);
		NoticeObject.Clear();
		SceneChatView::ClearMessages();
		// Moves the clock between cases, so the duration computed below is right only if the
		// notice was set at the current tick.
		world.tick += 10;
		c.send();
		// What the player was told: one chat line, or one notice of its duration.
		std::vector<std::string> told = ChatLines();
		for (std::string& line : told)
			line = "Chat " + line;
		// The expiry minus the present tick is the display time, so a notice of 1200 ms reads
		// "Notice 1200 t1556".
		if (NoticeObject.Active())
			told.push_back("Notice " + std::to_string(NoticeObject.ExpiryTick() - world.tick) + " " + Narrow(NoticeObject.Text()));
		EXPECT_EQ(told, std::vector<std::string>{c.call});
	}
	// These are refused without a message: an empty name, one that starts with a blank, and two
	// that are too long. A single check at the end covers all four.
	SendUserMenuText("");
	SendUserMenuText(" bob");
	SendInvite(std::string(119, 'n'), false);  // L would be 123
	// The length byte is the length plus 32, and 224 + 32 = 256 no longer fits in a byte.
	SendUserMenuText(std::string(224, 'n'));   // fits 256 bytes, but no length byte says 224
	EXPECT_EQ(name.Receive(1, 200), "");
}

TEST_F(RequestsTest, GameFirstRequestsFollowTheGameServer)
{
	struct Case {
		std::function<void()> send;
		std::string frame;
	};
	// The invitation with 118 characters is the longest that is sent; its length byte is 150.
	// Percent signs in dialog text must arrive as typed, not be taken as format codes.
	const Case cases[] = {
		{[] { SendInvite("bob", false); }, Expect('$', "@@#bob ")},
		{[] { SendInvite("bob", true); }, Expect('$', "@A#bob ")},
		{[] { SendInvite(std::string(118, 'n'), false); }, Expect('$', "@@" + std::string(1, static_cast<char>(118 + 32)) + std::string(118, 'n') + " ")},
		{[] { SendInviteBusy("al"); }, Expect('$', "@C\"al ")},
		{[] { SendDialogTextI("a%d%s"); }, Expect('$', "I%a%d%s")},
		{[] { SendDialogTextV("abcd"); }, Expect('#', "V$abcd")},
		{[] { SendDialogTexts("a", "bc"); }, Expect('#', "W#!a\"bc")},
		{[] { SendMReply(1); }, Expect('$', "M    !")},
	};
	ConnectGame();
	for (const Case& c : cases) {
		c.send();
		EXPECT_EQ(Hex(game.Receive(c.frame.size(), 500)), Hex(c.frame));
	}
	// With the game server connected, the name server must not get a copy.
	EXPECT_EQ(name.Receive(1, 100), "");

	// By screen: game-first only in the exchange lobby or the exchange shops.
	ScreenMode = 8;
	SendUserInfoQuery(1);
	// Index 4 is the first payload byte, after the start byte, two length digits and the class.
	EXPECT_EQ(game.Receive(1, 300).substr(4, 1), "\"");
	ScreenState = SCREEN_EXCHANGE_SHOP;
	SendInviteAnswer(1, 1);
	EXPECT_EQ(game.Receive(1, 300).substr(4, 1), ":");
	EXPECT_EQ(name.Receive(1, 100), "");

	// Raw frames: forced to the name server, or game-first.
	const std::string raw = Expect('$', "Gxyz");
	// The last argument forces the name server even while the game server is connected; with false
	// the frame goes to the game server.
	SendRaw(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size(), true);
	EXPECT_EQ(name.Receive(raw.size(), 300), raw);
	SendRaw(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size(), false);
	EXPECT_EQ(game.Receive(raw.size(), 300), raw);

	// Once the game server is gone, game-first goes to the name server; name-only stays.
	GameServerConnection.Close();
	SendMReply(1);
	EXPECT_EQ(Hex(name.Receive(13, 500)), Hex(Expect('$', "M    !")));
	// With no connection at all, requests are dropped without a word.
	NameServerConnection.Close();
	// The calls must simply return: neither a chat line nor a notice may appear.
	SendMReply(1);
	SendGuildWhere();
	EXPECT_TRUE(ChatLines().empty());
	EXPECT_EQ(NoticeText(), L"");
}

TEST(Format, BoundedFormatting)
{
	char small[100];
	// 99 characters and the NUL fill the buffer exactly. One more gives -1 and an empty string
	// rather than a truncated one, so a caller never sends half a text.
	EXPECT_EQ(Format100(small, "%s", std::string(99, 'a').c_str()), 99);
	EXPECT_EQ(Format100(small, "%s", std::string(100, 'a').c_str()), -1);
	EXPECT_EQ(small[0], '\0');
	char big[128];
	// The result is the number of characters without the NUL: "++user 7" has 8.
	EXPECT_EQ(Format128(big, "++user %d", 7), 8);
	EXPECT_STREQ(big, "++user 7");
}
