// The type names: every run of the map names its slots, shared slots, ids without a name,
// and the rune tags after a part's name; read from the test's text table.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Net/NetTestSupport.h"
#include "Core/Data/TextTable.h"
#include "Screens/Items/TypeNames.h"

namespace {

// Checks how a part's type id becomes its displayed name: the id selects a text slot, the slot's
// current text is the name, and a rune code may add a tag in brackets. The fixture supplies a text
// table in which slot 1620 reads "t1620", so comparing texts compares slots. One test replaces
// that table and looks the ids up again, which shows that names are read at lookup time.
class TypeNamesTest : public NetTest {};

// Copies by begin and end, so the range needs no terminator and the result owns its characters.
std::wstring Text(kr::RangeW text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

TEST_F(TypeNamesTest, EveryListedIdNamesItsSlot)
{
	// The ends of every run and the ids whose slots do not run in step.
	const std::pair<std::int32_t, int> cases[] = {
		{1000, 1620}, {1015, 1635}, {1017, 1637}, {1019, 1641}, {1020, 1640}, {1022, 1642}, {1023, 1639},
		{1024, 1638}, {1026, 1643}, {1029, 1646}, {1030, 2550}, {1032, 2552}, {1033, 2353}, {1034, 3090},
		{1036, 3092}, {1037, 3197}, {1040, 3200}, {1041, 3224}, {1043, 3226}, {1044, 3321}, {1045, 1635},
		{1500, 1647}, {1503, 1650}, {1504, 2138}, {1505, 2350}, {2000, 1651}, {2001, 1653}, {2002, 1655},
		{2003, 1652}, {2004, 1656}, {2005, 1654}, {2006, 1657}, {2010, 1661}, {2011, 598}, {2012, 1663},
		{2027, 1678}, {2031, 1679}, {2034, 1680}, {2036, 1682}, {2037, 2354}, {2038, 3191}, {2043, 3196},
		{2044, 3221}, {2046, 3223}, {2047, 3364}, {2048, 3362}, {2049, 3365}, {2500, 1683}, {2506, 1689},
		{2507, 2137}, {2508, 2351}, {3000, 1690}, {3001, 1693}, {3002, 1696}, {3003, 1692}, {3004, 1691},
		{3005, 1695}, {3006, 1694}, {3007, 1697}, {3031, 1721}, {3032, 1727}, {3033, 1722}, {3037, 1726},
		{3038, 1728}, {3040, 1730}, {3042, 1731}, {3045, 1729}, {3047, 1732}, {3050, 1735}, {3051, 2553},
		{3053, 2555}, {3054, 2355}, {3055, 3093}, {3057, 3095}, {3058, 3185}, {3063, 3190}, {3064, 3218},
		{3066, 3220}, {3067, 3363}, {3068, 3360}, {3069, 3361}, {3500, 1736}, {3503, 1739}, {3504, 2136},
		{3505, 2352}, {6004, 1740}, {6014, 1750}, {6020, 1751}, {6023, 1754}, {6025, 1755}, {6050, 1780},
		{6051, 1781}, {6052, 1785}, {6054, 1787}, {6055, 2561}, {6058, 2564}, {6059, 2805}, {6060, 2806},
		{6061, 3166}, {6079, 3184}, {6507, 1782}, {6509, 1784}, {6510, 1785}, {6512, 1787},
	};
	for (const auto& [id, slot] : cases) {
		SCOPED_TRACE(id);
		EXPECT_EQ(Text(LookupTypeText(id)), T(slot));
	}
	// The cases only sample the runs, so the size catches an id added or dropped between them. It
	// counts ids, not slots: 1015 and 1045 share slot 1635.
	EXPECT_EQ(ObjectTypeNameMap().size(), 250u);
}

TEST_F(TypeNamesTest, IdsOutsideTheListHaveNoName)
{
	for (const std::int32_t id : {-1, 0, 999, 1018, 1021, 1025, 1046, 1999, 2028, 3039, 3506, 6003, 6024, 6080, 6506,
			 6513, 1000000}) {
		SCOPED_TRACE(id);
		EXPECT_TRUE(LookupTypeText(id).IsEmpty());
	}
}

TEST_F(TypeNamesTest, ALookupSeesWhatTheSlotHoldsNow)
{
	std::FILE* file = std::tmpfile();
	ASSERT_NE(file, nullptr);
	std::fputs("1620\tFrame\n", file);
	// Writing leaves the position at the end of the stream; without the rewind, Read would find no
	// line.
	std::rewind(file);
	GameTextTable.Read(file);
	std::fclose(file);
	EXPECT_EQ(Text(LookupTypeText(1000)), L"Frame");
	// Id 1001 belongs to slot 1621, which the one-line table lacks, so Read must also have dropped
	// the earlier texts.
	EXPECT_TRUE(LookupTypeText(1001).IsEmpty());
}

TEST_F(TypeNamesTest, TypedNamesCarryTheTagOfARuneCode)
{
	struct Case {
		std::int32_t id;
		std::int32_t code;
		std::wstring name;
	};
	// Codes 0, 13, 73 and 87 add no tag, while 1, 12, 74 and 86 beside them do. Id 1999 has no
	// name, so code 74 leaves the tag alone.
	const Case cases[] = {
		{1000, 0, L"t1620"}, {1000, 13, L"t1620"}, {1000, 73, L"t1620"}, {1000, 87, L"t1620"},
		{1000, 5, L"t1620(XX)"}, {1000, 1, L"t1620(XX)"}, {1000, 12, L"t1620(XX)"}, {1000, 74, L"t1620(Ar)"},
		{1000, 85, L"t1620(Ps)"}, {1000, 86, L"t1620(XX)"}, {1999, 74, L"(Ar)"}, {1999, 0, L""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.code));
		EXPECT_EQ(FormatTypedName(c.id, c.code), c.name);
	}
}
