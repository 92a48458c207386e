// The inventory tables by category: the own inventory in its level order, the lab's part
// lists with their mount marks, the resource list, and the shared payload cursor.
#include "Screens/Items/ItemTables.h"

#include <algorithm>
#include <utility>

#include "Core/Shell/ShellTrace.h"
#include "Core/Util/KrExceptions.h"
#include "Net/Base95.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "Screens/MenuScreenServices.h"
#include "Screens/Remodel/RemodelRules.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenState.h"
#include "Screens/ShopSelections.h"

ItemTable OwnItems;
ItemTable LabParts;
ItemList ResourceList;
ItemRecord EmptyItemRecord;
ItemCursor SharedItemCursor;

namespace {

constexpr std::int32_t LAST_RECORD = static_cast<std::int32_t>(ITEM_TABLE_RECORDS) - 1;  // 300
constexpr std::int32_t PART_CAPACITY = 150;
constexpr std::int32_t EXTRA_CAPACITY = 300;
constexpr std::int32_t KIND_EXTRA = 35;  // '#'
// The part of the design whose '"' part sets its attack class by the body's s3.
constexpr std::int32_t CLASS_BY_BODY_CATALOG_NO = 3502;
constexpr std::int32_t LIGHT_BODY_S3 = 10;

bool IsItemKind(std::int32_t kind)
{
	return kind >= ITEM_KIND_FIRST && kind <= ITEM_KIND_LAST;
}

// The own category of a kind, which the caller has checked.
ItemRecord* Category(ItemTable& table, std::int32_t kind)
{
	return table.records[kind - ITEM_KIND_FIRST];
}

bool SameName(const ItemRecord& a, const ItemRecord& b)
{
	return a.name.Count() == b.name.Count() && std::equal(a.name.begin(), a.name.end(), b.name.begin());
}

// '#' items of these types (the consumables and the runes) cannot be picked in the lab.
// The category decides, not the record's kind: the resource shop files every record
// under '#'.
bool IsLabPickable(std::uint32_t category, const ItemRecord& record)
{
	if (category != static_cast<std::uint32_t>(KIND_EXTRA - ITEM_KIND_FIRST))
		return true;
	switch (record.type) {
	case 7:
	case 8:
	case 11:
	case 12:
	case RUNE_ITEM_TYPE: return false;
	default: return true;
	}
}

// The set whose designs the lab shows (0 for a value outside the three sets).
std::int32_t CurrentAssemblySet()
{
	constexpr std::int32_t SETS = ROBOT_ASSEMBLY_COUNT / ROBOTS_PER_SET;
	return AssemblySet >= 0 && AssemblySet < SETS ? AssemblySet : 0;
}

ItemRecord* FindInCategory(ItemRecord* records, std::int32_t id)
{
	if (id == 0)
		return nullptr;
	for (std::int32_t i = 0; i <= LAST_RECORD && records[i].id != 0; ++i)
		if (records[i].id == id)
			return &records[i];
	return nullptr;
}

// The own list of the shown trade screen follows a new own record of category c that
// ended at position p.
void FollowNewOwnItem(std::int32_t c, std::int32_t p)
{
	const std::int32_t count = OwnItems.counts[c];
	if (ScreenState == SCREEN_MULTI_EXCHANGE_SHOP && TheMultiExchangeShop != nullptr) {
		TheMultiExchangeShop->OnOwnItemStored(c, p);
	} else if (ScreenState == SCREEN_EXCHANGE_SHOP && TheExchangeShop != nullptr) {
		TheExchangeShop->SelectOwnIndex(c, p);
		if (p > 0 && p < count)
			ExchangeCursor.rememberedRow[c] = p;
	}
}

}  // namespace

std::int32_t CategoryCapacity(std::int32_t kind)
{
	if (kind == KIND_EXTRA)
		return EXTRA_CAPACITY;
	return IsItemKind(kind) ? PART_CAPACITY : 0;
}

std::int32_t SortNewOwnItem(std::int32_t category, std::int32_t position)
{
	if (category < 0 || category >= static_cast<std::int32_t>(ITEM_CATEGORY_COUNT))
		return position;
	std::int32_t& count = OwnItems.counts[category];
	count = std::clamp(count, 0, static_cast<std::int32_t>(ITEM_TABLE_RECORDS));
	ItemRecord* records = OwnItems.records[category];
	// One pass that sinks the last record below every greater key and every equal key of
	// another name; it stops behind the first equal key with the same name.
	std::int32_t swaps = 0;
	for (std::int32_t j = count - 1; j >= 1; --j) {
		ItemRecord& before = records[j - 1];
		ItemRecord& last = records[j];
		if (before.levelReq < last.levelReq)
			break;
		if (before.levelReq == last.levelReq && SameName(before, last))
			break;
		std::swap(before, last);
		++swaps;
	}
	return position - swaps;
}

