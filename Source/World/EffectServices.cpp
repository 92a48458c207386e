#include "World/EffectServices.h"

#include "Core/ShellTrace.h"

bool LoadEffectResources()
{
	TraceShellStep("LoadEffectResources");
	return true;
}

void ClearEffects()
{
	TraceShellStep("ClearEffects");
}
