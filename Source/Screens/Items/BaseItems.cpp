/*
 * Decodes base part records from packets and keeps them in two pairs of lists, the shop's offer
 * and the player's own parts. The lists are dense: an id of 0 marks a free record and ends the
 * scans, so inserting takes the first free one and removing closes the gap. Shop records are
 * appended in arrival order, while own records are matched by id and grouped by name. Changes to
 * the shop lists are mirrored in BaseItemCounts, and a new own part is reported to the base shop's
 * view once it has reached its final place. The mounted marks are rebuilt separately from
 * StoredBaseUnit.
 */
#include "Screens/Items/BaseItems.h"

#include <utility>

#include "Core/Shell/ShellTrace.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/TextConv.h"
#include "Net/PacketReader.h"
#include "Screens/Base/BaseShop.h"
#include "Screens/Base/BaseUnitConfig.h"
#include "Screens/ScreenObjects.h"

BaseItemList OwnBaseItems[2];
BaseItemList ShopBaseItems[2];

namespace {

// Both capacities stay below BASE_LIST_RECORDS (51), so a list filled by the functions here still
// has an empty record behind its last live one.
constexpr std::int32_t BODY_CAPACITY = 10;
constexpr std::int32_t PART_CAPACITY = 50;
// A wire base value above this is a negative one sent with 4000 added.
constexpr std::int32_t SIGNED_LIMIT = 3000;
constexpr std::int32_t SIGNED_OFFSET = 4000;

std::int32_t Number2(kr::PacketReader& reader) { return reader.GetNumber2(); }
std::int32_t Number3(kr::PacketReader& reader) { return static_cast<std::int32_t>(reader.GetNumber3()); }
std::int32_t Number4(kr::PacketReader& reader) { return static_cast<std::int32_t>(reader.GetNumber4()); }
std::int32_t Number5(kr::PacketReader& reader) { return static_cast<std::int32_t>(reader.GetNumber5()); }

bool SameName(const BaseItemRecord& a, const BaseItemRecord& b)
{
	// Equal counts are settled first, so that the loop's index is valid in both names.
	if (a.name.Count() != b.name.Count())
		return false;
	for (std::uint32_t i = 0; i < a.name.Count(); ++i) {
		if (a.name[i] != b.name[i])
			return false;
	}
	return true;
}

// The first free slot within the capacity, or -1.
int FirstFree(const BaseItemList& list, std::int32_t capacity)
{
	for (int i = 0; i < capacity; ++i) {
		if (list.records[i].id == 0)
			return i;
	}
	return -1;
}

}  // namespace

void BaseItemRecord::CopyNamedStats(const BaseItemRecord& other) { CopyHead(other); }

void BaseItemRecord::CopyNamedStatsEx(const BaseItemRecord& other)
{
	// The head goes first: if its name does not fit and it throws, the four extra values below are
	// still the old ones.
	CopyNamedStats(other);
	kind = other.kind;
	type = other.type;
	s1 = other.s1;
	mounted = other.mounted;
}

void BaseItemRecord::Read(kr::PacketReader& reader, bool listB)
{
	*this = BaseItemRecord{};
	// The reads follow the order of the values in the packet, and each one moves the reader on, so
	// they cannot be rearranged. An exception midway leaves the record partly filled.
	id = Number2(reader);
	// One digit gives the name's length in bytes, and exactly that many raw bytes follow it.
	const std::uint8_t length = reader.GetDigit();
	const std::uint8_t* text = reader.GetBytes(length);
	SetName(std::string_view(reinterpret_cast<const char*>(text), length));
	type = Number2(reader);
	// The wire number is one higher than the stored one: 1 becomes 0.
	catalogNo = Number2(reader) - 1;
	baseValue = Number2(reader);
	// 3990 becomes -10, while 3000 itself stays 3000.
	if (baseValue > SIGNED_LIMIT)
		baseValue -= SIGNED_OFFSET;
	load = Number2(reader);
	a1 = Number3(reader);
	// These ten values stand in the middle of the record and are sent for list '+' alone. A wrong
	// listB would shift s1, price and levelReq, which follow for both lists; for a body the ten
	// stay 0.
	if (listB) {
		a2 = Number2(reader);
		a3 = Number2(reader);
		b1 = Number2(reader);
		b2 = Number2(reader);
		b3 = Number2(reader);
		b4 = Number2(reader);
		b5 = Number2(reader);
		s2 = Number2(reader);
		b6 = reader.GetDigit();
		b7 = reader.GetDigit();
	}
	s1 = Number4(reader);
	price = Number5(reader);
	levelReq = Number2(reader);
}

int BaseListIndex(std::int32_t list)
{
	if (list == BASE_LIST_BODIES)
		return 0;
	if (list == BASE_LIST_PARTS)
		return 1;
	return -1;
}

std::int32_t BaseListCount(const BaseItemList& list, std::int32_t code)
{
	const std::int32_t capacity = BaseListCapacity(code);
	// A part list with a count of 60 gives 50, a negative count gives 0, and so does an unknown
	// code, whose capacity is 0.
	return list.count < 0 ? 0 : (list.count > capacity ? capacity : list.count);
}

