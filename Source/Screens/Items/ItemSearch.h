#pragma once
// The lobby's item search popup (window 20123): opened when a search is submitted; it lists
// the hits the server sends. Until the list comes with the item search it only holds its
// place in the widget list.
#include <cstdint>

#include "Ui/Widgets/WidgetList.h"

class CItemSearch : public CIS {
public:
	static constexpr std::int32_t ID = 20123;
	static constexpr std::int32_t TYPE_CODE = 62;
	// Id 20123, type code 62, at 312, 184, 400 x 400.
	CItemSearch();
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	void Draw() override;
};

// --- the search results the item-search message adds (declared for the item records'
// handlers; the popup's list replaces the least form) ---
#include <cstddef>
#include <vector>
// One hit: the item's CP949 name (at most 29 bytes, NUL-terminated), the two values that
// came with it, the room number of the exchange shop that offers it and three rates in
// percent.
struct ItemSearchResult {
	static constexpr std::size_t NAME_BYTES = 30;
	char name[NAME_BYTES] = {};
	std::int32_t value = 0;   // the 2-digit value
	std::int32_t amount = 0;  // the 5-digit value
	std::int32_t room = 0;
	std::int32_t rates[3] = {};
};
// Appends a hit to the search window's list. Least form: the hits are kept in order.
void AddItemSearchResult(const ItemSearchResult& result);
extern std::vector<ItemSearchResult> ItemSearchResults;
// The search state value that a result without a room carries.
extern std::int32_t ItemSearchState;
