#pragma once
// The music layer's reference counting and its sample sources: a file opened with its
// format detected (PCM WAVE, or MP3 decoded by the system codec), read as 16-bit PCM.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace audio {

// Base of the layer's shared objects: freed when the last reference is released.
class RefCounted {
public:
	RefCounted() = default;
	RefCounted(const RefCounted&) = delete;
	RefCounted& operator=(const RefCounted&) = delete;
	void AddRef() { references.fetch_add(1, std::memory_order_relaxed); }
	void Release()
	{
		if (references.fetch_sub(1, std::memory_order_acq_rel) == 1)
			delete this;
	}

protected:
	virtual ~RefCounted() = default;

private:
	std::atomic<int> references{0};
};

// One counted reference; copying adds one, destruction releases one.
template <class T>
class Ref {
public:
	Ref() = default;
	Ref(T* object) : object(object)
	{
		if (object)
			object->AddRef();
	}
	Ref(const Ref& other) : Ref(other.object) {}
	Ref(Ref&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
	Ref& operator=(Ref other) noexcept
	{
		std::swap(object, other.object);
		return *this;
	}
	~Ref()
	{
		if (object)
			object->Release();
	}
	T* Get() const { return object; }
	T* operator->() const { return object; }
	explicit operator bool() const { return object != nullptr; }

private:
	T* object = nullptr;
};

// The sample layout a source delivers; samples are always signed 16-bit, interleaved.
struct SampleFormat {
	int channels = 0;
	int sampleRate = 0;
	int FrameBytes() const { return channels * 2; }
};

// A producer of PCM frames, read from one thread at a time.
class SampleSource : public RefCounted {
public:
	virtual SampleFormat Format() const = 0;
	// Reads up to frameCount frames into frames (room for frameCount x FrameBytes());
	// returns the frames read, 0 at the end or after a read error.
	virtual int Read(int frameCount, void* frames) = 0;
	// Goes back to the first frame; false when the source cannot.
	virtual bool Reset() = 0;
};

// Opens path (narrow text in the system code page) with its format detected from its
// first bytes. Null for a missing or unreadable file, an unknown or unsupported format.
Ref<SampleSource> OpenSampleSource(const char* path);

// The MP3 source over an open file (taken over, closed by the source); null when the
// file holds no MPEG layer III audio or the system has no codec for it.
Ref<SampleSource> OpenMp3Source(std::FILE* file);

}  // namespace audio
