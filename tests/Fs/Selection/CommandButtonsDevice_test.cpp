// The command and skill buttons as widgets of the real widget list, the skill target tables
// built from a generated text table, and the per-frame highlight of what a waiting skill or
// special reaches, with its ground ring, on the real device.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "Core/Data/TextTable.h"
#include "Core/TempFolder.h"
#include "Screens/SkillLab/SkillDeck.h"
#include "SelectionWorld.h"
#include "Ui/IconButtons/CIconBttn.h"

using namespace selection_test;

namespace {

using Ids = std::vector<std::int32_t>;

struct Place {
	std::int32_t x, y, width, height;
	bool operator==(const Place&) const = default;
};

// The rectangle of widget id, or -1s when there is none.
Place PlaceOf(std::int32_t id)
{
	const CIS* widget = CConsole::Find(id);
	if (widget == nullptr)
		return {-1, -1, -1, -1};
	EXPECT_EQ(widget->typeCode, CIconBttn::TYPE_CODE) << id;
	return {widget->x, widget->y, widget->width, widget->height};
}

class CommandButtonsTest : public SelectionWorld {
protected:
	void Select(cObject* object)
	{
		PickResult pick;
		PickOf(pick, {object});
		SelectPicked(pick);
	}
};

}  // namespace

TEST_F(CommandButtonsTest, TheFirstSelectedObjectsCommandsStandInOneRowOfThePanel)
{
	struct Case {
		const char* what;
		WindowSize client;
		cObject* selected;
		Ids buttons;
		std::int32_t originX;
		std::int32_t originY;
	} cases[] = {
		{"a robot", {1024, 768}, robotA, {10000, 10001, 10002, 10003, 10004, 10005}, 217, 710},
		{"the base in a wider window", {1224, 868}, base, {11000, 11001, 11010}, 317, 810},
		{"an enemy shown", {1024, 768}, enemy, {}, 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ClientSize = c.client;
		Select(c.selected);
		EXPECT_EQ(ButtonIds(), c.buttons);
		for (std::size_t i = 0; i < c.buttons.size(); ++i)
			EXPECT_EQ(PlaceOf(c.buttons[i]), (Place{c.originX + 44 * static_cast<std::int32_t>(i), c.originY, 35, 35}));
	}
	// The robot's and the base's buttons are gone again.
	for (std::int32_t id : {10000, 10005, 11000, 11010})
		EXPECT_EQ(CConsole::Find(id), nullptr) << id;
	EXPECT_TRUE(TraceLines.empty());
}

TEST_F(CommandButtonsTest, AControllableObjectThatIsNeitherRobotNorBaseGetsNoButtonsAndIsReported)
{
	Select(robotA);
	auto* odd = new cObjectEnergized;
	odd->id = 400001;
	odd->owner = LOCAL;
	odd->classFlags |= OBJECT_CONTROLLABLE;
	RegisterObject(odd);
	SelectedIds[0] = odd->id;
	SelectedIds[1] = 0;
	cancelOrder();
	EXPECT_TRUE(ButtonIds().empty());
	EXPECT_EQ(CConsole::Find(10000), nullptr);
	EXPECT_EQ(TraceLines, std::vector<std::string>{"Source\\Fs\\ZtFsMsHndlr(422): Fatal Error: Uncontrolable object call cancelOrder"});
}

TEST_F(CommandButtonsTest, TheSkillGridTakesThePlacesOfTheProductionAndUnitCommands)
{
	Select(base);
	SkillGridShown = 1;
	BuildCommandGrids();
	EXPECT_EQ(CConsole::Find(11000), nullptr);
	EXPECT_EQ(CConsole::Find(11001), nullptr);
	EXPECT_EQ(PlaceOf(11010), (Place{217 + 88, 710, 35, 35}));  // the rally button stays
	for (std::int32_t i = 0; i < 12; ++i)
		EXPECT_EQ(PlaceOf(12012 + i), (Place{217 + 44 * i, 710, 35, 35})) << i;

	// K again: the grid goes and the commands come back.
	SkillGridShown = 0;
	BuildCommandGrids();
	EXPECT_EQ(CConsole::Find(12012), nullptr);
	EXPECT_EQ(ButtonIds(), (Ids{11000, 11001, 11010}));
	EXPECT_NE(CConsole::Find(11000), nullptr);

	// A new selection while the grid is shown removes it.
	SkillGridShown = 1;
	BuildCommandGrids();
	Select(robotA);
	EXPECT_EQ(SkillGridShown, 0);
	EXPECT_EQ(CConsole::Find(12012), nullptr);
	EXPECT_EQ(CConsole::Find(12023), nullptr);
	EXPECT_NE(CConsole::Find(10000), nullptr);
}

TEST_F(CommandButtonsTest, TheSkillBoxButtonsFollowTheBoxModes)
{
	const std::int32_t offsets[12] = {27, 57, 88, 119, 150, 181, 212, 243, 274, 305, 336, 367};
	struct Case {
		const char* what;
		std::int32_t mode;
		std::int32_t minBox;
		std::int32_t first;
	} cases[] = {
		{"in a row", 1, 1, 12000},
		{"compact and flat", 2, 1, 12036},
		{"compact and upright", 2, 2, 12024},
		{"folded", 0, 1, 0},
	};
	Config.skillBoxX = 370;
	Config.skillBoxY = 31;
	Config.skillMinBoxX = 470;
	Config.skillMinBoxY = 31;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Config.skillBoxMode = c.mode;
		Config.skillMinBox = c.minBox;
		RebuildSkillButtons();
		for (std::int32_t first : {12000, 12024, 12036}) {
			for (std::int32_t i = 0; i < 12; ++i) {
				Place expected{-1, -1, -1, -1};
				if (first == c.first && first == 12000)
					expected = {370 + 43 + 43 * i, 35, 43, 43};
				else if (first == c.first && first == 12036)
					expected = {470 + offsets[i], 34, 30, 30};
				else if (first == c.first && first == 12024)
					expected = {473, 31 + offsets[i], 30, 30};
				EXPECT_EQ(PlaceOf(first + i), expected) << first + i;
			}
		}
	}
}

