/*
 * Checks MP3 and WAVE decoding, then playback on an audio device. The suite writes its media into
 * one temporary folder before the first test and deletes that folder after the last, while each
 * test opens a device of its own. Decoding tests pull frames from a sample source until a read
 * returns nothing; playback tests hand such a source to an output stream and wait on its position,
 * repeat count or playing state. Lengths and positions are counted in frames, so the expected
 * values scale with the sample rate the source reports.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Core/Sound/AudioStream.h"
#include "Core/Sound/MusicFixtures.h"

namespace {

using fixture::WaveOptions;

// The media every test here shares, made once: 2 s and 0.3 s tones as MP3, and a WAVE.
class MusicStream : public ::testing::Test {
protected:
	static void SetUpTestSuite()
	{
		char temp[MAX_PATH];
		GetTempPathA(MAX_PATH, temp);
		folder = std::string(temp) + "zelt_MusicStream";
		CreateDirectoryA(folder.c_str(), nullptr);
		WaveOptions longTone;
		longTone.channels = 2;
		longTone.sampleRate = 44100;
		longTone.frames = 88200;
		madeLong = fixture::MakeMp3(folder + "\\long.mp3", longTone, 96);
		WaveOptions shortTone;
		shortTone.sampleRate = 22050;
		shortTone.frames = 6615;
		madeShort = fixture::MakeMp3(folder + "\\short.mp3", shortTone, 32);
		fixture::WriteBytes(folder + "\\tone.wav", fixture::MakeWave(shortTone));
		// 5000 equal bytes under an .mp3 name: the file exists and can be read, so only its
		// content can make opening fail.
		fixture::WriteBytes(folder + "\\garbage.mp3", std::vector<std::uint8_t>(5000, 0x5A));
	}

	// Removes the folder with all its contents, so files a test adds, such as cut.mp3, need no
	// cleanup of their own.
	static void TearDownTestSuite() { fixture::TestFolder::Remove(folder); }

	void SetUp() override
	{
		// A fatal failure here keeps the test body from running, so a missing encoder shows up as
		// this message and not as decoding errors.
		ASSERT_TRUE(madeLong && madeShort) << "lame did not produce the test MP3s";
		device = audio::OpenDevice();
		ASSERT_TRUE(device);
	}

	static std::string Path(const char* name) { return folder + "\\" + name; }

	static std::string folder;
	static bool madeLong;
	static bool madeShort;
	audio::Ref<audio::AudioDevice> device;
};

std::string MusicStream::folder;
bool MusicStream::madeLong = false;
bool MusicStream::madeShort = false;

}  // namespace

TEST_F(MusicStream, Mp3DecodesThroughTheSystemCodec)
{
	audio::Ref<audio::SampleSource> source = audio::OpenSampleSource(Path("long.mp3").c_str());
	ASSERT_TRUE(source);
	EXPECT_EQ(source->Format().channels, 2);
	const int rate = source->Format().sampleRate;  // the encoder may resample for its bit rate
	ASSERT_GE(rate, 8000);
	// Read counts frames, not samples: 4096 stereo frames need 8192 values.
	std::vector<std::int16_t> frames(4096 * 2);
	long total = 0;
	int peak = 0;
	for (int got; (got = source->Read(4096, frames.data())) > 0;) {
		total += got;
		for (int i = 0; i < got * 2; ++i)
			peak = std::max(peak, std::abs(int(frames[i])));
	}
	// Two seconds, give or take the encoder's padding frames.
	EXPECT_GT(total, rate * 2 * 95 / 100);
	// At 44100 Hz the two bounds are 83790 and 97020 frames around the nominal 88200.
	EXPECT_LT(total, rate * 2 * 110 / 100);
	EXPECT_GT(peak, 3000);  // the tone is there, not silence
	// Reset starts the same samples again.
	ASSERT_TRUE(source->Reset());
	long again = 0;
	for (int got; (got = source->Read(4096, frames.data())) > 0;)
		again += got;
	EXPECT_EQ(again, total);
}

TEST_F(MusicStream, UnreadableFilesGiveNoSource)
{
	EXPECT_FALSE(audio::OpenSampleSource(Path("missing.mp3").c_str()));
	EXPECT_FALSE(audio::OpenSampleSource(Path("garbage.mp3").c_str()));
	EXPECT_FALSE(audio::OpenSampleSource(nullptr));
	// The same tone as short.mp3 but unencoded, so rate and channel count must match exactly what
	// was written.
	audio::Ref<audio::SampleSource> wave = audio::OpenSampleSource(Path("tone.wav").c_str());
	ASSERT_TRUE(wave);
	EXPECT_EQ(wave->Format().sampleRate, 22050);
	EXPECT_EQ(wave->Format().channels, 1);
}

TEST_F(MusicStream, TruncatedMp3PlaysWhatItHoldsAndEnds)
{
	std::FILE* file = std::fopen(Path("long.mp3").c_str(), "rb");
	ASSERT_NE(file, nullptr);
	std::vector<std::uint8_t> bytes(6000);
	// Shrinks the buffer to the bytes really read, so a shorter file would not be padded with
	// zeros.
	bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
	std::fclose(file);
	ASSERT_TRUE(fixture::WriteBytes(Path("cut.mp3"), bytes));
	audio::Ref<audio::SampleSource> source = audio::OpenSampleSource(Path("cut.mp3").c_str());
	ASSERT_TRUE(source);
	std::vector<std::int16_t> frames(4096 * 2);
	long total = 0;
	// The turn limit keeps a source that never ends from hanging the test; 1000 full reads would
	// give 4096000 frames and fail the check below.
	for (int got, turns = 0; (got = source->Read(4096, frames.data())) > 0 && turns < 1000; ++turns)
		total += got;
	EXPECT_LT(total, 88200 / 2);
}

TEST_F(MusicStream, StreamLoopsAndStops)
{
	audio::Ref<audio::SampleSource> source = audio::OpenSampleSource(Path("short.mp3").c_str());
	ASSERT_TRUE(source);
	// At 22050 Hz this is 22050 * 3 / 10 = 6615 frames.
	const std::uint64_t onePass = std::uint64_t(source->Format().sampleRate) * 3 / 10;  // 0.3 s
	audio::Ref<audio::OutputStream> stream = device->OpenStream(source);
	ASSERT_TRUE(stream);
	stream->SetRepeat(true);
	stream->SetVolume(0.5f);
	EXPECT_FLOAT_EQ(stream->GetVolume(), 0.5f);
	stream->Play();
	EXPECT_TRUE(stream->IsPlaying());
	EXPECT_TRUE(fixture::WaitFor([&] { return stream->GetRepeatCount() >= 2; }));
	EXPECT_TRUE(stream->IsPlaying());
	// The position must keep counting across repeats; if it went back to zero with each pass, it
	// would hardly get beyond this length.
	EXPECT_TRUE(fixture::WaitFor([&] { return stream->GetPosition() > onePass; }));  // played past one pass
	stream->Stop();
	EXPECT_FALSE(stream->IsPlaying());
}

TEST_F(MusicStream, WithoutRepeatTheStreamEndsByItself)
{
	audio::Ref<audio::SampleSource> source = audio::OpenSampleSource(Path("short.mp3").c_str());
	ASSERT_TRUE(source);
	const std::uint64_t onePass = std::uint64_t(source->Format().sampleRate) * 3 / 10;
	audio::Ref<audio::OutputStream> stream = device->OpenStream(source);
	ASSERT_TRUE(stream);
	stream->Play();
	EXPECT_TRUE(fixture::WaitFor([&] { return !stream->IsPlaying(); }));
	EXPECT_EQ(stream->GetRepeatCount(), 0);
	// The margins leave room for encoder padding: at 22050 Hz the end must lie between 5953 and
	// 13230 frames.
	EXPECT_GT(stream->GetPosition(), onePass * 9 / 10);
	EXPECT_LT(stream->GetPosition(), onePass * 2);
}

TEST_F(MusicStream, StopKeepsThePositionForTheNextPlay)
{
	audio::Ref<audio::OutputStream> stream = device->OpenStream(audio::OpenSampleSource(Path("long.mp3").c_str()));
	ASSERT_TRUE(stream);
	stream->Play();
	// 4410 frames are 0.1 s at 44100 Hz, enough to make the stopped position clearly different
	// from the start.
	ASSERT_TRUE(fixture::WaitFor([&] { return stream->GetPosition() > 4410; }));
	stream->Stop();
	const std::uint64_t paused = stream->GetPosition();
	Sleep(100);
	EXPECT_EQ(stream->GetPosition(), paused);  // nothing moves while stopped
	stream->Play();
	EXPECT_TRUE(fixture::WaitFor([&] { return stream->GetPosition() > paused + 2205; }));
	EXPECT_LT(stream->GetPosition(), paused + 88200);
	stream->Reset();
	// The stream was past 4410 frames when stopped, so a lower reading means Reset moved it back.
	// It is read at once because the stream was playing until then.
	EXPECT_LT(stream->GetPosition(), paused);
}
