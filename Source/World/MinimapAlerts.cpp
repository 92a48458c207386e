/*
 * Defines the shared minimap alert object, whose Draw only calls the shell trace.
 */
#include "World/MinimapAlerts.h"

#include "Core/Shell/ShellTrace.h"

cAlert MinimapAlerts;

void cAlert::Draw()
{
	TraceShellStep("cAlert::Draw");
}
