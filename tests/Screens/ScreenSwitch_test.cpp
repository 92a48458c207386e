// The screen switch over every screen character: the screen globals, the widgets made, the
// music, the chat placement, the scenes, the flags; the local requests; and the edge cases
// of the switch (rebuilding the same screen, the reset mark, the one beginner notice, the
// way back to the resource shop, the special channel).
#include "ScreenSwitchFixture.h"

#include "Core/Util/WorldCalls.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "Ui/Layout/HudLayout.h"
#include "Ui/Widgets/CNumBox.h"
#include "Ui/Widgets/EditBox.h"

using namespace screen_test;

namespace {

// Kind numbers, used as the second field of each Widget row; a row reads id, kind, x, y, width,
// height. The tests compare whole rows, so a right id with a wrong kind or rectangle still fails.
constexpr std::int32_t EDIT = 33, ICON = 34, USERS = 35, RING = 36, NUMBER = 37, DIALOG = 44, QUEST = 47, BOARD = 58;
constexpr std::int32_t ROOMS = 31, REPLAY_PANEL = 0, BATTLE_SEL = 48, BATTLE_TYPE = 49;

// BACK and LEAVE share one rectangle and differ only in id, so the id is what tells which of the
// two a screen made.
const Widget BACK = {20005, ICON, 149, 717, 98, 47};
const Widget LEAVE = {20001, ICON, 149, 717, 98, 47};
Widget Corner(std::int32_t id) { return {id, ICON, 718, 718, 111, 42}; }

// The user list and buttons of both rooms, in list order.
std::vector<Widget> RoomTail()
{
	return {{20007, ICON, 746, 586, 78, 28}, {20097, ICON, 849, 653, 70, 30}, {20096, ICON, 754, 653, 70, 30},
		{20095, ICON, 659, 653, 70, 30}, LEAVE, {20000, ICON, 473, 363, 79, 42}, {1008, USERS, 650, 150, 268, 420}};
}
std::vector<Widget> Join(std::vector<Widget> head, const std::vector<Widget>& tail)
{
	// head is taken by value, so the caller's list stays as it was and the longer copy is
	// returned.
	head.insert(head.end(), tail.begin(), tail.end());
	return head;
}

// The room's own widgets come first, the shared ones after them (so nearer the head).
std::vector<Widget> BattleRoom()
{
	// The vector runs from the head of the widget list to its tail, so RoomTail() leads it and the
	// room's own widgets close it.
	return Join(RoomTail(), {{20052, BATTLE_TYPE, 130, 215, 210, 37}, {20051, NUMBER, 245, 311, 19, 18},
								{20046, NUMBER, 192, 271, 19, 18}, {20093, BATTLE_SEL, 100, 385, 290, 60},
								{20037, NUMBER, 188, 146, 64, 32}});
}

std::vector<Widget> LobbyWidgets()
{
	return {{1007, ROOMS, 630, 124, 319, 488}, {20097, ICON, 295, 653, 70, 30}, {20096, ICON, 200, 653, 70, 30},
		{20095, ICON, 105, 653, 70, 30}, {20002, ICON, 744, 626, 82, 28}, LEAVE};
}

std::vector<Widget> GuildSquare()
{
	std::vector<Widget> out;
	// On a client of the design's size every anchor mode leaves the button where it is.
	out.push_back({20098, ICON, HudLayout::Item(HudItem::ExitButtonX), HudLayout::Item(HudItem::ExitButtonY),
		HudLayout::Item(HudItem::ExitButtonW), HudLayout::Item(HudItem::ExitButtonH)});
	// Counted down because the list is read from the head: 20027 at x 217 + 44 * 11 = 701 comes
	// first and 20016 at x 217 last.
	for (std::int32_t i = 11; i >= 0; --i)
		out.push_back({20016 + i, ICON, 217 + 44 * i, 710, 35, 35});
	return out;
}

struct Placement {
	bool placed;
	std::int32_t x, y, width, height;
	bool operator==(const Placement&) const = default;
};
// GoogleTest finds this operator by argument-dependent lookup, so it has to stay in the namespace
// of Placement; without it a failed comparison prints raw bytes.
std::ostream& operator<<(std::ostream& out, const Placement& p)
{
	return out << (p.placed ? "placed " : "held ") << p.x << "," << p.y << " " << p.width << "x" << p.height;
}
Placement ChatPlacement()
{
	const SceneChatView& view = SceneChatView::Instance();
	return {view.placed, view.anchorX, view.anchorY, view.listWidth, view.listHeight};
}

// All five fields have the same type and are filled by position. CurrentFlags, START_FLAGS and the
// table's lambda must keep this order, since a swap would still compile.
struct Flags {
	std::int32_t special, exchange, exchangeNotice, beginner, remodelBack;
	bool operator==(const Flags&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Flags& f)
{
	return out << "special " << f.special << " exchange " << f.exchange << " notice " << f.exchangeNotice
			   << " beginner " << f.beginner << " back " << f.remodelBack;
}
Flags CurrentFlags()
{
	return {SpecialRoomFlag, ExchangeShopFlag, ExchangeLobbyNoticePending, BeginnerNoticeOnce, RemodelFromResourceShop};
}

// Markers that the table's rows change or keep.
constexpr std::uint8_t SPECIAL_MARK = 2;
// The marks 2 and 5 differ from the 0 and 1 that the rows expect a screen to write, so a flag left
// alone can be told from a flag that was set.
constexpr std::int32_t EXCHANGE_MARK = 5;
const Flags START_FLAGS = {SPECIAL_MARK, EXCHANGE_MARK, 1, 1, 0};

// The random generator's draws for the battle music: 5, 6, 7 and 9 (and 18, which is 5 again)
// are drawn again.
int rollIndex = 0;
// Only the sixth draw, 4, is one to keep. Code that accepted an earlier draw would end on another
// track than the 4 the battle music test expects.
int NextRoll()
{
	static const int values[] = {5, 6, 7, 9, 18, 4};
	// The modulo makes further draws start over at 5 instead of reading past the array; it must
	// match the number of values.
	return values[rollIndex++ % 6];
}

}  // namespace

// Each row gets a fresh state with planted marks, one switch, and then a comparison of everything
// the switch may touch. A mark that survives proves that the screen left that item alone.
TEST_F(ScreenSwitchTest, EveryScreenCharacterBuildsItsScreen)
{
	// Read before the first switch, so a row that expects start says the chat must end where it
	// stood at the beginning.
	const Placement start = ChatPlacement();
	const Placement lobbyChat = {false, 105, 160, 273, 470};
	const Placement tradeChat = {false, 105, 320, 273, 353};
	// An empty slot string means that the slot must hold no scene. "menu" in slot1 means that the
	// scene planted before the switch is still there, "lobby" that another has taken its place.
	struct Case {
		char screen;
		char sub;
		int state, mode, code;
		std::vector<Widget> widgets;
		int track;
		std::string background;
		Placement chat;
		std::string slot1, slot2;
		Flags flags;
	};
	// No row expects the last two flags to change, so they are fixed at 1 and 0. The ' ' row can
	// keep the beginner flag at 1 only while the profile's level is not 1.
	auto flags = [](std::int32_t special, std::int32_t exchange, std::int32_t notice = 1) {
		return Flags{special, exchange, notice, 1, 0};
	};
	const Flags same = START_FLAGS;
	// Rows with state 2, mode 4, code 0 and the "menu" scene are characters that build nothing and
	// leave the preset values. '2' shows that the sub-character counts too: ' ' and '!' open the
	// exchange shop, 'x' does not.
	const std::vector<Case> cases = {
		{' ', ' ', 2, 4, '"', {{20004, ICON, 478, 630, 69, 32}, {1009, RING, 10, 234, 1024, 303}}, 9, "main.bmp", start,
			"", "", flags(0, EXCHANGE_MARK)},
		{'!', ' ', 2, 6, '"', LobbyWidgets(), 7, "lobby.bmp", lobbyChat, "lobby", "", flags(0, EXCHANGE_MARK)},
		{'\'', ' ', 2, 7, '"', LobbyWidgets(), 7, "lobby.bmp", lobbyChat, "", "", flags(0, EXCHANGE_MARK)},
		{'"', ' ', 3, 6, '#', BattleRoom(), 7, "bWAITINGROOM.bmp", start, "", "", same},
		{'5', ' ', 3, 6, '#', BattleRoom(), 7, "bWAITINGROOM.bmp", start, "", "", same},
		{'-', ' ', 3, 6, '#', BattleRoom(), 7, "bWAITINGROOM.bmp", start, "", "", flags(1, EXCHANGE_MARK)},
		{'0', ' ', 3, 6, '#',
			Join(RoomTail(), {{20015, ICON, 349, 186, 21, 19}, {20094, REPLAY_PANEL, 192, 271, 200, 100}}), 7,
			"Replay.BMP", start, "", "", same},
		{'#', ' ', 6, 0, '\'', GuildSquare(), 2, "", {start.placed, start.x, start.y, start.width, start.height}, "", "",
			same},
		{'$', ' ', 2, 4, 0, {}, 0, "", start, "menu", "", same},
		{'%', ' ', 4, 4, '(', {Corner(20009), BACK, {36, EDIT, 718, 330, 192, 32}}, 5, "lab.BMP", start, "", "", same},
		{'&', ' ', 5, 4, '&', {Corner(20008), {20090, NUMBER, 613, 248, 147, 32}, BACK}, 5, "GSHOP.bmp", start, "", "",
			same},
		{'(', ' ', 3, 7, '#',
			Join({{20007, ICON, 746, 586, 78, 28}, {20097, ICON, 849, 653, 70, 30}, {20096, ICON, 754, 653, 70, 30},
					 {20095, ICON, 659, 653, 70, 30}, {20092, QUEST, 121, 179, 262, 32}, LEAVE,
					 {20000, ICON, 473, 363, 79, 42}, {1008, USERS, 650, 150, 268, 420}},
				{}),
			7, "WAITINGROOM.bmp", start, "", "", same},
		{')', ' ', 2, 5, '"', {{1007, ROOMS, 357, 124, 298, 350}, {20001, ICON, 8, 564, 64, 32}}, 0, "slobby.bmp", start,
			"", "", same},
		{'*', ' ', 7, 4, ')', {BACK}, 6, "skilllab.BMP", start, "", "", same},
		{'+', ' ', 8, 4, '(', {{40, EDIT, 260, 670, 146, 32}, LEAVE}, 0, "multi-ex-shop.bmp", start, "menu", "",
			flags(SPECIAL_MARK, 0)},
		{',', ' ', 2, 8, '"',
			{{1007, ROOMS, 630, 124, 319, 488}, {20002, ICON, 744, 626, 82, 28}, LEAVE, {20075, DIALOG, 192, 224, 640, 320}},
			7, "xlobby.bmp", tradeChat, "menu", "", same},
		{'.', ' ', 10, 4, ',', {Corner(20011), BACK}, 2, "GSHOP.bmp", start, "", "", same},
		{'/', ' ', 9, 4, '+', {Corner(20010), BACK}, 5, "remodel.BMP", start, "", "", same},
		{'1', ' ', 12, 4, '+', {Corner(20011), BACK}, 6, "resource-shop.BMP", start, "", "", same},
		{'2', ' ', 13, 4, '(', {{40, EDIT, 260, 670, 146, 32}, LEAVE}, 0, "exchange-shop.BMP", start, "", "",
			flags(SPECIAL_MARK, 1)},
		{'2', '!', 13, 4, '(', {{40, EDIT, 260, 670, 146, 32}, LEAVE}, 0, "exchange-shop.BMP", start, "", "",
			flags(SPECIAL_MARK, 1)},
		{'2', 'x', 2, 4, 0, {}, 0, "", start, "menu", "", same},
		{'3', ' ', 14, 4, '.', {Corner(20014), BACK}, 5, "base-shop.bmp", start, "", "", same},
		{'4', ' ', 15, 4, '/', {Corner(20013), BACK}, 0, "base-lab.bmp", start, "", "", same},
		{'6', ' ', 2, 4, 0, {}, 0, "", start, "menu", "", same},
		{'\x7f', ' ', 2, 4, 0, {}, 0, "", start, "menu", "", same},
		{'\xa0', ' ', 2, 4, 0, {}, 0, "", start, "menu", "", same},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string("screen '") + c.screen + "' sub '" + c.sub + "'");
		// Makes the rows independent of each other; otherwise the widgets and the music of the row
		// before could satisfy or spoil this one.
		ResetScreens();
		// The screen before is the main lobby.
		ScreenState = SCREEN_LOBBY;
		ScreenMode = MODE_MENU;
		SpecialRoomFlag = SPECIAL_MARK;
		ExchangeShopFlag = EXCHANGE_MARK;
		ScreenBackground.Clear();
		// The name has to start empty, or a row that expects no background could see the picture
		// of the row before.
		ScreenBackground.name.clear();
		// A scene left in slot 1 by the screen before shows which screens close it.
		CreateMainMenuScene();
		// The recorder starts in the opposite mode of the one expected at the end: Play for most
		// rows, Record for '0'. A switch that forgot to set it would therefore fail.
		ReplayRecorder::mode = ReplayMode::Play;
		if (c.screen == '0')
			ReplayRecorder::mode = ReplayMode::Record;
		Change(c.screen, c.sub);
		EXPECT_EQ(ScreenState, c.state);
		EXPECT_EQ(ScreenMode, c.mode);
		EXPECT_EQ(CConsole::ScreenCode, c.code);
		EXPECT_EQ(Widgets(), c.widgets);
		EXPECT_EQ(Track(), c.track);
		EXPECT_EQ(Background(), c.background);
		// The battle screen is checked for the minimised chat only; the placement in its row is
		// not compared.
		if (c.screen == '#') {
			EXPECT_TRUE(SceneChatView::Instance().minimised);
		} else {
			EXPECT_EQ(ChatPlacement(), c.chat);
		}
		EXPECT_EQ(SceneIn(1), c.slot1);
		EXPECT_EQ(SceneIn(2), c.slot2);
		// Whether plain char is signed depends on the compiler. Going through int8_t fixes the
		// expected value: '\xa0' is 160 - 256 = -96.
		EXPECT_EQ(LastScreenChar, static_cast<std::int32_t>(static_cast<std::int8_t>(c.screen)));
		EXPECT_EQ(CurrentFlags(), c.flags);
		// Every message records, except the replay room's, which plays.
		EXPECT_EQ(ReplayRecorder::mode,
			c.screen == '0' ? ReplayMode::Play : ReplayMode::Record);
		// The battle screen moves no focus; every other screen gives it to its head.
		if (!c.widgets.empty() && c.screen != '#') {
			// Rows without widgets are left out, as they have no head to take the focus.
			EXPECT_EQ(CConsole::Focused(), CConsole::Head());
		}
		// A dialog raised during the switch fails the row, with its text as the message. Narrowing
		// character by character is enough to read ASCII.
		for (const std::wstring& text : dialogs->Texts())
			ADD_FAILURE() << std::string(text.begin(), text.end());
		// Emptied so that the next row does not report the same text again.
		dialogs->Texts().clear();
	}
}

