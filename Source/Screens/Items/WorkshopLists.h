#pragma once
// The list rules the remodel workshop and the resource shop share: both show three own
// columns side by side over one list at the right, with the same scroll arrows and the
// same way of keeping a chosen row inside the visible window.
#include <cstdint>

// The scroll arrow under (x, y): 1 for up, 2 for down, 0 for none. With the right list
// focused only its arrows count; otherwise only those of the column page (0 to 2) shows.
std::int32_t WorkshopArrowAt(std::int32_t x, std::int32_t y, bool rightListFocused, std::int32_t page);

// Chooses row of a list of count rows, of which visibleRows show from windowRow: the chosen
// row keeps its place in the window as far as the window allows. False, and nothing
// changed, when row is outside the list.
bool SelectWorkshopRow(std::int32_t& selection, std::int32_t& windowRow, std::int32_t row, std::int32_t count,
	std::int32_t visibleRows);
