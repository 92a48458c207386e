// The base messages: the own base parts ('M' bodies, 'N' the other parts), the shop's
// offer of them (the item list message's '*' and '+', handed on as a payload that begins
// with that byte) and the stored base configuration ('L').
#include "Core/Data/TextTable.h"
#include "Core/Util/KrExceptions.h"
#include "Net/MessageHandlers.h"
#include "Screens/Base/BaseUnitConfig.h"
#include "Screens/Items/BaseItems.h"
#include "Screens/ScreenState.h"
#include "Ui/Notice.h"

namespace {

constexpr std::uint32_t CONFIG_STORED_SLOT = 1544;
constexpr std::uint32_t CONFIG_STORED_MS = 1500;

kr::PacketReader AfterType(const Payload& payload)
{
	return kr::PacketReader(payload.Begin() + 1, payload.Begin() + payload.Size());
}

// The item list message hands its '*' and '+' records on from its second byte: that byte,
// in the place of 'M' or 'N', makes the record a shop offer.
bool IsShopOffer(const Payload& payload)
{
	const std::uint8_t type = payload.Byte(0);
	return type == BASE_LIST_BODIES || type == BASE_LIST_PARTS;
}

}  // namespace

void ReadBaseItemList(kr::PacketReader& reader, bool listB, bool append)
{
	BaseItemRecord record;
	try {
		record.Read(reader, listB);
	} catch (const kr::NotEnoughSpaceException&) {
		return;  // a name longer than the record holds: the record is refused
	}
	const std::int32_t list = listB ? BASE_LIST_PARTS : BASE_LIST_BODIES;
	if (append)
		AddBaseItem(list, record);
	else
		UpdateBaseItem(list, record);
}

void OnBaseItemListA(const Payload& payload)
{
	kr::PacketReader reader = AfterType(payload);
	ReadBaseItemList(reader, false, IsShopOffer(payload));
}

void OnBaseItemListB(const Payload& payload)
{
	kr::PacketReader reader = AfterType(payload);
	ReadBaseItemList(reader, true, IsShopOffer(payload));
}

void OnBaseDeck(const Payload& payload)
{
	std::int32_t ids[BASE_UNIT_SLOTS];
	for (std::size_t slot = 0; slot < BASE_UNIT_SLOTS; ++slot)
		ids[slot] = static_cast<std::int32_t>(payload.Number(1 + 2 * slot, 2));
	StoredBaseUnit.Assign(ids);
	LoadBaseUnitView();
	if (ScreenState == SCREEN_BASE_LAB)
		ShowNotice(CONFIG_STORED_MS, GameTextTable.CText(CONFIG_STORED_SLOT));
}
