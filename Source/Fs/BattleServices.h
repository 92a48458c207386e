#pragma once
// What the other layers call of the battle, in one include: the world object list and the
// object family, the battle input and field entries, the selection, the HUD's timer and
// status panel, the result scene and the roster; and the few battle flags that belong to
// no one part.
#include <cstdint>

#include "Fs/Roster/BattleRoster.h"
#include "Fs/Hud/BattleTimer.h"
#include "Fs/Hud/UnitStateDisplay.h"
#include "Fs/Input/BattleInput.h"
#include "Fs/Objects/ObjectEffect.h"
#include "Fs/Objects/ObjectEnergized.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Result/DisplayResult.h"
#include "Fs/Selection/Selection.h"

// Set by the battle start.
extern std::int32_t BattleStartedFlag;
// Set by the alliance message while the local player stands in an alliance table (the
// local alliance index is not 0); the unit visuals then colour by side, not by team.
extern std::uint8_t AllianceMode;
// Set for battles in which robots and bases are no targets: the units' AI then picks only
// monsters and stationary objects. Nothing sets it yet; it starts clear.
extern std::uint8_t BattleNoUnitTargets;
