// The device side of the fog of war: the minimap's "MinimapFog" texture refreshed from the
// field's target light, and the frame's order of fade, minimap and fog.
#include <windows.h>
#include <d3d9.h>

#include <cstdint>

#include "Render/Device/G3D.h"
#include "Render/Images/G3DPixelConvert.h"
#include "Render/Images/G3DTexture.h"
#include "World/Terrain/G3DField.h"

namespace {

constexpr const char* MINIMAP_FOG_NAME = "MinimapFog";

// Looked up by name every frame: the texture belongs to the renderer, and a pointer kept
// from an earlier renderer would outlive it.
G3DTexture* FindMinimapFog(const G3D& renderer)
{
	for (G3DTexture* texture : renderer.textures)
		if (texture != nullptr && texture->name == MINIMAP_FOG_NAME)
			return texture;
	return nullptr;
}

}  // namespace

void G3DField::RefreshMinimapFog()
{
	G3D* renderer = RendererInstance;
	fogTexture = renderer != nullptr ? FindMinimapFog(*renderer) : nullptr;
	if (fogTexture == nullptr || fogTexture->texture == nullptr || width <= 0 || height <= 0)
		return;
	// Only the two forms the texture is made in are written.
	const bool sixteenBit = fogTexture->internalFormat == TexFormat::A4R4G4B4;
	if (!sixteenBit && fogTexture->internalFormat != TexFormat::A8R8G8B8)
		return;
	void* bits = nullptr;
	std::int32_t pitch = 0;
	if (!renderer->LockTextureLevel(fogTexture->texture, 0, &bits, &pitch))
		return;
	WriteMinimapFog(static_cast<std::uint8_t*>(bits), pitch, fogTexture->width, fogTexture->height, sixteenBit);
	fogTexture->texture->UnlockRect(0);
}

void G3DField::UpdateLightAndFog()
{
	FadeLight(RendererInstance != nullptr ? RendererInstance->frameDelta : 0);
	RefreshMinimapFog();
	UpdateFog();
}
