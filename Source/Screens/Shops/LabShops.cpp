// The lab shop and the remodel shop: catalogues, panels and cursors, their entries, the
// requests and the sale results.
#include "Screens/Shops/LabShops.h"

#include <utility>

#include "Core/Data/TextTable.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Net/ShopRequests.h"
#include "Screens/Items/ItemPanels.h"
#include "Screens/ScreenDraws.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/WidgetList.h"

// The tables and cursors are defined ahead of the two panel storages because objects in one source
// file are initialised in order, and a ShopPanel constructor writes to its cursor right away.
ItemTable LabShop::lists;
ItemTable RemodelShop::lists;
ShopPanel* LabShopPanel = nullptr;
ShopPanel* RemodelShopPanel = nullptr;
ShopCursor LabShopCursor;
ShopCursor RemodelShopCursor;

namespace {

constexpr std::uint32_t PURCHASE_SOUND = 9;
constexpr std::uint32_t SALE_SOUND = 10;
constexpr std::uint32_t REFUSAL_SOUND = 29;
constexpr std::uint32_t IN_USE_NOTICE_SLOT = 90;
constexpr std::uint32_t IN_USE_NOTICE_MS = 3000;
constexpr std::int32_t SALE_CONFIRM_DIALOG = 20060;
constexpr std::int32_t ACTION_CONFIRM_CODE = 43;
constexpr std::int32_t BUSY_DIALOG = 20057;
constexpr char STORED = ' ';
constexpr char FULL = '"';

// The panels live for the run once made; their storage is kept here so that making them
// cannot fail.
ShopPanel LabPanelStorage(ShopKind::Lab, LabShop::lists, LabShopCursor);
ShopPanel RemodelPanelStorage(ShopKind::Remodel, RemodelShop::lists, RemodelShopCursor);

bool IsItemKind(std::int32_t kind) { return kind >= ITEM_KIND_FIRST && kind <= ITEM_KIND_LAST; }

// Takes the first slot whose id is 0, so the live records must form one block from slot 0 for slot
// + 1 to be the true count. Ids are not compared: the same record added twice takes two slots.
// With levelReq 5, 10, 20 stored, a new 10 goes into slot 3, the count becomes 4 and the sort
// leaves 5, 10, 10, 20 with the new record third.
char AddToCatalogue(ItemTable& table, std::int32_t kind, const ItemRecord& record)
{
	// A record without an id would take a slot that still reads as free: refused, so that
	// the count never outgrows what the category holds.
	if (!IsItemKind(kind) || record.id == 0)
		return FULL;
	const std::int32_t category = kind - ITEM_KIND_FIRST;
	const std::int32_t capacity = CategoryCapacity(kind);
	ItemRecord* records = table.records[category];
	std::int32_t slot = 0;
	while (slot < capacity && records[slot].id != 0)
		++slot;
	if (slot >= capacity)
		return FULL;
	records[slot] = record;
	// The count must include the new record before the sort, which starts from the last counted
	// one.
	table.counts[category] = slot + 1;
	SortShopCategory(table, category);
	return STORED;
}

// Wipes the records as well as the counts, because AddToCatalogue looks for an id of 0: with 40
// old records left behind, the next one would land in slot 40 and set the count to 41.
void EmptyCatalogue(ItemTable& table)
{
	for (std::int32_t c = 0; c < static_cast<std::int32_t>(ITEM_CATEGORY_COUNT); ++c) {
		table.counts[c] = 0;
		const std::int32_t capacity = CategoryCapacity(ITEM_KIND_FIRST + c);
		for (std::int32_t i = 0; i < capacity; ++i)
			table.records[c][i] = ItemRecord{};
	}
}

// Mode, categories and selections are kept. A selection can then lie past an emptied catalogue,
// which SelectedRecord answers with null.
void ClearPresses(ShopPanel* panel)
{
	if (panel == nullptr)
		return;
	panel->hoverState = ShopPanel::HOVER_NONE;
	panel->upPressed = 0;
	panel->downPressed = 0;
}

// The in-use test comes before the confirmation test, so an item in use is refused without opening
// the dialog.
void SellOwnItem(ShopPanel& panel)
{
	ShopCursor& cursor = panel.Cursor();
	const ItemRecord* record = panel.SelectedRecord();
	if (record == nullptr || record->id == 0)
		return;
	const char category = static_cast<char>(panel.sellCategory + ITEM_KIND_FIRST);
	if (record->inUse != 0) {
		PlaySoundById(REFUSAL_SOUND, nullptr);
		ShowNotice(IN_USE_NOTICE_MS, GameTextTable.CText(IN_USE_NOTICE_SLOT));
		return;
	}
	if (ItemNeedsConfirm(*record)) {
		// The dialog is answered later, when the selection may have moved, so the item is
		// remembered by id and kind for SendConfirmedShopSale.
		cursor.saleId = record->id;
		cursor.saleCategory = category;
		CConsole::CreateAppended(SALE_CONFIRM_DIALOG, ACTION_CONFIRM_CODE, 445, 334, 64, 32);
		return;
	}
	SendShopAction(ShopPanel::SELL, category, record->id, 0);
}

}  // namespace

