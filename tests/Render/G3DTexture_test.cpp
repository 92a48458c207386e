// Textures loaded from generated BMP, TGA and ".tex" files on the real device, read back
// texel by texel; the texture cache; team-colour variants; loads and variants on a device
// with scripted capabilities and failures.
#include <gtest/gtest.h>

#include <cstring>

#include "Core/Data/TextTable.h"
#include "FakeDirect3D.h"
#include "Render/Images/G3DBitmap.h"
#include "Render/Images/G3DPixelConvert.h"
#include "Render/Images/G3DTexture.h"
#include "RenderTestSupport.h"

namespace {

// 4 x 4 pixels of 24 bits with distinct channels, top row first.
std::vector<std::uint8_t> Colours24()
{
	// Three bytes to a pixel, in blue, green, red order, as the tests below read them back: pixel
	// 5 is blue 80, green 215, red 25. The largest products, 15 * 16 = 240 and 15 * 5 = 75, still
	// fit a byte, so the channels do not wrap.
	std::vector<std::uint8_t> pixels;
	for (std::uint8_t i = 0; i < 16; ++i)
		pixels.insert(pixels.end(), {static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i * 8),
										static_cast<std::uint8_t>(i * 5)});
	return pixels;
}

// i counts texels, not bytes, and the low byte comes first: texel 9 is made of bytes 18 and 19.
std::uint16_t Word(const std::vector<std::uint8_t>& texels, size_t i)
{
	return static_cast<std::uint16_t>(texels[i * 2] | texels[i * 2 + 1] << 8);
}

// The top bit is the one-bit alpha, so this is the value of an opaque texel; a transparent one has
// to be checked separately.
std::uint16_t Expected1555(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
	return static_cast<std::uint16_t>(0x8000 | To5Bits(r) << 10 | To5Bits(g) << 5 | To5Bits(b));
}

// Fixture for the textures on the real device. The tests steer the loader by changing the
// renderer's capability fields after start-up, then load files written into the test's folder and
// compare the texels read back.
class Textures : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		// The expected formats below assume that the device offers all three. A test that wants
		// another format switches one of these flags off, which is meaningful only if it was on at
		// the start.
		ASSERT_TRUE(renderer->supports1555 && renderer->supports4444 && renderer->supports8888);
		DialogCapture::Texts().clear();  // start-up's own missing pictures
	}
	// Takes a reference in the cache like any other load, so a second call with the same name
	// gives the same texture back. To see the effect of a changed capability, a test must release
	// the texture first.
	G3DTexture* Load(const char* path, const char* alpha = nullptr)
	{
		return renderer->LoadTexture(path, alpha, 0, 0);
	}
};

}  // namespace

// One picture is written in four depths, and all four must come out as the same 1-5-5-5 texels,
// apart from the rounding of the 16-bit file and the transparent palette entry.
TEST_F(Textures, BmpOfEachDepthLoadsAsOneFiveFiveFive)
{
	const std::vector<std::uint8_t> rgb = Colours24();
	std::vector<std::uint8_t> bgr32;
	std::vector<std::uint8_t> words;
	std::vector<std::uint8_t> indices;
	std::vector<std::uint32_t> palette(256, 0);
	for (size_t i = 0; i < 16; ++i) {
		const std::uint8_t b = rgb[i * 3];
		const std::uint8_t g = rgb[i * 3 + 1];
		const std::uint8_t r = rgb[i * 3 + 2];
		// The fourth byte is neither 0 nor 255, so that it would show if it were taken for alpha.
		// The texels are still expected opaque and in 1-5-5-5.
		bgr32.insert(bgr32.end(), {b, g, r, 0x55});
		// Five bits a channel, with the top bit left clear: pixel 5 (red 25, green 215, blue 80)
		// gives 3 << 10 | 26 << 5 | 10 = 0x0F4A. The loader is expected to set the top bit itself.
		const std::uint32_t word = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
		words.insert(words.end(), {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)});
		indices.push_back(static_cast<std::uint8_t>(i));
		// Each pixel has a palette entry of its own, with red in bits 16 to 23: entry 5 is
		// 0x0019D750.
		palette[i] = static_cast<std::uint32_t>(r) << 16 | g << 8 | b;
	}
	WriteFileBytes("c24.bmp", MakeBmp(4, 4, 24, rgb));
	WriteFileBytes("c32.bmp", MakeBmp(4, 4, 32, bgr32));
	WriteFileBytes("c16.bmp", MakeBmp(4, 4, 16, words));
	WriteFileBytes("c8.bmp", MakeBmp(4, 4, 8, indices, palette));

	for (const char* name : {"c24.bmp", "c32.bmp", "c16.bmp", "c8.bmp"}) {
		SCOPED_TRACE(name);
		G3DTexture* texture = Load(name);
		ASSERT_NE(texture->texture, nullptr);
		EXPECT_EQ(texture->internalFormat, TexFormat::A1R5G5B5);
		// The second argument is the bytes of a texel: 16 texels of 2 bytes make the 32 checked
		// next, which also keeps Word inside the vector.
		const auto texels = ReadTextureLevel(texture->texture, 2);
		ASSERT_EQ(texels.size(), 32u);
		// Texel 0 is left out because in the paletted file it is index 0, which is transparent; it
		// is checked after the loop.
		for (size_t i = 1; i < 16; ++i) {
			const std::uint32_t b = rgb[i * 3];
			const std::uint32_t g = rgb[i * 3 + 1];
			const std::uint32_t r = rgb[i * 3 + 2];
			// The 16-bit file lost the low three bits of each channel when it was written, so its
			// expectation is built with the same shifts instead of the conversion from 8 bits.
			const std::uint16_t expected = std::string(name) == "c16.bmp"
				? static_cast<std::uint16_t>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3))
				: Expected1555(r, g, b);
			EXPECT_EQ(Word(texels, i), expected) << i;
		}
	}
	// Palette index 0 is transparent in the 1-5-5-5 form.
	G3DTexture* paletted = renderer->LoadTexture("c8.bmp", nullptr, 0, 0);
	EXPECT_EQ(Word(ReadTextureLevel(paletted->texture, 2), 0) & 0x8000, 0);
	EXPECT_NE(paletted->flags & G3DTexture::FLAG_TRANSPARENT, 0u);
	EXPECT_TRUE(DialogCapture::Texts().empty());
}

