#include "Net/FrameCutter.h"

#include <cstring>

namespace {

constexpr std::uint8_t START_BYTE = 0x9E;
constexpr std::uint8_t END_BYTE = 0x9F;
constexpr std::size_t HEADER_SIZE = 4;
constexpr std::size_t SMALLEST_FRAME = 5;  // header and end byte around an empty payload

// Moves the unread bytes to the buffer start when the received bytes reach its end.
void CompactWhenFull(std::uint8_t* buffer, std::size_t capacity, std::size_t& readCursor, std::size_t& fillEnd)
{
	if (fillEnd != capacity)
		return;
	std::memmove(buffer, buffer + readCursor, fillEnd - readCursor);
	fillEnd -= readCursor;
	readCursor = 0;
}

}  // namespace

CutStep CutFrame(std::uint8_t* buffer, std::size_t capacity, std::size_t& readCursor, std::size_t& fillEnd,
	PacketRange& out)
{
	for (;;) {
		// An empty buffer starts again at its beginning.
		if (readCursor == fillEnd) {
			readCursor = fillEnd = 0;
			return CutStep::NeedBytes;
		}
		// Bytes between frames (the NUL after each frame, garbage) are skipped.
		if (buffer[readCursor] != START_BYTE) {
			++readCursor;
			continue;
		}
		if (fillEnd - readCursor < HEADER_SIZE) {
			CompactWhenFull(buffer, capacity, readCursor, fillEnd);
			return CutStep::NeedBytes;
		}
		const std::uint8_t* frame = buffer + readCursor;
		// The length digits are read as signed bytes, as the servers' peers always did.
		const long size = (static_cast<std::int8_t>(frame[1]) - 32) * 95L + (static_cast<std::int8_t>(frame[3]) - 32) + 5;
		if (size < static_cast<long>(SMALLEST_FRAME)) {
			++readCursor;
			continue;
		}
		// A frame that cannot fit the buffer could never be completed.
		if (size > static_cast<long>(capacity))
			return CutStep::TooLarge;
		const std::size_t frameSize = static_cast<std::size_t>(size);
		if (fillEnd - readCursor < frameSize) {
			CompactWhenFull(buffer, capacity, readCursor, fillEnd);
			return CutStep::NeedBytes;
		}
		if (frame[frameSize - 1] != END_BYTE) {
			++readCursor;  // a false start byte: look again one byte later
			continue;
		}
		readCursor += frameSize;
		out = {frame + HEADER_SIZE, frame + frameSize - 1};
		return CutStep::Frame;
	}
}
