/*
 * Turns picks and the base key into changes of SelectedIds, a packed list of object ids read up to
 * its first 0. The ids and the marks on the objects' visuals are separate state: the adders used
 * by the picks change ids only, so their callers mark and unmark objects themselves. Replacing a
 * selection therefore runs in a fixed order: unmark through the old ids, zero the ids, add the new
 * ones, mark them. Objects are found again from their ids at each use, so one that has vanished is
 * skipped. A pick that changes the selection also sets CurrentGroup to 0, which ends the repeat of
 * a group key.
 */
#include "Fs/Selection/Selection.h"

#include <cstring>
#include <vector>

#include "Core/Shell/ShellTrace.h"
#include "Core/Sound/VoiceSet.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectEnergized.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Objects/ObjectMB.h"
#include "Fs/Selection/SelectionMarks.h"
#include "Net/RoomState.h"
#include "Net/SessionMessages.h"
#include "World/View/Camera.h"
#include "World/Visual/Visual.h"

std::int32_t SelectedIds[SELECTION_PLACES] = {};
std::int32_t FocusObjectId = 0;
std::int32_t CurrentGroup = 0;
std::uint32_t LastGroupTick = 0;
std::int32_t ControlGroups[CONTROL_GROUP_ROWS][SELECTION_PLACES] = {};

namespace {

using selection::Unmark;
using selection::UnmarkId;

// Goes by the class flags, whereas IsOwnRobotId below goes by the id range. AddToSelectionSorted
// casts to cObjectBU on the strength of this test.
bool IsOwnRobot(const cObject* object)
{
	return object != nullptr && (object->classFlags & OBJECT_ROBOT) != 0 && object->owner == LocalPlayerId;
}

// The own robots and bases by their id ranges, as the pick sorts them.
bool IsOwnRobotId(const cObject* object)
{
	return object->id >= 110001 && object->id <= 160000 && object->owner == LocalPlayerId;
}
bool IsOwnBaseId(const cObject* object)
{
	return object->id >= 260001 && object->id <= 310000 && object->owner == LocalPlayerId;
}

}  // namespace

namespace selection {

// Stops the effect directly on the visual, while Mark goes through SetSelected of the object. An
// object without a visual is passed over.
void Unmark(cObject* object)
{
	if (object != nullptr && object->visual != nullptr)
		object->visual->StopEffect(SELECTION_MARK, false);
}

void UnmarkId(std::int32_t id)
{
	Unmark(FindObject(id));
}

void Mark(cObject* object)
{
	if (auto* energized = dynamic_cast<cObjectEnergized*>(object))
		energized->SetSelected(true);
}

void UnmarkAllObjects()
{
	// Held for the whole walk, because the loop follows the next pointers of the shared list.
	const ObjectListGuard lock;
	for (cObject* object = FirstObject(); object != nullptr; object = object->next) {
		if ((object->classFlags & OBJECT_HAS_HIT_POINTS) != 0)
			Unmark(object);
	}
}

std::int32_t SelectedCount()
{
	std::int32_t count = 0;
	while (count < MAX_SELECTED && SelectedIds[count] != 0)
		++count;
	return count;
}

void ClearSelectionAndFocus()
{
	for (std::int32_t i = 0; i < SELECTION_PLACES && SelectedIds[i] != 0; ++i)
		UnmarkId(SelectedIds[i]);
	// The ids are zeroed only after the loop above, which needs them to find the marked objects.
	std::memset(SelectedIds, 0, sizeof SelectedIds);
	UnmarkId(FocusObjectId);
	FocusObjectId = 0;
}

bool IsSelectableClass(const cObject* object)
{
	// The cases are character codes: 32, 33, 35, 38 and 39. The codes between them, 34, 36 and 37,
	// fall to the default and cannot be selected.
	switch (ObjectClassOf(object->id)) {
	case ' ':   // robot
	case '!':   // monster
	case '#':   // base
	case '&':   // wreck
	case '\'': // stationary object
		return true;
	default: return false;
	}
}

// A fine cell is 2.5 / 3 world units wide, hence the factor 1.2. Adding 0.5 before the cast rounds
// positions from 0 up: 10.0 gives 12.5 and cell 12, 10.5 gives 13.1 and cell 13.
std::int32_t FineCellOf(float world)
{
	return static_cast<std::int32_t>(world * 1.2f + 0.5f);
}

std::int32_t Random()
{
	return kr::world().random();
}

}  // namespace selection

