#include "Core/Shell/FrameDrawSteps.h"

#include "Core/Shell/ShellTrace.h"
#include "Net/Chat/SceneChatView.h"

HitTester FrameHitTester;
std::int32_t CursorKind = 0;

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
	DrawChatWindowOverlay();
}

void DrawAnimatedCursor()
{
	TraceShellStep("DrawAnimatedCursor");
}
