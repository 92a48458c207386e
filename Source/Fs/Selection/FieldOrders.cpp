/*
 * Turns the frame's hit-test result into orders: a unit command, a skill request or a base's rally
 * point. Most orders reduce the pick to a fine cell, preferring a picked object to the ground, and
 * hand it to the unit's IssueCommand. Formation moves use the ground alone, and skills try the
 * ground first and send world coordinates. Nothing here keeps the pick, so orders given to several
 * units in a row share a target only while the hit-test result stays unchanged. For a formation,
 * SelectionCentre supplies the centre that IssueFormationMove takes for each unit.
 */
#include "Fs/Selection/FieldOrders.h"

#include <algorithm>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/FrameDrawSteps.h"
#include "Core/Sound/VoiceSet.h"
#include "Fs/Input/BattleInput.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectMB.h"
#include "Fs/Path/PassabilityField.h"
#include "Fs/Selection/Selection.h"
#include "Fs/Selection/SelectionMarks.h"
#include "Net/BattleRequests.h"
#include "Screens/Lab/RobotAssemblies.h"

namespace {

using selection::FineCellOf;

constexpr std::int32_t CMD_MOVE = 10000;
constexpr std::int32_t CMD_ATTACK = 10001;
constexpr std::int32_t CMD_SPECIAL = 10006;
constexpr std::int32_t CMD_GROUND_ATTACK = 10007;
constexpr std::int32_t CMD_TOWER = 10008;
constexpr std::int32_t CMD_LIFT_LAND = 11011;
constexpr std::int32_t SKILL_ROW_FIRST = 12000;
constexpr std::int32_t SKILL_ROW_LAST = 12011;
// Ids above this are effects, which give no point to a special or a tower.
constexpr std::int32_t LAST_POINT_GIVING_ID = 460001;
// The kind of the robots that lift and land instead of a special.
constexpr std::int32_t LIFTING_KIND = 5;
constexpr std::int32_t RALLY_VOICE = 7;
constexpr std::int32_t HIGHEST_TOWER_DESIGN = 31;

// A target in fine cells, where y holds the world's z axis. A default Cell has present false and
// -1 in both coordinates, which stands for no target.
struct Cell {
	std::int32_t x = -1;
	std::int32_t y = -1;
	bool present = false;
};

const PickResult& Pick()
{
	return FrameHitTester;
}
// The first picked object, or null when no object is picked.
cObject* PickedObject()
{
	const PickResult& pick = Pick();
	if ((pick.flags & PickResult::PICKED_OBJECTS) == 0 || pick.hits.IsEmpty())
		return nullptr;
	return pick.hits[0];
}
bool GroundPicked()
{
	return (Pick().flags & PickResult::PICKED_POINT) != 0;
}
Cell GroundCell()
{
	// The picked point is already in cells, unlike an object's position, so it is only truncated:
	// 41.9 becomes 41.
	return {static_cast<std::int32_t>(Pick().point[0]), static_cast<std::int32_t>(Pick().point[2]), true};
}
Cell ObjectCell(const cObject& object)
{
	return {FineCellOf(object.x), FineCellOf(object.z), true};
}
// The picked object's cell when an object is picked (and, with pointLimit, its id is at
// most that), else the ground point when the ground is picked.
Cell PickedCell(bool limitIds)
{
	// An object refused for its id does not end the search: the ground behind an effect can still
	// give the cell.
	if (const cObject* object = PickedObject(); object != nullptr && (!limitIds || object->id <= LAST_POINT_GIVING_ID))
		return ObjectCell(*object);
	if (GroundPicked())
		return GroundCell();
	return {};
}

}  // namespace

void IssueMove(cObjectBU* unit)
{
	if (unit == nullptr)
		return;
	// The target id is 0 even when an object was picked, so the order names the cell where the
	// object stands now.
	if (const Cell cell = PickedCell(false); cell.present)
		unit->IssueCommand(CMD_MOVE, cell.x, cell.y, 0);
}

void IssueAttack(cObjectBU* unit)
{
	if (unit == nullptr)
		return;
	if (const cObject* object = PickedObject()) {
		const Cell cell = ObjectCell(*object);
		// Passing the id makes this an attack on the object itself; the ground branch passes 0 and
		// gives just a place.
		unit->IssueCommand(CMD_ATTACK, cell.x, cell.y, object->id);
	} else if (GroundPicked()) {
		const Cell cell = GroundCell();
		unit->IssueCommand(CMD_ATTACK, cell.x, cell.y, 0);
	}
}