void ClearSelectionMarks()
{
	// Runs over 31 places and not 30, since AddToSelection can fill the 31st.
	for (std::int32_t i = 0; i < SELECTION_PLACES - 1 && SelectedIds[i] != 0; ++i)
		UnmarkId(SelectedIds[i]);
}

bool ClearSelectionMarkOf(std::int32_t id)
{
	for (std::int32_t i = 0; i < MAX_SELECTED; ++i) {
		if (SelectedIds[i] == 0)
			return true;
		if (SelectedIds[i] == id) {
			UnmarkId(id);
			return true;
		}
	}
	return false;
}

bool RemoveFromSelection(std::int32_t id)
{
	for (std::int32_t i = 0; i < MAX_SELECTED; ++i) {
		if (SelectedIds[i] == 0)
			return true;
		if (SelectedIds[i] == id) {
			// Closes the gap so that no 0 stands in the middle and ends the list early: 5, 7, 9, 0
			// without 7 becomes 5, 9, 0, 0.
			for (std::int32_t j = i; j + 1 < SELECTION_PLACES; ++j)
				SelectedIds[j] = SelectedIds[j + 1];
			SelectedIds[SELECTION_PLACES - 1] = 0;
			return true;
		}
	}
	return false;
}

std::int32_t AddUniqueToSelection(std::int32_t id)
{
	for (std::int32_t i = 0; i < MAX_SELECTED; ++i) {
		if (SelectedIds[i] == id)
			return 2;
		if (SelectedIds[i] == 0) {
			SelectedIds[i] = id;
			// Renews the end marker behind the new id. With i at most 29 it lands in place 30 at
			// the latest, inside the array.
			SelectedIds[i + 1] = 0;
			return 1;
		}
	}
	return 3;
}

// Does not look for the id among those held, so a caller must not pass one twice. Marks are left
// to the caller, also those of objects dropped from the list.
bool AddToSelectionSorted(std::int32_t id)
{
	std::int32_t count = 0;
	while (count < MAX_SELECTED && SelectedIds[count] != 0)
		++count;
	if (count >= MAX_SELECTED)
		return false;
	cObject* object = FindObject(id);
	if (object == nullptr)
		return false;
	// The first id needs no sorting. An object other than an own robot overwrites place 0, and the
	// 0 behind it cuts off whatever was selected.
	if (!IsOwnRobot(object) || count == 0) {
		SelectedIds[0] = id;
		SelectedIds[1] = 0;
		return true;
	}
	const std::int32_t number = static_cast<cObjectBU*>(object)->assemblyNumber;
	std::int32_t place = count;
	// Finds the first robot with a greater number; equal numbers keep their order of arrival. With
	// 2, 5, 9 held, a new 5 takes place 2 and gives 2, 5, 5, 9. Ids whose object is gone or is no
	// robot are skipped in the comparison.
	for (std::int32_t i = 0; i < count; ++i) {
		const auto* other = dynamic_cast<const cObjectBU*>(FindObject(SelectedIds[i]));
		if (other != nullptr && other->assemblyNumber > number) {
			place = i;
			break;
		}
	}
	// Moves from the back, so that each id is copied before its place is overwritten.
	for (std::int32_t j = count; j > place; --j)
		SelectedIds[j] = SelectedIds[j - 1];
	SelectedIds[place] = id;
	SelectedIds[count + 1] = 0;
	return true;
}

