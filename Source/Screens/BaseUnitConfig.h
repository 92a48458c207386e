#pragma once
// The home base's configuration: the six base parts it mounts, as the server stores it and
// as the base lab's view shows it, with the summed values of its parts. The base lab's
// screen and its preview come with the base screens; this is what the base messages fill.
// Portable: no Windows header.
#include <cstdint>

#include "Screens/Items/BaseItems.h"

// The slots in the order the server sends their ids.
enum BaseUnitSlot : std::int32_t {
	BASE_SLOT_BODY,  // an own list-'*' part
	BASE_SLOT_ARM,   // the others own list-'+' parts
	BASE_SLOT_BACK,
	BASE_SLOT_BOOSTER,
	BASE_SLOT_FRONT,
	BASE_SLOT_TOP,
	BASE_UNIT_SLOTS
};

struct BaseUnitConfig {
	BaseItemRecord summary;  // the summed values of the mounted parts
	std::int32_t partIds[BASE_UNIT_SLOTS] = {};  // 0 for an empty slot

	// Stores the six ids (in slot order), sums the parts found in the own lists, then marks
	// the parts of the stored configuration mounted (MarkMountedBaseItems).
	void Assign(const std::int32_t (&ids)[BASE_UNIT_SLOTS]);
	// The summary again from the parts the own lists hold now.
	void ComputeSummary();
	// The own record of a slot's part, found again by its id; null when absent.
	const BaseItemRecord* Part(std::int32_t slot) const;
};

// The configuration the server stores, and the base lab's working view of it.
extern BaseUnitConfig StoredBaseUnit;
extern BaseUnitConfig BaseLabView;

// The view becomes a copy of the stored configuration.
void LoadBaseUnitView();