TEST_F(Textures, AlphaCompanionChoosesFourFourFourFourOrEightEightEightEight)
{
	// The alpha lies in the red byte alone, with blue and green at 0. Steps of 17 run from 0 to
	// exactly 255 and put the pixel's number into the upper four bits.
	std::vector<std::uint8_t> alpha;
	for (std::uint8_t i = 0; i < 16; ++i)
		alpha.insert(alpha.end(), {0, 0, static_cast<std::uint8_t>(i * 17)});
	MakeFolders("ui");
	// Load passes no alpha name here. The loader has to find the companion itself, by the letter A
	// put before the extension.
	WriteFileBytes("ui\\a_glow.bmp", MakeBmp(4, 4, 24, Colours24()));
	WriteFileBytes("ui\\a_glowA.bmp", MakeBmp(4, 4, 24, alpha));
	G3DTexture* texture = Load("ui\\a_glow.bmp");
	ASSERT_NE(texture->texture, nullptr);
	EXPECT_EQ(texture->internalFormat, TexFormat::A4R4G4B4);
	EXPECT_EQ(texture->alphaName, "ui\\a_glowA.bmp");
	EXPECT_NE(texture->flags & G3DTexture::FLAG_ALPHA, 0u);
	const auto texels = ReadTextureLevel(texture->texture, 2);
	const std::vector<std::uint8_t> rgb = Colours24();
	for (size_t i = 0; i < 16; ++i) {
		// Alpha takes the top four bits, then red, green and blue. The colours come from the
		// picture and the alpha from the companion, so a mix-up of the two files would show.
		const std::uint16_t expected = static_cast<std::uint16_t>(To4Bits(i * 17) << 12 | To4Bits(rgb[i * 3 + 2]) << 8
			| To4Bits(rgb[i * 3 + 1]) << 4 | To4Bits(rgb[i * 3]));
		EXPECT_EQ(Word(texels, i), expected) << i;
	}

	// Without 4-4-4-4 the same pair needs 8-8-8-8. The release drops the last reference, as
	// otherwise the cache would return the texture already made in the old format.
	renderer->supports4444 = false;
	renderer->ReleaseTexture(texture);
	G3DTexture* full = Load("ui\\a_glow.bmp");
	ASSERT_NE(full->texture, nullptr);
	EXPECT_EQ(full->internalFormat, TexFormat::A8R8G8B8);
	const auto bytes = ReadTextureLevel(full->texture, 4);
	// In memory an 8-8-8-8 texel is blue, green, red, alpha, so byte 3 of texel 5 is its alpha,
	// 85, and byte 2 its red, 25, both at full precision.
	EXPECT_EQ(bytes[5 * 4 + 3], 5 * 17);
	EXPECT_EQ(bytes[5 * 4 + 2], rgb[5 * 3 + 2]);

	// A companion of another size is reported and dropped.
	WriteFileBytes("a_odd.bmp", MakeBmp(4, 4, 24, Colours24()));
	WriteFileBytes("a_oddA.bmp", MakeBmp(2, 2, 24, std::vector<std::uint8_t>(12, 0)));
	G3DTexture* odd = Load("a_odd.bmp");
	EXPECT_NE(odd->texture, nullptr);
	// The picture itself still loads, but as one without alpha. The single message belongs to this
	// file, since the two loads before it are expected to report nothing.
	EXPECT_EQ(odd->flags & G3DTexture::FLAG_ALPHA, 0u);
	EXPECT_EQ(DialogCapture::Texts().size(), 1u);
}

// Each depth is written raw and run-length coded from the same pixels, so both decoders are held
// to the same expectation.
TEST_F(Textures, TgaRawAndRunLengthOfEachDepth)
{
	std::vector<std::uint8_t> bgra;
	for (std::uint8_t i = 0; i < 16; ++i)
		bgra.insert(bgra.end(), {static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(i * 7),
									static_cast<std::uint8_t>(i * 11), static_cast<std::uint8_t>(i * 16)});
	std::vector<std::uint8_t> bgr;
	std::vector<std::uint8_t> words;
	for (size_t i = 0; i < 16; ++i) {
		bgr.insert(bgr.end(), bgra.begin() + i * 4, bgra.begin() + i * 4 + 3);
		const std::uint32_t w = (bgra[i * 4 + 2] >> 3) << 10 | (bgra[i * 4 + 1] >> 3) << 5 | (bgra[i * 4] >> 3);
		words.insert(words.end(), {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8)});
	}
	// Image type 2 is raw true colour and 10 its run-length form; descriptor bit 0x20 says that
	// the top row comes first, which matches the order of the arrays. The second argument of
	// EncodeRle is the bytes of a pixel: 4, 3 and 2.
	WriteFileBytes("kvaro/common/r32.tga", MakeTga(4, 4, 32, 2, 0x20, bgra));
	WriteFileBytes("kvaro/common/l32.tga", MakeTga(4, 4, 32, 10, 0x20, EncodeRle(bgra, 4)));
	WriteFileBytes("kvaro/common/r24.tga", MakeTga(4, 4, 24, 2, 0x20, bgr));
	WriteFileBytes("kvaro/common/l24.tga", MakeTga(4, 4, 24, 10, 0x20, EncodeRle(bgr, 3)));
	WriteFileBytes("kvaro/common/r16.tga", MakeTga(4, 4, 16, 2, 0x20, words));
	WriteFileBytes("kvaro/common/l16.tga", MakeTga(4, 4, 16, 10, 0x20, EncodeRle(words, 2)));

	// 32 bits keep their own alpha: 4-4-4-4 on this device, copied as they are in 8888.
	for (const char* name : {"r32.tga", "l32.tga"}) {
		SCOPED_TRACE(name);
		G3DTexture* texture = Load(name);
		ASSERT_NE(texture->texture, nullptr);
		EXPECT_EQ(texture->internalFormat, TexFormat::A4R4G4B4);
		const auto texels = ReadTextureLevel(texture->texture, 2);
		// Pixel 9 has alpha 9 * 16 = 144, red 99, green 63 and blue 27; four different values, so
		// that swapped channels cannot pass.
		EXPECT_EQ(Word(texels, 9), static_cast<std::uint16_t>(To4Bits(144) << 12 | To4Bits(99) << 8 | To4Bits(63) << 4
									   | To4Bits(27)));
	}
	renderer->supports4444 = false;
	for (const char* name : {"r32.tga", "l32.tga"}) {
		SCOPED_TRACE(name);
		G3DTexture* texture = renderer->LoadTexture(name, nullptr, 0, 0);
		// The load before this one gets the 4-4-4-4 texture from the cache, which then holds two
		// references. The forced release frees it regardless of the count, so that the next load
		// reads the file again under the changed capability.
		renderer->ReleaseTexture(texture, true);
		texture = Load(name);
		EXPECT_EQ(texture->internalFormat, TexFormat::A8R8G8B8);
		// The file's byte order is that of the texels, so nothing is converted and the arrays can
		// be compared whole.
		EXPECT_EQ(ReadTextureLevel(texture->texture, 4), bgra);
	}
	renderer->supports4444 = true;
	for (const char* name : {"r24.tga", "l24.tga", "r16.tga", "l16.tga"}) {
		SCOPED_TRACE(name);
		G3DTexture* texture = Load(name);
		ASSERT_NE(texture->texture, nullptr);
		EXPECT_EQ(texture->internalFormat, TexFormat::A1R5G5B5);
		const auto texels = ReadTextureLevel(texture->texture, 2);
		for (size_t i = 0; i < 16; ++i) {
			// The second letter of the name tells the depth: '1' for the 16-bit files, '2' for the
			// 24-bit ones. The 16-bit words pass through unchanged except for the opaque bit,
			// which the file leaves clear.
			const std::uint16_t expected = name[1] == '1'
				? static_cast<std::uint16_t>(0x8000 | words[i * 2] | words[i * 2 + 1] << 8)
				: Expected1555(bgra[i * 4 + 2], bgra[i * 4 + 1], bgra[i * 4]);
			EXPECT_EQ(Word(texels, i), expected) << i;
		}
	}
	EXPECT_TRUE(DialogCapture::Texts().empty());
}

