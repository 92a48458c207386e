// The icon buttons' click dispatcher: by screen and widget id, what a release sends (read
// byte for byte from real sockets standing in for both servers), which dialogs and widgets
// it creates where, which notice it shows, which screen switch it asks for, and what a
// press plays on the sound device.
#include "Net/NetTest_support.cpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Core/Sound/SoundSystem.h"
#include "Fs/Input/BattleInput.h"
#include "Fs/Status/PlayerLevel.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Fs/TestOwnBase.h"
#include "Net/Chat/ChatInput.h"
#include "Net/Chat/ChatUser.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/LocalGuildRank.h"
#include "Net/Requests.h"
#include "Net/RoomState.h"
#include "Screens/ChannelRing.h"
#include "Screens/ReplayChoice.h"
#include "Screens/RoomScreenState.h"
#include "Screens/SkillLab/SkillDeck.h"
#include "Screens/ScreenRequests.h"
#include "Screens/ScreenState.h"
#include "Ui/Dialogs/InputDialogs.h"
#include "Ui/IconButtons/CIconBttn.h"
#include "Ui/RecordingWindow.h"
#include "Ui/Widgets/ChatField.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/WidgetFactory.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

// A widget as the list holds it: id, type code and rectangle.
struct Placed {
	// The field order is the one Created fills in, so a row of a table reads id, type code, x, y,
	// width, height.
	std::int32_t id, code, x, y, w, h;
	// Comparing vectors of these checks the list order as well as the contents: the same two
	// widgets in the wrong order are a mismatch.
	bool operator==(const Placed&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Placed. Without it a failed comparison would print raw bytes.
std::ostream& operator<<(std::ostream& out, const Placed& p)
{
	return out << "{" << p.id << " code " << p.code << " at " << p.x << "," << p.y << " " << p.w << "x" << p.h << "}";
}

// The frame of a payload with its trailing NUL, as the senders write it.
std::string Sent(char cls, const std::string& payload)
{
	// The NUL is added as a counted string, because appending the literal "\0" would stop at its
	// first character and add nothing.
	return Frame(cls, payload) + std::string(1, '\0');
}

// The widget log sink is a plain function that cannot carry a fixture pointer, so the lines live
// in a static that both the sink and the tests can reach. They outlast a test, which is why SetUp
// empties them.
std::vector<std::string>& FactoryLog()
{
	static std::vector<std::string> lines;
	return lines;
}

void KeepFactoryLine(const char* text)
{
	// The text is copied into a string of its own, so the caller's buffer need not outlive the
	// call.
	FactoryLog().emplace_back(text);
}

constexpr std::int32_t BUTTON = CIconBttn::TYPE_CODE;

// Puts the click dispatcher between two loopback servers and a recording window. A test sets the
// screen and player globals, makes a button through the real factory, hands it a mouse message
// directly, and then looks at the sockets, the widget list, the notice and the globals. That state
// is global and shared between tests, so it is reset on both sides of each one.
class IconClickTest : public NetTest {
public:
	// Public because the check callbacks get a plain IconClickTest reference, and a derived test
	// class may not reach protected members through a reference to its base.
	std::uint32_t Tick() const { return world.tick; }

protected:
	// The order matters: the base fixture comes first, then the globals, then the log, and the
	// connections last. A failed assertion here makes GoogleTest skip the test body, so the bodies
	// may take both connections as open.
	void SetUp() override
	{
		NetTest::SetUp();
		// The expected rectangles depend on this size. A 200 by 140 dialog is centred at (1024 -
		// 200) / 2 = 412 and (768 - 140) / 2 = 314, as the founding row of the release table
		// expects.
		ClientSize = {1024, 768};
		ResetButtonState();
		SetWidgetLogSink(&KeepFactoryLine);
		FactoryLog().clear();
		// Connect can return before Accept is called because the listening socket queues the
		// connection, so one thread can play both ends. Two separate servers let a test tell which
		// of them a frame was meant for.
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", nameServer.Port()));
		ASSERT_TRUE(nameServer.Accept());
		ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", gameServer.Port()));
		ASSERT_TRUE(gameServer.Accept());
	}
	void TearDown() override
	{
		// The sink goes first, so that nothing the clean-up below does can add to the log.
		SetWidgetLogSink(nullptr);
		CConsole::DetachChatField();
		ResetButtonState();
		NetTest::TearDown();
	}
	// Used around each test and also before each row of the release table, so that a row's outcome
	// rests on its own setup and not on what an earlier release left behind. A global that a new
	// button reads or writes belongs in here too.
	static void ResetButtonState()
	{
		CConsole::Clear();
		ScreenState = 0;
		ScreenMode = 0;
		PlayerLevel = 0;
		PlayerSecondRating = 0;
		LocalGuildRank = 0;
		IsRoomMaster = 0;
		ReplayRecorder::mode = ReplayMode::Record;
		ChosenReplayName[0] = '\0';
		ReplayDescriptionLoaded = 0;
		PendingScreenRequest = 0;
		TargetingMode = 0;
		CommandClickFlag = 0;
		LastBattleCommand = 0;
		// Starts at 1 so that the invitation test can see the button drop it to 0.
		InviteByName = 1;
		ChannelRing.turnStart = 0;
		ChannelRing.turnAnchor = 0;
		SetOwnBase(false);
		// Slot 0 is a real result, the one button 12036 gives, so the unused state has to be -1.
		for (SkillDeck& deck : SkillDecks)
			deck.usedSlot = -1;
		// A row without a notice expects an empty text, so a notice left over from the row before
		// would fail it.
		NoticeObject.Clear();
	}
	// Appends the button at the end of the list, so what a release puts in front of it or behind
	// it can be told apart. The check is an EXPECT because GoogleTest's ASSERT macros cannot be
	// used in a function that returns a value; a null widget is still returned. The cast is
	// unchecked and relies on the factory making a CIconBttn for this type code.
	CIconBttn* Button(std::int32_t id)
	{
		CIS* widget = CConsole::CreateAppended(id, BUTTON, 100, 100, 40, 40);
		EXPECT_NE(widget, nullptr);
		return static_cast<CIconBttn*>(widget);
	}
	// Calls the handler directly, without the window's message queue, so its return value can be
	// checked: 1 when the release is handled, 0 when it is not.
	int Release(CIconBttn& button) { return button.OnMessage(window.handle, WM_LBUTTONUP, 0, 0); }
	// Everything except the button itself, in list order.
	static std::vector<Placed> Created(const CIS* button)
	{
		std::vector<Placed> all;
		for (CIS* w = CConsole::Head(); w != nullptr; w = w->next) {
			// The button is left out by address and not by id, so a second widget created with the
			// same id would still show up.
			if (w != button)
				all.push_back({w->id, w->typeCode, w->x, w->y, w->width, w->height});
		}
		return all;
	}
	// What the two servers received (waiting for the expected bytes, or a short while when
	// nothing is expected).
	void ExpectSent(const std::string& name, const std::string& game)
	{
		// When nothing is expected it asks for one byte with the short limit, so a single stray
		// byte already differs from the empty string. Otherwise it asks for as many bytes as are
		// expected with the long limit. Comparing hex text keeps control characters and the
		// trailing NUL readable in a failure.
		EXPECT_EQ(Hex(nameServer.Receive(name.empty() ? 1 : name.size(), name.empty() ? 50 : 2000)), Hex(name));
		EXPECT_EQ(Hex(gameServer.Receive(game.empty() ? 1 : game.size(), game.empty() ? 50 : 2000)), Hex(game));
	}

	LoopbackServer nameServer;
	LoopbackServer gameServer;
	RecordingWindow window{L"IconButtonTestWindow", WM_KEYDOWN};
};

// One release and what must follow from it. The loop of the test below applies the fields in a
// fixed order: screen, setup, release, then the expectations, with check last.
struct ReleaseCase {
	const char* what;
	int screen;
	std::int32_t id;
	// May be null, which gives an empty function that the loop skips. It runs after the reset, so
	// it states only what differs from the neutral state.
	std::function<void()> setup;
	int handled;
	std::string nameBytes;
	std::string gameBytes;
	std::vector<Placed> created;  // besides the button, in list order
	std::wstring notice;
	// Counted from the tick of the release, and looked at only when a notice text is expected.
	std::uint32_t noticeMs;
	// For effects that the common columns cannot express, such as a global the release changed.
	// May be null.
	std::function<void(IconClickTest&)> check;
};

}  // namespace

// The rows share one fixture and one pair of connections, so each has to read off exactly the
// bytes its release caused; a frame left unread could turn up in a later row.
TEST_F(IconClickTest, AReleaseActsByScreenAndId)
{
	const auto master = [] { IsRoomMaster = 1; };
	// Conditions are tested on both sides of their limits. Founding passes at level 100 with
	// rating 300, but level 99, rating 299 or guild rank 1 brings notice t571. The master's input
	// opens at rank 1 and is refused at rank 2, the officer's opens at rank 3 and is refused at
	// rank 4. Changing a limit in the dispatcher means moving both of its rows.
	const ReleaseCase cases[] = {
		// The battle: every release is handled.
		{"exit opens the confirmation, centred", SCREEN_BATTLE, 20098, nullptr, 1, "", "", {{20054, 38, 421, 313, 64, 32}}, L"", 0, nullptr},
		{"skill box slot", SCREEN_BATTLE, 12005, nullptr, 1, "", "", {}, L"", 0,
			[](IconClickTest&) { EXPECT_EQ(CurrentSkillDeck().usedSlot, 5); }},
		{"skill row slot", SCREEN_BATTLE, 12013, nullptr, 1, "", "", {}, L"", 0,
			[](IconClickTest&) { EXPECT_EQ(CurrentSkillDeck().usedSlot, 1); }},
		{"small box slot", SCREEN_BATTLE, 12035, nullptr, 1, "", "", {}, L"", 0,
			[](IconClickTest&) { EXPECT_EQ(CurrentSkillDeck().usedSlot, 11); }},
		{"other small box slot", SCREEN_BATTLE, 12036, nullptr, 1, "", "", {}, L"", 0,
			[](IconClickTest&) { EXPECT_EQ(CurrentSkillDeck().usedSlot, 0); }},
		{"move command", SCREEN_BATTLE, 10000, nullptr, 1, "", "", {}, L"", 0,
			[](IconClickTest&) { EXPECT_EQ(LastBattleCommand, 10000); }},
		{"last command", SCREEN_BATTLE, 11012, nullptr, 1, "", "", {}, L"", 0,
			[](IconClickTest&) { EXPECT_EQ(LastBattleCommand, 11012); }},
		{"any other button ends targeting", SCREEN_BATTLE, 20000, [] { TargetingMode = 2; }, 1, "", "", {}, L"", 0,
			[](IconClickTest&) {
				// The setup put 2 here, so 0 shows that the release cleared it. The command
				// staying 0 shows that id 20000 is not recorded the way 10000 and 11012 are.
				EXPECT_EQ(TargetingMode, 0);
				EXPECT_EQ(LastBattleCommand, 0);
			}},
		// The guild square and the guild: handled too; dialogs at the front, boxes behind.
		{"battle exit leaves the square", SCREEN_GUILD_SQUARE, 20098, nullptr, 1, Sent('$', "5 \""), "", {}, L"", 0, nullptr},
		{"guild exit leaves the guild", SCREEN_GUILD, 20028, nullptr, 1, Sent('$', "5 \""), "", {}, L"", 0, nullptr},
		{"to the guild square", SCREEN_GUILD, 20005, nullptr, 1, "", "", {}, L"", 0,
			[](IconClickTest&) { EXPECT_EQ(PendingScreenRequest, 5); }},
		{"founding at level 100, rating 300", SCREEN_GUILD_SQUARE, 20016,
			[] { PlayerLevel = 100; PlayerSecondRating = 300; LocalGuildRank = 2; }, 1, "", "",
			{{20084, 41, 412, 314, 200, 140}, {46, 33, 455, 369, 160, 16}}, L"", 0, nullptr},
		{"no founding at level 99", SCREEN_GUILD_SQUARE, 20016, [] { PlayerLevel = 99; PlayerSecondRating = 300; }, 1, "", "",
			{}, L"t571", 1500, nullptr},
		{"no founding for a master", SCREEN_GUILD_SQUARE, 20016,
			[] { PlayerLevel = 120; PlayerSecondRating = 300; LocalGuildRank = 1; }, 1, "", "", {}, L"t571", 1500, nullptr},
		{"no founding below rating 300", SCREEN_GUILD_SQUARE, 20016, [] { PlayerLevel = 120; PlayerSecondRating = 299; }, 1,
			"", "", {}, L"t571", 1500, nullptr},
		{"master's input", SCREEN_GUILD, 20029, [] { LocalGuildRank = 1; }, 1, "", "",
			{{20085, 41, 412, 314, 200, 140}, {46, 33, 455, 369, 160, 16}}, L"", 0, nullptr},
		{"master's input refused", SCREEN_GUILD, 20017, [] { LocalGuildRank = 2; }, 1, "", "", {}, L"t572", 1500, nullptr},
		{"guild info", SCREEN_GUILD, 20018, nullptr, 1, Sent('#', "A%\""), "", {}, L"", 0, nullptr},
		{"guild where", SCREEN_GUILD, 20019, nullptr, 1, Sent('#', "9\""), "", {}, L"", 0, nullptr},
		{"officer's input", SCREEN_GUILD, 20030, [] { LocalGuildRank = 3; }, 1, "", "",
			{{20086, 41, 362, 234, 300, 220}, {46, 33, 475, 289, 96, 16}}, L"", 0, nullptr},
		{"officer's input refused", SCREEN_GUILD, 20020, [] { LocalGuildRank = 4; }, 1, "", "", {}, L"t573", 1500, nullptr},
		{"leave confirmation", SCREEN_GUILD, 20031, nullptr, 1, "", "", {{20058, 42, 445, 354, 64, 32}}, L"", 0, nullptr},
		{"name input", SCREEN_GUILD, 20022, nullptr, 1, "", "",
			{{20087, 41, 362, 234, 300, 220}, {46, 33, 475, 289, 96, 16}}, L"", 0, nullptr},
		{"number input", SCREEN_GUILD, 20032, nullptr, 1, "", "",
			{{20088, 41, 412, 314, 200, 170}, {47, 33, 485, 369, 80, 16}}, L"", 0, nullptr},
		{"text input", SCREEN_GUILD, 20024, nullptr, 1, "", "",
			{{20089, 41, 412, 314, 200, 140}, {46, 33, 455, 369, 160, 16}}, L"", 0, nullptr},
		{"tall input", SCREEN_GUILD, 20033, nullptr, 1, "", "",
			{{20112, 41, 412, 214, 200, 280}, {46, 33, 455, 259, 160, 16}}, L"", 0, nullptr},
		{"middle input", SCREEN_GUILD, 20026, nullptr, 1, "", "",
			{{20113, 41, 412, 314, 200, 200}, {46, 33, 455, 353, 160, 16}}, L"", 0, nullptr},
		{"unknown guild button", SCREEN_GUILD, 20099, nullptr, 1, "", "", {}, L"", 0, nullptr},
		// Every other screen: requests through the senders, widgets appended.
		{"slot choice", SCREEN_WAITING_ROOM, 20095, nullptr, 1, "", Sent('$', "5 &"), {}, L"", 0, nullptr},
		{"second slot choice", SCREEN_WAITING_ROOM, 20096, nullptr, 1, "", Sent('$', "5 '"), {}, L"", 0, nullptr},
		{"third slot choice", SCREEN_WAITING_ROOM, 20097, nullptr, 1, "", Sent('$', "5 ("), {}, L"", 0, nullptr},
		{"leave the lobby", SCREEN_LOBBY, 20004, [] { ChannelRing.turnAnchor = 3; }, 0, "", Sent('$', "6"), {}, L"", 0,
			[](IconClickTest& t) {
				// The reset left the start at 0 and the loop has moved the tick since, so equality
				// means that the release stamped it. The anchor was set to 3 beforehand to make
				// its return to 0 visible.
				EXPECT_EQ(ChannelRing.turnStart, t.Tick());
				EXPECT_EQ(ChannelRing.turnAnchor, 0);
			}},
		{"lab", SCREEN_LOBBY, 20008, nullptr, 0, "", "", {}, L"", 0, [](IconClickTest&) { EXPECT_EQ(PendingScreenRequest, 2); }},
		{"lab shop", SCREEN_LAB, 20009, nullptr, 0, "", "", {}, L"", 0, [](IconClickTest&) { EXPECT_EQ(PendingScreenRequest, 1); }},
		{"remodel shop", SCREEN_LAB, 20010, nullptr, 0, "", "", {}, L"", 0, [](IconClickTest&) { EXPECT_EQ(PendingScreenRequest, 3); }},
		{"remodel", SCREEN_LAB, 20011, nullptr, 0, "", "", {}, L"", 0, [](IconClickTest&) { EXPECT_EQ(PendingScreenRequest, 4); }},
		{"resource shop", SCREEN_LAB, 20012, nullptr, 0, "", "", {}, L"", 0, [](IconClickTest&) { EXPECT_EQ(PendingScreenRequest, 6); }},
		{"base shop", SCREEN_LAB, 20013, nullptr, 0, "", "", {}, L"", 0, [](IconClickTest&) { EXPECT_EQ(PendingScreenRequest, 7); }},
		{"base lab", SCREEN_LAB, 20014, nullptr, 0, "", "", {}, L"", 0, [](IconClickTest&) { EXPECT_EQ(PendingScreenRequest, 8); }},
		{"action confirmation", SCREEN_LOBBY, 20035, nullptr, 0, "", "", {{20077, 43, 437, 309, 64, 32}}, L"", 0, nullptr},
		{"list popup asks for its page", SCREEN_LOBBY, 20036, [] { ListPopupPageStart = 41; }, 0,
			Sent('#', std::string("F !") + static_cast<char>(32) + static_cast<char>(41 + 32)), "",
			{{20110, 55, 121, 69, 783, 600}}, L"", 0, nullptr},
		{"replay choice for the master", SCREEN_WAITING_ROOM, 20015, master, 0, "", "",
			{{20067, 56, 352, 259, 320, 250}, {20105, 51, 374, 302, 277, 108}, {45, 33, 377, 429, 327, 50}}, L"", 0,
			[](IconClickTest&) { EXPECT_EQ(FindEditBox(45)->line.limit, 30u); }},
		{"no replay choice for a guest", SCREEN_WAITING_ROOM, 20015, nullptr, 0, "", "", {}, L"", 0, nullptr},
		{"quick start", SCREEN_WAITING_ROOM, 20000, nullptr, 0, "", Sent('$', "5 !"), {}, L"", 0, nullptr},
		{"replay room without a replay", SCREEN_WAITING_ROOM, 20000, [] { IsRoomMaster = 1; ReplayRecorder::mode = ReplayMode::Play; }, 0,
			"", "", {}, L"t575", 1200, nullptr},
		{"replay room before the description", SCREEN_WAITING_ROOM, 20000,
			[] { IsRoomMaster = 1; ReplayRecorder::mode = ReplayMode::Play; std::strcpy(ChosenReplayName, "a\\b"); }, 0, "", "", {}, L"", 0, nullptr},
		{"replay room ready", SCREEN_WAITING_ROOM, 20000,
			[] { IsRoomMaster = 1; ReplayRecorder::mode = ReplayMode::Play; std::strcpy(ChosenReplayName, "a\\b"); ReplayDescriptionLoaded = 1; },
			0, "", Sent('$', "5 !"), {}, L"", 0, nullptr},
		{"a guest in a replay room starts", SCREEN_WAITING_ROOM, 20000, [] { ReplayRecorder::mode = ReplayMode::Play; }, 0, "",
			Sent('$', "5 !"), {}, L"", 0, nullptr},
		{"leave the room", SCREEN_WAITING_ROOM, 20001, [] { ChatMode = 1; JoinPasswordPending = 1; }, 0, "",
			Sent('$', "5 \""), {}, L"", 0,
			[](IconClickTest&) {
				// The setup raised both to 1, so the zeros are the work of the release.
				EXPECT_EQ(ChatMode, 0);
				EXPECT_EQ(JoinPasswordPending, 0);
			}},
		{"a command outside the battle sends nothing", SCREEN_WAITING_ROOM, 10000, nullptr, 0, "", "", {}, L"", 0,
			[](IconClickTest&) { EXPECT_EQ(LastBattleCommand, 0); }},
		{"the shop's exit button sends nothing", SCREEN_LAB_SHOP, 20003, nullptr, 0, "", "", {}, L"", 0, nullptr},
	};
	for (const ReleaseCase& c : cases) {
		SCOPED_TRACE(c.what);
		ResetButtonState();
		// ResetButtonState does not cover this one. The popup row sets 41, which its frame carries
		// as two characters offset by 32: 0 + 32 = 32 and 41 + 32 = 73.
		ListPopupPageStart = 1;
		ScreenState = c.screen;
		// Moves the clock on for each row, so that an expiry or turn start left by an earlier row
		// cannot pass for this one's. Notices last 1200 or 1500, which never coincide when rows
		// are whole thousands apart.
		world.tick += 1000;
		if (c.setup)
			c.setup();
		CIconBttn* button = Button(c.id);
		ASSERT_NE(button, nullptr);
		// Imitates an earlier press by setting the button's state and the click flag by hand. Both
		// must be 0 after the release, whether or not the release counts as handled.
		button->pressed = 1;
		CommandClickFlag = 1;
		// The result is 1 in the battle, in the guild square and guild, and for the three slot
		// choices of the waiting room; the other rows expect 0.
		EXPECT_EQ(Release(*button), c.handled);
		EXPECT_EQ(button->pressed, 0);
		EXPECT_EQ(CommandClickFlag, 0);
		ExpectSent(c.nameBytes, c.gameBytes);
		EXPECT_EQ(Created(button), c.created);
		EXPECT_EQ(NoticeText(), c.notice);
		if (!c.notice.empty()) {
			// Exact equality works only while the test clock stands still between the release and
			// this line.
			EXPECT_EQ(NoticeObject.ExpiryTick(), world.tick + c.noticeMs);
		}
		if (c.check)
			c.check(*this);
	}
}

// Covers what the release table leaves out: who holds the focus afterwards and how many columns
// the new box accepts. The release table opens these inputs on the guild screen, here it is the
// guild square.
TEST_F(IconClickTest, GuildInputsTakeTheFocusWithTheirColumnLimits)
{
	ScreenState = SCREEN_GUILD_SQUARE;
	struct Case {
		std::int32_t id;
		std::int32_t box;
		std::uint32_t columns;
	};
	const Case cases[] = {{20022, 46, 12}, {20023, 47, 10}, {20025, 46, 20}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.id);
		// Box id 46 comes up twice in the cases, so the old box has to go or the lookup below
		// could find it instead of the new one.
		CConsole::Clear();
		CIconBttn* button = Button(c.id);
		// The focus starts on the button, so finding it on the box proves that the release moved
		// it.
		ASSERT_TRUE(CConsole::MoveFocus(button));
		Release(*button);
		CEditBox* box = FindEditBox(c.box);
		ASSERT_NE(box, nullptr);
		EXPECT_EQ(box->line.limit, c.columns);
		EXPECT_EQ(CConsole::Focused(), box);
		// The dialog stands at the head of the list, so that it is drawn under its box.
		EXPECT_EQ(CConsole::Head()->typeCode, 41);
	}
}

