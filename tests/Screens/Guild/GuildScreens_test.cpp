// The guild screens' rules: the guild screen's pages and arrows, opening it from the
// player's own house (and from no other), the square's building clicks and minimap, the
// help lines of each screen, the notice's bounds and the bounded tooltip lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Data/TextTable.h"
#include "Core/Shell/GameWindow.h"
#include "Core/TempFolder.h"
#include "Core/Util/KrExceptions.h"
#include "Fs/Status/PlayerStatus.h"
#include "Net/Chat/ChatMessage.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/NetTestSupport.h"
#include "Net/NetworkPump.h"
#include "Screens/Guild/GuildInputs.h"
#include "Screens/Guild/GuildNotice.h"
#include "Screens/Guild/GuildRecords.h"
#include "Screens/Guild/GuildScreen.h"
#include "Screens/Guild/GuildSquare.h"
#include "Screens/Guild/LineFormat.h"
#include "Screens/Guild/ScreenHelp.h"
#include "Screens/ScreenState.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

// Drives the guild screen and the guild square through their input functions and checks the global
// state they change and the bytes they send. The fixture resets those shared globals around each
// test, loads a made-up text table and connects the client to a loopback name server, so a click
// can be followed from its hovered index to the request on the wire. The remaining tests feed the
// page count, help slots, notice and line formatter with boundary values. Within a test the
// globals carry over from one step to the next, so the order of the steps matters.
constexpr UINT MOVE = WM_MOUSEMOVE, DOWN = WM_LBUTTONDOWN, UP = WM_LBUTTONUP;
// Points inside the two arrows, packed as a mouse message carries them: x in the low word, y in
// the high word.
constexpr LPARAM RIGHT_ARROW = MAKELPARAM(540, 650);
constexpr LPARAM LEFT_ARROW = MAKELPARAM(480, 650);
constexpr LPARAM ELSEWHERE = MAKELPARAM(300, 300);

// Builds an occupied house record. The house number is one more than the index it is stored at:
// house 3 goes into GuildHouses[2].
GuildHouse House(std::int32_t number, std::int32_t guildId, const char* name, std::int32_t members)
{
	GuildHouse house;
	house.houseNumber = number;
	house.guildId = guildId;
	house.guildMark = 40 + number;
	CopyFieldText(house.guildName, sizeof house.guildName, name);
	CopyFieldText(house.secondName, sizeof house.secondName, "second");
	house.memberCount = members;
	house.memberMax = 30;
	// A number outside the rows of houses gives -1, which is stored as group 0; house 17 relies on
	// this below.
	const std::int32_t group = GuildHouseGroup(number);
	house.houseGroup = group == -1 ? 0 : group;
	CopyFieldText(house.lineA, sizeof house.lineA, "line a");
	return house;
}

// Fixture for the rule tests. It adds the text table and a connected name server to NetTest, so
// requests can be read back and help lines have known texts.
class GuildScreens : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		std::string text;
		// Slot n gets the text "t" followed by n, so slot 1101 reads "t1101". The range 1040 to
		// 1199 covers the help slots used below, and the file must be written before the table
		// loads it.
		for (int slot = 1040; slot < 1200; ++slot)
			text += std::to_string(slot) + "\tt" + std::to_string(slot) + "\n";
		testing_support::WriteBytes("kvaro/kr/zttext.dat", text);
		ASSERT_TRUE(GameTextTable.Load());
		Reset();
		// The client connects before the server accepts; from then on Sent() can read what a click
		// sends.
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
		ASSERT_TRUE(name.Accept());
	}
	void TearDown() override
	{
		Reset();
		NetTest::TearDown();
	}
	// These are globals that outlive a test, so both SetUp and TearDown clear them. The screen
	// starts as the guild square because the click tests begin there.
	static void Reset()
	{
		for (GuildHouse& house : GuildHouses)
			house = GuildHouse{};
		GuildMembers.Clear();
		GuildScreen = GuildScreenState{};
		SquareHover = SquareHoverState{};
		TheGuildInfo = GuildInfo{};
		GuildNotice.Clear();
		UserProfile = UserProfileRecord{};
		CConsole::Clear();
		ScreenState = SCREEN_GUILD_SQUARE;
		ClientSize = {1024, 768};  // the design's size: the anchors leave every place as designed
	}
	// Appends to the table without clearing it first, so a caller can leave old members behind on
	// purpose.
	static void AddMembers(int n)
	{
		for (int i = 0; i < n; ++i) {
			GuildMember member;
			CopyFieldText(member.name, sizeof member.name, "m" + std::to_string(i));
			GuildMembers.Append(member);
		}
	}
	// The guild-information request ('#' 'A' '%' '$') as the name server receives it.
	static std::string InfoRequest() { return Frame('#', "A%$") + std::string(1, '\0'); }
	// Returns what the server received, up to the expected length. Asking for one byte and getting
	// an empty string shows that nothing was sent.
	std::string Sent(std::size_t expected) { return name.Receive(expected, 300); }

	LoopbackServer name;
};

}  // namespace

