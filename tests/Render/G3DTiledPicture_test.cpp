// Tiled pictures: the tile layout for a table of sizes and device limits, and pictures
// drawn whole on the real device.
#include <gtest/gtest.h>

#include <optional>

#include "Render2DTestSupport.h"
#include "Render/Images/G3DTiledPicture.h"

namespace {

// A colour pattern that survives 5-bit channels: each channel 0 or 255.
std::uint32_t PatternAt(std::int32_t x, std::int32_t y)
{
	// The shifts bind tighter than the mask, so red flips every 16 columns, green every 16 rows
	// and blue in diagonal bands 32 wide. At (511, 300) the shifted values are 31, 18 and 25,
	// which gives 0xFF00FF.
	const std::uint32_t r = (x >> 4 & 1) * 255;
	const std::uint32_t g = (y >> 4 & 1) * 255;
	const std::uint32_t b = ((x + y) >> 5 & 1) * 255;
	return r << 16 | g << 8 | b;
}

std::vector<std::uint8_t> PatternBmp(std::int32_t w, std::int32_t h)
{
	// Rows follow each other without padding, even at width 1023, where a row is 3069 bytes and no
	// multiple of four.
	std::vector<std::uint8_t> pixels;
	pixels.reserve(static_cast<size_t>(w) * h * 3);
	for (std::int32_t y = 0; y < h; ++y) {
		for (std::int32_t x = 0; x < w; ++x) {
			const std::uint32_t c = PatternAt(x, y);
			// Lowest byte first, so each pixel is stored blue, green, red.
			pixels.push_back(static_cast<std::uint8_t>(c));
			pixels.push_back(static_cast<std::uint8_t>(c >> 8));
			pixels.push_back(static_cast<std::uint8_t>(c >> 16));
		}
	}
	return MakeBmp(w, h, 24, pixels);
}

class TiledPictures : public Render2DTest {
protected:
	void TearDown() override
	{
		// The member outlives TearDown, so its tiles are given up here, before the base fixture is
		// torn down.
		picture.Clear();
		Render2DTest::TearDown();
	}
	G3DTiledPicture picture;
};

}  // namespace

TEST_F(TiledPictures, TileLayoutForPictureSizesAndDeviceLimits)
{
	struct Case {
		std::int32_t w, h;
		std::uint32_t maxSide;
		bool squareOnly;
		std::optional<std::vector<std::uint32_t>> columns;  // none: refused
		std::vector<std::uint32_t> rows;
	};
	// Each side takes the largest power of two that fits the limit and the rest, and the last
	// permitted piece rounds up: 600 is 512, then 64 of 88, then 32 for the remaining 24. The
	// fourth column and the third row are the last: 1100 at 256 would need a fifth column, 800 a
	// fourth row. Square tiles turn the 44 left of 300 into 256.
	const Case cases[] = {
		{800, 600, 1024, false, {{512, 256, 32}}, {512, 64, 32}},
		{1023, 8, 1024, false, {{512, 256, 128, 128}}, {8}},
		{1024, 768, 256, false, {{256, 256, 256, 256}}, {256, 256, 256}},
		{1100, 8, 256, false, std::nullopt, {}},
		{1100, 8, 1024, false, {{1024, 64, 8, 4}}, {8}},
		{8, 800, 256, false, std::nullopt, {}},
		{300, 300, 1024, true, {{256, 256}}, {256, 256}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " max " << c.maxSide << (c.squareOnly ? " square" : ""));
		const std::string file = "pic" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".bmp";
		WriteFileBytes(file, PatternBmp(c.w, c.h));
		renderer->maxTextureSize = c.maxSide;
		renderer->squareOnly = c.squareOnly;
		DialogCapture::Texts().clear();
		const bool loaded = picture.Load(file.c_str());
		// Put back before any ASSERT can leave the test.
		renderer->squareOnly = false;
		if (!c.columns) {
			EXPECT_FALSE(loaded);
			// The picture object is reused, so a refused load must also drop the tiles of the case
			// before it.
			EXPECT_EQ(picture.tileCount, 0);
			ASSERT_EQ(DialogCapture::Texts().size(), 1u);
			EXPECT_NE(DialogCapture::Texts()[0].find(L"too large"), std::wstring::npos);
			continue;
		}
		ASSERT_TRUE(loaded);
		// The counts must match before the loops below use them to index the expected lists.
		ASSERT_EQ(picture.columnCount, static_cast<std::int32_t>(c.columns->size()));
		ASSERT_EQ(picture.rowCount, static_cast<std::int32_t>(c.rows.size()));
		std::int32_t paddedW = 0;
		for (int i = 0; i < picture.columnCount; ++i) {
			EXPECT_EQ(picture.columnWidths[i], (*c.columns)[i]) << "column " << i;
			paddedW += static_cast<std::int32_t>((*c.columns)[i]);
		}
		std::int32_t paddedH = 0;
		for (int i = 0; i < picture.rowCount; ++i) {
			EXPECT_EQ(picture.rowHeights[i], c.rows[i]) << "row " << i;
			paddedH += static_cast<std::int32_t>(c.rows[i]);
		}
		EXPECT_EQ(picture.paddedWidth, paddedW);
		EXPECT_EQ(picture.paddedHeight, paddedH);
		EXPECT_EQ(picture.tileCount, picture.columnCount * picture.rowCount);
		EXPECT_EQ(picture.imageWidth, c.w);
		EXPECT_EQ(picture.imageHeight, c.h);
		// The last rectangle stops at the picture's edge, not the texture's: 1023 across, although
		// the columns add up to 1024.
		const G3DTiledPicture::TileRect& last = picture.tileRects[picture.tileCount - 1];
		EXPECT_EQ(last.x1, c.w);
		EXPECT_EQ(last.y1, c.h);
		for (int i = 0; i < picture.tileCount; ++i) {
			ASSERT_NE(picture.tiles[i], nullptr);
			// Tiles are stored row by row. With three columns, tile 5 is column 2 of row 1, 32 x
			// 64 in the 800 x 600 case.
			EXPECT_EQ(picture.tiles[i]->width, picture.columnWidths[i % picture.columnCount]);
			EXPECT_EQ(picture.tiles[i]->height, picture.rowHeights[i / picture.columnCount]);
			EXPECT_EQ(picture.tiles[i]->flags & G3DTexture::FLAG_FILTER_BITS, 0u);  // point sampled
		}
		EXPECT_TRUE(DialogCapture::Texts().empty());
	}
	// Tiles are the picture's own, not the cache's.
	for (G3DTexture* texture : renderer->textures) {
		for (G3DTexture* tile : picture.tiles)
			EXPECT_NE(texture, tile);
	}
}

