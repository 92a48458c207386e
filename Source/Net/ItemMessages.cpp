// The item messages: the four record messages ('/', '0', '1', '2'), the shop lists ('4'),
// the trade results with their status update ('5'), the search notes ('X') and the search
// results with the item removal and the object mark ('[').
#include <cstring>
#include <string_view>

#include "Core/Data/TextTable.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Core/Util/Formatter.h"
#include "Core/Util/KrExceptions.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Status/PlayerStatus.h"
#include "Fs/Status/StatusChanges.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/MessageHandlers.h"
#include "Net/OwnMarkedObject.h"
#include "Net/SessionMessages.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/Items/ItemSearch.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "Screens/Remodel/RemodelRules.h"
#include "Screens/ScreenState.h"
#include "Screens/ShopSelections.h"
#include "Ui/Notice.h"
#include "World/Visual/Visual.h"

namespace {

constexpr std::uint32_t KIND_INFO = '&';  // the chat kind of the item notes
constexpr std::uint32_t REFUSAL_SOUND = 29;
constexpr std::uint32_t NOTICE_MS = 1200;
constexpr std::int32_t KIND_EXTRA = '#';
// The lab shop's and the remodel shop's sub-codes of the list message: the remodel shop's
// stand five above the kinds.
constexpr std::uint8_t REMODEL_FIRST = '%';
constexpr std::uint8_t REMODEL_LAST = '(';
constexpr std::int32_t REMODEL_OFFSET = 5;

// A reader over the payload after its first `skip` bytes.
kr::PacketReader ReaderFrom(const Payload& payload, std::size_t skip)
{
	const std::uint8_t* begin = payload.Bytes(0, skip);
	return kr::PacketReader(begin + skip, payload.Begin() + payload.Size());
}

void AddInfoLine(kr::RangeW text)
{
	SceneChatView::AddMessage(KIND_INFO, nullptr, text);
}

// The text slot with a UTF-16 name in its placeholder, as a chat note.
void AddNamedNote(std::uint32_t slot, kr::RangeW name)
{
	kr::TempWString line = kr::TempWString::InitReserved();
	kr::Formatter(GameTextTable.Text(slot), line).PutText(name).Finish();
	AddInfoLine(kr::RangeW::Of(line));
}

// The refusal notice of a trade result other than success; 0 for a result without one.
std::uint32_t TradeRefusalSlot(std::uint8_t result, std::uint8_t list)
{
	switch (result) {
	case '!': return 1379;
	case '"': return 1361;
	case '#': return list == '4' ? 2850 : 1362;
	case '$': return 1363;
	case '%': return 1364;
	case '&': return 1365;
	case '\'': return 1366;
	case '(': return 1367;
	default: return 0;
	}
}

// '[' '#': an own item the server took away, and the design that mounted it.
void OnItemRemoved(const Payload& payload)
{
	const std::int32_t kind = payload.Digit(2);
	const std::int32_t id = payload.Digit(3);
	const std::uint8_t designByte = payload.Byte(4);
	// A kind outside the four names no category: there is nothing of it to remove.
	if (kind < ITEM_KIND_FIRST || kind > ITEM_KIND_LAST)
		return;
	const ItemRecord* item = FindOwnItem(kind, id);
	if (item == nullptr)
		return;
	AddNamedNote(2569, item->name.Range());
	RemoveOwnItem(kind, id);
	if (designByte == ' ' || kind == KIND_EXTRA)
		return;
	const std::int32_t number = static_cast<std::int32_t>(designByte) - 32;
	if (number < 1 || number > ROBOT_ASSEMBLY_COUNT)
		return;
	RobotAssembly& design = RobotAssemblies[number - 1];
	if (design.name.empty())
		return;
	AddNamedNote(2570, kr::RangeW(design.name.data(), design.name.size()));
	design.Clear();
}

// '[' ')': the object the server marks; the local player's own marks the battle.
void OnObjectMarked(const Payload& payload)
{
	const std::int32_t id = static_cast<std::int32_t>(payload.Number(2, 4));
	const ObjectListGuard lock;
	cObject* object = FindObject(id);
	if (object == nullptr)
		return;
	if (object->visual != nullptr)
		object->visual->flags |= cVisual::SEEN_ONCE;
	if (object->owner == LocalPlayerId)
		OwnMarkedObjectFlag = 1;
}

// '[' '*': one hit of an item search, or without a room the search state and the money.
void OnSearchHit(const Payload& payload)
{
	const std::int32_t room = static_cast<std::int32_t>(payload.Number(2, 2));
	const std::int32_t n = payload.Digit(5);
	if (n < 0)
		throw kr::NotEnoughSourceException{};
	// A longer name is cut to the 29 bytes a hit keeps.
	const std::size_t length = static_cast<std::size_t>(n);
	const std::string_view name = payload.Text(6, length);
	const std::size_t at = 6 + length;
	const std::int32_t value = static_cast<std::int32_t>(payload.Number(at, 2));
	const std::int32_t rate1 = static_cast<std::int32_t>(payload.Number(at + 2, 5));
	const std::int32_t rate2 = static_cast<std::int32_t>(payload.Number(at + 7, 5));
	const std::int32_t rate3 = static_cast<std::int32_t>(payload.Number(at + 12, 3));
	const std::int32_t amount = static_cast<std::int32_t>(payload.Number(at + 15, 5));
	// Room 0 is the totals message: its level is the number of hits, its price the money.
	ItemSearchResult result;
	SetItemSearchName(result, name);
	result.level = value;
	result.price = amount;
	result.roomNo = room;
	result.hpRate = rate1 / 100;
	result.attackRate = rate2 / 100;
	result.wattRate = rate3 / 100;
	AddItemSearchResult(result);
}

}  // namespace

