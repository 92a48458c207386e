#pragma once
// The player's robot designs as the robot-assembly message fills them, 30 in sets of 10,
// and the build cost rule that the build request and the deck-robot buttons share.
// Portable: no Windows header.
#include <cstdint>
#include <string>

#include "Screens/Items/ItemRecord.h"

// The part groups of a design by category: ' ', '!', '"' and '#'.
constexpr std::int32_t ASSEMBLY_PART_GROUPS = 4;

// One robot design: up to four owned parts, one of each kind, referred to by item id (a
// pointer into the inventory would move when the inventory's order shifts).
struct RobotAssembly {
	// Empties the design and moves it back to voice set 0.
	void Clear();
	// Recomputes the summary and extraWatt from the own inventory.
	void ComputeSummary();
	// Applies one robot-info record.
	struct Info;
	void SetFromInfo(const Info& info);

	std::wstring name;
	std::int32_t baseCost = 0;
	std::int32_t regularSurcharge = 0;
	std::int32_t alternativeSurcharge = 0;
	std::int32_t number = 0;  // 1 to 30; sent with the summon request
	ItemRecord summary;
	std::int32_t extraWatt = 0;
	std::int32_t partId[ASSEMBLY_PART_GROUPS] = {};  // 0 for none
	std::int32_t voiceSet = 0;                        // 0 to 9
};

constexpr std::int32_t ROBOT_ASSEMBLY_COUNT = 30;
constexpr std::int32_t ROBOTS_PER_SET = 10;
extern RobotAssembly RobotAssemblies[ROBOT_ASSEMBLY_COUNT];
// The set (0 to 2) whose ten robots the battle's deck buttons show.
extern std::int32_t CurrentRobotSet;

// Robot k (0 to 9) of the current set; null for a k or a set outside the table.
const RobotAssembly* DeckRobot(std::int32_t k);

// What robot k (0 to 9) of a deck costs to build. With the battle's alternative-cost flag:
// base + alternative surcharge. Otherwise in a channel of kind 19: three quarters of the
// base (truncated) + alternative surcharge, but base + alternative surcharge for the tenth
// robot while the own-marked-object flag is clear. In every other channel: base + regular
// surcharge.
std::int32_t RobotBuildCost(const RobotAssembly& robot, std::int32_t k, bool alternativeCost,
	std::int32_t channelKind, bool ownMarkedObject);

// Whether each design has its ' ', '!' and '"' parts among the owned items. The designs do
// not record their parts yet, so this flag per design stands in until they do; it starts
// clear.
extern bool RobotAssemblyComplete[ROBOT_ASSEMBLY_COUNT];
// True when at least one design of the current set is complete.
bool HasCompleteAssembly();

// --- what a battle robot reads of the design in its slot ---------------------------------
// Least form until the designs record their parts and summaries: the values a robot unit
// takes from the local player's design, held as the callers set them (all absent at start).
struct RobotDesignSummary {
	std::int32_t b7 = 0;        // attack style of the design's '"' part summary
	std::int32_t b6 = 0;        // its target class
	std::uint32_t voiceSet = 0;  // the design's voice set (GetVoiceSet); 0 plays nothing
	// The own category-34 part mounted in the design, and its first stat value.
	bool hasSpecialPart = false;
	std::int32_t specialPartStat = 0;
	// The own category-35 item mounted in the design.
	bool hasExtraItem = false;
	std::int32_t extraItemAssemblyNo = 0;
	std::int32_t extraItemCatalogNo = 0;
};
extern RobotDesignSummary RobotDesignSummaries[ROBOT_ASSEMBLY_COUNT];
// The summary of design number n (1 to 30); null for any other n.
const RobotDesignSummary* FindRobotDesignSummary(std::int32_t n);

// --- bases: what the base's production checks of a design ---
// Whether a design's body carries less than its other two parts load, and whether it
// mounts a part of the original line. The designs do not record their parts yet, so these
// flags per design stand in until they do; they start clear.
extern bool RobotAssemblyOverloaded[ROBOT_ASSEMBLY_COUNT];
extern bool RobotAssemblyHasOriginalOnlyPart[ROBOT_ASSEMBLY_COUNT];

// --- what the unit AI's tower request sends -------------------------------------------------
// The body value of design k (1 to 30) that a tower request carries. The designs do not
// record their parts yet, so there is no body part to read it from: 0 until they do.
std::int32_t AssemblyBodyValue(std::int32_t k);

// --- what the battle's status panel reads of a design ---------------------------------------
// Least form until the designs compute their summaries: the design's mounted ' ', '!' and
// '"' part records (index category 0 to 2), held as the callers set them; all absent at start.
struct ItemRecord;
extern const ItemRecord* RobotAssemblySummaryParts[ROBOT_ASSEMBLY_COUNT][3];
// Part record of category 0 to 2 of design number n (1 to 30); null when absent or outside.
const ItemRecord* RobotAssemblySummaryPart(std::int32_t n, std::int32_t category);

// --- battle input: the summon request of the group keys with Shift ------------------------
// Least form until the designs record their parts and the watt rule of the build: robot
// slot (0 to 9) of the current set is asked for when its design is complete, the slot is
// allowed by the player's slot value (the tenth only with 10) and it mounts no part of the
// original line; nothing happens otherwise.
extern std::int32_t ProfileSlotValue;
void SendProduceUnit(std::int32_t n);
inline void RequestBuildRobot(std::int32_t slot)
{
	constexpr std::int32_t FULL_SLOT_VALUE = 10;
	const std::int32_t allowed = ProfileSlotValue == FULL_SLOT_VALUE ? ROBOTS_PER_SET : ROBOTS_PER_SET - 1;
	if (slot < 0 || slot >= allowed)
		return;
	const std::int32_t set = CurrentRobotSet >= 0 && CurrentRobotSet < ROBOT_ASSEMBLY_COUNT / ROBOTS_PER_SET ? CurrentRobotSet : 0;
	const std::int32_t design = set * ROBOTS_PER_SET + slot;
	if (!RobotAssemblyComplete[design] || RobotAssemblyHasOriginalOnlyPart[design])
		return;
	SendProduceUnit(design + 1);  // designs are numbered 1 to 30
}
