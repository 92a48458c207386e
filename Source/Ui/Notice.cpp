#include "Ui/Notice.h"

#include <cwchar>

#include "Core/Shell/ShellTrace.h"
#include "Core/Util/TextConv.h"
#include "Core/Util/WorldCalls.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"

cMessage NoticeObject;
ScreenShot ScreenShotObject;

namespace {

// Whether tick lies at or after mark, across the tick count's wrap.
bool Reached(std::uint32_t tick, std::uint32_t mark)
{
	return static_cast<std::int32_t>(tick - mark) >= 0;
}

constexpr std::uint32_t TEXT_COLOUR = 0xFFFF77EE;
constexpr std::uint32_t BOX_COLOUR = 0xC006132F;
constexpr std::uint32_t BOX_BLEND = 2;  // by the colour's alpha
// The box around the text, from its left end and baseline.
constexpr std::int32_t BOX_LEFT = 18;
constexpr std::int32_t BOX_ABOVE = 20;
constexpr std::int32_t BOX_RIGHT = 10;
constexpr std::int32_t BOX_BELOW = 9;

}  // namespace

bool cMessage::Measure()
{
	G3D* renderer = TextRenderer();
	if (renderer == nullptr)
		return false;
	width = static_cast<std::int32_t>(renderer->fonts[0].MeasureText(text.data(), text.data() + text.size()));
	measured = true;
	return true;
}

// The notice is kept even before the device exists (the settings can report a failure
// that early, and the tests read the state); it is measured once a device can do it.
void cMessage::ShowNotice(std::uint32_t durationMs, const wchar_t* newText)
{
	const std::uint32_t now = kr::world().tickCount();
	expiryTick = now + durationMs;
	nextPhaseTick = now + VISIBLE_MS;
	text = newText != nullptr ? newText : L"";
	width = 0;
	measured = false;
	Measure();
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
	Draw();
	if (!visible && Reached(now, expiryTick))
		active = false;
}

void cMessage::Draw()
{
	if (!active || !visible)
		return;
	G3D* renderer = TextRenderer();
	if (renderer == nullptr || (!measured && !Measure()))
		return;
	renderer->Begin2D();
	renderer->textColor = TEXT_COLOUR;
	// A text wider than the screen gets a negative x and stays centred.
	const std::int32_t x = (static_cast<std::int32_t>(renderer->BackBufferWidth()) - width) / 2;
	const std::int32_t y = static_cast<std::int32_t>(renderer->BackBufferHeight()) / 2;
	renderer->DrawRect(BOX_COLOUR, true, true, BOX_BLEND, static_cast<float>(x - BOX_LEFT),
		static_cast<float>(y - BOX_ABOVE), static_cast<float>(x + width + BOX_RIGHT), static_cast<float>(y + BOX_BELOW));
	G3DFont& font = renderer->fonts[0];
	font.SetBlendState();
	font.DrawText(static_cast<float>(x), static_cast<float>(y), 0, text.data(), text.data() + text.size());
}

void cMessage::Clear()
{
	text.clear();
	width = 0;
	measured = false;
	active = false;
	visible = false;
}

void ShowNotice(std::uint32_t durationMs, const wchar_t* text)
{
	NoticeObject.ShowNotice(durationMs, text);
}

void ShowOriginalPartNotice()
{
	// "오리지날 전용 부품은 강화할 수 없습니다." in CP949, as the client's other texts are kept.
	constexpr char TEXT[] = "\xBF\xC0\xB8\xAE\xC1\xF6\xB3\xAF \xC0\xFC\xBF\xEB \xBA\xCE\xC7\xB0\xC0\xBA \xB0\xAD"
		"\xC8\xAD\xC7\xD2 \xBC\xF6 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9.";
	constexpr std::uint32_t DURATION_MS = 1200;
	kr::WString wide;
	kr::WideView(kr::RangeA(TEXT, sizeof TEXT - 1)).AppendTo(wide);
	ShowNotice(DURATION_MS, std::wstring(wide.Data(), wide.Count()).c_str());
}

std::wstring ServerClockText(const std::tm& time)
{
	wchar_t text[32];
	const int n = std::swprintf(text, sizeof text / sizeof text[0], L"%02d.%d.%d %02d:%02d", (time.tm_year + 1900) % 100,
		time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min);
	return n > 0 ? std::wstring(text, static_cast<std::size_t>(n)) : std::wstring();
}

void ScreenShot::DrawServerClock()
{
	TraceShellStep("DrawServerClock");
	if (requested == 0)
		return;
	G3D* renderer = TextRenderer();
	if (renderer == nullptr)
		return;
	// The server's time now: its last clock plus the whole seconds since it arrived.
	const std::uint32_t since = kr::world().tickCount() - ServerClockTick;
	const auto seconds = static_cast<std::time_t>(ServerClock + since / 1000);
	const std::tm* local = std::localtime(&seconds);
	if (local == nullptr)
		return;
	const std::wstring text = ServerClockText(*local);
	constexpr std::uint32_t STYLE_BITS_CLEARED = 1 | 2;
	constexpr std::uint32_t OUTLINE_COLOUR = 0xFF0000FF;
	constexpr std::int32_t MARGIN = 21;
	renderer->Begin2D();
	renderer->textStyle &= ~STYLE_BITS_CLEARED;
	renderer->textOutlineColor = OUTLINE_COLOUR;
	renderer->textColor = 0xFFFFFFFF;
	G3DFont& font = renderer->fonts[0];
	font.SetBlendState();
	font.DrawTextRight(static_cast<std::int32_t>(renderer->BackBufferWidth()) - MARGIN,
		static_cast<std::int32_t>(renderer->BackBufferHeight()) - MARGIN, text.data(), text.data() + text.size());
}