TEST_F(Textures, LargeImagesAreReducedByWholeFactorsWithTheirFrames)
{
	// The limit is lowered instead of writing huge files: a side of 8 against a limit of 4 gives
	// factor 2.
	renderer->maxTextureSize = 4;
	std::vector<std::uint8_t> grey(8 * 8 * 3, 0x80);
	WriteFileBytes("big.bmp", MakeBmp(8, 8, 24, grey));
	G3DTexture* big = Load("big.bmp");
	ASSERT_NE(big->texture, nullptr);
	EXPECT_EQ(big->width, 4u);
	EXPECT_EQ(big->downscaleX, 2);
	const struct FrameRect frames[1] = {{4, 2, 4, 6}};
	// Frames are given in source pixels and stored in texels of the reduced picture: x 4 becomes 2
	// and height 6 becomes 3.
	big->SetFrames(1, frames);
	EXPECT_EQ(big->frames[0].x, 2u);
	EXPECT_EQ(big->frames[0].height, 3u);

	WriteFileBytes("wide.bmp", MakeBmp(32, 16, 24, std::vector<std::uint8_t>(32 * 16 * 3, 0x40)));
	G3DTexture* wide = Load("wide.bmp");
	ASSERT_NE(wide->texture, nullptr);
	// The longer side sets one factor for both: 32 / 4 = 8, so 16 rows become 2 although 16 / 4
	// would have been enough for the height.
	EXPECT_EQ(wide->downscaleX, 8);
	EXPECT_EQ(wide->width, 4u);
	EXPECT_EQ(wide->height, 2u);

	// Factor 16: the BMP fails without a message, the TGA is resized.
	WriteFileBytes("huge.bmp", MakeBmp(64, 64, 24, std::vector<std::uint8_t>(64 * 64 * 3, 0x40)));
	EXPECT_EQ(Load("huge.bmp")->texture, nullptr);
	EXPECT_TRUE(DialogCapture::Texts().empty());
	WriteFileBytes("kvaro/common/huge.tga", MakeTga(64, 64, 24, 2, 0x20, std::vector<std::uint8_t>(64 * 64 * 3, 0x40)));
	G3DTexture* tga = Load("huge.tga");
	ASSERT_NE(tga->texture, nullptr);
	EXPECT_EQ(tga->width, 4u);
	EXPECT_EQ(tga->downscaleY, 16);

	// A square-only device resamples to the smaller side.
	renderer->maxTextureSize = 256;
	renderer->squareOnly = true;
	WriteFileBytes("strip.bmp", MakeBmp(16, 4, 24, std::vector<std::uint8_t>(16 * 4 * 3, 0x40)));
	G3DTexture* strip = Load("strip.bmp");
	ASSERT_NE(strip->texture, nullptr);
	EXPECT_EQ(strip->width, 4u);
	EXPECT_EQ(strip->height, 4u);
	// The two factors differ here, as the width has to shrink to the height: 16 / 4 = 4 across and
	// 4 / 4 = 1 down.
	EXPECT_EQ(strip->downscaleX, 4);
	EXPECT_EQ(strip->downscaleY, 1);

	// The reduced texels: a BMP is box-averaged, a TGA takes every factor-th pixel.
	renderer->squareOnly = false;
	renderer->maxTextureSize = 4;
	// Red changes only across and blue only down, so a texel's colour tells which source column
	// and row it came from. The largest values, 7 * 32 = 224 and 7 * 30 = 210, fit a byte.
	std::vector<std::uint8_t> ramp;
	for (std::uint32_t y = 0; y < 8; ++y) {
		for (std::uint32_t x = 0; x < 8; ++x)
			ramp.insert(ramp.end(), {static_cast<std::uint8_t>(y * 30), 0, static_cast<std::uint8_t>(x * 32)});
	}
	WriteFileBytes("ramp.bmp", MakeBmp(8, 8, 24, ramp));
	WriteFileBytes("kvaro/common/ramp8.tga", MakeTga(8, 8, 24, 2, 0x20, ramp));
	const auto boxed = ReadTextureLevel(Load("ramp.bmp")->texture, 2);
	const auto picked = ReadTextureLevel(Load("ramp8.tga")->texture, 2);
	ASSERT_EQ(boxed.size(), 32u);
	ASSERT_EQ(picked.size(), 32u);
	for (std::uint32_t y = 0; y < 4; ++y) {
		for (std::uint32_t x = 0; x < 4; ++x) {
			SCOPED_TRACE(testing::Message() << x << "," << y);
			// Each channel is (sum of the 2 x 2 box + 1) / 4.
			const std::uint32_t red = (2 * (x * 2 * 32 + (x * 2 + 1) * 32) + 1) / 4;
			// Each of the two rows counts twice, once for each column of the box. For y = 1 the
			// rows are 2 and 3, with blue 60 and 90: (2 * 150 + 1) / 4 = 75.
			const std::uint32_t blue = (2 * (y * 2 * 30 + (y * 2 + 1) * 30) + 1) / 4;
			EXPECT_EQ(Word(boxed, y * 4 + x), Expected1555(red, 0, blue));
			// The TGA takes the first pixel of each 2 x 2 box: for x = 1 and y = 1 that is red 64
			// and blue 60, where the averaged BMP has 80 and 75.
			EXPECT_EQ(Word(picked, y * 4 + x), Expected1555(x * 2 * 32, 0, y * 2 * 30));
		}
	}
}

