#pragma once
// The battle-wide state messages (alliances, roster, results, team and kill scores, map
// pings, the replay stream; their handlers are declared with the others in
// Net/MessageHandlers.h) and the sender that uploads one replay line. Main thread only.
#include <cstddef>

// The longest replay line sent: every message a replay keeps, whatever its length (the
// receive buffer's 4096 bytes less the echo's frame and its 'G'); the length digits of a
// frame reach 9024.
constexpr std::size_t MAX_REPLAY_LINE = 4090;

// Sends one replay line (class '$', type 'D', then the line's bytes) on the game server,
// or on the name server when forceNameServer is set or the game server is down. A line
// whose length or text exceeds MAX_REPLAY_LINE bytes is not sent.
void SendReplayLine(const char* line, std::size_t length, bool forceNameServer);