std::int32_t UpsertOwnItem(std::int32_t kind, const ItemRecord& record)
{
	if (!IsItemKind(kind))
		return '"';
	const std::int32_t c = kind - ITEM_KIND_FIRST;
	const std::int32_t n = CategoryCapacity(kind);
	ItemRecord* records = OwnItems.records[c];

	// A record the player already owns is replaced in place, keeping its mount mark.
	for (std::int32_t i = 0; i < n; ++i) {
		if (records[i].id != record.id)
			continue;
		const std::uint8_t inUse = records[i].inUse;
		const std::int32_t oldKey = records[i].levelReq;
		records[i] = record;
		records[i].inUse = inUse;
		// A changed level key would break the order the lists rely on: the record is taken
		// out and sorted in again as a new one.
		const std::int32_t count = std::clamp(OwnItems.counts[c], 0, n);
		if (record.levelReq != oldKey && i < count) {
			std::rotate(records + i, records + i + 1, records + count);
			SortNewOwnItem(c, count - 1);
		}
		return ' ';
	}

	for (std::int32_t i = 0; i < n; ++i) {
		if (records[i].id != 0)
			continue;
		records[i] = record;
		++OwnItems.counts[c];
		const std::int32_t p = SortNewOwnItem(c, i);
		FollowNewOwnItem(c, p);
		return ' ';
	}
	return '"';
}

void RemoveOwnItem(std::int32_t kind, std::int32_t id)
{
	if (!IsItemKind(kind))
		return;
	const std::int32_t c = kind - ITEM_KIND_FIRST;
	ItemRecord* records = OwnItems.records[c];
	for (std::int32_t i = 0; i < LAST_RECORD && records[i].id != 0; ++i) {
		if (records[i].id != id)
			continue;
		for (std::int32_t k = i; k < LAST_RECORD; ++k)
			records[k] = records[k + 1];
		std::int32_t& count = OwnItems.counts[c];
		count = std::clamp(count - 1, 0, LAST_RECORD);
		records[count].id = 0;
		records[count].catalogNo = 0;
		return;
	}
}

ItemRecord* FindOwnItem(std::int32_t kind, std::int32_t id)
{
	if (!IsItemKind(kind))
		return nullptr;
	return FindInCategory(Category(OwnItems, kind), id);
}

void InitInventoryLists()
{
	EmptyItemRecord = ItemRecord{};
	for (auto& category : OwnItems.records)
		for (ItemRecord& record : category)
			record = EmptyItemRecord;
	for (std::int32_t& count : OwnItems.counts)
		count = 0;
}

void MarkMountedParts()
{
	for (auto& category : OwnItems.records)
		for (ItemRecord& record : category)
			record.inUse = 0;
	for (const RobotAssembly& design : RobotAssemblies) {
		ItemRecord* parts[ASSEMBLY_PART_GROUPS] = {};
		for (std::int32_t g = 0; g < ASSEMBLY_PART_GROUPS; ++g) {
			parts[g] = FindInCategory(OwnItems.records[g], design.partId[g]);
			if (parts[g] != nullptr)
				parts[g]->inUse = 1;
		}
		ItemRecord* body = parts[0];
		ItemRecord* weapon = parts[2];
		if (weapon != nullptr && body != nullptr && weapon->catalogNo == CLASS_BY_BODY_CATALOG_NO)
			weapon->b6 = body->s3 < LIGHT_BODY_S3 ? ' ' : '"';
	}
}

void ResetLabPartLists()
{
	TraceShellStep("ResetLabPartLists");
	ItemRecord empty = EmptyItemRecord;
	empty.labFlag = 1;
	for (auto& category : LabParts.records)
		for (ItemRecord& record : category)
			record = empty;
	for (std::int32_t& count : LabParts.counts)
		count = 0;
}

