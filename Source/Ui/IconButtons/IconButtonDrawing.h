#pragma once
// How an icon button is drawn each frame by its widget id: the normal and pressed looks
// from the interface sprite sheets, and the tooltips of the battle commands, the deck
// robots, the skills, the guild buttons and the exit button. Everything is derived anew
// each frame from the button's fields and the globals it reads. The drawing goes through
// a painter, so that what a button draws can be watched without a device.
#include <cstdint>

#include "Core/Util/KrRange.h"
#include "Ui/Sprites/UiSprites.h"

class CIconBttn;

// The drawing operations the buttons use, with the renderer's conventions: screen pixels,
// ARGB colours, text in font 0 and the current text colour.
class IconPainter {
public:
	virtual ~IconPainter() = default;
	// Frame n of a sheet at x, y, tinted by colour (white with the look's alpha).
	virtual void Sprite(UiSheet sheet, std::uint32_t frame, std::int32_t x, std::int32_t y, std::uint32_t colour,
		float scaleX, float scaleY) = 0;
	// A filled box blended by its colour's alpha from (x1, y1) to (x2, y2), outlined too when asked.
	virtual void Box(std::uint32_t colour, bool outline, std::int32_t x1, std::int32_t y1, std::int32_t x2,
		std::int32_t y2) = 0;
	virtual void SetTextColour(std::uint32_t colour) = 0;
	virtual void Text(std::int32_t x, std::int32_t y, kr::RangeW text) = 0;
	virtual void TextCentred(std::int32_t x, std::int32_t y, kr::RangeW text) = 0;
	// A NUL-terminated code page 949 text.
	virtual void TextA(std::int32_t x, std::int32_t y, const char* text) = 0;
	// The width of a text in font 0, truncated to whole pixels.
	virtual std::int32_t Measure(kr::RangeW text) = 0;
};

// The painter over the renderer; it draws nothing while the renderer has no device, and
// no text while it has no fonts.
IconPainter& DeviceIconPainter();

// Draws the button for this frame.
void DrawIconButton(const CIconBttn& button, IconPainter& painter);
// The two looks of a button at (x, y) with an alpha (0 to 255).
void DrawNormalLook(const CIconBttn& button, IconPainter& painter, std::int32_t x, std::int32_t y, std::uint32_t alpha);
void DrawPressedLook(const CIconBttn& button, IconPainter& painter, std::int32_t x, std::int32_t y, std::uint32_t alpha);
// The guild buttons' tooltip number n (0 to 12) at the pointer; above 12 nothing.
void DrawSmallTooltip(IconPainter& painter, std::int32_t n);

// The battle command label i of CommandLabels (Fs/Selection); empty outside the table.
kr::RangeW CommandLabel(std::int32_t i);
