/*
 * Keeps the ids of the mounted base parts and the summed values of their records. Assign copies
 * the ids, sums again and then marks the mounted items; Part looks each id up anew, so a part that
 * has left the own lists drops out at the next ComputeSummary.
 */
#include "Screens/BaseUnitConfig.h"

BaseUnitConfig StoredBaseUnit;
BaseUnitConfig BaseLabView;

const BaseItemRecord* BaseUnitConfig::Part(std::int32_t slot) const
{
	if (slot < 0 || slot >= BASE_UNIT_SLOTS)
		return nullptr;
	return FindOwnBaseItem(slot == BASE_SLOT_BODY ? BASE_LIST_BODIES : BASE_LIST_PARTS, partIds[slot]);
}

void BaseUnitConfig::Assign(const std::int32_t (&ids)[BASE_UNIT_SLOTS])
{
	for (std::int32_t slot = 0; slot < BASE_UNIT_SLOTS; ++slot)
		partIds[slot] = ids[slot];
	ComputeSummary();
	MarkMountedBaseItems();
}

void BaseUnitConfig::ComputeSummary()
{
	// Starts from a blank record so that repeated calls do not add up.
	summary = BaseItemRecord{};
	for (std::int32_t slot = 0; slot < BASE_UNIT_SLOTS; ++slot) {
		const BaseItemRecord* part = Part(slot);
		if (part == nullptr)
			continue;
		summary.load += part->load;
		switch (slot) {
		case BASE_SLOT_BODY: summary.a1 += part->a1; break;
		case BASE_SLOT_ARM:
			summary.a1 += part->a1;
			summary.b2 += part->b2;
			summary.b1 += part->b1;
			summary.b3 += part->b3;
			summary.b5 += part->b5;
			// Assigned, not added: only the arm supplies b7 and b6.
			summary.b7 = part->b7;
			summary.b6 = part->b6;
			break;
		case BASE_SLOT_BACK:
		case BASE_SLOT_FRONT: summary.baseValue += part->baseValue; break;
		case BASE_SLOT_BOOSTER: summary.s2 += part->s2; break;
		case BASE_SLOT_TOP: summary.a2 += part->a2; break;
		default: break;
		}
	}
}

void LoadBaseUnitView()
{
	BaseLabView = StoredBaseUnit;
}
