/*
 * Decides from a sound id and the settings whether a sound may play and how loud, both by way of
 * SoundClassOf. A positioned effect's volume comes instead from its angle off the view direction;
 * distance plays no part. Nothing is stored between calls.
 */
#include "Core/Sound/SoundRules.h"

#include <algorithm>
#include <cmath>

namespace {
// 3 / pi: one over the 60-degree fade, in radians.
constexpr double FADE_PER_RADIAN = 0.95492965;
}  // namespace

bool SoundClassEnabled(std::uint32_t id, const SoundSettings& settings)
{
	switch (SoundClassOf(id)) {
	case SoundClass::Button:
	case SoundClass::Effect:
		return settings.useSoundEffect;
	case SoundClass::UnitVoice:
	case SoundClass::AdvisorVoice:
		return settings.useVoice;
	case SoundClass::Invalid:
		break;
	}
	return false;
}

int SoundClassVolume(std::uint32_t id, const SoundSettings& settings)
{
	switch (SoundClassOf(id)) {
	case SoundClass::Button:
		return settings.buttonVolume;
	case SoundClass::Effect:
		return settings.effectVolume;
	case SoundClass::UnitVoice:
		return settings.voiceVolume;
	case SoundClass::AdvisorVoice:
		// Nine tenths of the voice volume less 1000: 0 gives -1000, -5000 gives -5500.
		return (9 * settings.voiceVolume - 10000) / 10;
	case SoundClass::Invalid:
		break;
	}
	return SOUND_SILENT_VOLUME;
}

int AttenuatedEffectVolume(int effectVolume, const SoundViewPoint& view, const float position[3])
{
	double toLook[3];
	double toSound[3];
	for (int i = 0; i < 3; ++i) {
		toLook[i] = double(view.lookAt[i]) - view.eye[i];
		toSound[i] = double(position[i]) - view.eye[i];
	}
	const double lengths = std::sqrt(toLook[0] * toLook[0] + toLook[1] * toLook[1] + toLook[2] * toLook[2]) *
		std::sqrt(toSound[0] * toSound[0] + toSound[1] * toSound[1] + toSound[2] * toSound[2]);
	// A sound at the eye (or a camera without direction) has no angle: it is in view.
	double angle = 0.0;
	if (lengths > 0.0) {
		const double cosine = (toLook[0] * toSound[0] + toLook[1] * toSound[1] + toLook[2] * toSound[2]) / lengths;
		// Rounding can push the cosine just past 1, where acos would return NaN.
		angle = std::acos(std::clamp(cosine, -1.0, 1.0));
	}
	const double weight = std::clamp(1.0 + (view.fieldOfView / 2.0 - angle) * FADE_PER_RADIAN, 0.0, 1.0);
	// Scales the height above -10000: with a 30-degree field, 45 degrees off gives weight 0.5, so
	// volume 0 becomes about -5000.
	return static_cast<int>((effectVolume + 10000) * weight - 10000);
}
