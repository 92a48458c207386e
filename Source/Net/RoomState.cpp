/*
 * Shared waiting-room flags and title, all zero or empty at start.
 */
#include "Net/RoomState.h"

std::int32_t IsRoomMaster = 0;
std::int32_t LockedRoomOptions = 0;
std::uint8_t RoomModeAboveOne = 0;
char CurrentRoomTitle[ROOM_TITLE_BYTES] = {};
