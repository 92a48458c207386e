#pragma once
// The player's robot designs as the robot-assembly message fills them, 30 in sets of 10,
// and the build cost rule that the build request and the deck-robot buttons share.
// Portable: no Windows header.
#include <cstdint>
#include <string>

struct RobotAssembly {
	std::wstring name;
	std::int32_t baseCost = 0;
	std::int32_t regularSurcharge = 0;
	std::int32_t alternativeSurcharge = 0;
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

// --- what the unit AI's tower request sends -------------------------------------------------
// The body value of design k (1 to 30) that a tower request carries. The designs do not
// record their parts yet, so there is no body part to read it from: 0 until they do.
std::int32_t AssemblyBodyValue(std::int32_t k);
