#pragma once
// Reading a received payload (type byte and body). kr::PacketReader reads fields in order
// from a cursor; Payload reads them in place by offset (offset 0 is the type byte). Both
// check every read against the payload's end and throw kr::NotEnoughSourceException
// rather than read past it, so a short or malformed message can never overrun.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kr {

class PacketReader {
public:
	PacketReader(const std::uint8_t* begin, const std::uint8_t* end) : cursor(begin), end(end) {}

	// Each read needs its bytes before the end; otherwise it throws and moves nothing.
	std::uint8_t GetDigit();
	std::uint16_t GetNumber2();
	std::uint32_t GetNumber3();
	std::uint32_t GetNumber4();
	std::uint32_t GetNumber5();  // modulo 2^32
	// The next n raw bytes.
	const std::uint8_t* GetBytes(std::size_t n);

	std::size_t Remaining() const { return static_cast<std::size_t>(end - cursor); }
	const std::uint8_t* Cursor() const { return cursor; }

private:
	std::uint32_t Take(int n);

	const std::uint8_t* cursor;
	const std::uint8_t* end;
};

}  // namespace kr

// The bounds-checked in-place view of one received payload that every handler reads
// through; the dispatcher catches what it throws and drops that one message.
class Payload {
public:
	Payload(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

	std::size_t Size() const { return size; }
	bool Has(std::size_t offset) const { return offset < size; }
	std::uint8_t Byte(std::size_t offset) const;
	// The byte minus 32 (a digit), as a signed value so that bytes below ' ' stay visible.
	int Digit(std::size_t offset) const { return static_cast<int>(Byte(offset)) - 32; }
	// n-digit number (n = 1..5) at offset, modulo 2^32.
	std::uint32_t Number(std::size_t offset, int n) const;
	// n bytes at offset.
	const std::uint8_t* Bytes(std::size_t offset, std::size_t n) const;
	std::string_view Text(std::size_t offset, std::size_t n) const
	{
		return {reinterpret_cast<const char*>(Bytes(offset, n)), n};
	}
	const std::uint8_t* Begin() const { return data; }

private:
	const std::uint8_t* data;
	std::size_t size;
};
