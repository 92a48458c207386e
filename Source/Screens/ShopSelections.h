#pragma once
// What the shop screens leave for their confirmation dialogs: the lab-shop and remodel-shop
// selections, the resource shop's chosen resource with its names, and the base shop's
// selection with the buy or sell it performs once confirmed.
#include <cstdint>
#include <string>

#include "Core/Util/KrRange.h"
// --- item records: the shop lists hold them ---
#include "Screens/Items/ItemRecord.h"

// The item a shop's action is about: the slot byte and the item number the request sends.
struct ShopSelection {
	char slot = ' ';
	std::int32_t item = 0;
};
extern ShopSelection LabShopSelection;
extern ShopSelection RemodelShopSelection;

// The resource shop's resources are numbered 1 to 13.
constexpr std::int32_t RESOURCE_COUNT = 13;
extern std::int32_t SelectedResourceIndex;
// Resource names by index (entry 0 unused), filled by the resource shop.
extern std::wstring ResourceNames[RESOURCE_COUNT + 1];
// The name of a resource; empty for an index outside 1 to 13.
kr::RangeW ResourceName(std::int32_t index);

// The base shop's selection: which side is active and the selected record of each side.
struct BaseShopSelection {
	static constexpr char SHOP_SIDE = ' ';
	static constexpr char OWN_SIDE = '!';
	char side = SHOP_SIDE;
	char list = '*';                 // the side's current list, '*' or '+'
	std::int32_t shopRecord = 0;     // id of the selected shop record
	std::int32_t ownRecord = 0;      // id of the selected own record
	std::int32_t ownCatalogNo = 0;   // its catalogue number (8000 cannot be sold)
	bool ownMounted = false;         // mounted on the base: cannot be sold
};
extern BaseShopSelection BaseShop;

// The confirmed base-shop action: on the own side sells the selected record (refused with
// sound 29 and a notice when it is catalogue number 8000 or mounted), on the shop side buys
// the selected shop record.
void BaseShopBuyOrSell();

// --- the item records that reach the lab shop and the remodel shop, and the sale results
// (least form until the shops are built): a record offered is kept in the list of its kind ---
// Puts a copy of the record after the last one of its kind's buy list and returns ' '; a
// full list (150 records, 300 for kind '#') or a kind outside ' ' to '#' returns '"' and
// stores nothing. The lab shop's counts are LabShopBuyCounts.
struct LabShop {
	static char AddItem(std::int32_t kind, const ItemRecord& record);
	static ItemTable lists;
};
struct RemodelShop {
	static char AddItem(std::int32_t kind, const ItemRecord& record);
	static ItemTable lists;
};
// The sale of an own item of a kind: result ' ' plays sound 9; '!' with a kind other than 0
// removes the own item and plays sound 10; other results nothing.
void OnItemSaleResult(std::int32_t result, std::int32_t kind, std::int32_t id);
// A base item of a list sold: kept as the last one until the base lists are built.
struct BaseItemRemoval {
	std::int32_t result = 0;
	std::int32_t list = 0;
	std::int32_t id = 0;
	std::int32_t calls = 0;
};
extern BaseItemRemoval LastBaseItemRemoval;
void OnBaseItemRemoved(std::int32_t result, std::int32_t list, std::int32_t id);
