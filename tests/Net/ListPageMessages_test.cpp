/*
 * Dispatches ranking rows and page starts as raw payloads and checks what lands in RankingPage. A
 * row's slot is its index minus ListPopupPageStart, so each test sets the page start before it
 * sends rows. ListPageBaseFlag is checked beside the page, because a row can raise it without
 * being stored.
 */
#include <gtest/gtest.h>

#include <string>

#include "NetTestSupport.h"
#include "Net/ListPageMessages.h"
#include "Screens/RoomPopups.h"
#include "Screens/ScreenRequests.h"

namespace {

using net_test::D;
using net_test::Dispatch;
using net_test::N;

// One row of the page as the server sends it; the name lengths as sent unless given.
std::string Row(std::uint32_t index, const std::string& name, const std::string& text, int nameLength = -1,
	int textLength = -1)
{
	return "K " + N(index, 2) + D(4) + "?" + N(31000, 4) + D(nameLength < 0 ? static_cast<int>(name.size()) : nameLength)
		+ name + D(textLength < 0 ? static_cast<int>(text.size()) : textLength) + text + N(17, 2);
}

class ListPageTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		Reset();
	}
	void TearDown() override
	{
		Reset();
		NetTest::TearDown();
	}
	// The page, its start and the flag are globals, so they are reset on both sides of a test to
	// keep rows from leaking into the next one.
	static void Reset()
	{
		ClearRankingPage();
		ListPopupPageStart = 1;
		ListPageBaseFlag = 0;
	}
	static bool PageEmpty()
	{
		// Looks only at the rank and the first name byte; a leftover in another field would go
		// unnoticed.
		for (const RankingEntry& entry : RankingPage) {
			if (entry.rank != 0 || entry.name[0] != 0)
				return false;
		}
		return true;
	}
};

TEST_F(ListPageTest, RowsGoToTheirPlaceOnThePage)
{
	ListPopupPageStart = 21;
	Dispatch("K!");
	EXPECT_EQ(ListPageBaseFlag, 0);
	Dispatch(Row(21, "Ace", "Wolves"));
	EXPECT_EQ(ListPageBaseFlag, 1);
	// 40 - 21 = 19, the last slot, with both texts at the longest length accepted.
	Dispatch(Row(40, "twelve-bytes", std::string(20, 'g')));
	const RankingEntry& first = RankingPage[0];
	EXPECT_EQ(first.rank, 21);
	EXPECT_EQ(first.guildMark, 4);
	EXPECT_EQ(first.score, 31000);
	EXPECT_STREQ(first.name, "Ace");
	EXPECT_STREQ(first.text, "Wolves");
	EXPECT_EQ(first.grade, 17);
	EXPECT_STREQ(RankingPage[19].name, "twelve-bytes");
	EXPECT_EQ(RankingPage[19].text, std::string(20, 'g'));
	// An empty second text is allowed.
	Dispatch(Row(22, "Bo", ""));
	EXPECT_STREQ(RankingPage[1].name, "Bo");
	EXPECT_STREQ(RankingPage[1].text, "");
	// The server's page start clears the flag again; other sub-codes do nothing.
	Dispatch("K!");
	EXPECT_EQ(ListPageBaseFlag, 0);
	Dispatch("K\"" + N(23, 2));
	EXPECT_EQ(RankingPage[2].rank, 0);
}

TEST_F(ListPageTest, RowsOutsideThePageAndOverlongNamesAreNotStored)
{
	ListPopupPageStart = 21;
	struct Case {
		const char* what;
		std::string payload;
		int flag;  // the base flag afterwards
	};
	// Well-formed rows off the page still raise the flag; malformed ones leave it at 0. Eleven
	// bytes precede the name, so a cut at 13 leaves "Na" and one at 17 ends just after the text.
	const Case cases[] = {
		{"index 20 above the page start", Row(41, "Late", "x"), 1},
		{"an index below the page start", Row(20, "Early", "x"), 1},
		{"no name", Row(25, "", "x"), 0},
		{"a name of 13 bytes", Row(25, std::string(13, 'n'), "x"), 0},
		{"a second text of 21 bytes", Row(25, "Ok", std::string(21, 't')), 0},
		{"a name length byte below the digits", "K " + N(25, 2) + D(4) + "?" + N(1, 4) + "\x1F" + "abc", 0},
		{"cut inside the name", Row(25, "Name", "x").substr(0, 13), 0},
		{"cut before the grade", Row(25, "Name", "x").substr(0, 17), 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// The flag must start at 0 for each case, while the page is left uncleared, so a row
		// stored by mistake also fails the later cases.
		ListPageBaseFlag = 0;
		Dispatch(c.payload);
		EXPECT_TRUE(PageEmpty());
		EXPECT_EQ(ListPageBaseFlag, c.flag);
	}
}

}  // namespace
