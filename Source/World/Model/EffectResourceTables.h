#pragma once
// The fixed tables of the effect resources: the files of the textures, ground-aura
// animations, sprite templates, beam and line materials, the loading screen's pictures and
// the model ids preloaded after the login. File names are CP949 (the escapes spell the
// Korean names). Portable: no Windows header.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace effect_tables {

constexpr std::uint32_t LINEAR_MAG = 0x1000;
constexpr std::uint32_t LINEAR_MAG_MIN = 0x3000;

struct TextureFile {
	const char* name;
	const char* alpha;  // null: none
	std::uint32_t flags;
};

constexpr TextureFile SHORE_TEXTURE = {"waterside.bmp", nullptr, LINEAR_MAG_MIN};
constexpr TextureFile SELECTION_DISC_TEXTURE = {"a_select.bmp", "a_selecta.bmp", LINEAR_MAG_MIN};
constexpr TextureFile RIPPLE_TEXTURE = {"dirripple.bmp", nullptr, LINEAR_MAG};
constexpr TextureFile SPLASH_TEXTURE = {"\xC7\xB3\xB5\xA2" "1.bmp", nullptr, LINEAR_MAG};  // 풍덩1
constexpr TextureFile EXPLOSION_MARK_TEXTURE = {"a_expmark.bmp", "a_expmarka.bmp", LINEAR_MAG};
constexpr TextureFile BASE_FLOOR1_TEXTURE = {
	"mb1_\xB9\xD9\xB4\xDA" "1.bmp", "mb1_\xB9\xD9\xB4\xDA" "1_op.bmp", LINEAR_MAG};  // mb1_바닥1
constexpr TextureFile BASE_FLOOR2_TEXTURE = {
	"mb2_\xB9\xD9\xB4\xDA" "1.bmp", "mb2_\xB9\xD9\xB4\xDA" "1_op.bmp", LINEAR_MAG};  // mb2_바닥1
constexpr TextureFile GROUND_MARKER_TEXTURE = {"gridmark.bmp", "gridmarka.bmp", LINEAR_MAG};
constexpr TextureFile LIGHT_DISC_TEXTURE = {"\xB1\xA4\xBF\xF8.bmp", nullptr, LINEAR_MAG};  // 광원
constexpr TextureFile SIGHT_TEXTURE = {"sight.bmp", nullptr, 0};

constexpr const char* LOADING_BACKGROUND = "scr04_s.bmp";
constexpr const char* LOADING_OVERLAY = "loading-1.bmp";

// The ground auras' animated texture lists, in the order of the aura kinds.
constexpr std::size_t GROUND_AURA_COUNT = 3;
constexpr const char* GROUND_AURA_LISTS[GROUND_AURA_COUNT] = {
	"\xBF\xA1\xB3\xCA\xB8\xC6.ifl",  // 에너맥
	"\xC0\xCC\xC1\xF6\xBD\xBA.ifl",  // 이지스
	"\xC6\xC4\xBF\xF6\xB8\xC6.ifl",  // 파워맥
};
constexpr std::uint32_t GROUND_AURA_BLEND = 4;

constexpr std::uint32_t SPRITE_TEXTURE_FLAGS = LINEAR_MAG;
constexpr std::uint32_t FACES_CAMERA = 0x7000;
constexpr std::uint32_t FLAT = 0;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;

constexpr std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
	return a << 24 | r << 16 | g << 8 | b;
}

// "Smoke": its first seven cells add, the rest blend by alpha.
constexpr std::uint32_t SMOKE_CELL_BLENDS[16] = {4, 4, 4, 4, 4, 4, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2};

struct SpriteTemplateSpec {
	const char* name;
	const char* texture;
	const char* alpha;
	float width;
	float height;
	std::uint32_t copies;
	float sizeFactor;
	std::uint32_t colour;
	float colourFactor;
	std::uint32_t blend;
	std::uint32_t columns;
	std::uint32_t rows;
	float x;
	float y;
	float z;
	std::uint32_t orientation;
	const std::uint32_t* cellBlends;
};

