#pragma once
// What the screen switch calls of the menu screens, in one place: the lab, the item tables,
// the shops, the remodel, base and guild screens (each declared by its own header, included
// here) and the few values only the switch and its handlers share. Portable: no Windows
// header.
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

// --- the lab shop and the remodel shop: their catalogue and selection resets ---
#include "Screens/Shops/LabShops.h"
// (ResetRemodelScreen is the remodel screen's own: Screens/Remodel/RemodelScreen.h.)
#include "Screens/Remodel/RemodelScreen.h"
// --- the base shop and the base lab: ResetBaseItemLists, ResetBaseShopSelection, ResetBaseLab
// and BuildBaseLabLists are theirs ---
#include "Screens/Base/BaseShop.h"
#include "Screens/Base/RobotPreview.h"
// (ResetResourceShopSelection is the resource shop's own: Screens/Items/ResourceShop.h.)

// The user-information handler's mode value: 3 while an exchange shop is shown. It is the
// leave question's kind (LeavePromptKind, Net/RequestPrompt.h) under the screens' name, so
// that the shops' question about a picked player and their own leave wording show.
extern std::int32_t& UserInfoMode;
// --- the guild square's hover and buttons and the guild screen's buttons ---
#include "Screens/Guild/GuildScreen.h"
#include "Screens/Guild/GuildSquare.h"
