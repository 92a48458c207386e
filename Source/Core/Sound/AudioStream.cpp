/*
 * Plays sample sources through looping DirectSound buffers of about one second, topped up every 20
 * ms by one feeder thread per device. The thread calls Feed on the registered streams; Feed counts
 * what the play cursor passed, then fills the freed room from the source. One mutex in the device
 * guards the stream list and the streams' state, so calls from outside take turns with the feeder.
 * A stream holds a counted reference to its device, but the device holds plain pointers that
 * streams add and remove themselves, so the two do not keep each other alive.
 */
#include "Core/Sound/AudioStream.h"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "Core/Sound/AudioComRef.h"

namespace audio {

namespace {

constexpr DWORD BUFFER_MILLISECONDS = 1000;  // far more than the feeder's longest pause
constexpr auto FEED_INTERVAL = std::chrono::milliseconds(20);
constexpr int MAX_CHANNELS = 2;
constexpr int MAX_SAMPLE_RATE = 192000;

// 0.0 to 1.0 as hundredths of a decibel: 20 log10 of the amplitude, silence at 0.
LONG ToDirectSoundVolume(float volume)
{
	if (volume <= 0.0f)
		return DSBVOLUME_MIN;
	// An amplitude of 0.5 gives about -602, that is -6.02 dB, and 1.0 gives 0.
	const double level = 2000.0 * std::log10(double(volume));
	return static_cast<LONG>(std::clamp(level, double(DSBVOLUME_MIN), double(DSBVOLUME_MAX)));
}

class DsStream;

class DsDevice final : public AudioDevice {
public:
	explicit DsDevice(IDirectSound* created) : sound(created) {}
	~DsDevice() override
	{
		{
			std::lock_guard<std::mutex> lock(mutex);
			// Set under the mutex so that the feeder cannot test the flag, find it false and then
			// miss the wake-up. The join that follows keeps the members alive until the thread is
			// done with them.
			quitting = true;
		}
		wake.notify_all();
		if (feeder.joinable())
			feeder.join();
	}

	// False when no thread could be started.
	bool Start()
	{
		try {
			feeder = std::thread([this] {
				try {
					FeedLoop();
				} catch (...) {
					// nothing may leave a thread routine; the streams simply stop being fed
				}
			});
		} catch (...) {
			return false;
		}
		return true;
	}
	Ref<OutputStream> OpenStream(const Ref<SampleSource>& source) override;

	std::mutex& Mutex() { return mutex; }
	// Both under the mutex.
	void Register(DsStream* stream) { streams.push_back(stream); }
	void Unregister(DsStream* stream) { streams.erase(std::remove(streams.begin(), streams.end(), stream), streams.end()); }

private:
	void FeedLoop();

	AudioComRef<IDirectSound> sound;
	std::mutex mutex;
	std::condition_variable wake;
	std::vector<DsStream*> streams;
	bool quitting = false;
	std::thread feeder;
};

class DsStream final : public OutputStream {
public:
	DsStream(DsDevice* device, const Ref<SampleSource>& source, IDirectSoundBuffer* buffer, DWORD size)
		: device(device), source(source), buffer(buffer), size(size), frameBytes(DWORD(source->Format().FrameBytes()))
	{
		// Once registered, the stream may get its Feed call at any moment; Feed returns at once
		// until Play sets playing.
		std::lock_guard<std::mutex> lock(device->Mutex());
		device->Register(this);
	}
	~DsStream() override
	{
		// Holding the mutex means the feeder is not inside Feed, and after Unregister it no longer
		// knows the stream. The lock ends with this body, before the members are destroyed,
		// because dropping the device reference may free the mutex itself.
		std::lock_guard<std::mutex> lock(device->Mutex());
		device->Unregister(this);
		buffer->Stop();
	}

	void Play() override
	{
		std::lock_guard<std::mutex> lock(device->Mutex());
		if (playing)
			return;
		if (finished)
			Rewind();
		// A new or rewound stream has nothing queued and gets a full buffer before it sounds.
		// After a pause the bytes still queued simply play on.
		if (queued == 0)
			Fill(size);
		DWORD write = 0;
		buffer->GetCurrentPosition(&lastPlay, &write);
		playing = SUCCEEDED(buffer->Play(0, 0, DSBPLAY_LOOPING));
	}

	void Stop() override
	{
		std::lock_guard<std::mutex> lock(device->Mutex());
		if (!playing)
			return;
		buffer->Stop();
		// Counted before playing turns false, because GetPosition stops looking at the cursor from
		// then on.
		Account();
		playing = false;
	}

