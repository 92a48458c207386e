/*
 * Pins down the sound id table and the rules derived from an id. The first two tests check the
 * lookup from id to name and back. The others check which class an id belongs to, how the settings
 * switch that class and set its volume, and how an effect fades as its position leaves the view.
 * Everything is computed from plain values, without a device or files.
 */
#include <gtest/gtest.h>

#include <string>

#include "Core/Sound/SoundNames.h"
#include "Core/Sound/SoundRules.h"

namespace {

// Narrows character by character, which keeps the text intact only for ASCII names such as those
// expected here.
std::string Narrow(std::wstring_view text)
{
	return std::string(text.begin(), text.end());
}

}  // namespace

TEST(SoundNames, TableHoldsEveryGroupAtItsId)
{
	// The samples sit mostly at the first and last ids of a group, where an entry missing or added
	// earlier in the table would shift the names.
	const struct {
		std::uint32_t id;
		const char* name;
	} cases[] = {
		{0, "button_start.wav"}, {1, "SOUND001.WAV"}, {25, "SOUND025.WAV"}, {26, "select.wav"},
		{33, "button_end.wav"}, {34, "effect_start.wav"}, {78, "skill_Doom.wav"}, {79, "a-siege.wav"},
		{114, "a-freezingsoul.wav"}, {115, "d-siege.wav"}, {147, "d-onix.wav"},
		{148, "d-generalsplash.wav"}, {154, "d-freezingsoul.wav"}, {155, "a-mob201.wav"},
		{177, "a-mob223.wav"}, {178, "a-mob225.wav"}, {179, "d-mob201.wav"}, {201, "d-mob223.wav"},
		{202, "effect_end.wav"}, {203, "p_voice_start.wav"}, {204, "p_guy_start.wav"},
		{205, "p_guy_s1.wav"}, {210, "p_guy_a1.wav"}, {215, "p_guy_h1.wav"}, {217, "p_guy_o1.wav"},
		{223, "p_guy_o7.wav"}, {224, "p_guy_d1.wav"}, {225, "p_guy_end.wav"}, {226, "p_prof_start.wav"},
		{248, "p_fox_start.wav"}, {268, "p_fox_d1.wav"}, {380, "p_chick_start.wav"},
		{401, "p_chick_end.wav"}, {402, "p_voice_end.wav"}, {403, "o_voice_start.wav"},
		{404, "o1_voice_start.wav"}, {405, "o1_base_select.wav"}, {406, "o1_base_attack.wav"},
		{407, "o1_force_attack.wav"}, {413, "o1_lack_watt.wav"}, {414, "o1_voice_end.wav"},
		{415, "o2_voice_start.wav"}, {416, "o2_base_select.wav"}, {424, "o2_lack_watt.wav"},
		{425, "o2_voice_end.wav"}, {426, "o_voice_end.wav"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.id);
		EXPECT_EQ(Narrow(SoundName(c.id)), c.name);
	}
	EXPECT_TRUE(SoundName(427).empty());
	// Every id has a name, and no name is given twice.
	for (std::uint32_t id = 0; id < SOUND_COUNT; ++id) {
		ASSERT_FALSE(SoundName(id).empty()) << id;
		EXPECT_EQ(SoundNameTable()[id], SoundName(id));
		// The round trip proves uniqueness: if two ids shared a name, the search could return only
		// one of them and the other id would fail.
		EXPECT_EQ(FindSoundId(Narrow(SoundName(id))), int(id));
	}
}

TEST(SoundNames, FindSoundIdMatchesExactBytesOnly)
{
	// Near misses of a real name: other case, one character short, a trailing space, extra bytes
	// in front. Each must give -1, not the closest entry.
	const struct {
		const char* name;
		int id;
	} cases[] = {
		{"NULL", -1}, {"select.wav", 26}, {"SELECT.WAV", -1}, {"select.wa", -1}, {"select.wav ", -1},
		{"", -1}, {"\xbc\xb1select.wav", -1}, {"o2_lack_watt.wav", 424},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(FindSoundId(c.name), c.id);
	}
}

