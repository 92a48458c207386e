// Field access of an item record and the part-type index.
#include "Screens/Items/ItemRecord.h"

#include "Core/Data/TextTable.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/TextConv.h"
#include "Net/PacketReader.h"

namespace {

constexpr std::int32_t RANGE_LABEL = 1;
constexpr std::int32_t LOW_TYPE_FIRST = 1;
constexpr std::int32_t LOW_TYPE_LAST = 12;
constexpr std::int32_t HIGH_TYPE_FIRST = 74;
constexpr std::int32_t HIGH_TYPE_LAST = 86;

}  // namespace

namespace {

// The stored field a stat line names; null for None or a value outside the enumeration.
template <typename Record, typename Int>
Int* FieldOf(Record& r, ItemField field)
{
	// The same switch serves Get with a const record and Set with a mutable one, so a new field
	// case added here becomes readable and writable at once.
	switch (field) {
	case ItemField::Kind: return &r.kind;
	case ItemField::Rune: return &r.rune;
	case ItemField::LevelReq: return &r.levelReq;
	case ItemField::Load: return &r.load;
	case ItemField::BaseValue: return &r.baseValue;
	case ItemField::S1: return &r.s1;
	case ItemField::S2: return &r.s2;
	case ItemField::S3: return &r.s3;
	case ItemField::A1: return &r.a1;
	case ItemField::A2: return &r.a2;
	case ItemField::A3: return &r.a3;
	case ItemField::B1: return &r.b1;
	case ItemField::B2: return &r.b2;
	case ItemField::B3: return &r.b3;
	case ItemField::B4: return &r.b4;
	case ItemField::B5: return &r.b5;
	case ItemField::B6: return &r.b6;
	case ItemField::B7: return &r.b7;
	case ItemField::B8: return &r.b8;
	case ItemField::B9: return &r.b9;
	case ItemField::Regen: return &r.regen;
	case ItemField::Level: return &r.level;
	default: break;
	}
	// Hp to Stat17 run parallel to the stats array, so the distance from Hp is the index: Damage
	// is two past Hp and gives stats[2]. Level follows Stat17 and is answered by the switch above.
	const auto i = static_cast<std::int32_t>(field);
	const auto hp = static_cast<std::int32_t>(ItemField::Hp);
	if (i >= hp && i < hp + static_cast<std::int32_t>(ITEM_STAT_COUNT))
		return &r.stats[i - hp];
	return nullptr;
}

}  // namespace

std::int32_t ItemRecord::Get(ItemField field) const
{
	const std::int32_t* value = FieldOf<const ItemRecord, const std::int32_t>(*this, field);
	return value ? *value : 0;
}

void ItemRecord::Set(ItemField field, std::int32_t value)
{
	if (std::int32_t* stored = FieldOf<ItemRecord, std::int32_t>(*this, field))
		*stored = value;
}

// --- wire reading ------------------------------------------------------------------------

namespace {

constexpr std::int32_t KIND_STANDARD = 32;  // ' '
constexpr std::int32_t KIND_ARM = 33;       // '!'
constexpr std::int32_t KIND_WEAPON = 34;    // '"'
constexpr std::int32_t KIND_EXTRA = 35;     // '#'
// The wire numbers carry no sign, so signed stats travel raised by this amount: 3990 on the wire
// reads as -10, and 4000 as 0.
constexpr std::int32_t SIGNED_STAT_BIAS = 4000;

// The 14 stats on the wire, in their wire order ("Regen" among them); -1 names "Regen".
constexpr std::int32_t WIRE_STATS[] = {STAT_HP, STAT_AC, STAT_DAMAGE, STAT_SRANGE, STAT_RANGE, STAT_6, -1,
	STAT_SPEED, STAT_DELAY, STAT_WATT, STAT_13, STAT_14, STAT_15, STAT_PDAMAGE};

std::int32_t Number2(kr::PacketReader& reader) { return reader.GetNumber2(); }
std::int32_t Number3(kr::PacketReader& reader) { return static_cast<std::int32_t>(reader.GetNumber3()); }
std::int32_t Number4(kr::PacketReader& reader) { return static_cast<std::int32_t>(reader.GetNumber4()); }
std::int32_t Number5(kr::PacketReader& reader) { return static_cast<std::int32_t>(reader.GetNumber5()); }
std::int32_t RawByte(kr::PacketReader& reader) { return reader.GetDigit(); }

// Hundredths rounded to whole values.
std::int32_t RoundRate(std::int32_t hundredths) { return (hundredths + 50) / 100; }

}  // namespace

