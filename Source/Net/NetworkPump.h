#pragma once
// The per-frame network pump over both connections: the name server's greeting, reading
// frames and handing them to the dispatcher, lost connections; and the round-trip probe.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kr {
class PacketReader;
}

enum LoginStates : std::int32_t { NotGreeted = 0, LoggedIn = 1, Greeted = 2 };
extern LoginStates LoginState;
extern std::uint32_t LoginKey;  // the number after the version in the greeting

// The frame loop's next-frame deadline (a tick); the pump waits at most until it.
extern std::uint32_t NetworkDeadline;

constexpr int PING_SEQUENCES = 95;
extern std::uint8_t PingSequence;
extern std::int64_t PingStamps[PING_SEQUENCES];
extern std::int64_t PingTime;  // performance-counter ticks of the last answered probe

// Waits for socket events and window messages until the deadline; handles the greeting,
// dispatches every complete frame of both connections and reacts to closed connections.
void PumpNetwork();
// The probe: class '"', type '&', one digit of sequence; name server only.
void SendPing();

// The greeting's helpers. ParseIntA adds every letter and digit and multiplies by the
// base after each one that is followed by another character (so "12\n" gives 120).
const std::uint8_t* FindLastChar(const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t c);
bool RangeEquals(const std::uint8_t* begin, const std::uint8_t* end, std::string_view literal);
std::uint32_t ParseIntA(const std::uint8_t* begin, const std::uint8_t* end, std::uint32_t base);

// Checks one received greeting; on success LoginState becomes Greeted and the login is
// sent. Returns whether the greeting was valid.
bool AcceptGreeting(const std::uint8_t* bytes, std::size_t n);
