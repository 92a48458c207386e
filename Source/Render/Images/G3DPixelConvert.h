#pragma once
// Conversion of source pixels (palette, 5-5-5, 24- and 32-bit) into the few texel forms
// the device accepts, the packing of one ARGB colour into a texel, and the recolouring of
// texels for team-colour variants. Pure computation: no device, no files.
#include <cstdint>
#include <vector>

// Internal pixel formats, named by OpenGL enum values inside the renderer.
namespace TexFormat {
constexpr std::int32_t NONE = -1;
constexpr std::int32_t A8R8G8B8 = 4;
constexpr std::int32_t R5G6B5 = -2;
constexpr std::int32_t X1R5G5B5 = 0x8050;   // RGB5
constexpr std::int32_t A4R4G4B4 = 0x8056;   // RGBA4
constexpr std::int32_t A1R5G5B5 = 0x8057;   // RGB5_A1
constexpr std::int32_t REQUEST_ALPHA = 0x1906;
constexpr std::int32_t REQUEST_RGB = 0x1907;
constexpr std::int32_t REQUEST_RGBA = 0x1908;
constexpr std::int32_t REQUEST_RGBA8 = 0x8058;
constexpr std::uint32_t TYPE_BYTES = 0x1401;      // 8-bit components
constexpr std::uint32_t TYPE_4444 = 0x8033;       // 4-4-4-4 or 5-6-5 words
constexpr std::uint32_t TYPE_5551 = 0x8034;       // 5-5-5-1 words
}  // namespace TexFormat

enum class TexelForm { A1R5G5B5, A4R4G4B4, A8R8G8B8 };

// Which form an RGBA texture takes on a device with the given texture modes.
TexelForm ChooseTexelForm(bool has1555, bool has4444, bool has8888, bool usesAlpha, std::uint32_t bits);
std::int32_t InternalFormatOf(TexelForm form);
std::uint32_t BytesPerTexel(std::int32_t internalFormat);

// A pixel buffer of width x height pixels without row padding, top row first.
struct PixelSource {
	std::uint32_t width = 0;
	std::uint32_t height = 0;
	std::uint32_t bits = 0;                     // 8, 16, 24 or 32
	const std::uint8_t* pixels = nullptr;
	const std::uint8_t* alphaBytes = nullptr;   // one per pixel, or null
	const std::uint8_t* palette = nullptr;      // 256 entries of blue, green, red, x (8 bits)
	bool ownAlpha = false;                       // a 32-bit source keeps its alpha byte
};

// The texels of the source in the form; sets *transparent when a palette index 0 made a
// transparent 1-5-5-5 texel. Empty for an unsupported depth.
std::vector<std::uint8_t> ConvertTexels(TexelForm form, const PixelSource& source, bool* transparent);

// Channel narrowing with rounding to nearest, in single precision.
std::uint32_t To5Bits(std::uint32_t channel);
std::uint32_t To4Bits(std::uint32_t channel);

// One ARGB colour as a texel of a 16-bit form.
std::uint16_t PackA1R5G5B5(std::uint32_t colour);
std::uint16_t PackA4R4G4B4(std::uint32_t colour);
std::uint16_t PackR5G6B5(std::uint32_t colour);

// Recolour count consecutive texels with the hue and saturation of one ARGB colour,
// keeping each texel's brightness and alpha.
void Recolour4444(std::uint32_t colour, std::uint32_t count, std::uint16_t* texels);
void Recolour1555(std::uint32_t colour, std::uint32_t count, std::uint16_t* texels);
void Recolour8888(std::uint32_t colour, std::uint32_t count, std::uint8_t* texels);
