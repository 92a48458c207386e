/*
 * Writes one frame front to back, then fills in its length. Begin leaves two placeholder bytes,
 * the Put methods and Advance move the cursor on, and End patches the placeholders once the size
 * is known, so it must come last.
 */
#include "Net/PacketWriter.h"

#include "Core/Util/KrExceptions.h"
#include "Net/Base95.h"

namespace kr {

void PacketWriter::Need(std::size_t n) const
{
	if (static_cast<std::size_t>(end - cursor) < n)
		throw NotEnoughSpaceException{};
}

void PacketWriter::Begin(std::uint8_t cls, std::uint8_t type)
{
	start = cursor;
	for (const std::uint8_t b : {START_BYTE, std::uint8_t{0}, cls, std::uint8_t{0}, type}) {
		Need(1);
		*cursor++ = b;
	}
}

void PacketWriter::PutByte(std::uint8_t b)
{
	Need(1);
	*cursor++ = b;
}

void PacketWriter::PutDigit(std::uint32_t v)
{
	Need(1);
	*cursor++ = static_cast<std::uint8_t>(v + base95::DIGIT_OFFSET);
}

void PacketWriter::PutString(const std::uint8_t* bytes, std::size_t n)
{
	// Cut before the length digit is written, so digit and bytes agree.
	if (n > MAX_STRING)
		n = MAX_STRING;
	Need(1);
	*cursor++ = static_cast<std::uint8_t>(n + base95::DIGIT_OFFSET);
	Need(n);
	for (std::size_t i = 0; i < n; ++i)
		*cursor++ = bytes[i];
}

void PacketWriter::PutNumber3(std::uint32_t v)
{
	Need(3);
	EncodeBase95_3(cursor, v > MAX_NUMBER3 ? MAX_NUMBER3 : v);
	cursor += 3;
}

void PacketWriter::PutNumber4(std::uint32_t v)
{
	Need(4);
	EncodeBase95_4(cursor, v > MAX_NUMBER4 ? MAX_NUMBER4 : v);
	cursor += 4;
}

void PacketWriter::PutNumber5(std::uint32_t v)
{
	Need(5);
	// No clamp is needed: 95^5 is above 2^32, so five digits hold any value.
	EncodeBase95_5(cursor, v);
	cursor += 5;
}

void PacketWriter::Advance(std::size_t n)
{
	Need(n);
	cursor += n;
}

void PacketWriter::End()
{
	PutByte(END_BYTE);
	PutByte(0);
	// The frame is L + 6 bytes: four header bytes, the payload, the end byte and the NUL.
	const std::size_t length = FrameSize() - 6;
	// The high digit goes before the class byte and the low one after it: length 200 gives 2 and
	// 10, stored as 34 and 42.
	start[1] = static_cast<std::uint8_t>(length / base95::RADIX + base95::DIGIT_OFFSET);
	start[3] = static_cast<std::uint8_t>(length % base95::RADIX + base95::DIGIT_OFFSET);
}

}  // namespace kr