// The fields are filled in place, so an exception from a short payload or a long name leaves the
// record cleared and partly read. assemblyNo, inUse and labFlag are not on the wire and end up 0.
ItemRecord& ItemRecord::Read(kr::PacketReader& reader, std::int32_t recordKind)
{
	*this = ItemRecord{};
	// Must follow the reset, which would clear it, and come before the block and tail readers,
	// which both branch on it.
	kind = recordKind;
	ReadHead(reader);
	ReadKindBlock(reader);
	ReadTail(reader);
	return *this;
}

void ItemRecord::ReadHead(kr::PacketReader& reader)
{
	id = Number2(reader);
	// The length counts CP949 bytes, while the name limit counts UTF-16 units, so a two-byte
	// character takes two here but one there.
	const std::uint8_t length = reader.GetDigit();
	const std::uint8_t* text = reader.GetBytes(length);
	SetName(std::string_view(reinterpret_cast<const char*>(text), length));
	type = Number2(reader);
	catalogNo = Number2(reader) - 1;
	baseValue = Number2(reader);
	load = Number2(reader);
}

// Reads a block whose length depends on the kind. A '#' record has none, so its tail follows the
// head directly.
void ItemRecord::ReadKindBlock(kr::PacketReader& reader)
{
	switch (kind) {
	case KIND_STANDARD:
		s1 = Number2(reader);
		s2 = Number2(reader);
		s3 = Number4(reader);
		break;
	case KIND_ARM:
		a1 = Number3(reader);
		a2 = Number2(reader);
		a3 = Number2(reader);
		break;
	case KIND_WEAPON:
		b1 = Number2(reader);
		b2 = Number2(reader);
		b3 = Number2(reader);
		b4 = Number2(reader);
		b5 = Number2(reader);
		b6 = RawByte(reader);
		b7 = RawByte(reader);
		b8 = Number2(reader);
		b9 = RawByte(reader);
		// They still have to be read, or the tail would start four digits too early and every
		// later field would be wrong.
		Number2(reader);  // two values the client does not use
		Number2(reader);
		break;
	default:
		break;
	}
}

void ItemRecord::ReadTail(kr::PacketReader& reader)
{
	// SPRANGE, 11 and 12 have no place in this order and stay 0 from the reset.
	for (const std::int32_t stat : WIRE_STATS) {
		const std::int32_t value = Number2(reader) - SIGNED_STAT_BIAS;
		if (stat < 0)
			regen = value;
		else
			stats[stat] = value;
	}
	// Unlike the stats in the loop, this one has four digits and no bias.
	stats[STAT_17] = Number4(reader);
	price = Number5(reader);
	levelReq = Number2(reader);
	level = Number2(reader);
	rune = RawByte(reader);
	rateA = Number3(reader);
	rateB = Number3(reader);
	rateC = Number3(reader);
	// Rates of the other kinds arrive in hundredths: 1249 becomes 12 and 1250 becomes 13. A '#'
	// record keeps its numbers as sent.
	if (kind != KIND_EXTRA) {
		rateA = RoundRate(rateA);
		rateB = RoundRate(rateB);
		rateC = RoundRate(rateC);
	}
	expiry = Number5(reader);
}

