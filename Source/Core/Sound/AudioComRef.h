#pragma once
// One owned reference to a COM object (DirectSound devices and buffers), released once.
#include <utility>

template <class T>
class AudioComRef {
public:
	AudioComRef() = default;
	// Takes over a reference the caller already holds.
	explicit AudioComRef(T* object) : object(object) {}
	AudioComRef(const AudioComRef&) = delete;
	AudioComRef& operator=(const AudioComRef&) = delete;
	AudioComRef(AudioComRef&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
	AudioComRef& operator=(AudioComRef&& other) noexcept
	{
		if (this != &other)
			Reset(std::exchange(other.object, nullptr));
		return *this;
	}
	~AudioComRef() { Reset(); }

	// Releases the held object and takes over a reference to another one (or none).
	void Reset(T* replacement = nullptr)
	{
		if (object)
			object->Release();
		object = replacement;
	}
	T* Get() const { return object; }
	T* operator->() const { return object; }
	explicit operator bool() const { return object != nullptr; }
	// For the out-parameters of creation calls: releases what is held first.
	T** Receive()
	{
		Reset();
		return &object;
	}

private:
	T* object = nullptr;
};
