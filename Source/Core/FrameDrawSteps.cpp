/*
 * Each step here only reports its name to TraceShellStep; none of them picks or draws anything.
 */
#include "Core/FrameDrawSteps.h"

#include "Core/ShellTrace.h"

HitTester PickResult;

void HitTester::Pick()
{
	TraceShellStep("HitTester::Pick");
}

void DrawScreenHud()
{
	TraceShellStep("DrawScreenHud");
}

void DrawOverlays()
{
	TraceShellStep("DrawOverlays");
}

void DrawAnimatedCursor()
{
	TraceShellStep("DrawAnimatedCursor");
}
