#include "World/Effect/EffectServices.h"

#include <cstdint>
#include <vector>

#include "Core/Shell/ShellTrace.h"
#include "Render/Device/G3D.h"
#include "Render/Images/G3DPixelConvert.h"
#include "Render/Images/G3DTexture.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

constexpr const char* MINIMAP_FOG_NAME = "MinimapFog";
constexpr std::uint32_t MINIMAP_FOG_SIDE = 128;
constexpr std::uint32_t MINIMAP_FOG_FLAGS = 0x1000;

// The per-frame effect list and the effects waiting for their due tick; both own their
// effects. Main thread only.
std::vector<G3DEffect*> Effects;
std::vector<G3DEffect*> DelayedEffects;

std::uint32_t FrameTick() { return RendererInstance != nullptr ? RendererInstance->frameTick : 0; }

void DestroyAll(std::vector<G3DEffect*>& list)
{
	// Taken out first: a destructor that adds or clears effects finds a consistent list.
	std::vector<G3DEffect*> doomed;
	doomed.swap(list);
	for (G3DEffect* effect : doomed)
		delete effect;
}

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

// The resource load after the login. Of its steps only the interface sprite sheets and the
// minimap's fog texture exist so far; the model templates, effect textures and sounds come
// with the world view.
bool LoadEffectResources()
{
	TraceShellStep("LoadEffectResources");
	const bool loaded = LoadUiSprites();
	CreateMinimapFog();
	return loaded;
}

void ClearEffects(std::int32_t all)
{
	TraceShellStep("ClearEffects");
	DestroyAll(DelayedEffects);
	if (all != 0) {
		DestroyAll(Effects);
		return;
	}
	for (G3DEffect* effect : Effects)
		effect->owner = nullptr;
}

void* const G3DEffect::DETACHED = reinterpret_cast<void*>(~static_cast<std::uintptr_t>(0));

void AddEffect(G3DEffect* effect)
{
	if (effect != nullptr)
		Effects.push_back(effect);
}

void AddDelayedEffect(G3DEffect* effect, std::uint32_t dueTick)
{
	if (effect == nullptr)
		return;
	effect->dueTick = dueTick;
	DelayedEffects.push_back(effect);
}

void UpdateEffects()
{
	const std::uint32_t now = FrameTick();
	// Due delayed effects join the list (ticks compared by their signed difference).
	for (std::size_t i = 0; i < DelayedEffects.size();) {
		G3DEffect* effect = DelayedEffects[i];
		if (static_cast<std::int32_t>(effect->dueTick - now) < 0) {
			DelayedEffects.erase(DelayedEffects.begin() + static_cast<std::ptrdiff_t>(i));
			Effects.push_back(effect);
		} else {
			++i;
		}
	}
	// By index: an update may append new effects, which then run in this frame too.
	for (std::size_t i = 0; i < Effects.size();) {
		G3DEffect* effect = Effects[i];
		if (effect->owner == nullptr) {
			Effects.erase(Effects.begin() + static_cast<std::ptrdiff_t>(i));
			delete effect;
			continue;
		}
		effect->Update();
		++i;
	}
}

std::uint32_t EffectCount() { return static_cast<std::uint32_t>(Effects.size()); }
