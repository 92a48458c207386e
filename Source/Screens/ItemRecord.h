#pragma once
// An item record as the stat lines of the lab and shop screens read it: the record's kind,
// its part type, and its integer fields reached by name, with the derived and rate values
// of a stat and the tables through which the screens say which fields each kind shows.
// Portable: no Windows header.
#include <cstdint>
#include <span>
#include <string>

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

// Every field is 0 in a fresh record.
struct ItemRecord {
	std::int32_t fields[ITEM_FIELD_COUNT] = {};

	// The field's value; 0 for None or a value outside the enumeration.
	std::int32_t Get(ItemField field) const;
	// Does nothing for None or a value outside the enumeration.
	void Set(ItemField field, std::int32_t value);

	std::int32_t Kind() const { return Get(ItemField::Kind); }
	std::int32_t PartType() const { return Get(ItemField::Rune); }
	std::int32_t SubKind() const { return Get(ItemField::B7); }
	// The value shown with a stat label beside the label's own value (0 when it has none).
	std::int32_t CompanionOf(std::int32_t label) const;
};

// The part's value that a comparison line sets against the bonus of a stat label, and the
// rate that follows it. The lab screens define both; until they exist both give 0.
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
// Least forms until the item records keep them: no name, price 0.
inline kr::RangeW ItemRecordName(const ItemRecord&) { return {}; }
inline std::int32_t ItemRecordPrice(const ItemRecord&) { return 0; }

// --- what the battle's status panel reads of items and type names ------------------------
// Least forms until the item records, the rune table and the type-name map grow their own
// homes.

// The level band of a record by its level: above 280 10, above 260 9, above 240 8, above 200
// 7, above 160 6, above 130 5, above 100 4, above 70 3, above 50 2, above 30 1, above 0 0,
// otherwise -1.
std::int32_t ItemLevelBand(const ItemRecord& record);
// The tag of a rune code: "(Ar)" to "(Ps)" for 74 to 85, "(XX)" for any other code.
const wchar_t* RuneTagText(std::int32_t code);
// The name of a type id (empty for an id without one) followed, for a code of 1 to 12 or
// 74 to 86, by that code's rune tag; other codes add nothing.
std::wstring FormatTypedName(std::int32_t typeId, std::int32_t runeCode);
// The text of a type id's text slot; empty for an id without one.
kr::RangeW LookupTypeText(std::int32_t typeId);
// The rune icon frame of a code: code - 1 for 1 to 12, code - 74 for 74 and above, the code
// itself otherwise.
std::int32_t ItemTypeIconIndex(std::int32_t code);