TEST_F(ScreenSwitchTest, AShortMessageDoesNothing)
{
	// The screen character is byte 3 of the payload and the sub-character byte 4, so these three
	// bytes end just before the screen character.
	const std::uint8_t payload[] = {'.', ' ', ' '};
	ReplayRecorder::mode = ReplayMode::Play;
	OnScreenChange(payload, sizeof payload);
	// The length of 5 would be enough for both characters, so here the null pointer alone has to
	// stop the message.
	OnScreenChange(nullptr, 5);
	EXPECT_EQ(LastScreenChar, 0);
	EXPECT_EQ(ReplayRecorder::mode, ReplayMode::Play);
	// Without a sub-character the exchange shop has no side: it stays shut and the trade
	// room's choice of shop is kept.
	ExchangeShopFlag = 0;
	const std::uint8_t noSide[] = {'.', ' ', ' ', '2'};
	OnScreenChange(noSide, sizeof noSide);
	EXPECT_EQ(ScreenState, SCREEN_CHANNEL_SELECT);
	EXPECT_EQ(ExchangeShopFlag, 0);
}

// State 2 and mode 4 are also those of the main lobby; the screen code ' ' instead of '"' is what
// tells the two apart.
TEST_F(ScreenSwitchTest, TheChannelSelectScreenKeepsItsPictureThroughTheClearing)
{
	ShowChannelSelectScreen(2);
	EXPECT_EQ(ScreenState, 2);
	EXPECT_EQ(ScreenMode, 4);
	EXPECT_EQ(CConsole::ScreenCode, ' ');
	EXPECT_EQ(Background(), "main.bmp");
	EXPECT_EQ(SceneIn(1), "menu");
	EXPECT_EQ(Widgets(), (std::vector<Widget>{{20116, BOARD, 723, 12, 291, 240}, {48, ICON, 478, 630, 69, 32}}));
	EXPECT_TRUE(Ran("LoadChannelIcons"));
}

