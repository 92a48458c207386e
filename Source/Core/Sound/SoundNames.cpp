#include "Core/Sound/SoundNames.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

// The weapon words of the attack ("a-") and hit ("d-") effects, in id order.
constexpr std::array<const char*, 36> WEAPON_WORDS = {
	"siege", "demisiege", "vulcan", "heavybarrel", "barrel", "machinegun", "cluster", "dualgun",
	"amoregun", "hammershock", "multishotgun", "sticks", "phalangs", "heavysiege", "handcannon",
	"megabarrel", "proulics", "canister", "laser", "rocketier", "nemesiege", "basilisk", "recoilgun",
	"bazuka", "shockwave", "saramanda", "shootingstar", "thundervolt", "skykiller", "spitfire",
	"burningsoul", "scorpio", "onix", "devilclaw", "anuai", "freezingsoul"};
// The hit effects use the words up to "onix", then names of their own.
constexpr std::size_t HIT_WORDS_BEFORE_SPECIALS = 33;

constexpr std::array<const char*, 8> INTERFACE_TAIL = {"select.wav", "menubttn.wav", "labselect.wav",
	"alarm.wav", "dingdong.wav", "raiseBall.wav", "ballExplose.wav", "button_end.wav"};

constexpr std::array<const char*, 45> EFFECT_HEAD = {"effect_start.wav", "explode.wav",
	"buExplode.wav", "BaseExplode.wav", "airBUExplode.wav", "skill_basic.wav", "skill_Frz.wav",
	"skill_fall.wav", "skill_fall2.wav", "skill_GrndBlz.wav", "skill_fall4.wav", "skill_Trnsprt.wav",
	"skill_OvrWrk.wav", "skill_MBAC.wav", "skill_MBHP.wav", "skill_Rcycl.wav", "skill_Scan.wav",
	"skill_CurseArea.wav", "skill_AnglGrd.wav", "skill_Storm.wav", "skill_Blnd.wav",
	"skill_Barrier.wav", "skill_death.wav", "skill_Scrfy.wav", "skill_hlyGrd.wav", "skill_DvlSprt.wav",
	"skill_BmbRck.wav", "skill_PowerUp.wav", "skill_HpUp.wav", "skill_HpRegen.wav",
	"skill_DelayUp.wav", "skill_SpeedUp.wav", "skill_AcUp.wav", "skill_SightUp.wav",
	"skill_Despera.wav", "skill_Blind.wav", "skill_Freeze.wav", "skill_Poison.wav",
	"skill_BlockHeal.wav", "skill_AcDown.wav", "skill_PowerDown.wav", "skill_SpeedDown.wav",
	"skill_DelayDown.wav", "skill_Stop.wav", "skill_Doom.wav"};

constexpr std::array<const char*, 6> HIT_SPECIALS = {"d-generalsplash.wav", "d-towerground.wav",
	"d-tower.wav", "d-towersky.wav", "d-devilclaw.wav", "d-anuai.wav"};
constexpr const char* HIT_LAST = "d-freezingsoul.wav";

constexpr std::array<const char*, 9> VOICE_SET_WORDS = {
	"guy", "prof", "fox", "tank", "stone", "moduk", "lamia", "captin", "chick"};

constexpr std::array<const char*, 9> ADVISOR_WORDS = {"base_select", "base_attack", "force_attack",
	"watt_max", "unit_max", "over_finish", "watt_full", "set_rally", "lack_watt"};

using NameTable = std::array<std::wstring, SOUND_COUNT>;

// Appends names in id order and checks at the end that every id got exactly one.
class TableBuilder {
public:
	explicit TableBuilder(NameTable& table) : table(table) {}

	void Add(const std::string& name)
	{
		if (next < table.size())
			table[next] = std::wstring(name.begin(), name.end());  // the names are ASCII
		++next;
	}
	void AddNumbered(const char* pattern, int number)
	{
		char text[64];
		std::snprintf(text, sizeof text, pattern, number);
		Add(text);
	}
	std::size_t Count() const { return next; }

private:
	NameTable& table;
	std::size_t next = 0;
};

