#pragma once
// The built-in table of the client's 427 sound files (under "kvaro/sound/") and the id
// ranges of the four sound classes. Portable: no platform headers.
#include <array>
#include <cstdint>
#include <string_view>

// Every sound id is an index into the name table.
constexpr std::uint32_t SOUND_COUNT = 427;

// First and last ids of each class; the "_start" and "_end" entries bound the groups.
constexpr std::uint32_t LAST_BUTTON_SOUND = 33;
constexpr std::uint32_t FIRST_EFFECT_SOUND = 34;
constexpr std::uint32_t LAST_EFFECT_SOUND = 202;
constexpr std::uint32_t FIRST_UNIT_VOICE = 203;
constexpr std::uint32_t LAST_UNIT_VOICE = 402;
constexpr std::uint32_t FIRST_ADVISOR_VOICE = 403;
constexpr std::uint32_t LAST_ADVISOR_VOICE = 426;

// The sounds that start-up loads: every button and effect sound except "effect_end.wav".
constexpr std::uint32_t STARTUP_SOUND_COUNT = 202;

enum class SoundClass { Button, Effect, UnitVoice, AdvisorVoice, Invalid };

// The class of an id; Invalid above 426.
SoundClass SoundClassOf(std::uint32_t id);

// The file names of all ids in id order (entry i is the file of sound id i, relative to
// "kvaro/sound/"), built by a static initialiser before start-up.
const std::array<std::wstring_view, SOUND_COUNT>& SoundNameTable();

// The file name of id, relative to "kvaro/sound/"; empty for an id above 426.
std::wstring_view SoundName(std::uint32_t id);

// The id whose table entry equals name (CP949 bytes, compared case-sensitively after
// conversion to UTF-16), or -1. The name "NULL" is -1 by definition.
int FindSoundId(std::string_view name);
