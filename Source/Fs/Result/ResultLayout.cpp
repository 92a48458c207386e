/*
 * Turns the numbers of a result record into what the result pages show, without drawing or keeping
 * state. Pointer positions become hit codes, results become stamp texts, and a value with its
 * column's maximum becomes the place, box width, speed and colours of a counting number.
 */
#include "Fs/Result/ResultLayout.h"

#include <algorithm>

namespace result_layout {

namespace {

bool Within(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }

constexpr std::int32_t LEVEL_UP = 1000;
constexpr std::int32_t TOP_LEVELS = 100;
constexpr std::int32_t MAX_SHIFT_DIGITS = 6;
constexpr std::int32_t SHIFT_PER_DIGIT = 3;
constexpr std::int32_t NUMBER_DROP = 16;
constexpr std::int32_t MIN_BOX = 3;
constexpr std::int32_t MAX_BOX = 1024;
constexpr std::int64_t STEP_MS_AT_MAXIMUM = 50;
constexpr std::int32_t MAX_INTERVAL = 100;
constexpr std::int32_t COLOUR_RANGE = 110;

}  // namespace

HitCode HitCodeAt(std::int32_t x, std::int32_t y)
{
	if (Within(x, 789, 915) && Within(y, 588, 667))
		return HIT_CLOSE;
	if (Within(x, 135, 293) && Within(y, 591, 664))
		return HIT_SAVE;
	if (Within(y, 86, 140)) {
		// Both ends of a range count as hits, so x 185 is the first tab, x 187 the second, and x
		// 186 between them hits nothing.
		if (Within(x, 84, 185))
			return HIT_PAGE_1;
		if (Within(x, 187, 300))
			return HIT_PAGE_2;
		if (Within(x, 301, 391))
			return HIT_PAGE_3;
	}
	return HIT_NONE;
}

std::wstring Decimal(std::int32_t value, const wchar_t* suffix)
{
	return std::to_wstring(value) + suffix;
}

std::wstring ExperienceText(std::int32_t screenMode, std::int32_t level, std::int32_t experience)
{
	// The first test sends mode 0 from level 100 on to the bare number, so there 1000 reads "1000"
	// and not "Lvl Up".
	if (screenMode != 0 || level < TOP_LEVELS)
		return experience == LEVEL_UP ? std::wstring(L"Lvl Up") : Decimal(experience, L"%");
	return Decimal(experience);
}

wchar_t GradeLetter(std::int32_t grade)
{
	static constexpr wchar_t LETTERS[] = L"SABCDF";
	return Within(grade, 1, 6) ? LETTERS[grade - 1] : 0;
}

std::wstring BonusText(std::int32_t rank)
{
	static constexpr const wchar_t* BONUS[] = {L"30%", L"25%", L"20%", L"15%", L"10%", L"8%", L"5%", L"5%"};
	return Within(rank, 1, 8) ? std::wstring(BONUS[rank - 1]) : std::wstring(L"0%");
}

std::wstring PenaltyText(std::int32_t tenths)
{
	if (tenths == 0)
		return L"0%";
	return L"-" + Decimal(tenths * 10, L"%");
}

std::int32_t NumberShift(std::int32_t columnMax)
{
	std::int32_t digits = 1;
	// 12345 has five digits and gives 15; the count stops at six digits, so 1000000 gives 18. Zero
	// still counts as one digit and gives 3.
	for (std::int64_t v = columnMax; v >= 10 && digits < MAX_SHIFT_DIGITS; v /= 10)
		++digits;
	return digits * SHIFT_PER_DIGIT;
}

CounterPlacement PlaceCounter(std::int32_t fullWidth, std::int32_t value, std::int32_t x, std::int32_t y,
	std::int32_t columnMax)
{
	// A column of zeros counts as one of ones: no division by zero.
	const std::int64_t m = columnMax <= 0 ? 1 : columnMax;
	// Widened to 64 bits so that the products below cannot overflow. Width 87, value 50 and
	// maximum 200 give a box of 21, an interval of 12 and k = 82, hence red 142 and blue 88.
	const std::int64_t v = value;
	CounterPlacement p;
	p.numberX = x - NumberShift(static_cast<std::int32_t>(m)) + fullWidth / 2;
	p.numberY = y + NUMBER_DROP;
	p.boxX = x;
	p.boxY = y;
	p.boxWidth = static_cast<std::int32_t>(std::clamp<std::int64_t>(fullWidth * v / m, MIN_BOX, MAX_BOX));
	p.interval = static_cast<std::int32_t>(std::clamp<std::int64_t>(v * STEP_MS_AT_MAXIMUM / m, 0, MAX_INTERVAL));
	// Red for small values, blue at the column's maximum.
	const std::int64_t k = std::clamp<std::int64_t>(COLOUR_RANGE * (m - v) / m, 0, COLOUR_RANGE);
	p.startColour = COUNTER_START_COLOUR;
	p.endColour = 0xFF000000u | static_cast<std::uint32_t>(60 + k) << 16 | 60u << 8 | static_cast<std::uint32_t>(170 - k);
	return p;
}

}  // namespace result_layout