TEST_F(Textures, TexFilesUploadTheBlockOfTheDeviceMode)
{
	// Width and height come first as 32-bit numbers, low byte first. Three blocks follow, each
	// with its size before it, for 1-5-5-5, 4-4-4-4 and 8-8-8-8.
	std::vector<std::uint8_t> file = {2, 0, 0, 0, 2, 0, 0, 0};
	auto block = [&](std::uint32_t size, std::uint8_t fill) {
		for (int i = 0; i < 4; ++i)
			file.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
		file.insert(file.end(), size, fill);
	};
	// A picture of 2 x 2 takes 8 bytes at 16 bits and 16 bytes at 32 bits. Each block has its own
	// fill byte, which tells afterwards which block was uploaded.
	block(8, 0x11);
	block(8, 0x22);
	block(16, 0x33);
	WriteFileBytes("pic.tex", file);
	// With 1-5-5-5 gone the loader must skip the first block and take the second, the one filled
	// with 0x22.
	renderer->supports1555 = false;
	G3DTexture* texture = Load("pic.tex");
	ASSERT_NE(texture->texture, nullptr);
	EXPECT_EQ(texture->internalFormat, TexFormat::A4R4G4B4);
	EXPECT_EQ(ReadTextureLevel(texture->texture, 2), std::vector<std::uint8_t>(8, 0x22));
	// Loaded twice by the same path, it is shared through the cache like every other.
	EXPECT_EQ(texture->name, "pic.tex");
	const std::uint32_t references = texture->refCount;
	EXPECT_EQ(Load("pic.tex"), texture);
	EXPECT_EQ(texture->refCount, references + 1);

	// A block shorter than the image, or sizes beyond the file, load nothing.
	std::vector<std::uint8_t> lying = {2, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2};
	WriteFileBytes("lying.tex", lying);
	EXPECT_EQ(Load("lying.tex")->texture, nullptr);
	// The first block is empty and the second has 4 bytes, consistent with the file but half of
	// the 8 that 2 x 2 texels of 4-4-4-4 need. 1-5-5-5 is still switched off, so the second block
	// is the one that counts.
	std::vector<std::uint8_t> shortBlock = {2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 1, 2, 3, 4};
	WriteFileBytes("short.tex", shortBlock);
	EXPECT_EQ(Load("short.tex")->texture, nullptr);
}

// A failed load still returns a texture object, with no device texture in it; callers have to test
// the inner pointer.
TEST_F(Textures, BadFilesGiveEmptyTexturesAndTheirMessages)
{
	std::vector<std::uint8_t> good = MakeBmp(4, 4, 24, Colours24());
	// Sixty bytes cannot hold a BMP's headers together with the 48 bytes of pixels, so this file
	// ends too early.
	WriteFileBytes("cut.bmp", std::vector<std::uint8_t>(good.begin(), good.begin() + 60));
	// A side of 3 is not a power of two; the file is otherwise complete, with 3 * 4 * 3 = 36 bytes
	// of pixels.
	WriteFileBytes("three.bmp", MakeBmp(3, 4, 24, std::vector<std::uint8_t>(36, 0)));
	// Ten bytes are fewer than the 18 of a TGA header.
	WriteFileBytes("kvaro/common/cut.tga", std::vector<std::uint8_t>(10, 0));
	for (const char* name : {"cut.bmp", "three.bmp", "missing.bmp", "cut.tga"}) {
		SCOPED_TRACE(name);
		// Emptied for each file, so that the count of 1 below is that file's own message and not a
		// sum.
		DialogCapture::Texts().clear();
		G3DTexture* texture = Load(name);
		ASSERT_NE(texture, nullptr);
		EXPECT_EQ(texture->texture, nullptr);
		EXPECT_EQ(DialogCapture::Texts().size(), 1u);
	}
}

TEST_F(Textures, BmpWithATgaBesideItLoadsTheTga)
{
	WriteFileBytes("x.bmp", MakeBmp(4, 4, 24, std::vector<std::uint8_t>(48, 0)));
	WriteFileBytes("kvaro/common/x.tga", MakeTga(4, 4, 24, 2, 0x20, std::vector<std::uint8_t>(48, 0xFF)));
	G3DTexture* texture = Load("x.bmp", "unused.bmp");
	ASSERT_NE(texture->texture, nullptr);
	// The BMP is black and the TGA white, so an opaque white texel proves which of the two was
	// read.
	EXPECT_EQ(Word(ReadTextureLevel(texture->texture, 2), 0), 0xFFFF);
	// The texture is cached under the name of the file that was really loaded.
	EXPECT_EQ(texture->name, "x.tga");
}

TEST_F(Textures, CacheSharesByBaseNameAndFreesAtZero)
{
	// The file lies in the common folder and in neither of the folders named below. Both loads
	// have to reach it by its base name, in any letter case.
	WriteFileBytes("kvaro/common/Button.bmp", MakeBmp(4, 4, 24, Colours24()));
	const size_t before = renderer->textures.size();
	G3DTexture* first = Load("ui\\Button.bmp");
	G3DTexture* second = Load("other\\BUTTON.BMP");
	EXPECT_EQ(first, second);
	EXPECT_EQ(first->refCount, 2);
	EXPECT_NE(first->texture, nullptr);
	renderer->ReleaseTexture(first);
	// The first release only lowers the count from 2 to 1; the entry goes with the second one.
	EXPECT_EQ(renderer->textures.size(), before + 1);
	renderer->ReleaseTexture(first);
	EXPECT_EQ(renderer->textures.size(), before);

	G3DTexture* again = Load("ui\\Button.bmp");
	Load("ui\\Button.bmp");
	// Two references are held here, and the forced release removes the entry at once.
	renderer->ReleaseTexture(again, true);
	EXPECT_EQ(renderer->textures.size(), before);

	// Without a name there is nothing to load, but the caller still gets an empty texture,
	// appended at the end of the cache.
	G3DTexture* empty = renderer->LoadTexture(nullptr, nullptr, 0, 0);
	EXPECT_EQ(empty->texture, nullptr);
	EXPECT_EQ(renderer->textures.back(), empty);
	// With nowhere to store the result, the call is refused.
	EXPECT_FALSE(renderer->CreateBlankTexture(nullptr, "x", 4, 4, 0x1908, 0, 0, G3D::KIND_MANAGED));
	EXPECT_EQ(renderer->FindFlagTexture(), nullptr);
	G3DTexture* flag = nullptr;
	renderer->CreateBlankTexture(&flag, "\xB1\xEA\xB9\xDF.bmp", 4, 4, 0x1908, 0, 0, G3D::KIND_MANAGED);  // "깃발.bmp"
	EXPECT_EQ(renderer->FindFlagTexture(), flag);

	const wchar_t widePath[] = L"ui\\button.bmp";
	// The path is a range of begin and end pointers. 13 is its length without the closing zero: 3
	// for "ui\" and 10 for the file name.
	G3DTexture* wide = renderer->LoadTextureW(widePath, widePath + 13);
	EXPECT_NE(wide->texture, nullptr);
	EXPECT_EQ(renderer->LoadTextureW(widePath, widePath + 13), wide);
	EXPECT_EQ(wide->refCount, 2);

	// After shutdown, releasing touches nothing.
	G3DTexture* kept = Load("ui\\Button.bmp");
	renderer->Shutdown();
	renderer->ReleaseTexture(kept);
	EXPECT_TRUE(renderer->textures.empty());
}

