#include "Screens/RemodelHeldItem.h"

std::int32_t RemodelHeldKind = -1;

void RemodelRefreshItem()
{
	if (RemodelHeldKind == -1)
		return;
	RemodelHeldKind = -1;
}
