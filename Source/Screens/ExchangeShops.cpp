// The exchange shops' texts and requests for their confirmation dialogs.
#include <cstring>
#include <string>

#include "Core/Data/TextTable.h"
#include "Core/Util/TextConv.h"
#include "Net/ShopRequests.h"
// --- the exchange messages ---
#include "Core/Util/WorldCalls.h"
#include "Net/Requests.h"
#include "Net/SessionMessages.h"
#include "Ui/Widgets/EditBox.h"
#include "Screens/WindowOps.h"
#include "Screens/ScreenDraws.h"
#include "Ui/Dialogs/DialogText.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::size_t TEXT_SIZE = 100;  // the shared buffers of the texts, NUL included
constexpr std::int32_t TRADE_CONFIRMATION = 20069;

// Colours of a GOLD amount by its size.
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t BLUE = 0xFF7391DF;
constexpr std::uint32_t GREEN = 0xFF20EE87;
constexpr std::uint32_t YELLOW = 0xFFE4F85A;
constexpr std::uint32_t BROWN = 0xFFD59C5E;
constexpr std::uint32_t RED = 0xFFFF0000;

std::uint32_t GoldColour(std::int32_t amount)
{
	if (amount <= 9999)
		return WHITE;
	if (amount <= 99999)
		return BLUE;
	if (amount <= 999999)
		return GREEN;
	if (amount <= 9999999)
		return YELLOW;
	if (amount <= 99999999)
		return BROWN;
	return RED;
}

// Copies a text into a buffer of TEXT_SIZE bytes, cut at a whole CP949 character.
const char* Store(char (&buffer)[TEXT_SIZE], const std::string& text)
{
	std::size_t length = 0;
	while (length < text.size()) {
		const std::size_t width = kr::isCP949LeadByte(text[length]) ? 2 : 1;
		if (length + width > TEXT_SIZE - 1 || length + width > text.size())
			break;
		length += width;
	}
	std::memcpy(buffer, text.data(), length);
	buffer[length] = '\0';
	return buffer;
}

// The amount in groups of three digits and "GOLD": 1,234,567 GOLD.
std::string GroupedGold(std::int32_t amount)
{
	std::string digits = std::to_string(amount);
	for (std::size_t at = digits.size(); at > 3; at -= 3)
		digits.insert(at - 3, ",");
	return digits + " GOLD";
}

// The offer rule: a plain "%d GOLD" below 10000, grouped digits above.
const char* OfferGold(char (&buffer)[TEXT_SIZE], std::int32_t amount, std::uint32_t& colour)
{
	if (amount <= 0)
		return nullptr;
	colour = GoldColour(amount);
	if (amount <= 9999)
		return Store(buffer, std::to_string(amount) + " GOLD");
	return Store(buffer, GroupedGold(amount));
}

}  // namespace

const char* MultiExchangeShop::PartnerItemNameText(std::int32_t slot) const
{
	if (slot < 0 || slot >= ITEM_SLOTS || partnerItems[slot].empty())
		return nullptr;
	return partnerItems[slot].c_str();
}

const char* MultiExchangeShop::ItemNameText(std::int32_t slot) const
{
	if (slot < 0 || slot >= ITEM_SLOTS || ownItems[slot].empty())
		return nullptr;
	return ownItems[slot].c_str();
}

const char* MultiExchangeShop::FormatPartnerGold(std::int32_t side)
{
	return OfferGold(goldText, side == PARTNER_SIDE ? partnerGold : ownGold, goldColour);
}

void MultiExchangeShop::OnTradeReset()
{
	CConsole::Destroy(TRADE_CONFIRMATION);
}

// The shops' own screens come with the exchange shops; until then they keep who the partner
// is.
void MultiExchangeShop::Reset()
{
	partnerItems[0].clear();
	partnerItems[1].clear();
	partnerItems[2].clear();
	ownItems[0].clear();
	ownItems[1].clear();
	ownItems[2].clear();
	partnerGold = 0;
	ownGold = 0;
	ClearTradeSides();
}

