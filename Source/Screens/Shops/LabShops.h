#pragma once
// The two shops as the rest of the client meets them: their catalogues, panels and cursors,
// the catalogue upkeep, the selection entries the remodel screen calls, the buy and sell
// requests and the sale results. Main thread only; no Windows header.
#include <cstdint>

#include "Screens/Items/ItemRecord.h"
#include "Screens/Shops/ShopPanel.h"

// The catalogue of each shop: 4 categories of 150, 150, 150 and 300 records, each kept in
// ascending order of levelReq (equal ones in arrival order).
struct LabShop {
	// Stores a catalogue record of kind 32..35 in its category: ' ' when stored, '"' when
	// the category is full, the kind is outside 32..35 or the record has no id.
	static char AddItem(std::int32_t kind, const ItemRecord& record);
	static ItemTable lists;
};
struct RemodelShop {
	static char AddItem(std::int32_t kind, const ItemRecord& record);
	static ItemTable lists;
};

// One bubble pass from the last live record towards the front: a new last record moves in
// front of every record with a larger levelReq and stays behind equal ones.
void SortShopCategory(ItemTable& table, std::int32_t category);

// The panels (null before CreateLabShopPanel / CreateRemodelShopPanel; every panel
// operation does nothing then) and the cursors.
extern ShopPanel* LabShopPanel;
extern ShopPanel* RemodelShopPanel;
extern ShopCursor LabShopCursor;
extern ShopCursor RemodelShopCursor;
void CreateLabShopPanel();
void CreateRemodelShopPanel();

// Entering a shop (or the lab, or the remodel screen) with the reset mark: the catalogue
// emptied, and the panel's hover and arrow presses cleared.
void ResetLabShopLists();
void ResetLabShopSelection();
void ResetRemodelShopLists();
void ResetRemodelShopSelection();

// Selection up and down of the current list of each shop.
void LabShopSelectionUp();
void LabShopSelectionDown();
void RemodelShopSelectionUp();
void RemodelShopSelectionDown();
// After a sale of an own item of a category (0..3): the lab shop's sell selection of that
// category at or past the count moves up by one.
void LabShopClampAfterSale(std::int32_t category);

// The buy/sell button of a shop: buys the selected catalogue record or sells the selected
// own record (an item in use is refused with a notice; one that needs a confirmation opens
// dialog 20060 and is sold when it is confirmed). An empty list sends nothing.
void SubmitShopSelection(ShopPanel& panel);
// The confirmation dialog 20060: sends the sale the cursor remembers.
void SendConfirmedShopSale(const ShopCursor& cursor);

// The shop result: ' ' plays the purchase sound; '!' with an inventory kind (' '..'#')
// removes that own item, keeps both shops' sell selections within their lists, lets the
// exchange screens drop it and plays the sale sound (another list byte only sounds);
// anything else does nothing.
void OnItemSaleResult(std::int32_t result, std::int32_t category, std::int32_t id);

// The key-down (virtual key) and mouse messages of a shop screen; nonzero when handled.
// Nothing is handled while window 20057 is open.
int ShopKeyInput(ShopPanel* panel, std::uint32_t key);
int ShopMouseInput(ShopPanel* panel, std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam);
