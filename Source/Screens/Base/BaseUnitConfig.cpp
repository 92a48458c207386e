/*
 * Turns the player's own base items into one list per slot, turns the rows chosen in the preview
 * panels into the working view, and checks that choice before requesting it from the server.
 * BuildBaseLabLists has to run before LoadBaseUnitView, because the panels find a stored id by its
 * row in those lists. After that, RefreshBaseView carries each selection change into BaseLabView,
 * while ApplyBaseConfig reads the panels again and compares them with StoredBaseUnit.
 */
#include "Screens/Base/BaseUnitConfig.h"

#include "Core/Data/TextTable.h"
#include "Fs/Status/PlayerStatus.h"
#include "Net/ShopRequests.h"
#include "Screens/Base/RobotPreview.h"
#include "Ui/Notice.h"

BaseUnitConfig StoredBaseUnit;
BaseUnitConfig BaseLabView;
BaseLabList BaseLabLists[BASE_UNIT_SLOTS];

namespace {

constexpr std::uint32_t APPLY_NOTICE_MS = 1500;
constexpr std::uint32_t LEVEL_NOTICE = 72;
constexpr std::uint32_t LOAD_NOTICE = 73;
constexpr std::uint32_t BOOSTER_NOTICE = 74;

struct SlotLook {
	const char* name;
	std::int32_t icon;
};
constexpr SlotLook SLOT_LOOKS[BASE_UNIT_SLOTS] = {
	{"BODY", 3}, {"ARM", 1}, {"BACK", 4}, {"BOOSTER", 5}, {"FRONT", 2}, {"TOP", 0},
};

std::int32_t ListOfSlot(std::int32_t slot) { return slot == BASE_SLOT_BODY ? BASE_LIST_BODIES : BASE_LIST_PARTS; }

void Append(BaseLabList& list, const BaseItemRecord& record)
{
	// A full list drops further records: with 51 stored, count stays 51 and the 52nd is ignored.
	if (list.count < 0 || list.count >= BaseLabList::CAPACITY)
		return;
	list.records[list.count++] = record;
}

// The record a slot shows as chosen: its selected row while it is equipped.
const BaseItemRecord* EquippedRecord(std::int32_t slot)
{
	if (TheRobotPreview == nullptr)
		return nullptr;
	const RobotPreview::Panel& panel = TheRobotPreview->panels[slot];
	if (!panel.equipped)
		return nullptr;
	const BaseItemRecord* record = BaseLabLists[slot].At(panel.selected);
	return record != nullptr && record->id != 0 ? record : nullptr;
}

}  // namespace

std::int32_t BaseSlotOfType(std::int32_t type)
{
	// Type 0 gives -1, not BODY, since bodies come from their own list; type 3 gives BOOSTER.
	return type >= BASE_SLOT_ARM && type <= BASE_SLOT_TOP ? type : -1;
}

const char* BaseSlotName(std::int32_t slot)
{
	return slot >= 0 && slot < BASE_UNIT_SLOTS ? SLOT_LOOKS[slot].name : nullptr;
}

std::int32_t BaseSlotIcon(std::int32_t slot)
{
	return slot >= 0 && slot < BASE_UNIT_SLOTS ? SLOT_LOOKS[slot].icon : -1;
}

