#pragma once
// What the screen switch calls of the lab, the shops, the remodel and base screens, the
// skill decks and the guild square before those screens are built in full: each entry
// keeps the state its callers set and read, and names itself on the shell trace so that
// the order of the switch's steps can be followed. Portable: no Windows header.
#include <cstdint>

#include "Core/Util/KrRange.h"

// The lab's one working record: Reset drops the chosen parts and reloads the current
// design.
struct LabState {
	static void Reset();
	// Counts the resets (the screen switch and the robot-info message reset it).
	static std::int32_t resets;
};
// Before the lab is built: the edited design becomes a copy of the current one.
void PrepareLabScreen();
// --- item tables: the lab part lists and the resource list live with the item records ---
#include "Screens/Items/ItemTables.h"
// After the lab part lists are rebuilt: the lab's chosen and shown rows start again. Least
// form until the lab is built: it counts its calls.
void ResetLabSelections();
extern std::int32_t LabSelectionResets;
// The design the lab shows: the first of the "curUnitDeck" set. Its name for the lab's
// name box (empty when the set lies outside the designs).
std::int32_t LabCurrentDesign();
kr::RangeW LabCurrentDesignName();
// Whether set 1 or 2 of the robot designs can be used; set 0 always can. A set is taken
// as usable until the lab knows better.
extern bool AssemblySetUsable[3];
// The lab's view follows the "curUnitDeck" set again after that setting changed.
void ResetLabDesignView();

// The lab shop's buy lists emptied (their counts 0) and its selection cleared.
void ResetLabShopLists();
void ResetLabShopSelection();
// The remodel shop's lists (their count 0) and selection.
extern std::int32_t RemodelShopListCount;
void ResetRemodelShopLists();
void ResetRemodelShopSelection();
// The remodel screen's selection, held item and shown result cleared.
void ResetRemodelScreen();
// The base shop's two item lists (their counts 0), its selection and the base lab.
void ResetBaseItemLists();
void ResetBaseShopSelection();
void ResetBaseLab();
// The base lab's unit view made ready before its screen is built.
void PrepareBaseLabView();
// The resource shop's list refilled from the own resources and its panel selection cleared.
void ResetResourceShopSelection();

// The user-information handler's mode value: 3 while an exchange shop is shown.
extern std::int32_t UserInfoMode;
// The status screen's selected row over the guild square (-1 none).
extern std::int32_t StatusScreenSelection;
// The status bar's twelve image buttons 20016..20027 of the guild square, and the guild
// screen's six 20029..20034; each made and linked at the head of the widget list. False
// when one cannot be made (the ones before it stay).
bool CreateStatusBarButtons();
bool CreateGuildButtons();
