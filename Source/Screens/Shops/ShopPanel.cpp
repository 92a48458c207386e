// The shop panel's selection rules and hit areas.
#include "Screens/Shops/ShopPanel.h"

#include "Fs/Status/PlayerLevel.h"
#include "Fs/Status/PlayerStatus.h"
#include "Screens/Items/ItemPanels.h"

namespace {

constexpr std::int32_t CATEGORY_LAST = static_cast<std::int32_t>(ITEM_CATEGORY_COUNT) - 1;
constexpr std::int32_t ROW_PITCH = 22;
constexpr std::int32_t COLUMN_PITCH = 220;
constexpr std::int32_t BUY_TOP = 96;
constexpr std::int32_t SELL_TOP = 368;
constexpr std::int32_t SELL_LOWER_TOP = 531;
// The distance between the upper and lower sell lists, 531 - 368. The scroll arrows of the lower
// pair are shifted by the same amount.
constexpr std::int32_t SELL_LOWER_PITCH = 163;
constexpr std::uint32_t TOGGLE_COLOUR = 0xFF20EE87;
constexpr std::uint32_t TOGGLE_HOVER_COLOUR = 0xFFE4F85A;

bool Within(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }
std::int32_t Clamp(std::int32_t v, std::int32_t low, std::int32_t high) { return v < low ? low : (v > high ? high : v); }
bool ValidCategory(std::int32_t c) { return c >= 0 && c <= CATEGORY_LAST; }

// A count as far as the table can hold it: a count the table was never filled to cannot
// reach past its records.
std::int32_t LiveCount(const ItemTable& table, std::int32_t category)
{
	if (!ValidCategory(category))
		return 0;
	return Clamp(table.counts[category], 0, static_cast<std::int32_t>(ITEM_TABLE_RECORDS));
}

// The panel's record lookups end here, so an empty list, a bad category or a selection past the
// end gives null instead of a read outside the live records.
const ItemRecord* RecordAt(const ItemTable& table, std::int32_t category, std::int32_t index)
{
	if (index < 0 || index >= LiveCount(table, category))
		return nullptr;
	return &table.records[category][index];
}

bool OverButton(std::int32_t x, std::int32_t y) { return Within(x, 456, 561) && Within(y, 265, 329); }
bool OverExit(std::int32_t x, std::int32_t y) { return Within(x, 393, 582) && Within(y, 691, 768); }
bool OverToggle(std::int32_t x, std::int32_t y) { return Within(x, 313, 403) && Within(y, 584, 604); }

// Moves a selection and its row position to a new index.
void MoveTo(std::int32_t& selection, std::int32_t& row, std::int32_t index)
{
	// The row must be computed while selection still holds the old index. The first entry shown is
	// selection - row, so the list scrolls only when the row hits an edge: from selection 7, row
	// 2, index 6 gives row 1 and the list still starts at 5; from row 0 the row stays 0 and the
	// start moves from 7 to 6.
	row = Clamp(row + index - selection, 0, ShopPanel::VISIBLE_ROWS - 1);
	selection = index;
}

}  // namespace

// Construction writes the cursor at once, including its panel pointer, so a temporary panel leaves
// the cursor pointing at itself.
ShopPanel::ShopPanel(ShopKind shopKind, ItemTable& table, ShopCursor& shopCursor)
	: kind(shopKind), catalogue(&table), cursor(&shopCursor)
{
	SyncCursor();
}

// Copies one way, from panel to cursor, and has to follow every change of mode, category or
// selection. The rows are not copied, and a remembered sale (saleId, saleCategory) is left alone.
void ShopPanel::SyncCursor()
{
	cursor->mode = static_cast<char>(mode);
	cursor->buyCategory = buyCategory;
	cursor->sellCategory = sellCategory;
	for (std::uint32_t c = 0; c < ITEM_CATEGORY_COUNT; ++c) {
		cursor->buySelection[c] = buySelection[c];
		cursor->sellSelection[c] = sellSelection[c];
	}
	cursor->panel = this;
}

std::int32_t ShopPanel::BuyCount(std::int32_t category) const { return LiveCount(*catalogue, category); }
// Needs no panel: both shops sell from the one OwnItems table.
std::int32_t ShopPanel::SellCount(std::int32_t category) { return LiveCount(OwnItems, category); }

const ItemRecord* ShopPanel::BuyRecord(std::int32_t category, std::int32_t index) const
{
	return RecordAt(*catalogue, category, index);
}

