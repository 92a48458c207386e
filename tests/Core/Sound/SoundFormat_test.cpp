#include <gtest/gtest.h>

#include <vector>

#include "Core/Sound/AudioFormat.h"
#include "Core/Sound/SoundFixtures.h"

namespace {

std::vector<std::uint8_t> Frame(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::size_t size)
{
	std::vector<std::uint8_t> frame(size, 0);
	frame[0] = 0xFF;
	frame[1] = b1;
	frame[2] = b2;
	frame[3] = b3;
	return frame;
}

}  // namespace

TEST(SoundFormat, Mp3FrameHeaders)
{
	const struct {
		std::uint8_t b1, b2, b3;
		bool valid;
		int layer, bitRate, sampleRate, channels, frameBytes;
	} cases[] = {
		{0xFB, 0x90, 0x44, true, 3, 128000, 44100, 2, 417},  // MPEG-1 layer III, 128 kbit/s
		{0xFB, 0x92, 0xC4, true, 3, 128000, 44100, 1, 418},  // padded, mono
		{0xF3, 0x84, 0x44, true, 3, 64000, 24000, 2, 192},   // MPEG-2: 576 samples per frame
		{0xE3, 0x84, 0x44, true, 3, 64000, 12000, 2, 384},   // MPEG-2.5
		{0xFD, 0x90, 0x44, true, 2, 160000, 44100, 2, 522},  // layer II
		{0xEB, 0x90, 0x44, false, 0, 0, 0, 0, 0},  // reserved version
		{0xF9, 0x90, 0x44, false, 0, 0, 0, 0, 0},  // reserved layer
		{0xFB, 0x00, 0x44, false, 0, 0, 0, 0, 0},  // free bit rate
		{0xFB, 0xF0, 0x44, false, 0, 0, 0, 0, 0},  // bad bit rate
		{0xFB, 0x9C, 0x44, false, 0, 0, 0, 0, 0},  // reserved sample rate
		{0x7B, 0x90, 0x44, false, 0, 0, 0, 0, 0},  // no sync
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << std::hex << int(c.b1) << " " << int(c.b2));
		const auto bytes = Frame(c.b1, c.b2, c.b3, 4);
		Mp3FrameHeader header;
		ASSERT_EQ(ParseMp3FrameHeader(bytes.data(), bytes.size(), header), c.valid);
		if (!c.valid)
			continue;
		EXPECT_EQ(header.layer, c.layer);
		EXPECT_EQ(header.bitRate, c.bitRate);
		EXPECT_EQ(header.sampleRate, c.sampleRate);
		EXPECT_EQ(header.channels, c.channels);
		EXPECT_EQ(header.frameBytes, c.frameBytes);
	}
	Mp3FrameHeader header;
	const auto bytes = Frame(0xFB, 0x90, 0x44, 4);
	EXPECT_FALSE(ParseMp3FrameHeader(bytes.data(), 3, header));
}

TEST(SoundFormat, Mp3AudioStartSkipsTheTagAndFalseSyncs)
{
	// An ID3v2 tag of 20 body bytes, a stray sync, then two real frames.
	std::vector<std::uint8_t> file = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 20};
	file.resize(30, 0);
	file.insert(file.end(), {0xFF, 0xFB, 0x90, 0x44, 0x12});  // a header not followed by a frame
	const std::size_t firstFrame = file.size();
	for (int i = 0; i < 2; ++i) {
		const auto frame = Frame(0xFB, 0x90, 0x44, 417);
		file.insert(file.end(), frame.begin(), frame.end());
	}
	EXPECT_EQ(Id3TagBytes(file.data(), file.size()), 30u);
	EXPECT_EQ(DetectAudioFileKind(file.data(), file.size()), AudioFileKind::Mp3);
	Mp3FrameHeader first;
	EXPECT_EQ(FindMp3AudioStart(file.data(), file.size(), first), long(firstFrame));
	EXPECT_EQ(first.sampleRate, 44100);
	// Without a frame anywhere: none.
	std::vector<std::uint8_t> silence(2000, 0);
	EXPECT_EQ(FindMp3AudioStart(silence.data(), silence.size(), first), -1);
	EXPECT_EQ(DetectAudioFileKind(silence.data(), silence.size()), AudioFileKind::Unknown);
	// A tag size with a top bit set is no tag.
	std::vector<std::uint8_t> notTag = {'I', 'D', '3', 4, 0, 0, 0x80, 0, 0, 0};
	EXPECT_EQ(Id3TagBytes(notTag.data(), notTag.size()), 0u);
}

TEST(SoundFormat, WaveLayouts)
{
	fixture::WaveOptions stereo8;
	stereo8.channels = 2;
	stereo8.bitsPerSample = 8;
	stereo8.frames = 100;
	stereo8.extraChunkBeforeData = true;
	const auto file = fixture::MakeWave(stereo8);
	WaveLayout layout;
	ASSERT_TRUE(ParseWaveLayout(file.data(), file.size(), file.size(), layout));
	EXPECT_EQ(layout.channels, 2);
	EXPECT_EQ(layout.bitsPerSample, 8);
	EXPECT_EQ(layout.blockAlign, 2);
	EXPECT_EQ(layout.dataBytes, 200u);
	EXPECT_EQ(layout.dataOffset, file.size() - 200);
	// A data size beyond the file is cut to what is there, in whole frames.
	ASSERT_TRUE(ParseWaveLayout(file.data(), file.size(), file.size() - 51, layout));
	EXPECT_EQ(layout.dataBytes, 148u);

	fixture::WaveOptions adpcm;
	adpcm.formatTag = 2;
	adpcm.extensionBytes = 4;
	fixture::WaveOptions wide;
	wide.bitsPerSample = 24;
	fixture::WaveOptions surround;
	surround.channels = 6;
	for (const auto& options : {adpcm, wide, surround}) {
		const auto bytes = fixture::MakeWave(options);
		EXPECT_FALSE(ParseWaveLayout(bytes.data(), bytes.size(), bytes.size(), layout));
	}
	// The head given must hold the chunks up to the samples.
	EXPECT_FALSE(ParseWaveLayout(file.data(), 30, file.size(), layout));
	auto huge = file;
	huge[16] = 0xFF;  // a "fmt " chunk claiming far more than the head
	huge[17] = 0xFF;
	EXPECT_FALSE(ParseWaveLayout(huge.data(), huge.size(), huge.size(), layout));
}