// Level, rating and guild rank are 0 from the set-up, so the first three buttons are refused. The
// focus must leave them all the same.
TEST_F(IconClickTest, SomeGuildButtonsGiveTheFocusUpEvenWhenTheyOpenNothing)
{
	ScreenState = SCREEN_GUILD;
	for (const std::int32_t id : {20016, 20017, 20020}) {
		SCOPED_TRACE(id);
		CConsole::Clear();
		CIconBttn* button = Button(id);
		ASSERT_TRUE(CConsole::MoveFocus(button));
		Release(*button);
		EXPECT_EQ(CConsole::Focused(), nullptr);
	}
	// The info and where buttons keep it.
	for (const std::int32_t id : {20018, 20019, 20027}) {
		SCOPED_TRACE(id);
		CConsole::Clear();
		CIconBttn* button = Button(id);
		ASSERT_TRUE(CConsole::MoveFocus(button));
		Release(*button);
		EXPECT_EQ(CConsole::Focused(), button);
	}
	// One check for the whole loop: the frames of 20018 and 20019 arrive back to back in click
	// order, and 20027 adds nothing.
	ExpectSent(Sent('#', "A%\"") + Sent('#', "9\""), "");
}

// Completes the test above. There the refused button 20020 left no focus because no widget had id
// 46; here such a box exists beforehand and receives the focus although no dialog opens.
TEST_F(IconClickTest, TheRefusedOfficerInputStillAsksForTheFocusOfTheNameBox)
{
	ScreenState = SCREEN_GUILD;
	CEditBox* box = AddEditBox(46, 0, 0, 10, 10);
	ASSERT_NE(box, nullptr);
	CIconBttn* button = Button(20020);
	Release(*button);
	EXPECT_EQ(NoticeText(), L"t573");
	EXPECT_EQ(CConsole::Focused(), box);
}