TEST_F(ScreenSwitchTest, TheMainLobbyKeepsTheChannelSelectPictureOnlyWhenComingFromIt)
{
	// From channel select: nothing loaded again, the ring left to turn by itself.
	ShowChannelSelectScreen(0);
	// Showing channel select has itself run LoadChannelIcons, so the log is emptied to see only
	// the steps of the switch that follows.
	Steps().clear();
	Change(' ');
	EXPECT_FALSE(Ran("LoadChannelIcons"));
	EXPECT_EQ(Background(), "main.bmp");
	EXPECT_EQ(ChannelRing.mode, RING_CHANNEL_MODE);
	EXPECT_EQ(SceneIn(1), "");
	// From another screen: the picture again and the ring on the destinations at once.
	Change('%');
	Steps().clear();
	Change(' ');
	EXPECT_TRUE(Ran("LoadChannelIcons"));
	EXPECT_EQ(Background(), "main.bmp");
	EXPECT_EQ(ChannelRing.mode, RING_DESTINATION_MODE);
}

TEST_F(ScreenSwitchTest, TheSameScreenAgainIsRebuiltWithoutChangingTheMusic)
{
	Change('%');
	ASSERT_EQ(Track(), 5);
	// Track 3 stands in for the other music, so the 5 checked below can only come from the second
	// switch.
	TheMusicPlayer().SetCurrentTrack(3);  // another track plays meanwhile (a replay panel, say)
	Steps().clear();
	// With the name gone, the later check proves that the background was loaded again and not
	// merely left in place.
	ScreenBackground.name.clear();
	Change('%');
	EXPECT_TRUE(Ran("BuildLabScreen"));
	EXPECT_EQ(Background(), "lab.BMP");
	EXPECT_TRUE(Has(36));
	EXPECT_EQ(Track(), 5);
	// The same track is not started again.
	const std::vector<Widget> before = Widgets();
	Change('%');
	// The old widgets must be gone before the new ones are made; otherwise the list would hold
	// each of them twice.
	EXPECT_EQ(Widgets(), before);
	EXPECT_EQ(Track(), 5);
}

