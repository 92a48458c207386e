#pragma once
// The item record of every owned or offered item, its wire reading, the inventory tables
// by category with their upkeep, the derived values the screens show, and the stat-line
// descriptors through which the lab and shop screens say which fields each kind shows.
// Portable: no Windows header.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Core/Util/KrArray.h"

#include "Core/Util/KrRange.h"

// The kinds of item: ' ', '!', '"' and '#'.
constexpr std::int32_t ITEM_KIND_FIRST = 32;
constexpr std::int32_t ITEM_KIND_LAST = 35;
constexpr std::uint32_t ITEM_KIND_COUNT = 4;

// The integer fields of a record that a stat line can name. The part blocks: s1 to s3 of
// kind ' ', a1 to a3 of kind '!', b1 to b9 of kind '"'; then the signed stats.
enum class ItemField : std::int32_t {
	None = -1,  // a descriptor slot that shows no field
	Kind,       // 32 to 35
	Rune,       // the part type: 1 to 12 or 74 to 86 name one, anything else none
	LevelReq,
	Load,
	BaseValue,
	S1,
	S2,
	S3,
	A1,
	A2,
	A3,
	B1,
	B2,
	B3,
	B4,  // the companion of stat label 1: with it above 0 the line shows a range
	B5,
	B6,  // the character code that stat label 2 shows on a '"' part
	B7,  // the sub-kind: '!' (33) colours that text differently
	B8,
	B9,
	Regen,
	Hp,
	Ac,
	Damage,
	SRange,
	Range,
	Stat6,
	SpRange,
	Speed,
	Delay,
	Watt,
	Stat11,
	Stat12,
	Stat13,
	Stat14,
	Stat15,
	PDamage,
	Stat17,
	// --- the status panel's level bands: the record's level ---
	Level,
	Count
};

constexpr std::uint32_t ITEM_FIELD_COUNT = static_cast<std::uint32_t>(ItemField::Count);

namespace kr {
class PacketReader;
}

// The 17 signed stats of a record, in memory order; the wire carries 14 of them.
enum ItemStat : std::uint32_t {
	STAT_HP,
	STAT_AC,
	STAT_DAMAGE,
	STAT_SRANGE,
	STAT_RANGE,
	STAT_6,
	STAT_SPRANGE,
	STAT_SPEED,
	STAT_DELAY,
	STAT_WATT,
	STAT_11,
	STAT_12,
	STAT_13,
	STAT_14,
	STAT_15,
	STAT_PDAMAGE,
	STAT_17,
	ITEM_STAT_COUNT
};

static_assert(static_cast<std::uint32_t>(ItemField::Stat17) - static_cast<std::uint32_t>(ItemField::Hp) + 1 == ITEM_STAT_COUNT,
	"the stat fields name the stats in their order");

constexpr std::uint32_t ITEM_NAME_UNITS = 21;

// The head that item records and base item records share: the name and the values from
// the id up to b6, in the order the records are laid out.
struct ItemHead {
	kr::FixedWString<ITEM_NAME_UNITS> name;
	std::int32_t id = 0;  // the instance id; 0 marks an empty slot and ends a category
	std::int32_t price = 0;
	std::int32_t levelReq = 0;  // the player level it needs; the own inventory's order
	std::int32_t load = 0;
	std::int32_t b2 = 0, b1 = 0, b3 = 0, b4 = 0;
	std::int32_t a2 = 0;
	std::int32_t s2 = 0;
	std::int32_t a1 = 0;
	std::int32_t baseValue = 0;
	std::int32_t a3 = 0;
	std::int32_t b5 = 0;
	std::int32_t s3 = 0;
	std::int32_t catalogNo = 0;  // stored one below the wire value
	std::int32_t b7 = 0, b6 = 0;  // byte values

	// Copies the other head; a source name over 21 units throws kr::NotEnoughSpaceException
	// and copies nothing.
	void CopyHead(const ItemHead& other)
	{
		name.CopyFrom(other.name);  // checks the count before anything changes
		*this = other;
	}
	// The CP949 name converted to UTF-16; over 21 units throws kr::NotEnoughSpaceException.
	void SetHeadName(std::string_view cp949);
};

