// Screenshots: the back buffer written as the next numbered JPEG under "shots/", decoded
// again with libjpeg's decompression side; the pixel converters; failed writes.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include <jpeglib.h>

#include "Render2DTestSupport.h"
#include "Render/Device/G3DDevice.h"
#include "Render/Images/G3DPixelImage.h"

namespace {

struct DecodedJpeg {
	std::uint32_t width = 0;
	std::uint32_t height = 0;
	std::vector<std::uint8_t> rgb;
	std::uint32_t At(std::uint32_t x, std::uint32_t y) const
	{
		const std::uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
		return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
	}
};

struct DecodeErrors {
	jpeg_error_mgr standard;
	std::jmp_buf back;
};

void DecodeJumpBack(j_common_ptr info)
{
	std::longjmp(reinterpret_cast<DecodeErrors*>(info->err)->back, 1);
}

// Decodes into out; false on any libjpeg error. Plain C objects only in scope (longjmp).
bool DecodeInto(std::FILE* file, std::uint32_t* width, std::uint32_t* height, std::uint8_t* (*grow)(void*, size_t),
	void* context)
{
	jpeg_decompress_struct info;
	DecodeErrors errors;
	info.err = jpeg_std_error(&errors.standard);
	errors.standard.error_exit = DecodeJumpBack;
	if (setjmp(errors.back) != 0) {
		jpeg_destroy_decompress(&info);
		return false;
	}
	jpeg_create_decompress(&info);
	jpeg_stdio_src(&info, file);
	jpeg_read_header(&info, TRUE);
	info.out_color_space = JCS_RGB;
	jpeg_start_decompress(&info);
	*width = info.output_width;
	*height = info.output_height;
	std::uint8_t* pixels = grow(context, static_cast<size_t>(info.output_width) * info.output_height * 3);
	while (info.output_scanline < info.output_height) {
		JSAMPROW row = pixels + static_cast<size_t>(info.output_scanline) * info.output_width * 3;
		jpeg_read_scanlines(&info, &row, 1);
	}
	jpeg_finish_decompress(&info);
	jpeg_destroy_decompress(&info);
	return true;
}

std::optional<DecodedJpeg> Decode(const std::wstring& path)
{
	std::FILE* file = _wfopen(path.c_str(), L"rb");
	if (file == nullptr)
		return std::nullopt;
	DecodedJpeg decoded;
	auto grow = [](void* context, size_t n) {
		auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
		bytes->resize(n);
		return bytes->data();
	};
	const bool ok = DecodeInto(file, &decoded.width, &decoded.height, grow, &decoded.rgb);
	std::fclose(file);
	if (!ok)
		return std::nullopt;
	return decoded;
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance)
{
	for (int shift : {0, 8, 16}) {
		const int x = static_cast<int>((a >> shift) & 0xFF);
		const int y = static_cast<int>((b >> shift) & 0xFF);
		if (std::abs(x - y) > tolerance)
			return false;
	}
	return true;
}

std::wstring Tail(const std::wstring& path)
{
	return path.substr(path.find_last_of(L'/') + 1);
}

class Screenshots : public Render2DTest {};

}  // namespace

TEST_F(Screenshots, SavedFrameDecodesToTheDrawnColours)
{
	renderer->DrawRect(0xFFFF0000, true, false, 0, 0, 0, 512, 384);
	renderer->DrawRect(0xFF00FF00, true, false, 0, 512, 0, 1024, 384);
	renderer->DrawRect(0xFF0000FF, true, false, 0, 0, 384, 512, 768);
	renderer->DrawRect(0xFFFFFF80, true, false, 0, 512, 384, 1024, 768);
	renderer->EndFrame();
	EXPECT_FALSE(std::filesystem::exists("shots"));
	ASSERT_TRUE(renderer->SaveScreenshot());
	ASSERT_TRUE(std::filesystem::exists("shots/Zelt0001.jpg"));
	ASSERT_TRUE(renderer->SaveScreenshot());  // numbered after the first
	renderer->Present();
	ASSERT_TRUE(std::filesystem::exists("shots/Zelt0002.jpg"));

	const std::optional<DecodedJpeg> shot = Decode(L"shots/Zelt0001.jpg");
	ASSERT_TRUE(shot.has_value());
	EXPECT_EQ(shot->width, 1024u);
	EXPECT_EQ(shot->height, 768u);
	struct Sample {
		std::uint32_t x, y, colour;
	};
	for (const Sample& s : {Sample{100, 100, 0xFF0000}, Sample{900, 100, 0x00FF00}, Sample{100, 700, 0x0000FF},
			 Sample{900, 700, 0xFFFF80}, Sample{510, 382, 0xFF0000}, Sample{514, 386, 0xFFFF80}}) {
		SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
		EXPECT_TRUE(Near(shot->At(s.x, s.y), s.colour, 12)) << std::hex << shot->At(s.x, s.y);
	}
}

