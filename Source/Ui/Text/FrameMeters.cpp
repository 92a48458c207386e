// Idle meter, idle-time text and caret block.
#include "Ui/Text/FrameMeters.h"

#include <cmath>

#include "Core/Shell/GlobalObjects.h"
#include "Render/Device/G3D.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Text/NumberText.h"

namespace {

// Turns the last frame's idle time into a meter sprite, a coloured text line and, separately,
// draws the caret block. Seconds come from FrameIdleTime; the meter converts them to a sheet
// frame, while the text takes the seconds from its caller. Drawing goes straight to the renderer
// or through the checked sprite draw, so without a renderer the text and caret are skipped.
constexpr std::int32_t IDLE_FRAME_FULL = 45;
constexpr std::int32_t IDLE_FRAME_LEAST = 41;
constexpr double IDLE_STEP_SECONDS = 0.05;
constexpr std::uint32_t CARET_COLOUR = 0xFF367BA5;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;

}  // namespace

std::int32_t IdleMeterFrame(double idleSeconds)
{
	// Whole milliseconds first, so that 100 ms is two steps and not 1.999...
	const double steps = std::floor(std::floor(idleSeconds * 1000.0 + 1e-9) / (IDLE_STEP_SECONDS * 1000.0));
	// Written as a negated comparison so that NaN also ends here, before the cast to an integer.
	// 120 ms makes 2 steps and frame 43; 200 ms makes 4 and stops at 41.
	if (!(steps < static_cast<double>(IDLE_FRAME_FULL - IDLE_FRAME_LEAST)))
		return IDLE_FRAME_LEAST;
	const std::int32_t frame = IDLE_FRAME_FULL - static_cast<std::int32_t>(steps > 0 ? steps : 0);
	return frame < IDLE_FRAME_LEAST ? IDLE_FRAME_LEAST : frame;
}

double LastFrameIdleSeconds()
{
	return static_cast<double>(FrameIdleTime.count) * static_cast<double>(FrameIdleTime.secondsPerCount);
}

void DrawIdleMeter(std::int32_t x, std::int32_t y)
{
	const std::int32_t frame = IdleMeterFrame(LastFrameIdleSeconds());
	DrawUiSprite(UiSheet::ChatingIcon, static_cast<std::uint32_t>(frame), x, y);
}

std::wstring FormatIdleTime(double idleSeconds)
{
	std::wstring text = L"Idle : ";
	wchar_t digits[32];
	const kr::FixedDigits fixed(static_cast<float>(idleSeconds * 1000.0));
	const std::uint32_t n = kr::WriteFixedDigitsW(fixed, digits);
	// The digits carry no terminator, so they are appended by count.
	text.append(digits, n);
	text += L"ms";
	return text;
}

std::uint32_t IdleTimeColour(double idleSeconds)
{
	// Both limits are inclusive: exactly 0.1 is still green.
	if (idleSeconds <= 0.1)
		return 0xFF20EE87;
	if (idleSeconds <= 0.2)
		return 0xFFE4F85A;
	return 0xFFFF00FF;
}

void DrawIdleTimeText(std::int32_t x, std::int32_t y, const std::wstring& text, double idleSeconds)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	renderer->textColor = IdleTimeColour(idleSeconds);
	renderer->DrawText(x, y, text.data(), text.data() + text.size(), 0);
}

void DrawIdleTime(std::int32_t x, std::int32_t y, double idleSeconds)
{
	DrawIdleTimeText(x, y, FormatIdleTime(idleSeconds), idleSeconds);
}

void DrawCaretBlock(std::int32_t x, std::int32_t y)
{
	if (RendererInstance != nullptr)
		RendererInstance->DrawRectI(x, y, x + 6, y + 12, CARET_COLOUR, true, false, BLEND_BY_ALPHA);
}
