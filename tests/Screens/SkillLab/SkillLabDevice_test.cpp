// The skill lab screen built by the screen switch and drawn on the real device, read back:
// the shown tree's picture, its learned and unlearned icons from the tree's icon sheet, and
// the equipped slot's icon copied into the shared strip.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Fs/Status/PlayerStatus.h"
#include "Render/Draw2D/G3DSprite.h"
#include "Render/Render2DTestSupport.h"
#include "Screens/ScreenState.h"
#include "Screens/ScreenSwitch.h"
#include "Screens/SkillLab/SkillDeck.h"
#include "Ui/Scenes/SceneConsole.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::uint32_t RED = 0xFF0000;
constexpr std::uint32_t GREEN = 0x00FF00;
constexpr std::uint32_t BLUE = 0x0000FF;
constexpr std::uint32_t GREY = 0x404040;
constexpr std::uint32_t YELLOW = 0xFFFF00;
constexpr std::uint32_t MAGENTA = 0xFF00FF;

// An opaque 32-bit BMP of one colour per pixel by its position (0x00RRGGBB): the icon copies
// into the strip need the strip's texel size.
template <typename Colour>
std::vector<std::uint8_t> Picture(std::int32_t w, std::int32_t h, Colour colour)
{
	std::vector<std::uint8_t> pixels;
	for (std::int32_t y = 0; y < h; ++y) {
		for (std::int32_t x = 0; x < w; ++x) {
			const std::uint32_t c = colour(x, y);
			pixels.insert(pixels.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
											static_cast<std::uint8_t>(c >> 16), 0xFF});
		}
	}
	return MakeBmp(w, h, 32, pixels);
}

class SkillLabDevice : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		if (HasFatalFailure())
			return;
		// The power tree: a red picture in the 360 x 360 frame of a 512 x 512 bitmap (yellow
		// beyond it), and an icon sheet whose unlearned icons (the first two columns) are blue
		// and learned ones green.
		WriteFileBytes("SkillTreePwr.bmp", Picture(512, 512, [](int x, int y) { return x < 360 && y < 360 ? RED : YELLOW; }));
		WriteFileBytes("SkillIconPwr.bmp", Picture(256, 256, [](int x, int) { return x < 84 ? BLUE : GREEN; }));
		// The defence tree's sheet: learned icons magenta.
		WriteFileBytes("SkillIconDfns.bmp", Picture(256, 256, [](int x, int) { return x < 84 ? BLUE : MAGENTA; }));
		WriteFileBytes("skilllab.BMP", Picture(64, 64, [](int, int) { return GREY; }));
		// The strip the slots' icons are copied into, as the sprite loader makes it.
		G3DTexture* strip = nullptr;
		ASSERT_TRUE(renderer->CreateBlankTexture(&strip, "SkillIcon", 256, 128, 0x1908, 0, 0, G3D::KIND_MANAGED));
		strip->flags &= ~G3DTexture::FLAG_FILTER_BITS;
		strip->Fill(0, 0, 0, 0, 0);
		std::vector<struct FrameRect> cells;
		for (std::uint32_t i = 0; i < 12; ++i)
			cells.push_back({i % 6 * 42, i / 6 * 42, 42, 42});
		strip->SetFrames(12, cells.data());
		UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::SkillIcon)] = strip;
		SkillIconTexture = strip;
		Config.curSkillDeck = 0;
		UserProfile.level = 60;  // no help note
	}
	void TearDown() override
	{
		for (SkillDeck& deck : SkillDecks) {
			deck.ReleaseTextures();
			deck = SkillDeck();
		}
		CConsole::Clear();
		UiSpriteSet.Reset();
		SkillIconTexture = nullptr;
		ScreenState = SCREEN_CHANNEL_SELECT;
		ScreenMode = 0;
		UserProfile = UserProfileRecord{};
		Render2DTest::TearDown();
	}
	std::uint32_t Rgb(std::int32_t x, std::int32_t y) const { return At(x, y) & 0xFFFFFF; }
};

}  // namespace

