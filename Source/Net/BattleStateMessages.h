#pragma once
// The battle-wide state messages (alliances, roster, results, team and kill scores, map
// pings, the replay stream; their handlers are declared with the others in
// Net/MessageHandlers.h) and the sender that uploads one replay line. Main thread only.
#include <cstddef>

// The longest replay line a frame carries: the line, its header, end byte and NUL fit the
// 266-byte frame buffer.
constexpr std::size_t MAX_REPLAY_LINE = 259;

// Sends one replay line (class '$', type 'D', then the line's bytes) on the game server,
// or on the name server when forceNameServer is set or the game server is down. A line
// whose length or text exceeds MAX_REPLAY_LINE bytes is not sent.
void SendReplayLine(const char* line, std::size_t length, bool forceNameServer);
