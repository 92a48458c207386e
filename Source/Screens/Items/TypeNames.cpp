/*
 * Turns object and part type ids into display names. A constant table lists runs of ids, each with
 * the text slot of its first id; the first call of ObjectTypeNameMap expands the runs into a hash
 * map from id to slot address. LookupTypeText reads the slot's text through that map at each call,
 * and FormatTypedName copies the result and adds the rune tag.
 */
#include "Screens/Items/TypeNames.h"

#include "Core/Data/TextTable.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/Items/RuneTable.h"

namespace {

// Consecutive ids of a run take consecutive slots. Some slots are named by two ids: 1015
// and 1045 share 1635, and 6052 to 6054 share 1785 to 1787 with 6510 to 6512.
struct TypeNameRun {
	std::int32_t first;
	std::int32_t last;
	std::uint32_t slot;
};
constexpr TypeNameRun TYPE_NAME_RUNS[] = {
	{1000, 1017, 1620}, {1019, 1019, 1641}, {1020, 1020, 1640}, {1022, 1022, 1642}, {1023, 1023, 1639},
	{1024, 1024, 1638}, {1026, 1029, 1643}, {1030, 1032, 2550}, {1033, 1033, 2353}, {1034, 1036, 3090},
	{1037, 1040, 3197}, {1041, 1043, 3224}, {1044, 1044, 3321}, {1045, 1045, 1635}, {1500, 1503, 1647},
	{1504, 1504, 2138}, {1505, 1505, 2350}, {2000, 2000, 1651}, {2001, 2001, 1653}, {2002, 2002, 1655},
	{2003, 2003, 1652}, {2004, 2004, 1656}, {2005, 2005, 1654}, {2006, 2010, 1657}, {2011, 2011, 598},
	{2012, 2027, 1663}, {2031, 2031, 1679}, {2034, 2036, 1680}, {2037, 2037, 2354}, {2038, 2043, 3191},
	{2044, 2046, 3221}, {2047, 2047, 3364}, {2048, 2048, 3362}, {2049, 2049, 3365}, {2500, 2506, 1683},
	{2507, 2507, 2137}, {2508, 2508, 2351}, {3000, 3000, 1690}, {3001, 3001, 1693}, {3002, 3002, 1696},
	{3003, 3003, 1692}, {3004, 3004, 1691}, {3005, 3005, 1695}, {3006, 3006, 1694}, {3007, 3031, 1697},
	{3032, 3032, 1727}, {3033, 3037, 1722}, {3038, 3038, 1728}, {3040, 3040, 1730}, {3042, 3042, 1731},
	{3045, 3045, 1729}, {3047, 3050, 1732}, {3051, 3053, 2553}, {3054, 3054, 2355}, {3055, 3057, 3093},
	{3058, 3063, 3185}, {3064, 3066, 3218}, {3067, 3067, 3363}, {3068, 3068, 3360}, {3069, 3069, 3361},
	{3500, 3503, 1736}, {3504, 3504, 2136}, {3505, 3505, 2352}, {6004, 6014, 1740}, {6020, 6023, 1751},
	{6025, 6051, 1755}, {6052, 6054, 1785}, {6055, 6058, 2561}, {6059, 6059, 2805}, {6060, 6060, 2806},
	{6061, 6079, 3166}, {6507, 6512, 1782},
};

constexpr std::size_t TypeNameCount()
{
	// Both ends belong to a run, hence the + 1: 1000 to 1017 counts 18 ids.
	std::size_t n = 0;
	for (const TypeNameRun& run : TYPE_NAME_RUNS)
		n += static_cast<std::size_t>(run.last - run.first + 1);
	return n;
}
static_assert(TypeNameCount() == 250, "the map names 250 type ids");

const wchar_t EMPTY_TEXT[] = L"";

}  // namespace

const std::unordered_map<std::int32_t, const TextSlot*>& ObjectTypeNameMap()
{
	// Built on the first call and shared by later ones.
	static const std::unordered_map<std::int32_t, const TextSlot*> map = [] {
		std::unordered_map<std::int32_t, const TextSlot*> built;
		built.reserve(TypeNameCount());
		// Id 1031 lies in the run from 1030 at slot 2550, so it gets slot 2551. If two runs held
		// the same id, emplace would keep the first.
		for (const TypeNameRun& run : TYPE_NAME_RUNS)
			for (std::int32_t id = run.first; id <= run.last; ++id)
				built.emplace(id, GameTextTable.Slots() + run.slot + static_cast<std::uint32_t>(id - run.first));
		return built;
	}();
	return map;
}

kr::RangeW LookupTypeText(std::int32_t typeId)
{
	const auto& map = ObjectTypeNameMap();
	const auto found = map.find(typeId);
	// An unknown id gets an empty range over static text, so its pointers stay valid after the
	// return.
	if (found == map.end())
		return kr::RangeW(EMPTY_TEXT, EMPTY_TEXT);
	return found->second->Range();
}

std::wstring FormatTypedName(std::int32_t typeId, std::int32_t runeCode)
{
	const kr::RangeW name = LookupTypeText(typeId);
	std::wstring text(name.begin(), name.end());
	// An unknown type with a valid rune code gives the tag alone.
	if (RuneIndexOfCode(runeCode) >= 0)
		text += RuneTagText(runeCode);
	return text;
}