void IssueGroundAttack(cObjectBU* unit)
{
	if (unit == nullptr)
		return;
	if (const Cell cell = PickedCell(false); cell.present)
		unit->IssueCommand(CMD_GROUND_ATTACK, cell.x, cell.y, 0);
}

SelectionPoint SelectionCentre()
{
	SelectionPoint sum;
	std::int32_t count = 0;
	for (std::int32_t i = 0; i < MAX_SELECTED && SelectedIds[i] != 0; ++i) {
		// Selected ids outside this range are passed over without ending the loop, and so are ids
		// that no longer find an object. Neither counts in the average.
		if (SelectedIds[i] < 110001 || SelectedIds[i] > 160000)
			continue;
		if (const cObject* robot = FindObject(SelectedIds[i])) {
			sum.x += robot->x;
			sum.z += robot->z;
			++count;
		}
	}
	if (count == 0)
		return {};
	return {sum.x / static_cast<float>(count), sum.z / static_cast<float>(count)};
}

void IssueFormationMove(cObjectBU* unit, float centreX, float centreZ)
{
	if (unit == nullptr || !GroundPicked())
		return;
	// Each unit keeps its place relative to the selection's centre, inside the field.
	const Cell ground = GroundCell();
	// With the unit in cell 60, centreX 40 and the ground at 100, x is 60 + 100 - 48 = 112: the
	// unit stays 12 cells from the centre. Every unit must get the same centre, or the formation
	// shifts.
	const std::int32_t x = FineCellOf(unit->x) + ground.x - static_cast<std::int32_t>(centreX * 1.2f);
	const std::int32_t y = FineCellOf(unit->z) + ground.y - static_cast<std::int32_t>(centreZ * 1.2f);
	// The inner max keeps the upper bound from falling below 0, since std::clamp needs its bounds
	// in order.
	unit->IssueCommand(CMD_MOVE, std::clamp(x, 0, std::max(0, FieldPassability.Width())),
		std::clamp(y, 0, std::max(0, FieldPassability.Height())), 0);
}

void IssueSpecial(cObjectBU* unit)
{
	// Cleared before the checks, so the range display ends even when no order follows.
	SpecialRangeShown = 0;
	if (unit == nullptr)
		return;
	if (const Cell cell = PickedCell(true); cell.present)
		unit->IssueCommand(unit->kind == LIFTING_KIND ? CMD_LIFT_LAND : CMD_SPECIAL, cell.x, cell.y, 0);
}

void IssueTower(cObjectBU* unit)
{
	if (unit == nullptr)
		return;
	// Only a design that mounts an owned tower item (category 35) builds towers.
	const std::int32_t number = unit->assemblyNumber;
	if (number < 1 || number > HIGHEST_TOWER_DESIGN || number <= Config.curUnitDeck)
		return;
	const RobotAssembly* design = FindRobotAssembly(number);
	// An unknown design and an empty part both become null here, so one test below covers them.
	const ItemRecord* extraItem = design != nullptr ? design->Part(3) : nullptr;
	if (extraItem == nullptr || extraItem->assemblyNo <= 0)
		return;
	if (const Cell cell = PickedCell(true); cell.present)
		unit->IssueCommand(CMD_TOWER, cell.x, cell.y, 0);
}

void UseSkillAtPick(std::int32_t buttonId)
{
	if (buttonId < SKILL_ROW_FIRST || buttonId > SKILL_ROW_LAST)
		return;
	float x = 0;
	float z = 0;
	// The ground point is in cells and is scaled to world units; an object's position already is
	// in them.
	if (GroundPicked()) {
		x = Pick().point[0] * CELL_SIZE;
		z = Pick().point[2] * CELL_SIZE;
	} else if (const cObject* object = PickedObject()) {
		x = object->x;
		z = object->z;
	} else {
		return;
	}
	if (x == -1.0f || z == -1.0f)
		return;
	// The request takes the place in the row, so button 12003 sends 3.
	SendSkillUse(buttonId - SKILL_ROW_FIRST, 0, x, z);
}

void PlaceRallyPoint(cObjectMB* base)
{
	// The flag is set while a rally point is awaited and cleared at the end, so one placement
	// takes one click.
	if (base == nullptr || base->rallyPlacement == 0)
		return;
	Cell cell;
	const cObject* object = PickedObject();
	// A base is no rally target for itself: a click on it falls through to the ground point,
	// without the click marker.
	if (object != nullptr && object != base) {
		cell = ObjectCell(*object);
	} else if (GroundPicked()) {
		cell = GroundCell();
		if (object == nullptr)
			PlaceClickMarker();
	}
	base->rallyCellX = cell.x;
	base->rallyCellY = cell.y;
	TheVoice().Play(RALLY_VOICE);
	base->rallyPlacement = 0;
}
