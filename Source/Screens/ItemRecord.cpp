// Field access of an item record and the part-type index.
#include "Screens/ItemRecord.h"

#include "Core/Data/TextTable.h"

namespace {

constexpr std::int32_t RANGE_LABEL = 1;
constexpr std::int32_t LOW_TYPE_FIRST = 1;
constexpr std::int32_t LOW_TYPE_LAST = 12;
constexpr std::int32_t HIGH_TYPE_FIRST = 74;
constexpr std::int32_t HIGH_TYPE_LAST = 86;

// Guards the array access of Get and Set: None is -1 and Count is one past the last field, so both
// are refused.
bool IsStoredField(ItemField field)
{
	const auto i = static_cast<std::int32_t>(field);
	return i >= 0 && i < static_cast<std::int32_t>(ITEM_FIELD_COUNT);
}

}  // namespace

std::int32_t ItemRecord::Get(ItemField field) const
{
	return IsStoredField(field) ? fields[static_cast<std::uint32_t>(field)] : 0;
}

void ItemRecord::Set(ItemField field, std::int32_t value)
{
	if (IsStoredField(field))
		fields[static_cast<std::uint32_t>(field)] = value;
}

std::int32_t ItemRecord::CompanionOf(std::int32_t label) const
{
	return label == RANGE_LABEL ? Get(ItemField::B4) : 0;
}

std::int32_t PartDerivedStat(const ItemRecord&, std::int32_t)
{
	return 0;
}

std::int32_t PartRateStat(const ItemRecord&, std::int32_t)
{
	return 0;
}

// Both type ranges share the indexes from 0: type 1 and type 74 give 0, type 12 gives 11 and type
// 86 gives 12.
std::int32_t PartTypeLabelIndex(std::int32_t partType)
{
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
	static_assert(sizeof KINDS - 1 == 144, "one kind per slot 201 to 344");
	// sizeof also counts the closing NUL, hence the 1 taken off: slot 201 reads index 0 and slot
	// 344 index 143.
	if (slot < FIRST || slot - FIRST >= sizeof KINDS - 1)
		return '#';
	return static_cast<unsigned char>(KINDS[slot - FIRST]);
}

// --- what the battle's status panel reads of items and type names ------------------------

std::int32_t ItemLevelBand(const ItemRecord& record)
{
	// The lowest level of each band from 10 down to 0.
	static constexpr std::int32_t ABOVE[] = {280, 260, 240, 200, 160, 130, 100, 70, 50, 30, 0};
	// The limits are exclusive: level 281 is band 10 but 280 is band 9, and 150 passes five limits
	// before 130 gives band 5. Level 0 or below runs through the whole table to -1.
	const std::int32_t level = record.Get(ItemField::Level);
	std::int32_t band = 10;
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
	// The upper end comes from the table's size, so 85 is the last code with a tag of its own and
	// 86 falls through to "(XX)".
	if (code >= HIGH_TYPE_FIRST && code < HIGH_TYPE_FIRST + TAGGED)
		return TAGS[code - HIGH_TYPE_FIRST];
	return L"(XX)";
}

std::wstring FormatTypedName(std::int32_t typeId, std::int32_t runeCode)
{
	const kr::RangeW name = LookupTypeText(typeId);
	std::wstring text(name.begin(), name.end());
	// The label test accepts more codes than the tag table holds, so codes 1 to 12 and 86 add
	// "(XX)".
	if (PartTypeLabelIndex(runeCode) >= 0)
		text += RuneTagText(runeCode);
	return text;
}

kr::RangeW LookupTypeText(std::int32_t typeId)
{
	// A negative id has to stop here, as the cast below would turn it into a huge slot number.
	if (typeId < 0)
		return {};
	return TypeText(static_cast<std::uint32_t>(typeId));
}

std::int32_t ItemTypeIconIndex(std::int32_t code)
{
	if (code >= LOW_TYPE_FIRST && code <= LOW_TYPE_LAST)
		return code - LOW_TYPE_FIRST;
	// There is no upper limit here, unlike in PartTypeLabelIndex: code 90 gives 16. Codes 13 to 73
	// and those below 1 come back unchanged.
	if (code >= HIGH_TYPE_FIRST)
		return code - HIGH_TYPE_FIRST;
	return code;
}
