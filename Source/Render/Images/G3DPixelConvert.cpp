/*
 * Converts source pixels of 8, 16, 24 or 32 bits into one of three texel layouts, and tints
 * finished texels in place. The form is chosen first, from the supported formats and the use of
 * alpha, and it then settles the internal format and the bytes per texel. The recolouring
 * functions take each texel's strongest channel as its brightness, apply the hue and saturation of
 * one colour to it and keep the texel's alpha.
 */
#include "Render/Images/G3DPixelConvert.h"

#include <cmath>
#include <cstring>

#include "Render/Images/G3DBitmap.h"

// The order of the tests is the preference. A1R5G5B5 has a single alpha bit and is taken only when
// alpha is not used; after that has4444 wins even over has8888. With neither of those two, 24- and
// 32-bit sources still get A4R4G4B4 and the other depths A8R8G8B8.
TexelForm ChooseTexelForm(bool has1555, bool has4444, bool has8888, bool usesAlpha, std::uint32_t bits)
{
	if (has1555 && !usesAlpha)
		return TexelForm::A1R5G5B5;
	if (has4444)
		return TexelForm::A4R4G4B4;
	if (!has8888 && (bits == 24 || bits == 32))
		return TexelForm::A4R4G4B4;
	return TexelForm::A8R8G8B8;
}

std::int32_t InternalFormatOf(TexelForm form)
{
	switch (form) {
	case TexelForm::A1R5G5B5:
		return TexFormat::A1R5G5B5;
	case TexelForm::A4R4G4B4:
		return TexFormat::A4R4G4B4;
	case TexelForm::A8R8G8B8:
		return TexFormat::A8R8G8B8;
	}
	return TexFormat::A8R8G8B8;
}

std::uint32_t BytesPerTexel(std::int32_t internalFormat)
{
	// Any other format counts as 2 bytes, matching what ConvertTexels writes for the two 16-bit
	// forms.
	return internalFormat == TexFormat::A8R8G8B8 ? 4 : 2;
}

std::uint32_t To5Bits(std::uint32_t channel)
{
	// Rounds to the nearest step instead of cutting: 128 gives 15.56 and becomes 16, and 255 gives
	// 31, so a channel of 0..255 stays within its five bits.
	return static_cast<std::uint32_t>(std::floor(static_cast<float>(channel) * 31.0f / 255.0f + 0.5f));
}

std::uint32_t To4Bits(std::uint32_t channel)
{
	return static_cast<std::uint32_t>(std::floor(static_cast<float>(channel) * 15.0f / 255.0f + 0.5f));
}

std::uint16_t PackA1R5G5B5(std::uint32_t colour)
{
	// The one alpha bit is set from 0x80 upwards: 0x80FF8000 packs to 0xFE00.
	const std::uint32_t alpha = colour >> 24;
	return static_cast<std::uint16_t>((alpha >= 0x80 ? 0x8000 : 0) | To5Bits((colour >> 16) & 0xFF) << 10
		| To5Bits((colour >> 8) & 0xFF) << 5 | To5Bits(colour & 0xFF));
}

std::uint16_t PackA4R4G4B4(std::uint32_t colour)
{
	// The same 0x80FF8000 packs to 0x8F80 here.
	return static_cast<std::uint16_t>(To4Bits(colour >> 24) << 12 | To4Bits((colour >> 16) & 0xFF) << 8
		| To4Bits((colour >> 8) & 0xFF) << 4 | To4Bits(colour & 0xFF));
}

std::uint16_t PackR5G6B5(std::uint32_t colour)
{
	// Green gets six bits and alpha is dropped: 0x80FF8000 has green 128, which becomes 32, and
	// packs to 0xFC00.
	const auto six = static_cast<std::uint32_t>(std::floor(static_cast<float>((colour >> 8) & 0xFF) * 63.0f / 255.0f + 0.5f));
	return static_cast<std::uint16_t>(To5Bits((colour >> 16) & 0xFF) << 11 | six << 5 | To5Bits(colour & 0xFF));
}

namespace {

void Put16(std::uint8_t* out, std::uint32_t word)
{
	out[0] = static_cast<std::uint8_t>(word);
	out[1] = static_cast<std::uint8_t>(word >> 8);
}

// The colour of one source pixel as blue, green, red, alpha-or-none.
struct SourcePixel {
	std::uint32_t blue = 0;
	std::uint32_t green = 0;
	std::uint32_t red = 0;
	std::uint32_t word = 0;        // the 5-5-5 word of a 16-bit source
	std::uint32_t index = 0;       // the palette index of an 8-bit source
	std::uint32_t alpha = 255;     // own alpha of a 32-bit source
};

}  // namespace