void MultiExchangeShop::OnUserJoined(std::int32_t userId, std::string_view userName, std::int32_t, std::int32_t,
	std::int32_t, std::int32_t, std::int32_t, std::int32_t)
{
	partnerId = userId;
	partnerName.assign(userName);
}

void MultiExchangeShop::OnUserLeft(std::string_view userName)
{
	if (userName == partnerName) {
		partnerId = -1;
		partnerName.clear();
	}
}

// --- the item records that reach the shops (least form until the shops are built) ---------

void MultiExchangeShop::OnOwnItemRecord(const ItemRecord& record)
{
	ownRecords.push_back(record);
}

// --- the exchange messages: the trade sides and the stall as the server reports them ------

namespace {

constexpr std::int32_t AMOUNT_BOX = 40;
constexpr std::int32_t AMOUNT_BOX_X = 260;
constexpr std::int32_t AMOUNT_BOX_Y = 670;
constexpr std::int32_t AMOUNT_BOX_WIDTH = 146;
constexpr std::uint32_t AMOUNT_BOX_COLUMNS = 10;

bool IsOwnId(std::int32_t userId) { return static_cast<std::uint32_t>(userId) == LocalPlayerId; }

// The record's name in CP949, as the trade's texts show it.
std::string NameCP949(const ItemRecord& record)
{
	const kr::RangeW name = record.name.Range();
	std::string out(kr::textconv::MeasureCP949FromWide(name), '\0');
	out.resize(kr::textconv::ConvertCP949FromWide(name, out.data(), static_cast<std::uint32_t>(out.size())));
	return out;
}

}  // namespace

void MultiExchangeShop::OnItemRecord(const ItemRecord& record, std::int32_t category, std::int32_t userId, std::int32_t slot)
{
	if (slot < 0 || slot >= ITEM_SLOTS)
		return;
	const bool own = IsOwnId(userId);
	TradeSlot& target = own ? ownSlots[slot] : partnerSlots[slot];
	target.record = record;
	target.category = category;
	target.used = true;
	(own ? ownItems : partnerItems)[slot] = NameCP949(record);
}

std::int32_t MultiExchangeShop::SetGoldOffer(std::int32_t amount, std::int32_t userId)
{
	if (IsOwnId(userId)) {
		CConsole::Destroy(AMOUNT_BOX);
		ownGold = amount;
		ownOfferSet = true;
	} else {
		partnerGold = amount;
		partnerOfferSet = true;
	}
	return 1;
}

void MultiExchangeShop::OnTradeReset(std::int32_t userId)
{
	OnTradeReset();
	const bool own = IsOwnId(userId);
	TradeSlot* slots = own ? ownSlots : partnerSlots;
	std::string* names = own ? ownItems : partnerItems;
	for (std::int32_t slot = 0; slot < ITEM_SLOTS; ++slot) {
		slots[slot] = TradeSlot{};
		names[slot].clear();
	}
	if (own) {
		ownOfferSet = false;
		ownReady = false;
		if (CConsole::Find(AMOUNT_BOX) == nullptr) {
			if (CEditBox* box = CreateEditBoxById(AMOUNT_BOX, AMOUNT_BOX_X, AMOUNT_BOX_Y, AMOUNT_BOX_WIDTH))
				box->line.limit = AMOUNT_BOX_COLUMNS;
		}
	} else {
		partnerOfferSet = false;
		partnerReady = false;
	}
	resetTick = kr::world().tickCount();
}

void MultiExchangeShop::ClearTradeSides()
{
	for (std::int32_t slot = 0; slot < ITEM_SLOTS; ++slot) {
		ownSlots[slot] = TradeSlot{};
		partnerSlots[slot] = TradeSlot{};
	}
	ownOfferSet = false;
	partnerOfferSet = false;
	ownReady = false;
	partnerReady = false;
}
