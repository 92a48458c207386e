/*
 * Copies values out of the global Config at each call and caches none, so a changed setting counts
 * from the next read.
 */
#include "Core/Sound/SoundSettingsSource.h"

#include "Core/Data/ClientConfig.h"
#include "Core/Data/StringTable.h"
#include "Core/Util/Formatter.h"

namespace {
constexpr std::uint32_t NO_DRIVER_TEXT = 13;
constexpr std::uint32_t DEVICE_ERROR_TEXT = 14;
}  // namespace

SoundSettings CurrentSoundSettings()
{
	SoundSettings settings;
	settings.useSoundEffect = Config.useSoundEffect;
	settings.useVoice = Config.useVoice;
	settings.buttonVolume = Config.buttonVolume;
	settings.effectVolume = Config.effectVolume;
	settings.voiceVolume = Config.voiceVolume;
	return settings;
}

int CurrentMusicVolumeSetting()
{
	// Returned unscaled; InitSound turns it into a 0..1 level, so -2500 becomes 0.5.
	return Config.volume;
}

bool MusicEnabledSetting()
{
	return Config.useBgm;
}

std::wstring SoundDeviceErrorText(bool noDriver, std::int32_t code)
{
	const kr::RangeW text = GameStringTable.Text(0, noDriver ? NO_DRIVER_TEXT : DEVICE_ERROR_TEXT);
	kr::TempWString message = kr::format(text, code);
	// Copies by pointer and count, so the returned string outlives the temporary message.
	return std::wstring(message.Data(), message.Data() + message.Count());
}