std::vector<std::uint8_t> ConvertTexels(TexelForm form, const PixelSource& source, bool* transparent)
{
	const std::uint32_t bits = source.bits;
	// An unsupported depth or a missing input gives an empty vector, which callers must tell from
	// converted texels.
	if ((bits != 8 && bits != 16 && bits != 24 && bits != 32) || source.pixels == nullptr
		|| (bits == 8 && source.palette == nullptr))
		return {};
	const size_t count = static_cast<size_t>(source.width) * source.height;
	const std::uint32_t inBytes = bits / 8;
	const std::uint32_t outBytes = form == TexelForm::A8R8G8B8 ? 4 : 2;
	std::vector<std::uint8_t> texels(count * outBytes);
	// Only a 32-bit source carries alpha of its own, so the request is ignored at other depths.
	const bool ownAlpha = source.ownAlpha && bits == 32;

	for (size_t i = 0; i < count; ++i) {
		const std::uint8_t* p = source.pixels + i * inBytes;
		SourcePixel px;
		if (bits == 8) {
			px.index = p[0];
			const std::uint8_t* entry = source.palette + px.index * 4;
			px.blue = entry[0];
			px.green = entry[1];
			px.red = entry[2];
		} else if (bits == 16) {
			px.word = p[0] | p[1] << 8;
		} else {
			px.blue = p[0];
			px.green = p[1];
			px.red = p[2];
			if (bits == 32)
				px.alpha = p[3];
		}
		const bool given = source.alphaBytes != nullptr;
		const std::uint32_t alphaByte = given ? source.alphaBytes[i] : 255;
		std::uint8_t* out = texels.data() + i * outBytes;

		switch (form) {
		case TexelForm::A1R5G5B5:
			if (bits == 8) {
				// Palette index 0 is see-through in all three forms, but only this one reports it.
				// The flag is set and never cleared, so the caller has to start it at false.
				const std::uint32_t alphaBit = px.index == 0 ? 0 : 0x8000;
				if (px.index == 0 && transparent != nullptr)
					*transparent = true;
				Put16(out, alphaBit | To5Bits(px.red) << 10 | To5Bits(px.green) << 5 | To5Bits(px.blue));
			} else if (bits == 16) {
				// The 5-5-5 word already has the texel's layout and only needs its opaque bit.
				Put16(out, px.word | 0x8000);
			} else {
				Put16(out, 0x8000 | To5Bits(px.red) << 10 | To5Bits(px.green) << 5 | To5Bits(px.blue));
			}
			break;
		case TexelForm::A4R4G4B4: {
			// Starts from the separate alpha byte, or full when none are given; palette index 0
			// then clears it, and a 32-bit source's own alpha replaces it.
			std::uint32_t alpha = given ? To4Bits(alphaByte) : 15;
			std::uint32_t r;
			std::uint32_t g;
			std::uint32_t b;
			if (bits == 16) {
				// A 5-bit channel becomes 4 bits by dropping its lowest bit.
				r = ((px.word >> 10) & 0x1F) >> 1;
				g = ((px.word >> 5) & 0x1F) >> 1;
				b = (px.word & 0x1F) >> 1;
			} else {
				r = To4Bits(px.red);
				g = To4Bits(px.green);
				b = To4Bits(px.blue);
			}
			if (bits == 8 && px.index == 0)
				alpha = 0;
			if (ownAlpha)
				alpha = To4Bits(px.alpha);
			Put16(out, alpha << 12 | r << 8 | g << 4 | b);
			break;
		}
		case TexelForm::A8R8G8B8: {
			if (ownAlpha) {
				// The source bytes are already in the texel's order of blue, green, red, alpha, so
				// they are copied whole and alphaBytes has no effect.
				std::memcpy(out, p, 4);
				break;
			}
			std::uint32_t alpha = alphaByte;
			if (bits == 16) {
				// Each 5-bit field moves to the top of its byte with zeros below, so 0x7FFF gives
				// 0xF8 in all three channels.
				px.blue = (px.word << 3) & 0xFF;
				px.green = (px.word >> 2) & 0xF8;
				px.red = (px.word >> 7) & 0xF8;
			}
			if (bits == 8 && px.index == 0)
				alpha = 0;
			out[0] = static_cast<std::uint8_t>(px.blue);
			out[1] = static_cast<std::uint8_t>(px.green);
			out[2] = static_cast<std::uint8_t>(px.red);
			out[3] = static_cast<std::uint8_t>(alpha);
			break;
		}
		}
	}
	return texels;
}