TEST_F(ScreenSwitchTest, TheResetMarkEmptiesTheShopListsBeforeTheLabOpens)
{
	// The panel must exist before the loop, which writes through LabShopPanel directly.
	CreateLabShopPanel();
	for (char sub : {' ', '!'}) {
		SCOPED_TRACE(sub);
		for (std::int32_t& n : LabShop::lists.counts)
			n = 7;
		LabShopPanel->hoverState = ShopPanel::HOVER_EXIT;
		LabShopPanel->upPressed = 1;
		LabShopPanel->buySelection[0] = 4;
		// The counter runs on across switches, so only its growth is compared. It rises by one for
		// both sub-characters, while the lists empty for '!' alone.
		const std::int32_t resets = LabState::resets;
		Change('%', sub);
		const std::int32_t expected = sub == '!' ? 0 : 7;
		for (std::int32_t n : LabShop::lists.counts)
			EXPECT_EQ(n, expected);
		// The reset clears the hover and the arrows, never the selection.
		EXPECT_EQ(LabShopPanel->hoverState, sub == '!' ? ShopPanel::HOVER_NONE : ShopPanel::HOVER_EXIT);
		EXPECT_EQ(LabShopPanel->upPressed, sub == '!' ? 0 : 1);
		EXPECT_EQ(LabShopPanel->buySelection[0], 4);
		EXPECT_EQ(LabState::resets, resets + 1);
		EXPECT_TRUE(Ran("PrepareLabScreen"));
		// The lab part lists are rebuilt after the screen is up.
		EXPECT_TRUE(Ran("BuildLabPartLists"));
	}
}

