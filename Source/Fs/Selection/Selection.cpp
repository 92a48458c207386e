#include "Fs/Selection/Selection.h"

#include <cstring>

#include "Core/Shell/ShellTrace.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectEnergized.h"
#include "Fs/Objects/ObjectList.h"
#include "Net/SessionMessages.h"
#include "World/Visual/Visual.h"

std::int32_t SelectedIds[SELECTION_PLACES] = {};
std::int32_t FocusObjectId = 0;
std::int32_t CurrentGroup = 0;
std::uint32_t LastGroupTick = 0;
std::int32_t ControlGroups[CONTROL_GROUP_ROWS][SELECTION_PLACES] = {};
std::int32_t CommandButtonIds[COMMAND_LIST_PLACES + 1] = {};
std::int32_t SkillGridShown = 0;
const wchar_t* const CommandLabels[COMMAND_LABEL_COUNT] = {L"(M)ove", L"(A)ttck", L"(F)move", L"(P)atrl", L"(S)top",
	L"(H)old", L"spe(C)l", L"Groun(D)", L"Attack", L"(T)ower", L"(R)ally", L"(L)ift", L"(L)and"};
std::int32_t SkillTargetFlags[SKILL_INDEX_COUNT] = {};
std::int32_t SkillTargetRadius[SKILL_INDEX_COUNT] = {};
std::int32_t HighlightedIds[HIGHLIGHT_PLACES] = {};

namespace {

// The selection mark's effect type on a visual.
constexpr std::int32_t SELECTION_MARK = 17;

void Unmark(std::int32_t id)
{
	cObject* object = FindObject(id);
	if (object != nullptr && object->visual != nullptr)
		object->visual->StopEffect(SELECTION_MARK, false);
}

bool IsOwnRobot(const cObject* object)
{
	return object != nullptr && (object->classFlags & OBJECT_ROBOT) != 0 && object->owner == LocalPlayerId;
}

}  // namespace

void ClearSelectionMarks()
{
	for (std::int32_t i = 0; i < SELECTION_PLACES - 1 && SelectedIds[i] != 0; ++i)
		Unmark(SelectedIds[i]);
}

bool ClearSelectionMarkOf(std::int32_t id)
{
	for (std::int32_t i = 0; i < MAX_SELECTED; ++i) {
		if (SelectedIds[i] == 0)
			return true;
		if (SelectedIds[i] == id) {
			Unmark(id);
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
			SelectedIds[i + 1] = 0;
			return 1;
		}
	}
	return 3;
}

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
	if (!IsOwnRobot(object) || count == 0) {
		SelectedIds[0] = id;
		SelectedIds[1] = 0;
		return true;
	}
	const std::int32_t number = static_cast<cObjectBU*>(object)->assemblyNumber;
	std::int32_t place = count;
	for (std::int32_t i = 0; i < count; ++i) {
		const auto* other = dynamic_cast<const cObjectBU*>(FindObject(SelectedIds[i]));
		if (other != nullptr && other->assemblyNumber > number) {
			place = i;
			break;
		}
	}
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
	ClearBattleState();
}

void SetAllianceTable(std::int32_t index, const std::int32_t (&ids)[110])
{
	if (index < 0 || index >= ALLIANCE_TABLES)
		return;
	std::memcpy(AllianceTables[index], ids, sizeof ids);
	for (std::int32_t i = 0; i < ALLIANCE_IDS && ids[i] != 0; ++i) {
		if (static_cast<std::uint32_t>(ids[i]) == LocalPlayerId) {
			LocalAlliance = index;
			return;
		}
	}
}

// --- until the selection's commands, buttons and tables are built ------------------------

std::int32_t SelectPicked(const PickResult&) { return 0; }
std::int32_t AddPickedToSelection(const PickResult&) { return 0; }
cObjectMB* SelectOwnBase() { return nullptr; }
std::int32_t StoreControlGroup(std::int32_t) { return 0; }
void RecallControlGroup(std::int32_t) {}
void SelectDeckRobots(std::int32_t) {}
void cancelOrder() {}
void BuildCommandGrids() {}
void RebuildSkillButtons() {}
void IssueMove(cObjectBU*) {}
void IssueAttack(cObjectBU*) {}
void IssueGroundAttack(cObjectBU*) {}
SelectionPoint SelectionCentre() { return {}; }
void IssueFormationMove(cObjectBU*, float, float) {}
void IssueSpecial(cObjectBU*) {}
void IssueTower(cObjectBU*) {}
void UseSkillAtPick(std::int32_t) {}
void PlaceRallyPoint(cObjectMB*) {}
void BuildSkillTargetTables() {}
void UpdateBattleCommandState() { TraceShellStep("UpdateBattleCommandState"); }

void InitCommandLabels()
{
	TraceShellStep("InitCommandLabels");
	BuildSkillTargetTables();
}
