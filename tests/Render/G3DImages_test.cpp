// BMP and TGA images read from generated files, their pixel operations, the colour
// conversion, and the texel conversions and recolouring, without a device.
#include <gtest/gtest.h>

#include <cmath>

#include "Render/Images/G3DBitmap.h"
#include "Render/Images/G3DPixelConvert.h"
#include "Render/Images/G3DTga.h"
#include "RenderTestSupport.h"

namespace {

// A 4 x 3 8-bit image whose row y holds palette index y + 1 (top row 1).
std::vector<std::uint8_t> RowIndexedBmp()
{
	// The rows are given top row first, and the checks below rely on MakeBmp storing them
	// bottom-up. A row is 4 bytes long, so it needs no padding.
	std::vector<std::uint8_t> pixels;
	for (std::uint8_t y = 0; y < 3; ++y)
		pixels.insert(pixels.end(), 4, static_cast<std::uint8_t>(y + 1));
	// Colours are 0xRRGGBB. The entries left at 0 are black, so an index outside 1 to 3 would read
	// 0 in every channel.
	std::vector<std::uint32_t> palette(256, 0);
	palette[1] = 0xFF0000;
	palette[2] = 0x00FF00;
	palette[3] = 0x0000FF;
	return MakeBmp(4, 3, 8, pixels, palette);
}

// Pixel (x, y) gets the grey level (y * w + x) * 10, so a value read back tells which pixel it
// came from. The cast would wrap from pixel 26 on (260 becomes 4); the largest image made here has
// 25 pixels.
std::vector<std::uint8_t> Grey24(std::uint32_t w, std::uint32_t h)
{
	std::vector<std::uint8_t> pixels;
	for (std::uint32_t i = 0; i < w * h; ++i) {
		const auto v = static_cast<std::uint8_t>(i * 10);
		pixels.insert(pixels.end(), {v, v, v});
	}
	return pixels;
}

}  // namespace

TEST(Bitmap, FlipPutsTheTopRowFirstAndLoadWKeepsTheFileOrder)
{
	TempFolder folder;
	WriteFileBytes("rows.bmp", RowIndexedBmp());
	G3DBitmap flipped;
	ASSERT_TRUE(flipped.Load("rows.bmp", 1));
	EXPECT_EQ(flipped.width, 4u);
	EXPECT_EQ(flipped.height, 3u);
	EXPECT_EQ(flipped.GetRed(0, 0), 255u);   // top row: index 1, red
	EXPECT_EQ(flipped.GetGreen(2, 1), 255u); // the middle row stays in place
	EXPECT_EQ(flipped.GetBlue(3, 2), 255u);
	G3DBitmap stored;
	// LoadW takes no flip argument. The same file now starts with its bottom row, palette index 3,
	// which is blue.
	ASSERT_TRUE(stored.LoadW(L"rows.bmp"));
	EXPECT_EQ(stored.GetBlue(0, 0), 255u);  // bottom row first
	EXPECT_EQ(stored.flipRows, 0);

	// A 1-bit image is never flipped.
	WriteFileBytes("mono.bmp", MakeBmp(8, 2, 1, {0xFF, 0x00}, {0x000000, 0xFFFFFF}));
	G3DBitmap mono;
	// The flip is asked for here too. Had it been done, the first byte would be 0xFF, the top row.
	ASSERT_TRUE(mono.Load("mono.bmp", 1));
	EXPECT_EQ(mono.pixels[0], 0x00);  // file order: the bottom row first
}

