#include "World/EffectServices.h"

#include <cstdint>

#include "Core/Shell/ShellTrace.h"
#include "Ui/Sprites/UiSprites.h"

// The resource load after the login. Of its steps only the interface sprite sheets exist
// so far; the model templates, effect textures and sounds come with the world view.
bool LoadEffectResources()
{
	TraceShellStep("LoadEffectResources");
	return LoadUiSprites();
}

void ClearEffects(std::int32_t)
{
	TraceShellStep("ClearEffects");
}

void* const G3DEffect::DETACHED = reinterpret_cast<void*>(~static_cast<std::uintptr_t>(0));

void AddEffect(G3DEffect* effect) { delete effect; }

void AddDelayedEffect(G3DEffect* effect, std::uint32_t) { delete effect; }

void UpdateEffects() {}

std::uint32_t EffectCount() { return 0; }
