#pragma once
// The chat lines the servers relay (message type '#', handled by OnChatMessage): room chat
// and its replayed form, whispers, team chat, information, guild notices, notice-board
// lines and user information, with the notice board's arrival state.
#include <cstdint>

// How many notice-board lines equal to the board's opening text (text slot 1510) came.
extern std::int32_t NoticeStartCount;
// Set once the board's closing line (text slot 1511) came; the board shows nothing before.
extern std::uint8_t NoticeBoardComplete;