TEST_F(ScreenSwitchTest, TheBeginnerNoticeShowsOnceAndOnlyAtLevelOne)
{
	struct Case {
		std::int32_t level;
		bool shown;
	};
	// Level 2 keeps the notice for later; level 1 shows it once.
	for (const Case& c : {Case{2, false}, Case{1, true}, Case{1, false}}) {
		SCOPED_TRACE(c.level);
		UserProfile.level = c.level;
		Change(' ');
		EXPECT_EQ(Has(20078), c.shown);
		if (c.shown) {
			EXPECT_EQ(Widgets().back(), (Widget{20078, DIALOG, 242, 274, 540, 220}));
		}
	}
	EXPECT_EQ(BeginnerNoticeOnce, 0);
}

TEST_F(ScreenSwitchTest, TheTradeLobbyKeepsTheMusicAndTheNoticeAwayWhenComingBackFromAShop)
{
	for (int from : {SCREEN_MULTI_EXCHANGE_SHOP, SCREEN_EXCHANGE_SHOP}) {
		SCOPED_TRACE(from);
		ScreenState = from;
		ExchangeLobbyNoticePending = 1;
		// The trade lobby's own track is 7, so a 4 that survives shows that the music was not
		// touched.
		TheMusicPlayer().SetCurrentTrack(4);
		Change(',');
		EXPECT_EQ(Track(), 4);
		EXPECT_EQ(ExchangeLobbyNoticePending, 0);
		EXPECT_FALSE(Has(20075));
	}
	ScreenState = SCREEN_LOBBY;
	ExchangeLobbyNoticePending = 1;
	Change(',');
	EXPECT_EQ(Track(), 7);
	EXPECT_TRUE(Has(20075));
	// Showing the notice leaves the flag at 1; in the loop above it was the return from a shop
	// that cleared it.
	EXPECT_EQ(ExchangeLobbyNoticePending, 1);
}

