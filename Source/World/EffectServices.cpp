#include "World/EffectServices.h"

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
