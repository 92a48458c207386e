#include "World/EffectServices.h"

#include "Core/Shell/ShellTrace.h"

bool LoadEffectResources()
{
	TraceShellStep("LoadEffectResources");
	return true;
}

void ClearEffects(std::int32_t)
{
	TraceShellStep("ClearEffects");
}