TEST_F(ScreenSwitchTest, TheRemodelScreenOffersTheWayBackOnlyToTheResourceShop)
{
	Change('1');
	ASSERT_EQ(ScreenState, SCREEN_RESOURCE_SHOP);
	// Request 4 opens the remodel screen. Coming from the resource shop it must carry 20012 in
	// place of 20010, and building the screen uses the flag up, so it reads 0 afterwards.
	PendingScreenRequest = 4;
	RunPendingScreenRequest();
	EXPECT_EQ(ScreenState, SCREEN_REMODEL);
	EXPECT_TRUE(Has(20012));
	EXPECT_FALSE(Has(20010));
	EXPECT_EQ(RemodelFromResourceShop, 0);
	// From the remodel shop the next remodel screen has its usual button.
	PendingScreenRequest = 3;
	RunPendingScreenRequest();
	PendingScreenRequest = 4;
	RunPendingScreenRequest();
	EXPECT_TRUE(Has(20010));
	EXPECT_FALSE(Has(20012));
}

TEST_F(ScreenSwitchTest, TheSpecialChannelHasNoShopButtonsAndItsOwnLobby)
{
	CurrentChannelKind = SPECIAL_CHANNEL_KIND;
	Change('%');
	EXPECT_FALSE(Has(20009));
	EXPECT_TRUE(Has(36));
	Change('&');
	EXPECT_FALSE(Has(20008));
	EXPECT_TRUE(Has(20090));
	for (char screen : {'!', '\''}) {
		SCOPED_TRACE(screen);
		Change(screen);
		EXPECT_EQ(Background(), "QDXlobby.bmp");
		// The six usual lobby widgets and button 20035 make seven. The assertion also guards the
		// index on the next line.
		ASSERT_EQ(Widgets().size(), 7u);
		EXPECT_EQ(Widgets()[1], (Widget{20035, ICON, 801, 672, 108, 22}));
	}
	// The battle channel's lobby has its own picture for the battle lobby only.
	CurrentChannelKind = BATTLE_CHANNEL_KIND;
	Change('!');
	EXPECT_EQ(Background(), "lobby-battle.bmp");
	EXPECT_FALSE(Has(20035));
	Change('\'');
	EXPECT_EQ(Background(), "lobby.bmp");
}

TEST_F(ScreenSwitchTest, TheBattleLobbyKeepsTheMatchButtonOfItsScene)
{
	CurrentChannelKind = SceneLobby::MATCH_CHANNEL_KIND;
	Change('!');
	ASSERT_EQ(SceneIn(1), "lobby");
	// The scene's button is at the tail, behind the lobby's own widgets.
	const std::vector<Widget> widgets = Widgets();
	ASSERT_EQ(widgets.size(), LobbyWidgets().size() + 1);
	// Without its last entry the list must equal the plain lobby, so the scene may add its button
	// but not move or replace anything.
	EXPECT_EQ(std::vector<Widget>(widgets.begin(), widgets.end() - 1), LobbyWidgets());
	// Leaving the lobby takes the scene and its button away.
	Change('%');
	EXPECT_EQ(SceneIn(1), "");
}

