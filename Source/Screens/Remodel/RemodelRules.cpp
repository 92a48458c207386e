// The remodel button's rules and confirmation, and the commit of the remodel's records.
#include "Screens/Remodel/RemodelRules.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "Core/Data/TextTable.h"
#include "Net/AddDialog.h"
#include "Screens/Items/ItemTables.h"
#include "Screens/Shops/LabShops.h"
#include "Screens/Shops/ShopPanel.h"
#include "Ui/Dialogs/ConfirmLines.h"
#include "Ui/Notice.h"

std::int32_t RemodelMode = REMODEL_ENHANCE;
RemodelRequestFields RemodelRequest;
std::vector<ItemRecord> RemodelWorkingCopies;
std::int32_t RemodelWorkingKind = -1;
std::int32_t RemodelConsumedId = 0;

namespace {

constexpr std::int32_t CONSUMABLE_CATEGORY = 3;  // the '#' items a remodel uses up
constexpr std::int32_t DIALOG_CODE = 43;
constexpr std::int32_t DIALOG_X = 445;
constexpr std::int32_t DIALOG_Y = 334;

constexpr std::uint32_t RUNE_MISSING_TEXT = 1860;   // the remover needs a rune on the part
constexpr std::uint32_t RUNE_PRESENT_TEXT = 1861;   // the part carries a rune already
constexpr std::uint32_t ITEM_EXPIRES_TEXT = 2385;   // a time-limited special item
constexpr std::uint32_t PART_EXPIRES_TEXT = 2382;   // a time-limited part
constexpr std::uint32_t RISKY_ITEM_TEXT = 460;      // the confirmation's warning
constexpr std::uint32_t RUNE_REFUSED_TEXT = 1542;
constexpr std::uint32_t REMOVER_REFUSED_TEXT = 1543;
constexpr std::uint32_t RUNE_NOTICE_MS = 1500;
constexpr std::uint32_t EXPIRY_NOTICE_MS = 1200;

// Expiry values up to this are no moment of expiry: the record does not expire.
constexpr std::int32_t NO_EXPIRY = 1000;
constexpr std::int32_t HIGH_LEVEL = 100;
constexpr std::int32_t RISKY_FIRST = 6500, RISKY_LAST = 6505;
constexpr std::int32_t RUNE_FIRST = 6700, RUNE_LAST = 6711;
constexpr std::int32_t SPECIAL_TYPE = 12;

bool IsSpecialItemType(std::int32_t type) { return type == 7 || type == 8 || type == 11 || type == 12; }

void Notice(std::uint32_t ms, std::uint32_t slot) { ShowNotice(ms, GameTextTable.CText(slot)); }

bool NameHasHundredMark(const ItemRecord& item)
{
	const kr::RangeW name = item.name.Range();
	return std::wstring_view(name.from, name.Size()).find(L"-100") != std::wstring_view::npos;
}

bool IsKind(std::int32_t kind) { return kind >= ITEM_KIND_FIRST && kind <= ITEM_KIND_LAST; }

}  // namespace

void InitRemodelGlobals()
{
	RemodelWorkingCopies.clear();
	RemodelWorkingKind = -1;
	RemodelConsumedId = 0;
	RemodelMode = REMODEL_ENHANCE;
	RemodelRequest = RemodelRequestFields{};
}

RemodelDialogChoice ChooseRemodelDialog(const ItemRecord& item)
{
	if (item.levelReq > HIGH_LEVEL)
		return {REMODEL_HIGH_LEVEL_DIALOG, false};
	if ((item.catalogNo >= RISKY_FIRST && item.catalogNo <= RISKY_LAST) || NameHasHundredMark(item))
		return {REMODEL_DIALOG, true};
	if (item.type == SPECIAL_TYPE)
		return {REMODEL_SPECIAL_DIALOG, true};
	return {REMODEL_DIALOG, false};
}

