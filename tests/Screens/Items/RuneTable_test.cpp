#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Core/TempFolder.h"
#include "Core/Util/KrExceptions.h"
#include "Screens/Items/RuneConfigFixture.h"
#include "Screens/Items/RuneTable.h"

namespace {

using rune_fixture::FileBytes;
using rune_fixture::Rune;

// Writes the bytes to a file of the test's folder and reads it as the loader does.
struct Loaded {
	RuneConfigReport report;
	RuneInfo table[RUNE_COUNT];
};

void ReadBytes(const std::string& bytes, Loaded& out)
{
	testing_support::WriteBytes("rune_config.txt", bytes);
	std::FILE* file = std::fopen("rune_config.txt", "r");
	ASSERT_NE(file, nullptr);
	try {
		out.report = ReadRuneConfig(file, out.table);
	} catch (...) {
		std::fclose(file);
		throw;
	}
	std::fclose(file);
}

std::wstring Wide(const kr::RangeW& range) { return std::wstring(range.from, range.to); }

void ClearTable()
{
	for (RuneInfo& rune : RuneTable)
		rune = RuneInfo{};
}

}  // namespace

TEST(RuneTable, AGoodFileFillsTheEntriesOfItsNumbers)
{
	testing_support::TempFolder folder;
	Loaded loaded;
	ReadBytes(FileBytes({Rune("1", "Ember", "one", "Resource 1 2 3 4 120"), Rune("26", "Last", "a,b"),
				  Rune("3", "Three", "x,y,z", "Nick nk"), Rune("27", "Outside", "q"), Rune("0", "Zero", "q")},
				  "#Rune a\n#Rune b\n; spare\n"),
		loaded);
	EXPECT_EQ(loaded.report.stored, 3);
	EXPECT_EQ(loaded.report.outOfRange, 2);
	const RuneInfo& first = loaded.table[0];
	EXPECT_EQ(first.number, 1);
	EXPECT_EQ(Wide(first.name.Range()), L"Ember");
	EXPECT_EQ(first.resources[4], 120);
	// One piece: three copies and the flag; two: A, B, A; three in order.
	EXPECT_EQ(first.singleLine, 1);
	for (const auto& line : first.effectLines)
		EXPECT_EQ(Wide(line.Range()), L"one");
	const RuneInfo& last = loaded.table[25];
	EXPECT_EQ(last.singleLine, 0);
	EXPECT_EQ(Wide(last.effectLines[0].Range()), L"a");
	EXPECT_EQ(Wide(last.effectLines[1].Range()), L"b");
	EXPECT_EQ(Wide(last.effectLines[2].Range()), L"a");
	// Resources carry over from the previous record; the name does not.
	EXPECT_EQ(last.resources[4], 120);
	const RuneInfo& third = loaded.table[2];
	EXPECT_EQ(Wide(third.effectLines[2].Range()), L"z");
	EXPECT_STREQ(third.nick, "nk");
	EXPECT_EQ(loaded.table[1].number, 0);
	EXPECT_TRUE(loaded.table[1].name.IsEmpty());
}