	bool IsPlaying() override
	{
		std::lock_guard<std::mutex> lock(device->Mutex());
		return playing;
	}

	void Reset() override
	{
		std::lock_guard<std::mutex> lock(device->Mutex());
		// A playing stream starts again from the first frame; a paused one is refilled but stays
		// silent until Play.
		const bool wasPlaying = playing;
		buffer->Stop();
		playing = false;
		Rewind();
		Fill(size);
		if (wasPlaying) {
			lastPlay = 0;
			playing = SUCCEEDED(buffer->Play(0, 0, DSBPLAY_LOOPING));
		}
	}

	void SetRepeat(bool value) override
	{
		std::lock_guard<std::mutex> lock(device->Mutex());
		repeat = value;
	}
	bool GetRepeat() override
	{
		std::lock_guard<std::mutex> lock(device->Mutex());
		return repeat;
	}

	void SetVolume(float value) override
	{
		std::lock_guard<std::mutex> lock(device->Mutex());
		volume = std::clamp(value, 0.0f, 1.0f);
		buffer->SetVolume(ToDirectSoundVolume(volume));
	}
	float GetVolume() override
	{
		std::lock_guard<std::mutex> lock(device->Mutex());
		return volume;
	}

	std::uint64_t GetPosition() override
	{
		std::lock_guard<std::mutex> lock(device->Mutex());
		if (playing)
			Account();
		return position;
	}
	int GetRepeatCount() override
	{
		std::lock_guard<std::mutex> lock(device->Mutex());
		return repeats;
	}

	// The feeder's turn, under the device mutex: count what played, refill what did.
	void Feed()
	{
		if (!playing)
			return;
		Account();
		// The end comes when the last sample byte has been played, not when the source runs dry.
		// The silence queued behind the samples covers the time until this turn, so the looping
		// buffer does not repeat old sound.
		if (sourceDone && dataQueued == 0) {
			buffer->Stop();
			playing = false;
			finished = true;
			return;
		}
		const DWORD room = (size - queued) / frameBytes * frameBytes;
		if (room > 0)
			Fill(room);
	}

private:
	// Counts the bytes the play cursor passed since the last look.
	void Account()
	{
		DWORD play = 0;
		DWORD write = 0;
		if (FAILED(buffer->GetCurrentPosition(&play, &write)))
			return;
		// Adding size first keeps the unsigned difference right when the cursor has wrapped: with
		// size 1000, lastPlay 900 and play 100 it gives 200. A full lap between two looks would
		// count as 0, so looks must come more often than once per buffer length.
		DWORD advanced = (play + size - lastPlay) % size;
		lastPlay = play;
		// After a long delay the cursor may have passed more than was written; the limit keeps
		// queued from wrapping below zero.
		advanced = std::min(advanced, queued);
		queued -= advanced;
		// Samples always come before the silence written after the source's end.
		const DWORD dataPlayed = std::min(advanced, dataQueued);
		dataQueued -= dataPlayed;
		position += dataPlayed / frameBytes;
	}

	// Both callers have the buffer stopped by now and fill it again afterwards. Repeat and volume
	// are settings and stay as they are.
	void Rewind()
	{
		source->Reset();
		sourceDone = false;
		finished = false;
		justRestarted = false;
		writeOffset = 0;
		queued = 0;
		dataQueued = 0;
		position = 0;
		repeats = 0;
		lastPlay = 0;
		buffer->SetCurrentPosition(0);
	}

	// Writes bytes (whole frames) at the write offset.
	void Fill(DWORD bytes)
	{
		void* first = nullptr;
		void* second = nullptr;
		DWORD firstBytes = 0;
		DWORD secondBytes = 0;
		// A range that crosses the buffer's end comes back in two parts: with size 1000, offset
		// 900 and 300 bytes, they are 100 and 200 bytes long.
		HRESULT result = buffer->Lock(writeOffset, bytes, &first, &firstBytes, &second, &secondBytes, 0);
		if (result == DSERR_BUFFERLOST) {
			buffer->Restore();
			result = buffer->Lock(writeOffset, bytes, &first, &firstBytes, &second, &secondBytes, 0);
		}
		// Nothing has been counted yet, so the room stays free and the feeder's next turn tries
		// again.
		if (FAILED(result))
			return;
		Produce(static_cast<std::uint8_t*>(first), firstBytes);
		if (second)
			Produce(static_cast<std::uint8_t*>(second), secondBytes);
		buffer->Unlock(first, firstBytes, second, secondBytes);
		writeOffset = (writeOffset + firstBytes + secondBytes) % size;
		queued += firstBytes + secondBytes;
	}

