#include "Ui/Widgets/AnimationBox.h"

#include <cstdio>

#include "Core/Util/WorldCalls.h"
#include "Render/Device/G3D.h"

namespace {

cAnimationBox::Colour RgbOf(std::uint32_t argb)
{
	cAnimationBox::Colour c;
	c.blue = static_cast<std::uint8_t>(argb);
	c.green = static_cast<std::uint8_t>(argb >> 8);
	c.red = static_cast<std::uint8_t>(argb >> 16);
	c.alpha = cAnimationBox::BAR_ALPHA;
	return c;
}

// A channel plus its step, truncated to a byte as the bar has always faded. The float goes
// through a 32-bit integer first: a float outside the byte's range converts safely.
std::uint8_t AddToChannel(std::uint8_t channel, float step)
{
	const float sum = static_cast<float>(channel) + step;
	if (!(sum > -2147483648.0f && sum < 2147483648.0f))
		return channel;
	return static_cast<std::uint8_t>(static_cast<std::int32_t>(sum));
}

// The value truncated to an integer; values beyond 32 bits stop at its ends.
std::int32_t Truncated(float value)
{
	if (value >= 2147483647.0f)
		return 2147483647;
	if (value <= -2147483648.0f)
		return static_cast<std::int32_t>(-2147483647 - 1);
	if (!(value == value))
		return 0;
	return static_cast<std::int32_t>(value);
}

}  // namespace

cAnimationBox::cAnimationBox() : lastStep(kr::world().tickCount()) {}

void cAnimationBox::SetColors(std::uint32_t start, std::uint32_t end)
{
	startColour = RgbOf(start);
	endColour = RgbOf(end);
	colour = direction == 0 ? startColour : endColour;
	if (steps < STEP_PIXELS)
		steps = STEP_PIXELS;
	const float k = 1.0f / static_cast<float>(steps / STEP_PIXELS);
	redStep = static_cast<float>(endColour.red - startColour.red) * k;
	greenStep = static_cast<float>(endColour.green - startColour.green) * k;
	blueStep = static_cast<float>(endColour.blue - startColour.blue) * k;
}

void cAnimationBox::StepColours()
{
	colour.red = AddToChannel(colour.red, redStep);
	colour.green = AddToChannel(colour.green, greenStep);
	colour.blue = AddToChannel(colour.blue, blueStep);
}

void cAnimationBox::Finish(std::int32_t width)
{
	barWidth = width;
	value = static_cast<float>(endValue);
	colour.red = endColour.red;
	colour.green = endColour.green;
	colour.blue = endColour.blue;
}

void cAnimationBox::Advance()
{
	// 1. Nothing moves before one interval has passed since the last step.
	const std::uint32_t now = kr::world().tickCount();
	const std::int32_t elapsed = static_cast<std::int32_t>(now - lastStep);
	if (elapsed >= interval) {
		// 2. One step.
		if (direction == 0) {
			if (barWidth >= steps) {
				Finish(steps);
			} else {
				barWidth += STEP_PIXELS;
				value += valueStep;
				StepColours();
			}
			lastStep = now;
		} else if (direction == 1) {
			if (Truncated(value) <= endValue) {
				Finish(-steps);
			} else {
				value += valueStep;
				barWidth -= STEP_PIXELS;
				StepColours();
			}
			lastStep = now;
		}
	}
	// 3. The number, or nothing for a zero that is not to be shown.
	if (showZero || endValue != 0)
		std::snprintf(text, sizeof text, "%d", static_cast<int>(Truncated(value)));
	else
		text[0] = '\0';
}

void cAnimationBox::Draw()
{
	Advance();
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	// 4. The bar, then 5. the number.
	const std::uint32_t argb = static_cast<std::uint32_t>(BAR_ALPHA) << 24 |
		static_cast<std::uint32_t>(colour.red) << 16 | static_cast<std::uint32_t>(colour.green) << 8 | colour.blue;
	renderer->DrawRectI(x, y, x + barWidth, y + height, argb, true, false, 2);
	renderer->textColor = TEXT_COLOUR;
	renderer->DrawTextA(textX, textY, text, 0);
}

// --- the battle result scene's counting numbers ---

void cAnimationBox::Reset()
{
	*this = cAnimationBox();
}

void cAnimationBox::Start(std::int32_t numberX, std::int32_t numberY, std::int32_t boxX, std::int32_t boxY,
	std::int32_t width, std::int32_t target, std::int32_t stepInterval, std::uint32_t startTick)
{
	if (width < STEP_PIXELS)
		width = STEP_PIXELS;
	textX = numberX;
	textY = numberY;
	x = boxX;
	y = boxY;
	steps = width;
	height = RESULT_BOX_HEIGHT;
	interval = stepInterval;
	direction = 0;
	endValue = target;
	value = 0;
	valueStep = static_cast<float>(target) / static_cast<float>(width / STEP_PIXELS);
	barWidth = 0;
	lastStep = startTick;
	text[0] = '\0';
}