TEST(Bitmap, RefusesFilesThatAreNotBmpOrWhoseHeadersLie)
{
	TempFolder folder;
	const std::vector<std::uint8_t> good = MakeBmp(4, 4, 24, Grey24(4, 4));
	// Copies the good file and overwrites one 32-bit header field, low byte first: 100000
	// (0x000186A0) is stored as A0 86 01 00. Each case so differs from a loadable file in one
	// field.
	auto with = [&](size_t offset, std::uint32_t value) {
		std::vector<std::uint8_t> bytes = good;
		for (int i = 0; i < 4; ++i)
			bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
		return bytes;
	};
	std::vector<std::uint8_t> swapped = good;
	std::swap(swapped[0], swapped[1]);  // "MB"
	// The headers take 14 + 40 bytes, so a cut at 30 falls inside the second one. Width 64 would
	// need 192 bytes a row where the file has 48 for all four rows. Height 0xFFFFFFFC is -4, the
	// format's mark for top-down rows, which this loader refuses.
	const struct {
		const char* what;
		std::vector<std::uint8_t> bytes;
	} cases[] = {
		{"MB", swapped},
		{"truncated header", std::vector<std::uint8_t>(good.begin(), good.begin() + 30)},
		{"truncated pixels", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
		{"huge width", with(18, 100000)},
		{"width larger than the data", with(18, 64)},
		{"negative height", with(22, 0xFFFFFFFC)},
		{"pixel offset beyond the file", with(10, 100000)},
		{"header size beyond the file", with(14, 5000)},
		{"empty", {}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		WriteFileBytes("bad.bmp", c.bytes);
		// A new bitmap for each case, so HasPixels reports on this failed load alone.
		G3DBitmap bitmap;
		EXPECT_FALSE(bitmap.Load("bad.bmp", 1));
		EXPECT_FALSE(bitmap.HasPixels());
	}
}

TEST(Bitmap, SetPixelPicksThePaletteEntryAndLimitsChannels)
{
	TempFolder folder;
	// White fills the unused entries, which keeps them far from the colours asked for below.
	std::vector<std::uint32_t> palette(256, 0xFFFFFF);
	palette[3] = 0xFF0000;
	palette[5] = 0xFF0000;  // the same colour again
	palette[7] = 0x00FE00;
	palette[9] = 0x0000FE;
	palette[10] = 0x000000;
	WriteFileBytes("pal.bmp", MakeBmp(4, 4, 8, std::vector<std::uint8_t>(16, 10), palette));
	G3DBitmap bitmap;
	ASSERT_TRUE(bitmap.Load("pal.bmp", 1));
	bitmap.SetPixel(0, 0, 300, 0, 0);
	EXPECT_EQ(bitmap.pixels[0], 3);  // red 300 is limited to 255: the lower of two exact entries
	// Entries 7 and 9 both differ from (0, 127, 127) by 127 in green and 127 in blue, and so does
	// the black entry 10. The tie goes to the first of them.
	bitmap.SetPixel(1, 0, 0, 127, 127);
	EXPECT_EQ(bitmap.pixels[1], 7);  // equally near to 7 and 9: the lower index

	WriteFileBytes("16.bmp", MakeBmp(4, 4, 16, std::vector<std::uint8_t>(32, 0)));
	G3DBitmap words;
	ASSERT_TRUE(words.Load("16.bmp", 1));
	words.SetPixel(2, 1, 300, 0, 0);
	// One stride leads to row 1 and 4 bytes to column 2, at 2 bytes a pixel. Red 300 is limited to
	// 255, cut to the five bits 31 and stored at bit 10: 31 << 10 = 0x7C00. Reading gives 31 << 3
	// = 248, not 255.
	const std::uint8_t* p = words.pixels + words.GetStride() + 4;
	EXPECT_EQ(p[0] | p[1] << 8, 0x7C00);
	EXPECT_EQ(words.GetRed(2, 1), 248u);
}

TEST(Bitmap, DownscaleResampleCopyAndCreateLike)
{
	TempFolder folder;
	WriteFileBytes("5.bmp", MakeBmp(5, 5, 24, Grey24(5, 5)));
	G3DBitmap source;
	ASSERT_TRUE(source.Load("5.bmp", 1));
	G3DBitmap half;
	// The second argument is a shift: 5 >> 1 = 2, so the fifth column and row are left out.
	ASSERT_TRUE(half.DownscaleFrom(source, 1));
	EXPECT_EQ(half.width, 2u);
	EXPECT_EQ(half.height, 2u);
	// (0 + 10 + 50 + 60 + 2) / 4: the box of the top-left four pixels.
	EXPECT_EQ(half.GetRed(0, 0), (0u + 10 + 50 + 60 + 1) / 4);
	// 5 >> 3 is 0, and an image without columns or rows is refused.
	EXPECT_FALSE(half.DownscaleFrom(source, 3));

	WriteFileBytes("3.bmp", MakeBmp(3, 3, 24, Grey24(3, 3)));
	G3DBitmap three;
	ASSERT_TRUE(three.Load("3.bmp", 1));
	G3DBitmap two;
	// The step is 3 / 2 = 1.5 source pixels. One pixel is taken, not an average: blending columns
	// 1 and 2 would give 15 instead of 10.
	ASSERT_TRUE(two.ResampleFrom(three, 2, 2));
	EXPECT_EQ(two.GetRed(1, 0), 10u);  // column 1.5 truncated to 1
	EXPECT_EQ(two.GetRed(1, 1), 40u);

	G3DBitmap corner;
	ASSERT_TRUE(corner.CreateLike(three, 2, 2));
	EXPECT_EQ(corner.GetRed(0, 0), 0u);
	// The rectangle starts at (1, 1) of the source: pixel 4 (40) lands at (0, 0) and pixel 8 (80)
	// at (1, 1).
	ASSERT_TRUE(corner.CopyRect(three, 1, 1, 2, 2));
	EXPECT_EQ(corner.GetRed(0, 0), 40u);
	EXPECT_EQ(corner.GetRed(1, 1), 80u);
	EXPECT_FALSE(corner.CopyRect(three, 2, 0, 2, 2));  // runs past the source's right edge

	// A compressed source is refused and the bitmap stays as it was.
	std::vector<std::uint8_t> rle = MakeBmp(4, 4, 8, std::vector<std::uint8_t>(16, 0), std::vector<std::uint32_t>(256));
	// The compression field lies 16 bytes into the header that follows the 14-byte file header.
	// Load accepts such a file; the refusal comes from CreateLike.
	rle[14 + 16] = 1;  // biCompression = BI_RLE8
	WriteFileBytes("rle.bmp", rle);
	G3DBitmap compressed;
	ASSERT_TRUE(compressed.Load("rle.bmp", 1));
	EXPECT_FALSE(corner.CreateLike(compressed, 2, 2));
	// Still the 40 copied above, so the refusal came before the old pixels were given up.
	EXPECT_EQ(corner.GetRed(0, 0), 40u);
}

TEST(Bitmap, RgbToHsv)
{
	struct Case {
		std::uint32_t r, g, b;
		float hue, saturation, value;
	};
	// Hue is in degrees, saturation and value run from 0 to 1. Black and grey have no spread
	// between channels, so hue and saturation must come out as 0 without a division by zero. For
	// (255, 128, 0) the hue is 60 * 128 / 255 = 30.1176.
	for (const Case c : {Case{0, 0, 0, 0, 0, 0}, Case{255, 0, 255, 300, 1, 1}, Case{128, 128, 128, 0, 0, 128 / 255.0f},
			 Case{0, 255, 0, 120, 1, 1}, Case{255, 128, 0, 30.117647f, 1, 1}}) {
		SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
		HsvColor hsv;
		RgbToHsv(hsv, c.r, c.g, c.b);
		EXPECT_NEAR(hsv.hue, c.hue, 0.01);
		EXPECT_NEAR(hsv.saturation, c.saturation, 0.001);
		EXPECT_NEAR(hsv.value, c.value, 0.001);
	}
}

TEST(Tga, ReadsRawAndRunLengthFilesTopDownAndMirrored)
{
	TempFolder folder;
	// Bottom-up 2 x 2, 24 bits: file rows (bottom) A B, (top) C D.
	const std::vector<std::uint8_t> file = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
	WriteFileBytes("raw.tga", MakeTga(2, 2, 24, 2, 0, file));
	G3DTga image;
	ASSERT_TRUE(image.Load("raw.tga"));
	EXPECT_EQ(image.GetPixel(0, 0), 0x030303u);  // the last file row first
	EXPECT_EQ(image.GetPixel(1, 1), 0x020202u);
	EXPECT_EQ(image.name, "raw.tga");

	// Bit 0x10 says the rows run right to left. They are still bottom-up, so D comes first and A
	// last. Loading into the same object replaces the previous image.
	WriteFileBytes("mirror.tga", MakeTga(2, 2, 24, 2, 0x10, file));
	ASSERT_TRUE(image.Load("mirror.tga"));
	EXPECT_EQ(image.GetPixel(0, 0), 0x040404u);
	EXPECT_EQ(image.GetPixel(1, 1), 0x010101u);

	// Run packet 0x83 repeats 4 times; raw packet 0x02 carries 3 pixels. Top-down, 32 bits.
	std::vector<std::uint8_t> rle = {0x83, 9, 8, 7, 6, 0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x80, 0xAA, 0xBB, 0xCC, 0xDD};
	WriteFileBytes("rle.tga", MakeTga(4, 2, 32, 10, 0x20, rle));
	// The packets give 4 + 3 + 1 = 8 pixels, exactly 4 x 2; 0x80 is a run of one. A 32-bit pixel
	// reads as a little-endian word: bytes 9 8 7 6 give 0x06070809.
	ASSERT_TRUE(image.Load("rle.tga"));
	EXPECT_EQ(image.GetPixel(3, 0), 0x06070809u);
	EXPECT_EQ(image.GetPixel(0, 1), 0x04030201u);
	EXPECT_EQ(image.GetPixel(3, 1), 0xDDCCBBAAu);

	// A last packet that runs too long fills the image and succeeds.
	std::vector<std::uint8_t> longRun = {0xFF, 1, 2, 3};
	// 0xFF asks for 128 pixels where 16 are left, so the run has to be cut at the end of the
	// image.
	WriteFileBytes("long.tga", MakeTga(4, 4, 24, 10, 0x20, longRun));
	ASSERT_TRUE(image.Load("long.tga"));
	// A 24-bit pixel is returned with its first stored byte highest, the reverse of the 32-bit
	// order above: bytes 1 2 3 give 0x010203.
	EXPECT_EQ(image.GetPixel(3, 3), 0x010203u);

	// 8 bits: the 768-byte palette follows the header.
	std::vector<std::uint8_t> palette(768, 0);
	palette[3] = 0x10;
	palette[4] = 0x20;
	palette[5] = 0x30;
	WriteFileBytes("pal.tga", MakeTga(2, 1, 8, 1, 0x20, {1, 0}, palette));
	ASSERT_TRUE(image.Load("pal.tga"));
	// Entries grow from 3 to 4 bytes, so entry 1 moves from byte 3 to byte 4 and keeps its byte
	// order.
	ASSERT_TRUE(image.ExpandPalette());
	EXPECT_EQ(image.palette[4], 0x10);
	EXPECT_EQ(image.palette[6], 0x30);
	EXPECT_EQ(image.palette[7], 1);
}

TEST(Tga, RefusesUnsupportedAndTruncatedFiles)
{
	TempFolder folder;
	const std::vector<std::uint8_t> pixels(4 * 4 * 3, 7);
	// Changes one byte of a loadable header: 0 is the id length, 2 the image type, 8 the low byte
	// of the x origin and 16 the bits per pixel.
	auto patched = [&](size_t offset, std::uint8_t value) {
		std::vector<std::uint8_t> bytes = MakeTga(4, 4, 24, 2, 0x20, pixels);
		bytes[offset] = value;
		return bytes;
	};
	// One run of 4 pixels where 16 are needed. A stream that ends early is refused, unlike a run
	// that is too long.
	std::vector<std::uint8_t> shortRle = MakeTga(4, 4, 24, 10, 0x20, {0x83, 1, 2, 3});
	std::vector<std::uint8_t> shortPalette = MakeTga(2, 1, 8, 1, 0x20, {}, std::vector<std::uint8_t>(500, 0));
	// The header promises about 17 billion bytes, more than 32 bits can count, and 48 follow.
	std::vector<std::uint8_t> huge = MakeTga(0xFFFF, 0xFFFF, 32, 2, 0x20, pixels);
	const std::vector<std::uint8_t> good = MakeTga(4, 4, 24, 2, 0x20, pixels);
	const struct {
		const char* what;
		std::vector<std::uint8_t> bytes;
	} cases[] = {
		{"type 3", patched(2, 3)},
		{"type 11", patched(2, 11)},
		{"15 bits", patched(16, 15)},
		{"id length", patched(0, 4)},
		{"x origin", patched(8, 1)},
		{"truncated pixels", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
		{"short header", std::vector<std::uint8_t>(good.begin(), good.begin() + 10)},
		{"run-length stream ends early", shortRle},
		{"palette cut short", shortPalette},
		{"size far beyond the file", huge},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		WriteFileBytes("bad.tga", c.bytes);
		G3DTga image;
		EXPECT_FALSE(image.Load("bad.tga"));
		EXPECT_EQ(image.GetPixelPtr(0, 0), nullptr);
	}
}

TEST(Tga, CropResizeAndConversion)
{
	TempFolder folder;
	std::vector<std::uint8_t> pixels;
	// The first byte of pixel (x, y) is y * 16 + x, which GetPixel returns in bits 16 to 23.
	for (std::uint32_t i = 0; i < 16 * 4; ++i)
		pixels.insert(pixels.end(), {static_cast<std::uint8_t>(i), 0, 0});
	MakeFolders("tex");
	WriteFileBytes("tex/ui.tga", MakeTga(16, 4, 24, 2, 0x20, pixels));
	G3DTga image;
	ASSERT_TRUE(image.Load("tex/ui.tga"));

	G3DTga part;
	ASSERT_TRUE(G3DTga::Crop(part, image, 10, 0, 8, 4, false));
	EXPECT_EQ(part.Width(), 6u);  // cut at the right edge
	EXPECT_EQ(part.Height(), 4u);
	EXPECT_EQ(part.GetPixel(0, 1), static_cast<std::uint32_t>(16 + 10) << 16);
	EXPECT_EQ(part.name, "tex/ui_part.tga");
	// A width larger than the whole image is refused, while one that merely runs past the edge, as
	// above, is cut.
	EXPECT_FALSE(G3DTga::Crop(part, image, 0, 0, 20, 4, false));

	G3DTga shrunk;
	// The last argument set to true keeps the source's name; false added "_part" before the
	// extension.
	ASSERT_TRUE(G3DTga::Crop(shrunk, image, 0, 0, 4, 4, true));
	EXPECT_EQ(shrunk.name, "tex/ui.tga");
	ASSERT_TRUE(shrunk.Resize(2, 2));  // takes columns and rows 0 and 2
	EXPECT_EQ(shrunk.GetPixel(1, 1), static_cast<std::uint32_t>(2 * 16 + 2) << 16);
	EXPECT_FALSE(shrunk.Resize(3, 3));
	EXPECT_EQ(shrunk.Width(), 2u);

	// The refused conversion leaves the 24-bit pixels as they were, so the matching one still
	// succeeds.
	EXPECT_FALSE(image.ConvertTo16From32());
	ASSERT_TRUE(image.ConvertTo16From24());
	EXPECT_EQ(image.BitsPerPixel(), 16u);
	EXPECT_EQ(image.GetPixel(3, 3), 6u);  // blue byte 51 >> 3, green 0, red 0
	EXPECT_EQ(image.GetPixel(0, 0), 0u);
}

TEST(TexelConversion, FormsAndChannels)
{
	EXPECT_EQ(ChooseTexelForm(true, true, true, false, 24), TexelForm::A1R5G5B5);
	EXPECT_EQ(ChooseTexelForm(true, true, true, true, 32), TexelForm::A4R4G4B4);
	EXPECT_EQ(ChooseTexelForm(true, false, true, true, 8), TexelForm::A8R8G8B8);
	EXPECT_EQ(ChooseTexelForm(true, false, false, true, 24), TexelForm::A4R4G4B4);
	// Channels are rounded to the nearest step, not shifted: 4 * 31 / 255 = 0.49 gives 0 and 5 *
	// 31 / 255 = 0.61 gives 1. Likewise 8 and 9 give 0.47 and 0.53 of a 4-bit step.
	EXPECT_EQ(To5Bits(255), 31u);
	EXPECT_EQ(To5Bits(4), 0u);
	EXPECT_EQ(To5Bits(5), 1u);
	EXPECT_EQ(To4Bits(8), 0u);
	EXPECT_EQ(To4Bits(9), 1u);

	const std::uint8_t palette[1024] = {0, 0, 0, 0, 0x00, 0x00, 0xFF, 0};
	const std::uint8_t indices[2] = {0, 1};
	PixelSource source;
	source.width = 2;
	source.height = 1;
	source.bits = 8;
	source.pixels = indices;
	source.palette = palette;
	bool transparent = false;
	// Palette entries are blue, green, red and a spare byte. The black texel of index 0 gets alpha
	// 0 and sets the flag; the red one becomes 0x8000 | 31 << 10 = 0xFC00.
	const auto words = ConvertTexels(TexelForm::A1R5G5B5, source, &transparent);
	EXPECT_TRUE(transparent);
	EXPECT_EQ(words[0] | words[1] << 8, 0x0000);
	EXPECT_EQ(words[2] | words[3] << 8, 0xFC00);

	const std::uint8_t word555[2] = {0x1F, 0x7C};  // red 31, blue 31
	source.width = 1;
	source.bits = 16;
	source.pixels = word555;
	// Five bits are widened by a shift, so 31 becomes 0xF8. The bytes come out as blue, green,
	// red, alpha. A null flag pointer is accepted.
	const auto full = ConvertTexels(TexelForm::A8R8G8B8, source, nullptr);
	EXPECT_EQ(full, (std::vector<std::uint8_t>{0xF8, 0x00, 0xF8, 0xFF}));
	const auto four = ConvertTexels(TexelForm::A4R4G4B4, source, nullptr);
	EXPECT_EQ(four[0] | four[1] << 8, 0xFF0F);
}

TEST(Recolour, KeepsBrightnessAndAlphaAndTakesTheHue)
{
	std::uint8_t grey[4] = {200, 200, 200, 0x7F};
	// The largest channel, 200, is the brightness V. Pure red brings hue 0 and full saturation, so
	// red = V and the others drop to 0. This form colours a grey texel; the 1-5-5-5 form below
	// does not.
	Recolour8888(0xFFFF0000, 1, grey);
	EXPECT_EQ(grey[2], 200);
	EXPECT_EQ(grey[1], 0);
	EXPECT_EQ(grey[0], 0);
	EXPECT_EQ(grey[3], 0x7F);

	// Magenta (hue 300) is sector 5 in every form: red = V, blue = q.
	std::uint8_t bright[4] = {0, 0, 255, 0};
	Recolour8888(0xFFFF00FF, 1, bright);
	EXPECT_EQ(bright[2], 255);
	EXPECT_EQ(bright[0], 255);
	EXPECT_EQ(bright[1], 0);
	std::uint16_t nibbles = 0xA00F;  // alpha 10, blue 15
	// V is the texel's blue 15. Hue 300 lies at the start of its sector, so q equals V: red and
	// blue are 15, green 0, and alpha 10 stays.
	Recolour4444(0xFFFF00FF, 1, &nibbles);
	EXPECT_EQ(nibbles, 0xAF0F);
	std::uint16_t fives = 0x801F;  // alpha bit, blue 31
	Recolour1555(0xFFFF00FF, 1, &fives);
	EXPECT_EQ(fives, 0xFC1F);

	// 1-5-5-5: a colour of alpha 0 turns the texel black and keeps its alpha bit; a grey
	// texel has no saturation and stays grey.
	std::uint16_t texel = 0xFC00;
	Recolour1555(0x00FF0000, 1, &texel);
	EXPECT_EQ(texel, 0x8000);
	std::uint16_t greyTexel = 0x4210;  // 16, 16, 16
	Recolour1555(0xFF00FF00, 1, &greyTexel);
	EXPECT_EQ(greyTexel, 0x4210);
}
