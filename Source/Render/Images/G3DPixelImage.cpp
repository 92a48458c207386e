/*
 * Converts pixel images between the eight layouts of PixelCode. Read and Write are compile-time
 * templates that unpack one pixel into Rgba and pack it again, so a new layout needs one branch in
 * each rather than a routine per pair. Convert joins a reader and a writer in a row loop, and
 * CONVERTERS holds its instance for each pair of codes, indexed destination first. ConvertPixels
 * looks up the entry for the two images' formats and runs it.
 */
#include "Render/Images/G3DPixelImage.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// One pixel in 8-bit channels; alpha 255 and hasAlpha false for layouts without one.
struct Rgba {
	std::uint32_t r = 0;
	std::uint32_t g = 0;
	std::uint32_t b = 0;
	std::uint32_t a = 255;
};

template <std::uint32_t CODE>
Rgba Read(const std::uint8_t* p)
{
	Rgba c;
	if constexpr (CODE == PixelCode::RGB565 || CODE == PixelCode::RGB555) {
		// The word is stored low byte first on any host. A full 5-bit channel, 31, widens to 248
		// and not 255; Write shifts it down again to 31, so a 16-bit pixel survives the trip
		// through Rgba unchanged.
		const std::uint32_t v = p[0] | p[1] << 8;
		// Widening shifts left with zeros below.
		c.r = (v & 0x1F) << 3;
		if constexpr (CODE == PixelCode::RGB565) {
			c.g = ((v >> 5) & 0x3F) << 2;
			c.b = ((v >> 11) & 0x1F) << 3;
		} else {
			c.g = ((v >> 5) & 0x1F) << 3;
			c.b = ((v >> 10) & 0x1F) << 3;
		}
	} else if constexpr (CODE == PixelCode::RGB || CODE == PixelCode::RGBX || CODE == PixelCode::RGBA) {
		c.r = p[0];
		c.g = p[1];
		c.b = p[2];
		if constexpr (CODE == PixelCode::RGBA)
			c.a = p[3];
	} else {
		c.b = p[0];
		c.g = p[1];
		c.r = p[2];
		if constexpr (CODE == PixelCode::BGRA)
			c.a = p[3];
	}
	return c;
}

template <std::uint32_t CODE>
void Write(std::uint8_t* p, const Rgba& c)
{
	if constexpr (CODE == PixelCode::RGB565 || CODE == PixelCode::RGB555) {
		std::uint32_t v = c.r >> 3;
		if constexpr (CODE == PixelCode::RGB565)
			v |= (c.g >> 2) << 5 | (c.b >> 3) << 11;
		else
			v |= (c.g >> 3) << 5 | (c.b >> 3) << 10;
		p[0] = static_cast<std::uint8_t>(v);
		p[1] = static_cast<std::uint8_t>(v >> 8);
	} else if constexpr (CODE == PixelCode::RGB || CODE == PixelCode::RGBX || CODE == PixelCode::RGBA) {
		p[0] = static_cast<std::uint8_t>(c.r);
		p[1] = static_cast<std::uint8_t>(c.g);
		p[2] = static_cast<std::uint8_t>(c.b);
		if constexpr (CODE == PixelCode::RGBA)
			p[3] = static_cast<std::uint8_t>(c.a);  // the unused byte of code 3 stays as it was
	} else {
		p[0] = static_cast<std::uint8_t>(c.b);
		p[1] = static_cast<std::uint8_t>(c.g);
		p[2] = static_cast<std::uint8_t>(c.r);
		if constexpr (CODE == PixelCode::BGRA)
			p[3] = static_cast<std::uint8_t>(c.a);
	}
}

template <std::uint32_t CODE>
constexpr std::uint32_t Bytes()
{
	// Relies on the numbering of PixelCode: the two 16-bit codes are the lowest, 0 and 1.
	return CODE <= PixelCode::RGB555 ? 2 : (CODE == PixelCode::RGB || CODE == PixelCode::BGR) ? 3 : 4;
}

template <std::uint32_t DST, std::uint32_t SRC>
void Convert(PixelImage& destination, const PixelImage& source)
{
	if (destination.pixels == nullptr || source.pixels == nullptr)
		return;
	// Only the overlap is written; destination pixels outside it and any row padding keep their
	// bytes.
	const std::uint32_t w = destination.width < source.width ? destination.width : source.width;
	const std::uint32_t h = destination.height < source.height ? destination.height : source.height;
	for (std::uint32_t y = 0; y < h; ++y) {
		std::uint8_t* out = destination.pixels + static_cast<size_t>(y) * destination.pitch;
		const std::uint8_t* in = source.pixels + static_cast<size_t>(y) * source.pitch;
		for (std::uint32_t x = 0; x < w; ++x)
			Write<DST>(out + x * Bytes<DST>(), Read<SRC>(in + x * Bytes<SRC>()));
	}
}

template <std::uint32_t DST, std::uint32_t... SRC>
constexpr std::array<PixelConverter, PixelCode::COUNT> Row(std::integer_sequence<std::uint32_t, SRC...>)
{
	// The sequence runs from 0 upward, so the position in the row equals the source code. Table
	// does the same for destinations.
	return {&Convert<DST, SRC>...};
}

template <std::uint32_t... DST>
constexpr std::array<std::array<PixelConverter, PixelCode::COUNT>, PixelCode::COUNT> Table(
	std::integer_sequence<std::uint32_t, DST...>)
{
	return {Row<DST>(std::make_integer_sequence<std::uint32_t, PixelCode::COUNT>{})...};
}

constexpr auto CONVERTERS = Table(std::make_integer_sequence<std::uint32_t, PixelCode::COUNT>{});

}  // namespace

std::uint32_t PixelCodeBytes(std::uint32_t code)
{
	switch (code) {
	case PixelCode::RGB565:
	case PixelCode::RGB555:
		return 2;
	case PixelCode::RGB:
	case PixelCode::BGR:
		return 3;
	case PixelCode::RGBX:
	case PixelCode::RGBA:
	case PixelCode::BGRX:
	case PixelCode::BGRA:
		return 4;
	}
	return 0;
}

PixelImage PixelImage::Create(std::uint32_t width, std::uint32_t height)
{
	PixelImage image;
	image.format = PixelCode::RGB;
	image.width = width;
	image.height = height;
	image.pitch = width * 3;
	// The extra byte keeps the block non-empty when a side is 0.
	image.ownedPixels = std::make_unique<std::uint8_t[]>(static_cast<size_t>(image.pitch) * height + 1);
	// A plain alias of the owned block: it stays valid when the image is moved, because the heap
	// block itself does not move.
	image.pixels = image.ownedPixels.get();
	return image;
}

PixelConverter PixelConverterFor(std::uint32_t destinationCode, std::uint32_t sourceCode)
{
	// Both codes are checked before the lookup, since the table has no entry beyond COUNT - 1.
	if (destinationCode >= PixelCode::COUNT || sourceCode >= PixelCode::COUNT)
		return nullptr;
	return CONVERTERS[destinationCode][sourceCode];
}

bool ConvertPixels(PixelImage& destination, const PixelImage& source)
{
	const PixelConverter converter = PixelConverterFor(destination.format, source.format);
	if (converter == nullptr)
		return false;
	// Convert returns without copying when either image has no pixels; the result true says only
	// that both codes were known.
	converter(destination, source);
	return true;
}
