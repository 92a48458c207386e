#include "Ui/Notice.h"

#include "Core/Shell/ShellTrace.h"

cMessage NoticeObject;
ScreenShot ScreenShotObject;

void cMessage::ShowNotice(std::uint32_t, const wchar_t*)
{
	TraceShellStep("ShowNotice");
}

void cMessage::Update()
{
	TraceShellStep("Notice::Update");
}

void ScreenShot::DrawServerClock()
{
	TraceShellStep("DrawServerClock");
}
