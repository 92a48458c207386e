#pragma once
// The music layer's output: the default sound device and the streamed sounds played on
// it, each a DirectSound buffer that a feeder thread keeps filled from a sample source.
// Play and stop keep the stream's position; repeat restarts the source at its end.
#include <cstdint>

#include "Core/Sound/AudioSource.h"

namespace audio {

class OutputStream : public RefCounted {
public:
	// Starts or continues playing from the current position.
	virtual void Play() = 0;
	// Pauses; the position is kept for the next Play.
	virtual void Stop() = 0;
	virtual bool IsPlaying() = 0;
	// Goes back to the source's first frame.
	virtual void Reset() = 0;
	virtual void SetRepeat(bool repeat) = 0;
	virtual bool GetRepeat() = 0;
	// 0.0 (silent) to 1.0 (full); other values are clamped.
	virtual void SetVolume(float volume) = 0;
	virtual float GetVolume() = 0;
	// Frames played since the start or the last Reset (across repeats).
	virtual std::uint64_t GetPosition() = 0;
	// How many times the source ran out and started again.
	virtual int GetRepeatCount() = 0;
};

class AudioDevice : public RefCounted {
public:
	// A stream fed from source (streamed, never decoded whole); null when the device
	// cannot make a buffer of the source's format.
	virtual Ref<OutputStream> OpenStream(const Ref<SampleSource>& source) = 0;
};

// The default output device; null when there is none.
Ref<AudioDevice> OpenDevice();

}  // namespace audio