std::int32_t BaseListCapacity(std::int32_t list)
{
	if (list == BASE_LIST_BODIES)
		return BODY_CAPACITY;
	if (list == BASE_LIST_PARTS)
		return PART_CAPACITY;
	return 0;
}

std::int32_t AddBaseItem(std::int32_t list, const BaseItemRecord& record)
{
	const int index = BaseListIndex(list);
	// A record of id 0 would read as a free slot while counted as a live one.
	if (index < 0 || record.id == 0)
		return '"';
	BaseItemList& shop = ShopBaseItems[index];
	const int slot = FirstFree(shop, BaseListCapacity(list));
	if (slot < 0)
		return '"';
	// Ids are not compared here, so the same record added twice takes two slots. The copy comes
	// before the count, which therefore stays right if the copy throws.
	shop.records[slot].CopyNamedStatsEx(record);
	++shop.count;
	// The game-server join reports the offer's counts.
	BaseItemCounts[index] = shop.count;
	return ' ';
}

std::int32_t UpdateBaseItem(std::int32_t list, const BaseItemRecord& record)
{
	const int index = BaseListIndex(list);
	if (index < 0)
		return '!';
	if (record.id == 0)
		return '"';
	BaseItemList& own = OwnBaseItems[index];
	const std::int32_t capacity = BaseListCapacity(list);
	for (int i = 0; i < capacity; ++i) {
		BaseItemRecord& held = own.records[i];
		if (held.id != 0 && held.id == record.id) {
			// The copy below also brings the incoming record's mounted mark, which is 0 after
			// Read, so the held one is put aside and restored.
			const std::int32_t mounted = held.mounted;
			held.CopyNamedStatsEx(record);
			held.mounted = mounted;
			return ' ';
		}
	}
	int slot = FirstFree(own, capacity);
	if (slot < 0)
		return '"';
	// The record must be in its slot before the loop below, which compares names in place.
	own.records[slot].CopyNamedStatsEx(record);
	++own.count;
	// A new part moves up past the parts of other names and stays behind the first one of
	// its own name, so that parts of one name stand together.
	while (slot > 0 && !SameName(own.records[slot - 1], own.records[slot])) {
		// With names A A B held, a new A ends as A A A B, while a new C finds no match and moves
		// to the front: C A A B.
		std::swap(own.records[slot - 1], own.records[slot]);
		--slot;
	}
	// Called with the final index, after the last swap.
	OnOwnBaseItemInserted(index, slot);
	return ' ';
}

bool RemoveBaseItem(std::int32_t list, std::int32_t id)
{
	const int index = BaseListIndex(list);
	if (index < 0 || id == 0)
		return false;
	BaseItemList& own = OwnBaseItems[index];
	const std::int32_t capacity = BaseListCapacity(list);
	std::int32_t at = 0;
	// The scan ends at the id, at the first empty record or at the capacity; the last two mean the
	// id is not held.
	while (at < capacity && own.records[at].id != 0 && own.records[at].id != id)
		++at;
	if (at >= capacity || own.records[at].id == 0)
		return false;
	for (std::int32_t i = at; i + 1 < capacity; ++i)
		own.records[i] = own.records[i + 1];
	// Nothing moves into the last slot, so it would keep a second copy of its record: with ten
	// bodies and index 3 removed, 4 to 9 move to 3 to 8 and 9 is cleared.
	own.records[capacity - 1] = BaseItemRecord{};
	std::int32_t live = 0;
	while (live < capacity && own.records[live].id != 0)
		++live;
	// The records behind the first empty one were never live: the count is what stands
	// before it.
	own.count = live;
	for (std::int32_t i = live; i < capacity; ++i)
		own.records[i] = BaseItemRecord{};
	return true;
}

// The pointer leads into the list itself. Inserting or removing moves records, so after either it
// may show another part.
BaseItemRecord* FindOwnBaseItem(std::int32_t list, std::int32_t id)
{
	const int index = BaseListIndex(list);
	if (index < 0 || id == 0)
		return nullptr;
	for (BaseItemRecord& record : OwnBaseItems[index].records) {
		if (record.id == 0)
			return nullptr;
		if (record.id == id)
			return &record;
	}
	return nullptr;
}

void MarkMountedBaseItems()
{
	for (BaseItemList& list : OwnBaseItems) {
		for (BaseItemRecord& record : list.records)
			record.mounted = 0;
	}
	// An empty slot's part id of 0 finds nothing and is skipped. The body slot is looked up among
	// the bodies, every other slot among the parts.
	for (std::int32_t slot = 0; slot < BASE_UNIT_SLOTS; ++slot) {
		const std::int32_t list = slot == BASE_SLOT_BODY ? BASE_LIST_BODIES : BASE_LIST_PARTS;
		if (BaseItemRecord* part = FindOwnBaseItem(list, StoredBaseUnit.partIds[slot]))
			part->mounted = 1;
	}
}

// The player's own lists are left alone. The counts are reset together with the records because
// AddBaseItem copies the list's count there.
void ResetBaseItemLists()
{
	TraceShellStep("ResetBaseItemLists");
	for (std::int32_t index = 0; index < 2; ++index) {
		ShopBaseItems[index] = BaseItemList{};
		BaseItemCounts[index] = 0;
	}
	BaseShop.ClearShopRows();
}