// A 16-bit back buffer (a windowed game on a 16-bit desktop) keeps its colours: Direct3D's
// 16-bit layouts put blue in the lowest bits.
TEST_F(Screenshots, SixteenBitTargetsKeepTheirColours)
{
	renderer->EndFrame();
	IDirect3DDevice9* device = G3DDeviceAccess::Of(*renderer).device;
	IDirect3D9* d3d = nullptr;
	ASSERT_EQ(device->GetDirect3D(&d3d), D3D_OK);
	IDirect3DSurface9* previous = nullptr;
	ASSERT_EQ(device->GetRenderTarget(0, &previous), D3D_OK);
	int tried = 0;
	for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}) {
		SCOPED_TRACE(testing::Message() << "format " << format);
		if (FAILED(d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET,
				D3DRTYPE_SURFACE, format)))
			continue;
		++tried;
		IDirect3DSurface9* target = nullptr;
		ASSERT_EQ(device->CreateRenderTarget(64, 32, format, D3DMULTISAMPLE_NONE, 0, FALSE, &target, nullptr), D3D_OK);
		ASSERT_EQ(device->SetRenderTarget(0, target), D3D_OK);
		const D3DRECT left = {0, 0, 32, 32};
		const D3DRECT right = {32, 0, 64, 32};
		device->Clear(1, &left, D3DCLEAR_TARGET, 0xFFFF0000, 1, 0);
		device->Clear(1, &right, D3DCLEAR_TARGET, 0xFF0000FF, 1, 0);
		std::error_code error;
		std::filesystem::remove_all("shots", error);
		const bool saved = renderer->SaveScreenshot();
		device->SetRenderTarget(0, previous);
		target->Release();
		ASSERT_TRUE(saved);
		const std::optional<DecodedJpeg> shot = Decode(L"shots/Zelt0001.jpg");
		ASSERT_TRUE(shot.has_value());
		EXPECT_EQ(shot->width, 64u);
		EXPECT_TRUE(Near(shot->At(8, 16), 0xFF0000, 16)) << std::hex << shot->At(8, 16);
		EXPECT_TRUE(Near(shot->At(56, 16), 0x0000FF, 16)) << std::hex << shot->At(56, 16);
	}
	previous->Release();
	d3d->Release();
	renderer->Present();
	if (tried == 0)
		GTEST_SKIP() << "no 16-bit render target on this device";
}

TEST_F(Screenshots, NextNameFollowsTheLargestNumberOfDigitsOnlyNames)
{
	struct Case {
		std::vector<std::string> files;
		std::wstring next;
	};
	const Case cases[] = {
		{{}, L"Zelt0001.jpg"},
		{{"Zelt0007.jpg", "Zelta.jpg", "Zelt12.jpg"}, L"Zelt0013.jpg"},
		{{"Zelt12345.jpg", "Zelt0002.jpg"}, L"Zelt12346.jpg"},
		{{"Zelt.jpg"}, L"Zelt0001.jpg"},
		{{"Zelt9999.jpg", "Zelt99x9.jpg", "Other0100.jpg"}, L"Zelt10000.jpg"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.files.size() << " files");
		std::error_code error;
		std::filesystem::remove_all("shots", error);
		for (const std::string& file : c.files)
			WriteFileBytes("shots/" + file, {1});
		const std::wstring name = renderer->NextScreenshotName();
		EXPECT_EQ(name.substr(0, 6), L"shots/");
		EXPECT_EQ(Tail(name), c.next);
		EXPECT_TRUE(std::filesystem::is_directory("shots"));
	}
}

