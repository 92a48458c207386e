// Colour packing and the amount colours.
#include "Ui/Text/UiColors.h"

namespace {

std::uint32_t Pack(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha)
{
	// Nothing is masked here, so each argument must be at most 255 or it would spill into the
	// channel above; both callers pass bytes. Red 1, green 2, blue 3 and alpha 4 give 0x04010203.
	return alpha << 24 | red << 16 | green << 8 | blue;
}

}  // namespace

Color::Color(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
	: argb(Pack(red, green, blue, alpha))
{
}

std::uint32_t ColorFromRgbaBytes(const std::uint8_t bytes[4])
{
	return Pack(bytes[0], bytes[1], bytes[2], bytes[3]);
}

ColorBytes UnpackColorBytes(std::uint32_t argb)
{
	return {static_cast<std::int32_t>(argb >> 16 & 0xFF), static_cast<std::int32_t>(argb >> 8 & 0xFF),
		static_cast<std::int32_t>(argb & 0xFF), static_cast<std::int32_t>(argb >> 24)};
}

std::uint32_t ColorForAmount(std::uint32_t amount)
{
	// The bounds are tested in ascending order, so each test relies on the earlier ones having
	// failed: 10000 misses this one and takes the next colour.
	if (amount < 10000)
		return 0xFFFFFFFF;
	if (amount < 100000)
		return 0xFF7391DF;
	if (amount < 1000000)
		return 0xFF20EE87;
	if (amount < 10000000)
		return 0xFFE4F85A;
	if (amount < 100000000)
		return 0xFFD59C5E;
	return 0xFFFF0000;
}
