#pragma once
// What the shop screens leave for their confirmation dialogs: the resource shop's chosen
// resource with its names and the base shop's selection with the buy or sell it performs
// once confirmed (the lab shop's and the remodel shop's are in Screens/Shops/LabShops.h).
#include <cstdint>
#include <string>

#include "Core/Util/KrRange.h"
// --- item records: the shop lists hold them ---
#include "Screens/Items/ItemRecord.h"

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

// --- the lab shop and the remodel shop: their catalogues, selections and sale results ---
#include "Screens/Shops/LabShops.h"
// A base item of a list sold: kept as the last one until the base lists are built.
struct BaseItemRemoval {
	std::int32_t result = 0;
	std::int32_t list = 0;
	std::int32_t id = 0;
	std::int32_t calls = 0;
};
extern BaseItemRemoval LastBaseItemRemoval;
void OnBaseItemRemoved(std::int32_t result, std::int32_t list, std::int32_t id);
