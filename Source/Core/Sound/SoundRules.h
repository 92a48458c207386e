#pragma once
// The volume rules of the sound classes: the settings they read, the DirectSound volume
// of each class and the view attenuation of positioned effects. Portable.
#include <cstdint>

#include "Core/Sound/SoundNames.h"

// The sound settings as read at each play (volumes in hundredths of a decibel, -5000..0).
struct SoundSettings {
	bool useSoundEffect = true;
	bool useVoice = true;
	int buttonVolume = -500;
	int effectVolume = 0;
	int voiceVolume = 0;
};

// Where the camera looks, for the attenuation of positioned effects (world coordinates,
// field of view in radians).
struct SoundViewPoint {
	float eye[3] = {0, 0, 0};
	float lookAt[3] = {0, 0, 1};
	float fieldOfView = 0.5235988f;
};

// The quietest volume DirectSound knows: silence.
constexpr int SOUND_SILENT_VOLUME = -10000;

// Whether the class switch of id lets it play (button and effect sounds follow
// useSoundEffect, both voice classes useVoice). False for an id above 426.
bool SoundClassEnabled(std::uint32_t id, const SoundSettings& settings);

// The volume of an id played without position, by class; advisor voices are
// (9 x voiceVolume - 10000) / 10, truncated toward zero.
int SoundClassVolume(std::uint32_t id, const SoundSettings& settings);

// The volume of an effect at position: full inside the field of view, fading linearly
// to silence over the next 60 degrees off the view direction.
int AttenuatedEffectVolume(int effectVolume, const SoundViewPoint& view, const float position[3]);
