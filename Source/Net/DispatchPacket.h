#pragma once
// The one entry of every received message: records in-battle messages into the replay
// being recorded, offers the message to the registered scenes (highest slot first), then
// runs the handler of its type byte. Main thread only.
#include <cstddef>
#include <cstdint>

// Where a message came from. The greeting's successors (login result, redirect, ping
// reply) are accepted only from the name server.
enum class PacketSource : std::uint8_t { NameServer, GameServer, Replay };

// A message whose fields run past its end is dropped without effect on the others.
void DispatchPacket(const std::uint8_t* payload, std::size_t length, PacketSource source);
