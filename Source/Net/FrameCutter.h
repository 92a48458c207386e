#pragma once
// Cuts a received byte stream into frames in place, in a connection's receive buffer:
// skips the bytes between frames and false start bytes, and compacts the buffer when a
// frame reaches its end. The connection supplies the bytes. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

// A payload range handed out for one frame: the type byte and the body.
struct PacketRange {
	const std::uint8_t* begin;
	const std::uint8_t* end;
	std::size_t Size() const { return static_cast<std::size_t>(end - begin); }
};

enum class CutStep {
	Frame,      // out holds the payload, valid until the buffer changes
	NeedBytes,  // receive more at buffer + fillEnd (room is left there), then cut again
	TooLarge,   // the frame at the cursor announces more bytes than the buffer holds
};

// [readCursor, fillEnd) are the received bytes not yet cut in a buffer of capacity bytes.
// Before NeedBytes an empty buffer is reset to its start, and a buffer full to its end is
// compacted, so that the room at fillEnd is never empty.
CutStep CutFrame(std::uint8_t* buffer, std::size_t capacity, std::size_t& readCursor, std::size_t& fillEnd,
	PacketRange& out);
