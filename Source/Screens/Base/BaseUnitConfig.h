#pragma once
// The home base's configuration: the six base parts it mounts, as the server stores it and
// as the base lab's view shows it, with the summed values of its parts; the base lab's six
// slot lists built from the own base parts, and the checks and request of applying a view.
// Portable: no Windows header.
#include <cstdint>

#include "Screens/Items/BaseItems.h"

// The slots in the order the server sends their ids.
enum BaseUnitSlot : std::int32_t {
	BASE_SLOT_BODY,  // an own list-'*' part
	BASE_SLOT_ARM,   // the others: own list-'+' parts whose type is the slot number
	BASE_SLOT_BACK,
	BASE_SLOT_BOOSTER,
	BASE_SLOT_FRONT,
	BASE_SLOT_TOP,
	BASE_UNIT_SLOTS
};

// The slot a list-'+' part of a type goes to; -1 for a type outside 1 to 5.
std::int32_t BaseSlotOfType(std::int32_t type);
// A slot's name ("BODY", "ARM", ...) and its icon frame of "기지-icon.bmp"; null and -1
// outside the six slots.
const char* BaseSlotName(std::int32_t slot);
std::int32_t BaseSlotIcon(std::int32_t slot);

struct BaseUnitConfig {
	BaseItemRecord summary;  // the summed values of the mounted parts
	std::int32_t partIds[BASE_UNIT_SLOTS] = {};  // 0 for an empty slot

	// Stores the six ids (in slot order), sums the parts found in the own lists, then marks
	// the parts of the stored configuration mounted (MarkMountedBaseItems).
	void Assign(const std::int32_t (&ids)[BASE_UNIT_SLOTS]);
	// The summary again from the parts the own lists hold now.
	void ComputeSummary();
	// The own record of a slot's part, found again by its id each time (the own lists move
	// their records as parts come and go); null when absent.
	const BaseItemRecord* Part(std::int32_t slot) const;
};

// The configuration the server stores, and the base lab's working view of it.
extern BaseUnitConfig StoredBaseUnit;
extern BaseUnitConfig BaseLabView;

// The base lab's list of one slot: the own parts that fit it, in the own lists' order.
struct BaseLabList {
	static constexpr std::int32_t CAPACITY = 51;
	BaseItemRecord records[CAPACITY];
	std::int32_t count = 0;
	// The record of a row; null outside 0 to count - 1.
	const BaseItemRecord* At(std::int32_t row) const;
	// The row of an id, or -1.
	std::int32_t RowOf(std::int32_t id) const;
};
extern BaseLabList BaseLabLists[BASE_UNIT_SLOTS];

// The six lists cleared and filled again: every live own body into BODY, every live own
// list-'+' part into the slot of its type; a part of another type goes nowhere.
void BuildBaseLabLists();
// The view becomes a copy of the stored configuration and the preview's slots select its
// parts (RobotPreview::SetPart); a slot without a part is left unequipped on row 0.
void LoadBaseUnitView();
// After a selection changed: the equipped slots' selected records become the view's parts
// (0 for the others), and the preview shows them.
void RefreshBaseView();

// Why ApplyBaseConfig did not send.
enum class BaseApplyResult {
	Sent,
	LevelTooLow,      // notice 72
	LoadOutOfRange,   // notice 73: the summed load is not 1 to 300
	BoosterNeedsBack, // notice 74
	Unchanged,        // the view is the stored configuration: nothing to send
};
// The maximum summed load of a base.
constexpr std::int32_t BASE_LOAD_LIMIT = 300;
// The apply button: the level, load and BACK-before-BOOSTER checks over the equipped
// slots' selected records (a refusal shows its notice for 1500 ms), then the lab request
// with the six ids unless they are the stored ones.
BaseApplyResult ApplyBaseConfig();
// The summed load of the equipped slots' selected records, as the apply check and the
// screen's warning see it.
std::int32_t EquippedBaseLoad();
