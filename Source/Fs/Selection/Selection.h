#pragma once
// The battle's selection of at most 30 objects with their marks, the focus object, the nine
// control groups and the design and base shortcuts, the command and skill buttons of the
// first selected object, the orders a click on the field gives, the per-skill target tables
// and the per-frame highlight of what a waiting skill would reach. Main thread only; walks
// of the object list take its lock. The groups, buttons, orders and tables have their own
// headers, included here, so that this one header still names the whole interface.
#include <cstdint>

#include "Fs/Selection/CommandButtons.h"
#include "Fs/Selection/ControlGroups.h"
#include "Fs/Selection/FieldOrders.h"
#include "Fs/Selection/SkillTargets.h"

class cObject;
class cObjectBU;
class cObjectMB;
class PickResult;

// --- the selection ---------------------------------------------------------------------
constexpr std::int32_t SELECTION_PLACES = 32;
constexpr std::int32_t MAX_SELECTED = 30;
// The selection in order, ended by the first 0 (0 is never an object id).
extern std::int32_t SelectedIds[SELECTION_PLACES];
// The object the status panel shows; 0 none; may be an object outside the selection.
extern std::int32_t FocusObjectId;
// The last selected group: 1..9 control groups, 1..30 design shortcuts, 1000 the own base.
extern std::int32_t CurrentGroup;
constexpr std::int32_t BASE_GROUP = 1000;  // CurrentGroup after key B
extern std::uint32_t LastGroupTick;  // system tick of the last group selection
constexpr std::int32_t CONTROL_GROUP_ROWS = 13;
extern std::int32_t ControlGroups[CONTROL_GROUP_ROWS][SELECTION_PLACES];

// Removes the selection mark of every selected object that exists; the ids stay.
void ClearSelectionMarks();
// Removes the mark of one selected id; true when the id or the end marker was reached,
// false when the first 30 places hold neither.
bool ClearSelectionMarkOf(std::int32_t id);
// Takes the id out (the later ids move up one place). True when removed or when the end
// marker comes first; false when the first 30 places hold other ids.
bool RemoveFromSelection(std::int32_t id);
// 1 appended, 2 already selected, 3 the selection holds 30 ids.
std::int32_t AddUniqueToSelection(std::int32_t id);
// An own robot joins in the order of robot assembly numbers; anything else becomes the only
// selected object. False, with no change, when 30 are held or the id has no object.
bool AddToSelectionSorted(std::int32_t id);
// The id goes into the first empty place (of 31), is marked, the buttons are rebuilt and
// the focus becomes the first selected id, which is returned; 0 when the object is absent.
std::int32_t AddToSelection(std::int32_t id);

// A click or a box without Shift; the number of candidates (0: nothing changed).
std::int32_t SelectPicked(const PickResult& pick);
// With Shift: the number added, or minus the number taken out.
std::int32_t AddPickedToSelection(const PickResult& pick);
// Key B: the own base alone (null when there is none).
cObjectMB* SelectOwnBase();
// At game start: the local player, the alliance index, the group, the room master flag, the
// slot value and the team count to 0; the selection, the groups and the alliance tables cleared.
void ResetBattleSelection();
// Copies the 110 ids into alliance table index (0..10; another index does nothing); when
// the local player stands among them (up to the first 0), the local alliance becomes index.
void SetAllianceTable(std::int32_t index, const std::int32_t (&ids)[110]);
// Clears the selection, the control groups and the alliance tables (leaving a battle or
// the guild square).
void ClearBattleState();
// Once when the game is entered: the command labels are fixed texts, so this builds the
// skill target tables that come with them.
void InitCommandLabels();
