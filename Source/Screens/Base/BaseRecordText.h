#pragma once
// What the base shop's and the base lab's drawing both take from a base part's record: the
// string-table name of its attack kind, and the item record the shared list rows draw.
#include <cstdint>

#include "Screens/Items/BaseItems.h"
#include "Screens/Items/ItemRecord.h"

// The string-table slot naming an attack kind (' ', '!' or '"'), 0 for any other kind.
std::uint32_t AttackKindSlot(std::int32_t kind);

// The list-row drawer takes the item record's head, which a base record shares.
ItemRecord AsItemRecord(const BaseItemRecord& record);
