/*
 * Finds the scroll arrow under a point and moves the selection of lists that show a fixed number
 * of rows.
 */
#include "Screens/Items/WorkshopLists.h"

#include <algorithm>

namespace {

constexpr std::int32_t COLUMN_PITCH = 220;

bool Within(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }

}  // namespace

std::int32_t WorkshopArrowAt(std::int32_t x, std::int32_t y, bool rightListFocused, std::int32_t page)
{
	if (rightListFocused) {
		if (Within(x, 899, 917) && Within(y, 194, 248))
			return y < 219 ? 1 : 2;
		return 0;
	}
	const std::int32_t left = 229 + COLUMN_PITCH * page;
	if (x > left && x < left + 48 && Within(y, 134, 188))
		return y < 172 ? 1 : 2;
	return 0;
}

bool SelectWorkshopRow(std::int32_t& selection, std::int32_t& windowRow, std::int32_t row, std::int32_t count,
	std::int32_t visibleRows)
{
	if (row < 0 || row >= count)
		return false;
	// Needs the old selection, so it comes first: from selection 4 at window row 2, row 9 of 6
	// visible gives 7, held to 5.
	windowRow = std::clamp(windowRow + row - selection, 0, visibleRows - 1);
	selection = row;
	return true;
}
