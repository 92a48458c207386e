#include "Ui/Notice.h"

#include "Core/Shell/ShellTrace.h"
#include "Core/Util/WorldCalls.h"

cMessage NoticeObject;
ScreenShot ScreenShotObject;

namespace {

// Whether tick lies at or after mark, across the tick count's wrap.
bool Reached(std::uint32_t tick, std::uint32_t mark)
{
	return static_cast<std::int32_t>(tick - mark) >= 0;
}

}  // namespace

// The notice is kept whether or not the renderer can draw it yet: drawing and measuring it
// with the notice font belong to the toolkit's drawing, which reads this state.
void cMessage::ShowNotice(std::uint32_t durationMs, const wchar_t* newText)
{
	const std::uint32_t now = kr::world().tickCount();
	expiryTick = now + durationMs;
	nextPhaseTick = now + VISIBLE_MS;
	text = newText != nullptr ? newText : L"";
	active = true;
	visible = true;
}

void cMessage::Update()
{
	TraceShellStep("Notice::Update");
	if (!active)
		return;
	const std::uint32_t now = kr::world().tickCount();
	if (Reached(now, nextPhaseTick)) {
		visible = !visible;
		nextPhaseTick = now + (visible ? VISIBLE_MS : HIDDEN_MS);
	}
	if (!visible && Reached(now, expiryTick))
		active = false;
}

void cMessage::Clear()
{
	text.clear();
	active = false;
	visible = false;
}

void ShowNotice(std::uint32_t durationMs, const wchar_t* text)
{
	NoticeObject.ShowNotice(durationMs, text);
}

void ScreenShot::DrawServerClock()
{
	TraceShellStep("DrawServerClock");
}
