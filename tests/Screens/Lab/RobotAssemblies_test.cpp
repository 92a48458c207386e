// The robot designs: the robot-info message through the dispatcher, the summary with its rune
// bonuses from a small generated rune table, the voice sets' use counts and their release,
// clearing, the parts found by id while the inventory moves, the complete-design and body
// value rules, the summon's watt rule, and the summon request on a real socket.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Net/NetTestSupport.h"
#include "TestDesigns.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Sound/VoiceSet.h"
#include "Fs/Hud/BattleTimer.h"
#include "Fs/LocalForces.h"
#include "Net/SessionMessages.h"
#include "Net/XSocket.h"
#include "Screens/Items/RuneTable.h"
#include "Screens/MenuScreenServices.h"
#include "Screens/ScreenState.h"
#include "Ui/Notice.h"

namespace {

using net_test::D;
using net_test::N;

// The order matches the design's partId[0] to partId[3], so a braced list such as {5, 6, 7, 8}
// reads as body, arm, back and extra.
struct Ids {
	std::uint32_t body, arm, back, extra;
};

// The robot-info payload: number, name, a value the client does not read, four part ids
// and the voice set.
std::string RobotInfo(std::uint32_t number, const std::string& name, Ids ids, std::uint32_t voice,
	std::uint32_t unused = 77)
{
	// The name is preceded by its length in bytes as a single digit, so a CP949 name of two
	// letters sends 4. With a one-byte name the fields before the voice take 1 + 2 + 1 + 1 + 2 + 4
	// x 2 = 15 bytes, which is where the case that loses only the voice is cut.
	return "*" + N(number, 2) + D(static_cast<int>(name.size())) + name + N(unused, 2) + N(ids.body, 2) +
		N(ids.arm, 2) + N(ids.back, 2) + N(ids.extra, 2) + N(voice, 2);
}

std::wstring Name(const RobotAssembly& design) { return std::wstring(design.name.begin(), design.name.end()); }

// ComputeSummary reads the global rune table, so a rune left by one test would raise the totals of
// the next.
void ClearRunes()
{
	for (RuneInfo& rune : RuneTable)
		rune = RuneInfo{};
}

// The rune that a part's rune code selects gets this effect text.
void SetRune(std::int32_t code, const char* effect)
{
	const std::int32_t index = RuneIndexOfCode(code);
	// A code without a rune gives a negative index and must not reach the table. The ASSERT leaves
	// only this helper: the calling test is marked failed but runs on.
	ASSERT_GE(index, 0);
	std::memset(RuneTable[index].effect, 0, sizeof RuneTable[index].effect);
	// strncpy pads the rest of the array with zeros, but it ends the text only when there is room
	// left, so an effect has to be shorter than the array.
	std::strncpy(RuneTable[index].effect, effect, sizeof RuneTable[index].effect);
}

// The designs, inventory, runes, counters and notice are globals. They are reset on both sides of
// each test, so neither an earlier suite nor a later one sees what a test leaves.
class RobotAssemblyTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		Reset();
	}
	void TearDown() override
	{
		// The reverse of SetUp: the designs give up their voice sets and parts while the base
		// fixture is still up.
		Reset();
		NetTest::TearDown();
	}
	// Static and callable in the middle of a test, as the summon cases use it to start each case
	// from nothing. The watt becomes 0 and every counter goes back to its initial value, so a
	// caller has to set those it needs afterwards.
	static void Reset()
	{
		test_designs::ClearAll();
		ClearRunes();
		ProfileSlotValue = 0;
		CurrentChannelKind = 0;
		BattleStartFlag1 = 0;
		PlayerWatt = 0;
		BattleTimer.counters = BattleCounterValues{};
		NoticeObject.Clear();
	}
};

}  // namespace