	// Fills the range with samples, restarting the source on repeat, and pads the rest with
	// silence. Once sourceDone is set, further calls write silence only, so dataQueued can only
	// fall, which is what lets Feed see the end.
	void Produce(std::uint8_t* out, DWORD bytes)
	{
		DWORD done = 0;
		while (done + frameBytes <= bytes && !sourceDone) {
			const int got = source->Read(int((bytes - done) / frameBytes), out + done);
			if (got > 0) {
				done += DWORD(got) * frameBytes;
				dataQueued += DWORD(got) * frameBytes;
				justRestarted = false;
				continue;
			}
			// A source that yields nothing right after a restart would spin: end it.
			if (repeat && !justRestarted && source->Reset()) {
				// Counted when the restart is read, which can be up to a buffer's length before it
				// is heard.
				++repeats;
				justRestarted = true;
				continue;
			}
			sourceDone = true;
		}
		std::memset(out + done, 0, bytes - done);
	}

	// Declared first and so destroyed last, after the buffer that was made from its DirectSound
	// object.
	Ref<DsDevice> device;
	Ref<SampleSource> source;
	AudioComRef<IDirectSoundBuffer> buffer;
	const DWORD size;
	const DWORD frameBytes;
	DWORD writeOffset = 0;
	DWORD lastPlay = 0;
	DWORD queued = 0;      // bytes written and not yet played
	DWORD dataQueued = 0;  // of those, bytes of samples (the rest is closing silence)
	std::uint64_t position = 0;
	int repeats = 0;
	float volume = 1.0f;
	bool repeat = false;
	bool playing = false;
	bool sourceDone = false;
	bool finished = false;
	bool justRestarted = false;
};

void DsDevice::FeedLoop()
{
	std::unique_lock<std::mutex> lock(mutex);
	while (!quitting) {
		// The wait gives up the mutex, which is when other calls get their turn. The predicate
		// keeps a spurious wake-up from ending the pause early.
		wake.wait_for(lock, FEED_INTERVAL, [this] { return quitting; });
		if (quitting)
			break;
		for (DsStream* stream : streams)
			stream->Feed();
	}
}

Ref<OutputStream> DsDevice::OpenStream(const Ref<SampleSource>& source)
{
	if (!source)
		return {};
	const SampleFormat format = source->Format();
	if (format.channels < 1 || format.channels > MAX_CHANNELS || format.sampleRate < 1 || format.sampleRate > MAX_SAMPLE_RATE)
		return {};
	WAVEFORMATEX wave{};
	wave.wFormatTag = WAVE_FORMAT_PCM;
	wave.nChannels = WORD(format.channels);
	wave.nSamplesPerSec = DWORD(format.sampleRate);
	wave.wBitsPerSample = 16;
	wave.nBlockAlign = WORD(format.FrameBytes());
	wave.nAvgBytesPerSec = wave.nSamplesPerSec * wave.nBlockAlign;
	DSBUFFERDESC description{};
	description.dwSize = sizeof description;
	// SetVolume needs the volume control flag, and Account relies on the more exact play cursor
	// that GETCURRENTPOSITION2 asks for.
	description.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS;
	// Cut to whole frames so that no frame straddles the buffer's end: 44100 Hz stereo gives
	// 176400 bytes. At the highest rate allowed the product is 192000 x 4 x 1000 = 768000000,
	// which still fits 32 bits.
	description.dwBufferBytes = std::max<DWORD>(wave.nAvgBytesPerSec * BUFFER_MILLISECONDS / 1000 / wave.nBlockAlign * wave.nBlockAlign, DSBSIZE_MIN);
	description.lpwfxFormat = &wave;
	IDirectSoundBuffer* buffer = nullptr;
	if (FAILED(sound->CreateSoundBuffer(&description, &buffer, nullptr)) || !buffer)
		return {};
	return Ref<OutputStream>(new DsStream(this, source, buffer, description.dwBufferBytes));
}

}  // namespace

Ref<AudioDevice> OpenDevice()
{
	IDirectSound* sound = nullptr;
	if (FAILED(DirectSoundCreate(nullptr, &sound, nullptr)) || !sound)
		return {};
	// The music needs no say over the primary format; the desktop window serves as the
	// cooperative window, and the stream buffers play whatever window has the focus.
	if (FAILED(sound->SetCooperativeLevel(GetDesktopWindow(), DSSCL_NORMAL))) {
		sound->Release();
		return {};
	}
	auto* device = new DsDevice(sound);
	// This first reference makes a failed Start delete the device on return, and the DirectSound
	// object with it.
	Ref<AudioDevice> held(device);
	if (!device->Start())
		return {};
	return held;
}

}  // namespace audio
