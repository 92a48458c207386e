/*
 * Defines the battle console's pick and resource values, all starting at zero.
 */
#include "Fs/BattleHud.h"

std::int32_t PickedObjectId = 0;
std::uint32_t PickedObjectOwner = 0;
std::int32_t ResourceAmount = 0;
std::int32_t ResourceMaximum = 0;
