#pragma once
// What the shop screens leave for their confirmation dialogs: the lab-shop and remodel-shop
// selections and the resource shop's chosen resource with its names (the base shop's
// selection and the buy or sell it performs once confirmed are the base shop's own).
#include <cstdint>
#include <string>

#include "Core/Util/KrRange.h"
// --- item records: the shop lists hold them ---
#include "Screens/Items/ItemRecord.h"
// --- the base shop: its panel, BaseShopBuyOrSell and OnBaseItemRemoved ---
#include "Screens/Base/BaseShop.h"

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