std::int32_t AddToSelection(std::int32_t id)
{
	auto* object = dynamic_cast<cObjectEnergized*>(FindObject(id));
	if (object == nullptr)
		return 0;
	for (std::int32_t i = 0; i < SELECTION_PLACES - 1; ++i) {
		if (SelectedIds[i] == 0) {
			SelectedIds[i] = id;
			SelectedIds[i + 1] = 0;
			break;
		}
	}
	object->SetSelected(true);
	cancelOrder();
	FocusObjectId = SelectedIds[0];
	return FocusObjectId;
}

void ClearBattleState()
{
	TraceShellStep("ClearBattleState");
	std::memset(SelectedIds, 0, sizeof SelectedIds);
	std::memset(ControlGroups, 0, sizeof ControlGroups);
	std::memset(AllianceTables, 0, sizeof AllianceTables);
}

void ResetBattleSelection()
{
	TraceShellStep("ResetBattleSelection");
	LocalPlayerId = 0;
	LocalAlliance = 0;
	CurrentGroup = 0;
	IsRoomMaster = 0;
	ProfileSlotValue = 0;
	// The number of present teams that the team tint reads is counted afresh on every call
	// (CountPresentTeams), so there is no kept count to clear here.
	ClearBattleState();
}

void SetAllianceTable(std::int32_t index, const std::int32_t (&ids)[110])
{
	if (index < 0 || index >= ALLIANCE_TABLES)
		return;
	std::memcpy(AllianceTables[index], ids, sizeof ids);
	// LocalAlliance keeps its value when the player is not in this table. Since the loop stops at
	// 0, a LocalPlayerId of 0 matches nothing.
	for (std::int32_t i = 0; i < ALLIANCE_IDS && ids[i] != 0; ++i) {
		if (static_cast<std::uint32_t>(ids[i]) == LocalPlayerId) {
			LocalAlliance = index;
			return;
		}
	}
}


// --- selection from a pick ------------------------------------------------------------------

std::int32_t SelectPicked(const PickResult& pick)
{
	using namespace selection;
	// Only a pick holding something selectable changes anything.
	bool selectable = false;
	for (cObject* object : pick.hits)
		selectable = selectable || (object != nullptr && IsSelectableClass(object));
	if (!selectable)
		return 0;

	// The old selection goes.
	ClearSelectionMarks();
	std::memset(SelectedIds, 0, sizeof SelectedIds);

	// Own robots win over the own base, which wins over anything else; anything else is
	// a candidate only when it is the first thing picked.
	enum class Category { None, Bases, Robots };
	// The category only rises, and each rise discards the candidates so far. A pick of monster,
	// own base, robot A, robot B holds the monster, then the base, then A, and ends with A and B.
	Category category = Category::None;
	std::vector<cObject*> candidates;
	for (cObject* object : pick.hits) {
		if (object == nullptr)
			continue;
		if (IsOwnRobotId(object)) {
			if (category != Category::Robots) {
				candidates.clear();
				category = Category::Robots;
			}
			candidates.push_back(object);
		} else if (IsOwnBaseId(object)) {
			if (category == Category::Robots)
				continue;
			if (category != Category::Bases) {
				candidates.clear();
				category = Category::Bases;
			}
			candidates.push_back(object);
		} else if (category == Category::None && candidates.empty()) {
			candidates.push_back(object);
		}
	}

	// A foreign object, or an own one that is neither robot nor base, is only shown.
	if (category == Category::None) {
		// Only the focus moves here; SelectedIds stays empty, so the object is displayed without
		// being selected.
		UnmarkId(FocusObjectId);
		FocusObjectId = candidates.empty() ? 0 : candidates.front()->id;
		if (FindObject(FocusObjectId) != nullptr) {
			Mark(FindObject(FocusObjectId));
			cancelOrder();
		}
		CurrentGroup = 0;
		return candidates.empty() ? 0 : 1;
	}

	// No focus object and no mark on anything before the new selection is marked.
	UnmarkId(FocusObjectId);
	FocusObjectId = 0;
	// Must come before the loop below, or it would take away the marks just set.
	UnmarkAllObjects();

	// The candidates join in the order of their robot assembly numbers.
	const bool single = candidates.size() == 1;
	for (cObject* object : candidates) {
		if (AddToSelectionSorted(object->id)) {
			if (IsOwnRobot(object)) {
				// A single robot answers every time. In a group each robot answers only when the
				// remainder is 5 to 9, so that they do not all speak at once.
				if (auto* robot = dynamic_cast<cObjectBU*>(object); robot != nullptr && (single || Random() % 10 > 4))
					robot->PlayVoice(0);
			}
			if (IsOwnBaseId(object))
				TheVoice().Play(0);
			Mark(object);
		}
		cancelOrder();
	}

	if (!candidates.empty())
		CurrentGroup = 0;
	return static_cast<std::int32_t>(candidates.size());
}

