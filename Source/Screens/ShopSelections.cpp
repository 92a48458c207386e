#include "Screens/ShopSelections.h"

#include "Core/Data/TextTable.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Net/ShopRequests.h"
#include "Ui/Notice.h"

namespace {

constexpr std::uint32_t REFUSAL_SOUND = 29;
constexpr std::int32_t UNSELLABLE_CATALOGUE_NO = 8000;
constexpr std::uint32_t UNSELLABLE_NOTICE_SLOT = 89;
constexpr std::uint32_t UNSELLABLE_NOTICE_MS = 8000;
constexpr std::uint32_t MOUNTED_NOTICE_SLOT = 90;
constexpr std::uint32_t MOUNTED_NOTICE_MS = 3000;
constexpr char BUY = ' ';
constexpr char SELL = '!';

void Refuse(std::uint32_t slot, std::uint32_t durationMs)
{
	PlaySoundById(REFUSAL_SOUND, nullptr);
	ShowNotice(durationMs, GameTextTable.CText(slot));
}

}  // namespace

std::int32_t SelectedResourceIndex = 1;
std::wstring ResourceNames[RESOURCE_COUNT + 1];
BaseShopSelection BaseShop;

kr::RangeW ResourceName(std::int32_t index)
{
	if (index < 1 || index > RESOURCE_COUNT)
		return kr::RangeW(L"");
	const std::wstring& name = ResourceNames[index];
	return kr::RangeW(name.data(), name.data() + name.size());
}

void BaseShopBuyOrSell()
{
	if (BaseShop.side == BaseShopSelection::OWN_SIDE) {
		if (BaseShop.ownCatalogNo == UNSELLABLE_CATALOGUE_NO) {
			Refuse(UNSELLABLE_NOTICE_SLOT, UNSELLABLE_NOTICE_MS);
			return;
		}
		if (BaseShop.ownMounted) {
			Refuse(MOUNTED_NOTICE_SLOT, MOUNTED_NOTICE_MS);
			return;
		}
		SendShopAction(SELL, BaseShop.list, BaseShop.ownRecord, 0);
		return;
	}
	SendShopAction(BUY, BaseShop.list, BaseShop.shopRecord, 0);
}

BaseItemRemoval LastBaseItemRemoval;

void OnBaseItemRemoved(std::int32_t result, std::int32_t list, std::int32_t id)
{
	LastBaseItemRemoval = {result, list, id, LastBaseItemRemoval.calls + 1};
	if (result == ' ')
		PlaySoundById(9, nullptr);
	else if (result == '!' && list != 0)
		PlaySoundById(10, nullptr);
}
