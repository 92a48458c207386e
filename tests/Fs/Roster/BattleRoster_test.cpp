// The battle roster through its message handler and its operations: replacement by id, the
// replay header's team lines, the 13 slots, the lookups, the team flags, the counters and
// their sums, and the chat balloon's text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Core/Data/CLString.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Fs/Roster/BattleRoster.h"
#include "Net/MessageHandlers.h"
#include "Net/PacketReader.h"
#include "Screens/ScreenState.h"

namespace {

// One printable base-95 digit, and an n-digit number.
std::string D(int v) { return std::string(1, static_cast<char>(v + 32)); }
// Writes the most significant digit first, with a space as the digit 0. N(300, 3) gives " #/": 300
// = 3 * 95 + 15, and 3 and 15 become the characters 35 and 47. A value of 95^n or more loses its
// high digits without notice.
std::string N(int v, int n)
{
	std::string s(static_cast<std::size_t>(n), ' ');
	for (int i = n - 1; i >= 0; --i) {
		s[static_cast<std::size_t>(i)] = static_cast<char>(v % 95 + 32);
		v /= 95;
	}
	return s;
}

// A roster message laid out as the server sends it; a level below 0 leaves it out.
std::string RosterMessage(int id, int team, const std::string& name, int colour, int mark, int grade,
	const std::string& title, int level)
{
	// Each text goes behind a one-digit length, so a 21-byte name or title can still be sent and
	// the handler's own limits get tested. No test here checks the "x", N(77, 2) and "y" parts.
	std::string p = "9" + N(id, 4) + D(team) + D(static_cast<int>(name.size())) + name + D(colour) + N(mark, 3) +
		N(grade, 2) + "x" + N(77, 2) + D(static_cast<int>(title.size())) + title + "y";
	if (level >= 0)
		p += N(level, 2);
	return p;
}

void Receive(const std::string& message)
{
	OnRoster(Payload(reinterpret_cast<const std::uint8_t*>(message.data()), message.size()));
}

// strncpy adds no terminator when the name fills all NAME_BYTES - 1 bytes; the last byte then
// keeps what PLAYERINFO started with.
PLAYERINFO Player(std::int32_t id, std::int32_t team, const char* name)
{
	PLAYERINFO p;
	p.id = id;
	p.team = team;
	std::strncpy(p.name, name, PLAYERINFO::NAME_BYTES - 1);
	return p;
}

class BattleRosterTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		// The roster, the replay header and the world calls are globals shared by all tests, so
		// they are set up afresh before each one and put back after it.
		BattleRoster = BattleRosterState{};
		ReplayHeaderBuffer.Reset();
		calls = kr::systemWorld();
		// Only the clock is replaced; the other calls stay the system's. The lambda can read now
		// without a capture because now is static, which also means a value set by one test lasts
		// into the next.
		calls.tickCount = [] { return now; };
		kr::setWorldCalls(&calls);
	}
	void TearDown() override
	{
		// The installed pointer refers to this fixture's calls member, so it must be taken out
		// before the fixture is destroyed.
		kr::setWorldCalls(nullptr);
		BattleRoster = BattleRosterState{};
		ReplayHeaderBuffer.Reset();
		ReplayRecorder::state = ReplayState::Idle;
		ReplayRecorder::mode = ReplayMode::Record;
	}
	static std::string Header() { return std::string(ReplayHeaderBuffer.Data(), ReplayHeaderBuffer.Length()); }

	static inline std::uint32_t now = 1000;
	kr::WorldCalls calls{};
};

}  // namespace

