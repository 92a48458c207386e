// The interface sheets loaded from bitmaps the tests write, on the real device under
// Xvfb: frames drawn and read back, missing bitmaps, the glow setting and bad frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Render/Render2DTestSupport.h"
#include "Ui/Sprites/UiSprites.h"
#include "World/Model/EffectResourceTables.h"
#include "World/Model/EffectResources.h"
#include "UnixTools.h"

namespace {

constexpr std::uint32_t RED = 0xFF0000;
constexpr std::uint32_t GREEN = 0x00FF00;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;

std::vector<std::string>& Errors()
{
	static std::vector<std::string> errors;
	return errors;
}

void CollectError(const char* text)
{
	Errors().emplace_back(text);
}

std::uint32_t Pow2AtLeast(std::uint32_t n)
{
	std::uint32_t p = 1;
	while (p < n)
		p <<= 1;
	return p;
}

// A 24-bit BMP of w x h in one colour, with the rectangle `mark` in another.
std::vector<std::uint8_t> Picture(std::uint32_t w, std::uint32_t h, std::uint32_t colour, const struct FrameRect& mark,
	std::uint32_t markColour)
{
	std::vector<std::uint8_t> pixels(static_cast<size_t>(w) * h * 3);
	for (std::uint32_t y = 0; y < h; ++y) {
		for (std::uint32_t x = 0; x < w; ++x) {
			const bool in = x >= mark.x && x < mark.x + mark.width && y >= mark.y && y < mark.y + mark.height;
			const std::uint32_t c = in ? markColour : colour;
			std::uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 3];
			p[0] = static_cast<std::uint8_t>(c);
			p[1] = static_cast<std::uint8_t>(c >> 8);
			p[2] = static_cast<std::uint8_t>(c >> 16);
		}
	}
	return MakeBmp(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), 24, pixels);
}

// Writes a file under a CP949 path, as the client's data-file search will open it.
void WriteCp949File(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
	const int n = MultiByteToWideChar(949, 0, path.c_str(), -1, nullptr, 0);
	std::wstring wide(static_cast<size_t>(n), L'\0');
	MultiByteToWideChar(949, 0, path.c_str(), -1, wide.data(), n);
	std::FILE* out = _wfopen(wide.c_str(), L"wb");
	ASSERT_NE(out, nullptr) << path;
	std::fwrite(bytes.data(), 1, bytes.size(), out);
	std::fclose(out);
}

// A bitmap that holds every frame of a cutting, sides a power of two as the loader needs.
void WriteSheetBitmap(const std::string& file, const UiSheetSpec& spec)
{
	std::uint32_t w = 1;
	std::uint32_t h = 1;
	for (std::uint32_t i = 0; i < spec.frameCount; ++i) {
		struct FrameRect r;
		ASSERT_TRUE(UiSheetFrame(spec, i, r));
		w = std::max(w, r.x + r.width);
		h = std::max(h, r.y + r.height);
	}
	WriteCp949File(file, Picture(Pow2AtLeast(w), Pow2AtLeast(h), GREEN, {}, 0));
}

class UiSpritesTest : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		if (HasFatalFailure())
			return;
		MakeFolders("kvaro/common");
		// What the renderer's own start-up reported (its textures are not here) is not ours.
		DialogCapture::Texts().clear();
		Errors().clear();
		SetUiSpriteErrorSink(CollectError);
	}
	void TearDown() override
	{
		// The slots point into this renderer's cache, which goes with it.
		UiSpriteSet.Reset();
		SetUiSpriteErrorSink(nullptr);
		Render2DTest::TearDown();
	}
	// Error lines end with a space and the file's name.
	static size_t ErrorsNaming(const std::string& name)
	{
		const std::string tail = " " + name;
		return static_cast<size_t>(std::count_if(Errors().begin(), Errors().end(), [&](const std::string& e) {
			return e.size() >= tail.size() && e.compare(e.size() - tail.size(), tail.size(), tail) == 0;
		}));
	}
	static std::string FirstDialog()
	{
		const auto& texts = DialogCapture::Texts();
		return texts.empty() ? std::string() : std::string(texts.front().begin(), texts.front().end());
	}
	// Main-bt.bmp, 128 x 64: green, with its frame 2 (96, 0, 22, 22) red.
	static void WriteMainButtons()
	{
		WriteCp949File("kvaro/common/Main-bt.bmp", Picture(128, 64, GREEN, {96, 0, 22, 22}, RED));
	}
	bool AllClear() const
	{
		return std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p == CLEAR_RGB; });
	}
};

}  // namespace

