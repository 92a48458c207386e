#pragma once
// What the battle's command buttons drive of the battle input: the command applied to the
// selection, the targeting mode and the command-click flag. The commands come with the
// battle; until then these keep the state the callers set and read.
#include <cstdint>

// 0 none, 1 target an object, 2 target a point.
extern std::int32_t BattleTargetingMode;
// Set by the battle input when a command button was clicked; every button release clears it.
extern std::uint8_t CommandClickFlag;
// The command id the last ExecuteCommand applied (0: none yet).
extern std::int32_t LastBattleCommand;

// Applies a battle command id (10000 to 11012) to the selection and sets the targeting mode.
void ExecuteCommand(std::int32_t commandId);