void OnItemRecord(int kind, const Payload& payload)
{
	kr::PacketReader reader = ReaderFrom(payload, 1);
	ItemRecord record;
	record.Read(reader, kind);
	// Applied only once read whole: a short message changes nothing.
	ApplyItemRecord(record, 0, 0, 0);
}

void OnItemListMessage(const Payload& payload)
{
	const std::uint8_t code = payload.Byte(1);
	if (code == '*' || code == '+') {
		// The base item lists read the rest as their own message; its first byte ('*' or '+'
		// rather than 'M' or 'N') tells them to append.
		const Payload rest(payload.Begin() + 1, payload.Size() - 1);
		if (code == '*')
			OnBaseItemListA(rest);
		else
			OnBaseItemListB(rest);
		return;
	}
	std::int32_t target = 0;
	std::int32_t kind = 0;
	if (code >= ITEM_KIND_FIRST && code <= ITEM_KIND_LAST) {
		target = 1;  // the lab shop
		kind = code;
	} else if (code >= REMODEL_FIRST && code <= REMODEL_LAST) {
		target = 3;  // the remodel shop
		kind = code - REMODEL_OFFSET;
	} else {
		return;
	}
	kr::PacketReader reader = ReaderFrom(payload, 2);
	ItemRecord record;
	record.Read(reader, kind);
	ApplyItemRecord(record, target, 0, 0);
}

void OnStatusUpdate(const Payload& payload)
{
	STATUSINFO status;
	ResetStatusInfo(status);
	status.money = static_cast<std::int32_t>(payload.Number(8, 5));
	status.luck = static_cast<std::int32_t>(payload.Number(13, 4));
	const std::uint8_t saleResult = payload.Byte(1);
	const std::uint8_t list = payload.Byte(2);
	const std::int32_t id = static_cast<std::int32_t>(payload.Number(3, 4));
	const std::uint8_t result = payload.Byte(7);
	ApplyPlayerStatus(status);

	// The base shop sells from its two base lists, every other screen from the inventory
	// categories and the lists beside them.
	const bool baseShop = ScreenState == SCREEN_BASE_SHOP;
	const bool listValid = baseShop ? (list == '*' || list == '+') : (list >= ' ' && list <= '4');
	if (!listValid)
		return;
	if (result == ' ') {
		if (ScreenState == SCREEN_REMODEL && list == '#')
			OnRemodelItemChanged(id);
		else if (baseShop)
			OnBaseItemRemoved(saleResult, list, id);
		else
			OnItemSaleResult(saleResult, list, id);
		return;
	}
	const std::uint32_t slot = TradeRefusalSlot(result, list);
	if (slot == 0)
		return;
	PlaySoundById(REFUSAL_SOUND, nullptr);
	ShowNotice(NOTICE_MS, GameTextTable.CText(slot));
}

void OnSearchMessage(const Payload& payload)
{
	if (payload.Byte(1) != '&')
		return;
	const std::int32_t n = payload.Digit(2);
	if (n < 0)
		throw kr::NotEnoughSourceException{};
	const std::size_t length = static_cast<std::size_t>(n);
	const std::string_view text = payload.Text(3, length);
	const std::uint32_t slot = payload.Byte(3 + length) == ' ' ? 2566 : 2565;
	const kr::TempWString line = kr::format(GameTextTable.Text(slot), kr::RangeA(text.data(), text.data() + text.size()));
	AddInfoLine(kr::RangeW::Of(line));
}

void OnSearchResults(const Payload& payload)
{
	switch (payload.Byte(1)) {
	case '#': OnItemRemoved(payload); break;
	case ')': OnObjectMarked(payload); break;
	case '*': OnSearchHit(payload); break;
	default: break;
	}
}
