#include "World/Model/ModelFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Shell/ErrorDialog.h"
#include "Render/Device/G3D.h"
#include "Render/Device/G3DHelpers.h"
#include "Render/Device/G3DMessages.h"
#include "Render/Model/G3DXFile.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Model/GxDescStore.h"

namespace {

// Sprite models: the texture filtering of their sheets, the largest name a description may
// give, and the defaults of the keys.
constexpr std::uint32_t SPRITE_TEXTURE_FLAGS = 0x1000;
constexpr std::size_t MAX_NAME = 255;
constexpr std::uint32_t DEFAULT_BLEND = 2;
constexpr std::uint32_t DEFAULT_ORIENTATION = 0x7000;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
// The text-table texts of the key errors, one per key, each a format of the section name.
constexpr int TEXT_BAD_NAME = 1010;
constexpr int TEXT_BAD_SIZE = 1011;
constexpr int TEXT_BAD_DIMENSION = 1012;
constexpr int TEXT_BAD_Z = 1013;
constexpr int TEXT_BAD_Y = 1014;
constexpr int TEXT_BAD_BLEND = 1015;
constexpr int TEXT_BAD_DECAL = 1016;
constexpr std::size_t MESSAGE_LIMIT = 300;

struct NamedValue {
	const char* word;
	std::uint32_t value;
};

// The "blend" words and the renderer's blend modes.
constexpr NamedValue BLEND_WORDS[] = {
	{"glow", 3}, {"normal", 2}, {"tint", 9}, {"one-one", 4}, {"src-src", 5}, {"one-isrc", 6},
	{"mone-lightmap", 7}, {"lightmap", 8}, {"one-src", 10}, {"no", 0},
};
// The "decal" words and the billboard bits of the frame.
constexpr NamedValue ORIENTATION_WORDS[] = {
	{"all", 0x7000}, {"x", 0x1000}, {"y", 0x2000}, {"up", 0x4000},
};

// The layouts of several quads that three sheets stand for: the quads' (x, z) places.
struct QuadPlace {
	float x;
	float z;
};
constexpr char BASIC_SHEET[] = "a_basic.bmp";
constexpr QuadPlace BASIC_PLACES[] = {{-2.0f, 0.0f}, {1.0f, 1.41f}, {1.0f, -1.41f}};
constexpr char SCAN_SHEET[] = "a_scan.bmp";
constexpr QuadPlace SCAN_PLACES[] = {{-6.0f, 0.0f}, {3.0f, 4.23f}, {3.0f, -4.23f}};
constexpr char TRANSFORM_SHEET[] = "a_transform.bmp";
constexpr char TRANSFORM_UNDER_SHEET[] = "a_transform2.bmp";
constexpr float TRANSFORM_SIDE = 8.0f;

bool IsBlank(char c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The blank-separated words of a value; null gives none.
std::vector<std::string> WordsOf(const char* value)
{
	std::vector<std::string> words;
	if (value == nullptr)
		return words;
	while (*value != '\0') {
		while (*value != '\0' && IsBlank(*value))
			++value;
		const char* start = value;
		while (*value != '\0' && !IsBlank(*value))
			++value;
		if (value != start)
			words.emplace_back(start, value);
	}
	return words;
}

// A whole word read as a finite float.
bool ReadFloat(const std::string& word, float& out)
{
	char* end = nullptr;
	const float value = std::strtof(word.c_str(), &end);
	if (end == word.c_str() || *end != '\0' || !std::isfinite(value))
		return false;
	out = value;
	return true;
}

// A whole word read as a decimal integer.
bool ReadInt(const std::string& word, long& out)
{
	char* end = nullptr;
	const long value = std::strtol(word.c_str(), &end, 10);
	if (end == word.c_str() || *end != '\0')
		return false;
	out = value;
	return true;
}

template <std::size_t N>
bool WordValue(const std::vector<std::string>& words, const NamedValue (&table)[N], std::uint32_t& out)
{
	if (words.empty())
		return false;
	for (const NamedValue& entry : table) {
		if (SameNoCase(words[0].c_str(), entry.word)) {
			out = entry.value;
			return true;
		}
	}
	return false;
}

// One key error: the text-table text of the key with the section name; a table without
// the text still names the section and the key.
void ShowKeyError(int slot, const char* section, const char* key)
{
	if (!RendererTextSlot(slot).empty()) {
		ShowLoaderMessage(slot, section, MESSAGE_LIMIT);
		return;
	}
	char text[MESSAGE_LIMIT];
	std::snprintf(text, sizeof text, "[%s] The value of \"%s\" cannot be read.", section, key);
	ShowErrorDialogA(text);
}

// A file named by a description is looked for by its base name through the data-file
// lookup only: folders written in front of it (even ones that climb out of the game
// folder) never reach the file system.
std::string BaseName(const std::string& name)
{
	const std::size_t cut = name.find_last_of("\\/");
	return cut == std::string::npos ? name : name.substr(cut + 1);
}

// The keys of a sprite section with their defaults.
struct SpriteKeys {
	std::string texture;
	std::string alpha;
	float width = 1.0f;
	float height = 1.0f;
	std::uint32_t columns = 1;
	std::uint32_t rows = 1;
	float z = 0.0f;
	float y = 0.0f;
	std::uint32_t blend = DEFAULT_BLEND;
	std::uint32_t orientation = DEFAULT_ORIENTATION;
};

// Reads the keys of a section that has a "name" key; a bad value shows its dialog and keeps
// the default. False when no texture name is left to build with.
bool ReadSpriteKeys(const char* section, const char* nameValue, SpriteKeys& keys)
{
	const std::vector<std::string> names = WordsOf(nameValue);
	const bool namesFit = !names.empty() && names[0].size() <= MAX_NAME && (names.size() < 2 || names[1].size() <= MAX_NAME);
	if (names.size() < 1 || names.size() > 2 || !namesFit)
		ShowKeyError(TEXT_BAD_NAME, section, "name");
	if (namesFit) {
		keys.texture = BaseName(names[0]);
		if (names.size() > 1)
			keys.alpha = BaseName(names[1]);
	}

	if (const char* value = GxDescStore::GetValue(section, "size", 0)) {
		const std::vector<std::string> words = WordsOf(value);
		float w = 0;
		float h = 0;
		const bool one = words.size() == 1 && ReadFloat(words[0], w);
		const bool two = words.size() == 2 && ReadFloat(words[0], w) && ReadFloat(words[1], h);
		if (one) {
			keys.width = w;
			keys.height = w;
		} else if (two) {
			keys.width = w;
			keys.height = h;
		} else {
			ShowKeyError(TEXT_BAD_SIZE, section, "size");
		}
	}
	if (const char* value = GxDescStore::GetValue(section, "dimension", 0)) {
		const std::vector<std::string> words = WordsOf(value);
		long c = 0;
		long r = 0;
		if (words.size() == 2 && ReadInt(words[0], c) && ReadInt(words[1], r)) {
			// A count below one is no sheet; the quad builder refuses it with its own dialog.
			keys.columns = c > 0 && c < 0x10000 ? static_cast<std::uint32_t>(c) : 0;
			keys.rows = r > 0 && r < 0x10000 ? static_cast<std::uint32_t>(r) : 0;
		} else {
			ShowKeyError(TEXT_BAD_DIMENSION, section, "dimension");
		}
	}
	const auto readOne = [section](const char* key, int slot, float& out) {
		const char* value = GxDescStore::GetValue(section, key, 0);
		if (value == nullptr)
			return;
		const std::vector<std::string> words = WordsOf(value);
		float read = 0;
		if (words.size() == 1 && ReadFloat(words[0], read))
			out = read;
		else
			ShowKeyError(slot, section, key);
	};
	readOne("z", TEXT_BAD_Z, keys.z);
	readOne("y", TEXT_BAD_Y, keys.y);
	if (const char* value = GxDescStore::GetValue(section, "blend", 0)) {
		if (!WordValue(WordsOf(value), BLEND_WORDS, keys.blend))
			ShowKeyError(TEXT_BAD_BLEND, section, "blend");
	}
	if (const char* value = GxDescStore::GetValue(section, "decal", 0)) {
		if (!WordValue(WordsOf(value), ORIENTATION_WORDS, keys.orientation))
			ShowKeyError(TEXT_BAD_DECAL, section, "decal");
	}
	return !keys.texture.empty();
}

// One child quad of a several-quad layout under the template frame; false (nothing left
// behind) when the quad builder refuses the values.
bool AddQuad(G3D& renderer, G3DFrame* frame, const SpriteKeys& keys, float width, float height, G3DTexture* texture,
	float x, float y, float z)
{
	G3DFrame* quad = renderer.CreateFrame(nullptr, G3DFrame::NO_TEMPLATE);
	if (quad->MakeDecalFrame(width, height, 1.0f, WHITE, 1.0f, 1, texture, keys.blend, keys.columns, keys.rows, x, y,
			z, keys.orientation, nullptr) == 0) {
		renderer.ReleaseFrame(quad);
		return false;
	}
	frame->AddChild(quad);
	return true;
}

// Removes the children a layout added before one of its quads failed.
void ReleaseChildren(G3D& renderer, G3DFrame* frame)
{
	while (frame->firstChild != nullptr)
		renderer.ReleaseFrame(frame->firstChild);
}

template <std::size_t N>
bool BuildRing(G3D& renderer, G3DFrame* frame, const SpriteKeys& keys, G3DTexture* texture,
	const QuadPlace (&places)[N])
{
	// These layouts stand at the height of "y"; their "z" is not used.
	for (const QuadPlace& place : places) {
		if (!AddQuad(renderer, frame, keys, keys.width, keys.height, texture, place.x, keys.y, place.z)) {
			ReleaseChildren(renderer, frame);
			return false;
		}
	}
	frame->Prepare();
	return true;
}

// A sprite model: the quad (or quads) of its description section.
bool LoadSpriteModel(const char* fileName, G3DFrame* frame)
{
	G3D* const renderer = RendererInstance;
	if (renderer == nullptr)
		return false;
	if (GxDescStore::FindSection(fileName) == nullptr)
		return false;
	const char* nameValue = GxDescStore::GetValue(fileName, "name", 0);
	if (nameValue == nullptr)
		return false;
	SpriteKeys keys;
	if (!ReadSpriteKeys(fileName, nameValue, keys))
		return false;

	G3DTexture* texture = renderer->LoadTexture(keys.texture.c_str(), keys.alpha.empty() ? nullptr : keys.alpha.c_str(),
		0, SPRITE_TEXTURE_FLAGS);
	if (SameNoCase(keys.texture.c_str(), BASIC_SHEET))
		return BuildRing(*renderer, frame, keys, texture, BASIC_PLACES);
	if (SameNoCase(keys.texture.c_str(), SCAN_SHEET))
		return BuildRing(*renderer, frame, keys, texture, SCAN_PLACES);
	if (SameNoCase(keys.texture.c_str(), TRANSFORM_SHEET)) {
		// The under sheet first, then the sheet itself, both large and square; each quad is
		// prepared by its builder.
		G3DTexture* under = renderer->LoadTexture(TRANSFORM_UNDER_SHEET, nullptr, 0, 0);
		if (!AddQuad(*renderer, frame, keys, TRANSFORM_SIDE, TRANSFORM_SIDE, under, 0.0f, keys.y, keys.z) ||
			!AddQuad(*renderer, frame, keys, TRANSFORM_SIDE, TRANSFORM_SIDE, texture, 0.0f, keys.y, keys.z)) {
			ReleaseChildren(*renderer, frame);
			return false;
		}
		return true;
	}
	// Any other sheet: the template frame itself is the one quad (the builder prepares it).
	return frame->MakeDecalFrame(keys.width, keys.height, 1.0f, WHITE, 1.0f, 1, texture, keys.blend, keys.columns,
			   keys.rows, 0.0f, keys.y, keys.z, keys.orientation, nullptr) != 0;
}

}  // namespace

bool LoadModelFile(const char* fileName, G3DFrame* frame)
{
	if (fileName == nullptr || frame == nullptr)
		return false;
	const char* dot = std::strchr(fileName, '.');
	if (dot == nullptr)
		return false;
	// The descriptions are normally read by the resource load after the login; a model
	// loaded before it (or in a tool) reads them on first use.
	if (!GxDescStore::IsLoaded())
		GxDescStore::Load();

	if (SameNoCase(dot + 1, "bmp") || SameNoCase(dot + 1, "tga"))
		return LoadSpriteModel(fileName, frame);

	// A model's section may name the file that is read in its place; an unreadable name
	// keeps the model's own file.
	std::string file = fileName;
	if (GxDescStore::FindSection(fileName) != nullptr) {
		if (const char* value = GxDescStore::GetValue(fileName, "name", 0)) {
			const std::vector<std::string> redirect = WordsOf(value);
			if (!redirect.empty() && redirect[0].size() <= MAX_NAME && !BaseName(redirect[0]).empty())
				file = BaseName(redirect[0]);
			else
				ShowKeyError(TEXT_BAD_NAME, fileName, "name");
		}
	}
	return G3DXFile::LoadGX(file.c_str(), frame);
}
