#include "Fs/Selection/ControlGroups.h"

#include "Core/Data/ClientConfig.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Selection/Selection.h"
#include "Fs/Selection/SelectionMarks.h"
#include "Net/SessionMessages.h"
#include "World/View/Camera.h"

namespace {

using namespace selection;

// A second selection of the same group within this time brings the camera to a member.
constexpr std::uint32_t GROUP_DOUBLE_PRESS_MS = 300;
// Draws of a living member before the camera gives up moving.
constexpr std::int32_t CAMERA_MEMBER_DRAWS = 20;
// The design sets whose slots the group keys name.
constexpr std::int32_t DESIGN_SETS = 3;
constexpr std::int32_t DESIGN_SLOTS = 9;
// The robots of kind 2 are the ones the design keys select.
constexpr std::int32_t DECK_ROBOT_KIND = 2;

bool IsOwnRobotOf(const cObject* object, std::int32_t assemblyNumber)
{
	if ((object->classFlags & OBJECT_ROBOT) == 0 || object->owner != LocalPlayerId)
		return false;
	const auto* robot = dynamic_cast<const cObjectBU*>(object);
	return robot != nullptr && robot->assemblyNumber == assemblyNumber;
}

// After a group or design key selected something: the second press of the same key within
// 300 ms moves the camera to a random living member; a different key that soon leaves no
// focus object; otherwise the first selected object is the focus.
void ApplyGroupTiming(std::int32_t key)
{
	const std::uint32_t now = kr::world().tickCount();
	if (LastGroupTick < now && now - LastGroupTick < GROUP_DOUBLE_PRESS_MS) {
		if (key == CurrentGroup) {
			const std::int32_t count = SelectedCount();
			std::int32_t place = 0;
			for (std::int32_t draw = 0; draw < CAMERA_MEMBER_DRAWS && count > 0; ++draw) {
				place = Random() % count;
				if (const cObject* member = FindObject(SelectedIds[place])) {
					CameraJumpTo(member->x, member->z);
					break;
				}
			}
			FocusObjectId = SelectedIds[place];
		} else {
			FocusObjectId = 0;
		}
	} else {
		FocusObjectId = SelectedIds[0];
	}
	CurrentGroup = key;
	LastGroupTick = now;
}

}  // namespace

std::int32_t StoreControlGroup(std::int32_t n)
{
	if (n < 0 || n >= CONTROL_GROUP_ROWS)
		return 0;
	std::int32_t stored = 0;
	while (stored < MAX_SELECTED && SelectedIds[stored] != 0) {
		ControlGroups[n][stored] = SelectedIds[stored];
		++stored;
	}
	ControlGroups[n][stored] = 0;
	CurrentGroup = n;
	return stored;
}

void RecallControlGroup(std::int32_t n)
{
	if (n < 0 || n >= CONTROL_GROUP_ROWS)
		return;
	std::int32_t* row = ControlGroups[n];
	// An empty group falls back to the robots of the design slot.
	if (row[0] == 0) {
		if (n >= 1 && n <= DESIGN_SLOTS)
			SelectDeckRobots(n);
		return;
	}
	ClearSelectionAndFocus();
	// Living members are selected; the dead leave the group.
	std::int32_t count = 0;
	{
		const ObjectListGuard lock;
		std::int32_t i = 0;
		while (i < SELECTION_PLACES && row[i] != 0) {
			cObject* member = FindObject(row[i]);
			if (member == nullptr) {
				for (std::int32_t j = i; j + 1 < SELECTION_PLACES; ++j)
					row[j] = row[j + 1];
				row[SELECTION_PLACES - 1] = 0;
				continue;
			}
			Mark(member);
			if (count < MAX_SELECTED) {
				SelectedIds[count] = member->id;
				SelectedIds[++count] = 0;
			}
			++i;
		}
	}
	// Nobody left: the buttons of the old selection would command units that are no
	// longer selected, so they go; the group timing stays as it was.
	if (count == 0) {
		cancelOrder();
		return;
	}
	cancelOrder();
	ApplyGroupTiming(n);
}

void SelectDeckRobots(std::int32_t n)
{
	if (n < 1 || n > DESIGN_SLOTS || Config.curUnitDeck < 0 || Config.curUnitDeck >= DESIGN_SETS)
		return;
	// The robot assembly number of design slot n of the current set.
	const std::int32_t number = n + Config.curUnitDeck * 10;
	// Nothing changes while no own robot of the design is on the field.
	bool present = false;
	{
		const ObjectListGuard lock;
		std::int32_t walked = 0;
		for (cObject* object = FirstObject(); object != nullptr && walked < DECK_ROBOT_SEARCH_LIMIT && !present;
			object = object->next, ++walked)
			present = IsOwnRobotOf(object, number);
	}
	if (!present)
		return;
	ClearSelectionAndFocus();
	bool found = false;
	{
		const ObjectListGuard lock;
		std::int32_t walked = 0;
		for (cObject* object = FirstObject(); object != nullptr && walked < DECK_ROBOT_SEARCH_LIMIT;
			object = object->next, ++walked) {
			if (object->kind != DECK_ROBOT_KIND || !IsOwnRobotOf(object, number))
				continue;
			if (AddUniqueToSelection(object->id) == 1) {
				Mark(object);
				found = true;
			}
		}
	}
	// The buttons follow the selection also when only robots of other kinds were there
	// (the selection is empty then).
	cancelOrder();
	if (found)
		ApplyGroupTiming(number);
}