TEST_F(IconClickTest, TheEnterAndQuitButtonsTalkToTheWindow)
{
	ScreenState = SCREEN_LOBBY;
	CIconBttn* enter = Button(20006);
	EXPECT_EQ(Release(*enter), 0);
	EXPECT_TRUE(RecordingWindow::Received().empty());  // posted, not sent
	// Delivers the queued message to the window, which makes it appear in the record.
	window.TakePosted();
	const std::vector<std::pair<UINT, WPARAM>> typed = {{WM_KEYDOWN, 13}};
	EXPECT_EQ(RecordingWindow::Received(), typed);
	// Emptied so that the next comparison sees only what the quit button causes.
	RecordingWindow::Received().clear();
	CIconBttn* quit = Button(48);
	EXPECT_EQ(Release(*quit), 0);
	const std::vector<std::pair<UINT, WPARAM>> destroyed = {{WM_DESTROY, 0}};
	// The queue is not pumped before this check, so the message must have reached the window
	// during the release itself, unlike the key press above.
	EXPECT_EQ(RecordingWindow::Received(), destroyed);
}

// The screen mode picks the popup: 6, 7 and 8 each open their own, and 5 opens none. The chat line
// closes in all four cases, even when no popup follows.
TEST_F(IconClickTest, TheRoomButtonClosesTheChatLineAndOpensThePopupOfTheRoomKind)
{
	ScreenState = SCREEN_LOBBY;
	struct Case {
		std::int32_t mode;
		std::int32_t popup;  // 0: none
	};
	const Case cases[] = {{6, 20108}, {7, 20107}, {8, 20109}, {5, 0}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.mode);
		CConsole::Clear();
		FactoryLog().clear();
		ScreenMode = c.mode;
		ASSERT_TRUE(CUIChatField::Instance().Open());
		CIconBttn* button = Button(20002);
		EXPECT_EQ(Release(*button), 0);
		EXPECT_FALSE(CUIChatField::Instance().IsOpen());
		// The factory reported nothing, so in mode 5 the popup is missing without a logged
		// complaint.
		EXPECT_TRUE(FactoryLog().empty());
		for (const std::int32_t id : {20107, 20108, 20109}) {
			const CIS* popup = CConsole::Find(id);
			// Looks up all three popup ids each time, so opening the wrong one, or two at once,
			// fails as well.
			if (id != c.popup) {
				EXPECT_EQ(popup, nullptr) << id;
				continue;
			}
			ASSERT_NE(popup, nullptr) << id;
			EXPECT_EQ(popup->typeCode, 54);
			// Centred across: (1024 - 386) / 2 = 319. The y lies 12 below the centred (768 - 290)
			// / 2 = 239.
			EXPECT_EQ(popup->x, 319);
			EXPECT_EQ(popup->y, 251);
			EXPECT_EQ(popup->width, 386);
			EXPECT_EQ(popup->height, 290);
		}
	}
}

