/*
 * Decodes base-95 fields and raw bytes from a received payload, checking the bounds before
 * touching the data. The cursor reads go through Take or GetBytes, which advance only after the
 * check; the offset reads of Payload keep no position.
 */
#include "Net/PacketReader.h"

#include "Core/Util/KrExceptions.h"
#include "Net/Base95.h"

namespace kr {

std::uint32_t PacketReader::Take(int n)
{
	if (Remaining() < static_cast<std::size_t>(n))
		throw NotEnoughSourceException{};
	const std::uint32_t value = base95::Decode(cursor, n);
	cursor += n;
	return value;
}

std::uint8_t PacketReader::GetDigit() { return static_cast<std::uint8_t>(Take(1)); }
// Two digits of 0..94 make at most 9024, so the cast to 16 bits loses nothing.
std::uint16_t PacketReader::GetNumber2() { return static_cast<std::uint16_t>(Take(2)); }
std::uint32_t PacketReader::GetNumber3() { return Take(3); }
std::uint32_t PacketReader::GetNumber4() { return Take(4); }
std::uint32_t PacketReader::GetNumber5() { return Take(5); }

const std::uint8_t* PacketReader::GetBytes(std::size_t n)
{
	if (Remaining() < n)
		throw NotEnoughSourceException{};
	const std::uint8_t* at = cursor;
	cursor += n;
	return at;
}

}  // namespace kr

std::uint8_t Payload::Byte(std::size_t offset) const
{
	if (offset >= size)
		throw kr::NotEnoughSourceException{};
	return data[offset];
}

std::uint32_t Payload::Number(std::size_t offset, int n) const
{
	return base95::Decode(Bytes(offset, static_cast<std::size_t>(n)), n);
}

const std::uint8_t* Payload::Bytes(std::size_t offset, std::size_t n) const
{
	// The offset is tested first so that size - offset cannot wrap.
	if (offset > size || n > size - offset)
		throw kr::NotEnoughSourceException{};
	return data + offset;
}