char LabShop::AddItem(std::int32_t kind, const ItemRecord& record) { return AddToCatalogue(lists, kind, record); }
char RemodelShop::AddItem(std::int32_t kind, const ItemRecord& record) { return AddToCatalogue(lists, kind, record); }

// A single pass is enough only while the records before the last are already in order, which holds
// when it runs after each addition. Changing several records at once would need more passes.
void SortShopCategory(ItemTable& table, std::int32_t category)
{
	if (category < 0 || category >= static_cast<std::int32_t>(ITEM_CATEGORY_COUNT))
		return;
	ItemRecord* records = table.records[category];
	const std::int32_t count = table.counts[category] < static_cast<std::int32_t>(ITEM_TABLE_RECORDS)
		? table.counts[category]
		: static_cast<std::int32_t>(ITEM_TABLE_RECORDS);
	for (std::int32_t i = count - 1; i > 0; --i)
		if (records[i - 1].levelReq > records[i].levelReq)
			std::swap(records[i - 1], records[i]);
}

void CreateLabShopPanel()
{
	// Assigning into the fixed storage starts from a fresh panel without changing its address, so
	// pointers handed out earlier stay valid.
	LabPanelStorage = ShopPanel(ShopKind::Lab, LabShop::lists, LabShopCursor);
	LabShopPanel = &LabPanelStorage;
	// Needed after the assignment: the constructor of the temporary panel pointed the cursor at
	// that temporary, which no longer exists here.
	LabShopCursor.panel = LabShopPanel;
}

void CreateRemodelShopPanel()
{
	RemodelPanelStorage = ShopPanel(ShopKind::Remodel, RemodelShop::lists, RemodelShopCursor);
	RemodelShopPanel = &RemodelPanelStorage;
	// Replaces the pointer to the temporary panel, as in CreateLabShopPanel.
	RemodelShopCursor.panel = RemodelShopPanel;
}

void ResetLabShopLists()
{
	TraceShellStep("ResetLabShopLists");
	EmptyCatalogue(LabShop::lists);
}

void ResetLabShopSelection()
{
	TraceShellStep("ResetLabShopSelection");
	ClearPresses(LabShopPanel);
}

void ResetRemodelShopLists()
{
	TraceShellStep("ResetRemodelShopLists");
	EmptyCatalogue(RemodelShop::lists);
}

void ResetRemodelShopSelection()
{
	TraceShellStep("ResetRemodelShopSelection");
	ClearPresses(RemodelShopPanel);
}

void LabShopSelectionUp()
{
	if (LabShopPanel != nullptr)
		LabShopPanel->MoveSelection(-1);
}

void LabShopSelectionDown()
{
	if (LabShopPanel != nullptr)
		LabShopPanel->MoveSelection(1);
}

void RemodelShopSelectionUp()
{
	if (RemodelShopPanel != nullptr)
		RemodelShopPanel->MoveSelection(-1);
}

void RemodelShopSelectionDown()
{
	if (RemodelShopPanel != nullptr)
		RemodelShopPanel->MoveSelection(1);
}

// Expects the item to be gone from OwnItems already and makes up for one lost record: with 5 items
// and selection 4, the count drops to 4 and the selection goes to 3. A selection below the new
// count stays where it is.
void LabShopClampAfterSale(std::int32_t category)
{
	ShopPanel* panel = LabShopPanel;
	if (panel == nullptr || category < 0 || category >= static_cast<std::int32_t>(ITEM_CATEGORY_COUNT))
		return;
	if (panel->sellSelection[category] < ShopPanel::SellCount(category))
		return;
	// The selection that moves is the sold category's, whichever list is shown now.
	if (panel->mode == ShopPanel::SELL && panel->sellCategory == category) {
		LabShopSelectionUp();
		return;
	}
	// MoveSelection collapses the description on the other path; this one bypasses it and has to
	// do so itself.
	ItemDescriptionView.expanded = false;
	panel->SelectSellEntry(category, panel->sellSelection[category] - 1);
}