// One item the player owns or is offered: a robot part, a consumable or a rune. Every field
// is 0 in a fresh record; the fields stand in the order the records are laid out.
struct ItemRecord : ItemHead {
	std::int32_t kind = 0;        // 32 to 35
	std::int32_t type = 0;
	std::int32_t s1 = 0;
	std::int32_t b9 = 0;  // a byte value
	std::int32_t b8 = 0;
	std::int32_t regen = 0;  // "Regen": only bonus texts change it
	std::int32_t stats[ITEM_STAT_COUNT] = {};
	std::int32_t level = 0;
	std::int32_t assemblyNo = 0;  // lab part lists: the 1-based design that mounts it, 0 none
	std::int32_t rune = 0;        // rune code: 74 to 86 and 1 to 12 name a rune
	std::int32_t rateA = 0, rateC = 0, rateB = 0;
	std::int32_t expiry = 0;  // above 1000: the moment it expires, seconds since 1970 (UTC)
	std::uint8_t inUse = 0;   // mounted in a design (the shops refuse to sell it)
	std::uint8_t grade = 0;   // the name's last character when 'A' to 'Z', else 0
	std::uint8_t labFlag = 0;

	// The named field of a stat line; 0 for None or a value outside the enumeration.
	std::int32_t Get(ItemField field) const;
	// Does nothing for None or a value outside the enumeration.
	void Set(ItemField field, std::int32_t value);

	std::int32_t Kind() const { return kind; }
	std::int32_t PartType() const { return rune; }
	std::int32_t SubKind() const { return b7; }
	// The value shown with a stat label beside the label's own value (0 when it has none).
	std::int32_t CompanionOf(std::int32_t label) const;

	// --- wire reading: base-95 digits; a payload that ends early throws
	// kr::NotEnoughSourceException, a name over 21 units kr::NotEnoughSpaceException ---
	// Clears the record, stores the kind and reads the head, the kind's block and the tail.
	ItemRecord& Read(kr::PacketReader& reader, std::int32_t recordKind);
	void ReadHead(kr::PacketReader& reader);
	void ReadKindBlock(kr::PacketReader& reader);
	void ReadTail(kr::PacketReader& reader);
	// The CP949 name converted to UTF-16; sets grade from its last character.
	void SetName(std::string_view cp949);

	// Copies every field; a source name over 21 units throws kr::NotEnoughSpaceException.
	void Assign(const ItemRecord& other);
	// Copies the name and the fields from id up to b6.
	void AssignHead(const ItemRecord& other);
	static ItemRecord CopyFrom(const ItemRecord& other);
};

// --- the tables of records by category (kind - 32) ---------------------------------------
constexpr std::uint32_t ITEM_CATEGORY_COUNT = 4;
constexpr std::uint32_t ITEM_TABLE_RECORDS = 301;

// Every category keeps its live records first; the first record whose id is 0 ends it and
// its count is the number of live records.
struct ItemTable {
	ItemRecord records[ITEM_CATEGORY_COUNT][ITEM_TABLE_RECORDS];
	std::int32_t counts[ITEM_CATEGORY_COUNT] = {};
};

struct ItemList {
	ItemRecord records[ITEM_TABLE_RECORDS];
	std::int32_t count = 0;
};

extern ItemTable OwnItems;   // the own inventory, each category sorted by levelReq
extern ItemTable LabParts;   // the lab's copy of the own inventory with mount marks
extern ItemList ResourceList;  // the own '#' items of type 70, for the resource shop
extern ItemRecord EmptyItemRecord;

// Routes a received record: target 0 the own item (by screen), 1 the lab shop list, 2 the
// multi-exchange partner side, 3 the remodel shop list, 4 the exchange shop.
void ApplyItemRecord(const ItemRecord& record, std::int32_t target, std::int32_t a, std::int32_t b);
// ' ' when stored or replaced, '"' when the category is full or the kind outside ' ' to '#'.
std::int32_t UpsertOwnItem(std::int32_t kind, const ItemRecord& record);
void RemoveOwnItem(std::int32_t kind, std::int32_t id);
// Null for id 0, an id not owned or a kind outside ' ' to '#'.
ItemRecord* FindOwnItem(std::int32_t kind, std::int32_t id);
// 150 for ' ', '!' and '"', 300 for '#', 0 otherwise.
std::int32_t CategoryCapacity(std::int32_t kind);
// Moves the new last record of category c (at p) into order; returns its final position.
std::int32_t SortNewOwnItem(std::int32_t category, std::int32_t position);
void InitInventoryLists();
void MarkMountedParts();
// (ResetLabPartLists, BuildLabPartLists, ResetResourceList and BuildResourceList are
// declared in Screens/Items/ItemTables.h.)