TEST_F(UiSpritesTest, FrameOfATestBitmapDrawsThroughTheLoad)
{
	WriteMainButtons();
	ASSERT_TRUE(LoadUiSprites());
	G3DTexture* sheet = UiSpriteSet.Sheet(UiSheet::MainBt);
	ASSERT_NE(sheet, nullptr);
	EXPECT_EQ(sheet->frameCount, 4u);
	EXPECT_EQ(UiSpriteSet.SheetNamed("MAIN-BT.bmp"), sheet);
	EXPECT_EQ(ErrorsNaming("Main-bt.bmp"), 0u);

	EXPECT_TRUE(DrawUiSprite(UiSheet::MainBt, 2, 100, 100));
	EXPECT_TRUE(DrawUiSprite(UiSheet::MainBt, 0, 300, 100));
	Finish();
	// Frame 2 is the red 22 x 22 square and nothing of the green around it.
	EXPECT_EQ(At(100, 100), RED);
	EXPECT_EQ(At(121, 121), RED);
	EXPECT_EQ(At(122, 110), CLEAR_RGB);
	EXPECT_EQ(At(110, 122), CLEAR_RGB);
	// Frame 0 is the green 69 x 32 button at the top left.
	EXPECT_EQ(At(300, 100), GREEN);
	EXPECT_EQ(At(368, 131), GREEN);
	EXPECT_EQ(At(369, 110), CLEAR_RGB);
	EXPECT_EQ(At(300, 132), CLEAR_RGB);
	EXPECT_TRUE(DialogCapture::Texts().empty()) << FirstDialog();
}

TEST_F(UiSpritesTest, TheResourceLoadAfterTheLoginLoadsTheSheets)
{
	WriteMainButtons();
	// The loading screen's pictures and the effects' textures that the load reads too.
	effect_tables::ForEachResourceFile([](const char* name) {
		if (std::strstr(name, ".ifl") == nullptr)
			WriteCp949File(std::string("kvaro/common/") + name, Picture(4, 4, GREEN, {0, 0, 1, 1}, RED));
	});
	ASSERT_TRUE(LoadEffectResources());
	G3DTexture* sheet = UiSpriteSet.Sheet(UiSheet::MainBt);
	ASSERT_NE(sheet, nullptr);
	EXPECT_EQ(sheet->frameCount, 4u);
	EXPECT_TRUE(DialogCapture::Texts().empty()) << FirstDialog();
}