TEST_F(GuildScreens, PageCountsFollowTheStatedMembersWithinTheTable)
{
	// Twenty members fill a page and a started page counts: 21 members give 2 pages, 41 give 3.
	// The count stops at 4 pages, so 81 and 9024 give the same as 80, and a negative count gives
	// 0.
	const struct {
		std::int32_t members, pages;
	} cases[] = {{0, 0}, {1, 1}, {20, 1}, {21, 2}, {41, 3}, {80, 4}, {81, 4}, {9024, 4}, {-5, 0}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.members);
		EXPECT_EQ(GuildPageCount(c.members), c.pages);
	}
}

TEST_F(GuildScreens, TheArrowsTurnThePagesWithinTheirBounds)
{
	struct Case {
		const char* what;
		std::int32_t pageCount, page;
		LPARAM where;
		std::int32_t pageAfter;
		int taken;
	};
	// A release on an arrow is taken (1) even when the page cannot move, as at the last page or
	// with no pages. The corner rows fix the right arrow's edge: x 551 still hits, 552 does not.
	const Case cases[] = {
		{"right", 3, 1, RIGHT_ARROW, 2, 1},
		{"right at the last page", 3, 3, RIGHT_ARROW, 3, 1},
		{"left", 3, 2, LEFT_ARROW, 1, 1},
		{"left at the first page", 3, 1, LEFT_ARROW, 1, 1},
		{"right without members", 0, 1, RIGHT_ARROW, 1, 1},
		{"left without members", 0, 1, LEFT_ARROW, 1, 1},
		{"elsewhere", 3, 2, ELSEWHERE, 2, 0},
		{"arrow corner", 3, 1, MAKELPARAM(551, 657), 2, 1},
		{"past the corner", 3, 1, MAKELPARAM(552, 657), 1, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		GuildScreen.pageCount = c.pageCount;
		GuildScreen.page = c.page;
		// Both flags are set before each release, so the check below shows that a release anywhere
		// clears both, not just the one under the pointer.
		GuildScreen.rightPressed = GuildScreen.leftPressed = true;
		EXPECT_EQ(GuildScreenInput(UP, 0, c.where), c.taken);
		EXPECT_EQ(GuildScreen.page, c.pageAfter);
		EXPECT_FALSE(GuildScreen.rightPressed || GuildScreen.leftPressed);
	}
	// 41 members: three pages, the right arrow stops at the third.
	GuildScreen.pageCount = GuildPageCount(41);
	GuildScreen.page = 1;
	// Five clicks from page 1 go to 2, then 3, and the other three change nothing.
	for (int i = 0; i < 5; ++i)
		GuildScreenInput(UP, 0, RIGHT_ARROW);
	EXPECT_EQ(GuildScreen.page, 3);
	// Moves and presses only change looks and are never taken.
	EXPECT_EQ(GuildScreenInput(MOVE, 0, RIGHT_ARROW), 0);
	EXPECT_EQ(GuildScreen.hover, GuildScreenState::HOVER_RIGHT);
	EXPECT_EQ(GuildScreenInput(MOVE, 0, LEFT_ARROW), 0);
	EXPECT_EQ(GuildScreen.hover, GuildScreenState::HOVER_LEFT);
	EXPECT_EQ(GuildScreenInput(MOVE, 0, ELSEWHERE), 0);
	EXPECT_EQ(GuildScreen.hover, GuildScreenState::HOVER_NONE);
	EXPECT_EQ(GuildScreenInput(DOWN, 0, LEFT_ARROW), 0);
	EXPECT_TRUE(GuildScreen.leftPressed);
	EXPECT_FALSE(GuildScreen.rightPressed);
	// The left arrow is still pressed from the step before, so this shows that a press elsewhere
	// lets it go.
	EXPECT_EQ(GuildScreenInput(DOWN, 0, ELSEWHERE), 0);
	EXPECT_FALSE(GuildScreen.leftPressed || GuildScreen.rightPressed);
	EXPECT_EQ(GuildScreen.page, 3);
}

TEST_F(GuildScreens, OnlyTheOwnGuildsHouseOpensTheGuildScreen)
{
	GuildHouses[2] = House(3, 77, "Wolves", 41);
	GuildHouses[4] = House(5, 12, "Bears", 9);
	GuildHouses[16] = House(17, 77, "Wolves", 3);
	AddMembers(5);  // left over from an earlier visit
	struct Case {
		const char* what;
		std::int32_t ownGuild, hover;
		bool opens;
	};
	// The player without a guild has id 0, so an empty house must be refused even then. Index 4
	// holds a real house of guild 12, which differs from the player's 77.
	const Case cases[] = {
		{"another guild's house", 77, 4, false},
		{"an empty house, without a guild", 0, 7, false},
		{"an empty house, in a guild", 77, 7, false},
		{"no house hovered", 77, -1, false},
		{"an index that is no building", 77, 50, false},
		{"an index past the houses", 77, 21, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		UserProfile.guildId = c.ownGuild;
		SquareHover.index = c.hover;
		// The square's input returns 0 whether or not the click does something, so the effect is
		// checked through the screen state, the members and the sent bytes.
		EXPECT_EQ(StatusScreenInput(UP, 0, 0), 0);
		EXPECT_EQ(ScreenState, SCREEN_GUILD_SQUARE);
		// A refused click leaves the five old members alone; only opening the screen empties the
		// table, as checked further down.
		EXPECT_EQ(GuildMembers.count, 5u);
		EXPECT_EQ(Sent(1), "");
	}

	// The own house: the guild screen with that guild, its pages and the members asked for.
	UserProfile.guildId = 77;
	SquareHover.index = 2;
	EXPECT_EQ(StatusScreenInput(UP, 0, 0), 0);
	EXPECT_EQ(ScreenState, SCREEN_GUILD);
	EXPECT_EQ(GuildMembers.count, 0u);
	EXPECT_STREQ(TheGuildInfo.guildName, "Wolves");
	EXPECT_STREQ(TheGuildInfo.secondName, "second");
	EXPECT_STREQ(TheGuildInfo.lineA, "line a");
	EXPECT_EQ(TheGuildInfo.houseNumber, 3);
	EXPECT_EQ(TheGuildInfo.houseGroup, 1);
	EXPECT_EQ(TheGuildInfo.memberCount, 41);
	// The stated 41 members give 3 pages, although the member table was just emptied: the count
	// comes from the house record, not from the members received.
	EXPECT_EQ(GuildScreen.pageCount, 3);
	EXPECT_EQ(GuildScreen.page, 1);
	// The house list: every house's row, the empty ones zero.
	EXPECT_EQ(GuildScreen.houses[2].houseNumber, 3);
	EXPECT_STREQ(GuildScreen.houses[4].guildName, "Bears");
	EXPECT_EQ(GuildScreen.houses[7].houseNumber, 0);
	EXPECT_EQ(GuildScreen.houses[7].guildName[0], '\0');
	// The request is compared as hex so that the closing zero byte is checked too and a mismatch
	// can be read.
	const std::string request = InfoRequest();
	EXPECT_EQ(Hex(Sent(request.size())), Hex(request));
	// The screen's six buttons and its back button are open.
	for (std::int32_t id = 20029; id <= 20034; ++id)
		EXPECT_NE(CConsole::Find(id), nullptr) << id;

	// House 17 belongs to no row of houses: group 0, and its quota 0.
	ScreenState = SCREEN_GUILD_SQUARE;
	SquareHover.index = 16;
	StatusScreenInput(UP, 0, 0);
	EXPECT_EQ(ScreenState, SCREEN_GUILD);
	EXPECT_EQ(TheGuildInfo.houseNumber, 17);
	EXPECT_EQ(TheGuildInfo.houseGroup, 0);
}

TEST_F(GuildScreens, TheOtherBuildingsAskForTheirService)
{
	const struct {
		std::int32_t index;
		char action;
	} cases[] = {{20, '\''}, {95, '&'}, {96, ')'}, {107, ','}, {108, '.'}, {109, '-'}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.index);
		SquareHover.index = c.index;
		EXPECT_EQ(StatusScreenInput(UP, 0, 0), 0);
		// The request differs between buildings only in its last character before the zero byte:
		// index 20 sends "5 '" and index 109 sends "5 -".
		const std::string expected = Frame('$', std::string("5 ") + c.action) + std::string(1, '\0');
		EXPECT_EQ(Hex(Sent(expected.size())), Hex(expected));
	}
	// These indexes border the ones with a service: 21 follows 20, 94 and 97 enclose 95 and 96,
	// and 106 and 110 enclose 107 to 109.
	for (const std::int32_t index : {-1, 21, 50, 94, 97, 106, 110}) {
		SCOPED_TRACE(index);
		EXPECT_EQ(SquareBuildingAction(index), '\0');
		SquareHover.index = index;
		StatusScreenInput(UP, 0, 0);
		EXPECT_EQ(Sent(1), "");
	}
	EXPECT_EQ(ScreenState, SCREEN_GUILD_SQUARE);
}

TEST_F(GuildScreens, TheMinimapClearsTheHover)
{
	// The minimap of the 1024 x 768 design: x 16 to 164, y 605 to 753, edges excluded.
	SquareHover.index = 4;
	// This check at tick 1000 is the base for the timing below: at 1049 only 49 ms have passed and
	// the hover stays, at 1050 the full 50 have passed and it is cleared.
	StatusScreenHover(100, 700, 1000);
	EXPECT_EQ(SquareHover.index, SquareHoverState::NONE);
	EXPECT_TRUE(InSquareMinimap(17, 606));
	EXPECT_FALSE(InSquareMinimap(16, 700));
	EXPECT_FALSE(InSquareMinimap(164, 700));
	EXPECT_FALSE(InSquareMinimap(100, 605));
	EXPECT_FALSE(InSquareMinimap(100, 753));
	// Within 50 ms of the last check nothing is looked at again.
	SquareHover.index = 4;
	StatusScreenHover(100, 700, 1049);
	EXPECT_EQ(SquareHover.index, 4);
	StatusScreenHover(100, 700, 1050);
	EXPECT_EQ(SquareHover.index, SquareHoverState::NONE);
	// Off the minimap with nothing under the pointer (no field objects): none.
	SquareHover.index = 4;
	StatusScreenHover(500, 300, 2000);
	EXPECT_EQ(SquareHover.index, SquareHoverState::NONE);
}

TEST_F(GuildScreens, EachScreenHasItsHelpLines)
{
	// Lists the slots from first down to last, both included. The counter is unsigned, so last
	// must be at least 1 or the loop would wrap past zero and not end.
	auto down = [](std::uint32_t first, std::uint32_t last) {
		std::vector<std::uint32_t> slots;
		for (std::uint32_t s = first; s >= last; --s)
			slots.push_back(s);
		return slots;
	};
	// The lab shop's order is not one plain run: 1101 comes first, then 1110 down to 1102, ten
	// slots in all.
	std::vector<std::uint32_t> labShop = {1101};
	for (std::uint32_t s : down(1110, 1102))
		labShop.push_back(s);
	const struct {
		int state;
		std::vector<std::uint32_t> slots;
	} cases[] = {
		{SCREEN_CHANNEL_SELECT, {1163, 1162}}, {SCREEN_BATTLE, down(1132, 1112)}, {SCREEN_LOBBY, down(1136, 1133)},
		{SCREEN_WAITING_ROOM, down(1148, 1137)}, {SCREEN_LAB, down(1101, 1090)}, {SCREEN_LAB_SHOP, labShop},
		{SCREEN_GUILD_SQUARE, down(1089, 1079)}, {SCREEN_GUILD, down(1089, 1079)}, {SCREEN_SKILL_LAB, down(1161, 1149)},
		{SCREEN_REMODEL, {}}, {SCREEN_BASE_LAB, {}}, {-1, {}}, {16, {}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.state);
		EXPECT_EQ(ScreenHelpSlots(c.state), c.slots);
	}
	// Added to the chat as help lines without a sender, in that order.
	SceneChatView::ClearMessages();
	ScreenState = SCREEN_LAB_SHOP;
	ShowScreenHelp();
	std::vector<std::string> expected;
	for (std::uint32_t s : labShop)
		expected.push_back("+ t" + std::to_string(s));
	EXPECT_EQ(ChatLines(), expected);
}

TEST_F(GuildScreens, TheNoticeKeepsAtMost128Units)
{
	const std::wstring hello = L":hello";
	// The notice is passed as a begin and an end pointer, with the end excluded, so no closing
	// zero is needed or stored.
	SetGuildNotice(hello.data(), hello.data() + hello.size());
	EXPECT_EQ(std::wstring(GuildNotice.begin(), GuildNotice.end()), hello);
	// An empty range keeps it; 129 units throw and keep it; 128 fit.
	SetGuildNotice(hello.data(), hello.data());
	EXPECT_EQ(std::wstring(GuildNotice.begin(), GuildNotice.end()), hello);
	const std::wstring longest(129, L'x');
	EXPECT_THROW(SetGuildNotice(longest.data(), longest.data() + 129), kr::NotEnoughSpaceException);
	EXPECT_EQ(std::wstring(GuildNotice.begin(), GuildNotice.end()), hello);
	// Passes only the first 128 of the 129 units, the largest notice that fits.
	SetGuildNotice(longest.data(), longest.data() + 128);
	EXPECT_EQ(GuildNotice.Count(), 128u);
}

TEST_F(GuildScreens, TooltipLinesFillTheirConversionsSafely)
{
	// An argument is printed by its own type, so a number given to %s prints as digits, and a
	// missing argument prints nothing. Widths pad with spaces, even for %05s. Conversions that are
	// not supported, such as %n, %p and %ld, are copied as they stand, as is a lone % at the end.
	const struct {
		const char* format;
		std::initializer_list<LineArgument> arguments;
		const char* line;
	} cases[] = {
		{"House %d (%d)", {3, 12}, "House 3 (12)"},
		{"Sub: %s", {std::string_view("Alpha")}, "Sub: Alpha"},
		{"%2d/%-3d|", {5, 7}, " 5/7  |"},
		{"100%% sure %d", {1}, "100% sure 1"},
		// Conversions the arguments do not match: no argument is read that is not there.
		{"%s and %s", {4}, "4 and "},
		{"%d", {std::string_view("text")}, "text"},
		{"%05s|%+s|%c", {std::string_view("ab"), std::string_view("x"), 65}, "   ab|x|A"},
		{"%n %p %ld", {1}, "%n %p %ld"},
		{"end %", {}, "end %"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.format);
		EXPECT_EQ(FormatLine(c.format, c.arguments, 63), c.line);
	}
	// Cut to the bound, never inside a two-byte character.
	EXPECT_EQ(FormatLine(std::string(80, 'a'), {}, 63).size(), 63u);
	// The text is four bytes and the bound three. Keeping three would leave the first half of the
	// two-byte character, so the whole character is dropped and two bytes remain.
	EXPECT_EQ(FormatLine("%s", {std::string_view("ab\xB0\xA1")}, 3), "ab");
}
