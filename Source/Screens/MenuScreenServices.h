#pragma once
// What the screen switch calls of the lab, the shops, the remodel and base screens, the
// skill decks before those screens are built in full: each entry
// keeps the state its callers set and read, and names itself on the shell trace so that
// the order of the switch's steps can be followed. Portable: no Windows header.
#include <cstdint>

#include "Core/Util/KrRange.h"

// --- the lab: its state and the switch's entries of it live with the lab screen ---
#include "Screens/Lab/LabScreen.h"
// --- item tables: the lab part lists and the resource list live with the item records ---
#include "Screens/Items/ItemTables.h"
#include "Screens/Items/ResourceShop.h"
// After the lab part lists are rebuilt: the lab's chosen and shown rows start again. The
// lab names no entry of its own for it (a robot-info message resets the lab's state after
// the rebuild anyway), so this only counts its calls.
void ResetLabSelections();
extern std::int32_t LabSelectionResets;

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
// (ResetResourceShopSelection is the resource shop's own: Screens/Items/ResourceShop.h.)

// The user-information handler's mode value: 3 while an exchange shop is shown.
extern std::int32_t UserInfoMode;
// --- the guild square's hover and buttons and the guild screen's buttons ---
#include "Screens/Guild/GuildScreen.h"
#include "Screens/Guild/GuildSquare.h"