const BaseItemRecord* BaseUnitConfig::Part(std::int32_t slot) const
{
	if (slot < 0 || slot >= BASE_UNIT_SLOTS)
		return nullptr;
	return FindOwnBaseItem(ListOfSlot(slot), partIds[slot]);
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
	// Starting from a fresh record keeps repeated calls from adding the same parts twice.
	summary = BaseItemRecord{};
	for (std::int32_t slot = 0; slot < BASE_UNIT_SLOTS; ++slot) {
		const BaseItemRecord* part = Part(slot);
		// An id the own lists do not hold adds nothing to the summary, though partIds keeps it.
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
			// ARM is the one slot that writes b7 and b6, so they are taken over, not added.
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

const BaseItemRecord* BaseLabList::At(std::int32_t row) const
{
	if (row < 0 || row >= count || row >= CAPACITY)
		return nullptr;
	return &records[row];
}

std::int32_t BaseLabList::RowOf(std::int32_t id) const
{
	// Id 0 marks an empty slot or a cleared record, so it must never match a row.
	if (id == 0)
		return -1;
	for (std::int32_t row = 0; row < count && row < CAPACITY; ++row) {
		if (records[row].id == id)
			return row;
	}
	return -1;
}

void BuildBaseLabLists()
{
	for (BaseLabList& list : BaseLabLists) {
		for (BaseItemRecord& record : list.records)
			record = BaseItemRecord{};
		list.count = 0;
	}
	const BaseItemList& bodies = OwnBaseItems[0];
	// The walk ends at the first record with id 0, so live records must sit together at the front.
	for (std::int32_t i = 0; i < BaseListCount(bodies, BASE_LIST_BODIES) && bodies.records[i].id != 0; ++i)
		Append(BaseLabLists[BASE_SLOT_BODY], bodies.records[i]);
	const BaseItemList& parts = OwnBaseItems[1];
	for (std::int32_t i = 0; i < BaseListCount(parts, BASE_LIST_PARTS) && parts.records[i].id != 0; ++i) {
		const std::int32_t slot = BaseSlotOfType(parts.records[i].type);
		if (slot >= 0)
			Append(BaseLabLists[slot], parts.records[i]);
	}
}

void LoadBaseUnitView()
{
	BaseLabView = StoredBaseUnit;
	if (TheRobotPreview == nullptr)
		return;
	for (std::int32_t slot = 0; slot < BASE_UNIT_SLOTS; ++slot) {
		RobotPreview::Panel& panel = TheRobotPreview->panels[slot];
		// The panel is reset directly because SetPart leaves the row alone when the slot's list is
		// empty.
		if (BaseLabView.partIds[slot] == 0) {
			panel.selected = 0;
			panel.cursor = 0;
			panel.equipped = false;
		} else {
			TheRobotPreview->SetPart(slot, BaseLabView.partIds[slot]);
		}
	}
	// The model is built from BaseLabView, so this must follow the copy above.
	TheRobotPreview->RebuildModel();
}

void RefreshBaseView()
{
	// Slots that are not equipped keep 0 here; without a preview the whole view becomes empty.
	std::int32_t ids[BASE_UNIT_SLOTS] = {};
	for (std::int32_t slot = 0; slot < BASE_UNIT_SLOTS; ++slot) {
		if (const BaseItemRecord* record = EquippedRecord(slot))
			ids[slot] = record->id;
	}
	BaseLabView.Assign(ids);
	if (TheRobotPreview != nullptr)
		TheRobotPreview->RebuildModel();
}

std::int32_t EquippedBaseLoad()
{
	std::int32_t load = 0;
	for (std::int32_t slot = 0; slot < BASE_UNIT_SLOTS; ++slot) {
		if (const BaseItemRecord* record = EquippedRecord(slot))
			load += record->load;
	}
	return load;
}

BaseApplyResult ApplyBaseConfig()
{
	std::int32_t ids[BASE_UNIT_SLOTS] = {};
	for (std::int32_t slot = 0; slot < BASE_UNIT_SLOTS; ++slot) {
		const BaseItemRecord* record = EquippedRecord(slot);
		if (record == nullptr)
			continue;
		// A level equal to the requirement passes; the first slot that fails ends the check.
		if (record->levelReq > UserProfile.level) {
			ShowNotice(APPLY_NOTICE_MS, GameTextTable.CText(LEVEL_NOTICE));
			return BaseApplyResult::LevelTooLow;
		}
		ids[slot] = record->id;
	}
	const std::int32_t load = EquippedBaseLoad();
	// The lower bound refuses a base with nothing equipped. Loads of 120, 100 and 80 pass at 300;
	// one more is refused.
	if (load < 1 || load > BASE_LOAD_LIMIT) {
		ShowNotice(APPLY_NOTICE_MS, GameTextTable.CText(LOAD_NOTICE));
		return BaseApplyResult::LoadOutOfRange;
	}
	// The rule runs one way: BACK without BOOSTER is accepted.
	if (ids[BASE_SLOT_BOOSTER] != 0 && ids[BASE_SLOT_BACK] == 0) {
		ShowNotice(APPLY_NOTICE_MS, GameTextTable.CText(BOOSTER_NOTICE));
		return BaseApplyResult::BoosterNeedsBack;
	}
	bool same = true;
	for (std::int32_t slot = 0; slot < BASE_UNIT_SLOTS; ++slot)
		same = same && ids[slot] == StoredBaseUnit.partIds[slot];
	if (same)
		return BaseApplyResult::Unchanged;
	// The arguments follow the slot order. StoredBaseUnit is not written here, so the same choice
	// counts as changed until the stored ids match it.
	SendLabRequest(ids[BASE_SLOT_BODY], ids[BASE_SLOT_ARM], ids[BASE_SLOT_BACK], ids[BASE_SLOT_BOOSTER],
		ids[BASE_SLOT_FRONT], ids[BASE_SLOT_TOP]);
	return BaseApplyResult::Sent;
}
