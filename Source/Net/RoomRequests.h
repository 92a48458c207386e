#pragma once
// The waiting-room and room-popup requests: the request that belongs to a button or popup id
// (quick start, leaving the room, leaving the place, creating a room), the room slot choice
// and the room option. Class '$', game-first. Main thread only.
#include <cstdint>

class CQuestSel;

// The request of a button or popup id; the room buttons pass value 0, a 0 and b 8.
// 20000 asks for a quick start (nothing while the invitation dialog 20055 is open); 20001
// leaves the room, closing its open prompts first; 20005 leaves the place through
// LeaveCurrentPlace (giving the remodel screen's held item back first). 20107 (quest room),
// 20108 and 20109 create a room from the popup's controls: the room name box 35 (with the
// broadcast box 51 appended after "%&"), the level and grade boxes 20040 to 20043, the mode
// selector 20050 and the password box 37; value, a and b are the caller's and each must be a
// single digit (0 to 94). Refused, with nothing sent: a name with its broadcast text of more
// than 100 bytes, a password of more than 48, a digit out of range, and a mode-1 room outside
// the battle lobby (channel kind 11; a notice says so). Every other id sends nothing.
void SendRoomRequest(std::int32_t button, std::int32_t value, std::int32_t a, std::int32_t b);
// The waiting room's slot choice: type '5', a blank and the choice byte ('&', ''' or '(').
void SendRoomSlotChoice(char choice);

// The remodel confirmation (SendRemodelRequest) sets these before it calls SendRoomOption:
// the mode byte (printable, ' ' to '~'; the part's kind) and two numbers (the part and the
// item).
extern char RoomOptionMode;
extern std::int32_t RoomOptionFirst;
extern std::int32_t RoomOptionSecond;
// 'B' mode N4(first) N4(second); nothing for a mode byte that is not printable.
void SendRoomOption();

// The room name a room created with an empty name box gets, and the one without the box.
constexpr const char* NEW_ROOM_NAME = "New Waiting Room";
constexpr const char* UNNAMED_ROOM_NAME = "No Name";

// Widget 20091 when it is the quest selector, else null.
CQuestSel* FindQuestSelector();