// Works from the panel's current mode and selection. The category goes out as a kind, so
// buyCategory 2 is sent as 34. A sale removes nothing here: the own item goes when
// OnItemSaleResult receives the answer.
void SubmitShopSelection(ShopPanel& panel)
{
	if (panel.mode == ShopPanel::SELL) {
		SellOwnItem(panel);
		return;
	}
	// An empty category has nothing to buy: a request for id 0 is not sent.
	const ItemRecord* record = panel.SelectedRecord();
	if (record == nullptr || record->id == 0)
		return;
	SendShopAction(ShopPanel::BUY, static_cast<char>(panel.buyCategory + ITEM_KIND_FIRST), record->id, 0);
}

void SendConfirmedShopSale(const ShopCursor& cursor)
{
	if (cursor.saleId == 0)
		return;
	SendShopAction(ShopPanel::SELL, cursor.saleCategory, cursor.saleId, 0);
}

void OnItemSaleResult(std::int32_t result, std::int32_t category, std::int32_t id)
{
	if (result == ' ') {
		PlaySoundById(PURCHASE_SOUND, nullptr);
		return;
	}
	if (result != '!')
		return;
	// The result's list byte may name the lists beside the inventory: the sale is sounded,
	// but only an inventory kind indexes the own tables.
	if (!IsItemKind(category)) {
		PlaySoundById(SALE_SOUND, nullptr);
		return;
	}
	const std::int32_t c = category - ITEM_KIND_FIRST;
	// Removal comes first because the clamps compare the selections with the new count. Both shops
	// list the same OwnItems, so both panels are adjusted whichever shop made the sale.
	RemoveOwnItem(category, id);
	if (OwnItems.counts[c] > 0)
		LabShopClampAfterSale(c);
	if (RemodelShopPanel != nullptr)
		RemodelShopPanel->ClampSellSelection(c);
	// The exchange screens are given the kind (32 to 35), while the clamps above take the index
	// counted from 0.
	if (TheMultiExchangeShop != nullptr)
		TheMultiExchangeShop->OnOwnItemRemoved(category);
	if (TheExchangeShop != nullptr)
		TheExchangeShop->OnOwnItemRemoved(category);
	PlaySoundById(SALE_SOUND, nullptr);
}

// By Windows virtual key: Tab switches between buying and selling, left and right change the
// category, up and down the entry. A key counts as handled even when the selection is already at
// the end of its list.
int ShopKeyInput(ShopPanel* panel, std::uint32_t key)
{
	if (panel == nullptr || CConsole::Find(BUSY_DIALOG) != nullptr)
		return 0;
	switch (key) {
	case 9: panel->ToggleMode(); return 1;
	case 37: panel->MoveCategory(-1); return 1;
	case 39: panel->MoveCategory(1); return 1;
	case 38: panel->MoveSelection(-1); return 1;
	case 40: panel->MoveSelection(1); return 1;
	default: return 0;
	}
}

// Handles mouse move, left button down and up, and the wheel by their Windows message numbers.
// Only a press on the buy/sell button or a release over a list returns 1; submitting, scrolling
// and toggling act but return 0.
int ShopMouseInput(ShopPanel* panel, std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam)
{
	if (panel == nullptr || CConsole::Find(BUSY_DIALOG) != nullptr)
		return 0;
	// Unpacked as unsigned 16-bit values: a coordinate of -1 becomes 65535 and misses every hit
	// area.
	const auto x = static_cast<std::int32_t>(lParam & 0xFFFF);
	const auto y = static_cast<std::int32_t>((lParam >> 16) & 0xFFFF);
	switch (message) {
	case 512: panel->OnMouseMove(x, y); return 0;
	case 513: return panel->OnMouseDown(x, y) ? 1 : 0;
	case 514:
		switch (panel->OnMouseUp(x, y)) {
		case ShopPanel::ACTION_SELECTED: return 1;
		case ShopPanel::ACTION_SUBMIT: SubmitShopSelection(*panel); break;
		case ShopPanel::ACTION_UP: panel->MoveSelection(-1); break;
		case ShopPanel::ACTION_DOWN: panel->MoveSelection(1); break;
		case ShopPanel::ACTION_TOGGLE: ItemDescriptionView.expanded = !ItemDescriptionView.expanded; break;
		default: break;
		}
		return 0;
	case 522: {
		// The cast keeps the sign: a high word of 0xFF88 becomes -120 and moves one entry down.
		// The size of the delta is ignored, so one message is one step.
		const auto delta = static_cast<std::int16_t>((wParam >> 16) & 0xFFFF);
		if (delta > 0)
			panel->MoveSelection(-1);
		else if (delta < 0)
			panel->MoveSelection(1);
		return 0;
	}
	default: return 0;
	}
}