TEST_F(SkillLabDevice, TheBuiltScreenDrawsTheShownTreeWithItsLearnedSkillAndEquippedSlot)
{
	SkillDeck& deck = SkillDecks[0];
	deck.learned = 1;           // tree 1 skill 1
	deck.slots[0] = {1, 1};
	BuildSkillLabScreen();
	ASSERT_EQ(ScreenState, SCREEN_SKILL_LAB);
	ASSERT_TRUE(deck.texturesLoaded);
	ASSERT_NE(deck.treePicture, nullptr);
	ASSERT_NE(deck.iconSheet, nullptr);
	DrawConsoleScreen();
	Finish();
	// The picture at (78, 236), 360 pixels square.
	EXPECT_EQ(Rgb(80, 240), RED);
	EXPECT_EQ(Rgb(430, 590), RED);
	EXPECT_NE(Rgb(76, 240), RED);
	EXPECT_NE(Rgb(78 + 362, 240), RED);
	EXPECT_NE(Rgb(78 + 362, 240), YELLOW);
	// Skill 1 (learned) at (237, 257) in its learned icon, skill 2 at (94, 327) unlearned.
	EXPECT_EQ(Rgb(237 + 20, 257 + 20), GREEN);
	EXPECT_EQ(Rgb(94 + 20, 327 + 20), BLUE);
	// Slot 0 shows the learned icon copied into strip cell 0; slot 1 is empty.
	EXPECT_EQ(Rgb(612 + 20, 587 + 20), GREEN);
	EXPECT_NE(Rgb(612 + 54 + 20, 587 + 20), GREEN);
	// The description button's filled rectangle.
	EXPECT_EQ(Rgb(872, 292), 0x20EE87u);
}

TEST_F(SkillLabDevice, ASlotClearedByTheServerEmptiesItsStripCellAndLeavingReleasesTheTree)
{
	SkillDeck& deck = SkillDecks[0];
	deck.learned = 1;
	deck.slots[0] = {1, 1};
	BuildSkillLabScreen();
	deck.OnSlotChanged(1, 1, 0, true);
	EXPECT_TRUE(deck.slots[0].Empty());
	deck.slots[0] = {1, 1};  // drawn again, the cell must now be transparent
	DrawConsoleScreen();
	Finish();
	EXPECT_NE(Rgb(612 + 20, 587 + 20), GREEN);
	EXPECT_EQ(Rgb(237 + 20, 257 + 20), GREEN);
	deck.ReleaseTextures();
	EXPECT_FALSE(deck.texturesLoaded);
	EXPECT_EQ(deck.treePicture, nullptr);
	EXPECT_EQ(deck.iconSheet, nullptr);
}

// The strip cell of a slot the server sets always shows that slot's skill, which the battle's
// skill buttons draw: a skill of another tree than the shown one (an answer that came after
// the player turned to the next tree) takes the learned icon of its own tree, and a slot set
// while the page's textures are released (outside the skill lab) still gets its icon.
TEST_F(SkillLabDevice, ASlotSetByTheServerShowsItsOwnTreesIconInTheStrip)
{
	SkillDeck& deck = SkillDecks[0];
	deck.learned = 1 | std::uint64_t{1} << 12;  // tree 1 skill 1, tree 2 skill 1
	BuildSkillLabScreen();
	ASSERT_EQ(deck.tree, 0);
	deck.OnSlotChanged(2, 1, 3, false);  // tree 2 while tree 1 is shown
	deck.OnSlotChanged(1, 1, 2, false);  // the shown tree
	deck.ReleaseTextures();
	deck.OnSlotChanged(1, 1, 4, false);  // nothing loaded
	EXPECT_EQ(deck.slots[3].tree, 2);
	EXPECT_EQ(deck.slots[4].tree, 1);
	for (std::uint32_t cell : {2u, 3u, 4u})
		DrawUiSprite(UiSheet::SkillIcon, cell, 50 * static_cast<std::int32_t>(cell), 10);
	Finish();
	EXPECT_EQ(Rgb(2 * 50 + 20, 30), GREEN);
	EXPECT_EQ(Rgb(3 * 50 + 20, 30), MAGENTA);
	EXPECT_EQ(Rgb(4 * 50 + 20, 30), GREEN);
}
