#include "World/Model/ModelFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Render/Device/G3D.h"
#include "Render/Device/G3DHelpers.h"
#include "Render/Model/G3DXFile.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Model/GxDescStore.h"

namespace {

// Decal models: the texture filtering of their sheets, the largest name a description may
// give, and the defaults of the keys.
constexpr std::uint32_t DECAL_TEXTURE_FLAGS = 0x1000;
constexpr std::size_t MAX_NAME = 255;
constexpr std::uint32_t DEFAULT_BLEND = 2;
constexpr std::uint32_t DEFAULT_ORIENTATION = 0x7000;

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

template <std::size_t N>
std::uint32_t WordValue(const char* value, const NamedValue (&table)[N], std::uint32_t fallback)
{
	const std::vector<std::string> words = WordsOf(value);
	if (words.empty())
		return fallback;
	for (const NamedValue& entry : table) {
		if (SameNoCase(words[0].c_str(), entry.word))
			return entry.value;
	}
	return fallback;
}

// A texture of a description is looked for by its base name through the data-file lookup
// only: folders written in front of it (even ones that climb out of the game folder) never
// reach the file system.
std::string TextureBaseName(const std::string& name)
{
	const std::size_t cut = name.find_last_of("\\/");
	return cut == std::string::npos ? name : name.substr(cut + 1);
}

// A sprite model: the quad of its description section, under the frame.
bool LoadDecalModel(const char* fileName, G3DFrame* frame)
{
	G3D* const renderer = RendererInstance;
	if (renderer == nullptr)
		return false;
	const std::vector<std::string> names = WordsOf(GxDescStore::GetValue(fileName, "name", 0));
	if (names.empty() || names[0].size() > MAX_NAME || (names.size() > 1 && names[1].size() > MAX_NAME))
		return false;
	const std::string texture = TextureBaseName(names[0]);
	const std::string alpha = names.size() > 1 ? TextureBaseName(names[1]) : std::string();
	if (texture.empty())
		return false;

	float width = 1.0f;
	float height = 1.0f;
	if (const char* size = GxDescStore::GetValue(fileName, "size", 0)) {
		float w = 0;
		float h = 0;
		int read = std::sscanf(size, "%f %f", &w, &h);
		if (read >= 1 && !std::isfinite(w))
			read = 0;
		if (read == 2 && !std::isfinite(h))
			read = 0;
		if (read == 1) {
			width = w;
			height = w;
		} else if (read == 2) {
			width = w;
			height = h;
		}
	}
	std::uint32_t columns = 1;
	std::uint32_t rows = 1;
	if (const char* dimension = GxDescStore::GetValue(fileName, "dimension", 0)) {
		int c = 0;
		int r = 0;
		if (std::sscanf(dimension, "%d %d", &c, &r) == 2) {
			// A count below one is no sheet; the decal builder refuses it.
			columns = c > 0 ? static_cast<std::uint32_t>(c) : 0;
			rows = r > 0 ? static_cast<std::uint32_t>(r) : 0;
		}
	}
	const std::uint32_t blend = WordValue(GxDescStore::GetValue(fileName, "blend", 0), BLEND_WORDS, DEFAULT_BLEND);
	const std::uint32_t orientation =
		WordValue(GxDescStore::GetValue(fileName, "decal", 0), ORIENTATION_WORDS, DEFAULT_ORIENTATION);

	G3DTexture* sheet =
		renderer->LoadTexture(texture.c_str(), alpha.empty() ? nullptr : alpha.c_str(), 0, DECAL_TEXTURE_FLAGS);
	G3DFrame* quad = renderer->CreateFrame(nullptr, G3DFrame::NO_TEMPLATE);
	if (quad->MakeDecalFrame(width, height, 1.0f, 0xFFFFFFFF, 1.0f, 1, sheet, blend, columns, rows, 0.0f, 0.0f, 0.0f,
			orientation, nullptr) == 0) {
		// The builder has shown why; an empty model is no loaded one.
		renderer->ReleaseFrame(quad);
		return false;
	}
	frame->AddChild(quad);
	frame->Prepare();
	return true;
}

}  // namespace

bool LoadModelFile(const char* fileName, G3DFrame* frame)
{
	if (fileName == nullptr || frame == nullptr)
		return false;
	const char* dot = std::strchr(fileName, '.');
	if (dot == nullptr)
		return false;
	// The descriptions are read once; until then (or while there is no description file)
	// no model has a section.
	if (!GxDescStore::IsLoaded())
		GxDescStore::Load();

	if (SameNoCase(dot + 1, "bmp") || SameNoCase(dot + 1, "tga")) {
		// A sprite without a description stays an empty model.
		if (GxDescStore::FindSection(fileName) == nullptr)
			return true;
		return LoadDecalModel(fileName, frame);
	}

	// A model's section may name the file that is read in its place.
	std::string file = fileName;
	const std::vector<std::string> redirect = WordsOf(GxDescStore::GetValue(fileName, "name", 0));
	if (!redirect.empty() && redirect[0].size() <= MAX_NAME)
		file = redirect[0];
	return G3DXFile::LoadGX(file.c_str(), frame);
}
