#pragma once
// A plain pixel image in one of eight byte layouts, the converter table between them, and
// the JPEG writer of screenshots. Pure computation and files: no device.
#include <cstdint>
#include <memory>

// Layouts as bytes in memory, or bit fields from the lowest bit up for the 16-bit codes.
namespace PixelCode {
constexpr std::uint32_t RGB565 = 0;   // red 0-4, green 5-10, blue 11-15
constexpr std::uint32_t RGB555 = 1;   // red 0-4, green 5-9, blue 10-14
constexpr std::uint32_t RGB = 2;      // red, green, blue
constexpr std::uint32_t RGBX = 3;     // red, green, blue, unused
constexpr std::uint32_t RGBA = 4;     // red, green, blue, alpha
constexpr std::uint32_t BGR = 5;      // blue, green, red
constexpr std::uint32_t BGRX = 6;     // blue, green, red, unused
constexpr std::uint32_t BGRA = 7;     // blue, green, red, alpha
constexpr std::uint32_t COUNT = 8;
}  // namespace PixelCode

// Bytes per pixel of a layout code (0 for an unknown code).
std::uint32_t PixelCodeBytes(std::uint32_t code);

struct PixelImage {
	// A code-2 image with pitch width x 3 and a new (zeroed) pixel block.
	static PixelImage Create(std::uint32_t width, std::uint32_t height);

	std::unique_ptr<std::uint8_t[]> ownedPixels;  // set by Create; views over other memory leave it empty
	std::uint8_t* pixels = nullptr;
	std::uint32_t format = PixelCode::RGB;
	std::uint32_t pitch = 0;
	std::uint32_t width = 0;
	std::uint32_t height = 0;
};

using PixelConverter = void (*)(PixelImage& destination, const PixelImage& source);

// The converter for two layout codes (table index destination x 8 + source), null for an
// unknown code. A converter copies the overlap of the two sizes, row by row by each pitch.
PixelConverter PixelConverterFor(std::uint32_t destinationCode, std::uint32_t sourceCode);
// Converts with the table entry of the two images' codes; false for an unknown code.
bool ConvertPixels(PixelImage& destination, const PixelImage& source);

// Writes a code-2 image as a JPEG file of quality 100. False when the file cannot be
// opened or was not written completely (any libjpeg error, a failed write or close); a
// file that it made is then removed again.
bool WriteJpeg(const PixelImage& image, const wchar_t* path);
