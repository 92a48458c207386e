// The loader of the interface sheets: looks for each bitmap, takes it from the renderer's
// texture cache, cuts it by its table and stores it in its slot; and the checked draw.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DSprite.h"
#include "Render/Images/G3DDataFile.h"
#include "Ui/Sprites/UiSprites.h"

UiSprites UiSpriteSet;

namespace {

// Skill decks: the strip takes the format the texture cache gives bitmaps, because the
// icon cells are copied into it texel for texel from the trees' icon sheets.
constexpr std::uint32_t FORMAT_OF_BITMAPS = 0x1908;
constexpr std::uint32_t SKILL_ICON_WIDTH = 256;
constexpr std::uint32_t SKILL_ICON_HEIGHT = 128;
constexpr char STATUS_PICTURE[] = "status.bmp";
constexpr char USER_INFO_TIME_PICTURE[] = "userinfo-time.bmp";

void TraceError(const char* text)
{
	OutputDebugStringA(text);
	OutputDebugStringA("\n");
}

UiSpriteErrorSink errorSink = TraceError;

void LogError(const char* what, const char* name)
{
	const std::string text = std::string("UiSprites: ") + what + " " + (name != nullptr ? name : "");
	errorSink(text.c_str());
}

char LowerAscii(char c)
{
	return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(const char* a, const char* b)
{
	for (; *a != 0 && *b != 0; ++a, ++b) {
		if (LowerAscii(*a) != LowerAscii(*b))
			return false;
	}
	return *a == *b;
}

bool DataFileExists(const std::string& name)
{
	if (std::FILE* file = RendererOpenDataFileA(name.c_str(), "rb")) {
		std::fclose(file);
		return true;
	}
	return false;
}

// The cache raises its own dialog for a file it cannot open, and the texture it hands
// back then draws nothing; looking first keeps a missing bitmap to one quiet line. The
// cache also takes a TGA of the same name in place of a BMP, so that counts as found.
bool BitmapPresent(const char* name)
{
	const std::string path = name;
	if (DataFileExists(path))
		return true;
	const size_t n = path.size();
	return n > 4 && SameName(path.substr(n - 4).c_str(), ".bmp") && DataFileExists(path.substr(0, n - 3) + "tga");
}

void CutSheet(G3DTexture& texture, const UiSheetSpec& spec)
{
	std::vector<struct FrameRect> rects(spec.frameCount);
	for (std::uint32_t i = 0; i < spec.frameCount; ++i)
		UiSheetFrame(spec, i, rects[i]);
	texture.SetFrames(spec.frameCount, rects.data());
}

// One sheet from the cache into its slot; the slot stays empty when the bitmap is missing
// or the cache could not make a device texture of it.
G3DTexture* LoadSheet(G3D& renderer, const char* file, const UiSheetSpec& spec)
{
	if (!BitmapPresent(file)) {
		LogError("missing bitmap", file);
		return nullptr;
	}
	G3DTexture* texture = renderer.LoadTexture(file, nullptr, 0, 0);
	if (texture->texture == nullptr) {
		LogError("unreadable bitmap", file);
		renderer.ReleaseTexture(texture);
		return nullptr;
	}
	CutSheet(*texture, spec);
	return texture;
}

void LoadPicture(G3DTiledPicture& picture, const char* file)
{
	picture.Clear();
	if (!BitmapPresent(file)) {
		LogError("missing picture", file);
		return;
	}
	if (!picture.Load(file))
		LogError("unreadable picture", file);
}

}  // namespace

G3DTexture* UiSprites::SheetNamed(const char* name) const
{
	if (name == nullptr)
		return nullptr;
	for (std::uint32_t i = 0; i < UI_SHEET_COUNT; ++i) {
		if (SameName(UiSheetSpecOf(static_cast<UiSheet>(i)).name, name))
			return sheets[i];
	}
	return nullptr;
}

void UiSprites::Reset()
{
	// Skill decks: the strip the slots' icons are copied into goes with its slot.
	if (SkillIconTexture == sheets[static_cast<std::uint32_t>(UiSheet::SkillIcon)])
		SkillIconTexture = nullptr;
	for (G3DTexture*& sheet : sheets)
		sheet = nullptr;
	for (G3DTexture*& sheet : guildMarks)
		sheet = nullptr;
	status.Clear();
	userInfoTime.Clear();
}

bool LoadUiSprites()
{
	UiSprites& set = UiSpriteSet;
	G3D* renderer = RendererInstance;
	if (renderer == nullptr) {
		LogError("no renderer for", "the sheets");
		return true;
	}
	for (std::uint32_t i = 0; i < UI_SHEET_COUNT; ++i) {
		const auto sheet = static_cast<UiSheet>(i);
		const UiSheetSpec& spec = UiSheetSpecOf(sheet);
		set.sheets[i] = nullptr;
		switch (sheet) {
		case UiSheet::SearchBt:
			// The guild marks come between the emblems and the search buttons.
			for (std::uint32_t g = 0; g < GUILD_MARK_SHEETS; ++g)
				set.guildMarks[g] = LoadSheet(*renderer, GuildMarkFileName(g), GuildMarkSpec());
			break;
		case UiSheet::Light1:
		case UiSheet::Light2:
			// The glow is read from the setting only now; off leaves both slots empty.
			if (!Config.uiEffect)
				continue;
			break;
		case UiSheet::SkillIcon: {
			LoadPicture(set.status, STATUS_PICTURE);
			LoadPicture(set.userInfoTime, USER_INFO_TIME_PICTURE);
			// Not a file: the skill deck copies the equipped skills' icons into it.
			G3DTexture* icons = nullptr;
			renderer->CreateBlankTexture(&icons, spec.name, SKILL_ICON_WIDTH, SKILL_ICON_HEIGHT, FORMAT_OF_BITMAPS, 0,
				0, G3D::KIND_MANAGED);
			if (icons != nullptr)
				CutSheet(*icons, spec);
			set.sheets[i] = icons;
			// Skill decks: the icon copies of the equipped slots go into this strip.
			SkillIconTexture = icons;
			continue;
		}
		default:
			break;
		}
		set.sheets[i] = LoadSheet(*renderer, spec.name, spec);
	}
	return true;
}

bool DrawUiSpriteFrame(G3DTexture* sheet, std::uint32_t frame, std::int32_t x, std::int32_t y, std::uint32_t colour,
	float scaleX, float scaleY)
{
	if (sheet == nullptr || sheet->frames == nullptr || frame >= sheet->frameCount)
		return false;
	sheet->DrawFrame(frame, x, y, colour, scaleX, scaleY);
	return true;
}

bool DrawUiSprite(UiSheet sheet, std::uint32_t frame, std::int32_t x, std::int32_t y, std::uint32_t colour,
	float scaleX, float scaleY)
{
	if (static_cast<std::uint32_t>(sheet) >= UI_SHEET_COUNT)
		return false;
	return DrawUiSpriteFrame(UiSpriteSet.Sheet(sheet), frame, x, y, colour, scaleX, scaleY);
}

void SetUiSpriteErrorSink(UiSpriteErrorSink sink)
{
	errorSink = sink != nullptr ? sink : TraceError;
}