TEST_F(CommandButtonsTest, TheSkillTargetTablesComeFromTheUsageTexts)
{
	// A generated text table: the words, and usage texts for a few skills.
	testing_support::WriteBytes("zttext.dat",
		"3230\tAREA\n3227\tZONE\n3228\tGROUND\n3229\tAIR\n986\tOWN\n987\tFOE\n988\tALL\n"
		"238\tAREA of 5 or 9 GROUND FOE\n"
		"239\tZONE of 8\n"
		"243\tno reach 7\n"
		"244\tAIR OWN ALL ZONE 4\n"
		"262\tAREA 6 7 FOE OWN\n");
	std::FILE* file = std::fopen("zttext.dat", "r");
	ASSERT_NE(file, nullptr);
	GameTextTable.Read(file);
	std::fclose(file);
	BuildSkillTargetTables();
	struct Case {
		std::int32_t index;
		std::int32_t flags;
		std::int32_t radius;
	} cases[] = {
		{0, 0x12, 9}, {12, 0x12, 9},  // the digits 5 and 9: 9
		{1, 0x18, 0}, {16, 0x18, 0},  // only 8: no radius
		{5, 0, 0},                    // no area word
		{6, 0x0E, 4},
		{24, 0x1E, 7},
		{9, 0, 0},  // an empty text
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.index);
		EXPECT_EQ(SkillTargetFlags[c.index], c.flags);
		EXPECT_EQ(SkillTargetRadius[c.index], c.radius);
	}
	std::FILE* empty = std::tmpfile();
	ASSERT_NE(empty, nullptr);
	GameTextTable.Read(empty);
	std::fclose(empty);
	BuildSkillTargetTables();
	EXPECT_EQ(SkillTargetFlags[0], 0);
}

TEST_F(CommandButtonsTest, AWaitingSkillHighlightsAtMostFiftyObjectsInRangeAndQueuesItsRing)
{
	// Sixty enemy robots on the target cell (12, 12), and the own robot A beside it.
	for (std::int32_t i = 0; i < 60; ++i)
		AddRobot(130001 + i, ENEMY, 1, 10, 10);
	SkillDecks[0].slots[3] = {1, 8};  // global index 7
	SkillTargetFlags[7] = 0x12;  // ground enemies
	SkillTargetRadius[7] = 9;
	PointSkillTarget = 12003;
	renderer->frameTick = 2500;  // half way up the pulse
	TerrainField.groundMarkerDecalCount = 0;
	PickGround(12.6f, 12.2f);

	UpdateBattleCommandState();
	std::set<std::int32_t> highlighted;
	for (std::int32_t id : HighlightedIds) {
		if (id != 0)
			highlighted.insert(id);
	}
	EXPECT_EQ(highlighted.size(), 50u);
	EXPECT_EQ(highlighted.count(110001), 0u);  // own
	for (std::int32_t id : highlighted)
		EXPECT_GE(id, 130001);
	ASSERT_EQ(TerrainField.groundMarkerDecalCount, 1u);
	const RotatedDecal& ring = TerrainField.groundMarkerDecals[0];
	EXPECT_FLOAT_EQ(ring.x, 12.5f / 3.0f * 2.5f);
	EXPECT_FLOAT_EQ(ring.radius, 7.5f);
	EXPECT_EQ(ring.colour, 0xCDFFFFFFu);

	// A special of kind 7 reaches the own robots within 8 cells: robot B stands 12 away.
	SkillTargetFlags[0] = 0;
	PointSkillTarget = -1;
	SpecialRangeShown = 1;
	CurrentSpecialKind = 7;
	UpdateBattleCommandState();
	highlighted.clear();
	for (std::int32_t id : HighlightedIds) {
		if (id != 0)
			highlighted.insert(id);
	}
	EXPECT_EQ(highlighted, (std::set<std::int32_t>{110001}));

	// Nothing waits: the highlight goes and no ring is queued.
	SpecialRangeShown = 0;
	TerrainField.groundMarkerDecalCount = 0;
	UpdateBattleCommandState();
	for (std::int32_t id : HighlightedIds)
		EXPECT_EQ(id, 0);
	EXPECT_EQ(TerrainField.groundMarkerDecalCount, 0u);

	// An index outside the decks reads the first deck.
	Config.curSkillDeck = 9;
	PointSkillTarget = 12003;
	UpdateBattleCommandState();
	EXPECT_NE(HighlightedIds[0], 0);
	SkillDecks[0] = SkillDeck();
	SkillTargetFlags[7] = SkillTargetRadius[7] = 0;
	PointSkillTarget = -1;
}
