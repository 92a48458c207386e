// The colour class of an item name: the expiry, the consumable and rune types, the grade and
// the level band choose it.
#include "Render/Device/G3D.h"
#include "Screens/Items/ItemTables.h"

namespace {

constexpr std::int32_t NO_EXPIRY_LIMIT = 1000;  // expiries up to this value mean none

}  // namespace

std::uint32_t ItemNameColourValue(const ItemRecord& record)
{
	if (record.expiry > NO_EXPIRY_LIMIT)
		return 0xFFFF0000;
	switch (record.type) {
	case 7:
	case 8:
	case 11:
	case 12: return 0xFFD59C5E;
	case RUNE_ITEM_TYPE: return 0xFF1ACA30;
	case 10: return 0xFFEA7D06;
	default: break;
	}
	if (record.grade != 0)
		return 0xFF80FF40;
	return ItemLevelBand(record) == -1 ? 0xFFA3CBFA : 0xFFDCCD18;
}

void ItemNameColour(const ItemRecord& record)
{
	if (RendererInstance != nullptr)
		RendererInstance->textColor = ItemNameColourValue(record);
}