TEST(SoundRules, ClassesSwitchesAndVolumes)
{
	SoundSettings settings;
	settings.buttonVolume = -700;
	settings.effectVolume = -300;
	// Not a multiple of ten on purpose of the advisor case: 9 * -1001 - 10000 = -19009 leaves a
	// remainder, so rounding down would give -1901 and be noticed.
	settings.voiceVolume = -1001;
	// Both ends of each class are listed, so a range limit that is off by one fails; 427 is the
	// first id past the table.
	const struct {
		std::uint32_t id;
		SoundClass soundClass;
		int volume;
	} cases[] = {
		{0, SoundClass::Button, -700}, {33, SoundClass::Button, -700}, {34, SoundClass::Effect, -300},
		{202, SoundClass::Effect, -300}, {203, SoundClass::UnitVoice, -1001},
		{402, SoundClass::UnitVoice, -1001},
		// (9 x -1001 - 10000) / 10 = -1900.9, truncated toward zero
		{403, SoundClass::AdvisorVoice, -1900}, {426, SoundClass::AdvisorVoice, -1900},
		{427, SoundClass::Invalid, SOUND_SILENT_VOLUME},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.id);
		EXPECT_EQ(SoundClassOf(c.id), c.soundClass);
		EXPECT_EQ(SoundClassVolume(c.id, settings), c.volume);
	}
	// One switch covers buttons and effects, the other covers unit and advisor voices; neither may
	// touch the other pair.
	settings.useSoundEffect = false;
	EXPECT_FALSE(SoundClassEnabled(0, settings));
	EXPECT_FALSE(SoundClassEnabled(202, settings));
	EXPECT_TRUE(SoundClassEnabled(203, settings));
	EXPECT_TRUE(SoundClassEnabled(426, settings));
	// Back to the defaults, so that only the voice switch is off in the checks that follow.
	settings = SoundSettings{};
	settings.useVoice = false;
	EXPECT_TRUE(SoundClassEnabled(202, settings));
	EXPECT_FALSE(SoundClassEnabled(203, settings));
	EXPECT_FALSE(SoundClassEnabled(426, settings));
	EXPECT_FALSE(SoundClassEnabled(427, SoundSettings{}));
}

TEST(SoundRules, EffectAttenuationByViewAngle)
{
	// Eye at the origin looking down +z with a 60-degree field of view.
	SoundViewPoint view;
	// 60 degrees in radians; the view therefore reaches 30 degrees to each side of the look
	// direction.
	view.fieldOfView = 1.0471976f;
	const float inView[3] = {0, 0, 10};
	const float edgeOfView[3] = {10 * 0.5f, 0, 10 * 0.8660254f};  // 30 degrees off
	const float sixtyOff[3] = {10 * 0.8660254f, 0, 10 * 0.5f};      // 60 degrees: half way out
	const float side[3] = {10, 0, -1};                              // past 90 degrees: faded out
	const float behind[3] = {0, 0, -10};
	const float atEye[3] = {0, 0, 0};
	EXPECT_EQ(AttenuatedEffectVolume(-300, view, inView), -300);
	EXPECT_NEAR(AttenuatedEffectVolume(-300, view, edgeOfView), -300, 2);
	// The fade runs from 30 to 90 degrees: (60 - 30) / (90 - 30) is one half, and half of -10000
	// is -5000. The tolerance absorbs float rounding.
	EXPECT_NEAR(AttenuatedEffectVolume(0, view, sixtyOff), -5000, 2);
	EXPECT_EQ(AttenuatedEffectVolume(0, view, side), -10000);
	// The result stops at -10000; the -300 of the setting is not added on top.
	EXPECT_EQ(AttenuatedEffectVolume(-300, view, behind), -10000);
	// A sound at the eye has no direction to measure an angle from, and must keep its full level.
	EXPECT_EQ(AttenuatedEffectVolume(-300, view, atEye), -300);
}