TEST_F(Screenshots, FailedWritesAreReportedAndLibraryErrorsReturn)
{
	renderer->EndFrame();
	// "shots" is a file, so nothing can be written under it. (Wine run as root does not
	// enforce read-only folders; a file in the folder's way makes the same failure.)
	WriteFileBytes("shots", {1});
	EXPECT_FALSE(renderer->SaveScreenshot());
	std::filesystem::remove("shots");
	renderer->Present();

	// A disk that fills up: every write fails, and the error comes back instead of ending
	// the process.
	PixelImage image = PixelImage::Create(64, 64);
	std::FILE* full = _wfopen(L"Z:\\dev\\full", L"wb");
	ASSERT_NE(full, nullptr);  // it opens; only the writes fail
	std::fclose(full);
	EXPECT_FALSE(WriteJpeg(image, L"Z:\\dev\\full"));
	// libjpeg's own errors (an empty image) return to the caller as well.
	PixelImage empty = PixelImage::Create(0, 0);
	EXPECT_FALSE(WriteJpeg(empty, L"empty.jpg"));
	EXPECT_FALSE(std::filesystem::exists("empty.jpg"));  // no cut-off file is left behind
	EXPECT_TRUE(WriteJpeg(image, L"ok.jpg"));
	EXPECT_TRUE(Decode(L"ok.jpg").has_value());
}

TEST(PixelConverters, EveryPairConvertsThroughEightBitChannels)
{
	// One pixel in each layout for the colour (r 0xF8, g 0xFC, b 0x08, a 0x80), which all
	// layouts hold exactly (5 and 6 bit fields).
	const std::uint8_t layouts[PixelCode::COUNT][4] = {
		{0xFF, 0x0F, 0, 0},  // 0x1F | 0x3F << 5 | 0x01 << 11
		{0xFF, 0x07, 0, 0},  // 0x1F | 0x1F << 5 | 0x01 << 10
		{0xF8, 0xFC, 0x08, 0},
		{0xF8, 0xFC, 0x08, 0x11},
		{0xF8, 0xFC, 0x08, 0x80},
		{0x08, 0xFC, 0xF8, 0},
		{0x08, 0xFC, 0xF8, 0x11},
		{0x08, 0xFC, 0xF8, 0x80},
	};
	for (std::uint32_t dst = 0; dst < PixelCode::COUNT; ++dst) {
		for (std::uint32_t src = 0; src < PixelCode::COUNT; ++src) {
			SCOPED_TRACE(testing::Message() << "to " << dst << " from " << src);
			std::uint8_t in[8] = {};
			std::uint8_t out[8] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
			std::memcpy(in, layouts[src], 4);
			PixelImage source;
			source.pixels = in;
			source.format = src;
			source.width = 1;
			source.height = 1;
			source.pitch = 4;
			PixelImage destination;
			destination.pixels = out;
			destination.format = dst;
			destination.width = 2;  // only the overlap is converted
			destination.height = 1;
			destination.pitch = 8;
			ASSERT_TRUE(ConvertPixels(destination, source));
			std::uint8_t expected[4];
			std::memcpy(expected, layouts[dst], 4);
			const bool sourceGreenIs5 = src == PixelCode::RGB555;
			if (dst == PixelCode::RGB565 && sourceGreenIs5) {
				// Green 5 bits widened to 6 with a zero below: 0xF8 -> 0x3E.
				expected[0] = 0xDF;  // 0x1F | 0x3E << 5 | 0x01 << 11
				expected[1] = 0x0F;
			}
			if (dst == PixelCode::RGB || dst == PixelCode::BGR) {
				expected[3] = 0x55;
			} else if (dst == PixelCode::RGBX || dst == PixelCode::BGRX) {
				expected[3] = 0x55;  // the unused byte stays as it was
			} else if (dst == PixelCode::RGBA || dst == PixelCode::BGRA) {
				expected[3] = (src == PixelCode::RGBA || src == PixelCode::BGRA) ? 0x80 : 0xFF;
			}
			if (sourceGreenIs5 && dst >= PixelCode::RGB)
				expected[1] = 0xF8;  // green had only 5 bits
			const std::uint32_t bytes = PixelCodeBytes(dst);
			for (std::uint32_t i = 0; i < bytes; ++i)
				EXPECT_EQ(out[i], expected[i]) << "byte " << i;
			for (std::uint32_t i = bytes; i < 8; ++i)
				EXPECT_EQ(out[i], 0x55) << "byte " << i;
		}
	}
	PixelImage a;
	PixelImage b;
	b.format = PixelCode::COUNT;
	EXPECT_FALSE(ConvertPixels(a, b));
}