constexpr std::size_t SPRITE_TEMPLATE_COUNT = 10;
// The templates from "Fire" on are made in the load's later step.
constexpr std::size_t FIRST_LATE_SPRITE = 4;
constexpr SpriteTemplateSpec SPRITE_TEMPLATES[SPRITE_TEMPLATE_COUNT] = {
	{"Shock", "a_\xBF\xF8.bmp", "a_\xBF\xF8" "a.bmp", 1, 1, 0, 1.0f, WHITE, 1.0f, 3, 1, 1, 0, 0, 0, FLAT, nullptr},
	{"BurnOut", "smoke.bmp", nullptr, 0.4f, 0.4f, 8, 1.1f, Argb(200, 255, 255, 255), 0.8f, 2, 1, 1, 0, 0, 0,
		FACES_CAMERA, nullptr},
	{"Missile110Frame", "\xBB\xF9\xC7\xC3" "3.bmp", "\xBB\xF9\xC7\xC3" "3a.bmp", 2, 2, 8, 1.1f, WHITE, 0.85f, 3, 1,
		1, 0, 0, 0, FACES_CAMERA, nullptr},  // 샘플3
	{"BurnOut2", "a_ele.bmp", "a_elea.bmp", 1.5f, 1.5f, 8, 0.8f, Argb(80, 255, 255, 255), 0.6f, 4, 1, 1, 0, 0, 0,
		FACES_CAMERA, nullptr},
	{"Fire", "a_flameT.bmp", nullptr, 0.3f, 0.3f, 8, 1.0f, WHITE, 1.0f, 4, 8, 1, 0, 0, 0, FACES_CAMERA, nullptr},
	{"Smoke", "\xBA\xCE\xBB\xF3\xC1\xDF.bmp", "\xBA\xCE\xBB\xF3\xC1\xDF" "a.bmp", 0.5f, 0.5f, 1, 1.0f, WHITE, 1.0f,
		4, 4, 4, 0, 0, 0.5f, FACES_CAMERA, SMOKE_CELL_BLENDS},  // 부상중
	{"Fragment", "fragment.bmp", nullptr, 0.3f, 0.3f, 16, 1.0f, WHITE, 1.0f, 3, 4, 4, 0, 0, 0, FACES_CAMERA, nullptr},
	{"FlameThrower", "\xC8\xAD\xB9\xE6.bmp", "\xC8\xAD\xB9\xE6" "a.bmp", 0.5f, 0.5f, 16, 1.1f, WHITE, 1.0f, 4, 4, 4,
		0, 0, 0, FACES_CAMERA, nullptr},  // 화방
	{"BlackSmoke", "a_blacksmoke.bmp", "a_blacksmokea.bmp", 1, 1, 1, 1.0f, Argb(255, 100, 100, 100), 1.0f, 2, 4, 2, 0,
		0, 0, FACES_CAMERA, nullptr},
	{"Dust", "a_dust.bmp", "a_dusta.bmp", 1.2f, 1.2f, 16, 1.1f, Argb(100, 255, 255, 255), 0.85f, 2, 1, 1, 0, 0, 1.0f,
		FACES_CAMERA, nullptr},
};

struct BeamSpec {
	const char* texture;
	const char* alpha;
	std::uint32_t blend;
};
constexpr std::uint32_t BEAM_TEXTURE_FLAGS = LINEAR_MAG;
constexpr std::size_t BEAM_MATERIAL_COUNT = 10;
constexpr BeamSpec BEAM_MATERIALS[BEAM_MATERIAL_COUNT] = {
	{"hwa_la_in_l.bmp", nullptr, 4},
	{"eff_g2g2_bim.bmp", nullptr, 4},
	{"a_mgtest.bmp", nullptr, 4},
	{"chainli.bmp", nullptr, 4},
	{"ele01040.bmp", nullptr, 4},
	{"king01040.bmp", nullptr, 4},
	{"\xB4\xD9\xBC\xB8.bmp", "\xB4\xD9\xBC\xB8" "a.bmp", 3},  // 다섯
	{"nmob20.bmp", "\xB4\xD9\xBC\xB8" "a.bmp", 4},
	{"jskyk.bmp", nullptr, 4},
	{"jlas-p2.bmp", nullptr, 4},
};

struct LineSpec {
	std::uint32_t first;
	std::uint32_t blend;
	bool wrap;
	const char* texture;  // null: none
};
constexpr std::uint32_t LINE_SECOND_COLOUR = Argb(200, 255, 200, 200);
constexpr std::uint32_t LINE_THIRD_COLOUR = Argb(200, 255, 255, 255);
constexpr std::uint32_t LINE_FOURTH_COLOUR = Argb(200, 255, 255, 255);
constexpr std::size_t LINE_MATERIAL_COUNT = 6;
constexpr LineSpec LINE_MATERIALS[LINE_MATERIAL_COUNT] = {
	{WHITE, 2, false, nullptr},
	{Argb(255, 95, 184, 22), 3, false, nullptr},
	{Argb(150, 50, 100, 200), 3, false, nullptr},
	{Argb(255, 135, 221, 19), 3, false, nullptr},
	{Argb(255, 215, 51, 11), 3, true, nullptr},
	{WHITE, 3, false, "\xB2\xBF\xB8\xAE.bmp"},  // 꼬리
};

// The models whose templates are loaded with the resources when not every template is.
constexpr std::int32_t PRELOADED_MODELS[] = {51, 42, 43, 52, 33, 53, 44, 45, 48, 162, 130, 161};

// Calls visit with every data file the resource load reads (CP949 names, each once or more),
// for the tools and tests that lay out the data.
template <class Visit>
void ForEachResourceFile(Visit visit)
{
	const auto texture = [&visit](const TextureFile& file) {
		visit(file.name);
		if (file.alpha != nullptr)
			visit(file.alpha);
	};
	for (const TextureFile& file : {SHORE_TEXTURE, SELECTION_DISC_TEXTURE, RIPPLE_TEXTURE, SPLASH_TEXTURE,
			 EXPLOSION_MARK_TEXTURE, BASE_FLOOR1_TEXTURE, BASE_FLOOR2_TEXTURE, GROUND_MARKER_TEXTURE, LIGHT_DISC_TEXTURE,
			 SIGHT_TEXTURE})
		texture(file);
	visit(LOADING_BACKGROUND);
	visit(LOADING_OVERLAY);
	for (const char* list : GROUND_AURA_LISTS)
		visit(list);
	for (const SpriteTemplateSpec& spec : SPRITE_TEMPLATES)
		texture({spec.texture, spec.alpha, 0});
	for (const BeamSpec& spec : BEAM_MATERIALS)
		texture({spec.texture, spec.alpha, 0});
	for (const LineSpec& spec : LINE_MATERIALS)
		if (spec.texture != nullptr)
			visit(spec.texture);
}

}  // namespace effect_tables