TEST_F(Textures, BlankTexturesFillAndBitmapSurfaces)
{
	G3DTexture* blank = nullptr;
	ASSERT_TRUE(renderer->CreateBlankTexture(&blank, "Blank", 8, 8, 0x1908, 0, 0, G3D::KIND_MANAGED));
	EXPECT_EQ(blank->name, "Blank");
	// The two zeros passed at creation choose no filter, and these bits are what the texture gets
	// then.
	EXPECT_EQ(blank->flags & G3DTexture::FLAG_FILTER_BITS, 0x3000u);
	EXPECT_EQ(Word(ReadTextureLevel(blank->texture, 2), 0), 0x8000);  // opaque black
	const std::uint32_t red = 0xFFFF0000;
	blank->Fill(red, 2, 2, 2, 2);
	const auto texels = ReadTextureLevel(blank->texture, 2);
	// 0xFC00 is the opaque bit with 31 << 10, pure red. Texel (2, 2) is the rectangle's first
	// corner, and (4, 2), checked next, lies just right of its two columns.
	EXPECT_EQ(Word(texels, 2 * 8 + 2), 0xFC00);
	EXPECT_EQ(Word(texels, 2 * 8 + 4), 0x8000);
	// Columns 7 and 8 are asked for while the last is 7. The rectangle is dropped whole, not
	// clipped, so column 7 keeps its black.
	blank->Fill(red, 7, 0, 2, 1);  // past the right edge: nothing
	EXPECT_EQ(Word(ReadTextureLevel(blank->texture, 2), 7), 0x8000);

	G3DTexture* clear = nullptr;
	ASSERT_TRUE(renderer->CreateBlankTexture(&clear, "Clear", 4, 4, 0x8058, 0, 0, G3D::KIND_MANAGED));
	EXPECT_EQ(clear->internalFormat, TexFormat::A8R8G8B8);
	// Unlike the 1-5-5-5 blank, which is opaque black, this one starts with alpha 0 too.
	EXPECT_EQ(ReadTextureLevel(clear->texture, 4), std::vector<std::uint8_t>(64, 0));

	WriteFileBytes("grey.bmp", MakeBmp(4, 4, 24, std::vector<std::uint8_t>(48, 0x90)));
	G3DBitmap bitmap;
	ASSERT_TRUE(bitmap.Load("grey.bmp", 1));
	IDirect3DSurface9* surface = nullptr;
	ASSERT_TRUE(renderer->CreateTextureFromBitmap(4, 4, &surface, &bitmap));
	D3DLOCKED_RECT locked = {};
	surface->LockRect(&locked, nullptr, D3DLOCK_READONLY);
	// The word is copied out before the unlock, because the pointer is valid only while the
	// surface is locked.
	const std::uint16_t word = *static_cast<const std::uint16_t*>(locked.pBits);
	surface->UnlockRect();
	surface->Release();
	// Grey 0x90 is 144, and 144 >> 3 is 0x12 in each channel, under the opaque bit.
	EXPECT_EQ(word, 0x8000 | 0x12 << 10 | 0x12 << 5 | 0x12);
}

TEST_F(Textures, TeamColourVariantsRecolourOnlyTheMaskedTexels)
{
	// With both 16-bit formats off the textures are 8-8-8-8, so the recoloured channels can be
	// compared exactly instead of after rounding to 4 or 5 bits.
	renderer->supports1555 = false;
	renderer->supports4444 = false;
	std::vector<std::uint8_t> grey(4 * 4 * 3, 200);
	WriteFileBytes("unit.bmp", MakeBmp(4, 4, 24, grey));
	WriteFileBytes("plain.bmp", MakeBmp(4, 4, 24, grey));
	// Red 255 in the left half marks slot 1 there.
	std::vector<std::uint8_t> mask;
	for (int y = 0; y < 4; ++y) {
		for (int x = 0; x < 4; ++x)
			mask.insert(mask.end(), {0, 0, static_cast<std::uint8_t>(x < 2 ? 255 : 0)});
	}
	// The mask is found by the picture's base name. plain.bmp gets none, which is what the
	// unmasked case further down needs.
	WriteFileBytes("unit.msk", MakeBmp(4, 4, 24, mask));

	G3DTexture* unit = Load("unit.bmp");
	ASSERT_EQ(unit->internalFormat, TexFormat::A8R8G8B8);
	const std::uint32_t colours[4] = {0, 0xFF00FF00, 0, 0};
	// The first argument has a bit for each colour slot: 0b0010 uses slot 1 alone, whose colour is
	// pure green.
	G3DTexture* variant = unit->CreateTeamColourVariant(0b0010, colours);
	ASSERT_NE(variant, nullptr);
	EXPECT_EQ(variant->name, "Test");
	// Variants hang in a chain from their base, and that chain is what a later request searches
	// before making another one.
	EXPECT_EQ(unit->nextVariant, variant);
	EXPECT_TRUE(variant->MatchesTeamColours(0b0010, colours));
	const auto texels = ReadTextureLevel(variant->texture, 4);
	// Byte 1 of a texel is green and byte 2 red. Texel 0 was grey 200 and lies under the mask, so
	// it becomes green 200 with no red; texel 3 lies outside and keeps 200 in both.
	EXPECT_EQ(texels[0 * 4 + 1], 200);  // left half: green of the texel's brightness
	EXPECT_EQ(texels[0 * 4 + 2], 0);
	EXPECT_EQ(texels[3 * 4 + 1], 200);  // right half: still grey
	EXPECT_EQ(texels[3 * 4 + 2], 200);

	// The same hue and alpha at another brightness reuses the variant.
	const std::uint32_t darker[4] = {0, 0xFF008000, 0, 0};
	EXPECT_EQ(unit->CreateTeamColourVariant(0b0010, darker), variant);
	// With no slot chosen there is nothing to recolour, so no variant is made.
	EXPECT_EQ(unit->CreateTeamColourVariant(0, colours), nullptr);

	// Without a mask, slot 1 recolours everything after slot 0.
	G3DTexture* plain = Load("plain.bmp");
	const std::uint32_t two[4] = {0xFFFF0000, 0xFF0000FF, 0, 0};
	// Both slots are in use, red in slot 0 and blue in slot 1. The result has blue 200 and no red
	// at all, so slot 1 has the last word.
	G3DTexture* blue = plain->CreateTeamColourVariant(0b0011, two);
	ASSERT_NE(blue, nullptr);
	const auto all = ReadTextureLevel(blue->texture, 4);
	for (size_t i = 0; i < 16; ++i) {
		EXPECT_EQ(all[i * 4], 200) << i;
		EXPECT_EQ(all[i * 4 + 2], 0) << i;
	}

	// Releasing the base keeps its variants whole.
	renderer->ReleaseTexture(unit);
	// The base held the only reference and is deleted. The variant must be unlinked from it, or
	// its back pointer would lead to freed memory.
	EXPECT_EQ(variant->prevVariant, nullptr);
}

