#pragma once
// The upkeep of the inventory tables that the screen switch and the robot-info message
// drive: the lab's part lists with their mount marks and the resource shop's list. The
// tables themselves and the record operations are declared with the record
// (Screens/Items/ItemRecord.h). Portable: no Windows header.
#include <cstdint>

#include "Screens/Items/ItemRecord.h"

// Every lab record emptied (with its lab flag set, as an empty entry has it); counts 0.
void ResetLabPartLists();
// Appends the live own records to the lab lists after their counts, marks the parts that
// the designs of the current set mount and recomputes those designs' summaries, marks the
// mounted own parts (MarkMountedParts) and resets the lab's selections
// (ResetLabSelections).
void BuildLabPartLists();
// The resource list emptied (count 0, every record empty).
void ResetResourceList();
// Appends the own '#' records of type 70, in order up to the first empty one.
void BuildResourceList();

// The colour ItemNameColour sets, for callers that draw through another path.
std::uint32_t ItemNameColourValue(const ItemRecord& record);

// The item type of a rune (resource) record: the resource list holds these.
constexpr std::int32_t RUNE_ITEM_TYPE = 70;
