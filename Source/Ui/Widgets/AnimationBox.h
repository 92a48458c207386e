#pragma once
// The counting number on a growing bar of the battle result page: each step, one interval
// after the last, widens the bar by 3 pixels, moves the number and fades the bar's colour,
// until the bar is full and the number shows its end value.
#include <cstdint>

class cAnimationBox {
public:
	static constexpr std::uint8_t BAR_ALPHA = 0x78;
	static constexpr std::uint32_t TEXT_COLOUR = 0xFFD6E5FE;
	static constexpr std::int32_t STEP_PIXELS = 3;

	// In memory order blue, green, red, alpha (an ARGB value read as bytes).
	struct Colour {
		std::uint8_t blue = 0, green = 0, red = 0, alpha = 0;
	};

	// Everything 0, the number shown even for an end value of 0, the first step one
	// interval from now.
	cAnimationBox();
	virtual ~cAnimationBox() = default;

	// Sets the colours (ARGB; alpha ignored) and the per-step colour changes over the
	// steps the bar takes; raises steps to 3 when below.
	void SetColors(std::uint32_t start, std::uint32_t end);
	// Once a frame: a step when the interval has passed since the last one (by the signed
	// tick difference, so a wrap of the tick count neither stops nor races the animation),
	// then the bar and the number.
	void Draw();
	// The step and text update of Draw without drawing.
	void Advance();

	// --- the battle result scene's counting numbers ---
	static constexpr std::int32_t RESULT_BOX_HEIGHT = 22;
	// Back to the state of construction, the first step one interval from now.
	void Reset();
	// A count from 0 up to target on a box at (boxX, boxY) that grows to width pixels (at
	// least 3) in width / 3 steps of stepInterval ms, the first one a step interval after
	// startTick; the number is drawn at (numberX, numberY). The colours are set afterwards.
	void Start(std::int32_t numberX, std::int32_t numberY, std::int32_t boxX, std::int32_t boxY, std::int32_t width,
		std::int32_t target, std::int32_t stepInterval, std::uint32_t startTick);

	bool showZero = true;
	std::int32_t x = 0, y = 0;
	std::int32_t textX = 0, textY = 0;
	std::int32_t steps = 0;  // full bar width in pixels
	std::int32_t height = 0;
	std::int32_t interval = 0;   // milliseconds between two steps
	std::int32_t direction = 0;  // 0 counts up, 1 counts down
	std::int32_t endValue = 0;
	float value = 0;
	float valueStep = 0;
	float redStep = 0, blueStep = 0, greenStep = 0;
	char text[100] = {};
	std::int32_t barWidth = 0;  // negative when counting down
	std::uint32_t lastStep = 0;  // tick of the last step
	Colour colour;
	Colour startColour;
	Colour endColour;

private:
	void StepColours();
	void Finish(std::int32_t width);
};