NameTable BuildTable()
{
	NameTable table;
	TableBuilder b(table);
	// Interface sounds 0 to 33.
	b.Add("button_start.wav");
	for (int i = 1; i <= 25; ++i)
		b.AddNumbered("SOUND%03d.WAV", i);
	for (const char* name : INTERFACE_TAIL)
		b.Add(name);
	// Effect sounds 34 to 202.
	for (const char* name : EFFECT_HEAD)
		b.Add(name);
	for (const char* word : WEAPON_WORDS)
		b.Add(std::string("a-") + word + ".wav");
	for (std::size_t i = 0; i < HIT_WORDS_BEFORE_SPECIALS; ++i)
		b.Add(std::string("d-") + WEAPON_WORDS[i] + ".wav");
	for (const char* name : HIT_SPECIALS)
		b.Add(name);
	b.Add(HIT_LAST);
	for (int i = 201; i <= 223; ++i)
		b.AddNumbered("a-mob%d.wav", i);
	b.Add("a-mob225.wav");  // there is no 224
	for (int i = 201; i <= 223; ++i)
		b.AddNumbered("d-mob%d.wav", i);
	b.Add("effect_end.wav");
	// Unit voices 203 to 402: nine sets of 22.
	b.Add("p_voice_start.wav");
	for (const char* word : VOICE_SET_WORDS) {
		const std::string prefix = std::string("p_") + word + "_";
		b.Add(prefix + "start.wav");
		for (const char* kind : {"s1", "s2", "s3", "s4", "s5", "a1", "a2", "a3", "a4", "a5", "h1", "h2",
				 "o1", "o2", "o3", "o4", "o5", "o6", "o7", "d1"})
			b.Add(prefix + kind + ".wav");
		b.Add(prefix + "end.wav");
	}
	b.Add("p_voice_end.wav");
	// Advisor voices 403 to 426: two sets of nine.
	b.Add("o_voice_start.wav");
	for (const char* set : {"o1_", "o2_"}) {
		b.Add(std::string(set) + "voice_start.wav");
		for (const char* word : ADVISOR_WORDS)
			b.Add(std::string(set) + word + ".wav");
		b.Add(std::string(set) + "voice_end.wav");
	}
	b.Add("o_voice_end.wav");
	if (b.Count() != SOUND_COUNT)
		table.fill(std::wstring());  // our own mistake; SoundNames_test catches it
	return table;
}

const NameTable& Table()
{
	static const NameTable table = BuildTable();
	return table;
}

const std::array<std::wstring_view, SOUND_COUNT>& Views()
{
	static const std::array<std::wstring_view, SOUND_COUNT> views = [] {
		std::array<std::wstring_view, SOUND_COUNT> out;
		for (std::uint32_t id = 0; id < SOUND_COUNT; ++id)
			out[id] = Table()[id];
		return out;
	}();
	return views;
}

// Built before start-up, like every other static table of the client.
[[maybe_unused]] const auto& tableAtStartUp = Views();

}  // namespace

SoundClass SoundClassOf(std::uint32_t id)
{
	if (id <= LAST_BUTTON_SOUND)
		return SoundClass::Button;
	if (id <= LAST_EFFECT_SOUND)
		return SoundClass::Effect;
	if (id <= LAST_UNIT_VOICE)
		return SoundClass::UnitVoice;
	if (id <= LAST_ADVISOR_VOICE)
		return SoundClass::AdvisorVoice;
	return SoundClass::Invalid;
}

const std::array<std::wstring_view, SOUND_COUNT>& SoundNameTable()
{
	return Views();
}

std::wstring_view SoundName(std::uint32_t id)
{
	if (id >= SOUND_COUNT)
		return {};
	return Table()[id];
}

int FindSoundId(std::string_view name)
{
	if (name == "NULL")
		return -1;
	// Every table entry is ASCII, and CP949 maps ASCII bytes to the same code units and
	// every other byte sequence to units above 0x7F: a name with such a byte equals no
	// entry, so comparing the bytes is the same as comparing the converted text.
	const NameTable& table = Table();
	for (std::uint32_t id = 0; id < SOUND_COUNT; ++id) {
		const std::wstring& entry = table[id];
		if (entry.size() != name.size())
			continue;
		bool equal = true;
		for (std::size_t i = 0; i < name.size() && equal; ++i)
			equal = static_cast<unsigned char>(name[i]) == entry[i];
		if (equal)
			return static_cast<int>(id);
	}
	return -1;
}
