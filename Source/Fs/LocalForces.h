#pragma once
// The local player's battle means: the watt and its maximum, and whether the player owns
// a base. The base objects set them; until they come these keep what the callers set.
#include <cstdint>

extern std::int32_t PlayerWatt;
extern std::int32_t PlayerMaxWatt;
// Set while the local player owns a base object.
extern std::uint8_t OwnBasePresent;

// True when the local player owns a base object.
bool HasOwnBase();
