// The reader of "gxdesc.ini": the model file names of the "[Files]" section, the keys of
// each model's section (after its part file) and the attack sections. Values follow C
// scanf rules; words are read into fixed buffers no longer than a model file name.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/Data/TextTable.h"
#include "Core/Shell/ErrorDialog.h"
#include "Core/Sound/SoundNames.h"
#include "Core/Util/TextConv.h"
#include "World/Model/AttackDescription.h"
#include "World/Model/GXDesc.h"
#include "World/Model/GxDescStore.h"

namespace {

constexpr std::uint32_t FILE_COUNT_TEXT = 1017;
constexpr float DEGREES_TO_RADIANS = 0.017453292f;
constexpr float FULL_TURN = 6.2831855f;
constexpr float PI = 3.1415927f;
constexpr std::int32_t FRAME_MS = 33;  // one key frame of the attack animation
constexpr std::int32_t ATTACK_ACTION = 5;
constexpr std::size_t TRACE_BYTES = 64 + MODEL_FILE_NAME_BYTES;

// A word of a value: at most a model file name long (longer words are split).
struct Word {
	char text[MODEL_FILE_NAME_BYTES] = {};
};

char LowerAscii(char c)
{
	return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(const char* a, const char* b)
{
	for (; *a != '\0' && *b != '\0'; ++a, ++b) {
		if (LowerAscii(*a) != LowerAscii(*b))
			return false;
	}
	return *a == *b;
}

bool IsNull(const char* word) { return EqualNoCase(word, "NULL"); }

std::uint32_t Argb(int a, int r, int g, int b)
{
	return (static_cast<std::uint32_t>(a & 0xFF) << 24) | (static_cast<std::uint32_t>(r & 0xFF) << 16) |
		(static_cast<std::uint32_t>(g & 0xFF) << 8) | static_cast<std::uint32_t>(b & 0xFF);
}

// The text table's words that the file may use, converted once per parse to CP949.
class SlotWords {
public:
	static constexpr std::uint32_t FIRST = 2162;
	static constexpr std::uint32_t LAST = 2197;

	SlotWords()
	{
		for (std::uint32_t slot = FIRST; slot <= LAST; ++slot) {
			const kr::CP949View view(GameTextTable.Text(slot));
			std::string& word = words[slot - FIRST];
			word.resize(view.Length());
			word.resize(view.CopyTo(word.data()));
		}
	}
	// An empty slot matches no word.
	bool Is(const char* word, std::uint32_t slot) const
	{
		const std::string& text = words[slot - FIRST];
		return !text.empty() && EqualNoCase(word, text.c_str());
	}

private:
	std::string words[LAST - FIRST + 1];
};

void Trace(const char* format, const char* name)
{
	char text[TRACE_BYTES];
	std::snprintf(text, sizeof text, format, name);
	TraceGxDesc(text);
}

bool ReadFloat(const char* value, float& out)
{
	float v = 0;
	if (value == nullptr || std::sscanf(value, "%f", &v) != 1)
		return false;
	out = v;
	return true;
}

bool ReadInt(const char* value, int& out)
{
	int v = 0;
	if (value == nullptr || std::sscanf(value, "%d", &v) != 1)
		return false;
	out = v;
	return true;
}

// Up to three words; the number read.
int ReadWords(const char* value, Word& a, Word& b, Word& c)
{
	if (value == nullptr)
		return 0;
	const int n = std::sscanf(value, "%255s %255s %255s", a.text, b.text, c.text);
	return n < 0 ? 0 : n;
}

// "r g b [a]": 3 numbers give an opaque colour, 4 numbers the given alpha; else false.
bool ReadColour(const char* value, bool alphaAllowed, std::uint32_t& out)
{
	if (value == nullptr)
		return false;
	int r = 0, g = 0, b = 0, a = 255;
	const int n = std::sscanf(value, "%d %d %d %d", &r, &g, &b, &a);
	if (n == 3 || (n == 4 && alphaAllowed)) {
		out = Argb(n == 4 ? a : 255, r, g, b);
		return true;
	}
	return false;
}

// trunc(x) held to the int32 range (0 for what is no number).
std::int32_t TruncInt32(double x)
{
	if (!(x == x))
		return 0;
	if (x >= 2147483647.0)
		return INT32_MAX;
	if (x <= -2147483648.0)
		return INT32_MIN;
	return static_cast<std::int32_t>(x);
}

// The keys of a model's section, in the order a data author relies on.
void ReadModelKeys(const char* name, GXDesc& d, const SlotWords& slots)
{
	auto value = [name](const char* key) { return GxDescStore::GetValue(name, key, 0); };
	float f = 0;
	int n = 0;

	d.aniSpeed = ReadFloat(value("anispeed"), f) ? f : 1.0f;
	d.scale = ReadFloat(value("scale"), f) ? f : 1.0f;

	Word a, b, c;
	if (ReadWords(value("pair"), a, b, c) >= 1 && !IsNull(a.text)) {
		const std::int32_t id = FindModelId(a.text);
		if (id != NO_MODEL)
			d.pair = id;
		else
			Trace("%s's pair frame name is missing.", name);
	}

	d.flags = 0;
	if (ReadWords(value("tail"), a, b, c) >= 1) {
		if (slots.Is(a.text, 2195) || EqualNoCase(a.text, "small"))
			d.flags |= GXDesc::SMALL_TAIL;
		else if (slots.Is(a.text, 2196) || EqualNoCase(a.text, "medium"))
			d.flags |= GXDesc::MEDIUM_TAIL;
		else if (slots.Is(a.text, 2197) || EqualNoCase(a.text, "large"))
			d.flags |= GXDesc::LARGE_TAIL;
	}

	// The aura: colours, scales, material and cycle at both ends of a cycle.
	if (ReadColour(value("aura"), true, d.auraColour))
		d.flags |= GXDesc::AURA;
	if (ReadColour(value("aura2"), true, d.auraColour2))
		d.flags |= GXDesc::AURA;
	d.auraScale = 1.0f;
	if (const char* v = value("aurascale")) {
		d.flags |= GXDesc::AURA;
		std::sscanf(v, "%f %f", &d.auraScale, &d.auraScale2);
	}
	d.auraMaterial = 1;
	if (const char* v = value("auramaterial")) {
		d.flags |= GXDesc::AURA;
		std::sscanf(v, "%d", &d.auraMaterial);
	}
	d.auraCycle = 0.001f;
	d.auraPeriod = 1000;
	if (const char* v = value("auracycle")) {
		d.flags |= GXDesc::AURA;
		// Cycles per second to cycles per millisecond; the period is taken from the value
		// itself, which a float millisecond rate would round (2 per second is 500 ms).
		if (ReadFloat(v, f)) {
			d.auraCycle = f * 0.001f;
			if (d.auraCycle != 0.0f)
				d.auraPeriod = TruncInt32(1000.0 / static_cast<double>(f));
		}
	}
	static constexpr std::uint32_t STYLE_BITS[8] = {
		0x1000000, 0x2000000, 0x4000000, 0x8000000, 0xC000000, 0x10000000, 0x20000000, 0x30000000};
	const int styles = ReadWords(value("auratype"), a, b, c);
	const Word* words[3] = {&a, &b, &c};
	for (int w = 0; w < styles; ++w) {
		for (std::uint32_t s = 0; s < 8; ++s) {
			if (slots.Is(words[w]->text, 2162 + s))
				d.flags |= STYLE_BITS[s];
		}
	}

	// The light, stored when any of its keys is there.
	LightDesc light;
	bool lit = false;
	if (ReadColour(value("lightcolor"), false, light.colour))
		lit = true;
	if (const char* v = value("lighttype")) {
		lit = true;
		static constexpr std::uint8_t KINDS[7] = {5, 0, 1, 2, 3, 4, 6};
		Word kind;
		float p1 = 0, p2 = 0;
		const int read = std::sscanf(v, "%255s %f %f", kind.text, &p1, &p2);
		if (read >= 1) {
			for (std::uint32_t s = 0; s < 7; ++s) {
				if (slots.Is(kind.text, 2170 + s)) {
					light.kind = KINDS[s];
					break;
				}
			}
		}
		if (read >= 2)
			light.param1 = p1;
		if (read >= 3)
			light.param2 = p2;
	}
	if (ReadFloat(value("lightsize"), f)) {
		lit = true;
		if (f < 0) {
			light.kind |= LightDesc::PILLAR;
			f = -f;
		}
		light.size = f;
	}
	if (ReadInt(value("lightpillar"), n)) {
		lit = true;
		if (n != 0)
			light.kind |= LightDesc::PILLAR;
	}
	if (ReadInt(value("lightdiffusechange"), n)) {
		lit = true;
		if (n != 0)
			light.kind |= LightDesc::DIFFUSE_CHANGE;
	}
	if (ReadFloat(value("lighttime"), f)) {
		lit = true;
		light.time = f;
	}
	if (lit)
		d.SetLight(&light);
}

std::uint16_t AttackModeOf(const char* word)
{
	static constexpr const char* MODES[4] = {"sync", "location", "sequence", "transform"};
	for (std::uint16_t m = 0; m < 4; ++m) {
		if (EqualNoCase(word, MODES[m]))
			return m;
	}
	return static_cast<std::uint16_t>(AttackMode::Respective);
}

// The attack light's curve words (CP949: 진동, 포물선, 선형증가, 선형감소, 이차증가, 이차감소, 고정).
struct CurveWord {
	const char* word;
	std::uint8_t kind;
};
constexpr CurveWord CURVE_WORDS[7] = {
	{"\xC1\xF8\xB5\xBF", 5},
	{"\xC6\xF7\xB9\xB0\xBC\xB1", 0},
	{"\xBC\xB1\xC7\xFC\xC1\xF5\xB0\xA1", 1},
	{"\xBC\xB1\xC7\xFC\xB0\xA8\xBC\xD2", 2},
	{"\xC0\xCC\xC2\xF7\xC1\xF5\xB0\xA1", 3},
	{"\xC0\xCC\xC2\xF7\xB0\xA8\xBC\xD2", 4},
	{"\xB0\xED\xC1\xA4", 6},
};

// A model word of "missile" or "explosion": the id of a model file name, "NULL" for none.
void ReadModelWord(const char* section, const char* word, const char* missing, std::int32_t& model)
{
	if (IsNull(word))
		return;
	const std::int32_t id = FindModelId(word);
	if (id != NO_MODEL)
		model = id;
	else
		Trace(missing, section);
}

// Reads record k of an attack section; false, and the record as far as it got, when the
// required "missile" or "explosion" key is missing.
bool ReadAttackType(const char* section, std::uint32_t k, AttackType& t, const SlotWords& slots)
{
	const int index = static_cast<int>(k);
	auto value = [section](const char* key, int i) { return GxDescStore::GetValue(section, key, i); };

	t.missileScale = 1.0f;
	t.explosionRotation = FULL_TURN;
	t.attackDelay = 0;
	t.missileCount = 1;
	t.lightColour = 0x00FFFFFF;
	t.lightKind = 0;
	t.lightParam1 = 1.0f;
	t.lightParam2 = 1.0f;
	t.lightSize = 3.0f;
	t.lightTime = 0.2f;
	t.moveKind = 2;
	t.moveOption = 0;
	t.missileSpeed = 60.0f;
	t.moveParam1 = 1.0f;
	t.moveParam2 = 1.0f;
	t.moveParam3 = 1.0f;
	t.magazine = 0;

	// The missile and the explosion: model, sound and the missile's scale.
	const char* missile = value("missile", index);
	if (missile == nullptr) {
		Trace("GXDESC file %s missile description is missing.", section);
		return false;
	}
	Word model, sound;
	float scale = 0;
	int read = std::sscanf(missile, "%255s %255s %f", model.text, sound.text, &scale);
	if (read >= 1)
		ReadModelWord(section, model.text, "%s's missile frame name is missing.", t.missileModel);
	if (read >= 2 && !IsNull(sound.text))
		t.missileSound = FindSoundId(sound.text);
	if (read >= 3)
		t.missileScale = scale;

	const char* explosion = value("explosion", index);
	if (explosion == nullptr) {
		Trace("GXDESC file %s explosion description is missing.", section);
		return false;
	}
	read = std::sscanf(explosion, "%255s %255s", model.text, sound.text);
	if (read >= 1)
		ReadModelWord(section, model.text, "%s's explosion frame name is missing.", t.explosionModel);
	if (read >= 2 && !IsNull(sound.text))
		t.explosionSound = FindSoundId(sound.text);

	float f = 0;
	int n = 0;
	if (ReadFloat(value("explosionrotation", index), f))
		t.explosionRotation = f * DEGREES_TO_RADIANS;

	// The shooter's attack animation, waited for before the shot.
	if (const char* gx = value("gxname", 0)) {
		Word name, unused1, unused2;
		if (ReadWords(gx, name, unused1, unused2) >= 1) {
			const std::int32_t id = FindModelId(name.text);
			if (id != NO_MODEL) {
				std::int32_t first = 0, last = 0;
				GxDescs[id].GetActionFrames(ATTACK_ACTION, first, last);
				const long long delay = static_cast<long long>(FRAME_MS) * (static_cast<long long>(last) - first);
				t.attackDelay = static_cast<std::uint16_t>(delay);
			} else {
				Trace("%s's gxname frame name is missing.", section);
			}
		}
	} else {
		Trace("GXDESC file %s gxname description is missing.", section);
	}

	if (ReadInt(value("missilecount", index), n))
		t.missileCount = static_cast<std::uint16_t>(n < 1 || n > 255 ? 1 : n);

	// The light of the shot.
	bool lit = false;
	if (ReadColour(value("lightcolor", index), false, t.lightColour))
		lit = true;
	if (const char* v = value("lighttype", index)) {
		lit = true;
		Word kind;
		float p1 = 0, p2 = 0;
		read = std::sscanf(v, "%255s %f %f", kind.text, &p1, &p2);
		if (read >= 1) {
			for (const CurveWord& w : CURVE_WORDS) {
				if (EqualNoCase(kind.text, w.word)) {
					t.lightKind = w.kind;
					break;
				}
			}
		}
		if (read >= 2)
			t.lightParam1 = p1;
		if (read >= 3)
			t.lightParam2 = p2;
	}
	if (ReadFloat(value("lightsize", 0), f)) {
		if (f < 0) {
			t.lightKind |= AttackType::PILLAR;
			f = -f;
		}
		t.lightSize = f;
		lit = true;
	}
	if (ReadFloat(value("lighttime", 0), f))
		t.lightTime = f;
	else if (!lit)
		t.lightSize = 0;

	// The missile's motion.
	Word kind, option, unused;
	read = ReadWords(value("missilemove", index), kind, option, unused);
	if (read >= 1) {
		struct SlotValue {
			std::uint32_t slot;
			std::uint8_t value;
		};
		static constexpr SlotValue KINDS[] = {{2177, 0}, {2192, 0}, {2178, 1}, {2193, 2}, {2179, 3},
			{2180, 4}, {2181, 5}, {2182, 6}, {2183, 7}, {2184, 8}};
		for (const SlotValue& s : KINDS) {
			if (slots.Is(kind.text, s.slot)) {
				t.moveKind = s.value;
				break;
			}
		}
		static constexpr SlotValue OPTIONS[] = {{2185, 1}, {2186, 2}, {2194, 2}, {2187, 3}, {2188, 4},
			{2189, 4}, {2190, 5}, {2191, 7}};
		if (read >= 2) {
			for (const SlotValue& s : OPTIONS) {
				if (slots.Is(option.text, s.slot)) {
					t.moveOption = s.value;
					break;
				}
			}
		}
	}
	if (ReadFloat(value("missilespeed", index), f))
		t.missileSpeed = f;
	if (const char* v = value("missileparam", index))
		std::sscanf(v, "%f %f %f", &t.moveParam1, &t.moveParam2, &t.moveParam3);
	// The lob: its first parameter is the launch angle in degrees, kept as its tangent.
	if (t.moveKind == 8)
		t.moveParam1 = std::tan(t.moveParam1 * 0.0055555557f * PI);
	if (ReadFloat(value("magazine", 0), f))
		t.magazine = f;
	return true;
}

void ReadAttackSection(std::int32_t i, const SlotWords& slots)
{
	AttackDescription& a = AttackDescriptions[i];
	a.Clear();
	const char* section = AttackNames[i];
	if (GxDescStore::FindSection(section) == nullptr)
		return;

	// "attacktypecount": count, mode word, mode parameter.
	a.typeCount = 1;
	if (const char* v = GxDescStore::GetValue(section, "attacktypecount", 0)) {
		int count = 0, param = 0;
		Word mode;
		const int read = std::sscanf(v, "%d %255s %d", &count, mode.text, &param);
		if (read >= 1)
			a.typeCount = count < 1 || count > 255 ? 1 : static_cast<std::uint32_t>(count);
		if (read >= 2)
			a.mode = AttackModeOf(mode.text);
		if (read >= 3)
			a.modeParam = static_cast<std::uint16_t>(param);
	}

	// One record per leading index that names a missile, an explosion or a motion.
	std::uint32_t records = 0;
	while (records < a.typeCount) {
		const int k = static_cast<int>(records);
		if (GxDescStore::GetValue(section, "missile", k) == nullptr &&
			GxDescStore::GetValue(section, "explosion", k) == nullptr &&
			GxDescStore::GetValue(section, "missilemove", k) == nullptr)
			break;
		++records;
	}
	a.types.Resize(records);
	for (std::uint32_t k = 0; k < records; ++k) {
		AttackType& t = a.types.entries[k];
		// Record 0 starts with no models and sounds (every id -1); later records inherit
		// record 0's, which their own "NULL" words keep.
		if (k == 0)
			std::memset(&t, 0xFF, sizeof t);
		else
			t = a.types.entries[0];
		if (!ReadAttackType(section, k, t, slots)) {
			// Without its missile or explosion the attack cannot be shown: it is left
			// without types, and the other attacks are still read.
			a.Clear();
			return;
		}
	}
}

}  // namespace

bool ParseGxDesc()
{
	if (!GxDescStore::Load())
		return false;
	if (GxDescStore::CountFiles() != GXDESC_COUNT)
		ShowErrorDialog(GameTextTable.CText(FILE_COUNT_TEXT));

	// The model file names, one per id.
	std::memset(ModelFileNames, 0, sizeof ModelFileNames);
	const bool files = GxDescStore::FindSection("Files") != nullptr;
	for (std::int32_t n = 0; n < GXDESC_COUNT; ++n) {
		const char* line = files ? GxDescStore::GetFilesEntry(n) : nullptr;
		if (line == nullptr)
			return false;
		if (std::sscanf(line, "%255s", ModelFileNames[n]) != 1)
			ModelFileNames[n][0] = '\0';
	}

	const SlotWords slots;
	// The models: part file first, then the section's keys.
	for (std::int32_t n = 0; n < GXDESC_COUNT; ++n) {
		GXDesc& d = GxDescs[n];
		d.Reset();
		LoadXfi(ModelFileNames[n], d);
		if (GxDescStore::FindSection(ModelFileNames[n]) != nullptr)
			ReadModelKeys(ModelFileNames[n], d, slots);
	}

	for (std::int32_t i = 0; i < ATTACK_DESCRIPTION_COUNT; ++i)
		ReadAttackSection(i, slots);
	return true;
}
