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

// An item's name followed by its level as a percentage: "name (level%)".
const char* NameWithLevel(char (&buffer)[TEXT_SIZE], const ExchangeItemChoice& item)
{
	if (!item.present)
		return nullptr;
	return Store(buffer, item.name + " (" + std::to_string(item.level) + "%)");
}

// The amount in groups of three digits and "GOLD": 1,234,567 GOLD.
std::string GroupedGold(std::int32_t amount)
{
	std::string digits = std::to_string(amount);
	for (std::size_t at = digits.size(); at > 3; at -= 3)
		digits.insert(at - 3, ",");
	return digits + " GOLD";
}

std::string SlotTemplate(std::uint32_t slot)
{
	const kr::RangeW text = GameTextTable.Text(slot);
	std::string out(kr::textconv::MeasureCP949FromWide(text), '\0');
	out.resize(kr::textconv::ConvertCP949FromWide(text, out.data(), static_cast<std::uint32_t>(out.size())));
	return out;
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

const char* ExchangeShop::SelectedItemNameText()
{
	return owner ? nullptr : NameWithLevel(text, selected);
}

const char* ExchangeShop::OwnItemNameText()
{
	return NameWithLevel(text, own);
}

const char* ExchangeShop::FormatSelectedPrice()
{
	const std::int32_t amount = selected.present ? selected.price : 0;
	if (amount <= 0)
		return nullptr;
	selectedPriceColour = GoldColour(amount);
	if (amount <= 9999)
		return Store(text, std::to_string(amount) + " GOLD");
	// Large prices are written in the text table's units of ten thousand and of a hundred
	// million.
	if (amount <= 99999999) {
		const std::int32_t q = amount / 10000;
		const std::int32_t r = amount % 10000;
		if (r == 0)
			return Store(text, FormatTemplateCP949(SlotTemplate(864), {q}, TEXT_SIZE));
		return Store(text, FormatTemplateCP949(SlotTemplate(865), {q, r}, TEXT_SIZE));
	}
	const std::int32_t e = amount / 100000000;
	const std::int32_t m = (amount % 100000000) / 10000;
	const std::int32_t r = amount % 10000;
	if (m > 0 && r > 0)
		return Store(text, FormatTemplateCP949(SlotTemplate(866), {e, m, r}, TEXT_SIZE));
	if (r > 0)
		return Store(text, FormatTemplateCP949(SlotTemplate(867), {e, r}, TEXT_SIZE));
	if (m > 0)
		return Store(text, FormatTemplateCP949(SlotTemplate(868), {e, m}, TEXT_SIZE));
	return Store(text, FormatTemplateCP949(SlotTemplate(869), {e}, TEXT_SIZE));
}

const char* ExchangeShop::FormatOfferGold()
{
	return OfferGold(text, offerAmount, offerColour);
}

void ExchangeShop::SendRegisterItem()
{
	SendExchangeRequest(')', own.category, own.id, offerAmount, 0, 0, 0, 0);
}

void ExchangeShop::SendStarRequest()
{
	SendExchangeRequest('*', selected.category, selected.id, 0, 0, 0, 0, 0);
}

void ExchangeShop::SendPlusRequest()
{
	SendExchangeRequest('+', selected.category, selected.id, 0, 0, 0, 0, 0);
}

void ExchangeShop::SendCommaRequest()
{
	SendExchangeRequest(',', 0, 0, 0, 0, 0, 0, 0);
}

void ExchangeShop::Reset()
{
	own = ExchangeItemChoice{};
	selected = ExchangeItemChoice{};
	offerAmount = 0;
	ClearStall();
}

void ExchangeShop::OnUserJoined(std::int32_t userId, std::string_view userName, std::int32_t, std::int32_t,
	std::int32_t, std::int32_t, std::int32_t, std::int32_t)
{
	partnerId = userId;
	partnerName.assign(userName);
}

void ExchangeShop::OnUserLeft(std::string_view userName)
{
	if (userName == partnerName) {
		partnerId = -1;
		partnerName.clear();
	}
}

// --- the item records that reach the shops (least form until the shops are built) ---------

void ExchangeShop::OnOwnItemRecord(const ItemRecord& record)
{
	ownRecords.push_back(record);
}

void ExchangeShop::OnOwnItemInserted(std::int32_t category, std::int32_t position)
{
	insertedCategory = category;
	insertedPosition = position;
}

// --- the exchange messages: the stall as the server reports it ---------------------------

namespace {

constexpr std::int32_t CATEGORIES = 4;

}  // namespace

void ExchangeShop::AddEntry(std::int32_t category, const ItemRecord& record, std::int32_t price)
{
	if (category < 0 || category >= CATEGORIES || stallCount >= STALL_ENTRIES)
		return;
	StallEntry& entry = stallEntries[stallCount];
	entry.used = true;
	entry.category = category;
	entry.price = price;
	entry.record = record;
	++stallCount;
	// From the ninth entry on the view shows the last rows.
	stallEnd = stallCount;
	if (stallCount > STALL_ROWS)
		stallFirst = stallEnd - STALL_ROWS;
}

void ExchangeShop::AddOwnItemEntry(std::int32_t category, std::int32_t id, std::int32_t price)
{
	if (category < 0 || category >= CATEGORIES)
		return;
	if (const ItemRecord* record = FindOwnItem(ITEM_KIND_FIRST + category, id))
		AddEntry(category, *record, price);
}

void ExchangeShop::RemoveEntry(std::int32_t category, std::int32_t id)
{
	std::int32_t found = -1;
	for (std::int32_t i = stallCount; i-- > 0;) {
		const StallEntry& entry = stallEntries[i];
		if (entry.used && entry.category == category && entry.record.id == id) {
			found = i;
			break;
		}
	}
	if (found < 0)
		return;
	for (std::int32_t i = found; i + 1 < stallCount; ++i)
		stallEntries[i] = stallEntries[i + 1];
	stallEntries[stallCount - 1] = StallEntry{};
	// The view keeps its place: showing the end, it loses the removed row.
	if (stallEnd == stallCount && stallCount > 0)
		--stallEnd;
	if (stallSelected == stallFirst && stallFirst > 0)
		--stallFirst;
	if (stallSelected == stallEnd && stallSelected > 0)
		--stallSelected;
	--stallCount;
	// The owner of an open stall leaves the room once it is sold out.
	if (stallOpen && stallCount == 0 && owner)
		SendLeaveRequest();
}

void ExchangeShop::ClearStall()
{
	for (StallEntry& entry : stallEntries)
		entry = StallEntry{};
	stallCount = 0;
	stallSelected = 0;
	stallFirst = 0;
	stallEnd = 0;
	stallOpen = false;
}
