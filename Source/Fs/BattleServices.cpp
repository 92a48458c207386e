/*
 * Defines three battle-wide flags, all of them clear at program start.
 */
#include "Fs/BattleServices.h"

std::int32_t BattleStartedFlag = 0;
std::uint8_t AllianceMode = 0;
std::uint8_t BattleNoUnitTargets = 0;
