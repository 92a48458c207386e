// BMP files: read by G3DBitmap with the pixel operations the loaders use on what it
// accepts, then loaded as a texture through the renderer's cache (with its alpha
// companion for some inputs), the device's texture modes varied per input.
#include <algorithm>
#include <cstdio>

#include "FuzzHarness.h"
#include "FuzzRenderer.h"
#include "Render/Images/G3DBitmap.h"
#include "Render/Images/G3DTexture.h"

namespace {

constexpr std::uint32_t MAX_PIXELS_READ = 4096;

// The operations of the texture and terrain loaders, inside the image as they stay.
void UseBitmap(const G3DBitmap& bitmap)
{
	const std::uint32_t w = bitmap.width;
	const std::uint32_t h = bitmap.height;
	if (w == 0 || h == 0)
		return;
	std::uint32_t sum = 0;
	if (static_cast<std::uint64_t>(w) * h <= MAX_PIXELS_READ) {
		for (std::uint32_t y = 0; y < h; ++y)
			for (std::uint32_t x = 0; x < w; ++x)
				sum += bitmap.GetRed(x, y) + bitmap.GetGreen(x, y) + bitmap.GetBlue(x, y);
	} else {
		sum += bitmap.GetRed(0, 0) + bitmap.GetGreen(w - 1, h - 1) + bitmap.GetBlue(w - 1, 0) + bitmap.GetRed(0, h - 1);
	}
	FuzzCheck(sum <= 3 * 255 * MAX_PIXELS_READ, "a channel lies outside 0..255");
	if (static_cast<std::uint64_t>(w) * h > 1u << 20)
		return;
	G3DBitmap other;
	other.ResampleFrom(bitmap, 3, 2);
	other.DownscaleFrom(bitmap, 1);
	if (other.CreateLike(bitmap, std::min(w, 2u), std::min(h, 2u)))
		other.CopyRect(bitmap, w - std::min(w, 2u), 0, std::min(w, 2u), std::min(h, 2u));
	(void)bitmap.PackedRows();
}

}  // namespace

const FuzzDriverInfo& FuzzDriver()
{
	static const FuzzDriverInfo info = [] {
		FuzzDriverInfo d;
		d.name = "bmp";
		d.maxInput = 8192;
		d.dictionary = {"BM", std::string("\x28\0\0\0", 4), std::string("\x36\0\0\0", 4), std::string("\x08\0", 2),
			std::string("\x18\0", 2), std::string("\x20\0", 2), std::string("\x01\0\0\0", 4), std::string("\xff\xff\xff\x7f", 4)};
		d.setUp = FuzzImageSetUp;
		return d;
	}();
	return info;
}

void FuzzOne(const std::uint8_t* data, std::size_t size)
{
	const std::uint32_t bits = FuzzInputHash(data, size);

	// The bitmap itself, with the rows flipped or as stored.
	FuzzWriteFile(L"kvaro\\common\\fuzz.bmp", data, size);
	{
		G3DBitmap bitmap;
		if (bitmap.ReadBMP(_wfopen(L"kvaro\\common\\fuzz.bmp", L"rb"), (bits >> 8) & 1))
			UseBitmap(bitmap);
		else
			FuzzCheck(!bitmap.HasPixels(), "a refused bitmap keeps its pixels");
	}

	// The texture road: "a_" names take the file itself as their alpha companion.
	const bool companion = ((bits >> 9) & 1) != 0;
	if (companion)
		FuzzWriteFile(L"kvaro\\common\\a_fuzzA.bmp", data, size);
	G3D& renderer = FuzzRenderer();
	FuzzVaryDevice(bits >> 12);
	G3DTexture* texture = renderer.LoadTexture(companion ? "a_fuzz.bmp" : "fuzz.bmp", nullptr, 0, bits & 0x3000);
	FuzzCheck(texture != nullptr, "the texture cache gave no texture");
	const FrameRect frame{0, 0, 16, 16};
	texture->SetFrames(1, &frame);
	renderer.ReleaseTexture(texture, true);
	FuzzRestoreDevice();
	if (companion)
		FuzzRemove(L"kvaro\\common\\a_fuzzA.bmp");
}
