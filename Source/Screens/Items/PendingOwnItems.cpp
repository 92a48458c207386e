// Stand-ins of the own inventory that the exchange shop's entries look items up in, until
// the item tables keep the inventory themselves: this file goes when they do.
#include "Screens/Items/ItemRecord.h"

ItemTable OwnItems;

ItemRecord* FindOwnItem(std::int32_t kind, std::int32_t id)
{
	if (kind < ITEM_KIND_FIRST || kind > ITEM_KIND_LAST || id == 0)
		return nullptr;
	for (ItemRecord& record : OwnItems.records[kind - ITEM_KIND_FIRST]) {
		if (record.id == 0)
			return nullptr;
		if (record.id == id)
			return &record;
	}
	return nullptr;
}
