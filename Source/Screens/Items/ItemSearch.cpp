#include "Screens/Items/ItemSearch.h"

CItemSearch::CItemSearch()
{
	id = ID;
	typeCode = TYPE_CODE;
	x = 312;
	y = 184;
	width = 400;
	height = 400;
}

int CItemSearch::OnMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }

void CItemSearch::Draw() {}

// --- the search results the item-search message adds (least form until the popup lists
// them) ---

std::vector<ItemSearchResult> ItemSearchResults;
std::int32_t ItemSearchState = 0;

void AddItemSearchResult(const ItemSearchResult& result)
{
	ItemSearchResults.push_back(result);
}
