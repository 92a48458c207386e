// TGA files: read by G3DTga with the crop, shrink, pixel access, palette expansion and
// 16-bit conversions the loaders use on what it accepts, then loaded as a texture through
// the renderer's cache, the device's texture modes varied per input.
#include <algorithm>

#include "FuzzHarness.h"
#include "FuzzRenderer.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Images/G3DTga.h"

namespace {

void UseImage(G3DTga& image)
{
	const std::int32_t w = static_cast<std::int32_t>(image.Width());
	const std::int32_t h = static_cast<std::int32_t>(image.Height());
	FuzzCheck(image.pixels.size() == static_cast<std::size_t>(w) * h * image.BytesPerPixel(),
		"an accepted image's pixels do not match its size");
	if (w == 0 || h == 0)
		return;
	image.SetPixel(w - 1, h - 1, image.GetPixel(0, 0));
	FuzzCheck(image.GetPixelPtr(-5, -5) == image.GetPixelPtr(0, 0), "negative coordinates are not taken as 0");
	G3DTga part;
	G3DTga::Crop(part, image, w / 2, -1, w, h, false);
	image.ExpandPalette();
	image.Resize(std::max(1, w / 2), std::max(1, h / 3));
	G3DTga copy;
	if (G3DTga::Crop(copy, image, 0, 0, static_cast<std::int32_t>(image.Width()), static_cast<std::int32_t>(image.Height()), true)) {
		copy.ConvertTo16From24();
		copy.ConvertTo16From32();
	}
}

}  // namespace

const FuzzDriverInfo& FuzzDriver()
{
	static const FuzzDriverInfo info = [] {
		FuzzDriverInfo d;
		d.name = "tga";
		d.maxInput = 8192;
		d.dictionary = {std::string("\0\0\x02", 3), std::string("\0\x01\x01", 3), std::string("\0\0\x0a", 3),
			std::string("\0\0\x09", 3), std::string("\x20", 1), std::string("\x18", 1), std::string("\x10", 1),
			std::string("\x08", 1), std::string("\x80", 1), std::string("\xff", 1)};
		d.setUp = FuzzImageSetUp;
		return d;
	}();
	return info;
}

void FuzzOne(const std::uint8_t* data, std::size_t size)
{
	const std::uint32_t bits = FuzzInputHash(data, size);
	FuzzWriteFile(L"kvaro\\common\\fuzz.tga", data, size);
	{
		G3DTga image;
		if (image.Load("kvaro/common/fuzz.tga"))
			UseImage(image);
		else
			FuzzCheck(image.pixels.empty(), "a refused image keeps its pixels");
	}

	G3D& renderer = FuzzRenderer();
	FuzzVaryDevice(bits >> 12);
	// A ".bmp" name also finds the TGA beside it, dropping its alpha path.
	const bool asBmp = ((bits >> 8) & 1) != 0;
	G3DTexture* texture = renderer.LoadTexture(asBmp ? "fuzz.bmp" : "fuzz.tga", asBmp ? "fuzzA.bmp" : nullptr, 0, bits & 0x3000);
	FuzzCheck(texture != nullptr, "the texture cache gave no texture");
	renderer.ReleaseTexture(texture, true);
	FuzzRestoreDevice();
}