TEST_F(UiSpritesTest, MissingBitmapsLeaveEmptySheetsOneErrorEachAndNoDialog)
{
	ASSERT_TRUE(LoadUiSprites());
	for (std::uint32_t i = 0; i < UI_SHEET_COUNT; ++i) {
		const auto sheet = static_cast<UiSheet>(i);
		const std::string name = UiSheetSpecOf(sheet).name;
		SCOPED_TRACE(name);
		if (sheet == UiSheet::SkillIcon) {
			// Made, not loaded: it is there with its frames whatever the files.
			ASSERT_NE(UiSpriteSet.Sheet(sheet), nullptr);
			EXPECT_EQ(UiSpriteSet.Sheet(sheet)->frameCount, 12u);
			continue;
		}
		EXPECT_EQ(UiSpriteSet.Sheet(sheet), nullptr);
		EXPECT_EQ(ErrorsNaming(name), 1u);
	}
	for (std::uint32_t g = 0; g < GUILD_MARK_SHEETS; ++g) {
		EXPECT_EQ(UiSpriteSet.GuildMarks(g), nullptr);
		EXPECT_EQ(ErrorsNaming(GuildMarkFileName(g)), 1u);
	}
	EXPECT_EQ(ErrorsNaming("status.bmp"), 1u);
	EXPECT_EQ(ErrorsNaming("userinfo-time.bmp"), 1u);
	const size_t errorsAfterLoad = Errors().size();
	EXPECT_EQ(errorsAfterLoad, (UI_SHEET_COUNT - 1) + GUILD_MARK_SHEETS + 2);

	// Many frames of drawing the empty sheets: nothing drawn, said or shown.
	for (int frame = 0; frame < 50; ++frame) {
		for (std::uint32_t i = 0; i < UI_SHEET_COUNT; ++i) {
			if (static_cast<UiSheet>(i) != UiSheet::SkillIcon) {
				EXPECT_FALSE(DrawUiSprite(static_cast<UiSheet>(i), 0, 10 * static_cast<std::int32_t>(i % 90), 300));
			}
		}
		EXPECT_FALSE(DrawUiSpriteFrame(UiSpriteSet.GuildMarks(0), 17, 10, 10));
	}
	Finish();
	EXPECT_TRUE(AllClear());
	EXPECT_EQ(Errors().size(), errorsAfterLoad);
	EXPECT_TRUE(DialogCapture::Texts().empty()) << FirstDialog();
}

TEST_F(UiSpritesTest, EveryBitmapPresentLoadsEverySheetWithItsFrameCount)
{
	for (std::uint32_t i = 0; i < UI_SHEET_COUNT; ++i) {
		if (static_cast<UiSheet>(i) != UiSheet::SkillIcon)
			WriteSheetBitmap(std::string("kvaro/common/") + UiSheetSpecOf(static_cast<UiSheet>(i)).name,
				UiSheetSpecOf(static_cast<UiSheet>(i)));
	}
	for (std::uint32_t g = 0; g < GUILD_MARK_SHEETS; ++g)
		WriteSheetBitmap(GuildMarkFileName(g), GuildMarkSpec());
	WriteCp949File("kvaro/common/status.bmp", Picture(300, 40, GREEN, {}, 0));
	WriteCp949File("kvaro/common/userinfo-time.bmp", Picture(120, 30, GREEN, {}, 0));

	ASSERT_TRUE(LoadUiSprites());
	EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? "" : Errors().front());
	EXPECT_TRUE(DialogCapture::Texts().empty()) << FirstDialog();
	for (std::uint32_t i = 0; i < UI_SHEET_COUNT; ++i) {
		const UiSheetSpec& spec = UiSheetSpecOf(static_cast<UiSheet>(i));
		SCOPED_TRACE(spec.name);
		G3DTexture* sheet = UiSpriteSet.Sheet(static_cast<UiSheet>(i));
		ASSERT_NE(sheet, nullptr);
		EXPECT_EQ(sheet->frameCount, spec.frameCount);
		EXPECT_EQ(UiSpriteSet.SheetNamed(spec.name), sheet);
	}
	for (std::uint32_t g = 0; g < GUILD_MARK_SHEETS; ++g) {
		ASSERT_NE(UiSpriteSet.GuildMarks(g), nullptr);
		EXPECT_EQ(UiSpriteSet.GuildMarks(g)->frameCount, 256u);
	}
	EXPECT_EQ(UiSpriteSet.status.imageWidth, 300);
	EXPECT_EQ(UiSpriteSet.userInfoTime.imageWidth, 120);
}