// One button is released three times: as a guest, as the master, and as the master with the dialog
// already open. Only the second release may create widgets or send anything.
TEST_F(IconClickTest, TheInvitationButtonOpensOneDialogForTheMasterAndAsksForThePlayers)
{
	ScreenState = SCREEN_WAITING_ROOM;
	ResetChatInputState();  // the user query starts from the first page
	CIconBttn* guest = Button(20007);
	Release(*guest);
	EXPECT_EQ(Created(guest), std::vector<Placed>{});
	ExpectSent("", "");

	IsRoomMaster = 1;
	Release(*guest);
	const std::vector<Placed> opened = {
		{20055, 41, 407, 224, 170, 320}, {20102, 51, 429, 257, 127, 196}, {41, 33, 432, 479, 128, 32}};
	EXPECT_EQ(Created(guest), opened);
	EXPECT_EQ(InviteByName, 0);
	EXPECT_EQ(FindEditBox(41)->line.limit, 12u);
	EXPECT_EQ(CConsole::Focused(), nullptr);  // the box does not take the focus
	EXPECT_EQ(UserInfoCount(), 0u);
	// The channel's players are asked for again: the first page of the user query, mode 2,
	// on the name server.
	ExpectSent(Sent('$', "9\"   !   *"), "");
	// A second press opens nothing more and asks for nothing.
	InviteByName = 1;
	Release(*guest);
	EXPECT_EQ(Created(guest), opened);
	// The flag was put back to 1 before this release, so finding it unchanged shows that an open
	// dialog stops the button before it touches the flag.
	EXPECT_EQ(InviteByName, 1);
	ExpectSent("", "");
}

