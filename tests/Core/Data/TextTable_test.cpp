/*
 * Checks the loading of zttext.dat into numbered text slots and the two mappings that lead from
 * message ids and type ids to those slots. LoadFile writes a file into the common folder and loads
 * it into the global GameTextTable, which TypeText also reads, so a test of type names has to load
 * its texts first. Other tests use a table of their own to follow the order of the folders and
 * what a failed load leaves behind. The message mapping is plain arithmetic and needs neither
 * folder nor table.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Core/Data/ClientConfig.h"
#include "Core/TempFolder.h"
#include "Core/Data/TextTable.h"

using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

std::wstring Text(const TextTable& table, std::uint32_t slot)
{
	const kr::RangeW text = table.Text(slot);
	return std::wstring(text.from, text.to);
}

// Loads a "zttext.dat" of these bytes from the common folder into the client's table.
void LoadFile(const std::string& bytes)
{
	// The common folder is searched after the language folder, so this works only while the test
	// has no zttext.dat under kvaro/kr. A failed ASSERT leaves just this helper, and the calling
	// test goes on.
	WriteBytes("kvaro/common/zttext.dat", bytes);
	ASSERT_TRUE(GameTextTable.Load());
}

class TextTableTest : public testing::Test {
protected:
	TempFolder folder;
	// The lookup depends on Config.language, which LookupOrderAndMissingFile changes without
	// putting it back.
	void SetUp() override { ResetConfigDefaults(); }
};

}  // namespace

TEST_F(TextTableTest, LineForms)
{
	struct Case {
		const char* name;
		std::string file;
		std::map<std::uint32_t, std::wstring> slots;  // every other slot empty
	};
	// The slot number carries over to a line without TAB, starting from 0. In the "escapes" case
	// \v becomes the pair 0x11 0x01 and \m the pair 0x11 0x04, an unknown \q loses its backslash,
	// and a backslash at the end of the line vanishes. A line of 1000 bytes of text still fits;
	// one of 1001 is dropped whole, and the line after it loads normally.
	const Case cases[] = {
		{"escape between letters", "12\tA\\nB\n", {{12, L"A\nB"}}},
		{"second line for a slot wins", "7\tfirst\n7\tsecond\n", {{7, L"second"}}},
		{"a line without TAB replaces the slot before", "3\tone\ntwo\n", {{3, L"two"}}},
		{"a line without TAB at the start goes to slot 0", "zero\n", {{0, L"zero"}}},
		{"last line without LF is not stored", "1\tyes\n2\tno", {{1, L"yes"}}},
		{"text mode turns CR LF into LF", "1\ta\r\n2\tb\r\n", {{1, L"a"}, {2, L"b"}}},
		{"escapes", "4\t\\r\\t\\v\\m\\\\\\q\\\"x\\\n",
			{{4, std::wstring(L"\r\t\x11\x01\x11\x04\\q\"x")}}},
		{"leading blanks and sign of the number", "  +9\tnine\n", {{9, L"nine"}}},
		{"slot numbers outside the table are not stored", "3500\tbig\n-1\tneg\n99999999999\thuge\n5\tok\n",
			{{5, L"ok"}}},
		{"a number that is no number is slot 0", "abc\tzero\n", {{0, L"zero"}}},
		{"an empty text", "8\t\n", {{8, L""}}},
		{"UTF-8 text", "10\t\xED\x95\x9C\xEA\xB8\x80 \xE2\x82\xAC\n", {{10, L"한글 €"}}},
		{"invalid UTF-8 is replaced, not refused", "11\ta\xFF" "b\n", {{11, L"a\xFFFD" L"b"}}},
		{"a backslash before a multi-byte character is dropped", "13\t\\\xEA\xB0\x80\n", {{13, L"가"}}},
		{"the 1000-byte line buffer", "20\t" + std::string(1000, 'x') + "\n21\t" + std::string(1001, 'y') + "\n22\tz\n",
			{{20, std::wstring(1000, L'x')}, {22, L"z"}}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		LoadFile(c.file);
		// Going through all slots also catches a text stored under a wrong number or left over
		// from the case before.
		for (std::uint32_t slot = 0; slot < TextTable::SLOT_COUNT; ++slot) {
			const auto expected = c.slots.find(slot);
			EXPECT_EQ(Text(GameTextTable, slot), expected == c.slots.end() ? L"" : expected->second) << "slot " << slot;
			EXPECT_EQ(*GameTextTable.Text(slot).to, 0) << "slot " << slot;  // NUL-terminated
		}
	}
}

// A Hangul syllable is three UTF-8 bytes; whatever its last byte, an escape right after it is
// still an escape.
TEST_F(TextTableTest, EscapeRightAfterAHangulSyllable)
{
	struct Case {
		const char* utf8;
		const wchar_t* syllable;
	};
	// The byte 0x81 matters because code that steps over CP949 pairs would take it together with
	// the following backslash and miss the escape.
	const Case cases[] = {
		{"\xEA\xB0\x80", L"가"},  // last byte 0x80
		{"\xEA\xB0\x81", L"각"},  // last byte 0x81, a CP949 lead byte
		{"\xED\x95\x9C", L"한"},
		{"\xED\x9E\xA3", L"힣"},
		{"\xEB\xB2\x84", L"버"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << std::wstring(c.syllable).size());
		for (const char* escape : {"\\n", "\\v", "\\\\", "\\t"}) {
			// The syllable after the escape shows that reading picks up again at the right byte.
			LoadFile(std::string("5\t") + c.utf8 + escape + c.utf8 + "\n");
			std::wstring expected = c.syllable;
			const std::string e = escape;
			expected += e == "\\n" ? L"\n" : e == "\\v" ? L"\x11\x01" : e == "\\\\" ? L"\\" : L"\t";
			expected += c.syllable;
			EXPECT_EQ(Text(GameTextTable, 5), expected) << escape;
		}
	}
}

TEST_F(TextTableTest, LookupOrderAndMissingFile)
{
	TextTable table;
	EXPECT_FALSE(table.Load());
	// Files are added from the last place searched to the first, and the earlier ones stay, so
	// each load proves that the newer place wins.
	WriteBytes("zttext.dat", "1\tbare\n");
	ASSERT_TRUE(table.Load());
	EXPECT_EQ(Text(table, 1), L"bare");
	WriteBytes("kvaro/common/zttext.dat", "1\tcommon\n");
	ASSERT_TRUE(table.Load());
	EXPECT_EQ(Text(table, 1), L"common");
	WriteBytes("kvaro/kr/zttext.dat", "2\tkr\n");
	ASSERT_TRUE(table.Load());
	EXPECT_EQ(Text(table, 1), L"");  // a new load starts from empty slots
	EXPECT_EQ(Text(table, 2), L"kr");
	// A failed load leaves the slots as they were.
	Config.language = kr::String::FromRangeZ(kr::RangeA("en"));
	// The file under kvaro/kr still exists, but with the language "en" it is not looked for, so no
	// place is left to load from.
	DeleteFileW(L"kvaro/common/zttext.dat");
	DeleteFileW(L"zttext.dat");
	EXPECT_FALSE(table.Load());
	EXPECT_EQ(Text(table, 2), L"kr");
	// SLOT_COUNT is one past the last slot; asking for it gives an empty text.
	EXPECT_EQ(Text(table, TextTable::SLOT_COUNT), L"");
}

TEST_F(TextTableTest, ManyLinesLoadCompletely)
{
	std::string file;
	for (std::uint32_t slot = 0; slot < TextTable::SLOT_COUNT; ++slot) file += std::to_string(slot) + "\ttext " + std::to_string(slot) + "\n";
	LoadFile(file);
	// ASSERT stops at the first wrong slot, where EXPECT could report thousands.
	for (std::uint32_t slot = 0; slot < TextTable::SLOT_COUNT; ++slot)
		ASSERT_EQ(Text(GameTextTable, slot), L"text " + std::to_wstring(slot));
}

TEST(TextSlotOfMessage, MapsIdRangesToSlots)
{
	struct Case {
		std::uint32_t id;
		std::uint32_t slot;
	};
	// Cases sit at the edges of the ranges, where an off-by-one would show. Within a range the
	// distance is fixed: 1000 gives 345 and 1047 gives 392, both 655 lower. Ids between ranges,
	// such as 1048, give slot 3. Ranges may meet in the same slots, as 3580 gives 419, which lies
	// between the 399 of 4000 and the 442 of 4043, and 7030 to 7080 share slot 654.
	const Case cases[] = {
		{0, 0}, {999, 999}, {1000, 345}, {1047, 392}, {1048, 3}, {1499, 3}, {1500, 393}, {1505, 398},
		{1506, 3}, {2000, 201}, {2053, 254}, {2054, 3}, {2500, 255}, {2508, 263}, {3000, 264}, {3074, 338},
		{3500, 339}, {3580, 419}, {4000, 399}, {4043, 442}, {5000, 443}, {5043, 486}, {6000, 487},
		{6050, 537}, {6051, 547}, {6499, 995}, {6500, 538}, {6536, 574}, {6537, 3}, {6700, 575},
		{6712, 587}, {7000, 585}, {7025, 610}, {7026, 3}, {7029, 3}, {7030, 654}, {7055, 654}, {7080, 654},
		{7081, 3}, {7100, 655}, {7200, 755}, {8000, 611}, {8004, 615}, {8100, 616}, {8999, 1515},
		{9000, 3}, {100000, 3}, {0xFFFFFFFFu, 3},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.id);
		EXPECT_EQ(TextSlotOfMessage(c.id), c.slot);
	}
}

TEST_F(TextTableTest, TypeIdsReachTheirNameSlots)
{
	std::string file;
	for (std::uint32_t slot : {598u, 1620u, 1637u, 1780u, 1785u, 1787u, 3365u})
		file += std::to_string(slot) + "\tname " + std::to_string(slot) + "\n";
	LoadFile(file);
	struct Case {
		std::uint32_t id;
		const wchar_t* text;
	};
	const Case cases[] = {
		{1000, L"name 1620"}, {1017, L"name 1637"}, {2011, L"name 598"}, {6050, L"name 1780"},
		{6052, L"name 1785"}, {6512, L"name 1787"}, {2049, L"name 3365"}, {1018, L""}, {6510, L""},
		{0, L""}, {1001, L""},  // a mapped id whose slot holds no text
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.id);
		const kr::RangeW text = TypeText(c.id);
		EXPECT_EQ(std::wstring(text.from, text.to), c.text);
	}
	// TypeText gives an empty text for an unmapped id as well as for an empty slot; the null
	// pointer here is what tells them apart.
	EXPECT_EQ(FindTypeTextSlot(1018), nullptr);
	// The result points into the global table itself, at slot 1780 for id 6050.
	EXPECT_EQ(FindTypeTextSlot(6050), GameTextTable.Slots() + 1780);
	std::uint32_t mapped = 0;
	// Each mapped id adds 1, so adding or removing a mapping below 10000 changes the expected
	// total.
	for (std::uint32_t id = 0; id < 10000; ++id) mapped += FindTypeTextSlot(id) != nullptr;
	EXPECT_EQ(mapped, 249u);  // 250 entries, id 6050 twice
}
