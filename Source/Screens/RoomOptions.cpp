/*
 * Defines the two shared option flags, both unset at start.
 */
#include "Screens/RoomOptions.h"

std::int32_t RoomOptionFlag1 = 0;
std::int32_t RoomOptionFlag2 = 0;
