#include "Screens/Lab/RobotAssemblies.h"

RobotAssembly RobotAssemblies[ROBOT_ASSEMBLY_COUNT];
std::int32_t CurrentRobotSet = 0;

namespace {
constexpr std::int32_t SPECIAL_LOBBY_KIND = 19;
constexpr std::int32_t TENTH_ROBOT = 9;
}  // namespace

const RobotAssembly* DeckRobot(std::int32_t k)
{
	if (k < 0 || k >= ROBOTS_PER_SET)
		return nullptr;
	const std::int32_t n = CurrentRobotSet * ROBOTS_PER_SET + k;
	return n >= 0 && n < ROBOT_ASSEMBLY_COUNT ? &RobotAssemblies[n] : nullptr;
}

std::int32_t RobotBuildCost(const RobotAssembly& robot, std::int32_t k, bool alternativeCost,
	std::int32_t channelKind, bool ownMarkedObject)
{
	if (alternativeCost)
		return robot.baseCost + robot.alternativeSurcharge;
	if (channelKind == SPECIAL_LOBBY_KIND) {
		if (k == TENTH_ROBOT && !ownMarkedObject)
			return robot.baseCost + robot.alternativeSurcharge;
		return robot.baseCost * 3 / 4 + robot.alternativeSurcharge;
	}
	return robot.baseCost + robot.regularSurcharge;
}

bool RobotAssemblyComplete[ROBOT_ASSEMBLY_COUNT] = {};

bool HasCompleteAssembly()
{
	for (std::int32_t k = 0; k < ROBOTS_PER_SET; ++k) {
		const std::int32_t n = CurrentRobotSet * ROBOTS_PER_SET + k;
		if (n >= 0 && n < ROBOT_ASSEMBLY_COUNT && RobotAssemblyComplete[n])
			return true;
	}
	return false;
}

// --- what a battle robot reads of the design in its slot ---------------------------------

RobotDesignSummary RobotDesignSummaries[ROBOT_ASSEMBLY_COUNT];

const RobotDesignSummary* FindRobotDesignSummary(std::int32_t n)
{
	if (n < 1 || n > ROBOT_ASSEMBLY_COUNT)
		return nullptr;
	return &RobotDesignSummaries[n - 1];
}

// --- bases: what the base's production checks of a design ---
bool RobotAssemblyOverloaded[ROBOT_ASSEMBLY_COUNT] = {};
bool RobotAssemblyHasOriginalOnlyPart[ROBOT_ASSEMBLY_COUNT] = {};

// --- what the unit AI's tower request sends -------------------------------------------------

std::int32_t AssemblyBodyValue(std::int32_t) { return 0; }

// --- what the battle's status panel reads of a design ---------------------------------------

const ItemRecord* RobotAssemblySummaryParts[ROBOT_ASSEMBLY_COUNT][3] = {};

const ItemRecord* RobotAssemblySummaryPart(std::int32_t n, std::int32_t category)
{
	if (n < 1 || n > ROBOT_ASSEMBLY_COUNT || category < 0 || category > 2)
		return nullptr;
	return RobotAssemblySummaryParts[n - 1][category];
}
