#pragma once
// Reads a JPEG file (such as a screenshot the client saved) into red, green, blue rows
// with libjpeg's decompression side, so that tests can look at what was saved.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct RgbPixel {
	int r = 0;
	int g = 0;
	int b = 0;
};

struct RgbImage {
	int width = 0;
	int height = 0;
	std::vector<std::uint8_t> rgb;  // rows from the top, 3 bytes a pixel, no padding

	// The pixel at x, y, which must lie inside the image.
	RgbPixel At(int x, int y) const
	{
		const std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
		return {p[0], p[1], p[2]};
	}
};

// Decodes the file into image. False, with the image left empty, when the file cannot be
// opened, is not a whole JPEG (a file still being written, too), or is larger than
// MAX_JPEG_SIDE on a side.
bool ReadJpeg(const std::wstring& path, RgbImage& image);

// Reads a 24-bit BMP (bottom-up rows, no compression), such as a picture of the demo's
// data, as RGB rows from the top. False when the file is not such a BMP or is cut short.
bool ReadBmp24(const std::filesystem::path& path, RgbImage& image);

constexpr int MAX_JPEG_SIDE = 8192;  // far beyond any screen the client draws on

}  // namespace testing_support
