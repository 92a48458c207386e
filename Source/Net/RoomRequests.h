#pragma once
// The waiting-room requests of the room buttons: the request that belongs to a button id
// (quick start, leaving the room, leaving the place) and the room slot choice. Class '$',
// game-first. Main thread only.
#include <cstdint>

// The request of a button or popup id; the room buttons pass value 0, a 0 and b 8.
// 20000 asks for a quick start (nothing while the invitation dialog 20055 is open); 20001
// leaves the room, closing its open prompts first; 20005 leaves the place through
// LeaveCurrentPlace. Every other id sends nothing here.
void SendRoomRequest(std::int32_t button, std::int32_t value, std::int32_t a, std::int32_t b);
// The waiting room's slot choice: type '5', a blank and the choice byte ('&', ''' or '(').
void SendRoomSlotChoice(char choice);
