// MP3 decoding through the system's audio compression manager (its MPEG layer III
// codec), behind the music layer's sample source.
#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Core/Sound/AudioFormat.h"
#include "Core/Sound/AudioSource.h"

namespace audio {

namespace {

constexpr std::size_t SEARCH_BYTES = 16384;  // where the first frame must begin, after a tag
constexpr DWORD INPUT_CHUNK = 8192;          // compressed bytes handed to the codec at a time
constexpr WORD MP3_CODEC_DELAY = 1393;       // the usual encoder delay, a hint for the codec

// Decodes on demand: Read copies from output and calls Decode when that is used up; Decode tops up
// input from the file, converts it and keeps what the codec left over. The prepared header points
// into both vectors, so they must not be resized while the codec is open. Until Open has succeeded
// there is no codec, and Read returns 0.
class Mp3AcmSource final : public SampleSource {
public:
	Mp3AcmSource(std::FILE* file, long audioStart, const Mp3FrameHeader& first)
		: file(file), audioStart(audioStart), first(first)
	{
	}
	~Mp3AcmSource() override
	{
		CloseCodec();
		std::fclose(file);
	}

	bool Open() { return Reset(); }

	SampleFormat Format() const override { return {first.channels, first.sampleRate}; }

	int Read(int frameCount, void* frames) override
	{
		const std::size_t frameBytes = std::size_t(Format().FrameBytes());
		const std::size_t wanted = frameCount > 0 ? std::size_t(frameCount) * frameBytes : 0;
		std::size_t copied = 0;
		auto* out = static_cast<std::uint8_t*>(frames);
		while (copied < wanted) {
			// Decoded bytes left over from one Read stay in output for the next, so callers may
			// ask for any number of frames.
			if (outputUsed == outputFilled && !Decode())
				break;
			const std::size_t take = std::min(wanted - copied, outputFilled - outputUsed);
			std::memcpy(out + copied, output.data() + outputUsed, take);
			outputUsed += take;
			copied += take;
		}
		// A codec that ends on a partial frame leaves bytes that make no whole frame.
		return static_cast<int>(copied / frameBytes);
	}

	bool Reset() override
	{
		// A fresh codec forgets the bit reservoir of the old position.
		CloseCodec();
		// The file goes back to the first audio frame, past any tag; the buffered input and output
		// belong to the old position and are dropped below.
		if (!OpenCodec() || std::fseek(file, audioStart, SEEK_SET) != 0)
			return false;
		inputFilled = 0;
		outputUsed = outputFilled = 0;
		fileDone = false;
		flushed = false;
		return true;
	}

private:
	bool OpenCodec()
	{
		MPEGLAYER3WAVEFORMAT mp3{};
		mp3.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
		mp3.wfx.nChannels = WORD(first.channels);
		mp3.wfx.nSamplesPerSec = DWORD(first.sampleRate);
		// The format is described from the first frame alone; 128000 bits per second become 16000
		// bytes per second.
		mp3.wfx.nAvgBytesPerSec = DWORD(first.bitRate / 8);
		mp3.wfx.nBlockAlign = 1;
		mp3.wfx.wBitsPerSample = 0;
		mp3.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
		mp3.wID = MPEGLAYER3_ID_MPEG;
		mp3.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
		mp3.nBlockSize = WORD(first.frameBytes);
		mp3.nFramesPerBlock = 1;
		mp3.nCodecDelay = MP3_CODEC_DELAY;
		WAVEFORMATEX pcm{};
		pcm.wFormatTag = WAVE_FORMAT_PCM;
		pcm.nChannels = WORD(first.channels);
		pcm.nSamplesPerSec = DWORD(first.sampleRate);
		pcm.wBitsPerSample = 16;
		pcm.nBlockAlign = WORD(first.channels * 2);
		pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;
		// The PCM side keeps the file's rate and channels, so the codec only decompresses. Opening
		// fails when no installed codec handles the pair.
		if (acmStreamOpen(&stream, nullptr, &mp3.wfx, &pcm, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) != MMSYSERR_NOERROR) {
			stream = nullptr;
			return false;
		}
		DWORD outputBytes = 0;
		if (acmStreamSize(stream, INPUT_CHUNK, &outputBytes, ACM_STREAMSIZEF_SOURCE) != MMSYSERR_NOERROR || outputBytes == 0)
			outputBytes = INPUT_CHUNK * 64;  // far above any bit rate's expansion
		input.assign(INPUT_CHUNK, 0);
		output.assign(outputBytes, 0);
		header = ACMSTREAMHEADER{};
		header.cbStruct = sizeof header;
		header.pbSrc = input.data();
		header.cbSrcLength = INPUT_CHUNK;
		header.pbDst = output.data();
		header.cbDstLength = outputBytes;
		if (acmStreamPrepareHeader(stream, &header, 0) != MMSYSERR_NOERROR) {
			// Closed and cleared here because CloseCodec takes a non-null stream to have a
			// prepared header.
			acmStreamClose(stream, 0);
			stream = nullptr;
			return false;
		}
		return true;
	}