TEST_F(Textures, EightBitTgaRawAndRunLengthUseTheirPalette)
{
	// 256 entries of blue, green and red. The casts let the later ones wrap (entry 100 has blue
	// 300 - 256 = 44), but the picture uses indices up to 15, where the largest product is 165.
	std::vector<std::uint8_t> palette(768, 0);
	for (size_t i = 0; i < 256; ++i) {
		palette[i * 3] = static_cast<std::uint8_t>(i * 3);
		palette[i * 3 + 1] = static_cast<std::uint8_t>(i * 7);
		palette[i * 3 + 2] = static_cast<std::uint8_t>(i * 11);
	}
	// The four fives in a row give the encoder a run to pack, with single pixels before and after
	// it.
	std::vector<std::uint8_t> indices = {0, 1, 2, 3, 4, 5, 5, 5, 5, 9, 10, 11, 12, 13, 14, 15};
	// Image type 1 is raw with a palette and 9 its run-length form, which here counts pixels of
	// one byte.
	WriteFileBytes("kvaro/common/r8.tga", MakeTga(4, 4, 8, 1, 0x20, indices, palette));
	WriteFileBytes("kvaro/common/l8.tga", MakeTga(4, 4, 8, 9, 0x20, EncodeRle(indices, 1), palette));
	for (const char* name : {"r8.tga", "l8.tga"}) {
		SCOPED_TRACE(name);
		G3DTexture* texture = Load(name);
		ASSERT_NE(texture->texture, nullptr);
		EXPECT_EQ(texture->internalFormat, TexFormat::A1R5G5B5);
		EXPECT_NE(texture->flags & G3DTexture::FLAG_TRANSPARENT, 0u);
		const auto texels = ReadTextureLevel(texture->texture, 2);
		EXPECT_EQ(Word(texels, 0), 0x0000);  // index 0: transparent
		for (size_t i = 1; i < 16; ++i) {
			const std::uint32_t index = indices[i];
			EXPECT_EQ(Word(texels, i), Expected1555(palette[index * 3 + 2], palette[index * 3 + 1], palette[index * 3]))
				<< i;
		}
	}
	EXPECT_TRUE(DialogCapture::Texts().empty());
}

TEST_F(Textures, TexFilesOfEachDeviceModeAndSizesThatOverflow)
{
	// The blocks have the sizes of a 2 x 2 picture whatever width and height are written, so any
	// other size makes the header lie.
	auto texFile = [](std::uint32_t w, std::uint32_t h) {
		std::vector<std::uint8_t> file;
		auto put = [&](std::uint32_t v) {
			for (int i = 0; i < 4; ++i)
				file.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
		};
		put(w);
		put(h);
		put(8);
		file.insert(file.end(), 8, 0x11);
		put(8);
		file.insert(file.end(), 8, 0x22);
		put(16);
		file.insert(file.end(), 16, 0x33);
		return file;
	};
	WriteFileBytes("two.tex", texFile(2, 2));
	// Sizes whose product with the texel size wraps around in 32 and in 64 bits.
	WriteFileBytes("wrap32.tex", texFile(0x10000, 0x10000));
	// 2^31 * 2^31 * 4 is 2^64, which is 0 in 64 bits, and 2^16 * 2^16 is 2^32, which is 0 in 32. A
	// check done with the wrapped product would find the short block long enough.
	WriteFileBytes("wrap64.tex", texFile(0x80000000u, 0x80000000u));
	struct Case {
		bool has1555;
		bool has4444;
		std::int32_t format;
		std::vector<std::uint8_t> texels;
	};
	// The order of preference is 1-5-5-5, then 4-4-4-4, then 8-8-8-8 when neither is there.
	const Case cases[] = {
		{true, true, TexFormat::A1R5G5B5, std::vector<std::uint8_t>(8, 0x11)},
		{false, true, TexFormat::A4R4G4B4, std::vector<std::uint8_t>(8, 0x22)},
		{false, false, TexFormat::A8R8G8B8, std::vector<std::uint8_t>(16, 0x33)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.format);
		renderer->supports1555 = c.has1555;
		renderer->supports4444 = c.has4444;
		G3DTexture* texture = Load("two.tex");
		ASSERT_NE(texture->texture, nullptr);
		EXPECT_EQ(texture->internalFormat, c.format);
		EXPECT_EQ(ReadTextureLevel(texture->texture, c.format == TexFormat::A8R8G8B8 ? 4 : 2), c.texels);
		// Tried again in each mode, because the size of a texel, and with it the product that
		// wraps, changes with the format.
		for (const char* lying : {"wrap32.tex", "wrap64.tex"}) {
			SCOPED_TRACE(lying);
			G3DTexture* refused = Load(lying);
			EXPECT_EQ(refused->texture, nullptr);
			// Without this the next mode would be handed the empty texture from the cache, and the
			// file would not be read again.
			renderer->ReleaseTexture(refused, true);
		}
		// The cache would hand the same texture out again: the next mode loads it anew.
		renderer->ReleaseTexture(texture, true);
	}
}