TEST_F(BattleRosterTest, ARepeatedIdKeepsOneEntryWithTheSecondMessagesDataAndOneTeamLine)
{
	for (const ReplayState state : {ReplayState::Starting, ReplayState::Running}) {
		SCOPED_TRACE(static_cast<int>(state));
		// SetUp runs once per test, not once per pass, so the second state needs its own clearing.
		BattleRoster = BattleRosterState{};
		ReplayHeaderBuffer.Reset();
		ReplayRecorder::mode = ReplayMode::Record;
		ReplayRecorder::state = state;
		Receive(RosterMessage(11, 2, "ann", 3, 300, 12, "@1Ace", 42));
		// Differs from the first message in every field but the id, and leaves the level out. The
		// level expected below is 0, not 42, so the entry is replaced whole and not merged.
		Receive(RosterMessage(11, 5, "anna", 4, 256, 7, "", -1));
		ASSERT_EQ(BattleRoster.count, 1u);
		const PLAYERINFO& p = BattleRoster.players[0];
		EXPECT_EQ(p.id, 11);
		EXPECT_EQ(p.team, 5);
		EXPECT_STREQ(p.name, "anna");
		EXPECT_EQ(p.colourIndex, 4);
		EXPECT_EQ(p.guildMark, 256);
		EXPECT_EQ(p.grade, 7);
		EXPECT_STREQ(p.title, "");
		EXPECT_EQ(p.level, 0);
		// The line keeps the first message's team and name although the entry now says team 5 and
		// "anna".
		EXPECT_EQ(Header(), "Team 2 ann\n");
	}
	// Playing back writes no lines.
	ReplayRecorder::mode = ReplayMode::Play;
	// The state is still Running from the loop's last pass, so the mode alone keeps this new
	// player out of the header.
	Receive(RosterMessage(12, 1, "bo", 0, 0, 0, "", -1));
	EXPECT_EQ(BattleRoster.count, 2u);
	EXPECT_EQ(Header(), "Team 2 ann\n");
}

TEST_F(BattleRosterTest, UnusableNameAndTitleLengthsGiveErrorAndAnEmptyTitle)
{
	// Names of 1 to 20 bytes are kept, and 0 or 21 give "error". Titles are kept up to 20 bytes,
	// and 21 give an empty one.
	struct Case {
		std::string name, title;
		const char* storedName;
		const char* storedTitle;
	} cases[] = {
		{"", "t", "error", "t"},
		{std::string(21, 'n'), "", "error", ""},
		{std::string(20, 'n'), std::string(20, 't'), "nnnnnnnnnnnnnnnnnnnn", "tttttttttttttttttttt"},
		{"ok", std::string(21, 't'), "ok", ""},
	};
	std::int32_t id = 20;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name + "/" + c.title);
		Receive(RosterMessage(id, 1, c.name, 0, 0, 0, c.title, 9));
		const PLAYERINFO* p = FindBattlePlayer(id);
		ASSERT_NE(p, nullptr);
		EXPECT_STREQ(p->name, c.storedName);
		EXPECT_STREQ(p->title, c.storedTitle);
		// The level comes after both texts in the message, so reading 9 shows that a refused text
		// is still skipped over by its full length.
		EXPECT_EQ(p->level, 9);
		++id;
	}
}

TEST_F(BattleRosterTest, AFourteenthDistinctPlayerIsNotStored)
{
	// Running is a state in which team lines get written, so the search for "p14" below has a
	// meaning.
	ReplayRecorder::state = ReplayState::Running;
	for (std::int32_t id = 1; id <= 14; ++id)
		AddBattlePlayer(true, Player(id, 1, ("p" + std::to_string(id)).c_str()));
	EXPECT_EQ(BattleRoster.count, BattleRosterState::MAX_PLAYERS);
	EXPECT_EQ(FindBattlePlayer(14), nullptr);
	EXPECT_EQ(Header().find("p14"), std::string::npos);
	// A known id still replaces its entry in a full roster.
	AddBattlePlayer(true, Player(13, 4, "last"));
	// Id 13 took the last slot, so this replacement also reaches the end of the array.
	EXPECT_EQ(FindBattlePlayerTeam(13), 4);
	EXPECT_EQ(BattleRoster.count, BattleRosterState::MAX_PLAYERS);
}

