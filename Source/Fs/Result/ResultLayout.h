#pragma once
// The battle result pages' fixed rules, without drawing: where the pointer hits, the stamp
// texts a record's numbers make, and where a counting number stands, how wide its box grows,
// how fast it counts and what colour it ends in.
#include <cstdint>
#include <string>

namespace result_layout {

// The font of the stamps, the names and the battle time.
constexpr std::uint32_t RESULT_FONT = 0;

// What the pointer is over, in the 1024 x 768 layout.
enum HitCode : std::int32_t {
	HIT_NONE = 0,
	HIT_CLOSE = 100,
	HIT_PAGE_1 = 101,
	HIT_PAGE_2 = 102,
	HIT_PAGE_3 = 103,
	HIT_SAVE = 104,
};
HitCode HitCodeAt(std::int32_t x, std::int32_t y);

// The first page's stamp: outside the normal battle mode or below level 100 the experience
// percent with "%", or "Lvl Up" for 1000; at level 100 and above in mode 0 the bare number.
std::wstring ExperienceText(std::int32_t screenMode, std::int32_t level, std::int32_t experience);
// The letter of grade 1..6 ("S" to "F"); 0 for any other grade.
wchar_t GradeLetter(std::int32_t grade);
// The third page's bonus percent by bonus rank: 30%, 25%, 20%, 15%, 10%, 8%, 5%, 5%, else 0%.
std::wstring BonusText(std::int32_t rank);
// The quest penalty given in tenths: "-" and the percent, or "0%" for none.
std::wstring PenaltyText(std::int32_t tenths);
// value in decimal, then suffix.
std::wstring Decimal(std::int32_t value, const wchar_t* suffix = L"");

// A counting number of a column whose largest value is columnMax (0 counts as 1).
struct CounterPlacement {
	std::int32_t numberX = 0, numberY = 0;
	std::int32_t boxX = 0, boxY = 0;
	std::int32_t boxWidth = 0;  // 3..1024
	std::int32_t interval = 0;  // ms between steps, 0..100
	std::uint32_t startColour = 0;
	std::uint32_t endColour = 0;
};
constexpr std::uint32_t COUNTER_START_COLOUR = 0x00AA3C3C;
// The shift of the number left of the column's middle: 3 pixels a digit of the column's
// largest value, at most 18.
std::int32_t NumberShift(std::int32_t columnMax);
CounterPlacement PlaceCounter(std::int32_t fullWidth, std::int32_t value, std::int32_t x, std::int32_t y,
	std::int32_t columnMax);

}  // namespace result_layout
