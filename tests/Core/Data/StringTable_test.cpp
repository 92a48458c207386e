#include <gtest/gtest.h>

#include <string>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/DialogCapture.h"
#include "Core/Data/StringTable.h"
#include "Core/TempFolder.h"

using testing_support::DialogCapture;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

std::wstring Text(std::uint32_t group, std::uint32_t index)
{
	const kr::RangeW text = GameStringTable.Text(group, index);
	return std::wstring(text.from, text.to);
}

// "strtbl.dat" with texts i for every slot i listed, NUL-separated.
std::string NumberedFile(std::uint32_t count)
{
	std::string bytes;
	for (std::uint32_t i = 0; i < count; ++i) {
		if (i) bytes.push_back('\0');
		bytes += "t" + std::to_string(i);
	}
	return bytes;
}

class StringTableTest : public testing::Test {
protected:
	TempFolder folder;
	DialogCapture dialogs;
	void SetUp() override { ResetConfigDefaults(); }
	void TearDown() override { FreeStringTable(); }
};

}  // namespace

TEST_F(StringTableTest, FillsTheGroupsInOrder)
{
	WriteBytes("kvaro/common/strtbl.dat", NumberedFile(274));
	LoadStringTable();
	EXPECT_TRUE(dialogs.Texts().empty());
	struct Case {
		std::uint32_t group;
		std::uint32_t index;
		const wchar_t* text;
	};
	const Case cases[] = {
		{0, 0, L"t0"}, {0, 117, L"t117"}, {1, 0, L"t118"}, {1, 4, L"t122"}, {2, 0, L"t123"}, {3, 0, L"t133"},
		{4, 0, L"t147"}, {5, 0, L"t157"}, {6, 0, L"t161"}, {7, 0, L"t166"}, {8, 0, L"t220"}, {8, 53, L"t273"},
		{8, 54, L""}, {9, 0, L""}, {0, 118, L""},  // outside the groups: empty
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.group << ":" << c.index);
		EXPECT_EQ(Text(c.group, c.index), c.text);
		EXPECT_EQ(*GameStringTable.Text(c.group, c.index).to, 0);  // each text ends in a NUL
	}
}

TEST_F(StringTableTest, EmptyPiecesKeepTheirPlaceAndMissingOnesAreEmpty)
{
	// UTF-8 text, an empty piece between two NULs, a last piece without a NUL; the file has
	// fewer pieces than slots, and no byte-order mark is removed.
	WriteBytes("kvaro/kr/strtbl.dat", std::string("\xEF\xBB\xBF" "a\\nb\0\0\xEA\xB5\xB4\0last", 17));
	LoadStringTable();
	EXPECT_EQ(Text(0, 0), L"\xFEFF" L"a\\nb");
	EXPECT_EQ(Text(0, 1), L"");
	EXPECT_EQ(Text(0, 2), L"굴");
	EXPECT_EQ(Text(0, 3), L"last");
	EXPECT_EQ(Text(0, 4), L"");
	EXPECT_EQ(Text(8, 53), L"");

	// Pieces beyond the 274 slots are ignored.
	WriteBytes("kvaro/kr/strtbl.dat", NumberedFile(300));
	LoadStringTable();
	EXPECT_EQ(Text(8, 53), L"t273");

	// A NUL at the very end makes a last, empty piece.
	WriteBytes("kvaro/kr/strtbl.dat", std::string("x\0", 2));
	LoadStringTable();
	EXPECT_EQ(Text(0, 0), L"x");
	EXPECT_EQ(Text(0, 1), L"");
}

// Assigning the same decoded text again starts from its first piece, also after a text with
// fewer pieces than slots was used up.
TEST_F(StringTableTest, AssigningAgainGivesTheSameTexts)
{
	StringTableText text;
	const std::string bytes("a\0\0b", 4);
	text.Decode(kr::RangeA(bytes.data(), bytes.data() + bytes.size()));
	StringTable table;
	for (int round = 0; round < 2; ++round) {
		SCOPED_TRACE(round);
		table.Assign(text);
		EXPECT_EQ(std::wstring(table.Text(0, 0).from, table.Text(0, 0).to), L"a");
		EXPECT_TRUE(table.Text(0, 1).IsEmpty());
		EXPECT_EQ(std::wstring(table.Text(0, 2).from, table.Text(0, 2).to), L"b");
		EXPECT_TRUE(table.Text(0, 3).IsEmpty());
	}
	text.Free();
}

// An empty file is an empty table, not a failure: nothing is shown and start-up goes on.
TEST_F(StringTableTest, EmptyFileGivesEmptyTexts)
{
	WriteBytes("kvaro/strtbl.dat", "");
	LoadStringTable();
	EXPECT_TRUE(dialogs.Texts().empty());
	EXPECT_EQ(Text(0, 0), L"");
	EXPECT_EQ(Text(8, 53), L"");
}

TEST_F(StringTableTest, MissingFileShowsTheDialogAndQuitsWithZero)
{
	try {
		LoadStringTable();
		FAIL() << "no QuitException";
	} catch (const kr::QuitException& quit) {
		EXPECT_EQ(quit.code, 0);
	}
	EXPECT_EQ(dialogs.Texts(), std::vector<std::wstring>{L"String table file missing"});
}

TEST_F(StringTableTest, FreeEmptiesEveryText)
{
	WriteBytes("kvaro/kr/strtbl.dat", NumberedFile(5));
	LoadStringTable();
	EXPECT_EQ(Text(0, 4), L"t4");
	FreeStringTable();
	EXPECT_EQ(Text(0, 4), L"");
	EXPECT_EQ(Text(0, 0), L"");
}
