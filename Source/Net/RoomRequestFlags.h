#pragma once
// The room flags that the room requests and messages keep and the room widgets read: whether
// the local player owns the waiting room, and what the last room it created allows.
#include <cstdint>

// Set when the room's owner is the local player; cleared when the room is left.
extern std::int32_t IsRoomOwner;
// Set when the local player created a room in room mode 2 (its options stay fixed).
extern std::int32_t LockedRoomOptions;
// Set when the local player created a room in room mode 2 or 3, cleared for modes 0 and 1.
extern std::uint8_t RoomModeAboveOne;
