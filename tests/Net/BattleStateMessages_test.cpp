#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "Core/Data/CLString.h"
#include "Fs/Roster/BattleRoster.h"
#include "Fs/BattleServices.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Fs/ZtFsMsHndlr.h"
#include "Net/SessionMessages.h"
#include "Screens/ScreenState.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::D;
using net_test::Dispatch;
using net_test::N;

// The objects the replay stream makes, recorded instead of made.
class CreatedObjects : public FieldSceneCalls {
public:
	std::vector<std::int32_t> ids;
	bool CreateObject(const SPAWNINFO& record) override
	{
		ids.push_back(record.id);
		return true;
	}
	float GroundHeight(float, float) override { return 0; }
};

// A roster entry: id, team, name, colour, guild mark, grade, title and, when set, the level.
std::string Roster(int id, int team, const std::string& name, const std::string& title, int level = -1)
{
	std::string p = "9" + N(id, 4) + D(team) + D(static_cast<int>(name.size())) + name + D(3) + N(300, 3) + N(12, 2) + "x" +
		N(77, 2) + D(static_cast<int>(title.size())) + title + "y";
	if (level >= 0)
		p += N(static_cast<std::uint32_t>(level), 2);
	return p;
}

// A result line: name, then the 23 numbers 1..23 (each as wide as its field allows).
std::string Result(const std::string& name, int grade = 3)
{
	static constexpr int WIDTHS[23] = {3, 3, 3, 3, 1, 3, 3, 2, 1, 1, 1, 4, 1, 1, 1, 1, 1, 4, 4, 1, 2, 2, 1};
	std::string p = ">" + std::string(4, 'a') + D(static_cast<int>(name.size())) + name + "_";
	for (int i = 0; i < 23; ++i) {
		const int value = i == 8 ? grade : i + 1;
		p += WIDTHS[i] == 1 ? D(value) : N(static_cast<std::uint32_t>(value), WIDTHS[i]);
	}
	return p;
}

// The state that the messages of this group change, to compare before and after.
struct Snapshot {
	std::vector<std::int32_t> alliances;
	std::int32_t localAlliance, events, members, own, other, killOwn, killOther;
	std::uint8_t killShown, outOfField;
	std::uint32_t rosterCount, headerLength, lineLength;
	bool resultScene;
	std::vector<std::string> chat;

	static Snapshot Take(const std::vector<std::string>& chat)
	{
		Snapshot s;
		const auto* tables = &AllianceTables[0][0];
		s.alliances.assign(tables, tables + 11 * 110);
		s.localAlliance = LocalAlliance;
		s.events = StageEventCount;
		s.members = StageGoalValue;
		s.own = AllianceScore.a;
		s.other = AllianceScore.b;
		s.killOwn = BattleTimer.killA;
		s.killOther = BattleTimer.killB;
		s.killShown = BattleTimer.killMode;
		s.outOfField = OutOfField;
		s.rosterCount = BattleRoster.count;
		s.headerLength = ReplayHeaderBuffer.Length();
		s.lineLength = ReplayLineBuffer.Length();
		s.resultScene = TheDisplayResult != nullptr;
		s.chat = chat;
		return s;
	}
	bool operator==(const Snapshot&) const = default;
};

class BattleStateTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		Reset();
		SetFieldSceneCalls(&objects);
	}
	void TearDown() override
	{
		SetFieldSceneCalls(nullptr);
		Reset();
		NetTest::TearDown();
	}
	static void Reset()
	{
		ClearBattleState();
		LocalAlliance = 0;
		AllianceMode = 0;
		StageEventCount = 0;
		StageGoalValue = 0;
		AllianceScore.a = AllianceScore.b = 0;
		BattleTimer.killA = BattleTimer.killB = 0;
		BattleTimer.killMode = 0;
		BattleRoster.count = 0;
	}

	CreatedObjects objects;
};

}  // namespace