TEST_F(ScreenSwitchTest, TheLobbiesClearTheRoomLockAndTheRoomsBringBackTheResultPage)
{
	for (char screen : {' ', '!', '\''}) {
		SCOPED_TRACE(screen);
		LockedRoomOptions = 1;
		Change(screen);
		EXPECT_EQ(LockedRoomOptions, 0);
	}
	// A result page collected during the battle shows above the room that follows it.
	for (char screen : {'!', '(', '"'}) {
		SCOPED_TRACE(screen);
		ScreenState = SCREEN_BATTLE;
		DisplayResult* result = ShowDisplayResult();
		// The page is not in slot 2 yet, so finding it there after the switch is the work of the
		// new screen.
		ASSERT_EQ(SceneIn(2), "");
		Change(screen);
		EXPECT_EQ(SceneIn(2), "result");
		// The same pointer means that the collected page is carried over, not made anew without
		// its contents.
		EXPECT_EQ(TheDisplayResult, result);
		// Deleted in each round, because the next one asserts that slot 2 is empty.
		DeleteDisplayResult();
	}
}

TEST_F(ScreenSwitchTest, TheNotesOfTheScreens)
{
	struct Case {
		char screen;
		std::int32_t level;
		std::size_t notes;
	};
	// The lab's note stops at level 50: 49 still gets one, 50 none. The lobbies and the base lab
	// give theirs at level 60 too, and the base lab gives two.
	for (const Case& c : {Case{'%', 49, 1}, Case{'%', 50, 0}, Case{'*', 10, 1}, Case{'*', 50, 0}, Case{'!', 60, 1},
			 Case{',', 60, 1}, Case{'4', 60, 2}, Case{'&', 1, 0}}) {
		SCOPED_TRACE(std::string(1, c.screen) + " level " + std::to_string(c.level));
		SceneChatView::ClearMessages();
		UserProfile.level = c.level;
		BeginnerNoticeOnce = 0;
		Change(c.screen);
		const auto messages = SceneChatView::Messages();
		EXPECT_EQ(messages.size(), c.notes);
		for (const auto& m : messages)
			EXPECT_EQ(m.kind, 38);
	}
}

TEST_F(ScreenSwitchTest, TheLabShopCountFollowsThePlayersStatus)
{
	struct Case {
		std::int32_t limitWord, countWord, bound, value;
	};
	// The limit decides the bound: 3 and 12 give 2, while 13 and -1 give 0. The value is the count
	// cut to that bound, so 5 becomes 2 and 1 stays 1.
	for (const Case& c : {Case{12, 5, 2, 2}, Case{3, 1, 2, 1}, Case{13, 5, 0, 0}, Case{-1, 5, 0, 0}}) {
		SCOPED_TRACE(c.limitWord);
		// The box takes its limit from the field called grade and its count from the one called
		// luck.
		UserProfile.grade = c.limitWord;
		UserProfile.luck = c.countWord;
		Change('&');
		auto* box = dynamic_cast<CNumBox*>(CConsole::Find(20090));
		// The cast yields null both for a missing widget and for one of another class, so the test
		// stops here before using it.
		ASSERT_NE(box, nullptr);
		EXPECT_EQ(box->bound, c.bound);
		EXPECT_EQ(box->value, c.value);
	}
}

TEST_F(ScreenSwitchTest, TheLabNameBoxHoldsTheDesignNameCutToSixteenColumns)
{
	// With deck 1 chosen, the box takes its name from entry 10. The name has 21 letters, of which
	// the first 16, a to p, must remain.
	RobotAssemblies[10].name = L"abcdefghijklmnopqrstu";
	Config.curUnitDeck = 1;
	Change('%');
	auto* box = dynamic_cast<CEditBox*>(CConsole::Find(36));
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(std::wstring(box->GetText().from, box->GetText().to), L"abcdefghijklmnop");
	// A set that cannot be used falls back to the first.
	AssemblySetUsable[1] = false;
	Change('%');
	EXPECT_EQ(Config.curUnitDeck, 0);
	EXPECT_TRUE(Ran("ResetLabDesignView"));
	// These are globals that outlive the test, so the usable mark and the name are put back for
	// whatever runs next.
	AssemblySetUsable[1] = true;
	RobotAssemblies[10].name.clear();
}

