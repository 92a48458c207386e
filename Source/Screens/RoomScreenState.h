#pragma once
// Room and lab screen state that the room widgets read: the lab screen's flag that swallows
// the next left-button release and the room number chosen in the lobby. (Whether the
// battle room shows a replay is the replay recorder's mode.)
#include <cstdint>

// Set by the voice-set list when a double click closes it; the lab screen clears it and
// ignores that next release.
extern std::int32_t LabSwallowNextRelease;
// The number of the room the player selected in the room list or typed in the search.
extern std::int32_t SelectedRoomNumber;
