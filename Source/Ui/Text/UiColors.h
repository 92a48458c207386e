#pragma once
// Colour helpers of the interface: 32-bit ARGB colours from bytes and back, and the colour
// that tells the size of a displayed amount. The 16-bit packers for texture fills are the
// renderer's (PackA1R5G5B5, PackR5G6B5, PackA4R4G4B4 in Render/Images/G3DPixelConvert.h).
// Portable.
#include <cstdint>

// An ARGB colour; in memory blue, green, red, alpha.
struct Color {
	Color(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
	std::uint32_t argb;
};

// Four bytes in red, green, blue, alpha order as an ARGB colour.
std::uint32_t ColorFromRgbaBytes(const std::uint8_t bytes[4]);

struct ColorBytes {
	std::int32_t red;
	std::int32_t green;
	std::int32_t blue;
	std::int32_t alpha;
};
ColorBytes UnpackColorBytes(std::uint32_t argb);

// White below 10000, then a colour per power of ten up to red from 100000000 on.
std::uint32_t ColorForAmount(std::uint32_t amount);
