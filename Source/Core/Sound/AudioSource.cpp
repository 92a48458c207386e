/*
 * Tells a sound file's format from its first bytes and hands back a source of 16-bit PCM frames.
 * PCM WAVE data is read here straight from the file, while MP3 data is passed on to OpenMp3Source.
 * The open file goes to the source that takes it, so OpenSampleSource closes it only when there is
 * none to take it. A WAVE source counts the bytes it has read beside the file's own position, and
 * Reset sets both back together.
 */
#include "Core/Sound/AudioSource.h"

#include <vector>

#include "Core/Sound/AudioFormat.h"

namespace audio {

namespace {

// Enough of a file's start to hold its WAVE chunks before the samples.
constexpr std::size_t HEAD_BYTES = 4096;

// PCM samples read straight from a WAVE file; 8-bit samples are widened to 16 bits.
class WaveSource final : public SampleSource {
public:
	WaveSource(std::FILE* file, const WaveLayout& layout) : file(file), layout(layout) { Reset(); }
	~WaveSource() override { std::fclose(file); }

	SampleFormat Format() const override { return {layout.channels, layout.sampleRate}; }

	int Read(int frameCount, void* frames) override
	{
		const std::uint32_t fileFrameBytes = std::uint32_t(layout.blockAlign);
		// The division drops a partial last frame: 10 bytes left at 4 bytes a frame give 2 frames.
		const std::uint32_t framesLeft = (layout.dataBytes - position) / fileFrameBytes;
		const std::uint32_t wanted = frameCount < 0 ? 0 : std::uint32_t(frameCount) < framesLeft ? std::uint32_t(frameCount) : framesLeft;
		if (wanted == 0)
			return 0;
		if (layout.bitsPerSample == 16) {
			const std::size_t got = std::fread(frames, fileFrameBytes, wanted, file);
			position += std::uint32_t(got) * fileFrameBytes;
			return static_cast<int>(got);
		}
		narrow.resize(std::size_t(wanted) * fileFrameBytes);
		const std::size_t got = std::fread(narrow.data(), fileFrameBytes, wanted, file);
		auto* out = static_cast<std::int16_t*>(frames);
		// WAVE keeps 8-bit samples unsigned around 128, so 128 becomes 0, 0 becomes -32768 and 255
		// becomes 32512.
		for (std::size_t i = 0; i < got * fileFrameBytes; ++i)
			out[i] = static_cast<std::int16_t>((int(narrow[i]) - 128) << 8);
		position += std::uint32_t(got) * fileFrameBytes;
		return static_cast<int>(got);
	}

	bool Reset() override
	{
		position = 0;
		return std::fseek(file, long(layout.dataOffset), SEEK_SET) == 0;
	}

private:
	std::FILE* file;
	WaveLayout layout;
	std::uint32_t position = 0;  // bytes of sample data read
	std::vector<std::uint8_t> narrow;
};

}  // namespace

Ref<SampleSource> OpenSampleSource(const char* path)
{
	if (!path)
		return {};
	std::FILE* file = std::fopen(path, "rb");
	if (!file)
		return {};
	std::uint8_t head[HEAD_BYTES];
	const std::size_t headSize = std::fread(head, 1, sizeof head, file);
	long fileSize = -1;
	if (std::fseek(file, 0, SEEK_END) == 0)
		fileSize = std::ftell(file);
	// The file must be back at its start for OpenMp3Source, which reads the tag header from the
	// current position.
	if (fileSize < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
		std::fclose(file);
		return {};
	}
	switch (DetectAudioFileKind(head, headSize)) {
	case AudioFileKind::Wave: {
		WaveLayout layout;
		if (!ParseWaveLayout(head, headSize, std::uint64_t(fileSize), layout) || layout.dataBytes == 0)
			break;
		return Ref<SampleSource>(new WaveSource(file, layout));
	}
	case AudioFileKind::Mp3:
		return OpenMp3Source(file);
	case AudioFileKind::Unknown:
		break;
	}
	std::fclose(file);
	return {};
}

}  // namespace audio