TEST_F(BattleStateTest, AllianceTables)
{
	LocalPlayerId = 5;
	StageEventCount = 4;
	OutOfField = 1;
	// Tables without the local player: no alliance, the visuals colour by team.
	Dispatch("3" + D(3) + D(2) + N(8, 4) + N(9, 4));
	EXPECT_EQ(LocalAlliance, 0);
	EXPECT_EQ(AllianceMode, 0);
	Dispatch("3" + D(2) + D(3) + N(4, 4) + N(5, 4) + N(6, 4));
	EXPECT_EQ(AllianceTables[2][0], 4);
	EXPECT_EQ(AllianceTables[2][2], 6);
	EXPECT_EQ(AllianceTables[2][3], 0);
	EXPECT_EQ(LocalAlliance, 2);
	EXPECT_EQ(AllianceMode, 1);
	EXPECT_EQ(StageEventCount, 0);
	EXPECT_EQ(StageGoalValue, 3);
	EXPECT_EQ(OutOfField, 0);

	// A table without the local player leaves the local alliance.
	Dispatch("3" + D(4) + D(1) + N(9, 4));
	EXPECT_EQ(AllianceTables[4][0], 9);
	EXPECT_EQ(LocalAlliance, 2);
	EXPECT_EQ(AllianceMode, 1);

	// During playback the local alliance goes back to 0.
	ReplayRecorder::mode = ReplayMode::Play;
	ReplayRecorder::state = ReplayState::Running;
	Dispatch("3" + D(1) + D(1) + N(5, 4));
	EXPECT_EQ(AllianceTables[1][0], 5);
	EXPECT_EQ(LocalAlliance, 0);
	EXPECT_EQ(AllianceMode, 0) << "a replay is coloured by teams";

	// More than 110 members: only the resets.
	StageEventCount = 3;
	OutOfField = 1;
	Dispatch("3" + D(6) + D(111));
	EXPECT_EQ(StageEventCount, 0);
	EXPECT_EQ(StageGoalValue, 111);
	EXPECT_EQ(OutOfField, 0);
	EXPECT_EQ(AllianceTables[6][0], 0);
}

TEST_F(BattleStateTest, RosterEntries)
{
	ReplayRecorder::mode = ReplayMode::Record;
	ReplayRecorder::state = ReplayState::Running;
	ReplayHeaderBuffer.Reset();
	Dispatch(Roster(11, 2, "ann", "@1Ace", 42));
	ASSERT_EQ(BattleRoster.count, 1u);
	const PLAYERINFO& p = BattleRoster.players[0];
	EXPECT_EQ(p.id, 11);
	EXPECT_EQ(p.team, 2);
	EXPECT_STREQ(p.name, "ann");
	EXPECT_EQ(p.colourIndex, 3);
	EXPECT_EQ(p.guildMark, 300);
	EXPECT_EQ(p.grade, 12);
	EXPECT_STREQ(p.title, "@1Ace");
	EXPECT_EQ(p.level, 42);
	EXPECT_EQ(p.counters[0], 0);

	// The same id again replaces the entry; only the first one is written to the header.
	Dispatch(Roster(11, 3, "ann", "", -1));
	Dispatch(Roster(12, 1, "", std::string(21, 't'), 7));
	ASSERT_EQ(BattleRoster.count, 2u);
	EXPECT_EQ(BattleRoster.players[0].team, 3);
	EXPECT_STREQ(BattleRoster.players[0].title, "");
	EXPECT_EQ(BattleRoster.players[0].level, 0);
	EXPECT_STREQ(BattleRoster.players[1].name, "error");
	EXPECT_STREQ(BattleRoster.players[1].title, "");
	EXPECT_EQ(BattleRoster.players[1].level, 7);
	EXPECT_EQ(std::string(ReplayHeaderBuffer.Data(), ReplayHeaderBuffer.Length()), "Team 2 ann\nTeam 1 error\n");

	// Not recording: no header line.
	ReplayRecorder::state = ReplayState::Idle;
	Dispatch(Roster(13, 1, "cy", "", -1));
	EXPECT_EQ(BattleRoster.count, 3u);
	EXPECT_EQ(ReplayHeaderBuffer.Length(), std::strlen("Team 2 ann\nTeam 1 error\n"));
}

TEST_F(BattleStateTest, ResultRecords)
{
	ScreenState = SCREEN_BATTLE;
	ASSERT_TRUE(OwnNickname.Set("me", [] { return 0; }));
	Dispatch(Result("me", 6));
	ASSERT_NE(TheDisplayResult, nullptr);
	ASSERT_EQ(TheDisplayResult->recordCount, 1u);
	const RESULTINFO& r = TheDisplayResult->records[0];
	EXPECT_STREQ(r.name, "me");
	for (int i = 0; i < 23; ++i)
		EXPECT_EQ(r.results[i], i == 8 ? 6 : i + 1) << i;
	EXPECT_EQ(ChatLines(), std::vector<std::string>{"& t1299"});

	// The same name replaces its record without a second announcement.
	Dispatch(Result("me", 2));
	EXPECT_EQ(TheDisplayResult->recordCount, 1u);
	EXPECT_EQ(TheDisplayResult->records[0].results[8], 2);
	for (int i = 1; i < 14; ++i)
		Dispatch(Result("p" + std::to_string(i), 1));
	EXPECT_EQ(TheDisplayResult->recordCount, 12u);  // the 13th is ignored
	EXPECT_STREQ(TheDisplayResult->records[11].name, "p11");
	EXPECT_EQ(ChatLines(), std::vector<std::string>{"& t1299"});
}

