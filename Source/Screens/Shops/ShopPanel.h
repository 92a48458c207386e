#pragma once
// The lab shop and the remodel shop: one panel design with four catalogue columns (the buy
// list) over a 2x2 grid of the own inventory categories (the sell list), its selection
// rules, hit areas and drawing, each shop with its own catalogue, panel, cursor and timers.
// Both sell from OwnItems. Main thread only; no Windows header (the window-message entries
// are LabShopInput and RemodelShopInput in Screens/ScreenInputs.h).
#include <cstdint>

#include "Screens/Items/ItemRecord.h"

// Which of the two shops a panel belongs to; where they differ the code asks this.
enum class ShopKind : std::int32_t {
	Lab,      // ScreenState 5: buy-list moves and clicks are clamped into the list
	Remodel,  // ScreenState 10: buy-list moves and clicks outside the list are refused
};

class ShopPanel;

// What the requests and the detail drawing read of a shop: a copy of the panel's mode,
// categories and selections, and the sale waiting for the confirmation dialog 20060.
struct ShopCursor {
	char mode = ' ';  // ' ' buy list, '!' sell list
	std::int32_t buyCategory = 0;
	std::int32_t buySelection[ITEM_CATEGORY_COUNT] = {};
	std::int32_t sellCategory = 0;
	std::int32_t sellSelection[ITEM_CATEGORY_COUNT] = {};
	ShopPanel* panel = nullptr;
	std::int32_t saleId = 0;
	char saleCategory = ' ';  // the kind character of the remembered sale
};

class ShopPanel {
public:
	static constexpr std::int32_t VISIBLE_ROWS = 6;
	static constexpr char BUY = ' ';
	static constexpr char SELL = '!';

	// The action codes of a button release (OnMouseUp).
	enum Action : std::int32_t {
		ACTION_NONE = 0,
		ACTION_SELECTED = 1,  // a row was clicked: handled
		ACTION_SUBMIT = 2,    // the buy/sell button
		ACTION_UP = 3,
		ACTION_DOWN = 4,
		ACTION_TOGGLE = 5,    // the detail-view toggle
	};
	// The hover states.
	enum Hover : std::int32_t { HOVER_NONE = 0, HOVER_BUTTON = 1, HOVER_EXIT = 2, HOVER_TOGGLE = 5 };

	ShopPanel(ShopKind kind, ItemTable& catalogue, ShopCursor& cursor);

	ShopKind Kind() const { return kind; }
	ItemTable& Catalogue() const { return *catalogue; }
	ShopCursor& Cursor() const { return *cursor; }

	// --- the selection rules ---
	// Tab: the buy and the sell list change places; categories and selections stay.
	void ToggleMode();
	// Left and right: the category of the current mode, held within 0..3.
	void MoveCategory(std::int32_t delta);
	// Up and down: the detail view collapses, then the selection of the current category of
	// the current mode moves by delta under that list's rule.
	void MoveSelection(std::int32_t delta);
	// Selects an index of a buy category (the lab shop clamps it into the list, 0 for an
	// empty category; the remodel shop refuses one outside it) or of a sell category
	// (refused outside it). The row position follows within 0..5. False when refused.
	bool SelectBuyEntry(std::int32_t category, std::int32_t index);
	bool SelectSellEntry(std::int32_t category, std::int32_t index);
	// After an own item of the category left: a selection at or past the count goes to the
	// last record; when the six-row window would then reach past the list, the list starts
	// again at its first record.
	void ClampSellSelection(std::int32_t category);

	// --- the pointer, in design pixels of the 1024x768 layout ---
	void OnMouseMove(std::int32_t x, std::int32_t y);
	// True (handled) when the press was on the buy/sell button; an arrow press only shows.
	bool OnMouseDown(std::int32_t x, std::int32_t y);
	// One of the Action codes; a row click selects it and changes the mode and category.
	std::int32_t OnMouseUp(std::int32_t x, std::int32_t y);
	// 1 over the upper scroll arrow of the current category, 2 over the lower, else 0.
	std::int32_t HitScrollArrow(std::int32_t x, std::int32_t y) const;

	// --- what is shown ---
	// The record at an index of a category; null outside the live records.
	const ItemRecord* BuyRecord(std::int32_t category, std::int32_t index) const;
	static const ItemRecord* SellRecord(std::int32_t category, std::int32_t index);
	// The selected record of the current mode (the catalogue's or the own), or null.
	const ItemRecord* SelectedRecord() const;
	// The live counts, held within the table.
	std::int32_t BuyCount(std::int32_t category) const;
	static std::int32_t SellCount(std::int32_t category);

	// Draws the panel (the preview angle advances); needs the renderer.
	void Draw();

	// Fields, all 0 at creation except the mode.
	std::int32_t buyRow[ITEM_CATEGORY_COUNT] = {};
	std::int32_t sellRow[ITEM_CATEGORY_COUNT] = {};
	std::int32_t buyCategory = 0;
	std::int32_t buySelection[ITEM_CATEGORY_COUNT] = {};
	std::int32_t sellCategory = 0;
	std::int32_t sellSelection[ITEM_CATEGORY_COUNT] = {};
	std::int32_t mode = BUY;
	std::int32_t buttonPressed = 0;
	std::int32_t hoverState = HOVER_NONE;
	std::int32_t upPressed = 0;
	std::int32_t downPressed = 0;

	// The animations, on the millisecond clock; each shop has its own.
	bool blinkOn = false;
	std::uint32_t blinkTick = 0;
	std::int32_t pointerStep = 0;
	std::uint32_t pointerTick = 0;
	std::int32_t exitStep = 0;
	std::uint32_t exitTick = 0;

private:
	void SyncCursor();
	void DrawItemHeader(const ItemRecord& record);
	void DrawPreview(const ItemRecord& record);
	void DrawButtonPointer(std::uint32_t now);
	void DrawShopExitHighlight(std::uint32_t now);

	ShopKind kind;
	ItemTable* catalogue;  // never null
	ShopCursor* cursor;    // never null
};

// The lab shop's price factor and the multiplier of its selected row's "Range" cash text
// for a buy category and the value of the number box 20090 (0 without the box).
struct LabShopFactors {
	std::int32_t rangeMultiplier;
	std::int32_t priceFactor;
};
LabShopFactors LabShopNumberFactors(std::int32_t category, std::int32_t boxValue);

// The sale factor of the sell list: 0.7 for the premium players, 0.6 otherwise.
double ShopSaleFactor();
