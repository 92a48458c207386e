/*
 * Checks which entries the notice list accepts: categories 32 to 35 and 100 to 103, up to 50
 * entries, with refused ones left out of the flagged count. The last case uses the shared global
 * pointer, which must be null before and after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "Core/Data/CategoryEntryList.h"

namespace {

NoticeEntry Entry(std::int32_t category, bool flag, const std::string& text)
{
	return NoticeEntry(category, flag, kr::String::FromRange(kr::Range<char>(text.data(), text.size())));
}

std::string TextOf(const NoticeEntry& entry) { return std::string(entry.text.Data(), entry.text.Count()); }

}  // namespace

TEST(CategoryEntryList, AcceptsOnlyTheAllowedCategories)
{
	CategoryEntryList list;
	EXPECT_EQ(list.valid, 1);
	EXPECT_EQ(list.flaggedCount, 0);
	for (std::int32_t category : {32, 33, 34, 35, 100, 101, 102, 103}) {
		SCOPED_TRACE(category);
		EXPECT_TRUE(list.Add(Entry(category, false, "ok")));
	}
	for (std::int32_t category : {0, 31, 36, 99, 104, -32}) {
		SCOPED_TRACE(category);
		// Flagged on purpose: a refused entry that was still counted would show in flaggedCount
		// below.
		EXPECT_FALSE(list.Add(Entry(category, true, "refused")));
	}
	EXPECT_EQ(list.entries.size(), 8u);
	EXPECT_EQ(list.flaggedCount, 0);
}

TEST(CategoryEntryList, CountsFlaggedEntriesAndRefusesThe51st)
{
	CategoryEntryList list;
	for (int i = 0; i < CategoryEntryList::MAX_ENTRIES; ++i)
		ASSERT_TRUE(list.Add(Entry(100, i % 5 == 0, "entry " + std::to_string(i))));
	// Every fifth entry is flagged, i = 0, 5 up to 45, which makes 10.
	EXPECT_EQ(list.flaggedCount, 10);
	EXPECT_FALSE(list.Add(Entry(100, true, "one too many")));
	EXPECT_EQ(list.entries.size(), 50u);
	EXPECT_EQ(list.flaggedCount, 10);

	// The list keeps copies: the added entry's text is its own.
	EXPECT_EQ(TextOf(list.entries[49]), "entry 49");
	EXPECT_EQ(list.entries[0].flag, 1);
	EXPECT_EQ(list.entries[1].flag, 0);
}

TEST(CategoryEntryList, TheGlobalListStartsEmpty)
{
	EXPECT_EQ(ReceivedNoticeList, nullptr);
	ReceivedNoticeList = new CategoryEntryList;
	ReceivedNoticeList->Add(Entry(32, true, "\xB0\xA1"));  // CP949 bytes are kept as they are
	EXPECT_EQ(TextOf(ReceivedNoticeList->entries[0]), "\xB0\xA1");
	delete ReceivedNoticeList;
	// Deleting leaves the pointer dangling; null is what this test expects at its start if run
	// again in the same process.
	ReceivedNoticeList = nullptr;
}
