#pragma once
// The groups of room kinds that the screens and the guild information rank by.
#include <cstdint>

// 1 for kinds 1..8, 2 for 9..16, 3 for 18..20, -1 for any other kind (0 and 17 included).
int RoomKindGroup(std::int32_t kind);
