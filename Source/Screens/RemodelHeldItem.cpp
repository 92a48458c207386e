#include "Screens/RemodelHeldItem.h"

std::int32_t RemodelHeldKind = -1;

void RemodelRefreshItem()
{
	if (RemodelHeldKind == -1)
		return;
	RemodelHeldKind = -1;
}

// --- the remodel working copy and the changed item (least form until the remodel screen
// is built) ---

ItemRecord RemodelHeldRecord;
std::int32_t RemodelChangedItemId = 0;

void OnRemodelItemChanged(std::int32_t id)
{
	constexpr std::int32_t RESOURCE_TYPE = 70;
	RemodelChangedItemId = id;
	const ItemRecord* item = FindOwnItem('#', id);
	if (item != nullptr && item->type == RESOURCE_TYPE)
		RemodelRefreshItem();
}