TEST_F(UiSpritesTest, TheDemoGeneratorsArtLoadsAndShowsItsFrames)
{
	const std::string common = unix_tools::UnixPathOf(folder->path) + "/kvaro/common";
	ASSERT_TRUE(unix_tools::StartTool("ui_sprite_art.py", unix_tools::Wide(common)));
	// The generator renames each finished file into place, the time picture last.
	ASSERT_TRUE(unix_tools::WaitForText(common + "/userinfo-time.bmp", "BM", 60000));
	ASSERT_TRUE(LoadUiSprites());
	EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? "" : Errors().front());
	EXPECT_TRUE(DialogCapture::Texts().empty()) << FirstDialog();
	for (std::uint32_t i = 0; i < UI_SHEET_COUNT; ++i)
		EXPECT_NE(UiSpriteSet.Sheet(static_cast<UiSheet>(i)), nullptr) << UiSheetSpecOf(static_cast<UiSheet>(i)).name;
	// A frame of the art is a tile with a light top edge and a filled inside.
	EXPECT_TRUE(DrawUiSprite(UiSheet::WaitingRoomBt, 0, 100, 100));
	Finish();
	EXPECT_NE(At(150, 100), CLEAR_RGB);
	EXPECT_NE(At(150, 140), CLEAR_RGB);
	EXPECT_NE(At(150, 100), At(150, 140));
	EXPECT_EQ(At(100 + 232, 140), CLEAR_RGB);
}

TEST_F(UiSpritesTest, AnUnreadableBitmapIsReportedOnceAtLoadAndItsSheetStaysEmpty)
{
	WriteMainButtons();
	WriteCp949File("kvaro/common/popup-1.BMP", {'B', 'M', 0, 1, 2, 3});
	ASSERT_TRUE(LoadUiSprites());
	// The cache says so in its own words, once, while loading.
	EXPECT_EQ(DialogCapture::Texts().size(), 1u) << FirstDialog();
	EXPECT_EQ(ErrorsNaming("popup-1.BMP"), 1u);
	EXPECT_EQ(UiSpriteSet.Sheet(UiSheet::Popup1), nullptr);
	EXPECT_NE(UiSpriteSet.Sheet(UiSheet::MainBt), nullptr);
	for (int frame = 0; frame < 50; ++frame)
		EXPECT_FALSE(DrawUiSprite(UiSheet::Popup1, 0, 200, 200));
	Finish();
	EXPECT_TRUE(AllClear());
	EXPECT_EQ(DialogCapture::Texts().size(), 1u);
	EXPECT_EQ(ErrorsNaming("popup-1.BMP"), 1u);
}

TEST_F(UiSpritesTest, GlowSheetsStayEmptyWithTheSettingOff)
{
	WriteSheetBitmap("kvaro/common/light-1.BMP", UiSheetSpecOf(UiSheet::Light1));
	WriteSheetBitmap("kvaro/common/light-2.BMP", UiSheetSpecOf(UiSheet::Light2));
	Config.uiEffect = false;
	ASSERT_TRUE(LoadUiSprites());
	EXPECT_EQ(UiSpriteSet.Sheet(UiSheet::Light1), nullptr);
	EXPECT_EQ(UiSpriteSet.Sheet(UiSheet::Light2), nullptr);
	EXPECT_EQ(ErrorsNaming("light-1.BMP") + ErrorsNaming("light-2.BMP"), 0u);
	EXPECT_FALSE(DrawUiSprite(UiSheet::Light1, 0, 0, 0));

	Config.uiEffect = true;
	ASSERT_TRUE(LoadUiSprites());
	ASSERT_NE(UiSpriteSet.Sheet(UiSheet::Light1), nullptr);
	EXPECT_EQ(UiSpriteSet.Sheet(UiSheet::Light2)->frameCount, 12u);
}

