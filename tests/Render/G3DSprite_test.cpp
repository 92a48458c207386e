// Sprite drawing from textures on the real device, read back from the back buffer.
#include <gtest/gtest.h>

#include <cmath>

#include "Render2DTestSupport.h"
#include "Render/Draw2D/G3DSprite.h"

namespace {

constexpr std::uint32_t RED = 0xFFFF0000;
constexpr std::uint32_t GREEN = 0xFF00FF00;
constexpr std::uint32_t BLUE = 0xFF0000FF;

class Sprites : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		if (HasFatalFailure())
			return;
		// Frame 0: 32 x 16 at (0, 0), red on the left half and green on the right; frame 1
		// a blue 8 x 8 square below it.
		sheet = MakeSheet("sheet", 64, 64, 0xFFFFFFFF);
		sheet->Fill(RED, 0, 0, 16, 16);
		sheet->Fill(GREEN, 16, 0, 16, 16);
		sheet->Fill(BLUE, 0, 32, 8, 8);
		const struct FrameRect rects[2] = {{0, 0, 32, 16}, {0, 32, 8, 8}};
		sheet->SetFrames(2, rects);
	}
	G3DTexture* sheet = nullptr;
};

}  // namespace

TEST_F(Sprites, FramesDrawInPlaceMirroredOrNot)
{
	sheet->DrawFrame(0, 100, 100, 0xFFFFFFFF);
	sheet->DrawFrame(0, 200, 100, 0xFFFFFFFF, -1, 1);   // mirrored left to right, same rectangle
	sheet->DrawFrame(0, 300, 100, 0xFFFFFFFF, 1, -1);   // upside down: still red on the left
	sheet->DrawFrame(1, 400, 100, 0xFFFFFFFF, 2, 2);    // scaled to 16 x 16
	sheet->DrawFrame(2, 500, 100, 0xFFFFFFFF);          // beyond the table: nothing
	Finish();
	EXPECT_EQ(At(100, 100), 0xFF0000u);
	EXPECT_EQ(At(131, 115), 0x00FF00u);
	EXPECT_EQ(At(132, 108), CLEAR_RGB);
	EXPECT_EQ(At(100, 116), CLEAR_RGB);
	// The first column of a mirrored frame samples the texel just right of the frame (the
	// texel offset is applied before the exchange), so look one column in.
	EXPECT_EQ(At(201, 100), 0x00FF00u);
	EXPECT_EQ(At(231, 115), 0xFF0000u);
	EXPECT_EQ(At(199, 108), CLEAR_RGB);
	EXPECT_EQ(At(232, 108), CLEAR_RGB);
	EXPECT_EQ(At(305, 105), 0xFF0000u);
	EXPECT_EQ(At(400, 100), 0x0000FFu);
	EXPECT_EQ(At(415, 115), 0x0000FFu);
	EXPECT_EQ(At(416, 108), CLEAR_RGB);
	EXPECT_EQ(At(505, 105), CLEAR_RGB);
}

TEST_F(Sprites, RotatedFrameTurnsAboutItsCentreWithoutTheOrigin)
{
	renderer->origin2D[0] = 50;  // rotated draws ignore the 2D origin
	// A quarter turn: the red left half ends up above the centre, the green below.
	sheet->DrawFrameRotated(0, 300, 300, static_cast<float>(std::acos(-1.0) / 2), 0xFFFFFFFF);
	renderer->origin2D[0] = 0;
	Finish();
	EXPECT_EQ(At(300, 290), 0xFF0000u);
	EXPECT_EQ(At(300, 310), 0x00FF00u);
	EXPECT_EQ(At(294, 300 - 14), 0xFF0000u);
	EXPECT_EQ(At(312, 300), CLEAR_RGB);  // only 16 wide after the turn
	EXPECT_EQ(At(300, 318), CLEAR_RGB);
	EXPECT_EQ(At(350, 290), CLEAR_RGB);
}

TEST_F(Sprites, ColourTintsAndAlphaSwitchesBlendingPerQuad)
{
	G3DTexture* white = MakeSheet("white", 16, 16, 0xFFFFFFFF);
	const struct FrameRect whole[1] = {{0, 0, 16, 16}};
	white->SetFrames(1, whole);
	white->DrawFrame(0, 10, 10, 0xFF00FF00);  // tinted green
	EXPECT_FALSE(renderer->alphaBlend);
	white->DrawFrame(0, 40, 10, 0xFFFFFFFF);
	white->DrawFrameAlpha(0, 40, 10, 0x80);    // half white over white: still white
	EXPECT_TRUE(renderer->alphaBlend);
	white->DrawFrame(0, 70, 10, 0xFF0000FF);
	white->DrawFrameAtF(0, 70, 10, 0x180);     // only the low 8 bits: alpha 0x80 over blue
	white->DrawFrame(0, 100, 10, 0xFFFF0000);
	EXPECT_FALSE(renderer->alphaBlend);
	Finish();
	EXPECT_EQ(At(15, 15), 0x00FF00u);
	EXPECT_EQ(At(45, 15), 0xFFFFFFu);
	const std::uint32_t mixed = At(75, 15);
	EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), 0x80, 2);
	EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 0xFF, 1);
	EXPECT_EQ(At(105, 15), 0xFF0000u);
}

