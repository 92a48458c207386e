/*
 * Drives the ':' messages through Dispatch and checks what they leave behind: notices, chat lines,
 * guild globals and the bytes answered to the name server. The byte after ':' picks the handling:
 * ' ' a membership notice, '"' an invitation, '%' guild information for the chat, '*' the same
 * information for a guild house, '.' one member row. Payloads are built by small helpers that can
 * also state false lengths, so each bound can be tried from both sides. The results live in
 * globals, which is why the fixture resets them around each test and the table-driven tests again
 * between cases.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Data/TextTable.h"
#include "Core/TempFolder.h"
#include "NetTestSupport.h"
#include "Net/Base95.h"
#include "Net/Chat/ChatInput.h"
#include "Net/Chat/ChatMessage.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/DispatchPacket.h"
#include "Net/GuildInvitation.h"
#include "Net/GuildMessages.h"
#include "Net/NetworkPump.h"
#include "Net/SessionMessages.h"
#include "Screens/Guild/GuildRecords.h"
#include "Screens/ScreenState.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::N;
using net_test::D;
using net_test::Dispatch;

// A length byte left to what follows it.
constexpr int OWN_LENGTH = -100;
// The marker is far from the wrong lengths used below, so -2 still goes out as a false length
// instead of being replaced.
int LengthOr(int stated, std::size_t own) { return stated == OWN_LENGTH ? static_cast<int>(own) : stated; }

// One guild's information as the server sends it.
struct Info {
	std::uint32_t a = 7;
	std::string first = "Wolves";
	std::string second = "Alpha";
	std::uint32_t mark = 41;
	std::uint32_t b = 5;
	std::uint32_t c = 11, d = 22222, e = 33333, f = 444, g = 55, h = 66, i = 777, j = 888;
	int grade = 3;
	std::string t1, t2, t3;
	// Length bytes as sent, when not the texts' own.
	int firstLength = OWN_LENGTH, secondLength = OWN_LENGTH, t3Length = OWN_LENGTH;

	// The first two names each follow their own length byte, but the three texts come last, after
	// all three of their lengths. Only the sub-type differs between '%' and '*', so one Info
	// serves both.
	std::string Payload(char sub) const
	{
		return std::string(":") + sub + N(a, 4) + D(LengthOr(firstLength, first.size()))
			+ first + D(LengthOr(secondLength, second.size())) + second + N(mark, 4)
			+ N(b, 4) + N(c, 2) + N(d, 5) + N(e, 5) + N(f, 4) + N(g, 2) + N(h, 2) + N(i, 4) + N(j, 4) + D(grade)
			+ D(static_cast<int>(t1.size())) + D(static_cast<int>(t2.size()))
			+ D(LengthOr(t3Length, t3.size())) + t1 + t2 + t3;
	}
};

// The name's length and the kind both precede the name. The text has no length byte: the receiver
// takes exactly 10 bytes, so callers must pass that many or the number after it is misread.
std::string Member(const std::string& name, int kind, std::uint32_t value, const std::string& text,
	std::uint32_t number, int nameLength = OWN_LENGTH)
{
	return ":." + D(LengthOr(nameLength, name.size())) + D(kind) + name + N(value, 5)
		+ text + N(number, 2);
}

// The frame of a member-command answer to the inviting guild.
std::string Answer(const std::string& guild, int digit)
{
	// The NUL is added by hand because the client's writer sends one after the closing 0x9F, and
	// the comparison covers every byte.
	return Frame('#', "A(" + D(digit) + D(static_cast<int>(guild.size())) + guild + " ") + std::string(1, '\0');
}

// The least that makes a CIS concrete. Only its presence in the console under a given id matters
// to the invitation tests.
class OpenedWidget : public CIS {
public:
	int OnMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
	void Draw() override {}
};

void OpenWidget(std::int32_t id)
{
	// The type code 47 differs from the 42 of the question that an invitation opens itself, so the
	// two can be told apart. The pointer is handed to CConsole and not kept here.
	CIS* widget = new OpenedWidget;
	widget->id = id;
	widget->typeCode = 47;
	CConsole::Append(widget);
}

std::string Pending() { return std::string(PendingGuildInvitationName); }

class GuildMessagesTest : public NetTest {
protected:
	// Order matters: the text file has to be written before Load reads it, and the connection has
	// to be accepted before a test can look for answers.
	void SetUp() override
	{
		NetTest::SetUp();
		// The templates these messages fill get placeholders ("\v"); every other slot reads
		// "t<n>" as before.
		std::string text;
		for (int slot = 0; slot < 3500; ++slot)
			text += std::to_string(slot) + "\tt" + std::to_string(slot) + "\n";
		const struct {
			int slot;
			int placeholders;
		} templates[] = {{1307, 1}, {1309, 1}, {2225, 2}, {1350, 3}, {1352, 1}, {1353, 3}, {1354, 2}, {1071, 1},
			{1072, 1}, {1073, 1}, {1358, 3}};
		// These slots already have a plain line above, and the later line is the one that counts.
		// Slot 1350 thus becomes "t1350" with three placeholders, which a message can fill to
		// "t1350 5 3 20".
		for (const auto& t : templates) {
			text += std::to_string(t.slot) + "\tt" + std::to_string(t.slot);
			for (int p = 0; p < t.placeholders; ++p)
				text += " \\v";
			text += "\n";
		}
		testing_support::WriteBytes("kvaro/kr/zttext.dat", text);
		ASSERT_TRUE(GameTextTable.Load());
		ResetGuildState();
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
		ASSERT_TRUE(name.Accept());
	}

	void TearDown() override
	{
		ResetGuildState();
		NetTest::TearDown();
	}

	// GuildState and ScreenState are not reset here, so a test that depends on either sets it
	// first.
	static void ResetGuildState()
	{
		std::memset(PendingGuildInvitationName, 0, sizeof PendingGuildInvitationName);
		for (GuildHouse& house : GuildHouses)
			house = GuildHouse{};
		GuildMembers.Clear();
		InBattleRoom = false;
		SceneChatView::Instance().autoDecline = false;
	}

	// What the name server got within a short wait.
	std::string Sent(std::size_t expected = 1) { return name.Receive(expected, expected > 1 ? 1000 : 50); }

	// Plays the name server's end of the connection, so whatever the client answers is read from
	// here.
	LoopbackServer name;
};

}  // namespace

TEST_F(GuildMessagesTest, MembershipNoticesShowTheirTextAndSetTheState)
{
	// The templates of k = 4 and k = 5 are filled with the player's own nickname, hence "t1307
	// Nick".
	ASSERT_TRUE(OwnNickname.Set("Nick", [] { return 0; }));
	struct Case {
		int k;
		std::int32_t before;
		const wchar_t* notice;  // null: none
		std::int32_t after;
	};
	// The slot is not k plus a constant: 6 gives 1310 (1304 more), 12 gives 1317 (1305 more), 14
	// gives 1320 (1306 more) and 28 gives 1332 (1304 again). Within the table, 17 and 27 show
	// nothing. Rows with equal before and after values check that the notice leaves the state
	// alone.
	const Case cases[] = {
		{0, 4, L"t1303", 4}, {1, 4, L"t1304", 4}, {2, 4, L"t1305", 4}, {3, 0, L"t1306", 9},
		{4, 2, L"t1307 Nick", 2}, {5, 2, L"t1309 Nick", 2}, {6, 2, L"t1310", 2}, {7, 2, L"t1311", 2},
		{8, 2, L"t1312", 2}, {9, 0, L"t1313", 1}, {10, 3, L"t1314", 3}, {11, 3, L"t1315", 3},
		{12, 3, L"t1317", 3}, {13, 3, L"t1318", 3}, {14, 3, L"t1320", 3}, {15, 3, L"t1321", 0},
		{16, 9, L"t1322", 0}, {17, 3, nullptr, 3}, {18, 3, L"t1323", 3}, {22, 3, L"t1327", 3},
		{26, 3, L"t1331", 3}, {27, 3, nullptr, 3}, {28, 3, L"t1332", 3}, {31, 3, L"t1335", 3},
		{32, 0, L"t1336", 1}, {33, 1, L"t1337", 2}, {34, 1, L"t1338", 3}, {35, 1, L"t1339", 4},
		// A promotion: ranks 1 to 4 and 7 become 5, anything else 6.
		{36, 1, L"t1340", 5}, {36, 2, L"t1340", 5}, {36, 3, L"t1340", 5}, {36, 4, L"t1340", 5},
		{36, 7, L"t1340", 5}, {36, 0, L"t1340", 6}, {36, 5, L"t1340", 6}, {36, 6, L"t1340", 6},
		{36, 8, L"t1340", 6}, {36, 9, L"t1340", 6},
		{37, 0, L"t1341", 5}, {38, 9, L"t1342", 5}, {39, 1, L"t1343", 5}, {40, 2, L"t1344", 5},
		// A demotion: 5 becomes 7, anything else 8.
		{41, 5, L"t1345", 7}, {41, 7, L"t1345", 8}, {41, 0, L"t1345", 8},
		{42, 6, L"t1346", 6}, {45, 6, L"t1349", 6},
		// Beyond the table, and below ' ': nothing.
		{46, 6, nullptr, 6}, {94, 6, nullptr, 6}, {-1, 6, nullptr, 6},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.k) + " from " + std::to_string(c.before));
		NoticeObject.Clear();
		// Set for each case, because the case before leaves its own result in the global.
		GuildState = c.before;
		Dispatch(": " + D(c.k));
		EXPECT_EQ(NoticeText(), c.notice ? std::wstring(c.notice) : std::wstring());
		EXPECT_EQ(GuildState, c.after);
	}
	EXPECT_TRUE(ChatLines().empty());
	// A notice without its k byte is dropped.
	GuildState = 3;
	// Emptied so that the last case's notice cannot be taken for one shown by the short message.
	NoticeObject.Clear();
	Dispatch(": ");
	EXPECT_EQ(GuildState, 3);
	EXPECT_EQ(NoticeText(), L"");
}

TEST_F(GuildMessagesTest, InvitationsAreAnsweredOrAsked)
{
	struct Case {
		const char* what;
		bool autoDecline, passwordBox, roomInvitation, battle, asking, battleRoom;
		int answer;  // -1: none sent
		bool dialog;  // the question is open afterwards
		const char* pending;  // the name the question answers with
	};
	// The rows fix the order of the checks. Auto decline, an open password box or an open room
	// invitation answers 0; then battle answers 2, an open question 3 and the battle room 4; only
	// when none applies is the player asked. Rows with several flags prove it: battle while asking
	// gives 2, and asking in the battle room gives 3. The new guild's name is stored even when
	// declined, unless a question is already open.
	const Case cases[] = {
		{"asked", false, false, false, false, false, false, -1, true, "Wolves"},
		{"auto decline", true, false, false, false, false, false, 0, false, "Wolves"},
		{"password box", false, true, false, false, false, false, 0, false, "Wolves"},
		{"room invitation", false, false, true, false, false, false, 0, false, "Wolves"},
		{"declines before battle", true, false, false, true, false, true, 0, false, "Wolves"},
		{"battle", false, false, false, true, false, false, 2, false, "Wolves"},
		{"battle while asking", false, false, false, true, true, false, 2, true, "Bears"},
		{"asking", false, false, false, false, true, true, 3, true, "Bears"},
		{"battle room", false, false, false, false, false, true, 4, false, "Wolves"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// Widgets left by the previous case would change the answer, so the console is emptied
		// before this case opens its own.
		CConsole::Clear();
		ResetGuildState();
		ScreenState = c.battle ? SCREEN_BATTLE : SCREEN_LOBBY;
		SceneChatView::Instance().autoDecline = c.autoDecline;
		InBattleRoom = c.battleRoom;
		if (c.passwordBox)
			OpenWidget(38);
		if (c.roomInvitation)
			OpenWidget(20056);
		// Stands for a question still open for another guild. Its name must survive, or the
		// player's reply would go to Wolves instead of Bears.
		if (c.asking) {
			OpenWidget(20057);
			std::strcpy(PendingGuildInvitationName, "Bears");
		}
		Dispatch(":\" " + D(6) + "Wolves");
		const std::string expected = c.answer >= 0 ? Answer("Wolves", c.answer) : std::string();
		// When no answer is expected, one byte is asked for with the short wait, so a stray answer
		// would still show up. Otherwise the exact length is awaited for longer.
		EXPECT_EQ(Hex(Sent(expected.empty() ? 1 : expected.size())), Hex(expected));
		CIS* dialog = CConsole::Find(20057);
		EXPECT_EQ(dialog != nullptr, c.dialog);
		// In the asking cases the widget found is the test's own, so type and position are checked
		// only for a dialog the message opened.
		if (c.dialog && !c.asking) {
			EXPECT_EQ(dialog->typeCode, 42);
			EXPECT_EQ(dialog->x, 333);
			EXPECT_EQ(dialog->y, 250);
		}
		EXPECT_EQ(Pending(), c.pending);
		EXPECT_EQ(NoticeText(), L"");
	}
}

TEST_F(GuildMessagesTest, InvitationOutcomesAndBounds)
{
	ScreenState = SCREEN_LOBBY;
	// The two outcomes of the player's own invitation: a notice, nothing sent.
	Dispatch(":\"!" + D(5) + "Foxes");
	EXPECT_EQ(NoticeText(), L"t1359");
	EXPECT_EQ(Pending(), "Foxes");
	NoticeObject.Clear();
	Dispatch(":\"#" + D(5) + "Hawks");
	EXPECT_EQ(NoticeText(), L"t1360");
	EXPECT_EQ(Pending(), "Hawks");
	// One read covers both messages, since nothing has been taken from the connection before it.
	EXPECT_EQ(Sent(), "");
	// Names of 0 or more than 12 bytes, and names past the payload, do nothing.
	NoticeObject.Clear();
	ResetGuildState();
	// The fourth payload states a permitted length of 12 but carries 11 bytes, and the last one
	// ends before the length byte.
	for (const std::string& payload :
		{":\"!" + D(0), ":\"!" + D(13) + std::string(13, 'g'), ":\"!" + D(-1), ":\"!" + D(12) + std::string(11, 'g'),
			std::string(":\"!")}) {
		SCOPED_TRACE(Hex(payload));
		Dispatch(payload);
		EXPECT_EQ(Pending(), "");
		EXPECT_EQ(NoticeText(), L"");
	}
	// Twelve bytes are taken whole and answered with.
	InBattleRoom = true;
	Dispatch(":\" " + D(12) + std::string(12, 'g'));
	EXPECT_EQ(Pending(), std::string(12, 'g'));
	const std::string expected = Answer(std::string(12, 'g'), 4);
	EXPECT_EQ(Hex(Sent(expected.size())), Hex(expected));
}

TEST_F(GuildMessagesTest, GuildInformationGoesToTheChatInOrder)
{
	Info info;
	info.t1 = "one";
	info.t3 = "three";
	Dispatch(info.Payload('%'));
	// The lines do not follow the payload's order. 1350 takes b, the grade and its quota; 1352
	// takes e; 1353 takes f, i and j; 1354 takes c and d. The third text comes before the first,
	// the empty second one gets no line, and the second name with g and h follows. The first name
	// closes the list.
	const std::vector<std::string> expected = {
		"/ t1350 5 3 20",
		"/ t1352 33333",
		"/ t1353 444 777 888",
		"/ t1354 11 22222",
		"/ t1073 three",
		"/ t1071 one",
		"/ t1358 Alpha 55 66",
		". Wolves",
	};
	EXPECT_EQ(ChatLines(), expected);
	const ChatMessage* newest = SceneChatView::Instance().Newest();
	// The guild mark, 41 in this message, travels with the chat message itself and not in its
	// text.
	ASSERT_NE(newest, nullptr);
	EXPECT_EQ(newest->guildMark, 41);
	// The information does not touch the guild square.
	EXPECT_EQ(GuildHouses[4].guildName[0], '\0');
}

TEST_F(GuildMessagesTest, GradeLinesNameTheQuota)
{
	struct Case {
		int grade;
		const char* line;
	};
	// Grades 0 to 7 share one template with the quota as its last value, and 0 has a quota of 0.
	// Grade 8 has a template of its own, and from 9 on a fixed text without values is shown.
	const Case cases[] = {
		{1, "/ t1350 5 1 30"}, {2, "/ t1350 5 2 25"}, {3, "/ t1350 5 3 20"}, {4, "/ t1350 5 4 15"},
		{5, "/ t1350 5 5 12"}, {6, "/ t1350 5 6 10"}, {7, "/ t1350 5 7 8"}, {0, "/ t1350 5 0 0"},
		{8, "/ t2225 8 3"}, {9, "/ t1351"}, {60, "/ t1351"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.grade);
		SceneChatView::ClearMessages();
		Info info;
		info.grade = c.grade;
		Dispatch(info.Payload('%'));
		const std::vector<std::string> lines = ChatLines();
		// Without the three texts there remain the grade line, 1352, 1353, 1354, 1358 and the
		// name, which puts 1358 at index 4.
		ASSERT_EQ(lines.size(), 6u);  // no texts
		EXPECT_EQ(lines[0], c.line);
		EXPECT_EQ(lines[4], "/ t1358 Alpha 55 66");
	}
	// Values on both sides of the known grades give 0 instead of reading outside the quotas.
	EXPECT_EQ(GradeQuota(-1), 0);
	EXPECT_EQ(GradeQuota(9), 0);
}

TEST_F(GuildMessagesTest, GuildHousesByTheirNumber)
{
	struct Case {
		std::uint32_t b;
		int row;    // 1..20, or 0: stored nowhere
		int grade;  // the room-kind group of B, 0 for none
	};
	// House numbers 1 to 20 select a row; 0, 21 and 400 are dropped. The group follows from the
	// number: 1 to 8 give 1, 9 to 16 give 2, 17 gives none and 18 to 20 give 3. The cases sit on
	// the edges of these ranges.
	const Case cases[] = {{0, 0, 0}, {21, 0, 0}, {1, 1, 1}, {8, 8, 1}, {9, 9, 2}, {16, 16, 2}, {17, 17, 0},
		{18, 18, 3}, {20, 20, 3}, {400, 0, 0}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.b);
		ResetGuildState();
		Info info;
		info.b = c.b;
		// A 7 occurs in none of the expected groups, so a row that kept the message's grade would
		// fail.
		info.grade = 7;  // replaced by the group
		info.t2 = "twelve bytes";
		Dispatch(info.Payload('*'));
		for (std::size_t r = 0; r < GUILD_HOUSE_COUNT; ++r) {
			const GuildHouse& row = GuildHouses[r];
			// Rows count from 0 and houses from 1, so house 9 is GuildHouses[8]. Every other row
			// must stay empty, which catches a write to a neighbour.
			if (static_cast<int>(r) + 1 != c.row) {
				EXPECT_EQ(row.guildName[0], '\0') << r + 1;
				continue;
			}
			EXPECT_STREQ(row.guildName, "Wolves");
			EXPECT_STREQ(row.secondName, "Alpha");
			EXPECT_EQ(row.guildId, 7);
			EXPECT_EQ(row.guildMark, 41);
			EXPECT_EQ(row.houseNumber, static_cast<std::int32_t>(c.b));
			EXPECT_EQ(row.infoA, 11);
			EXPECT_EQ(row.infoB, 22222);
			EXPECT_EQ(row.infoC, 33333);
			EXPECT_EQ(row.infoD, 444);
			EXPECT_EQ(row.memberCount, 55);
			EXPECT_EQ(row.memberMax, 66);
			EXPECT_EQ(row.infoE, 777);
			EXPECT_EQ(row.infoF, 888);
			EXPECT_EQ(row.houseGroup, c.grade);
			EXPECT_STREQ(row.lineA, "");
			EXPECT_STREQ(row.lineB, "twelve bytes");
			EXPECT_STREQ(row.lineC, "");
		}
	}
	EXPECT_TRUE(ChatLines().empty());
}

TEST_F(GuildMessagesTest, GuildInformationBounds)
{
	struct Case {
		const char* what;
		Info info;
		bool kept;
	};
	// The longest accepted sizes are 20 bytes for the first name and 12 for the second name and
	// each text. The rejected cases below go one byte over.
	Info longest;
	longest.first = std::string(20, 'f');
	longest.second = std::string(12, 's');
	longest.t1 = longest.t2 = longest.t3 = std::string(12, 't');
	Info longFirst;
	longFirst.first = std::string(21, 'f');
	Info longSecond;
	longSecond.second = std::string(13, 's');
	Info longText;
	longText.t3 = std::string(13, 't');
	Info negativeFirst;
	negativeFirst.firstLength = -2;  // a length byte below ' '
	Info shortText;  // says 5 bytes, the payload ends after 4
	shortText.t3 = "abcd";
	shortText.t3Length = 5;
	const Case cases[] = {
		{"longest", longest, true}, {"first 21", longFirst, false}, {"second 13", longSecond, false},
		{"text 13", longText, false}, {"first below zero", negativeFirst, false}, {"text past the end", shortText, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ResetGuildState();
		SceneChatView::ClearMessages();
		Dispatch(c.info.Payload('*'));
		// The default b of 5 puts the guild in house 5, index 4.
		EXPECT_EQ(GuildHouses[4].guildName[0] != '\0', c.kept);
		Dispatch(c.info.Payload('%'));
		// Nine lines are the six that do not depend on the texts plus one for each text. A refused
		// message shows none at all, not even the lines whose fields came before the bad one.
		EXPECT_EQ(ChatLines().size(), c.kept ? 9u : 0u);
	}
	EXPECT_EQ(std::string(GuildHouses[4].guildName), "");
	ResetGuildState();
	Dispatch(longest.Payload('*'));
	EXPECT_EQ(std::string(GuildHouses[4].guildName), std::string(20, 'f'));
	EXPECT_EQ(std::string(GuildHouses[4].secondName), std::string(12, 's'));
	EXPECT_EQ(std::string(GuildHouses[4].lineC), std::string(12, 't'));
	// Cut anywhere, a message changes nothing.
	const std::string whole = Info{}.Payload('*');
	// Starting at 2 keeps the sub-type byte. The texts are empty, so the longest cut lacks only
	// the third text's length byte, and even then nothing may be stored or shown.
	for (std::size_t cut = 2; cut < whole.size(); ++cut) {
		ResetGuildState();
		SceneChatView::ClearMessages();
		Dispatch(whole.substr(0, cut));
		Dispatch(":%" + whole.substr(2, cut - 2));
		EXPECT_EQ(GuildHouses[4].guildName[0], '\0') << cut;
		EXPECT_TRUE(ChatLines().empty()) << cut;
	}
}

TEST_F(GuildMessagesTest, GuildMembersUpToTheirCapacity)
{
	// The fields land in the row as sent: kind 3, value 12345 as points, the ten text bytes, and
	// 77 as the grade value.
	Dispatch(Member("Wolves", 3, 12345, "0123456789", 77));
	ASSERT_EQ(GuildMembers.count, 1u);
	EXPECT_EQ(GuildMembers.members[0].gradeKind, 3);
	EXPECT_STREQ(GuildMembers.members[0].name, "Wolves");
	EXPECT_EQ(GuildMembers.members[0].points, 12345);
	EXPECT_STREQ(GuildMembers.members[0].memberText, "0123456789");
	EXPECT_EQ(GuildMembers.members[0].gradeValue, 77);
	// Names of no bytes, of more than the row holds, and rows past the payload are refused.
	const std::string refused[] = {Member("", 1, 1, "0123456789", 1), Member("x", 1, 1, "0123456789", 1, -2),
		Member(std::string(16, 'n'), 1, 1, "0123456789", 1), Member("Wolves", 1, 1, "0123456789", 1).substr(0, 20)};
	for (const std::string& payload : refused) {
		SCOPED_TRACE(Hex(payload));
		Dispatch(payload);
		EXPECT_EQ(GuildMembers.count, 1u);
	}
	// Fifteen bytes fit; a text ending inside a two-byte character loses that half.
	Dispatch(Member(std::string(15, 'n'), 2, 5, "abcdefgh\xB0\xA1", 9));
	// Here 0xB0 is the tenth and last text byte, so its second half is missing and nine characters
	// remain. In the row before, the pair fills bytes nine and ten and is kept.
	Dispatch(Member("Bears", 2, 5, "abcdefghi\xB0", 9));
	ASSERT_EQ(GuildMembers.count, 3u);
	EXPECT_STREQ(GuildMembers.members[1].name, std::string(15, 'n').c_str());
	EXPECT_STREQ(GuildMembers.members[1].memberText, "abcdefgh\xB0\xA1");
	EXPECT_STREQ(GuildMembers.members[2].memberText, "abcdefghi");
	// Eighty rows, then nothing until the guild screen empties the list.
	while (GuildMembers.count < GuildMemberList::CAPACITY)
		Dispatch(Member("Row", 1, GuildMembers.count, "0123456789", 1));
	// A full list refuses the newcomer and overwrites nothing, so the last row is still "Row".
	Dispatch(Member("Late", 1, 1, "0123456789", 1));
	EXPECT_EQ(GuildMembers.count, GuildMemberList::CAPACITY);
	EXPECT_STREQ(GuildMembers.members[GuildMemberList::CAPACITY - 1].name, "Row");
	GuildMembers.Clear();
	Dispatch(Member("Late", 1, 1, "0123456789", 1));
	ASSERT_EQ(GuildMembers.count, 1u);
	EXPECT_STREQ(GuildMembers.members[0].name, "Late");
}

TEST_F(GuildMessagesTest, OtherSubTypesDoNothing)
{
	// A value other than 0 lets a state wrongly reset by one of these payloads show up.
	GuildState = 4;
	// The first payload has no sub-type byte at all, so the dispatcher must check the length
	// before it looks at one.
	for (const std::string& payload : {std::string(":"), std::string(":!  "), std::string(":z"), std::string(":-!")}) {
		SCOPED_TRACE(Hex(payload));
		Dispatch(payload);
		EXPECT_EQ(GuildState, 4);
		EXPECT_EQ(NoticeText(), L"");
		EXPECT_TRUE(ChatLines().empty());
		EXPECT_EQ(GuildMembers.count, 0u);
	}
	EXPECT_EQ(Sent(), "");
}
