#pragma once
// Joining a room (with the password prompt it may need first) and the lobby's item search:
// class '$', game-first. Texts are CP949 bytes. Main thread only.
#include <cstdint>
#include <string_view>

// The join request '5' ' ' '!' N4(key) N4(room) S(password). When the password box (38)
// is open its text is the password, and the box and the password dialog 20063 close;
// otherwise, when hasPassword is set, the password dialog opens instead and nothing is sent.
// key is 0 except for a join through an invitation.
void SendJoinRoom(std::int32_t room, bool hasPassword, std::int32_t key);
// The item search 'U' '*' S(text) '%'.
void SendItemSearch(std::string_view text);