// The screen state stays 0 throughout, so the sound can depend only on the widget id. The cases
// take both ends of the ranges: 10000 is silent while 10001 and 19999 play 19, and 20097, 20098
// and 20099 play three different sounds.
TEST_F(IconClickTest, APressPlaysTheSoundOfItsIdAndLeavesTheMessageToTheBattle)
{
	for (const std::uint32_t id : {1u, 19u, 26u})
		AddSound(id);
	soundDevice.AddRef();  // the reference the sound system takes over
	TheSoundSystem().AttachDevice(&soundDevice, nullptr);
	for (const std::uint32_t id : {1u, 19u, 26u})
		ASSERT_EQ(TheSoundSystem().LoadSound(id).id, id);
	// A sound may be played on a duplicate of its loaded buffer, so the plays are added up over
	// the copies the device made of it.
	const auto plays = [this](std::uint32_t sound) {
		int n = 0;
		for (const fake::Buffer* copy : soundDevice.CopiesOf(TheSoundSystem().LoadedBuffer(sound)))
			n += copy->plays;
		return n;
	};
	struct Case {
		std::int32_t id;
		int sound;  // -1: none
	};
	const Case cases[] = {{20000, 26}, {20011, 26}, {20095, 26}, {20097, 26}, {10000, -1}, {10001, 19},
		{12005, 19}, {19999, 19}, {20098, 19}, {20099, 1}, {20012, -1}, {48, -1}, {20016, -1}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.id);
		// The counters run on through the whole loop, so each press is judged by the difference.
		// Comparing all three also catches a second sound played along with the right one.
		const int before[] = {plays(1), plays(19), plays(26)};
		CIconBttn* button = Button(c.id);
		EXPECT_EQ(button->OnMessage(window.handle, WM_LBUTTONDOWN, 0, 0), 0);
		EXPECT_EQ(button->pressed, 1);
		EXPECT_EQ(plays(1) - before[0], c.sound == 1 ? 1 : 0);
		EXPECT_EQ(plays(19) - before[1], c.sound == 19 ? 1 : 0);
		EXPECT_EQ(plays(26) - before[2], c.sound == 26 ? 1 : 0);
		CConsole::Destroy(c.id);
	}
	// Requests belong to the release; the presses above must not have sent any.
	ExpectSent("", "");
}

