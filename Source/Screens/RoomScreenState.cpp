/*
 * Holds two shared screen values that both start at zero.
 */
#include "Screens/RoomScreenState.h"

std::int32_t LabSwallowNextRelease = 0;
std::int32_t SelectedRoomNumber = 0;