const ItemRecord* ShopPanel::SellRecord(std::int32_t category, std::int32_t index)
{
	return RecordAt(OwnItems, category, index);
}

const ItemRecord* ShopPanel::SelectedRecord() const
{
	if (mode == SELL)
		return ValidCategory(sellCategory) ? SellRecord(sellCategory, sellSelection[sellCategory]) : nullptr;
	return ValidCategory(buyCategory) ? BuyRecord(buyCategory, buySelection[buyCategory]) : nullptr;
}

// Each mode has its own category and selections, so switching back finds them as they were.
void ShopPanel::ToggleMode()
{
	mode = mode == BUY ? SELL : BUY;
	SyncCursor();
}

// Stops at the ends instead of wrapping: category 3 plus 1 stays 3.
void ShopPanel::MoveCategory(std::int32_t delta)
{
	std::int32_t& category = mode == SELL ? sellCategory : buyCategory;
	category = Clamp(category + delta, 0, CATEGORY_LAST);
	SyncCursor();
}

bool ShopPanel::SelectBuyEntry(std::int32_t category, std::int32_t index)
{
	if (!ValidCategory(category))
		return false;
	const std::int32_t count = BuyCount(category);
	// The lab shop pulls an index into range while the remodel shop refuses it. With 10 records,
	// index 12 selects 9 in the lab shop but returns false and changes nothing in the other. An
	// empty lab category accepts selection 0.
	if (kind == ShopKind::Lab)
		index = count == 0 ? 0 : Clamp(index, 0, count - 1);
	else if (index < 0 || index >= count)
		return false;
	MoveTo(buySelection[category], buyRow[category], index);
	SyncCursor();
	return true;
}

// Refuses an index outside the list for both kinds of shop, so an empty category accepts none and
// the old selection stays.
bool ShopPanel::SelectSellEntry(std::int32_t category, std::int32_t index)
{
	if (!ValidCategory(category) || index < 0 || index >= SellCount(category))
		return false;
	MoveTo(sellSelection[category], sellRow[category], index);
	SyncCursor();
	return true;
}

void ShopPanel::MoveSelection(std::int32_t delta)
{
	// The description collapses even if the step below is refused at the end of the list.
	ItemDescriptionView.expanded = false;
	if (mode == SELL) {
		if (ValidCategory(sellCategory))
			SelectSellEntry(sellCategory, sellSelection[sellCategory] + delta);
	} else if (ValidCategory(buyCategory)) {
		SelectBuyEntry(buyCategory, buySelection[buyCategory] + delta);
	}
}

// Leaves an empty category's selection as it is; lookups then return null.
void ShopPanel::ClampSellSelection(std::int32_t category)
{
	if (!ValidCategory(category))
		return;
	const std::int32_t count = SellCount(category);
	std::int32_t& selection = sellSelection[category];
	std::int32_t& row = sellRow[category];
	if (count == 0 || selection < count)
		return;
	selection = count - 1;
	row = row > 0 ? row - 1 : 0;
	const std::int32_t start = selection - row;
	if (start + VISIBLE_ROWS > count) {
		selection = 0;
		row = 0;
	}
	SyncCursor();
}

void ShopPanel::OnMouseMove(std::int32_t x, std::int32_t y)
{
	if (OverButton(x, y))
		hoverState = HOVER_BUTTON;
	else if (OverExit(x, y))
		hoverState = HOVER_EXIT;
	else if (OverToggle(x, y))
		hoverState = HOVER_TOGGLE;
	else
		hoverState = HOVER_NONE;
	// Written on every move, so the normal colour comes back as soon as the pointer leaves the
	// toggle.
	ItemDescriptionView.toggleColour = hoverState == HOVER_TOGGLE ? TOGGLE_HOVER_COLOUR : TOGGLE_COLOUR;
}

// Returns 1 for up, 2 for down and 0 for neither, testing only the arrows of the category selected
// in the current mode.
std::int32_t ShopPanel::HitScrollArrow(std::int32_t x, std::int32_t y) const
{
	if (mode == SELL) {
		const std::int32_t c = Clamp(sellCategory, 0, CATEGORY_LAST);
		// The sell lists form a 2 by 2 grid: c % 2 picks the column, c / 2 the row. Category 3 has
		// left 917 and top 572, and its arrows divide at y 599.
		const std::int32_t left = 697 + COLUMN_PITCH * (c % 2);
		const std::int32_t top = 409 + SELL_LOWER_PITCH * (c / 2);
		if (x > left && x < left + 24 && Within(y, top, top + 45))
			return y < 436 + SELL_LOWER_PITCH * (c / 2) ? 1 : 2;
		return 0;
	}
	const std::int32_t c = Clamp(buyCategory, 0, CATEGORY_LAST);
	// The four buy lists stand side by side: category 2 has left 690, so x from 691 to 713 counts.
	const std::int32_t left = 250 + COLUMN_PITCH * c;
	if (x > left && x < left + 24 && Within(y, 134, 188))
		return y < 172 ? 1 : 2;
	return 0;
}

