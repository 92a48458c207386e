#pragma once
// The parts of the home base: the base item record, its wire reading, and the four lists
// that hold them (the shop's offer and the player's own parts, each a list of bodies '*' and
// a list of the other parts '+') with the operations the messages use on them. The base
// shop and the base lab that show them are in Screens/Base. Portable: no Windows header.
#include <cstdint>
#include <string_view>

#include "Core/Util/KrArray.h"
#include "Screens/Items/ItemRecord.h"

namespace kr {
class PacketReader;
}

constexpr std::uint32_t BASE_ITEM_NAME_UNITS = ITEM_NAME_UNITS;

// One base part: the item record's head (its baseValue signed: a wire value above 3000 is
// stored minus 4000) and the extra values; every field is 0 in a fresh record.
struct BaseItemRecord : ItemHead {
	// --- the extra values ---
	std::int32_t kind = 0;     // always 0 for a base part
	std::int32_t type = 0;     // a list-'+' part's base slot, 1 to 5
	std::int32_t s1 = 0;
	std::int32_t mounted = 0;  // 1 while the stored base configuration mounts it

	// The name and the 18 values; a source name over 21 units throws
	// kr::NotEnoughSpaceException and copies nothing.
	void CopyNamedStats(const BaseItemRecord& other);
	// The same and the extra values.
	void CopyNamedStatsEx(const BaseItemRecord& other);
	// The CP949 name converted to UTF-16; over 21 units throws kr::NotEnoughSpaceException.
	void SetName(std::string_view cp949) { SetHeadName(cp949); }

	// Reads one record of a list ('*' when listB is false, '+' when true) in base-95
	// digits: a payload that ends early throws kr::NotEnoughSourceException, a name over 21
	// units kr::NotEnoughSpaceException. The record is cleared first.
	void Read(kr::PacketReader& reader, bool listB);
};

// The lists by their code.
constexpr std::int32_t BASE_LIST_BODIES = '*';  // 42
constexpr std::int32_t BASE_LIST_PARTS = '+';   // 43
constexpr std::uint32_t BASE_LIST_RECORDS = 51;

// 10 for '*', 50 for '+', 0 otherwise.
std::int32_t BaseListCapacity(std::int32_t list);
// The list index of a code: 0 for '*', 1 for '+', -1 for any other code.
int BaseListIndex(std::int32_t list);
// The code of a list index: '*' for 0, '+' otherwise.
constexpr std::int32_t BaseListCode(int index) { return index == 0 ? BASE_LIST_BODIES : BASE_LIST_PARTS; }

// The live records stand first; the first record whose id is 0 ends the list and its count
// is the number of live records.
struct BaseItemList {
	BaseItemRecord records[BASE_LIST_RECORDS];
	std::int32_t count = 0;
};

// Indexed by list code - '*': 0 the bodies, 1 the other parts.
extern BaseItemList OwnBaseItems[2];   // the player's own base parts
extern BaseItemList ShopBaseItems[2];  // the base shop's offer; BaseItemCounts follows it

// The shop's offer ('4' '*', '4' '+'): the record goes into the list's first free slot and
// the count grows: ' '; a full list, a code other than '*' and '+' or a record of id 0
// (it would read as a free slot) gives '"'.
std::int32_t AddBaseItem(std::int32_t list, const BaseItemRecord& record);
// An own part ('M', 'N'): the record with the same id is replaced, keeping its mounted
// mark; otherwise it takes the first free slot, the count grows and it moves into order,
// and the base shop's view of that list follows the records it showed
// (OnOwnBaseItemInserted). ' ' when stored, '"' when the list is full or the id is 0, '!'
// for a code other than '*' and '+'.
std::int32_t UpdateBaseItem(std::int32_t list, const BaseItemRecord& record);
// A sold own part: the record with that id goes, the following ones move up and the count
// drops; the slot freed at the end is cleared. False when the list holds no such id.
bool RemoveBaseItem(std::int32_t list, std::int32_t id);
// The live records of a list: its count held within the list's capacity.
std::int32_t BaseListCount(const BaseItemList& list, std::int32_t code);
// The own record with that id (scanning up to the first empty one), or null; an id of 0
// or another list code finds nothing.
BaseItemRecord* FindOwnBaseItem(std::int32_t list, std::int32_t id);
// Clears the mounted marks of the own lists and sets them on the six parts of the stored
// base configuration.
void MarkMountedBaseItems();
// Both shop lists emptied (records and counts), and the base shop's view of them back on
// their first rows: the base shop is entered with its lists renewed.
void ResetBaseItemLists();