TEST_F(BattleRosterTest, LookupsFindTheFirstEntryAndAnswerForAbsentIds)
{
	PLAYERINFO amy = Player(4, 2, "Amy");
	amy.colourIndex = 5;
	AddBattlePlayer(false, amy);
	AddBattlePlayer(false, Player(9, 3, "Bob"));
	AddBattlePlayer(false, Player(11, 1, "Bob"));
	// The lookup returns the address of the roster's own entry, not of a copy.
	EXPECT_EQ(FindBattlePlayer(9), &BattleRoster.players[1]);
	EXPECT_STREQ(FindBattlePlayerName(4), "Amy");
	EXPECT_EQ(FindBattlePlayerColour(4), 5);
	EXPECT_EQ(FindBattlePlayerTeam(9), 3);
	// Ids 9 and 11 are both called "Bob"; the earlier slot wins.
	EXPECT_EQ(FindBattlePlayerIdByName(kr::RangeA("Bob")), 9);
	EXPECT_EQ(FindBattlePlayer(77), nullptr);
	EXPECT_EQ(FindBattlePlayerName(77), nullptr);
	// 0 is also a valid colour index, so this answer alone doesn't tell an absent player from a
	// present one.
	EXPECT_EQ(FindBattlePlayerColour(77), 0);
	EXPECT_EQ(FindBattlePlayerTeam(77), -1);
	// "Bo" is only the start of "Bob"; the whole name has to match.
	EXPECT_EQ(FindBattlePlayerIdByName(kr::RangeA("Bo")), -1);
}

TEST_F(BattleRosterTest, PresentTeamsCountTheSlotsOneToEightAndLeaveOthersOut)
{
	AddBattlePlayer(false, Player(1, 1, "a"));
	AddBattlePlayer(false, Player(2, 1, "b"));
	AddBattlePlayer(false, Player(3, 3, "c"));
	AddBattlePlayer(false, Player(4, 0, "d"));
	EXPECT_EQ(CountPresentTeams(), 2);
	// Teams outside 0..8 in the record write no flag and count for nothing.
	AddBattlePlayer(false, Player(5, 9, "e"));
	AddBattlePlayer(false, Player(6, -1, "f"));
	EXPECT_EQ(CountPresentTeams(), 2);
	struct {
		std::uint8_t flags[TEAM_FLAG_COUNT] = {};
		std::uint8_t after = 0xEE;  // a 9th team would land here
	} present;
	CollectPresentTeams(present.flags);
	// Flag 0 stays clear although "d" is in team 0, and team 1 counts once for its two players.
	const std::uint8_t expected[TEAM_FLAG_COUNT] = {0, 1, 0, 1, 0, 0, 0, 0, 0};
	EXPECT_EQ(std::memcmp(present.flags, expected, sizeof expected), 0);
	EXPECT_EQ(present.after, 0xEE);
	// The caller's other flags stay as they were.
	std::uint8_t kept[TEAM_FLAG_COUNT] = {7, 0, 7, 0, 7, 7, 7, 7, 7};
	CollectPresentTeams(kept);
	EXPECT_EQ(kept[0], 7);
	EXPECT_EQ(kept[1], 1);
	EXPECT_EQ(kept[2], 7);
}

TEST_F(BattleRosterTest, StatsSetTheCounterOfTheirSubCodeAndAnswerTheCountOtherwise)
{
	AddBattlePlayer(false, Player(7, 1, "a"));
	AddBattlePlayer(false, Player(8, 1, "b"));
	// The counter's index is the sub-code minus '9': '@' is 64 - 57 = 7 and 'I' is 73 - 57 = 16,
	// the last one. The refused cases return 2 because two players are in the roster.
	struct Case {
		std::int32_t id, subCode, value, returned, counter;
	} cases[] = {
		{7, '9', 12, 12, 0},
		{7, 'I', -3990, -3990, 16},
		{8, '@', 5, 5, 7},
		{99, '9', 4, 2, -1},   // no such player: the count
		{7, '8', 4, 2, -1},    // below the counters
		{7, 'J', 4, 2, -1},    // above them
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.subCode);
		EXPECT_EQ(SetBattlePlayerStat(c.id, c.subCode, c.value), c.returned);
		if (c.counter >= 0) {
			EXPECT_EQ(FindBattlePlayer(c.id)->counters[c.counter], c.value);
		}
	}
	// The write to counter 16 left its neighbour alone.
	EXPECT_EQ(FindBattlePlayer(7)->counters[15], 0);
}

