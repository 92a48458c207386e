#pragma once
// The waiting room's ownership and lock flags that the room's selectors and number boxes
// read. The room-settings and room-user handlers set the owner flag, the room request sets
// the lock and the mode flag; until those handlers come they keep what the callers set.
#include <cstddef>
#include <cstdint>

// Non-zero while the local player owns the room; cleared when the room is left.
extern std::int32_t IsRoomMaster;
// Non-zero after the local player created a room in room mode 2, until a lobby screen is
// built again: the room's options cannot be changed then.
extern std::int32_t LockedRoomOptions;
// Set when the local player created a room in room mode 2 or 3, cleared for modes 0 and 1.
extern std::uint8_t RoomModeAboveOne;
// The CP949 title of the room being created or joined, NUL-terminated.
constexpr std::size_t ROOM_TITLE_BYTES = 100;
extern char CurrentRoomTitle[ROOM_TITLE_BYTES];
