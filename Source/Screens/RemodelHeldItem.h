#pragma once
// The item the remodel screen holds while the player works on it, by its remembered kind,
// and the step that gives it back before the screen is left.
#include <cstdint>

// The kind of the held item; -1 while the remodel screen holds none.
extern std::int32_t RemodelHeldKind;
// When an item is held, gives it back and forgets it (the kind becomes -1); otherwise
// nothing. The inventory and shop lists it refreshes come with the remodel screen's item
// records; until then only the held mark is cleared.
void RemodelRefreshItem();

// --- the remodel working copy and the changed item (least form until the remodel screen
// is built) ---
#include "Screens/Items/ItemRecord.h"
// The record the remodel screen works on; its kind is RemodelHeldKind.
extern ItemRecord RemodelHeldRecord;
// The own '#' item the server changed: remembered; a resource (type 70) gives the held
// item back (RemodelRefreshItem).
extern std::int32_t RemodelChangedItemId;
void OnRemodelItemChanged(std::int32_t id);