void ItemHead::SetHeadName(std::string_view cp949)
{
	const kr::RangeA text(cp949.data(), cp949.data() + cp949.size());
	// Measured before converting, so a name that is too long throws while the old one is still
	// intact, and the buffer below cannot overflow.
	if (kr::textconv::MeasureWideFromCP949(text) > ITEM_NAME_UNITS)
		throw kr::NotEnoughSpaceException{};
	wchar_t units[ITEM_NAME_UNITS];
	const std::uint32_t count = kr::textconv::ConvertWideFromCP949(text, units, ITEM_NAME_UNITS);
	// The buffer has no terminator, since a full name uses all 21 units; the count alone marks the
	// end.
	name.AssignRange(kr::RangeW(units, units + count));
}

void ItemRecord::SetName(std::string_view cp949)
{
	SetHeadName(cp949);
	// An empty name has no last character and gives grade 0. A name ending in 'B' gives 66, while
	// a small letter or a digit gives 0.
	const wchar_t last = name.Count() > 0 ? name[name.Count() - 1] : L'\0';
	grade = last >= L'A' && last <= L'Z' ? static_cast<std::uint8_t>(last) : 0;
}

void ItemRecord::Assign(const ItemRecord& other)
{
	if (other.name.Count() > ITEM_NAME_UNITS)
		throw kr::NotEnoughSpaceException{};
	*this = other;
}

// Kind, type, stats, rates, level and grade lie outside the head and keep their present values.
void ItemRecord::AssignHead(const ItemRecord& other) { CopyHead(other); }

ItemRecord ItemRecord::CopyFrom(const ItemRecord& other)
{
	ItemRecord copy;
	copy.Assign(other);
	return copy;
}

std::int32_t ItemRecord::CompanionOf(std::int32_t label) const
{
	return label == RANGE_LABEL ? Get(ItemField::B4) : 0;
}

// --- derived values ------------------------------------------------------------------------

namespace {

// The stat labels that have a derived value and a rate.
constexpr std::int32_t DAMAGE_LABEL = 0;
// Not the same label as RANGE_LABEL: label 1 has a companion value, label 4 a derived value and a
// rate.
constexpr std::int32_t RANGE_RATE_LABEL = 4;
constexpr std::int32_t WATT_LABEL = 9;

}  // namespace

// Integer arithmetic throughout. For damage, a '"' part with b2 40 gives 13, and another kind with
// baseValue 120 gives 4, with 3 as the floor up to 100. For label 4, a '!' part with a1 40 gives
// 60, as does another kind with baseValue 110.
std::int32_t PartDerivedStat(const ItemRecord& record, std::int32_t label)
{
	switch (label) {
	case DAMAGE_LABEL:
		if (record.kind == KIND_WEAPON)
			return record.b2 / 4 + 3;
		return record.baseValue > 100 ? record.baseValue / 30 : 3;
	case RANGE_RATE_LABEL:
		if (record.kind == KIND_ARM)
			return record.a1 / 4 + 50;
		return record.baseValue > 70 ? (record.baseValue - 70) / 4 + 50 : 50;
	case WATT_LABEL: return record.baseValue / 4;
	default: return -1;
	}
}

std::int32_t PartRateStat(const ItemRecord& record, std::int32_t label)
{
	// The rates do not follow label order: 0, 4 and 9 take B, A and C. The labels must match those
	// of PartDerivedStat, whose value is shown beside the rate.
	switch (label) {
	case DAMAGE_LABEL: return record.rateB;
	case RANGE_RATE_LABEL: return record.rateA;
	case WATT_LABEL: return record.rateC;
	default: return -1;
	}
}

std::int32_t ItemEnhanceValue(const ItemRecord& record)
{
	constexpr std::int32_t BONUS_LOAD_BASE = 500;
	// A load above 500 outranks the type: type 12 with load 520 gives 20, not 100. At exactly 500
	// the type decides.
	if (record.load > BONUS_LOAD_BASE)
		return record.load - BONUS_LOAD_BASE;
	switch (record.type) {
	case 7: return 60;
	case 8: return 40;
	case 11: return 30;
	case 12: return 100;
	default: return 0;
	}
}

bool ItemNeedsConfirm(const ItemRecord& record)
{
	switch (record.type) {
	case 7:
	case 8:
	case 10:
	case 11:
	case 12:
	case 70: return true;
	default: break;
	}
	// Band 2 starts at level 51, so an ungraded item of another type needs no confirmation up to
	// level 50.
	return record.grade != 0 || ItemLevelBand(record) >= 2;
}