TEST_F(ScreenSwitchTest, LocalRequestsSwitchWithoutMusicOrShopResets)
{
	struct Case {
		std::int32_t request;
		int state, mode, code;
		const char* builder;
	};
	// Requests 1 to 9 each open a screen. 0, 10 and -1 lie outside that range and must leave
	// state, mode and code at 0.
	const std::vector<Case> cases = {
		{0, 0, 0, 0, nullptr},
		{1, 5, 4, '&', "BuildLabShopScreen"},
		{2, 4, 4, '(', "BuildLabScreen"},
		{3, 10, 4, ',', "BuildRemodelShopScreen"},
		{4, 9, 4, '+', "BuildRemodelScreen"},
		{5, 6, 0, '\'', "BuildBattleScreen"},
		{6, 12, 4, '+', "BuildResourceShopScreen"},
		{7, 14, 4, '.', "BuildBaseShopScreen"},
		{8, 15, 4, '/', "BuildBaseLabScreen"},
		{9, 7, 4, ')', "BuildSkillLabScreen"},
		{10, 0, 0, 0, nullptr},
		{-1, 0, 0, 0, nullptr},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.request);
		ResetScreens();
		Steps().clear();
		// No screen here is expected to play 11, so finding it afterwards shows that the request
		// started no music.
		TheMusicPlayer().SetCurrentTrack(11);
		for (std::int32_t& n : LabShop::lists.counts)
			n = 3;
		PendingScreenRequest = c.request;
		RunPendingScreenRequest();
		// The request is used up in every case, even when its number opens nothing; a request that
		// stayed would be run again by the next call.
		EXPECT_EQ(PendingScreenRequest, 0);
		EXPECT_EQ(ScreenState, c.state);
		EXPECT_EQ(ScreenMode, c.mode);
		EXPECT_EQ(CConsole::ScreenCode, c.code);
		if (c.builder != nullptr) {
			EXPECT_TRUE(Ran(c.builder));
		}
		EXPECT_EQ(Track(), c.request == 5 ? 2 : 11);  // the guild square has its own music
		EXPECT_EQ(LabShop::lists.counts[0], 3);
		// Comparing with a bool checks both directions: the reset must run for its own request and
		// must not run for the others.
		EXPECT_EQ(Ran("LabState::Reset"), c.request == 2);
		EXPECT_EQ(Ran("ResetRemodelScreen"), c.request == 4);
		EXPECT_EQ(Ran("ResetBaseLab"), c.request == 8);
	}
}

TEST_F(ScreenSwitchTest, TheBattleScreenChoosesItsMusicByStateAndMode)
{
	struct Case {
		int state, mode, track;
	};
	// Battle mode 1 plays track 1 and mode 3 track 2, the guild square plays 2, and mode 2 draws
	// its track at random.
	for (const Case& c : {Case{SCREEN_BATTLE, 1, 1}, Case{SCREEN_BATTLE, 3, 2}, Case{SCREEN_GUILD_SQUARE, 0, 2},
			 Case{SCREEN_BATTLE, 2, 4}}) {
		SCOPED_TRACE(c.mode);
		// A copy of the system's calls with only the random source replaced, so the others keep
		// working as usual.
		kr::WorldCalls calls = kr::systemWorld();
		calls.random = &NextRoll;
		// Every case starts again at the first draw, so the result does not depend on how many
		// draws came before.
		rollIndex = 0;
		kr::setWorldCalls(&calls);
		TheMusicPlayer().SetCurrentTrack(0);
		ScreenState = c.state;
		ScreenMode = c.mode;
		BuildBattleScreen();
		// calls is a local of this round, so its address is withdrawn before it goes out of scope.
		kr::setWorldCalls(nullptr);
		EXPECT_EQ(Track(), c.track);
		EXPECT_EQ(CConsole::ScreenCode, '\'');
		EXPECT_TRUE(Has(20098));
		// The row of buttons starting at 20016 belongs to the guild square only; a battle has just
		// the exit button checked above.
		EXPECT_EQ(Has(20016), c.state == SCREEN_GUILD_SQUARE);
		EXPECT_TRUE(SceneChatView::Instance().minimised);
	}
}