TEST_F(TiledPictures, PictureDrawsWholeWithoutItsPadding)
{
	WriteFileBytes("whole.bmp", PatternBmp(800, 600));
	ASSERT_TRUE(picture.Load("whole.bmp"));
	picture.Draw(0, 0, 1, 1, 0xFF, 60, 40);
	G3DTiledPicture small;
	WriteFileBytes("small.bmp", PatternBmp(40, 30));
	ASSERT_TRUE(small.Load("small.bmp"));
	small.Draw(0, 0, 0, 0, 0xFF, -1, -1);  // scale 0 is 1; -1 is 0
	small.Draw(0, 0, 2, 2, 0xFF, 900, 0);
	Finish();
	// The points lie on both sides of the column edge at 512, in the narrow last column and lower
	// rows, and on the very last pixel.
	for (const auto& [x, y] : {std::pair{0, 0}, std::pair{511, 300}, std::pair{512, 511}, std::pair{799, 599},
			 std::pair{770, 580}, std::pair{100, 590}, std::pair{405, 530}}) {
		SCOPED_TRACE(testing::Message() << x << "," << y);
		EXPECT_EQ(At(60 + x, 40 + y), PatternAt(x, y));
	}
	EXPECT_EQ(At(860, 300), CLEAR_RGB);
	// The first line below the picture, 40 + 600. Rows padded to 608 would reach down to 647 if
	// the padding were drawn.
	EXPECT_EQ(At(300, 640), CLEAR_RGB);
	EXPECT_EQ(At(0, 0), PatternAt(0, 0));
	EXPECT_EQ(At(5, 25), PatternAt(5, 25));
	// At scale 2 the last pixel (39, 29) covers x 978 to 979 and y 58 to 59; this reads its far
	// corner, and x 980 is already outside.
	EXPECT_EQ(At(900 + 2 * 39 + 1, 2 * 29 + 1), PatternAt(39, 29));
	EXPECT_EQ(At(900 + 80, 30), CLEAR_RGB);
}

TEST_F(TiledPictures, TgaPicturesKeepFiveBitsAndBadFilesFail)
{
	// A 24-bit TGA (bottom-up rows, blue green red) of one colour.
	std::vector<std::uint8_t> pixels;
	for (int i = 0; i < 64 * 32; ++i)
		pixels.insert(pixels.end(), {0xFF, 0x87, 0x0F});
	WriteFileBytes("pic.tga", MakeTga(64, 32, 24, 2, 0, pixels));
	ASSERT_TRUE(picture.Load("pic.tga"));
	ASSERT_EQ(picture.tileCount, 1);
	const std::vector<std::uint8_t> texels = ReadTextureLevel(picture.tiles[0]->texture, 2);
	ASSERT_GE(texels.size(), 2u);
	const std::uint16_t texel = static_cast<std::uint16_t>(texels[0] | texels[1] << 8);
	// The mask ignores the top bit. The channels become 1, 16 and 31, together 0x061F; six bits of
	// green would give 33 instead of 16.
	EXPECT_EQ(texel & 0x7FFF, (0x0F >> 3) << 10 | (0x87 >> 3) << 5 | (0xFF >> 3));

	// A TGA whose third row would run past its bottom edge fails without a message; a
	// missing file and a BMP of another depth fail with theirs.
	WriteFileBytes("short.tga", MakeTga(16, 15, 24, 2, 0, std::vector<std::uint8_t>(16 * 15 * 3, 0x40)));
	DialogCapture::Texts().clear();
	// By the layout rule 15 rows split into 8, 4 and a last 4 for the remaining 3, which ends at
	// 16.
	EXPECT_FALSE(picture.Load("short.tga"));
	EXPECT_TRUE(DialogCapture::Texts().empty());
	EXPECT_FALSE(picture.Load("missing.bmp"));
	WriteFileBytes("mono.bmp", MakeBmp(16, 16, 1, std::vector<std::uint8_t>(32, 0xAA), {0, 0xFFFFFF}));
	EXPECT_FALSE(picture.Load("mono.bmp"));
	// Both messages have gathered since the one clear above, in the order of the loads.
	ASSERT_EQ(DialogCapture::Texts().size(), 2u);
	EXPECT_NE(DialogCapture::Texts()[0].find(L"missing.bmp"), std::wstring::npos);
	EXPECT_NE(DialogCapture::Texts()[1].find(L"mono.bmp"), std::wstring::npos);
	// The tile of pic.tga, loaded first, must not survive the failed loads.
	EXPECT_EQ(picture.tileCount, 0);
}
