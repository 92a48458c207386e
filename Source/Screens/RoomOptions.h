#pragma once
// The waiting room's two room-option flags, set by the room's screen; while either is set
// the room's yes/no confirmation opens 20 pixels right and 120 pixels below its asked place.
#include <cstdint>

extern std::int32_t RoomOptionFlag1;
extern std::int32_t RoomOptionFlag2;
