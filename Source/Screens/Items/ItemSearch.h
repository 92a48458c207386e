#pragma once
// The lobby's item search: the hits the server sends for a search (SearchResults), their
// sorting by name, level and price, the paging of ten hits a page, and the popup (window
// 20123) that lists them, shows the rates of the selected hit and joins the waiting room of
// the shop that sells it. Also the framed box and the thousands separators other screens
// share.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Ui/Widgets/Buttons.h"
#include "Ui/Widgets/WidgetList.h"

// One hit of an item search.
struct ItemSearchResult {
	static constexpr std::uint32_t NAME_BYTES = 29;  // CP949 bytes kept of a name
	char name[NAME_BYTES + 1] = {};                  // CP949, always NUL-terminated when added
	std::int32_t level = 0;
	std::int32_t price = 0;
	std::int32_t roomNo = 0;  // the waiting room of the shop that sells it
	std::int32_t hpRate = 0;  // percentages
	std::int32_t attackRate = 0;
	std::int32_t wattRate = 0;
};

// Stores a CP949 name in the hit, cut to 29 bytes.
void SetItemSearchName(ItemSearchResult& result, std::string_view cp949);

// The hits received for the open popup, the total the server reported, and one sort state
// per sort column (0 never used, 1 ascending, 2 descending; index 1 name, 2 level, 3
// price). Main thread only.
struct ItemSearchList {
	static constexpr std::int32_t SORT_NAME = 1;
	static constexpr std::int32_t SORT_LEVEL = 2;
	static constexpr std::int32_t SORT_PRICE = 3;

	std::vector<ItemSearchResult> hits;
	std::int32_t total = 0;
	std::int32_t sortStates[4] = {};
};
extern ItemSearchList SearchResults;

// One decoded item-search message. A room number above 0 appends the hit to SearchResults
// (its name is taken as at most 29 bytes up to its first NUL); room number 0 is the totals
// message: its level is the total number of hits and its price becomes the player's money.
void AddItemSearchResult(const ItemSearchResult& result);

// Each flips its own sort state (1 becomes 2, anything else 1) and sorts every hit,
// ascending in state 1 and descending in state 2. Names compare by their CP949 bytes; level
// and price as signed integers. Hits that compare equal keep no particular order.
void SortResultsByName();
void SortResultsByLevel();
void SortResultsByPrice();

// The decimal digits with "," between every group of three, counted from the right; a
// leading '-' stays in front ("1234567" gives "1,234,567"). Anything but a run of digits
// after an optional sign comes back unchanged.
std::string InsertThousandsSeparators(std::string_view digits);

// The pages of the popup for a reported total and the number of hits held: ten hits a
// page. The count paged is the larger of the two, so that every hit held can be reached
// even when the total came short (or has not come yet); a page never shows more rows
// than there are hits.
struct ItemSearchPaging {
	static constexpr std::int32_t ROWS = 10;
	std::int32_t pages = 1;
	std::int32_t lastPageRows = 0;
	// The rows page p shows (0 for a page beyond the last).
	std::int32_t RowsOn(std::int32_t page, std::int32_t hitCount) const;
};
ItemSearchPaging PageItemSearch(std::int32_t total, std::int32_t hitCount);

// The framed box of the popup: a fill of alpha x 2^24 + 0x141E27 inset by 6 pixels and the
// edge pieces and corners of "창틀-소스.bmp". Nothing without a renderer.
void DrawFrameBox(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t alpha);

class CItemSearch : public CIS {
public:
	static constexpr std::int32_t ID = 20123;
	static constexpr std::int32_t TYPE_CODE = 62;
	static constexpr std::int32_t HEADER_COUNT = 5;
	static constexpr std::int32_t TITLE_TEXT = 3211;         // text-table slot
	static constexpr std::int32_t FIRST_HEADER_TEXT = 3212;  // slots 3212 to 3216

	// Id 20123, type code 62, at 312, 184, 400 x 400, with its buttons.
	CItemSearch();
	// The hits go with the popup (and the total they were paged by).
	~CItemSearch() override;
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	void Draw() override;

	// The paging of the hits held now.
	ItemSearchPaging Paging() const;

	std::int32_t page = 0;         // 0-based
	std::int32_t selectedRow = 0;  // 0 to 9 on the page
	bool leftPressed = false;      // the page arrows under the pointer
	bool rightPressed = false;
	CTextButton closeButton;
	CTextButton headers[HEADER_COUNT];
	CTextButton goButtons[ItemSearchPaging::ROWS];

private:
	void OnMouseMove(std::int32_t mx, std::int32_t my);
	void OnLeftUp(std::int32_t mx, std::int32_t my);
	void OnWheel(bool backward);
	void JoinRoomOf(const ItemSearchResult& hit) const;
	void DrawRow(const ItemSearchResult& hit, std::int32_t row, bool selected);
};