TEST_F(BattleRosterTest, SumsAddTheOwnEntrysAndTheAlliedEntriesCounters)
{
	// The fixture doesn't restore these screen globals or the alliance tables, so this test does
	// it itself at its end.
	const int savedState = ScreenState;
	const int savedMode = ScreenMode;
	ScreenState = SCREEN_BATTLE;
	ScreenMode = 0;
	std::memset(AllianceTables, 0, sizeof AllianceTables);
	// 11 and 12 share a row and so are allies; 13 is alone in its row.
	AllianceTables[2][0] = 11;
	AllianceTables[2][1] = 12;
	AllianceTables[3][0] = 13;
	for (const std::int32_t id : {11, 12, 13})
		AddBattlePlayer(false, Player(id, 1, "x"));
	// Counter n of player id is id * 100 + n, so every sum names its terms.
	for (const std::int32_t id : {11, 12, 13}) {
		for (std::int32_t n = 0; n < 17; ++n)
			SetBattlePlayerStat(id, '9' + n, id * 100 + n);
	}
	const auto c = [](std::int32_t id, char code) { return id * 100 + (code - '9'); };
	const auto allied = [&](char code) { return c(11, code) + c(12, code); };
	// With numbers: 1100 + 1101 + (1107 + 1207) + (1108 + 1208) = 6831. Side 1 below takes ';' and
	// 'B' in place of ':' and 'A'.
	EXPECT_EQ(RosterTeamBonus(0, 11), c(11, '9') + c(11, ':') + allied('@') + allied('A'));
	EXPECT_EQ(RosterTeamBonus(1, 11), c(11, '9') + c(11, ';') + allied('@') + allied('B'));
	EXPECT_EQ(RosterLevelBonus(11), allied('G'));
	// 11 has an ally, so the expected 1115 shows that the ally's counter is left out here.
	EXPECT_EQ(RosterDefenceBonus(11), c(11, 'H'));
	EXPECT_EQ(RosterAttackBonus(13), c(13, 'I'));
	EXPECT_EQ(RosterPanelSum(-1, 11), c(11, '?') + allied('F'));
	EXPECT_EQ(RosterPanelSum(0, 11), c(11, '<') + c(11, '=') + allied('C') + allied('D'));
	EXPECT_EQ(RosterPanelSum(1, 11), c(11, '>') + allied('E'));
	std::memset(AllianceTables, 0, sizeof AllianceTables);
	ScreenState = savedState;
	ScreenMode = savedMode;
}

TEST_F(BattleRosterTest, AChatBalloonStartsNowAndItsTextIsCutTo127Bytes)
{
	AddBattlePlayer(false, Player(3, 1, "a"));
	now = 4321;
	const std::string longText(200, 'w');
	ShowChatBalloon(3, kr::RangeA(longText.data(), longText.size()));
	const PLAYERINFO* p = FindBattlePlayer(3);
	EXPECT_EQ(p->balloonShown, 1);
	EXPECT_EQ(p->balloonTick, 4321u);
	EXPECT_EQ(std::string(p->balloonText), std::string(127, 'w'));
	ShowChatBalloon(3, kr::RangeA("hi"));
	// p still points at the same entry, and the shorter text ends after "hi" with none of the
	// earlier 'w's showing.
	EXPECT_STREQ(p->balloonText, "hi");
	// Not in the roster: nothing.
	ShowChatBalloon(4, kr::RangeA("hi"));
	StartChatBalloon(4);
	EXPECT_EQ(BattleRoster.count, 1u);
}
