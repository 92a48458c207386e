// Team-colour variants: recoloured copies of a texture for up to four team colours, kept
// in a chain behind the texture and reused for the next request with the same colours.
#include <windows.h>
#include <d3d9.h>

#include <string>

#include "Render/Device/G3D.h"
#include "Render/Images/G3DBitmap.h"
#include "Render/Images/G3DDataFile.h"
#include "Render/Images/G3DPixelConvert.h"
#include "Render/Images/G3DTexture.h"

namespace {

constexpr char VARIANT_NAME[] = "Test";
constexpr std::uint32_t MARKED = 255;  // a mask channel at this value puts the texel in the slot

// The mask bitmap beside a texture: its extension replaced by ".msk", or ".msk" appended.
std::string MaskPath(const std::string& textureName)
{
	const size_t dot = textureName.rfind('.');
	if (dot == std::string::npos)
		return textureName + ".msk";
	return textureName.substr(0, dot) + ".msk";
}

bool SameHueAndAlpha(std::uint32_t a, std::uint32_t b)
{
	if ((a >> 24) != (b >> 24))
		return false;
	HsvColor first;
	HsvColor second;
	RgbToHsv(first, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
	RgbToHsv(second, (b >> 16) & 0xFF, (b >> 8) & 0xFF, b & 0xFF);
	return first.hue == second.hue;
}

// Recolours count texels at row of the surface format with one colour.
void RecolourTexels(D3DFORMAT format, std::uint32_t colour, std::uint32_t count, std::uint8_t* texels)
{
	switch (format) {
	case D3DFMT_A1R5G5B5:
		Recolour1555(colour, count, reinterpret_cast<std::uint16_t*>(texels));
		break;
	case D3DFMT_A4R4G4B4:
		Recolour4444(colour, count, reinterpret_cast<std::uint16_t*>(texels));
		break;
	case D3DFMT_A8R8G8B8:
		Recolour8888(colour, count, texels);
		break;
	default:
		break;
	}
}

std::uint32_t TexelBytes(D3DFORMAT format)
{
	return format == D3DFMT_A8R8G8B8 ? 4 : 2;
}

}  // namespace

bool G3DTexture::MatchesTeamColours(std::uint32_t mask, const std::uint32_t* colours) const
{
	if ((flags & FLAG_TEAM_SLOTS) != mask || colours == nullptr)
		return false;
	for (int e = 0; e < TEAM_SLOTS; ++e) {
		if ((mask & (1u << e)) != 0 && teamColours[e] != colours[e])
			return false;
	}
	return true;
}

IDirect3DSurface9* G3DTexture::CopyToSystemSurface(std::uint32_t* formatOut)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr || width == 0 || height == 0 || texture == nullptr)
		return nullptr;
	const std::uint32_t format = renderer->TextureLevelFormat(texture);
	if (formatOut != nullptr)
		*formatOut = format;
	IDirect3DSurface9* surface = nullptr;
	if (!renderer->CreateSystemSurface(width, height, format, &surface))
		return nullptr;
	renderer->CopyTextureToSurface(surface, texture, width, height, width, height);
	return surface;
}

G3DTexture* G3DTexture::CreateTeamColourVariant(std::uint32_t mask, const std::uint32_t* colours)
{
	G3D* renderer = RendererInstance;
	if ((mask & 0xFF) == 0 || colours == nullptr || texture == nullptr || renderer == nullptr)
		return nullptr;

	// Reuse: the same slots with colours of the same alpha and hue.
	G3DTexture* head = this;
	while (head->prevVariant != nullptr)
		head = head->prevVariant;
	for (G3DTexture* t = head; t != nullptr; t = t->nextVariant) {
		if ((t->flags & FLAG_TEAM_SLOTS) != mask)
			continue;
		bool same = true;
		for (int e = 0; e < TEAM_SLOTS && same; ++e) {
			if ((mask & (1u << e)) != 0)
				same = SameHueAndAlpha(colours[e], t->teamColours[e]);
		}
		if (same)
			return t;
	}

	const std::uint32_t format = internalFormat == TexFormat::A8R8G8B8 ? TexFormat::REQUEST_RGBA8
		: internalFormat == TexFormat::A4R4G4B4                       ? TexFormat::A4R4G4B4
		                                                              : TexFormat::REQUEST_RGBA;
	// The blank texture enters the cache as soon as it is made, also when making it fails:
	// a variant that cannot be finished is released again rather than left there unowned.
	G3DTexture* variant = nullptr;
	if (!renderer->CreateBlankTexture(&variant, VARIANT_NAME, width, height, format, flags & FLAG_FILTER_BITS, 0,
			G3D::KIND_MANAGED)) {
		renderer->ReleaseTexture(variant, true);
		return nullptr;
	}

	std::uint32_t surfaceFormat = 0;
	IDirect3DSurface9* surface = CopyToSystemSurface(&surfaceFormat);
	if (surface == nullptr) {
		renderer->ReleaseTexture(variant, true);
		return nullptr;
	}

	G3DBitmap maskImage;
	const std::string maskPath = MaskPath(name);
	// A missing mask ("!!!Warning No Mask BMP(%s)" in the discarded trace) recolours everything.
	const bool hasMask = maskImage.ReadBMP(RendererOpenDataFileA(maskPath.c_str(), "rb"), 1);

	void* bits = nullptr;
	std::int32_t pitch = 0;
	if (renderer->LockSurface(surface, nullptr, &bits, &pitch)) {
		const auto d3dFormat = static_cast<D3DFORMAT>(surfaceFormat);
		const std::uint32_t bytes = TexelBytes(d3dFormat);
		auto* base = static_cast<std::uint8_t*>(bits);
		for (int e = 0; e < TEAM_SLOTS; ++e) {
			if ((mask & (1u << e)) == 0)
				continue;
			const std::uint32_t colour = colours[e];
			if (!hasMask) {
				if (static_cast<std::uint32_t>(pitch) == width * bytes) {
					RecolourTexels(d3dFormat, colour, width * height, base);
				} else {
					for (std::uint32_t y = 0; y < height; ++y)
						RecolourTexels(d3dFormat, colour, width, base + static_cast<size_t>(y) * pitch);
				}
				continue;
			}
			for (std::uint32_t y = 0; y < height; ++y) {
				std::uint8_t* row = base + static_cast<size_t>(y) * pitch;
				for (std::uint32_t x = 0; x < width; ++x) {
					bool marked = e == 0;
					if (!marked && x < maskImage.width && y < maskImage.height) {
						const std::uint32_t channel = e == 1 ? maskImage.GetRed(x, y)
							: e == 2                       ? maskImage.GetGreen(x, y)
							                               : maskImage.GetBlue(x, y);
						marked = channel == MARKED;
					}
					if (marked)
						RecolourTexels(d3dFormat, colour, 1, row + static_cast<size_t>(x) * bytes);
				}
			}
		}
		surface->UnlockRect();
	}
	renderer->CopySurfaceToTexture(variant->texture, surface, 0, 0, width, height, 0, 0, width, height);
	surface->Release();

	variant->flags |= mask & FLAG_TEAM_SLOTS;
	for (int e = 0; e < TEAM_SLOTS; ++e)
		variant->teamColours[e] = colours[e];
	G3DTexture* last = head;
	while (last->nextVariant != nullptr)
		last = last->nextVariant;
	last->nextVariant = variant;
	variant->prevVariant = last;
	return variant;
}