TEST_F(Textures, ReleasesFillsAndCopiesStayInsideTheirObjects)
{
	// A texture that failed to load is bound all the same; once deleted, the cache must not
	// think it (or a texture made at its address) is still bound.
	G3DTexture* missing = Load("missing.bmp");
	ASSERT_EQ(missing->texture, nullptr);
	missing->Activate();
	ASSERT_EQ(renderer->stages[0].boundTexture, missing);
	renderer->ReleaseTexture(missing);
	EXPECT_EQ(renderer->stages[0].boundTexture, nullptr);

	G3DTexture* blank = nullptr;
	ASSERT_TRUE(renderer->CreateBlankTexture(&blank, "Blank", 8, 8, 0x1908, 0, 0, G3D::KIND_MANAGED));
	const std::uint32_t red = 0xFFFF0000;
	struct Rect {
		std::uint32_t x, y, w, h;
	};
	// Each has an end or a start that a careless check lets through: x + w wraps to 1, y + h wraps
	// to 16, and the last starts at column 9 of 8 but has no width.
	for (const Rect r : {Rect{0xFFFFFFFFu, 0, 2, 1}, Rect{0, 0xFFFFFFF0u, 1, 0x20}, Rect{9, 0, 0, 1}}) {
		SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
		blank->Fill(red, r.x, r.y, r.w, r.h);
		const auto texels = ReadTextureLevel(blank->texture, 2);
		for (size_t i = 0; i < 64; ++i)
			ASSERT_EQ(Word(texels, i), 0x8000) << i;
	}

	// Surface copies move bytes: a source of another pixel size is refused.
	auto surface = [&](D3DFORMAT format, std::uint8_t fill) {
		IDirect3DSurface9* made = nullptr;
		EXPECT_TRUE(renderer->CreateSystemSurface(4, 4, format, &made));
		D3DLOCKED_RECT locked = {};
		made->LockRect(&locked, nullptr, 0);
		for (int y = 0; y < 4; ++y)
			std::memset(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, fill, 16);
		made->UnlockRect();
		return made;
	};
	// Eight bytes are one row of four 16-bit texels. They are copied into a vector because the
	// locked pointer does not outlive the unlock.
	auto firstRow = [](IDirect3DSurface9* s) {
		D3DLOCKED_RECT locked = {};
		s->LockRect(&locked, nullptr, D3DLOCK_READONLY);
		std::vector<std::uint8_t> row(static_cast<const std::uint8_t*>(locked.pBits),
			static_cast<const std::uint8_t*>(locked.pBits) + 8);
		s->UnlockRect();
		return row;
	};
	IDirect3DSurface9* wide = surface(D3DFMT_A8R8G8B8, 0xAB);
	IDirect3DSurface9* narrow = surface(D3DFMT_A4R4G4B4, 0x00);
	IDirect3DSurface9* same = surface(D3DFMT_A4R4G4B4, 0x5C);
	// The destination comes first. Four texels of the source take 16 bytes a row against 8 in the
	// destination, so the copy is refused and the zeros stay.
	renderer->CopySurfaceRect(narrow, wide, 0, 0, 4, 4, 0, 0, 4, 4);
	EXPECT_EQ(firstRow(narrow), std::vector<std::uint8_t>(8, 0x00));
	// The same rectangles with a source of the same format do go through, so the refusal above was
	// due to the pixel size alone.
	renderer->CopySurfaceRect(narrow, same, 0, 0, 4, 4, 0, 0, 4, 4);
	EXPECT_EQ(firstRow(narrow), std::vector<std::uint8_t>(8, 0x5C));
	wide->Release();
	narrow->Release();
	same->Release();
}

TEST_F(Textures, LoaderMessagesComeFromTheTextTable)
{
	const std::string tablePath = "zttext.txt";
	// One line of the table: the number 1021, a tab, and the text with %s where the file name
	// goes.
	WriteFileBytes(tablePath, {'1', '0', '2', '1', '\t', '<', '%', 's', '>', ' ', 'n', 'o', '\n'});
	std::FILE* table = std::fopen(tablePath.c_str(), "r");
	ASSERT_NE(table, nullptr);
	GameTextTable.Read(table);
	std::fclose(table);
	Load("absent.bmp");
	// The shared table is emptied before the first assertion, so that a failure there cannot leave
	// this text behind for other tests.
	WriteFileBytes(tablePath, {});
	table = std::fopen(tablePath.c_str(), "r");
	GameTextTable.Read(table);  // empty again for the other tests
	std::fclose(table);
	ASSERT_EQ(DialogCapture::Texts().size(), 1u);
	// The dialog puts its texts below a line break.
	EXPECT_EQ(DialogCapture::Texts()[0], L"\r\n<absent.bmp> no");
	// An empty slot falls back to the built-in text.
	Load("gone.bmp");
	ASSERT_EQ(DialogCapture::Texts().size(), 2u);
	EXPECT_EQ(DialogCapture::Texts()[1], L"\r\n[gone.bmp] File Load Error.");
}

namespace {

// The device of the running test behind its scripted wrapper.
FakeDevice* scriptedDevice = nullptr;
// The factory is given just the SDK version, so the fixture's choice has to reach it through this
// variable.
bool scriptSquareOnly = false;

IDirect3D9* MakeScriptedDirect3D(unsigned sdkVersion)
{
	IDirect3D9* real = Direct3DCreate9(sdkVersion);
	// A failed creation is passed on as null instead of being wrapped.
	if (real == nullptr)
		return nullptr;
	auto* fake = new FakeDirect3D(real);
	// Runs with the device made through the wrapper and keeps its address, so that a test can make
	// it fail later on.
	fake->scriptDevice = [](FakeDevice& device) {
		scriptedDevice = &device;
		if (scriptSquareOnly) {
			// The first setting makes the device report the limit and the second makes it enforce
			// it, so a texture that the renderer forgets to square would really fail.
			device.extraTextureCaps = D3DPTEXTURECAPS_SQUAREONLY;
			device.refuseNonSquare = true;
		}
	};
	return fake;
}

// The real device, made through the scripted wrapper.
class ScriptedDeviceTextures : public RendererTest {
protected:
	explicit ScriptedDeviceTextures(bool squareOnly = false) : squareOnly(squareOnly) {}
	void SetUp() override
	{
		scriptedDevice = nullptr;
		// The variables and the factory must be set before the base class starts the renderer,
		// since that is when the device is made and the script reads them.
		scriptSquareOnly = squareOnly;
		G3D::direct3DFactory = MakeScriptedDirect3D;
		RendererTest::SetUp();
		// Shows that the device really came through the scripted factory; the tests use this
		// pointer without checking it again.
		ASSERT_NE(scriptedDevice, nullptr);
		DialogCapture::Texts().clear();  // start-up's own missing pictures
	}
	void TearDown() override
	{
		// The renderer goes first, while its scripted device is still in place. After that the
		// plain factory is put back for the tests that follow.
		RendererTest::TearDown();
		G3D::direct3DFactory = [](unsigned sdk) -> IDirect3D9* { return Direct3DCreate9(sdk); };
		scriptedDevice = nullptr;
		scriptSquareOnly = false;
	}
	G3DTexture* Load(const char* path) { return renderer->LoadTexture(path, nullptr, 0, 0); }

