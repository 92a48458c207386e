#include "Fs/Selection/CommandButtons.h"

#include <cstdio>

#include "Core/Data/ClientConfig.h"
#include "Fs/Objects/ObjectControl.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Selection/Selection.h"
#include "Net/SessionMessages.h"
#include "Ui/IconButtons/CIconBttn.h"
#include "Ui/Layout/HudLayout.h"
#include "Ui/Widgets/WidgetList.h"

std::int32_t CommandButtonIds[COMMAND_LIST_PLACES + 1] = {};
std::int32_t SkillGridShown = 0;
const wchar_t* const CommandLabels[COMMAND_LABEL_COUNT] = {L"(M)ove", L"(A)ttck", L"(F)move", L"(P)atrl", L"(S)top",
	L"(H)old", L"spe(C)l", L"Groun(D)", L"Attack", L"(T)ower", L"(R)ally", L"(L)ift", L"(L)and"};

namespace {

constexpr std::int32_t SKILL_BUTTONS = 12;
// The skill box lying in a row, the command panel's grid, the compact box standing upright
// and lying flat.
constexpr std::int32_t SKILL_ROW_FIRST = 12000;
constexpr std::int32_t SKILL_GRID_FIRST = 12012;
constexpr std::int32_t SKILL_UPRIGHT_FIRST = 12024;
constexpr std::int32_t SKILL_FLAT_FIRST = 12036;
constexpr std::int32_t UNIT_COMMAND_FIRST = 10000;
constexpr std::int32_t BASE_PRODUCTION_FIRST = 11000;
// The skill box's buttons and the compact box's.
constexpr std::int32_t SKILL_ROW_PITCH = 43;
constexpr std::int32_t SKILL_ROW_SIZE = 43;
constexpr std::int32_t COMPACT_SIZE = 30;

// Removes the widgets first..first + count - 1 when the first of them exists; ids that are
// gone are passed over.
void RemoveButtons(std::int32_t first, std::int32_t count)
{
	if (CConsole::Find(first) == nullptr)
		return;
	for (std::int32_t id = first; id < first + count; ++id)
		CConsole::Destroy(id);
}

void CreateButton(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
	CConsole::CreateAtFront(id, CIconBttn::TYPE_CODE, x, y, width, height);
}

// The command panel's row: the x of place i and the row's y, bottom-anchored.
std::int32_t CommandPlaceY()
{
	return HudLayout::AnchoredY(HudItem::ButtonRowY);
}
void CreateCommandButton(std::int32_t id, std::int32_t place)
{
	CreateButton(id, HudLayout::ButtonX(place), CommandPlaceY(), HudLayout::Item(HudItem::ButtonW),
		HudLayout::Item(HudItem::ButtonH));
}

// The compact skill box's offsets along its length: truncate(27 + 0.72 x 43 i).
std::int32_t CompactOffset(std::int32_t i)
{
	return static_cast<std::int32_t>(27.0 + 0.72 * 43.0 * i);
}

}  // namespace

void cancelOrder()
{
	// A new selection ends the skill grid of the K key.
	if (SkillGridShown != 0) {
		RemoveButtons(SKILL_GRID_FIRST, SKILL_BUTTONS);
		SkillGridShown = 0;
	}
	// The old buttons go.
	for (std::int32_t i = 0; i < COMMAND_LIST_PLACES && CommandButtonIds[i] != 0; ++i)
		CConsole::Destroy(CommandButtonIds[i]);
	CommandButtonIds[0] = 0;

	// Only an own controllable object has buttons.
	cObject* first = FindObject(SelectedIds[0]);
	if (first == nullptr || (first->classFlags & OBJECT_CONTROLLABLE) == 0 || first->owner != LocalPlayerId)
		return;
	// Only robots and bases are controllable; anything else is a mistake of ours.
	auto* controlled = dynamic_cast<cObjectCanBeControled*>(first);
	if ((first->classFlags & (OBJECT_BASE | OBJECT_ROBOT)) == 0 || controlled == nullptr) {
		char text[160];
		std::snprintf(text, sizeof text, "%s(%d): Fatal Error: Uncontrolable object call cancelOrder",
			"Source\\Fs\\ZtFsMsHndlr", 422);
		TraceObjectError(text);
		return;
	}
	// One button per command of the object's list, in one row.
	std::int32_t i = 0;
	for (; i < COMMAND_LIST_PLACES && controlled->commands[i] != 0; ++i) {
		CommandButtonIds[i] = controlled->commands[i];
		CreateCommandButton(controlled->commands[i], i);
	}
	CommandButtonIds[i] = 0;
}

void BuildCommandGrids()
{
	if (SkillGridShown == 0) {
		RemoveButtons(SKILL_GRID_FIRST, SKILL_BUTTONS);
		cancelOrder();
		return;
	}
	// The skills take the places of the production and unit commands; the rally and lift
	// buttons and anything after them stay.
	RemoveButtons(BASE_PRODUCTION_FIRST, 10);
	RemoveButtons(UNIT_COMMAND_FIRST, 10);
	for (std::int32_t i = 0; i < SKILL_BUTTONS; ++i)
		CreateCommandButton(SKILL_GRID_FIRST + i, i);
}

void RebuildSkillButtons()
{
	RemoveButtons(SKILL_ROW_FIRST, SKILL_BUTTONS);
	RemoveButtons(SKILL_UPRIGHT_FIRST, SKILL_BUTTONS);
	RemoveButtons(SKILL_FLAT_FIRST, SKILL_BUTTONS);
	// Mode 0 is the folded box, which only its restore button shows.
	if (Config.skillBoxMode == 1) {
		for (std::int32_t i = 0; i < SKILL_BUTTONS; ++i)
			CreateButton(SKILL_ROW_FIRST + i, Config.skillBoxX + SKILL_ROW_PITCH + SKILL_ROW_PITCH * i, Config.skillBoxY + 4,
				SKILL_ROW_SIZE, SKILL_ROW_SIZE);
	} else if (Config.skillBoxMode == 2 && Config.skillMinBox == 1) {
		for (std::int32_t i = 0; i < SKILL_BUTTONS; ++i)
			CreateButton(SKILL_FLAT_FIRST + i, Config.skillMinBoxX + CompactOffset(i), Config.skillMinBoxY + 3, COMPACT_SIZE,
				COMPACT_SIZE);
	} else if (Config.skillBoxMode == 2 && Config.skillMinBox == 2) {
		for (std::int32_t i = 0; i < SKILL_BUTTONS; ++i)
			CreateButton(SKILL_UPRIGHT_FIRST + i, Config.skillMinBoxX + 3, Config.skillMinBoxY + CompactOffset(i), COMPACT_SIZE,
				COMPACT_SIZE);
	}
}