// Number 12 is entry 11, since numbers count from 1. The four parts carry different values, so
// each summary field shows which parts were added up: baseValue 10 + 2 + 0 + 1 = 13 and load 1 + 7
// + 8 + 0 = 16.
TEST_F(RobotAssemblyTest, TheRobotInfoMessageFillsTheDesignOfItsNumberAndRebuildsTheLab)
{
	ItemRecord& body = test_designs::AddOwnPart(' ', 5);
	body.baseValue = 10;
	body.load = 1;
	body.s1 = 50;
	body.s3 = 4;
	body.stats[STAT_HP] = 100;
	ItemRecord& arm = test_designs::AddOwnPart('!', 6);
	arm.baseValue = 2;
	arm.load = 7;
	arm.a1 = 3;
	arm.stats[STAT_HP] = 5;
	ItemRecord& back = test_designs::AddOwnPart('"', 7);
	back.load = 8;
	back.b7 = 33;
	back.b6 = 32;
	back.b8 = 9;  // not part of the summary
	ItemRecord& extra = test_designs::AddOwnPart('#', 8);
	extra.baseValue = 1;
	extra.stats[STAT_WATT] = 20;
	// The use count and the lab's reset count run on across tests, so both are read before the
	// message and only their change is checked.
	const int users = GetVoiceSet(4)->Users();
	const std::int32_t resets = LabState::resets;

	net_test::Dispatch(RobotInfo(12, "Mk2", {5, 6, 7, 8}, 4));

	const RobotAssembly& design = RobotAssemblies[11];
	EXPECT_EQ(design.number, 12);
	EXPECT_EQ(Name(design), L"Mk2");
	EXPECT_EQ(std::vector<std::int32_t>(design.partId, design.partId + 4), (std::vector<std::int32_t>{5, 6, 7, 8}));
	EXPECT_EQ(design.voiceSet, 4);
	EXPECT_EQ(GetVoiceSet(4)->Users(), users + 1);
	EXPECT_EQ(design.summary.baseValue, 13);
	EXPECT_EQ(design.summary.load, 16);
	EXPECT_EQ(design.summary.s1, 50);
	EXPECT_EQ(design.summary.s3, 4);
	EXPECT_EQ(design.summary.a1, 3);
	EXPECT_EQ(design.summary.b7, 33);
	EXPECT_EQ(design.summary.b6, 32);
	// The back part's b8 is 9, so the 0 here shows that the field is left out and not merely
	// empty.
	EXPECT_EQ(design.summary.b8, 0);
	EXPECT_EQ(design.summary.stats[STAT_HP], 105);
	EXPECT_EQ(design.summary.stats[STAT_WATT], 20);
	// The '#' item's watt is kept twice: inside the summary's stats and alone in extraWatt, which
	// the summon's alternative cost uses.
	EXPECT_EQ(design.extraWatt, 20);
	// The mounted parts are marked in the own inventory, and the lab starts over.
	EXPECT_EQ(body.inUse, 1);
	EXPECT_EQ(extra.inUse, 1);
	EXPECT_GT(LabState::resets, resets);
	// Every other design is untouched.
	EXPECT_EQ(RobotAssemblies[10].number, 0);
	// The entries on both sides of number 12 would show a number taken as a 0-based index or moved
	// the wrong way.
	EXPECT_EQ(RobotAssemblies[12].number, 0);
}

