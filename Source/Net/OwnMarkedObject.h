#pragma once
// Set when a battle message reports a marked object owned by the local player, cleared by
// the user-information message; the robot build cost reads it.
#include <cstdint>

extern std::uint8_t OwnMarkedObjectFlag;
