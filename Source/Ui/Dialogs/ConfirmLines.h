#pragma once
// The texts of the guild and action confirmations, composed apart from their drawing so that
// what each line says and where it stands can be checked without a device; and the drawing
// of such lines.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Util/KrRange.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Dialogs/DialogText.h"

struct ConfirmLine {
	enum class Place {
		At,           // CP949 text in `font` with its left edge at x
		Centred,      // CP949 text in font 0 centred on x 512 (DrawCentredText)
		WideAt,       // UTF-16 text in font 0 with its left edge at x
		WideCentred,  // UTF-16 text in font 0 centred on x
		Writer,       // UTF-16 text through a centring text writer in font 0 from (x, y)
	};
	Place place = Place::Centred;
	std::string text;   // CP949 (At, Centred)
	std::wstring wide;  // UTF-16 (the other places)
	std::int32_t x = 0;
	std::int32_t y = 0;
	std::uint32_t font = 0;
	std::uint32_t colour = DIALOG_TEXT_COLOUR;
};

// The fixed buffer the confirmations format their text-table lines into, NUL included.
constexpr std::size_t CONFIRM_LINE_SIZE = 128;

// A text-table slot converted to CP949 and filled from args into CONFIRM_LINE_SIZE bytes
// (cut at a whole character); never used as a printf format.
std::string FormatTextSlot(std::uint32_t slot, std::initializer_list<TextArg> args = {});
// A UTF-16 template with its first placeholder filled by a UTF-16 text (kr::Formatter).
std::wstring FillWide(kr::RangeW templateText, kr::RangeW value);
// A CP949 text cut to what CONFIRM_LINE_SIZE holds, at a whole character (null is empty).
std::string BoundedLine(const char* text);
// UTF-16 to CP949 and back.
std::string Cp949Of(kr::RangeW text);
std::wstring WideOf(std::string_view cp949);

// Draws the lines in order, each in its colour.
void DrawConfirmLines(const std::vector<ConfirmLine>& lines);

// What the guild confirmations (20057, 20058, 20114) and the action confirmations show; no
// lines for an id of another kind.
std::vector<ConfirmLine> GuildConfirmLines(const CDlgBox& dialog);
std::vector<ConfirmLine> ActionConfirmLines(const CDlgBox& dialog);

// The pointer position a mouse message carries (low and high 16 bits of lParam).
inline std::int32_t PointerX(LPARAM lParam)
{
	return static_cast<std::int16_t>(static_cast<std::uint32_t>(lParam) & 0xFFFF);
}
inline std::int32_t PointerY(LPARAM lParam)
{
	return static_cast<std::int16_t>((static_cast<std::uint32_t>(lParam) >> 16) & 0xFFFF);
}