	const bool squareOnly;
};

// The same fixture with the square-only script; the choice goes through the constructor because
// the device is made during SetUp.
class SquareOnlyTextures : public ScriptedDeviceTextures {
protected:
	SquareOnlyTextures() : ScriptedDeviceTextures(true) {}
};

}  // namespace

TEST_F(SquareOnlyTextures, SidesTooFarApartForAnEightBitFactorFailWithoutAMessage)
{
	ASSERT_TRUE(renderer->squareOnly);
	// 256 alone forces no reduction on the first two cases, so their factor comes purely from
	// making them square: 256 / 1 = 256, one more than eight bits hold.
	renderer->maxTextureSize = 256;
	const struct {
		const char* name;
		std::int32_t width;
		std::int32_t height;
		bool loads;
		std::uint8_t downscaleX;
		std::uint8_t downscaleY;
	} cases[] = {
		{"wide.bmp", 256, 1, false, 1, 1},
		{"tall.bmp", 1, 256, false, 1, 1},
		{"wider.bmp", 512, 2, false, 1, 1},
		{"widest.bmp", 128, 1, true, 128, 1},
		{"strip.bmp", 256, 64, true, 4, 1},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		// The width is widened before the multiplication, so that the product is computed as
		// size_t.
		const size_t pixels = static_cast<size_t>(c.width) * c.height;
		WriteFileBytes(c.name, MakeBmp(c.width, c.height, 24, std::vector<std::uint8_t>(pixels * 3, 0x40)));
		G3DTexture* texture = Load(c.name);
		EXPECT_EQ(texture->texture != nullptr, c.loads);
		EXPECT_EQ(texture->downscaleX, c.downscaleX);
		EXPECT_EQ(texture->downscaleY, c.downscaleY);
		// The frame table of a failed load stays in source pixels rather than dividing by 0.
		const struct FrameRect whole[1] = {{0, 0, static_cast<std::uint32_t>(c.width), static_cast<std::uint32_t>(c.height)}};
		texture->SetFrames(1, whole);
		// A failed load keeps factor 1, so 256 stays 256; widest.bmp is divided by 128 and gets a
		// frame one texel wide.
		EXPECT_EQ(texture->frames[0].width, static_cast<std::uint32_t>(c.width) / c.downscaleX);
		EXPECT_EQ(texture->frames[0].height, static_cast<std::uint32_t>(c.height) / c.downscaleY);
	}
	EXPECT_TRUE(DialogCapture::Texts().empty());
}

TEST_F(ScriptedDeviceTextures, ATgaReducedBeyondAnEightBitFactorFails)
{
	// With a limit of 1 the factor equals the side: 256 does not fit eight bits, while 128 does
	// and leaves a single texel.
	renderer->maxTextureSize = 1;
	WriteFileBytes("kvaro/common/big.tga", MakeTga(256, 256, 24, 2, 0x20, std::vector<std::uint8_t>(256 * 256 * 3, 0x40)));
	WriteFileBytes("kvaro/common/fits.tga", MakeTga(128, 128, 24, 2, 0x20, std::vector<std::uint8_t>(128 * 128 * 3, 0x40)));
	G3DTexture* big = Load("big.tga");
	EXPECT_EQ(big->texture, nullptr);
	// The factor stays at 1 instead of being cut to its low byte, which for 256 would be 0.
	EXPECT_EQ(big->downscaleX, 1);
	G3DTexture* fits = Load("fits.tga");
	ASSERT_NE(fits->texture, nullptr);
	EXPECT_EQ(fits->width, 1u);
	EXPECT_EQ(fits->downscaleX, 128);
	EXPECT_TRUE(DialogCapture::Texts().empty());
}

TEST_F(ScriptedDeviceTextures, AVariantThatCannotBeMadeLeavesNothingInTheCache)
{
	// The base is deliberately not square: the device accepts it now, and refusing non-square
	// textures later stops exactly the blank of the same size.
	WriteFileBytes("unit.bmp", MakeBmp(4, 2, 24, std::vector<std::uint8_t>(4 * 2 * 3, 200)));
	G3DTexture* unit = Load("unit.bmp");
	ASSERT_NE(unit->texture, nullptr);
	const size_t cached = renderer->textures.size();
	const std::uint32_t colours[4] = {0, 0xFF00FF00, 0, 0};
	const struct {
		const char* what;
		bool refuseCopies;
		bool refuseBlank;
	} failures[] = {
		{"the copy of the base texture fails", true, false},
		{"the blank texture cannot be made", false, true},
	};
	for (const auto& f : failures) {
		SCOPED_TRACE(f.what);
		// Both switches are set on every pass, so that the failure of the pass before is lifted
		// and one step fails at a time.
		scriptedDevice->refuseSystemSurfaces = f.refuseCopies;
		scriptedDevice->refuseNonSquare = f.refuseBlank;  // the base is 4 x 2
		// Repeated, since an entry left behind by one attempt could pile up or be found and
		// returned by the next.
		for (int attempt = 0; attempt < 3; ++attempt) {
			EXPECT_EQ(unit->CreateTeamColourVariant(0b0010, colours), nullptr);
			EXPECT_EQ(renderer->textures.size(), cached);
		}
		// The chain must stay empty too, or the base would point at a variant that was never
		// finished.
		EXPECT_EQ(unit->nextVariant, nullptr);
	}
	// Once the device works again the variant is made, and cached once.
	scriptedDevice->refuseSystemSurfaces = false;
	scriptedDevice->refuseNonSquare = false;
	G3DTexture* variant = unit->CreateTeamColourVariant(0b0010, colours);
	ASSERT_NE(variant, nullptr);
	EXPECT_EQ(renderer->textures.size(), cached + 1);
	EXPECT_EQ(unit->nextVariant, variant);
}