std::int32_t AddPickedToSelection(const PickResult& pick)
{
	using namespace selection;
	// A selection whose first object is gone is left alone.
	if (pick.hits.IsEmpty())
		return 0;
	// Taken before the loop, because the first addition fills place 0. With an empty selection no
	// class is compared, so one box may add objects of different classes.
	const bool wasEmpty = SelectedIds[0] == 0;
	std::uint32_t firstFlags = 0;
	if (!wasEmpty) {
		const cObject* first = FindObject(SelectedIds[0]);
		if (first == nullptr)
			return 0;
		firstFlags = first->classFlags;
	}

	// Own objects of the first selected object's class join.
	std::int32_t added = 0;
	std::vector<cObject*> remembered;
	for (cObject* object : pick.hits) {
		if (object == nullptr || object->owner != LocalPlayerId || !IsSelectableClass(object))
			continue;
		if (!wasEmpty && object->classFlags != firstFlags)
			continue;
		if (AddUniqueToSelection(object->id) == 1) {
			Mark(object);
			cancelOrder();
			++added;
		} else if (added == 0) {
			// Reached for ids already selected and also for those refused because 30 are held.
			// Once something has been added, nothing more is remembered, as the pick then counts
			// as an extension.
			remembered.push_back(object);
		}
	}

	if (added > 0) {
		CurrentGroup = 0;
		return added;
	}

	// Nothing new: a Shift pick of objects already selected unselects them.
	std::int32_t removed = 0;
	for (cObject* object : remembered) {
		// RemoveFromSelection also returns true for an id it does not find before the end marker.
		// This check keeps an object refused by a full selection from being counted as removed.
		bool held = false;
		for (std::int32_t i = 0; i < MAX_SELECTED && SelectedIds[i] != 0; ++i)
			held = held || SelectedIds[i] == object->id;
		if (held && RemoveFromSelection(object->id)) {
			Unmark(object);
			cancelOrder();
			++removed;
		}
	}
	if (removed > 0)
		CurrentGroup = 0;
	return -removed;
}

cObjectMB* SelectOwnBase()
{
	using namespace selection;
	UnmarkAllObjects();
	cObject* base = FindOwnBase();
	if (base == nullptr)
		return nullptr;
	// The base alone.
	ClearSelectionMarks();
	std::memset(SelectedIds, 0, sizeof SelectedIds);
	AddToSelectionSorted(base->id);
	Mark(base);
	cancelOrder();
	// The second press, however late, brings the camera to the base.
	if (CurrentGroup == BASE_GROUP)
		CameraJumpTo(base->x, base->z);
	// Set after the comparison above, so the first press only selects and the next one moves the
	// camera. A pick in between that sets the group to 0 makes the next press a first one again.
	CurrentGroup = BASE_GROUP;
	FocusObjectId = base->id;
	return dynamic_cast<cObjectMB*>(base);
}

void InitCommandLabels()
{
	TraceShellStep("InitCommandLabels");
	BuildSkillTargetTables();
}
