#pragma once
// Builds one outgoing frame in a buffer the caller owns. Every write checks room first and
// throws kr::NotEnoughSpaceException when it would pass the buffer end; the frame is then
// incomplete and must not be sent.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kr {

class PacketWriter {
public:
	static constexpr std::uint8_t START_BYTE = 0x9E;
	static constexpr std::uint8_t END_BYTE = 0x9F;
	static constexpr std::size_t MAX_STRING = 94;       // the most a length digit can carry
	static constexpr std::uint32_t MAX_NUMBER3 = 857374;    // 95^3 - 1
	static constexpr std::uint32_t MAX_NUMBER4 = 81450624;  // 95^4 - 1

	PacketWriter(std::uint8_t* buffer, std::size_t size) : start(buffer), cursor(buffer), end(buffer + size) {}

	// Starts a frame at the cursor: start byte, length placeholders, class and type byte.
	void Begin(std::uint8_t cls, std::uint8_t type);
	void PutByte(std::uint8_t b);
	// Writes v + 32 without clamping.
	void PutDigit(std::uint32_t v);
	// Length digit and bytes; more than 94 bytes are cut to the first 94.
	void PutString(const std::uint8_t* bytes, std::size_t n);
	void PutString(std::string_view text) { PutString(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); }
	// Clamped to MAX_NUMBER3 / MAX_NUMBER4; PutNumber5 takes every unsigned value.
	void PutNumber3(std::uint32_t v);
	void PutNumber4(std::uint32_t v);
	void PutNumber5(std::uint32_t v);
	// Writes the end byte and the NUL and patches the length digits.
	void End();

	// Raw access for senders that fill bytes themselves (the login scrambler): the room
	// left, and moving the cursor over bytes written there (throws past the end).
	std::uint8_t* Cursor() const { return cursor; }
	std::size_t Room() const { return static_cast<std::size_t>(end - cursor); }
	void Advance(std::size_t n);

	// The finished frame [frame start, cursor), NUL included.
	const std::uint8_t* Frame() const { return start; }
	std::size_t FrameSize() const { return static_cast<std::size_t>(cursor - start); }

private:
	void Need(std::size_t n) const;

	std::uint8_t* start;
	std::uint8_t* cursor;
	std::uint8_t* end;
};

}  // namespace kr
