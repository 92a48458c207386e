#pragma once
// The local player's battle means: the watt and its maximum. The base objects set them;
// until they come these keep what the callers set. Whether the player owns a base is the
// world list's HasOwnBase (Fs/Objects/ObjectList.h).
#include <cstdint>

extern std::int32_t PlayerWatt;
extern std::int32_t PlayerMaxWatt;
