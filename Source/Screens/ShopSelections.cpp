#include "Screens/ShopSelections.h"

#include "Core/Sound/SoundSystemCalls.h"

ShopSelection LabShopSelection;
ShopSelection RemodelShopSelection;
std::int32_t SelectedResourceIndex = 1;
std::wstring ResourceNames[RESOURCE_COUNT + 1];

kr::RangeW ResourceName(std::int32_t index)
{
	if (index < 1 || index > RESOURCE_COUNT)
		return kr::RangeW(L"");
	const std::wstring& name = ResourceNames[index];
	return kr::RangeW(name.data(), name.data() + name.size());
}

// --- the item records that reach the lab shop and the remodel shop, and the sale results
// (least form until the shops are built) ---

#include "Screens/ScreenObjects.h"

ItemTable LabShop::lists;
ItemTable RemodelShop::lists;

namespace {

char AddToList(ItemTable& lists, std::int32_t& count, std::int32_t kind, const ItemRecord& record)
{
	const std::int32_t capacity = CategoryCapacity(kind);
	if (capacity == 0 || count < 0 || count >= capacity)
		return '"';
	lists.records[kind - ITEM_KIND_FIRST][count++] = record;
	return ' ';
}

}  // namespace

char LabShop::AddItem(std::int32_t kind, const ItemRecord& record)
{
	if (CategoryCapacity(kind) == 0)
		return '"';
	return AddToList(lists, LabShopBuyCounts[kind - ITEM_KIND_FIRST], kind, record);
}

char RemodelShop::AddItem(std::int32_t kind, const ItemRecord& record)
{
	if (CategoryCapacity(kind) == 0)
		return '"';
	return AddToList(lists, lists.counts[kind - ITEM_KIND_FIRST], kind, record);
}

void OnItemSaleResult(std::int32_t result, std::int32_t kind, std::int32_t id)
{
	if (result == ' ') {
		PlaySoundById(9, nullptr);
	} else if (result == '!' && kind != 0) {
		RemoveOwnItem(kind, id);
		PlaySoundById(10, nullptr);
	}
}
