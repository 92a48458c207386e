#pragma once
// Recognises the sound files the music layer can stream and reads their layout: RIFF
// WAVE with PCM samples, and MPEG audio layer III (with or without an ID3v2 tag). Only
// headers are read here; samples are decoded elsewhere. Portable.
#include <cstddef>
#include <cstdint>

enum class AudioFileKind { Unknown, Wave, Mp3 };

// The kind of a file from its first bytes (at least 12 are needed to tell anything): RIFF
// "WAVE", an ID3v2 tag, or MPEG layer III frames.
AudioFileKind DetectAudioFileKind(const std::uint8_t* head, std::size_t size);

// One MPEG audio frame header.
struct Mp3FrameHeader {
	int layer = 0;            // 1 to 3
	int bitRate = 0;          // bits per second
	int sampleRate = 0;       // samples per second
	int channels = 0;         // 1 or 2
	int frameBytes = 0;       // the whole frame, header included
	int samplesPerFrame = 0;  // per channel
	bool mpeg1 = false;       // MPEG-1 (else MPEG-2 or 2.5)
};

// Reads the 4-byte frame header at bytes; false for no sync, a reserved field or a free
// bit rate (which carries no frame length).
bool ParseMp3FrameHeader(const std::uint8_t* bytes, std::size_t size, Mp3FrameHeader& out);

// The size of an ID3v2 tag at bytes (header, body and footer), or 0 when there is none.
std::size_t Id3TagBytes(const std::uint8_t* bytes, std::size_t size);

// The offset of the first audio frame: past an ID3v2 tag when there is one, then the
// first sync whose frame is followed by another valid header (or ends the data), so that
// a stray sync pattern inside the tag's padding is not taken for audio. -1 when none is
// found within the given bytes.
long FindMp3AudioStart(const std::uint8_t* bytes, std::size_t size, Mp3FrameHeader& first);

// The layout of a PCM WAVE file.
struct WaveLayout {
	int channels = 0;
	int sampleRate = 0;
	int bitsPerSample = 0;
	int blockAlign = 0;
	std::uint32_t dataOffset = 0;
	std::uint32_t dataBytes = 0;  // clamped to what the file holds
};

// Reads the chunks of a WAVE file from its first bytes (head) and its total size. False
// unless it is RIFF "WAVE" with PCM 8- or 16-bit samples of 1 or 2 channels and a
// "data" chunk that starts within head.
bool ParseWaveLayout(const std::uint8_t* head, std::size_t headSize, std::uint64_t fileSize, WaveLayout& out);
