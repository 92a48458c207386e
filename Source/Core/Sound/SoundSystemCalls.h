#pragma once
// The entry points through which every subsystem plays sounds, without platform
// headers. Results are HRESULT values: 0 when started (or quietly not played).
#include <cstdint>

#include "Core/Sound/SoundNames.h"

// What LoadSound gives back: the id loaded (0 on failure) and its clip length.
struct SoundClip {
	std::uint32_t id = 0;
	std::uint32_t lengthMs = 0;
};

// Loads "kvaro/sound/" + the name of id into its buffer; {0, 0} on any failure.
SoundClip LoadSound(std::uint32_t id);
// Plays id at position (3 floats, world coordinates, y up) or, when null, at the
// listener. Ids 0-33 interface, 34-202 effects, 203-402 unit voices, 403-426 advisor.
long PlaySoundById(std::uint32_t id, const float* position);
// The camera's eye, view direction and up vector (3 floats each); applied at the next play.
void SetSoundListener(const float* position, const float* front, const float* top);
// Releases the loaded buffers first to first + 20 (a voice set no longer in use).
void ReleaseVoiceBuffers(std::uint32_t first);