TEST_F(UiSpritesTest, FramesOutsideATableDrawNothing)
{
	WriteMainButtons();
	ASSERT_TRUE(LoadUiSprites());
	struct Case {
		UiSheet sheet;
		std::uint32_t frame;
		bool drawn;
	};
	const Case cases[] = {
		{UiSheet::MainBt, 3, true},
		{UiSheet::MainBt, 4, false},
		{UiSheet::MainBt, 0xFFFFFFFFu, false},  // -1, "no frame"
		{UiSheet::MainBt, 0x80000000u, false},
		{UiSheet::SkillIcon, 11, true},
		{UiSheet::SkillIcon, 12, false},
		{UiSheet::Count, 0, false},
		{static_cast<UiSheet>(1000), 0, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << static_cast<std::uint32_t>(c.sheet) << " frame " << c.frame);
		// The refused ones would land at 100, 100; the others each in a place of their own.
		const std::int32_t x = c.drawn ? (c.sheet == UiSheet::MainBt ? 600 : 800) : 100;
		EXPECT_EQ(DrawUiSprite(c.sheet, c.frame, x, x == 100 ? 100 : 600, WHITE), c.drawn);
	}
	Finish();
	EXPECT_EQ(At(600, 600), GREEN);  // frame 3 of the buttons, 22 x 22 of green
	EXPECT_EQ(At(622, 600), CLEAR_RGB);
	for (std::int32_t y = 90; y < 160; y += 5) {
		for (std::int32_t x = 90; x < 200; x += 5)
			ASSERT_EQ(At(x, y), CLEAR_RGB) << x << ", " << y;
	}
	struct FrameRect r;
	EXPECT_FALSE(UiSheetFrame(UiSheetSpecOf(UiSheet::Number), 136, r));
	EXPECT_FALSE(UiSheetFrame(GuildMarkSpec(), 256, r));
	EXPECT_EQ(GuildMarkFileName(GUILD_MARK_SHEETS), nullptr);
	EXPECT_EQ(UiSpriteSet.GuildMarks(GUILD_MARK_SHEETS), nullptr);
}

TEST(UiSheetCutting, GridsAndListsPlaceFramesWhereTheScreensExpectThem)
{
	struct Case {
		const UiSheetSpec* spec;
		std::uint32_t frame;
		struct FrameRect rect;
	};
	const Case cases[] = {
		// Guild mark 17: column 1, row 1 of a grid running down.
		{&GuildMarkSpec(), 17, {16, 16, 16, 16}},
		{&GuildMarkSpec(), 255, {240, 240, 16, 16}},
		{&UiSheetSpecOf(UiSheet::Number), 17, {16, 16, 16, 16}},
		{&UiSheetSpecOf(UiSheet::Number), 128, {0, 240, 8, 8}},
		{&UiSheetSpecOf(UiSheet::Number), 135, {112, 240, 16, 16}},
		// The right console panel.
		{&UiSheetSpecOf(UiSheet::FconNew), 2, {758, 0, 266, 194}},
		// Running down, eight to a column.
		{&UiSheetSpecOf(UiSheet::GameBt1), 9, {64, 32, 34, 32}},
		// Running across, then the listed rectangles.
		{&UiSheetSpecOf(UiSheet::ChatingIcon), 7, {21, 21, 21, 21}},
		{&UiSheetSpecOf(UiSheet::ChatingIcon), 36, {126, 0, 21, 21}},
		{&UiSheetSpecOf(UiSheet::ChatingIcon), 50, {230, 84, 26, 21}},
		{&UiSheetSpecOf(UiSheet::GuildBt), 9, {64, 64, 34, 32}},
		// A grid that starts away from the corner.
		{&UiSheetSpecOf(UiSheet::Light2), 3, {48, 114, 40, 14}},
		{&UiSheetSpecOf(UiSheet::Light2), 11, {0, 119, 40, 9}},
		// Bottom-up on purpose.
		{&UiSheetSpecOf(UiSheet::Light1), 0, {48, 48, 40, 9}},
		{&UiSheetSpecOf(UiSheet::SkillIcon), 7, {42, 42, 42, 42}},
		{&UiSheetSpecOf(UiSheet::ShopList1), 1, {0, 128, 165, 124}},
		{&UiSheetSpecOf(UiSheet::Mark), 22, {0, 112, 64, 16}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.spec->name << " frame " << c.frame);
		struct FrameRect r;
		ASSERT_TRUE(UiSheetFrame(*c.spec, c.frame, r));
		EXPECT_EQ(r.x, c.rect.x);
		EXPECT_EQ(r.y, c.rect.y);
		EXPECT_EQ(r.width, c.rect.width);
		EXPECT_EQ(r.height, c.rect.height);
	}
}
