#pragma once
// Where the sound code reads the settings and texts it does not own: the sound and music
// settings of ClientConfig and the device error texts of the string table.
#include <cstdint>
#include <string>

#include "Core/Sound/SoundRules.h"

// The sound switches and volumes as they stand now.
SoundSettings CurrentSoundSettings();
// The `volume` setting (music level, -5000..0).
int CurrentMusicVolumeSetting();
// The `useBgm` setting.
bool MusicEnabledSetting();
// The message shown when the sound device cannot be created: string-table text 13 of
// group 0 when there is no driver, else text 14, with the code as a signed decimal.
std::wstring SoundDeviceErrorText(bool noDriver, std::int32_t code);
