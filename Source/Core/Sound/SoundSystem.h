#pragma once
// The client's sound effects and voices over DirectSound: the device with its primary
// buffer and 3D listener, one loaded buffer per sound id, the list of playing copies with
// its overlap rules, the class volumes and the 3D placement of positioned sounds.
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <array>
#include <cstdint>
#include <list>

#include "Core/Sound/AudioComRef.h"
#include "Core/Sound/SoundNames.h"
#include "Core/Sound/SoundRules.h"
#include "Core/Sound/SoundSystemCalls.h"

// One buffer duplicated from a loaded buffer; reused for later plays, kept until shutdown.
struct SoundCopy {
	std::uint32_t id = 0;
	AudioComRef<IDirectSoundBuffer> buffer;
	bool positioned = false;  // last started as an effect at a world position (its level is its own)
};

// Answers where the camera looks when a positioned effect plays; false when there is no
// camera yet. The world view installs it; without one positioned effects play at the
// full effect volume.
using SoundViewQuery = bool (*)(SoundViewPoint& out);

class SoundSystem {
public:
	// The size field of the DirectSound 3D parameter blocks.
	static constexpr DWORD PARAMETER_BLOCK_SIZE = 64;
	// The distances within which a positioned sound is at full level, and beyond which muted.
	static constexpr float MIN_DISTANCE = 60.0f;
	static constexpr float MAX_DISTANCE = 150.0f;

	SoundSystem() = default;
	SoundSystem(const SoundSystem&) = delete;
	SoundSystem& operator=(const SoundSystem&) = delete;
	~SoundSystem() { Shutdown(); }

	// Takes over one reference to a created device and sets it up for window: cooperative
	// level (its failure throws kr::QuitException with the code), primary buffer and
	// listener (failures ignored). Nothing is loaded.
	void AttachDevice(IDirectSound* created, HWND window);
	// Primary buffer, 44.1 kHz 16-bit stereo format and listener; CO_E_NOTINITIALIZED
	// without a device.
	HRESULT CreatePrimarySoundBuffer();
	// Releases the loaded buffers, the copies, the primary buffer, the listener and the
	// device, in that order. Does not touch the music.
	void Shutdown();

	// Loads "kvaro/sound/" + the table entry of id into its loaded buffer. {0, 0} and no
	// buffer on any failure (no device, missing, truncated or unusable file).
	SoundClip LoadSound(std::uint32_t id);
	// Starts id, at position (3 floats, world coordinates) or at the listener when null.
	// The class switches and volumes are read from the settings at every play.
	// S_OK also when nothing played because of the device, a class switch or an overlap
	// rule; E_FAIL above 426; the DirectSound error when a call fails.
	HRESULT Play(std::uint32_t id, const float* position);
	// Records the listener placement (3-float vectors) for the next play.
	void SetListener(const float* position, const float* front, const float* top);
	// Releases the loaded buffers first to first + 20; copies keep their own buffers.
	void ReleaseVoiceBuffers(std::uint32_t first);

	void SetViewQuery(SoundViewQuery query) { viewQuery = query; }

	bool HasDevice() const { return static_cast<bool>(device); }
	IDirectSound* Device() const { return device.Get(); }
	IDirectSoundBuffer* LoadedBuffer(std::uint32_t id) const { return id < SOUND_COUNT ? loaded[id].Get() : nullptr; }
	const std::list<SoundCopy>& Copies() const { return copies; }
	const DS3DLISTENER& ListenerParameters() const { return listenerParameters; }
	bool HasListener() const { return static_cast<bool>(listener); }

private:
	HRESULT ChooseCopy(std::uint32_t id, SoundCopy*& chosen);
	HRESULT PlaceAndStart(SoundCopy& copy, const float* position);
	void CommitListener();

	AudioComRef<IDirectSound> device;
	AudioComRef<IDirectSoundBuffer> primary;
	AudioComRef<IDirectSound3DListener> listener;
	DS3DLISTENER listenerParameters{};
	float pendingPosition[3] = {};
	float pendingFront[3] = {};
	float pendingTop[3] = {};
	bool listenerPending = false;
	std::array<AudioComRef<IDirectSoundBuffer>, SOUND_COUNT> loaded;
	std::list<SoundCopy> copies;
	SoundViewQuery viewQuery = nullptr;
};

// The client's one sound system.
SoundSystem& TheSoundSystem();

// Creates the device for the game window, sets it up, loads the button and effect
// sounds and opens the music with the 13 tracks. A device that cannot be created shows
// the error dialog and leaves the client silent; a refused cooperative level throws
// kr::QuitException with the code.
void InitSound(HWND gameWindow);
// Releases everything, then closes the music.
void ShutdownSound();

// How InitSound creates the device (DirectSoundCreate for the default device unless a
// test installs another); null puts the default back.
using SoundDeviceFactory = HRESULT (*)(IDirectSound** created);
void SetSoundDeviceFactory(SoundDeviceFactory factory);
// Installs the camera query used by the view attenuation of positioned effects.
void SetSoundViewQuery(SoundViewQuery query);