TEST(RuneTable, TheFormatsEasyLossesAreMended)
{
	testing_support::TempFolder folder;
	struct Case {
		const char* what;
		std::string bytes;
		std::int32_t stored;
		std::int32_t withoutNumber;
		std::int32_t cutByEnd;
	};
	const Case cases[] = {
		// A last ';' without a line end still closes the record.
		{"no last line end", FileBytes({Rune("2", "B", "b")}, "#Rune\n\n", false, ""), 1, 0, 0},
		// A file that begins with "RUNE" keeps its first record.
		{"no header", FileBytes({Rune("2", "B", "b"), Rune("4", "D", "d")}, ""), 2, 0, 0},
		// A record without "Num" is refused, not stored under the previous number.
		{"no number", FileBytes({Rune("2", "B", "b"), Rune("", "Other", "o")}), 1, 1, 0},
		// The end of the file inside a record drops it.
		{"cut", "#Rune\n\nRUNE\nNum 5\nName E\n", 0, 0, 1},
		{"empty", "", 0, 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Loaded loaded;
		ReadBytes(c.bytes, loaded);
		EXPECT_EQ(loaded.report.stored, c.stored);
		EXPECT_EQ(loaded.report.withoutNumber, c.withoutNumber);
		EXPECT_EQ(loaded.report.cutByEnd, c.cutByEnd);
		if (c.stored > 0) {
			EXPECT_EQ(Wide(loaded.table[1].name.Range()), L"B");
			EXPECT_EQ(Wide(loaded.table[1].effectLines[0].Range()), L"b");
		}
	}
	Loaded loaded;
	ReadBytes(FileBytes({Rune("2", "B", "b"), Rune("4", "D", "d")}, ""), loaded);
	EXPECT_EQ(Wide(loaded.table[3].name.Range()), L"D");
}

TEST(RuneTable, OverLongValuesAreBoundedOrRefused)
{
	testing_support::TempFolder folder;
	{
		// "Nick" and "Effect" are cut to fit with their NUL, at a character boundary; pieces
		// after the third are ignored.
		Loaded loaded;
		ReadBytes(FileBytes({Rune("1", "A", "p,q,r,s,t", "Nick 123456789ABC"),
					  Rune("2", "B", "b", "Effect attack 1,2,3 and a very long tail of text"),
					  Rune("3", "C", "c", "Nick 12345678\xB0\xA1")}),
			loaded);
		EXPECT_EQ(loaded.report.stored, 3);
		EXPECT_STREQ(loaded.table[0].nick, "123456789");
		EXPECT_EQ(std::string(loaded.table[1].effect), std::string("attack 1,2,3 and a very long t").substr(0, 29));
		EXPECT_STREQ(loaded.table[2].nick, "12345678");
		EXPECT_EQ(Wide(loaded.table[0].effectLines[2].Range()), L"r");
	}
	// A name over 20 units in all, or an effect piece over 30, throws; the entries before stay.
	for (const std::string& bad : {std::string("Name 12345678901234567890X"),
			 std::string("EfDesc 1234567890123456789012345678901")}) {
		SCOPED_TRACE(bad);
		Loaded loaded;
		rune_fixture::Record record = Rune("2", "B", "b");
		record.lines.push_back(bad);
		EXPECT_THROW(ReadBytes(FileBytes({Rune("1", "A", "a"), record}), loaded), kr::NotEnoughSpaceException);
		EXPECT_EQ(Wide(loaded.table[0].name.Range()), L"A");
		EXPECT_EQ(loaded.table[1].number, 0);
	}
}

TEST(RuneTable, TheLoaderReadsTheDataFileAndLookupsFindItsRunes)
{
	testing_support::TempFolder folder;
	testing_support::WriteBytes("kvaro/common/rune_config.txt",
		FileBytes({Rune("1", "Ember", "hot"), Rune("14", "Swift\xB0\xA1", "fast")}));
	RuneTable[5].number = 6;  // a previous load's entry goes
	EXPECT_EQ(LoadRuneConfig(), 0);
	EXPECT_EQ(RuneTable[5].number, 0);
	EXPECT_EQ(FindRuneByName(L"Ember"), 0);
	EXPECT_EQ(FindRuneByName(L"Swift\xAC00"), 13);
	EXPECT_EQ(FindRuneByName(L"Emb"), -1);  // a name's first part is not the name
	EXPECT_EQ(FindRuneByName(L"Embers"), -1);
	EXPECT_EQ(RuneIndexOfCatalogue(6713), 13);
	EXPECT_EQ(RuneIndexOfCatalogue(6726), -1);
	EXPECT_EQ(RuneIndexOfCatalogue(6699), -1);
	ClearTable();
}

// A record too long for its fields ends the loading without an exception (the login that
// loads the table goes on); the runes before it stay.
TEST(RuneTable, TheLoaderKeepsTheRunesBeforeARecordTooLongForItsFields)
{
	testing_support::TempFolder folder;
	rune_fixture::Record record = Rune("2", "B", "b");
	record.lines.push_back("Name 12345678901234567890X");
	testing_support::WriteBytes("kvaro/common/rune_config.txt", FileBytes({Rune("1", "Ember", "hot"), record}));
	EXPECT_EQ(LoadRuneConfig(), -1);
	EXPECT_EQ(FindRuneByName(L"Ember"), 0);
	EXPECT_EQ(RuneTable[1].number, 0);
	ClearTable();
}

TEST(RuneTable, AMissingFileLeavesTheTableEmpty)
{
	testing_support::TempFolder folder;
	RuneTable[0].number = 1;
	RuneTable[0].name.Append(kr::RangeW(L"Old"));
	EXPECT_EQ(LoadRuneConfig(), -1);
	EXPECT_EQ(RuneTable[0].number, 0);
	EXPECT_EQ(FindRuneByName(L"Old"), -1);
	EXPECT_EQ(FindRuneByName(L""), 0);  // the empty name of an empty entry
}

TEST(RuneTable, RuneCodes)
{
	for (const auto& [code, rune] : {std::pair{1, true}, {12, true}, {13, false}, {73, false}, {74, true},
			 {86, true}, {87, false}, {0, false}}) {
		SCOPED_TRACE(code);
		EXPECT_EQ(IsRuneCode(code), rune);
	}
}