TEST_F(Sprites, ReducedTexturesDrawAtTheirSourceSize)
{
	// As if a 128 x 128 image had been halved: frames are given in source pixels.
	G3DTexture* reduced = MakeSheet("reduced", 64, 64, 0xFFFF0000);
	reduced->downscaleX = 2;
	reduced->downscaleY = 2;
	const struct FrameRect source[1] = {{0, 0, 40, 20}};
	reduced->SetFrames(1, source);
	reduced->DrawFrame(0, 100, 200, 0xFFFFFFFF);
	const float stretch[4] = {300, 200, 10, 5};
	reduced->DrawFrame24Scaled(0, stretch, 0xFFFFFFFF);  // fewer than 25 frames: nothing
	Finish();
	EXPECT_EQ(At(139, 219), 0xFF0000u);
	EXPECT_EQ(At(140, 210), CLEAR_RGB);
	EXPECT_EQ(At(120, 220), CLEAR_RGB);
	EXPECT_EQ(At(302, 202), CLEAR_RGB);
}

TEST_F(Sprites, RectanglesClampTheirSourceAndRegionsEndOnTheirLastPixel)
{
	// Source running off the right edge: the coordinates stop at the texture edge, so the
	// last (green) column stretches instead of wrapping to the red left one.
	G3DTexture* strip = MakeSheet("strip", 16, 16, 0xFFFF0000);
	strip->Fill(GREEN, 8, 0, 8, 16);
	strip->DrawRect(100, 300, 8, 0, 16, 16, 32, 16, 0xFFFFFFFF);
	strip->DrawRegion(0, 400, 64, 64, 0, 0, 16, 16, 0xFFFFFFFF);
	renderer->origin2D[0] = 500;  // regions ignore the origin; rectangles take it
	strip->DrawRegion(0, 500, 8, 8, 0, 0, 8, 8, 0xFFFFFFFF);
	strip->DrawRect(0, 600, 0, 0, 8, 8, 8, 8, 0xFFFFFFFF);
	renderer->origin2D[0] = 0;
	Finish();
	EXPECT_EQ(At(100, 305), 0x00FF00u);
	EXPECT_EQ(At(131, 305), 0x00FF00u);
	EXPECT_EQ(At(0, 400), 0xFF0000u);
	EXPECT_EQ(At(62, 462), 0x00FF00u);
	EXPECT_EQ(At(63, 430), CLEAR_RGB);
	EXPECT_EQ(At(30, 463), CLEAR_RGB);
	EXPECT_EQ(At(3, 503), 0xFF0000u);
	EXPECT_EQ(At(503, 603), 0xFF0000u);
	EXPECT_EQ(At(3, 603), CLEAR_RGB);
}

TEST_F(Sprites, IconCellsCopyIntoTheSharedIconTexture)
{
	G3DTexture* icons = MakeSheet("SkillIcon", 256, 128, 0xFF000000);
	G3DTexture* source = MakeSheet("source", 64, 64, 0xFF00FF00);
	SkillIconTexture = nullptr;
	EXPECT_FALSE(CopyIconCell(0, 0, source, 0, 0));
	SkillIconTexture = icons;
	EXPECT_FALSE(CopyIconCell(0, 0, source, 30, 0));   // the source cell runs off its texture
	EXPECT_FALSE(CopyIconCell(230, 0, source, 0, 0));  // the destination cell would
	EXPECT_TRUE(CopyIconCell(42, 0, source, 0, 0));
	const struct FrameRect cell[1] = {{42, 0, 42, 42}};
	icons->SetFrames(1, cell);
	icons->flags &= ~G3DTexture::FLAG_FILTER_BITS;
	icons->DrawFrame(0, 600, 600, 0xFFFFFFFF);
	SkillIconTexture = nullptr;
	Finish();
	EXPECT_EQ(At(600, 600), 0x00FF00u);
	EXPECT_EQ(At(641, 641), 0x00FF00u);
}