TEST_F(RobotAssemblyTest, TheRobotInfoMessageKeepsItsFieldsInBounds)
{
	// Three outcomes are told apart. A well-formed message for numbers 1 to 30 fills one design
	// and resets the lab. One for number 0 or 31 fills none but still resets the lab. A message
	// that cannot be read to its end changes nothing, not even the reset count. Names of 17 to 23
	// bytes are accepted but replaced by the text of slot 100.
	struct Case {
		const char* what;
		std::string payload;
		std::int32_t design;  // 0-based entry that changes, -1 none
		std::wstring name;
		std::int32_t voiceSet;
		bool labReset;
	};
	// "\xB0\xA1\xB3\xAA" is two Korean letters in CP949.
	const Case cases[] = {
		{"number 1", RobotInfo(1, "A", {1, 2, 3, 4}, 9), 0, L"A", 9, true},
		{"number 30", RobotInfo(30, "B", {1, 2, 3, 4}, 0), 29, L"B", 0, true},
		{"number 0 changes no design", RobotInfo(0, "C", {1, 2, 3, 4}, 1), -1, L"", 0, true},
		{"number 31 changes no design", RobotInfo(31, "C", {1, 2, 3, 4}, 1), -1, L"", 0, true},
		{"a voice value above 9 is set 0", RobotInfo(2, "D", {1, 2, 3, 4}, 12), 1, L"D", 0, true},
		{"a CP949 name", RobotInfo(3, "\xB0\xA1\xB3\xAA", {1, 2, 3, 4}, 2), 2, L"\uAC00\uB098", 2, true},
		{"16 units fit", RobotInfo(4, std::string(16, 'x'), {1, 2, 3, 4}, 2), 3, std::wstring(16, L'x'), 2, true},
		{"17 units: string-table slot 100", RobotInfo(4, std::string(17, 'x'), {1, 2, 3, 4}, 2), 3, L"s100", 2, true},
		{"23 bytes: slot 100", RobotInfo(5, std::string(23, 'y'), {1, 2, 3, 4}, 2), 4, L"s100", 2, true},
		{"24 bytes refuse the message", RobotInfo(5, std::string(24, 'y'), {1, 2, 3, 4}, 2), -1, L"", 0, false},
		{"a length below a digit refuses it", "*" + N(6, 2) + std::string(1, '\x1F') + N(0, 12), -1, L"", 0, false},
		{"cut short before the voice", RobotInfo(6, "E", {1, 2, 3, 4}, 2).substr(0, 15), -1, L"", 0, false},
		{"cut inside the name", RobotInfo(6, "EFGH", {1, 2, 3, 4}, 2).substr(0, 6), -1, L"", 0, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// Without this the design filled by the previous case would count as a change made by this
		// one.
		test_designs::ClearAll();
		const std::int32_t resets = LabState::resets;
		net_test::Dispatch(c.payload);
		if (c.labReset)
			EXPECT_GT(LabState::resets, resets);
		else
			EXPECT_EQ(LabState::resets, resets);
		for (std::int32_t i = 0; i < ROBOT_ASSEMBLY_COUNT; ++i) {
			const RobotAssembly& design = RobotAssemblies[i];
			// With design -1 no index matches, so all the entries have to be empty.
			if (i != c.design) {
				EXPECT_EQ(design.number, 0) << i;
				EXPECT_EQ(design.partId[0], 0) << i;
				continue;
			}
			EXPECT_EQ(design.number, i + 1);
			EXPECT_EQ(Name(design), c.name);
			EXPECT_EQ(design.voiceSet, c.voiceSet);
			EXPECT_EQ(std::vector<std::int32_t>(design.partId, design.partId + 4),
				(std::vector<std::int32_t>{1, 2, 3, 4}));
		}
	}
}

// Calls the function behind the message directly, so its own range check is tested apart from the
// parsing. It returns 1 when a design was filled and -1 when the number has no entry.
TEST_F(RobotAssemblyTest, ThePacketEntryRefusesNumbersOutsideTheTable)
{
	RobotAssembly::Info info;
	info.name = "Z";
	info.partIds[0] = 3;
	for (const std::int32_t number : {-1, 0, 31, 1000}) {
		SCOPED_TRACE(number);
		info.number = number;
		EXPECT_EQ(SetRobotAssemblyFromPacket(info), -1);
	}
	// One sweep after the four calls is enough, because nothing clears the designs between them
	// and a stray write of part 3 would still be there.
	for (const RobotAssembly& design : RobotAssemblies)
		EXPECT_EQ(design.partId[0], 0);
	// The same info with only the number changed now succeeds, so it was the number that caused
	// the refusals. Number 30 is the last entry, index 29.
	info.number = 30;
	EXPECT_EQ(SetRobotAssemblyFromPacket(info), 1);
	EXPECT_EQ(RobotAssemblies[29].partId[0], 3);
}

// An effect is a keyword and one to three integers. The part's kind picks the integer: first for '
// ', second for '!', third for '"'. The code picks the rune, and the codes do not run in step with
// the runes: 1 and 12 select runes 13 and 24, while 86 selects rune 12.
TEST_F(RobotAssemblyTest, RuneBonusesFollowTheKeywordAndThePartsKind)
{
	SetRune(74, "HP 10,20,30");
	SetRune(75, "Speed 5");
	SetRune(76, "WattPer 50");
	SetRune(77, "HP 10,20");
	SetRune(1, "Regen 4,5,6");  // rune 13
	SetRune(12, "Watt 7");        // rune 24
	SetRune(86, "Luck 9");        // rune 12
	SetRune(78, "PDamage 3,3,3");
	SetRune(79, "Damage 2");
	SetRune(80, "hp 10");
	SetRune(81, "SPRange 1,2,3");
	struct Case {
		const char* what;
		std::int32_t kind;
		std::int32_t rune;
		// Matters for WattPer, whose integer is a percentage of it: 50 % of 31 is 15.5, of which
		// 15 is added.
		std::int32_t baseValue;
		ItemField field;
		std::int32_t added;
	};
	const Case cases[] = {
		{"HP on a body part takes the first integer", ' ', 74, 0, ItemField::Hp, 10},
		{"HP on an arm part takes the second", '!', 74, 0, ItemField::Hp, 20},
		{"HP on a '\"' part takes the third", '"', 74, 0, ItemField::Hp, 30},
		{"a '#' part takes none", '#', 74, 0, ItemField::Hp, 0},
		{"one integer serves every kind: body", ' ', 75, 0, ItemField::Speed, 5},
		{"one integer serves every kind: arm", '!', 75, 0, ItemField::Speed, 5},
		{"one integer serves every kind: '\"'", '"', 75, 0, ItemField::Speed, 5},
		{"a missing third integer repeats the first", '"', 77, 0, ItemField::Hp, 10},
		{"WattPer is a share of the part's baseValue", ' ', 76, 30, ItemField::Watt, 15},
		{"WattPer rounds down", ' ', 76, 31, ItemField::Watt, 15},
		{"a low code selects rune 13", '!', 1, 0, ItemField::Regen, 5},
		{"code 12 selects rune 24", '"', 12, 0, ItemField::Watt, 7},
		{"PDamage is not Damage", ' ', 78, 0, ItemField::PDamage, 3},
		{"Damage", ' ', 79, 0, ItemField::Damage, 2},
		{"SPRange", '!', 81, 0, ItemField::SpRange, 2},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ItemRecord part;
		part.kind = c.kind;
		part.rune = c.rune;
		part.baseValue = c.baseValue;
		ItemRecord summary;
		// Starting from 100 shows that the bonus is added to the field and does not replace it.
		summary.Set(c.field, 100);
		ApplyBonusText(summary, part);
		EXPECT_EQ(summary.Get(c.field), 100 + c.added);
	}
	// Codes without a rune, a rune with an empty effect, an unknown keyword and a keyword in
	// the wrong case add nothing anywhere.
	for (const std::int32_t code : {0, 13, 73, 87, 2, 86, 80}) {
		// Codes 0, 13, 73 and 87 select no rune, and code 2 selects one that has no effect text.
		// Code 86 holds the unknown "Luck" and code 80 the lower-case "hp".
		SCOPED_TRACE(code);
		ItemRecord part;
		part.kind = ' ';
		part.rune = code;
		// A baseValue above 0, so that a share of it added by mistake would show.
		part.baseValue = 30;
		ItemRecord summary;
		ApplyBonusText(summary, part);
		for (std::uint32_t i = 0; i < ITEM_STAT_COUNT; ++i)
			EXPECT_EQ(summary.stats[i], 0) << i;
		// Regen is a field of its own outside the stats array, so the loop above does not cover
		// it.
		EXPECT_EQ(summary.regen, 0);
	}
}

// All four parts have the same rune, yet only the first three add its bonus: 10, 20 and 30 by
// their kind. The '#' item adds its own stats, HP 1 here, but nothing for its rune.
TEST_F(RobotAssemblyTest, TheSummaryAddsTheBodyPartsRunesButNotTheExtraItems)
{
	SetRune(74, "HP 10,20,30");
	RobotAssembly& design = test_designs::MakeCompleteDesign(3);
	for (std::int32_t c = 0; c < 3; ++c) {
		design.Part(c)->rune = 74;
		design.Part(c)->stats[STAT_HP] = 1000;
	}
	ItemRecord& extra = test_designs::AddOwnPart('#', 399);
	extra.rune = 74;
	extra.stats[STAT_HP] = 1;
	extra.stats[STAT_WATT] = 40;
	design.partId[3] = extra.id;
	// The parts were changed after MakeCompleteDesign had computed the summary. It is not kept up
	// to date by itself, so it has to be computed again.
	design.ComputeSummary();
	EXPECT_EQ(design.summary.stats[STAT_HP], 3001 + 10 + 20 + 30);
	EXPECT_EQ(design.extraWatt, 40);
	// The '#' item given up: its watt goes with it.
	extra.id = 0;
	// The design still names id 399, but no own record has it any more, so the item's HP of 1 is
	// lost along with its watt: 3061 becomes 3060.
	design.ComputeSummary();
	EXPECT_EQ(design.extraWatt, 0);
	EXPECT_EQ(design.summary.stats[STAT_WATT], 0);
	EXPECT_EQ(design.summary.stats[STAT_HP], 3060);
}

// A design stores ids and looks its parts up at each use, because the inventory shifts its records
// when one is added or removed. A kept pointer or index would then mean another part.
TEST_F(RobotAssemblyTest, PartsAreFoundByIdWhereverTheInventoryMovesThem)
{
	RobotAssembly& design = test_designs::MakeCompleteDesign(1);
	// Valid only until the insertion below. After it this slot holds another record, so the test
	// goes back to Part(0).
	ItemRecord& body = *design.Part(0);
	body.baseValue = 44;
	// A new record sorted in before the body moves it one place down.
	ItemRecord newcomer;
	newcomer.kind = ' ';
	newcomer.id = 77;
	// Id 77 sorts before the body's 101, which is what forces the body to move.
	UpsertOwnItem(' ', newcomer);
	ASSERT_NE(design.Part(0), nullptr);
	EXPECT_EQ(design.Part(0)->id, 101);
	EXPECT_EQ(design.Part(0)->baseValue, 44);
	EXPECT_TRUE(design.HasBodyParts());
	// Removed from the inventory, it is no longer there.
	RemoveOwnItem(' ', 101);
	EXPECT_EQ(design.Part(0), nullptr);
	EXPECT_FALSE(design.HasBodyParts());
	// A part that cannot be found adds nothing, so the body's 44 is gone from the summary although
	// the design still names id 101.
	design.ComputeSummary();
	EXPECT_EQ(design.summary.baseValue, 0);
}

// Each design holds one use of its voice set, and a loaded set is released when the last use goes.
// Changing set, clearing a design and destroying a copy all have to give a use back exactly once.
TEST_F(RobotAssemblyTest, VoiceSetsCountTheirDesignsAndAreReleasedByTheLastOne)
{
	VoiceSet& set = *GetVoiceSet(3);
	const int users = set.Users();
	RobotAssembly& a = RobotAssemblies[0];
	RobotAssembly& b = RobotAssemblies[1];
	a.SetVoiceSet(3);
	b.SetVoiceSet(3);
	EXPECT_EQ(set.Users(), users + 2);
	// Choosing a set only counts the use; loading is this separate step. Without a loaded set the
	// later release could not be seen.
	LoadPendingVoiceSets();
	ASSERT_TRUE(set.IsLoaded());
	// Staying on the set never lets it go.
	a.SetVoiceSet(3);
	EXPECT_EQ(set.Users(), users + 2);
	EXPECT_TRUE(set.IsLoaded());
	a.SetVoiceSet(0);
	EXPECT_EQ(set.Users(), users + 1);
	EXPECT_TRUE(set.IsLoaded());
	{
		// A copy holds a use of its own.
		const RobotAssembly copy = b;
		EXPECT_EQ(set.Users(), users + 2);
	}
	// The copy's destructor has given back its own use and left b's alone.
	EXPECT_EQ(set.Users(), users + 1);
	// The last use of set 3, as design a moved to set 0 above, so this is the step that unloads
	// it.
	b.Clear();
	EXPECT_EQ(b.voiceSet, 0);
	EXPECT_EQ(set.Users(), users);
	EXPECT_FALSE(set.IsLoaded());
	// Values outside the ten sets give set 0.
	const int zeroUsers = GetVoiceSet(0)->Users();
	// Design a is on set 0 already, so both calls are changes from set 0 to itself and the count
	// must stay as it was.
	a.SetVoiceSet(12);
	a.SetVoiceSet(-1);
	EXPECT_EQ(a.voiceSet, 0);
	EXPECT_EQ(GetVoiceSet(0)->Users(), zeroUsers);
}

TEST_F(RobotAssemblyTest, ClearEmptiesTheDesign)
{
	// As the removal of one of its parts leaves it.
	RobotAssembly& design = test_designs::MakeCompleteDesign(7, 100, 10, 5);
	design.name = L"Seven";
	design.extraWatt = 9;
	design.SetVoiceSet(5);
	// Read after SetVoiceSet, so it includes this design's use and Clear has to lower it by one.
	const int users = GetVoiceSet(5)->Users();
	design.Clear();
	EXPECT_EQ(design.number, 0);
	EXPECT_TRUE(design.name.empty());
	EXPECT_EQ(design.extraWatt, 0);
	EXPECT_EQ(design.summary.baseValue, 0);
	EXPECT_EQ(std::vector<std::int32_t>(design.partId, design.partId + 4), (std::vector<std::int32_t>{0, 0, 0, 0}));
	EXPECT_EQ(design.voiceSet, 0);
	EXPECT_EQ(GetVoiceSet(5)->Users(), users - 1);
	EXPECT_FALSE(design.HasBodyParts());
}

// A set holds ten designs: set 0 has numbers 1 to 10, set 1 has 11 to 20 and set 2 has 21 to 30. A
// design is complete when its first three parts are all owned; naming their ids is not enough.
TEST_F(RobotAssemblyTest, ACompleteDesignCountsOnlyInTheCurrentSet)
{
	struct Case {
		const char* what;
		std::function<void()> setup;
		std::int32_t set;
		bool complete;
	};
	const Case cases[] = {
		{"nothing", [] {}, 0, false},
		{"design 1", [] { test_designs::MakeCompleteDesign(1); }, 0, true},
		{"design 10 in set 0", [] { test_designs::MakeCompleteDesign(10); }, 0, true},
		{"design 11 is set 1's", [] { test_designs::MakeCompleteDesign(11); }, 0, false},
		{"design 11 in set 1", [] { test_designs::MakeCompleteDesign(11); }, 1, true},
		{"design 30 in set 2", [] { test_designs::MakeCompleteDesign(30); }, 2, true},
		{"a set outside the three", [] { test_designs::MakeCompleteDesign(1); }, 3, false},
		{"no '\"' part", [] { test_designs::MakeCompleteDesign(2).partId[2] = 0; }, 0, false},
		{"an arm no longer owned", [] { test_designs::MakeCompleteDesign(2).Part(1)->id = 0; }, 0, false},
		{"the '#' part is not needed", [] { test_designs::MakeCompleteDesign(2).partId[3] = 55; }, 0, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		test_designs::ClearAll();
		c.setup();
		// Has to follow ClearAll, which puts the current set back to 0.
		AssemblySet = c.set;
		EXPECT_EQ(HasCompleteAssembly(), c.complete);
	}
}

// The design number is compared with the set number itself and not with the ten designs of a set:
// design 2 counts in set 1 but not in set 2, and design 30 counts in set 2. A negative stat, an
// item that is not owned and a number outside 1 to 30 all give 0.
TEST_F(RobotAssemblyTest, TheBodyValueIsTheExtraItemsStat13AboveTheCurrentSet)
{
	ItemRecord& item = test_designs::AddOwnPart('#', 9);
	item.stats[STAT_13] = 6;
	ItemRecord& negative = test_designs::AddOwnPart('#', 10);
	negative.stats[STAT_13] = -6;
	// No body, arm or back is mounted, so the value does not depend on a complete design.
	test_designs::MountDesign(1, 0, 0, 0, 9);
	test_designs::MountDesign(2, 0, 0, 0, 9);
	test_designs::MountDesign(3, 0, 0, 0, 10);
	test_designs::MountDesign(4, 0, 0, 0, 11);  // not owned
	test_designs::MountDesign(30, 0, 0, 0, 9);
	struct Case {
		std::int32_t k;
		std::int32_t set;
		std::int32_t value;
	};
	const Case cases[] = {
		{1, 0, 6}, {1, 1, 0}, {1, 2, 0}, {2, 1, 6}, {2, 2, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {30, 2, 6},
		{0, 0, 0}, {31, 0, 0}, {-1, 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "design " << c.k << " set " << c.set);
		AssemblySet = c.set;
		EXPECT_EQ(AssemblyBodyValue(c.k), c.value);
	}
}

// The watt is compared with the cost first. Below the cost nothing is built, exactly at it the
// summon goes ahead without a voice, and only above it do the counters choose one. In the case of
// kind 3, 60 of 100 are used, which leaves 40 for a cost of 50.
TEST_F(RobotAssemblyTest, TheSummonWattRuleChoosesTheAdvisorVoice)
{
	struct Case {
		const char* what;
		std::int32_t watt;
		std::int32_t units, unitLimit, wattCap, wattUsed;  // counters '7', '8', '+', '*'
		std::int32_t voice;
		bool proceed;
	};
	const Case cases[] = {
		{"enough, at the unit limit: kind 4", 60, 20, 20, 1000, 0, 4, true},
		{"enough, below the unit limit, room under the cap", 60, 5, 20, 1000, 0, -1, true},
		{"enough, below the unit limit, the cap near: kind 3", 60, 5, 20, 100, 60, 3, true},
		{"exactly the cost: no voice", 50, 20, 20, 0, 0, -1, true},
		{"short: kind 8 and nothing built", 49, 20, 20, 0, 0, 8, false},
		{"short whatever the counters", 0, 5, 20, 1000, 0, 8, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		BattleCounterValues counters;
		*counters.Slot('7') = c.units;
		*counters.Slot('8') = c.unitLimit;
		*counters.Slot('+') = c.wattCap;
		*counters.Slot('*') = c.wattUsed;
		// The cost is 50 in each case, and the counters are passed in, so the battle's own are not
		// involved.
		const SummonWattCheck check = CheckSummonWatt(50, c.watt, counters);
		EXPECT_EQ(check.voiceKind, c.voice);
		EXPECT_EQ(check.proceed, c.proceed);
	}
}

namespace {

// Gives the client one real connection to each of two local servers, so a request sent to the
// wrong one is noticed, and loads the advisor's sounds on a fake device that counts how often they
// start.
class SummonRequestTest : public RobotAssemblyTest {
protected:
	void SetUp() override
	{
		RobotAssemblyTest::SetUp();
		// Connecting before accepting works on one thread, because the listening socket queues the
		// connection until Accept takes it.
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
		ASSERT_TRUE(name.Accept());
		ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
		ASSERT_TRUE(game.Accept());
		// The advisor's voices of row 0 that the summon plays, on the fake device.
		for (const std::uint32_t id : VOICES)
			AddSound(id);
		soundDevice.AddRef();  // the reference the sound system takes over
		TheSoundSystem().AttachDevice(&soundDevice, nullptr);
		// The device has to be attached before this, since loading a sound creates its buffer
		// there.
		for (const std::uint32_t id : VOICES)
			ASSERT_EQ(TheSoundSystem().LoadSound(id).id, id);
	}
	// The advisor voices of kinds 3, 4 and 8.
	static constexpr std::uint32_t VOICES[] = {408, 409, 413};
	// How often the sound of id has been started so far.
	int Plays(std::uint32_t id) const
	{
		// A sound may be started on any copy of its buffer, so the starts of all copies are added
		// up.
		int plays = 0;
		for (const fake::Buffer* copy : soundDevice.CopiesOf(TheSoundSystem().LoadedBuffer(id)))
			plays += copy->plays;
		return plays;
	}
	// What the game server got, checking that the name server got nothing.
	std::string Game(bool expected)
	{
		// An expected frame gets a long wait for 4 bytes. When nothing should come, a short wait
		// for a single byte is enough and keeps the many refused cases quick.
		const std::string got = game.Receive(expected ? 4 : 1, expected ? 2000 : 150);
		EXPECT_EQ(Hex(name.Receive(1, 20)), "");
		return got;
	}

	LoopbackServer name;
	LoopbackServer game;
};

// The summon request frame: class '$', ',' and the design number as one digit.
std::string Produce(std::int32_t number) { return Frame('$', "," + D(number)) + std::string(1, '\0'); }

}  // namespace

// The design number is the set's first number plus the slot: slot 3 of set 1 is 10 + 3 + 1 = 14. A
// refused request must send nothing, and it shows a notice or plays a voice only where the case
// names one.
TEST_F(SummonRequestTest, RequestBuildRobotChecksTheDesignThenSendsItsNumber)
{
	struct Case {
		const char* what;
		std::function<void()> setup;
		std::int32_t slot;
		std::int32_t sent;  // design number, 0 for nothing
		std::wstring notice;
		// Left at 0 by most cases. No advisor sound has that id, so none of the three may start.
		std::uint32_t voice = 0;  // the advisor sound played, 0 none
	};
	// Each design's body carries 20, its arm and '"' part load 10 each, and every part has a
	// baseValue of 10: a cost of 30 (its "Watt" is 0), 30 + extraWatt with the alternative
	// cost. The counters leave room for units and watt unless a case fills them.
	const auto design = [](std::int32_t n) -> RobotAssembly& { return test_designs::MakeCompleteDesign(n, 20, 10, 10); };
	// Several cases fix the order of the checks. An overloaded design that is also short of watt
	// plays nothing, so the load comes before the watt. An original-only part in a design short of
	// watt gives the voice and no notice, so the watt comes before the notice.
	const Case cases[] = {
		{"slot 0", [&] { design(1); PlayerWatt = 31; }, 0, 1, L""},
		{"set 1, slot 3", [&] { design(14); AssemblySet = 1; PlayerWatt = 31; }, 3, 14, L""},
		{"a set outside the three is set 0", [&] { design(2); AssemblySet = 4; PlayerWatt = 31; }, 1, 2, L""},
		{"no design in the slot", [&] { design(2); PlayerWatt = 31; }, 0, 0, L""},
		{"a missing arm", [&] { design(1).partId[1] = 0; PlayerWatt = 31; }, 0, 0, L""},
		{"the body carries less than the others load", [&] { design(1).Part(0)->s1 = 19; PlayerWatt = 31; }, 0, 0,
			L""},
		{"the body carries just that", [&] { design(1).Part(0)->s1 = 20; PlayerWatt = 31; }, 0, 1, L""},
		{"slot 9 needs slot value 10", [&] { design(10); PlayerWatt = 31; }, 9, 0, L""},
		{"slot 9 with slot value 10", [&] { design(10); ProfileSlotValue = 10; PlayerWatt = 31; }, 9, 10, L""},
		{"slot 10 is no slot", [&] { design(11); ProfileSlotValue = 10; PlayerWatt = 31; }, 10, 0, L""},
		{"a negative slot", [&] { design(1); PlayerWatt = 31; }, -1, 0, L""},
		{"exactly the watt", [&] { design(1); PlayerWatt = 30; }, 0, 1, L""},
		{"short of watt: the lack-of-watt voice", [&] { design(1); PlayerWatt = 29; }, 0, 0, L"", 413},
		{"at the unit limit: its voice, and the request still goes", [&] {
			 design(1);
			 *BattleTimer.counters.Slot('7') = 20;
			 // One above the cost of 30. With exactly 30 the summon would go ahead silently and
			 // the unit limit's voice would not be heard.
			 PlayerWatt = 31;
		 },
			0, 1, L"", 409},
		{"near the watt ceiling: its voice, and the request still goes", [&] {
			 // With 980 of 1000 used, a cost of 30 would reach 1010. This warns but does not stop
			 // the request.
			 design(1);
			 *BattleTimer.counters.Slot('*') = 980;
			 PlayerWatt = 31;
		 },
			0, 1, L"", 408},
		{"overloaded and short: nothing plays", [&] { design(1).Part(0)->s1 = 0; }, 0, 0, L""},
		{"the design's Watt adds to the cost", [&] {
			 // The cost becomes 30 + 5 = 35, more than the 31 at hand. The new stat counts only
			 // once the summary is computed again.
			 RobotAssembly& d = design(1);
			 d.Part(1)->stats[STAT_WATT] = 5;
			 d.ComputeSummary();
			 PlayerWatt = 31;
		 },
			0, 0, L"", 413},
		{"the alternative cost takes extraWatt instead", [&] {
			 RobotAssembly& d = design(1);
			 d.Part(1)->stats[STAT_WATT] = 50;
			 d.ComputeSummary();
			 // Set after ComputeSummary, which takes extraWatt from the '#' item and would put it
			 // back to 0 here. The cost is 30 + 2 = 32, just what the player has; with the Watt of
			 // 50 it would be 80.
			 d.extraWatt = 2;
			 BattleStartFlag1 = 1;
			 PlayerWatt = 32;
		 },
			0, 1, L""},
		{"no watt cost in a channel of kind 19", [&] { design(1); CurrentChannelKind = 19; }, 0, 1, L""},
		{"an original-only part shows notice 92", [&] {
			 RobotAssembly& d = design(1);
			 ItemRecord& extra = test_designs::AddOwnPart('#', 140);
			 extra.catalogNo = 6450;
			 // The summary is not computed again, so the cost stays 30 and 31 watt is enough to
			 // reach the check of the parts.
			 d.partId[3] = extra.id;
			 PlayerWatt = 31;
		 },
			0, 0, L"t92"},
		{"original-only, but short of watt first", [&] {
			 design(1).Part(2)->catalogNo = 1400;
			 PlayerWatt = 0;
		 },
			0, 0, L"", 413},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// Clears the notice, the watt, the flags and the counters of the last case. The unit limit
		// and the watt cap are therefore filled in after it, and before the setup, which may fill
		// the other counters.
		Reset();
		*BattleTimer.counters.Slot('8') = 20;
		*BattleTimer.counters.Slot('+') = 1000;
		c.setup();
		// Whatever the last case started has finished playing.
		for (fake::Buffer* buffer : soundDevice.buffers)
			buffer->playing = false;
		// The device's counts are never reset between cases, so each case checks only how far they
		// rise.
		int before[3];
		for (int i = 0; i < 3; ++i)
			before[i] = Plays(VOICES[i]);
		RequestBuildRobot(c.slot);
		// Game also checks that the name server got nothing, whether or not a frame is due.
		EXPECT_EQ(Hex(Game(c.sent != 0)), c.sent != 0 ? Hex(Produce(c.sent)) : "");
		EXPECT_EQ(NoticeText(), c.notice);
		for (int i = 0; i < 3; ++i)
			EXPECT_EQ(Plays(VOICES[i]) - before[i], VOICES[i] == c.voice ? 1 : 0) << VOICES[i];
	}
}
