// The exchange message ('@'): the two-sided trade's slots, offers, resets and
// confirmations, the stall's entries and open state, and the trade's time stamp. Every
// field is read before a screen changes, so a short payload or an over-long item name
// leaves the screens as they were; without its screen object a message does nothing.
#include <algorithm>
#include <ctime>

#include "Core/Data/StringTable.h"
#include "Core/Util/Formatter.h"
#include "Core/Util/KrExceptions.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/MessageHandlers.h"
#include "Net/SessionMessages.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/ScreenDraws.h"
#include "Ui/Notice.h"

namespace {

constexpr std::uint32_t TIME_STAMP_GROUP = 0;
constexpr std::uint32_t TIME_STAMP_INDEX = 117;
// The time stamp's text buffer holds 256 units with its terminating NUL.
constexpr std::uint32_t TIME_STAMP_UNITS = 255;
constexpr std::uint32_t TIME_STAMP_KIND = '&';
constexpr std::int32_t CATEGORIES = 4;

std::int32_t Number4(kr::PacketReader& reader) { return static_cast<std::int32_t>(reader.GetNumber4()); }
std::int32_t Number5(kr::PacketReader& reader) { return static_cast<std::int32_t>(reader.GetNumber5()); }

// The trade's time stamp: the local date and time as a chat line, and a screenshot of the
// next frame to keep it.
void AddTimeStamp()
{
	const std::time_t now = std::time(nullptr);
	std::tm local = {};
	localtime_s(&local, &now);
	kr::TempWString text;
	kr::Formatter formatter(GameStringTable.Text(TIME_STAMP_GROUP, TIME_STAMP_INDEX), text);
	formatter.PutInt(local.tm_year + 1900)
		.PutInt(local.tm_mon + 1)
		.PutInt(local.tm_mday)
		.PutInt(local.tm_hour)
		.PutInt(local.tm_min);
	formatter.Finish();
	const std::uint32_t units = std::min<std::uint32_t>(text.Count(), TIME_STAMP_UNITS);
	SceneChatView::AddMessage(TIME_STAMP_KIND, nullptr, kr::RangeW(text.Data(), text.Data() + units));
	ScreenShotObject.requested = 1;
}

void Handle(std::uint8_t code, kr::PacketReader& reader)
{
	switch (code) {
	case ' ':
	case '!':
	case '"':
	case '#': {
		const std::int32_t userId = Number4(reader);
		const std::int32_t slot = reader.GetDigit();
		ItemRecord record;
		record.Read(reader, code);
		if (TheMultiExchangeShop != nullptr)
			TheMultiExchangeShop->OnItemRecord(record, code - ITEM_KIND_FIRST, userId, slot);
		break;
	}
	case '$': {
		const std::int32_t userId = Number4(reader);
		const std::int32_t amount = Number5(reader);
		if (TheMultiExchangeShop != nullptr)
			TheMultiExchangeShop->SetGoldOffer(amount, userId);
		break;
	}
	case '%': {
		const std::int32_t userId = Number4(reader);
		if (TheMultiExchangeShop != nullptr)
			TheMultiExchangeShop->OnTradeReset(userId);
		break;
	}
	case '&': {
		const std::uint32_t userId = reader.GetNumber4();
		if (TheMultiExchangeShop != nullptr)
			TheMultiExchangeShop->SetReady(static_cast<std::int32_t>(userId));
		break;
	}
	case '\'': AddTimeStamp(); break;
	case ')': {
		const std::int32_t category = reader.GetDigit();
		const std::int32_t id = reader.GetNumber2();
		const std::int32_t price = Number5(reader);
		if (TheExchangeShop != nullptr && category < CATEGORIES)
			TheExchangeShop->AddOwnItemEntry(category, id, price);
		break;
	}
	case '*': {
		const std::int32_t category = reader.GetDigit();
		const std::int32_t id = reader.GetNumber2();
		if (TheExchangeShop != nullptr && category < CATEGORIES)
			TheExchangeShop->RemoveEntry(category, id);
		break;
	}
	case ',': {
		reader.GetNumber4();  // not used
		const std::int32_t category = reader.GetDigit();
		const std::int32_t price = Number5(reader);
		if (category >= CATEGORIES)
			return;  // no record kind: what follows cannot be read
		ItemRecord record;
		record.Read(reader, ITEM_KIND_FIRST + category);
		if (TheExchangeShop != nullptr)
			TheExchangeShop->AddEntry(category, record, price);
		break;
	}
	case '.':
		if (TheExchangeShop != nullptr)
			TheExchangeShop->stallOpen = true;
		break;
	case '/':
		if (TheExchangeShop != nullptr)
			TheExchangeShop->stallOpen = false;
		break;
	default: break;
	}
}

}  // namespace

void OnExchangeMessage(const Payload& payload)
{
	const std::uint8_t code = payload.Byte(1);
	kr::PacketReader reader(payload.Begin() + 2, payload.Begin() + payload.Size());
	try {
		Handle(code, reader);
	} catch (const kr::NotEnoughSpaceException&) {
		// An item name longer than a record holds: the message is refused.
	}
}
