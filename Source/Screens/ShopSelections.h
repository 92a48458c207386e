#pragma once
// What the shop screens leave for their confirmation dialogs: the resource shop's chosen
// resource with its names (the lab shop's and the remodel shop's are in
// Screens/Shops/LabShops.h, the base shop's in Screens/Base/BaseShop.h).
#include <cstdint>
#include <string>

#include "Core/Util/KrRange.h"
// --- item records: the shop lists hold them ---
#include "Screens/Items/ItemRecord.h"
// --- the base shop: its panel, BaseShopBuyOrSell and OnBaseItemRemoved ---
#include "Screens/Base/BaseShop.h"

// The resource shop's resources are numbered 1 to 13.
constexpr std::int32_t RESOURCE_COUNT = 13;
extern std::int32_t SelectedResourceIndex;
// Resource names by index (entry 0 unused), filled by the resource shop.
extern std::wstring ResourceNames[RESOURCE_COUNT + 1];
// The name of a resource; empty for an index outside 1 to 13.
kr::RangeW ResourceName(std::int32_t index);

// --- the lab shop and the remodel shop: their catalogues, selections and sale results ---
#include "Screens/Shops/LabShops.h"