// An arrow press only sets its flag and returns false; the selection moves on release, through
// ACTION_UP or ACTION_DOWN.
bool ShopPanel::OnMouseDown(std::int32_t x, std::int32_t y)
{
	if (OverButton(x, y)) {
		buttonPressed = 1;
		return true;
	}
	const std::int32_t arrow = HitScrollArrow(x, y);
	if (arrow == 1)
		upPressed = 1;
	else if (arrow == 2)
		downPressed = 1;
	return false;
}

std::int32_t ShopPanel::OnMouseUp(std::int32_t x, std::int32_t y)
{
	// Cleared before any return, so no press outlasts the release. The action is chosen from the
	// release point alone.
	buttonPressed = 0;
	upPressed = 0;
	downPressed = 0;
	if (OverButton(x, y))
		return ACTION_SUBMIT;

	// The buy columns.
	if (Within(y, BUY_TOP, 228)
		&& (Within(x, 104, 254) || Within(x, 324, 474) || Within(x, 544, 694) || Within(x, 764, 914))) {
		mode = BUY;
		buyCategory = Clamp((x - 104) / COLUMN_PITCH, 0, CATEGORY_LAST);
		const std::int32_t row = (y - BUY_TOP) / ROW_PITCH;
		// Selection minus row is the first entry shown, to which the clicked row is added: with
		// selection 9, row 3 and y 140, the row is (140 - 96) / 22 = 2 and the index 6 + 2 = 8.
		SelectBuyEntry(buyCategory, buySelection[buyCategory] - buyRow[buyCategory] + row);
		// Still needed after SelectBuyEntry, which returns without syncing when it refuses a row
		// past the end, although mode and category have changed.
		SyncCursor();
		return ACTION_SELECTED;
	}

	// The sell grid.
	const bool upper = Within(y, SELL_TOP, 500);
	const bool lower = Within(y, SELL_LOWER_TOP, 663);
	if ((upper || lower) && (Within(x, 551, 701) || Within(x, 771, 921))) {
		mode = SELL;
		// The lower pair holds categories 2 and 3: x 800 in the lower band gives 249 / 220 = 1,
		// plus 2, so 3.
		sellCategory = Clamp((x - 551) / COLUMN_PITCH + (lower ? 2 : 0), 0, CATEGORY_LAST);
		const std::int32_t row = (y - (lower ? SELL_LOWER_TOP : SELL_TOP)) / ROW_PITCH;
		SelectSellEntry(sellCategory, sellSelection[sellCategory] - sellRow[sellCategory] + row);
		// Covers the refused row here as well, so the cursor still learns the new mode and
		// category.
		SyncCursor();
		return ACTION_SELECTED;
	}

	// The lists are tested first because they overlap the arrows slightly: in the first buy
	// column, x 251 to 254 selects a row.
	const std::int32_t arrow = HitScrollArrow(x, y);
	if (arrow != 0)
		return arrow == 1 ? ACTION_UP : ACTION_DOWN;
	if (OverToggle(x, y))
		return ACTION_TOGGLE;
	return ACTION_NONE;
}

LabShopFactors LabShopNumberFactors(std::int32_t category, std::int32_t boxValue)
{
	// Decided before boxValue is looked at, so a 4 in the last category still gives {1, 1} and not
	// {10, 10}.
	if (category == CATEGORY_LAST)
		return {1, 1};
	if (boxValue == 2)
		return {1, 1};
	if (boxValue == 4)
		return {10, 10};
	return {0, 1};
}

double ShopSaleFactor()
{
	// Kind 3 counts only during bonus time, while kind 1 or the flag is enough alone: kind 3
	// outside bonus time with the flag at 0 gives 0.6.
	const bool premium = UserProfile.premiumKind == 1 || (UserProfile.premiumKind == 3 && IsBonusTime())
		|| UserProfile.premiumFlag == 1;
	return premium ? 0.7 : 0.6;
}