bool IsOriginalOnly(const ItemRecord& record)
{
	// Only the last three digits count: 2450 leaves 450 and qualifies, 2500 leaves 500 and does
	// not.
	const std::int32_t line = record.catalogNo % 1000;
	return line >= 400 && line <= 499;
}

std::int32_t PartTypeLabelIndex(std::int32_t partType)
{
	// Both ranges share the same labels, so 1 and 74 both give 0; index 12 is reached only by 86.
	if (partType >= LOW_TYPE_FIRST && partType <= LOW_TYPE_LAST)
		return partType - LOW_TYPE_FIRST;
	if (partType >= HIGH_TYPE_FIRST && partType <= HIGH_TYPE_LAST)
		return partType - HIGH_TYPE_FIRST;
	return -1;
}

// --- the catalogue category of a type, which robot units read ---------------------------

std::int32_t ItemCategoryOfType(std::uint32_t slot)
{
	constexpr std::uint32_t FIRST = 201;
	// One kind character per slot from 201 to 344.
	static constexpr char KINDS[] =
		" !\" \"!\"\"!!  \"\"  !!  !  \" !\"!###\"#\"\"! !!\"  !\"\" !\"!\"####!\" \"!\"!   !\"  !!\"\"\"    !!\"\"\"\"  "
		"!!    ! \"!  \" \"!!\"\"!  \"!# !!\"!\"\"!\" ! ! \"\"!! \"\"!!#!!\"\"\"!!!  ";
	// A character lost or added in the table would shift the kind of all later slots, so the build
	// stops on a wrong length.
	static_assert(sizeof KINDS - 1 == 144, "one kind per slot 201 to 344");
	if (slot < FIRST || slot - FIRST >= sizeof KINDS - 1)
		return '#';
	return static_cast<unsigned char>(KINDS[slot - FIRST]);
}

// --- what the battle's status panel reads of items and type names ------------------------

std::int32_t ItemLevelBand(const ItemRecord& record)
{
	// The lowest level of each band from 10 down to 0.
	static constexpr std::int32_t ABOVE[] = {280, 260, 240, 200, 160, 130, 100, 70, 50, 30, 0};
	const std::int32_t level = record.level;
	std::int32_t band = 10;
	// The limits are exclusive: level 120 passes 100 and gives band 4, while level 100 gives 3. A
	// level of 0 or less passes none and falls out of the loop.
	for (const std::int32_t limit : ABOVE) {
		if (level > limit)
			return band;
		--band;
	}
	return -1;
}

const wchar_t* RuneTagText(std::int32_t code)
{
	static constexpr const wchar_t* TAGS[] = {L"(Ar)", L"(Ta)", L"(Ge)", L"(Cn)", L"(Le)", L"(Vi)", L"(Li)",
		L"(Sc)", L"(Sg)", L"(Ca)", L"(Aq)", L"(Ps)"};
	constexpr std::int32_t TAGGED = static_cast<std::int32_t>(sizeof TAGS / sizeof TAGS[0]);
	// There are twelve tags, so 86 gets "(XX)" although it counts as a high type elsewhere, and so
	// do codes 1 to 12.
	if (code >= HIGH_TYPE_FIRST && code < HIGH_TYPE_FIRST + TAGGED)
		return TAGS[code - HIGH_TYPE_FIRST];
	return L"(XX)";
}

std::int32_t ItemTypeIconIndex(std::int32_t code)
{
	if (code >= LOW_TYPE_FIRST && code <= LOW_TYPE_LAST)
		return code - LOW_TYPE_FIRST;
	// No upper limit applies here, unlike in PartTypeLabelIndex: 90 gives 16. Codes of 0 or below
	// and 13 to 73 come back unchanged, so the result is not bounded to the icon range.
	if (code >= HIGH_TYPE_FIRST)
		return code - HIGH_TYPE_FIRST;
	return code;
}
