/*
 * Feeds hand-built server payloads about players, requests, profile values and nicknames through
 * Dispatch and checks what they leave behind. Results are read from shared globals such as
 * UserProfile, OwnNickname, LeavePromptKind and RequestPrompt, from the notice text and chat
 * lines, and from the window list. The request prompt test also reads the bytes sent back over a
 * loopback connection to the name server. Because the state is global, the fixture resets part of
 * it around each test, and the table-driven loops restore what they compare before the next
 * payload. Many cases sit at a limit or are cut short, to show that a refused message changes
 * nothing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Fs/BattleServices.h"
#include "Fs/Status/PlayerStatus.h"
#include "NetTestSupport.h"
#include "Net/Base95.h"
#include "Net/DispatchPacket.h"
#include "Net/RequestPrompt.h"
#include "Net/SessionMessages.h"
#include "Net/UserMessages.h"
#include "Net/XSocket.h"
#include "Net/Chat/SceneChatView.h"
#include "Ui/Notice.h"
#include "Screens/RoomUserList.h"
#include "Screens/Remodel/RemodelRules.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenState.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::N;
using net_test::D;
using net_test::Dispatch;

constexpr std::int32_t CONFIRM_ID = 20054;  // the yes/no dialog's window

// A user-information message for the name with sub-type s: level 12, experience 345,
// money 5000, luck 33 (also where the luck row reads it), grade 4 and 5, the rest small.
std::string UserInfo(const std::string& name, char s)
{
	// Every offset after the name moves with its length. The last field starts at n + 56 and is
	// two digits wide, so the message is exactly n + 58 bytes: 60 for "me". Untouched bytes stay
	// as spaces, the digit zero.
	const std::size_t n = name.size();
	std::string body(n + 58, ' ');
	body[0] = '6';
	body.replace(5, 1, D(static_cast<int>(n)));
	body.replace(6, n, name);
	body[6 + n] = s;
	// The luck row has its own layout: one four-digit value at n + 8, which would overlap the
	// fields at n + 7 and n + 11 of the ordinary rows. It therefore returns before those are
	// written.
	if (s == '+') {
		body.replace(n + 8, 4, N(33, 4));
		return body;
	}
	// Each replacement puts in as many characters as it takes out, so the later offsets stay
	// valid. A width that differs from its N argument would shift everything behind it.
	body.replace(n + 7, 4, N(4, 4));
	body.replace(n + 11, 4, N(5, 4));
	body.replace(n + 21, 3, N(12, 3));
	body.replace(n + 24, 5, N(345, 5));
	body.replace(n + 29, 5, N(5000, 5));
	body.replace(n + 34, 5, N(6, 5));
	body.replace(n + 39, 2, N(7, 2));
	body.replace(n + 41, 3, N(8, 3));
	body.replace(n + 44, 4, N(33, 4));
	body.replace(n + 50, 3, N(9, 3));
	body.replace(n + 53, 3, N(10, 3));
	body.replace(n + 56, 2, N(1, 2));
	return body;
}

// OwnNickname.Set takes a random source; a constant one makes the stored nickname the same on
// every run.
int Random() { return 3; }

// The smallest concrete widget: it handles no message and draws nothing, since the tests only ask
// whether a window with its id is in the list.
class Window : public CIS {
public:
	int OnMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
	void Draw() override {}
};

void OpenWindow(std::int32_t id)
{
	CIS* widget = new Window;
	widget->id = id;
	CConsole::Append(widget);
}

bool IsOpen(std::int32_t id) { return CConsole::Find(id) != nullptr; }

// GoogleTest builds a new fixture object for each test, so each one gets its own loopback server,
// while the connection and the game state it touches are globals.
class UserMessagesTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		Reset();
		// The port comes from the server member, which already exists when SetUp runs. A failed
		// assertion here keeps the test body from running, so no test waits for replies on a
		// connection that was never made.
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
		ASSERT_TRUE(name.Accept());
	}
	void TearDown() override
	{
		Reset();
		NetTest::TearDown();
	}
	// Clears the globals these tests change that would alter a later outcome. TheRemodelScreen
	// matters most: one test points it at a local object, which is gone once that test returns.
	static void Reset()
	{
		LeavePromptKind = 0;
		RequestPrompt = RequestPromptState{};
		TheRemodelScreen = nullptr;
		BattleTimer.counting = 0;
		BattleTimer.killMode = 0;
	}
	// The room user list with one user, as the room screens open it.
	static void OpenRoomUsers(std::uint32_t id, const std::string& userName)
	{
		// The request prompt finds the requester through this list, so the list needs the room
		// list's own id, and the user's id must equal the number carried in the "A@" message.
		auto* list = new CWRUserMngr;
		list->id = ROOM_USER_LIST_ID;
		list->typeCode = 35;
		auto user = std::make_unique<cWRUser>();
		user->Set(static_cast<std::int32_t>(id), userName, 0, 0, 1, 0, 0, 0, 0);
		list->AddUser(std::move(user));
		CConsole::Append(list);
	}

	LoopbackServer name;
};

}  // namespace

TEST_F(UserMessagesTest, OwnOutcomeAppliesTheRecordAndOpensItsPanel)
{
	// One row per sub-type of the own outcome. Blank, '!' and '%' open panels 2, 1 and 3 with the
	// dialog, while '&' and '(' apply the record but leave the kill display on. '#' turns the
	// display off in every mode shown, yet applies the record in modes 1 and 3 and not in mode 0.
	// An unknown sub-type does nothing.
	struct Case {
		char s;
		int mode;          // ScreenMode
		bool applied;      // the level reached the profile
		int panel;         // LeavePromptKind
		bool dialog;       // the yes/no dialog opened
		bool timerStopped; // the kill display went off
		const char* notice;
	};
	const Case cases[] = {
		{' ', 0, true, 2, true, true, ""},
		{'!', 0, true, 1, true, true, ""},
		{'%', 0, true, 3, true, true, ""},
		{'&', 0, true, 0, false, false, "t1297"},
		{'(', 0, true, 0, false, false, ""},
		{'#', 0, false, 0, false, true, ""},
		{'#', 1, true, 0, false, true, ""},
		{'#', 3, true, 0, false, true, ""},
		{'z', 0, false, 0, false, false, ""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(1, c.s) + " mode " + std::to_string(c.mode));
		Reset();
		CConsole::Clear();
		NoticeObject.Clear();
		UserProfile = UserProfileRecord{};
		// Has to follow Reset, which sets this to 0; starting from 1 is what makes a stopped
		// display visible.
		BattleTimer.killMode = 1;
		ScreenMode = c.mode;
		OwnNickname.Set("me", Random);
		Dispatch(UserInfo("me", c.s));
		EXPECT_EQ(UserProfile.level, c.applied ? 12 : 0);
		// The quiet row ('(') takes a new level without its experience.
		EXPECT_EQ(UserProfile.experience, c.applied && c.s != '(' ? 345 : 0);
		EXPECT_EQ(UserProfile.money, c.applied ? 5000 : 0);
		EXPECT_EQ(LeavePromptKind, c.panel);
		EXPECT_EQ(IsOpen(CONFIRM_ID), c.dialog);
		EXPECT_EQ(BattleTimer.killMode, c.timerStopped ? 0 : 1);
		EXPECT_EQ(Narrow(NoticeText()), c.notice);
	}
}

// Only '#' from another player in mode 0 gives a notice. The profile is not cleared between the
// cases, so a level written by one of them would also fail those after it.
TEST_F(UserMessagesTest, UserInfoNameLengthAndOtherPlayers)
{
	OwnNickname.Set("me", Random);
	struct Case {
		const char* what;
		std::string payload;
		int mode;
		const char* notice;
	};
	std::string tooLong = UserInfo(std::string(21, 'a'), ' ');
	// The last row keeps n + 57 = 59 of the 60 bytes, so a record short by a single byte must be
	// refused whole.
	const Case cases[] = {
		{"another leaves outside a battle", UserInfo("bob", '#'), 0, "t1298"},
		{"another leaves in a battle", UserInfo("bob", '#'), 1, ""},
		{"another's win", UserInfo("bob", ' '), 0, ""},
		{"name of 21 bytes", tooLong, 0, ""},
		{"own outcome cut short", UserInfo("me", ' ').substr(0, 2 + 57), 0, ""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		NoticeObject.Clear();
		ScreenMode = c.mode;
		Dispatch(c.payload);
		EXPECT_EQ(Narrow(NoticeText()), c.notice);
		EXPECT_EQ(UserProfile.level, 0);
		EXPECT_EQ(LeavePromptKind, 0);
		EXPECT_FALSE(IsOpen(CONFIRM_ID));
	}
	// An empty name is refused even when the own nickname is empty too.
	OwnNickname.Set("", Random);
	Dispatch(UserInfo("", ' '));
	EXPECT_EQ(UserProfile.level, 0);
	EXPECT_FALSE(IsOpen(CONFIRM_ID));
}

TEST_F(UserMessagesTest, OwnLuckRowAppliesOnlyTheLuck)
{
	OwnNickname.Set("me", Random);
	UserProfile.luck = 30;
	// The chat line reports the gain, not the new value: from 30 to 33 it reads "Luck Bonus 3".
	// The row also marks the status as loaded although it carries nothing but the luck.
	Dispatch(UserInfo("me", '+'));
	EXPECT_EQ(UserProfile.luck, 33);
	EXPECT_EQ(UserProfile.statusLoaded, 1);
	EXPECT_EQ(UserProfile.level, 0);
	EXPECT_EQ(LeavePromptKind, 0);
	EXPECT_FALSE(IsOpen(CONFIRM_ID));
	EXPECT_EQ(ChatLines(), (std::vector<std::string>{"& [INFO] Luck Bonus 3"}));
}

TEST_F(UserMessagesTest, RequestPromptAsksOrDeclines)
{
	// The decline repeats the requester's number. 96 is 1 * 95 + 1, so it needs more than one
	// base-95 digit and shows that the whole number is sent back.
	const std::string decline = Frame('$', ":\"" + N(96, 4)) + std::string(1, '\0');
	// Without the room's user list: declined at once.
	Dispatch("A@" + N(96, 4));
	EXPECT_EQ(Hex(name.Receive(decline.size(), 500)), Hex(decline));
	EXPECT_EQ(RequestPrompt.pending, 0);
	EXPECT_FALSE(IsOpen(CONFIRM_ID));

	// From someone the list does not know: declined too.
	OpenRoomUsers(7, "alice");
	Dispatch("A@" + N(96, 4));
	EXPECT_EQ(Hex(name.Receive(decline.size(), 500)), Hex(decline));
	EXPECT_EQ(RequestPrompt.pending, 0);

	// From a user of the room: the question is asked with the requester's name.
	world.tick = 777;
	Dispatch("A@" + N(7, 4));
	// Nothing may be sent while the question is open; an empty read shows that no decline went
	// out.
	EXPECT_EQ(name.Receive(1, 200), "");
	EXPECT_EQ(RequestPrompt.pending, 1);
	EXPECT_STREQ(RequestPrompt.name, "alice");
	EXPECT_EQ(RequestPrompt.requestId, 7u);
	EXPECT_EQ(RequestPrompt.setTick, 777u);
	EXPECT_TRUE(IsOpen(CONFIRM_ID));
}

TEST_F(UserMessagesTest, RequestAnswersShowTheirNotices)
{
	const std::pair<const char*, const char*> cases[] = {{"AA", "t1514"}, {"AB", "t1515"}, {"AC", "t1516"}, {"AD", ""}};
	for (const auto& [payload, notice] : cases) {
		SCOPED_TRACE(payload);
		NoticeObject.Clear();
		Dispatch(payload);
		EXPECT_EQ(Narrow(NoticeText()), notice);
	}
}

TEST_F(UserMessagesTest, RemodelResultStartsTheEffectOnceAndNamesRefusals)
{
	// Without the remodel screen nothing is kept.
	Dispatch("E     ");
	RemodelScreen screen;
	TheRemodelScreen = &screen;
	// The effect lasts 5000 ticks: a result at 1000 ends at 6000. The last character is the
	// outcome, where a blank (0) is success, '!' (1) is failure and '"' (2) is a refusal.
	world.tick = 1000;
	Dispatch("E    !");
	EXPECT_EQ(screen.effectEndTick, 6000u);
	EXPECT_EQ(screen.effectRunning, 1);
	EXPECT_EQ(screen.effectSuccess, 0);
	// A result while the effect runs leaves it.
	world.tick = 2000;
	Dispatch("E     ");
	EXPECT_EQ(screen.effectEndTick, 6000u);
	EXPECT_EQ(screen.effectSuccess, 0);
	// Clearing the end tick alone lets the next result start the effect, here until 2000 + 5000 =
	// 7000. effectRunning is still 1 at this point, so it is not what holds a result back.
	screen.effectEndTick = 0;
	Dispatch("E     ");
	EXPECT_EQ(screen.effectEndTick, 7000u);
	EXPECT_EQ(screen.effectSuccess, 1);
	// The refusals below must work without a screen, and the pointer must not outlive the local
	// object.
	TheRemodelScreen = nullptr;

	// The refusal names the requested item's catalogue number, screen or not.
	const std::pair<std::int32_t, const char*> refusals[] = {
		{6700, "t1542"}, {6711, "t1542"}, {6712, "t1543"}, {6699, ""}, {6713, ""}};
	// The numbers test the edges: 6700 and 6711 share one text, 6712 has its own, and 6699 and
	// 6713 just outside give none.
	for (const auto& [asked, notice] : refusals) {
		SCOPED_TRACE(asked);
		NoticeObject.Clear();
		RemodelRequest.itemCatalogNo = asked;
		Dispatch("E    \"");
		EXPECT_EQ(Narrow(NoticeText()), notice);
	}
	// Reset does not cover the remodel request, so the test clears it itself.
	RemodelRequest = RemodelRequestFields{};
}

TEST_F(UserMessagesTest, LoginIdIsTakenOnlyAsAShortFileNameSafeId)
{
	struct Case {
		const char* what;
		std::string payload;
		const wchar_t* result;  // the setting afterwards
	};
	// An id of 1 to 16 bytes is taken. "\x1f" lies one below the blank, which makes the length
	// digit -1. It stands in a literal of its own because a following "abc" would be read as more
	// hex digits of the escape.
	const Case cases[] = {
		{"plain id", "P" + D(7) + "alice_1", L"alice_1"},
		{"dots and dash", "P" + D(5) + "a.b-c", L"a.b-c"},
		{"16 bytes", "P" + D(16) + std::string(16, 'x'), L"xxxxxxxxxxxxxxxx"},
		{"17 bytes", "P" + D(17) + std::string(17, 'y'), L"before"},
		{"a path", "P" + D(6) + "..\\x\\y", L"before"},
		{"a slash", "P" + D(3) + "a/b", L"before"},
		{"a colon", "P" + D(3) + "c:x", L"before"},
		{"leading dot", "P" + D(3) + ".ab", L"before"},
		{"empty", "P" + D(0), L"before"},
		{"control byte", "P" + D(3) + "a\tb", L"before"},
		{"negative length", std::string("P\x1f") + "abc", L"before"},
		{"past the payload", "P" + D(9) + "abc", L"before"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// Each case starts from the same known id, so a refusal shows as "before" and not as the
		// result of an earlier row.
		Config.loginId = kr::WString::FromRangeZ(kr::RangeW(L"before"));
		Dispatch(c.payload);
		EXPECT_EQ(std::wstring(Config.loginId.Data(), Config.loginId.Count()), c.result);
	}
}

TEST_F(UserMessagesTest, ProfileValuesSetTheirWordsAndLines)
{
	using Field = std::int32_t& (*)(UserProfileRecord&);
	// Accessors instead of values let a row name the field it expects to change; lambdas without
	// captures convert to the plain function pointer type.
	const Field leading[7] = {
		[](UserProfileRecord& p) -> std::int32_t& { return p.leading[0]; },
		[](UserProfileRecord& p) -> std::int32_t& { return p.leading[1]; },
		[](UserProfileRecord& p) -> std::int32_t& { return p.leading[2]; },
		[](UserProfileRecord& p) -> std::int32_t& { return p.leading[3]; },
		[](UserProfileRecord& p) -> std::int32_t& { return p.leading[4]; },
		[](UserProfileRecord& p) -> std::int32_t& { return p.leading[5]; },
		[](UserProfileRecord& p) -> std::int32_t& { return p.leading[6]; },
	};
	const Field spareD = [](UserProfileRecord& p) -> std::int32_t& { return p.spareD; };
	struct Case {
		std::string payload;
		Field field;  // the one value written, or null
		int value;
		const char* line;    // the chat line, or null
		const char* notice;
	};
	// The first three sub-types carry one digit and 'Q' to 'U' carry two. The order on the wire is
	// not that of the array: blank writes leading[1], '!' writes leading[0], and 'Q' to 'T' run
	// from leading[6] down to leading[3].
	const Case cases[] = {
		{"Y " + D(4), leading[1], 4, "& t2256", ""},
		{"Y!" + D(5), leading[0], 5, "& t2246", ""},
		{"Y\"" + D(6), leading[2], 6, "& t2236", ""},
		{"YQ" + N(600, 2), leading[6], 600, "& t3274", ""},
		{"YR" + N(500, 2), leading[5], 500, "& t3275", ""},
		{"YS" + N(400, 2), leading[4], 400, "& t3276", ""},
		{"YT" + N(300, 2), leading[3], 300, "& t3277", ""},
		{"YU" + N(200, 2), spareD, 200, "& t3278", ""},
		{"YF", nullptr, 0, nullptr, "t1324"},
		{"YG", nullptr, 0, nullptr, "t1363"},
		{"YH", nullptr, 0, nullptr, "t1311"},
		{"YZ", nullptr, 0, nullptr, ""},
		{"YQ!", nullptr, 0, nullptr, ""},  // cut short: nothing
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.payload);
		UserProfile = UserProfileRecord{};
		SceneChatView::ClearMessages();
		NoticeObject.Clear();
		Dispatch(c.payload);
		// The one value and nothing else.
		UserProfileRecord expected{};
		if (c.field != nullptr)
			c.field(expected) = c.value;
		// Comparing whole records also catches a write to a field that no row names.
		EXPECT_TRUE(UserProfile == expected);
		EXPECT_EQ(ChatLines(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
		EXPECT_EQ(Narrow(NoticeText()), c.notice);
	}
}

TEST_F(UserMessagesTest, ProfileCountersAllAtOnce)
{
	Dispatch("Y#" + D(1) + D(2) + D(3) + N(40, 2) + N(50, 2) + N(60, 2) + N(70, 2));
	// The first two values change places: 1 goes to leading[1] and 2 to leading[0]. The other five
	// follow the array, so 70 ends in leading[6], and unlike the single updates no chat line
	// appears.
	const std::vector<std::int32_t> expected = {2, 1, 3, 40, 50, 60, 70};
	EXPECT_EQ(std::vector<std::int32_t>(UserProfile.leading, UserProfile.leading + 7), expected);
	EXPECT_TRUE(ChatLines().empty());
	// Cut short: nothing is written.
	UserProfile = UserProfileRecord{};
	// The last counter has one of its two digits, so even the complete values before it must not
	// be stored.
	Dispatch("Y#" + D(1) + D(2) + D(3) + N(40, 2) + N(50, 2) + N(60, 2) + " ");
	EXPECT_EQ(UserProfile.leading[1], 0);
	EXPECT_EQ(UserProfile.leading[3], 0);
}

TEST_F(UserMessagesTest, LabelNotices)
{
	const std::pair<const char*, const char*> cases[] = {
		{"\\P", "t3235"}, {"\\Q", "t3232"}, {"\\R", "t3236"}, {"\\S", "t3237"}, {"\\U", ""}};
	for (const auto& [payload, notice] : cases) {
		SCOPED_TRACE(payload);
		NoticeObject.Clear();
		Dispatch(payload);
		EXPECT_EQ(Narrow(NoticeText()), notice);
	}
}

TEST_F(UserMessagesTest, NicknameChangeReplacesTheNicknameAndClosesTheRenameDialogs)
{
	OwnNickname.Set("old", Random);
	OpenWindow(20124);
	OpenWindow(46);
	OpenWindow(20125);
	// The payload holds the value for spareD, then the name's length, then the name.
	Dispatch("\\T" + D(9) + D(7) + "newname");
	EXPECT_EQ(OwnNickname.Plain(), "newname");
	EXPECT_EQ(OwnNickname.FromShifted(), "newname");
	EXPECT_EQ(UserProfile.spareD, 9);
	EXPECT_FALSE(IsOpen(20124));
	EXPECT_FALSE(IsOpen(20125));
	EXPECT_FALSE(IsOpen(46));
	EXPECT_EQ(Narrow(NoticeText()), "t3238");

	// Window 46 goes only with a rename dialog.
	OpenWindow(46);
	// Both rename dialogs were closed by the first change, so this one finds neither and leaves
	// window 46 alone, yet still replaces the nickname.
	Dispatch("\\T" + D(9) + D(3) + "abc");
	EXPECT_TRUE(IsOpen(46));
	EXPECT_EQ(OwnNickname.Plain(), "abc");
}

TEST_F(UserMessagesTest, NicknameChangeRefusesWhatTheNicknameCannotHold)
{
	struct Case {
		const char* what;
		std::string payload;
	};
	// A changed nickname may have at most 19 bytes, one less than the 20 a login profile can
	// bring. The 9 for spareD comes before the name and is valid in each row, so it must not be
	// stored until the name has been accepted.
	const Case cases[] = {
		{"19 bytes is the most", "\\T" + D(9) + D(20) + std::string(20, 'n')},
		{"negative length", "\\T" + D(9) + "\x1f" + "abc"},
		{"past the payload", "\\T" + D(9) + D(8) + "abc"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		OwnNickname.Set("old", Random);
		UserProfile.spareD = 0;
		NoticeObject.Clear();
		OpenWindow(20124);
		Dispatch(c.payload);
		EXPECT_EQ(OwnNickname.Plain(), "old");
		EXPECT_EQ(UserProfile.spareD, 0);
		EXPECT_TRUE(IsOpen(20124));
		EXPECT_EQ(Narrow(NoticeText()), "");
		// A refused change leaves the dialog open; removing it keeps the next case from adding a
		// second window with the same id.
		CConsole::Destroy(20124);
	}
	Dispatch("\\T" + D(9) + D(19) + std::string(19, 'n'));
	EXPECT_EQ(OwnNickname.Plain(), std::string(19, 'n'));
}

TEST_F(UserMessagesTest, OwnOutcomeOpensNoDialogOverTheResultScene)
{
	OwnNickname.Set("me", Random);
	// With the result scene up, the outcomes that otherwise open the yes/no dialog still apply the
	// record but must not put the dialog over it.
	ASSERT_NE(ShowDisplayResult(), nullptr);
	ASSERT_NE(GetDisplayResultScene(), nullptr);
	for (const char s : {' ', '!', '%'}) {
		SCOPED_TRACE(std::string(1, s));
		Dispatch(UserInfo("me", s));
		EXPECT_FALSE(IsOpen(CONFIRM_ID));
		EXPECT_EQ(UserProfile.level, 12);
	}
}
