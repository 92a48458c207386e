#include "World/Model/EffectResources.h"

#include <cstdint>

#include "Core/Shell/ShellTrace.h"
#include "Render/Device/G3D.h"
#include "Render/Images/G3DPixelConvert.h"
#include "Render/Images/G3DTexture.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

constexpr const char* MINIMAP_FOG_NAME = "MinimapFog";
constexpr std::uint32_t MINIMAP_FOG_SIDE = 128;
constexpr std::uint32_t MINIMAP_FOG_FLAGS = 0x1000;

// The fog of war's texture on the minimap, which the field refreshes every frame; made once
// per renderer. A failure leaves the minimap without fog and is no reason to stop the game.
void CreateMinimapFog()
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	for (const G3DTexture* texture : renderer->textures)
		if (texture != nullptr && texture->name == MINIMAP_FOG_NAME)
			return;
	G3DTexture* fog = nullptr;
	renderer->CreateBlankTexture(&fog, MINIMAP_FOG_NAME, MINIMAP_FOG_SIDE, MINIMAP_FOG_SIDE, TexFormat::REQUEST_RGBA8,
		MINIMAP_FOG_FLAGS, 0, G3D::KIND_MANAGED);
}

}  // namespace

// Of the resource load only the interface sprite sheets and the minimap's fog texture
// exist so far.
bool LoadEffectResources()
{
	TraceShellStep("LoadEffectResources");
	const bool loaded = LoadUiSprites();
	CreateMinimapFog();
	return loaded;
}

void LoadProgressStep(std::int32_t) {}

G3DFrame* FindSpriteTemplate(const char*) { return nullptr; }
G3DMaterialSet* BeamMaterial(const char*) { return nullptr; }
G3DMaterialSet* LineMaterial(int) { return nullptr; }
