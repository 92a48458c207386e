#pragma once
// The local player's battle means: the watt and its maximum, which the own base's state
// changes and watt ticks set and the console's watt bar and number show. Whether the
// player owns a base is the world list's HasOwnBase (Fs/Objects/ObjectList.h).
#include <cstdint>

extern std::int32_t PlayerWatt;
extern std::int32_t PlayerMaxWatt;
