#pragma once
// Joining a room (with the password prompt it may need first, or an invitation's password)
// and the lobby's item search: class '$', game-first. Texts are CP949 bytes. Main thread
// only.
#include <cstdint>
#include <string_view>

// Joins a room: with the password typed into the room-password prompt (box 38) when it is
// open, which then closes with its dialog 20063; else opens that prompt when ask is set (the
// room has a password) and sends nothing; a pending invitation's password then stands in,
// once. key is 0 except for a join through an invitation. A password of more than 48 bytes
// is not sent.
void SendJoinRoom(std::uint32_t room, bool ask, std::uint32_t key);
// Joins a room of a list of the destination ring: '5' ' ' '!' N4(a) N4(b), after the chosen
// quest stage went back to 0.
void SendJoinRoomOfKind(std::uint32_t a, std::uint32_t b);
// The item search 'U' '*' S(text) '%'; a text too long for the frame is not sent.
void SendItemSearch(std::string_view text);
