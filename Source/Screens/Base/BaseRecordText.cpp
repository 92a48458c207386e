/*
 * Maps attack kinds to text slots and copies a base record's head into an ItemRecord.
 */
#include "Screens/Base/BaseRecordText.h"

std::uint32_t AttackKindSlot(std::int32_t kind)
{
	switch (kind) {
	case ' ': return 77;
	case '!': return 76;
	case '"': return 78;
	default: return 0;
	}
}

ItemRecord AsItemRecord(const BaseItemRecord& record)
{
	ItemRecord item;
	static_cast<ItemHead&>(item) = record;
	return item;
}