std::int32_t RunRemodelAction(const ItemRecord& part, const ItemRecord& item, std::int32_t page)
{
	// An empty list leaves nothing to name in the request.
	if (part.id == 0 || item.id == 0)
		return 0;

	// The rules of the item's type.
	std::int32_t mode = REMODEL_ENHANCE;
	if (item.type == RUNE_ITEM_TYPE) {
		if (item.catalogNo == RUNE_REMOVER_CATALOG_NO) {
			if (part.rune == 0) {
				Notice(RUNE_NOTICE_MS, RUNE_MISSING_TEXT);
				return 0;
			}
			mode = REMODEL_RUNE_OFF;
		} else {
			if (part.rune != 0) {
				Notice(RUNE_NOTICE_MS, RUNE_PRESENT_TEXT);
				return 0;
			}
			mode = REMODEL_RUNE_ON;
		}
	} else if (IsSpecialItemType(item.type)) {
		if (item.expiry > NO_EXPIRY) {
			Notice(EXPIRY_NOTICE_MS, ITEM_EXPIRES_TEXT);
			return 0;
		}
		mode = REMODEL_SPECIAL_ITEM;
	} else if (part.expiry > NO_EXPIRY) {
		Notice(EXPIRY_NOTICE_MS, PART_EXPIRES_TEXT);
		return 0;
	}
	if (IsOriginalOnly(part) || IsOriginalOnly(item)) {
		ShowOriginalPartNotice();
		return 0;
	}

	// The request waits for the confirmation.
	RemodelMode = mode;
	RemodelRequest.partId = part.id;
	RemodelRequest.itemId = item.id;
	RemodelRequest.itemCatalogNo = item.catalogNo;
	RemodelRequest.kind = std::clamp(page, 0, 2) + ITEM_KIND_FIRST;
	const RemodelDialogChoice dialog = ChooseRemodelDialog(item);
	const std::string message = dialog.withMessage ? Cp949Of(GameTextTable.Text(RISKY_ITEM_TEXT)) : std::string();
	AddDialog(dialog.id, DIALOG_CODE, DIALOG_X, DIALOG_Y, kr::RangeA(message.data(), message.data() + message.size()));
	return 2;
}

void KeepRemodelRecord(const ItemRecord& record)
{
	if (!IsKind(record.kind) || record.id == 0)
		return;
	RemodelWorkingKind = record.kind;
	for (ItemRecord& waiting : RemodelWorkingCopies) {
		if (waiting.kind == record.kind && waiting.id == record.id) {
			waiting = record;
			return;
		}
	}
	if (RemodelWorkingCopies.size() >= MAX_REMODEL_WORKING_COPIES) {
		UpsertOwnItem(RemodelWorkingCopies.front().kind, RemodelWorkingCopies.front());
		RemodelWorkingCopies.erase(RemodelWorkingCopies.begin());
	}
	RemodelWorkingCopies.push_back(record);
}

void OnRemodelItemChanged(std::int32_t id)
{
	RemodelConsumedId = id;
	const ItemRecord* item = FindOwnItem('#', id);
	if (item != nullptr && item->type == RUNE_ITEM_TYPE)
		RemodelRefreshItem();
}

void RemodelRefreshItem()
{
	if (RemodelWorkingKind == -1)
		return;
	// A full category keeps the old record; the next inventory from the server brings it.
	for (const ItemRecord& record : RemodelWorkingCopies)
		UpsertOwnItem(record.kind, record);
	RemodelWorkingCopies.clear();
	if (RemodelConsumedId != 0)
		RemoveOwnItem('#', RemodelConsumedId);
	RemodelConsumedId = 0;
	RemodelWorkingKind = -1;
	// The shops' '#' sell selections stay inside the list the used item left.
	if (OwnItems.counts[CONSUMABLE_CATEGORY] > 0)
		LabShopClampAfterSale(CONSUMABLE_CATEGORY);
	if (RemodelShopPanel != nullptr)
		RemodelShopPanel->ClampSellSelection(CONSUMABLE_CATEGORY);
}

void ShowRemodelRefusal()
{
	const std::int32_t asked = RemodelRequest.itemCatalogNo;
	if (asked >= RUNE_FIRST && asked <= RUNE_LAST)
		Notice(RUNE_NOTICE_MS, RUNE_REFUSED_TEXT);
	else if (asked == RUNE_REMOVER_CATALOG_NO)
		Notice(RUNE_NOTICE_MS, REMOVER_REFUSED_TEXT);
}