void BuildLabPartLists()
{
	TraceShellStep("BuildLabPartLists");
	// The lab's copy of every live own record, unmarked.
	for (std::uint32_t c = 0; c < ITEM_CATEGORY_COUNT; ++c) {
		std::int32_t& count = LabParts.counts[c];
		count = std::clamp(count, 0, static_cast<std::int32_t>(ITEM_TABLE_RECORDS));
		for (const ItemRecord& own : OwnItems.records[c]) {
			if (own.id == 0)
				continue;
			if (count >= static_cast<std::int32_t>(ITEM_TABLE_RECORDS))
				break;
			ItemRecord& lab = LabParts.records[c][count++];
			lab = own;
			lab.assemblyNo = 0;
			lab.inUse = 0;
			lab.labFlag = IsLabPickable(c, own) ? 1 : 0;
		}
	}

	// The parts the designs of the current set mount, and those designs' summaries.
	const std::int32_t first = CurrentAssemblySet() * ROBOTS_PER_SET;
	for (std::int32_t d = first; d < first + ROBOTS_PER_SET; ++d) {
		RobotAssembly& design = RobotAssemblies[d];
		for (std::int32_t g = 0; g < ASSEMBLY_PART_GROUPS; ++g) {
			ItemRecord* lab = FindInCategory(LabParts.records[g], design.partId[g]);
			if (lab == nullptr)
				continue;
			lab->assemblyNo = d + 1;
			lab->inUse = 1;
			lab->labFlag = 0;
		}
		design.ComputeSummary();
	}

	MarkMountedParts();
	ResetLabSelections();
}

void ResetResourceList()
{
	TraceShellStep("ResetResourceList");
	for (ItemRecord& record : ResourceList.records)
		record = EmptyItemRecord;
	ResourceList.count = 0;
}

void BuildResourceList()
{
	TraceShellStep("BuildResourceList");
	for (const ItemRecord& own : OwnItems.records[KIND_EXTRA - ITEM_KIND_FIRST]) {
		if (own.id == 0)
			break;
		if (own.type != RUNE_ITEM_TYPE)
			continue;
		ResourceList.count = std::clamp(ResourceList.count, 0, LAST_RECORD);
		ResourceList.records[ResourceList.count++] = own;
	}
}

// --- routing of a received record ----------------------------------------------------------

namespace {

// The player's own record, by the screen shown.
void ApplyOwnItem(const ItemRecord& record)
{
	switch (ScreenState) {
	case SCREEN_MULTI_EXCHANGE_SHOP:
		UpsertOwnItem(record.kind, record);
		if (TheMultiExchangeShop != nullptr)
			TheMultiExchangeShop->AddReceivedRecord(record.kind, record);
		break;
	case SCREEN_REMODEL:
		// The remodel screen works on the record; the inventory keeps the old one until the
		// remodel is done.
		KeepRemodelRecord(record);
		break;
	case SCREEN_RESOURCE_SHOP:
		// Everything bought here is a resource, whatever kind the record says.
		UpsertOwnItem(KIND_EXTRA, record);
		if (record.type == RUNE_ITEM_TYPE) {
			ResourceList.count = std::max(ResourceList.count, 0);
			if (ResourceList.count < static_cast<std::int32_t>(ITEM_TABLE_RECORDS))
				ResourceList.records[ResourceList.count++] = record;
		}
		break;
	case SCREEN_EXCHANGE_SHOP:
		UpsertOwnItem(record.kind, record);
		if (TheExchangeShop != nullptr)
			TheExchangeShop->SelectOwnRecord(record.kind, ItemRecord::CopyFrom(record));
		break;
	default: UpsertOwnItem(record.kind, record); break;
	}
}

}  // namespace

void ApplyItemRecord(const ItemRecord& record, std::int32_t target, std::int32_t a, std::int32_t b)
{
	const std::int32_t category = record.kind - ITEM_KIND_FIRST;
	switch (target) {
	case 0: ApplyOwnItem(record); break;
	case 1:
		// Parts of the original line are never offered in the shops.
		if (!IsOriginalOnly(record))
			LabShop::AddItem(record.kind, record);
		break;
	case 2:
		if (TheMultiExchangeShop != nullptr)
			TheMultiExchangeShop->OnItemRecord(record, category, a, b);
		break;
	case 3:
		if (!IsOriginalOnly(record))
			RemodelShop::AddItem(record.kind, record);
		break;
	case 4:
		if (TheExchangeShop != nullptr)
			TheExchangeShop->AddEntry(category, record, b);
		break;
	default: break;
	}
}

// --- the shared payload cursor -------------------------------------------------------------

namespace {

std::uint32_t ReadCursorNumber(int digits)
{
	ItemCursor& cursor = SharedItemCursor;
	const std::size_t n = static_cast<std::size_t>(digits);
	if (cursor.data == nullptr || cursor.index > cursor.size || cursor.size - cursor.index < n)
		throw kr::NotEnoughSourceException{};
	const std::uint32_t value = base95::Decode(cursor.data + cursor.index, digits);
	cursor.index += n;
	return value;
}

}  // namespace

std::uint32_t ReadCursorNumber2() { return ReadCursorNumber(2); }
std::uint32_t ReadCursorNumber4() { return ReadCursorNumber(4); }
std::uint32_t ReadCursorNumber5() { return ReadCursorNumber(5); }