TEST_F(BattleStateTest, TeamAndKillScores)
{
	Dispatch("F " + N(120, 3));
	Dispatch("F!" + N(130, 3));
	EXPECT_EQ(AllianceScore.a, 120);
	EXPECT_EQ(AllianceScore.b, 130);
	LocalAlliance = 1;
	Dispatch("F!" + N(140, 3));
	Dispatch("F " + N(150, 3));
	EXPECT_EQ(AllianceScore.a, 140);
	EXPECT_EQ(AllianceScore.b, 150);

	LocalPlayerId = 21;
	BattleRoster.players[0] = PLAYERINFO{};
	BattleRoster.players[0].id = 21;
	BattleRoster.players[0].team = 2;
	BattleRoster.count = 1;
	Dispatch(";!" + D(3) + D(1) + N(3, 2) + D(2) + N(5, 2) + D(3) + N(7, 2));
	EXPECT_EQ(BattleTimer.killA, 5);
	EXPECT_EQ(BattleTimer.killB, 7);
	EXPECT_EQ(BattleTimer.killMode, 1);

	// Without the local player every entry is the other side's.
	BattleRoster.count = 0;
	BattleTimer.killMode = 0;
	Dispatch(";!" + D(2) + D(2) + N(9, 2) + D(1) + N(4, 2));
	EXPECT_EQ(BattleTimer.killA, 5);
	EXPECT_EQ(BattleTimer.killB, 9);
	EXPECT_EQ(BattleTimer.killMode, 1);
}

TEST_F(BattleStateTest, ReplayStream)
{
	ScreenState = SCREEN_BATTLE;
	ReplayRecorder::mode = ReplayMode::Record;
	ReplayRecorder::state = ReplayState::Running;
	ReplayLineBuffer.Reset();
	const std::string spawn = "%" + N(110001, 4) + N(7, 4) + N(3, 4) + D(2) + "ab" + std::string(70, ' ');

	// The live message is recorded; the echoed one is handled alike and not recorded.
	Dispatch(spawn);
	const std::uint32_t recorded = ReplayLineBuffer.Length();
	EXPECT_GT(recorded, 0u);
	Dispatch("G" + spawn);
	EXPECT_EQ(objects.ids, (std::vector<std::int32_t>{110001, 110001}));
	EXPECT_EQ(ReplayLineBuffer.Length(), recorded);

	// The end of the replay: the recorder stops and the end dialog opens.
	Dispatch("GI");
	EXPECT_EQ(ReplayRecorder::state, ReplayState::Idle);
	CIS* dialog = CConsole::Find(20068);
	ASSERT_NE(dialog, nullptr);

	// A description without its panel does nothing; anything else is a data error.
	Dispatch("GHMapName:x");
	Dispatch("GG");
	EXPECT_EQ(ChatLines(), std::vector<std::string>{"& replay data error"});
}

TEST_F(BattleStateTest, ShortOrLyingMessagesChangeNothing)
{
	ScreenState = 2;
	LocalPlayerId = 5;
	const std::vector<std::string> lying = {
		"3" + D(11) + D(1) + N(5, 4),            // table 11 of 0..10
		"3\x1f" + D(1) + N(5, 4),                 // a table below 0
		"3" + D(1) + "\x1f",                       // a count below 0
		Roster(11, 9, "ann", ""),                  // team 9 of 0..8
		">aaaa" + D(0) + "_",                      // an empty result name
		">aaaa" + D(21) + std::string(21, 'n'),    // a name of 21
		"F+" + N(1, 3),                            // alliance 11
		"F\x1f" + N(1, 3),
		";!" + D(0),                               // no entries
		";!" + D(10) + std::string(30, '!'),       // ten entries
		";!" + D(1) + D(9) + N(1, 2),              // team 9
	};
	const std::string whole[] = {
		"3" + D(2) + D(3) + N(4, 4) + N(5, 4) + N(6, 4),
		Roster(11, 2, "ann", "@1Ace"),
		Result("me"),
		"F " + N(120, 3),
		";!" + D(2) + D(1) + N(3, 2) + D(2) + N(5, 2),
	};
	const Snapshot before = Snapshot::Take(ChatLines());
	for (const std::string& payload : lying) {
		SCOPED_TRACE(Hex(payload));
		Dispatch(payload);
		EXPECT_TRUE(Snapshot::Take(ChatLines()) == before);
	}
	for (const std::string& payload : whole) {
		for (std::size_t cut = 1; cut < payload.size(); ++cut) {
			// The roster's title and level are optional: a cut there is a shorter entry.
			if (payload[0] == '9' && cut >= payload.size() - 1)
				break;
			SCOPED_TRACE(Hex(payload.substr(0, cut)));
			Dispatch(payload.substr(0, cut));
			EXPECT_TRUE(Snapshot::Take(ChatLines()) == before);
		}
		Dispatch(payload);
		EXPECT_FALSE(Snapshot::Take(ChatLines()) == before) << Hex(payload);
		Reset();
		DeleteDisplayResult();
	}
}