	void CloseCodec()
	{
		if (!stream)
			return;
		// Unpreparing needs the lengths the header was prepared with, and Decode has since changed
		// the source length.
		header.cbSrcLength = INPUT_CHUNK;
		header.cbDstLength = DWORD(output.size());
		acmStreamUnprepareHeader(stream, &header, 0);
		acmStreamClose(stream, 0);
		stream = nullptr;
	}

	// Converts the next piece of the file; false at the end (or when the codec gives up).
	bool Decode()
	{
		if (!stream || flushed)
			return false;
		// The codec may take input without giving output yet, so a few rounds are allowed before
		// the source counts as ended.
		for (int attempt = 0; attempt < 4; ++attempt) {
			if (!fileDone && inputFilled < INPUT_CHUNK) {
				// Only the free part is read: if the codec used 8000 of 8192 bytes, the other 192
				// were moved to the front and up to 8000 new ones follow them.
				const std::size_t got = std::fread(input.data() + inputFilled, 1, INPUT_CHUNK - inputFilled, file);
				inputFilled += DWORD(got);
				fileDone = got == 0 || std::feof(file) || std::ferror(file);
			}
			header.cbSrcLength = inputFilled;
			header.cbSrcLengthUsed = 0;
			header.cbDstLengthUsed = 0;
			// Before the end only whole blocks are converted and the remainder waits for more
			// input; the last piece is converted to its end.
			const DWORD flags = fileDone ? ACM_STREAMCONVERTF_END : ACM_STREAMCONVERTF_BLOCKALIGN;
			if (acmStreamConvert(stream, &header, flags) != MMSYSERR_NOERROR) {
				// From here on Decode returns false at once, until Reset opens a new codec.
				flushed = true;
				return false;
			}
			// The limit keeps the subtraction below from wrapping if the codec reports more than
			// it was given.
			const DWORD used = header.cbSrcLengthUsed <= inputFilled ? header.cbSrcLengthUsed : inputFilled;
			std::memmove(input.data(), input.data() + used, inputFilled - used);
			inputFilled -= used;
			outputUsed = 0;
			outputFilled = header.cbDstLengthUsed <= output.size() ? header.cbDstLengthUsed : output.size();
			if (outputFilled > 0)
				return true;
			// At the file's end, no output together with no progress or no input left means that
			// nothing more will come.
			if (fileDone && (used == 0 || inputFilled == 0)) {
				flushed = true;
				return false;
			}
			// Bytes the codec will not take (damage inside the file): drop them.
			if (used == 0)
				inputFilled = 0;
		}
		flushed = true;
		return false;
	}

	std::FILE* file;
	long audioStart;
	Mp3FrameHeader first;
	HACMSTREAM stream = nullptr;
	ACMSTREAMHEADER header{};
	std::vector<std::uint8_t> input;
	std::vector<std::uint8_t> output;
	DWORD inputFilled = 0;
	std::size_t outputUsed = 0;
	std::size_t outputFilled = 0;
	bool fileDone = false;
	bool flushed = false;
};

}  // namespace

Ref<SampleSource> OpenMp3Source(std::FILE* file)
{
	std::uint8_t tagHead[10];
	std::size_t tag = 0;
	// The tag's size stands in its 10-byte header, so the body need not be read. A shorter file
	// leaves tag at 0.
	if (std::fread(tagHead, 1, sizeof tagHead, file) == sizeof tagHead)
		tag = Id3TagBytes(tagHead, sizeof tagHead);
	std::vector<std::uint8_t> search(SEARCH_BYTES);
	std::size_t got = 0;
	if (std::fseek(file, long(tag), SEEK_SET) == 0)
		got = std::fread(search.data(), 1, search.size(), file);
	Mp3FrameHeader first;
	// The offset counts from the end of the tag: a tag of 2000 bytes and an offset of 30 put the
	// first frame at 2030.
	const long offset = FindMp3AudioStart(search.data(), got, first);
	if (offset < 0) {
		std::fclose(file);
		return {};
	}
	// The source owns the file from here on. If Open fails, held deletes the source on return and
	// its destructor closes the file, so it must not be closed here as well.
	auto* source = new Mp3AcmSource(file, long(tag) + offset, first);
	Ref<SampleSource> held(source);
	if (!source->Open())
		return {};
	return held;
}

}  // namespace audio