// Uses a button whose left release would send a frame on this screen, so the silence of the
// servers means something. The left double click is among the ignored messages too.
TEST_F(IconClickTest, OnlyTheLeftButtonIsTaken)
{
	ScreenState = SCREEN_WAITING_ROOM;
	CIconBttn* button = Button(20000);
	for (const UINT message : {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MOUSEMOVE, WM_LBUTTONDBLCLK, WM_KEYDOWN}) {
		SCOPED_TRACE(message);
		EXPECT_EQ(button->OnMessage(window.handle, message, 0, 0), 0);
		EXPECT_EQ(button->pressed, 0);
	}
	ExpectSent("", "");
}

// A button notes the own base once, while it is being made, and only under the lift and land id;
// 11010 stays 0 in both rounds. The base therefore has to be set before Button is called.
TEST_F(IconClickTest, TheFactoryMakesTheButtonAndInitNotesTheOwnBase)
{
	EXPECT_STREQ(FindWidgetClass(34)->name, "CIconBttn");
	for (const std::uint8_t ownBase : {0, 1}) {
		SCOPED_TRACE(ownBase);
		SetOwnBase(ownBase != 0);
		auto* liftLand = Button(CIconBttn::LIFT_LAND_ID);
		auto* other = Button(11010);
		EXPECT_EQ(liftLand->land, ownBase);
		EXPECT_EQ(other->land, 0);
		EXPECT_EQ(liftLand->typeCode, 34);
		// A base won later does not change a button already made.
		SetOwnBase(ownBase == 0);
		EXPECT_EQ(liftLand->land, ownBase);
		// The next round needs a newly made button, because an existing one keeps the value it
		// noted.
		CConsole::Clear();
	}
}
