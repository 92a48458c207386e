// Field access of an item record and the part-type index.
#include "Screens/ItemRecord.h"

namespace {

constexpr std::int32_t RANGE_LABEL = 1;
constexpr std::int32_t LOW_TYPE_FIRST = 1;
constexpr std::int32_t LOW_TYPE_LAST = 12;
constexpr std::int32_t HIGH_TYPE_FIRST = 74;
constexpr std::int32_t HIGH_TYPE_LAST = 86;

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
	if (slot < FIRST || slot - FIRST >= sizeof KINDS - 1)
		return '#';
	return static_cast<unsigned char>(KINDS[slot - FIRST]);
}