namespace {

struct Rgb {
	std::uint32_t red;
	std::uint32_t green;
	std::uint32_t blue;
};

// The hue sectors of the HSV-to-RGB step, for a brightness v in the texel's own depth.
Rgb HueToRgb(float hue, float saturation, float v)
{
	// The sector names the strongest channel and f is the position within it. Hue 90, saturation 1
	// and v 15 give sector 1, f 0.5, p 0 and q 7, so red 7, green 15, blue 0.
	auto sector = static_cast<int>(std::floor(hue / 60.0f));
	const float f = hue / 60.0f - static_cast<float>(sector);
	const auto p = static_cast<std::uint32_t>(v * (1 - saturation));
	const auto q = static_cast<std::uint32_t>(v * (1 - saturation * f));
	const auto t = static_cast<std::uint32_t>(v * (1 - saturation * (1 - f)));
	const auto V = static_cast<std::uint32_t>(v);
	switch (sector) {
	case 0: return {V, t, p};
	case 1: return {q, V, p};
	case 2: return {p, V, t};
	case 3: return {p, q, V};
	case 4: return {t, p, V};
	// RgbToHsv keeps the hue below 360, which leaves sector 5 for this case.
	default: return {V, p, q};
	}
}

HsvColor HsvOf(std::uint32_t colour)
{
	HsvColor hsv;
	RgbToHsv(hsv, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
	return hsv;
}

std::uint32_t Largest(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
	const std::uint32_t ab = a > b ? a : b;
	return ab > c ? ab : c;
}

std::uint32_t Smallest(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
	const std::uint32_t ab = a < b ? a : b;
	return ab < c ? ab : c;
}

}  // namespace

void Recolour4444(std::uint32_t colour, std::uint32_t count, std::uint16_t* texels)
{
	// Only the colour's hue and saturation count here; its brightness and alpha do not change the
	// result.
	const HsvColor hsv = HsvOf(colour);
	for (std::uint32_t i = 0; i < count; ++i) {
		const std::uint16_t texel = texels[i];
		const std::uint32_t v = Largest((texel >> 8) & 0xF, (texel >> 4) & 0xF, texel & 0xF);
		// A colour without saturation turns the texel grey. With pure red, 0xF842 has v = 8 and
		// becomes 0xF800.
		Rgb rgb{v, v, v};
		if (hsv.saturation != 0)
			rgb = HueToRgb(hsv.hue, hsv.saturation, static_cast<float>(v));
		texels[i] = static_cast<std::uint16_t>((texel & 0xF000) | rgb.red << 8 | rgb.green << 4 | rgb.blue);
	}
}

void Recolour1555(std::uint32_t colour, std::uint32_t count, std::uint16_t* texels)
{
	const HsvColor hsv = HsvOf(colour);
	// Unlike in the other two depths, the colour's alpha darkens the texel: 0x80 takes a
	// brightness of 31 down to 15.
	const float alphaScale = static_cast<float>(colour >> 24) / 255.0f;
	for (std::uint32_t i = 0; i < count; ++i) {
		const std::uint16_t texel = texels[i];
		const std::uint32_t r = (texel >> 10) & 0x1F;
		const std::uint32_t g = (texel >> 5) & 0x1F;
		const std::uint32_t b = texel & 0x1F;
		const float v = static_cast<float>(Largest(r, g, b)) * alphaScale;
		Rgb rgb;
		// Grey texels stay grey here, whereas the other two functions tint them as well.
		if (v == 0 || Largest(r, g, b) == Smallest(r, g, b) || hsv.saturation == 0) {
			const auto grey = static_cast<std::uint32_t>(v);
			rgb = {grey, grey, grey};
		} else {
			rgb = HueToRgb(hsv.hue, hsv.saturation, v);
		}
		texels[i] = static_cast<std::uint16_t>((texel & 0x8000) | rgb.red << 10 | rgb.green << 5 | rgb.blue);
	}
}

void Recolour8888(std::uint32_t colour, std::uint32_t count, std::uint8_t* texels)
{
	const HsvColor hsv = HsvOf(colour);
	for (std::uint32_t i = 0; i < count; ++i) {
		std::uint8_t* texel = texels + static_cast<size_t>(i) * 4;
		// Bytes run blue, green, red; the fourth, alpha, is neither read nor written.
		const std::uint32_t v = Largest(texel[2], texel[1], texel[0]);
		Rgb rgb{v, v, v};
		if (hsv.saturation != 0)
			rgb = HueToRgb(hsv.hue, hsv.saturation, static_cast<float>(v));
		texel[0] = static_cast<std::uint8_t>(rgb.blue);
		texel[1] = static_cast<std::uint8_t>(rgb.green);
		texel[2] = static_cast<std::uint8_t>(rgb.red);
	}
}
