/*
 * Recognises WAVE and MPEG audio from the first bytes of a file and works out where the audio
 * starts, its sample rate and its sizes. DetectAudioFileKind tries the RIFF mark, then an ID3 tag,
 * then a search for frames. FindMp3AudioStart skips the tag and tests positions with
 * ParseMp3FrameHeader, while ParseWaveLayout walks the chunks up to the samples. The parsers write
 * their result only on success.
 */
#include "Core/Sound/AudioFormat.h"

#include <cstring>

namespace {

constexpr std::size_t FRAME_HEADER_BYTES = 4;
constexpr std::size_t ID3_HEADER_BYTES = 10;

// Bit rates in kbit/s by index, for MPEG-1 layers 1 to 3 and MPEG-2/2.5 layers 1, 2-3.
constexpr int MPEG1_RATES[3][16] = {
	{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
	{0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
	{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}};
constexpr int MPEG2_RATES[2][16] = {
	{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
	{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
constexpr int MPEG1_SAMPLE_RATES[3] = {44100, 48000, 32000};

std::uint32_t ReadLittle32(const std::uint8_t* p)
{
	return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t ReadLittle16(const std::uint8_t* p)
{
	return std::uint16_t(p[0] | p[1] << 8);
}

}  // namespace

std::size_t Id3TagBytes(const std::uint8_t* bytes, std::size_t size)
{
	if (size < ID3_HEADER_BYTES || std::memcmp(bytes, "ID3", 3) != 0)
		return 0;
	// The body size is four 7-bit groups ("sync-safe"); a set top bit means no tag.
	std::size_t body = 0;
	// Bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, and with the 10-byte header the tag takes 267
	// bytes.
	for (int i = 6; i < 10; ++i) {
		if (bytes[i] & 0x80)
			return 0;
		body = body << 7 | bytes[i];
	}
	// A footer takes another 10 bytes, which the body size leaves out.
	const bool footer = (bytes[5] & 0x10) != 0;
	return ID3_HEADER_BYTES + body + (footer ? ID3_HEADER_BYTES : 0);
}

AudioFileKind DetectAudioFileKind(const std::uint8_t* head, std::size_t size)
{
	if (size >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
		return AudioFileKind::Wave;
	if (Id3TagBytes(head, size) > 0)
		return AudioFileKind::Mp3;
	// Some encoders leave a few bytes before the first frame: two frames in a row, found
	// anywhere in the head, make it MPEG audio.
	Mp3FrameHeader header;
	if (FindMp3AudioStart(head, size, header) >= 0)
		return AudioFileKind::Mp3;
	return AudioFileKind::Unknown;
}

bool ParseMp3FrameHeader(const std::uint8_t* bytes, std::size_t size, Mp3FrameHeader& out)
{
	if (size < FRAME_HEADER_BYTES || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0)
		return false;
	const int version = (bytes[1] >> 3) & 3;  // 0 MPEG-2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1
	const int layerBits = (bytes[1] >> 1) & 3;
	const int rateIndex = bytes[2] >> 4;
	const int sampleIndex = (bytes[2] >> 2) & 3;
	const int padding = (bytes[2] >> 1) & 1;
	const int mode = bytes[3] >> 6;
	// Reserved values are refused, and so are rate indices 0 and 15, whose table entries are 0: no
	// frame length follows from them.
	if (version == 1 || layerBits == 0 || rateIndex == 0 || rateIndex == 15 || sampleIndex == 3)
		return false;
	Mp3FrameHeader header;
	header.layer = 4 - layerBits;
	header.mpeg1 = version == 3;
	// Sample index 0 means 44100 Hz for MPEG-1, 22050 for MPEG-2 and 11025 for MPEG-2.5.
	const int divisor = version == 3 ? 1 : version == 2 ? 2 : 4;
	header.sampleRate = MPEG1_SAMPLE_RATES[sampleIndex] / divisor;
	const int kbps = header.mpeg1 ? MPEG1_RATES[header.layer - 1][rateIndex] : MPEG2_RATES[header.layer == 1 ? 0 : 1][rateIndex];
	header.bitRate = kbps * 1000;
	header.channels = mode == 3 ? 1 : 2;
	if (header.layer == 1) {
		header.samplesPerFrame = 384;
		// Layer 1 counts in slots of 4 bytes, so padding adds 4 bytes here and 1 below.
		header.frameBytes = (12 * header.bitRate / header.sampleRate + padding) * 4;
	} else {
		header.samplesPerFrame = header.layer == 3 && !header.mpeg1 ? 576 : 1152;
		// MPEG-1 layer 3 at 128000 bit/s and 44100 Hz gives 144 * 128000 / 44100 = 417, or 418
		// with padding.
		header.frameBytes = header.samplesPerFrame / 8 * header.bitRate / header.sampleRate + padding;
	}
	if (header.frameBytes < int(FRAME_HEADER_BYTES))
		return false;
	out = header;
	return true;
}

long FindMp3AudioStart(const std::uint8_t* bytes, std::size_t size, Mp3FrameHeader& first)
{
	const std::size_t tag = Id3TagBytes(bytes, size);
	// A tag longer than the given bytes ends the loop at once, with -1.
	for (std::size_t at = tag; at + FRAME_HEADER_BYTES <= size; ++at) {
		Mp3FrameHeader header;
		if (!ParseMp3FrameHeader(bytes + at, size - at, header) || header.layer != 3)
			continue;
		const std::size_t next = at + std::size_t(header.frameBytes);
		Mp3FrameHeader following;
		// A chance match of the sync bits rarely has a valid header exactly one frame later. A
		// frame that reaches the end of the bytes cannot be checked and is accepted.
		const bool confirmed = next >= size || ParseMp3FrameHeader(bytes + next, size - next, following);
		if (!confirmed)
			continue;
		first = header;
		return static_cast<long>(at);
	}
	return -1;
}

bool ParseWaveLayout(const std::uint8_t* head, std::size_t headSize, std::uint64_t fileSize, WaveLayout& out)
{
	if (DetectAudioFileKind(head, headSize) != AudioFileKind::Wave)
		return false;
	WaveLayout layout;
	bool haveFormat = false;
	std::size_t at = 12;
	while (at + 8 <= headSize) {
		const std::uint32_t chunkBytes = ReadLittle32(head + at + 4);
		const std::size_t body = at + 8;
		if (std::memcmp(head + at, "fmt ", 4) == 0) {
			if (chunkBytes < 16 || body + 16 > headSize)
				return false;
			if (ReadLittle16(head + body) != 1)  // PCM only
				return false;
			layout.channels = ReadLittle16(head + body + 2);
			layout.sampleRate = static_cast<int>(ReadLittle32(head + body + 4));
			layout.blockAlign = ReadLittle16(head + body + 12);
			layout.bitsPerSample = ReadLittle16(head + body + 14);
			haveFormat = true;
		} else if (std::memcmp(head + at, "data", 4) == 0) {
			// The format must come before the data, for the checks and sizes below depend on it.
			if (!haveFormat)
				return false;
			const bool usable = (layout.channels == 1 || layout.channels == 2) &&
				(layout.bitsPerSample == 8 || layout.bitsPerSample == 16) && layout.sampleRate > 0 &&
				layout.blockAlign == layout.channels * layout.bitsPerSample / 8;
			if (!usable || body > fileSize)
				return false;
			layout.dataOffset = static_cast<std::uint32_t>(body);
			// A chunk size beyond the end of the file is cut to what is there, then to whole
			// blocks: 1003 bytes with 4-byte blocks become 1000.
			const std::uint64_t present = fileSize - body;
			layout.dataBytes = static_cast<std::uint32_t>(chunkBytes < present ? chunkBytes : present);
			layout.dataBytes -= layout.dataBytes % std::uint32_t(layout.blockAlign);
			out = layout;
			return true;
		}
		// Chunks are padded to an even size.
		const std::uint64_t next = std::uint64_t(body) + chunkBytes + (chunkBytes & 1);
		// The chunks before the data must lie within the head; one that ends beyond it ends the
		// search.
		if (next > headSize)
			return false;
		at = static_cast<std::size_t>(next);
	}
	return false;
}