// Derived values that several screens show.
std::int32_t ItemEnhanceValue(const ItemRecord& record);
bool ItemNeedsConfirm(const ItemRecord& record);
// Sets the current text colour by the record's expiry, type, grade and level band.
void ItemNameColour(const ItemRecord& record);
// Whether the catalogue number marks a part of the original line (it cannot be enhanced).
bool IsOriginalOnly(const ItemRecord& record);

// The shared cursor some message handlers set over their payload, and its readers; a read
// past the payload's end throws kr::NotEnoughSourceException as a short reader does.
struct ItemCursor {
	const std::uint8_t* data = nullptr;
	std::size_t size = 0;
	std::size_t index = 0;
};
extern ItemCursor SharedItemCursor;
std::uint32_t ReadCursorNumber2();
std::uint32_t ReadCursorNumber4();
std::uint32_t ReadCursorNumber5();

// The part's value that a comparison line sets against the bonus of a stat label, and the
// rate that follows it: label 0 (damage), 4 and 9 (watt) have them; any other label gives
// -1.
std::int32_t PartDerivedStat(const ItemRecord& record, std::int32_t label);
std::int32_t PartRateStat(const ItemRecord& record, std::int32_t label);

// How a stat line shows its two values.
enum class PartStatMode : std::int32_t {
	Plain = 0,       // the first value
	Signed = 1,      // the second value with its sign, some labels as a percentage
	Comparison = 2,  // full width: value, bonus, derived value and rate
	SplitSign = 3,   // the sum: signed when negative, plain otherwise
};

// One stat line: a frame of "mark.bmp" as its label and up to two fields to show.
struct PartStatDescriptor {
	std::int32_t label;
	ItemField first;
	ItemField second;
	PartStatMode mode;
};

// The lines of each kind, indexed by kind - 32.
struct PartStatDescriptorTable {
	std::span<const PartStatDescriptor> kinds[ITEM_KIND_COUNT];
};

// The label of a part type: indexed by the type's index (0 to 12) and kind - 32; an empty
// range shows an empty label.
constexpr std::uint32_t PART_TYPE_LABEL_COUNT = 13;
struct PartTypeLabelTable {
	kr::RangeW labels[PART_TYPE_LABEL_COUNT][ITEM_KIND_COUNT];
};

// The label index of a part type: 0 to 11 for 1 to 12, 0 to 12 for 74 to 86; -1 for any
// other value.
std::int32_t PartTypeLabelIndex(std::int32_t partType);

// --- the catalogue category of a type, which robot units read ---------------------------
// The kind character (' ', '!', '"' or '#') of a catalogue text slot (TextSlotOfMessage of a
// catalogue number): slots outside 201 to 344 give '#'.
std::int32_t ItemCategoryOfType(std::uint32_t slot);

// --- player status: the name and price that the base shop's and base lab's rows show ---
inline kr::RangeW ItemRecordName(const ItemRecord& record) { return record.name.Range(); }
inline std::int32_t ItemRecordPrice(const ItemRecord& record) { return record.price; }

// --- what the battle's status panel and the item panels read of a record's level and rune --

// The level band of a record by its level: above 280 10, above 260 9, above 240 8, above 200
// 7, above 160 6, above 130 5, above 100 4, above 70 3, above 50 2, above 30 1, above 0 0,
// otherwise -1.
std::int32_t ItemLevelBand(const ItemRecord& record);
// The tag of a rune code: "(Ar)" to "(Ps)" for 74 to 85, "(XX)" for any other code.
const wchar_t* RuneTagText(std::int32_t code);
// (The type names, LookupTypeText and FormatTypedName, are Screens/Items/TypeNames.h.)
// The rune icon frame of a code: code - 1 for 1 to 12, code - 74 for 74 and above, the code
// itself otherwise.
std::int32_t ItemTypeIconIndex(std::int32_t code);
