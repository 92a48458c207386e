#pragma once
// A text stamp of the battle result pages: a filled box with a centred text that appears at
// its start tick and stays. Main thread only.
#include <cstdint>

#include "Core/Util/KrRange.h"

class cStampBox {
public:
	static constexpr std::uint32_t MAX_TEXT = 200;  // UTF-16 units
	static constexpr std::uint32_t WHITE = 0xFFFFFFFF;

	// Starts now, with an empty box and no text.
	cStampBox();
	virtual ~cStampBox() = default;

	// Copies the text; one longer than MAX_TEXT units throws kr::NotEnoughSpaceException and
	// keeps the text held before.
	void SetText(kr::RangeW newText);
	// Nothing before the start tick; then the box in its colour and the text in the result
	// font, and the stamp counts as shown.
	void Draw();
	// Back to the state of construction, starting now.
	void Reset();

	std::uint32_t startTick = 0;
	std::int32_t width = 0, height = 0;
	std::int32_t x = 0, y = 0;
	std::int32_t textX = 0, textY = 0;
	std::uint32_t textLength = 0;
	wchar_t text[MAX_TEXT] = {};
	std::uint32_t colour = WHITE;
	bool shown = false;
};
