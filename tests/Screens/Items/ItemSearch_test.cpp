// The item search: the hits and the totals message, the three sort toggles, the paging of
// ten hits a page, the thousands separators, and the popup's input (rows, page arrows,
// wheel, headers, go buttons and close).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Fs/Status/PlayerStatus.h"
#include "Net/Requests.h"
#include "Screens/Items/ItemSearch.h"
#include "Screens/RoomList.h"
#include "Screens/RoomListWindow.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::int32_t X = 312;
constexpr std::int32_t Y = 184;

ItemSearchResult Hit(const std::string& name, std::int32_t level, std::int32_t price, std::int32_t room = 1)
{
	ItemSearchResult hit;
	SetItemSearchName(hit, name);
	hit.level = level;
	hit.price = price;
	hit.roomNo = room;
	return hit;
}

void AddHits(std::int32_t n)
{
	for (std::int32_t i = 0; i < n; ++i)
		AddItemSearchResult(Hit("item" + std::to_string(i), i, i * 10, 100 + i));
}

LPARAM At(std::int32_t x, std::int32_t y) { return MAKELPARAM(x, y); }

void Click(CItemSearch& popup, std::int32_t x, std::int32_t y)
{
	EXPECT_EQ(popup.OnMessage(nullptr, WM_LBUTTONDOWN, 0, At(x, y)), 1);
	EXPECT_EQ(popup.OnMessage(nullptr, WM_LBUTTONUP, 0, At(x, y)), 1);
}

void Wheel(CItemSearch& popup, bool backward)
{
	const WPARAM delta = static_cast<WPARAM>(static_cast<std::uint16_t>(backward ? -WHEEL_DELTA : WHEEL_DELTA)) << 16;
	EXPECT_EQ(popup.OnMessage(nullptr, WM_MOUSEWHEEL, delta, At(0, 0)), 1);
}

class ItemSearchTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		SearchResults = ItemSearchList();
		CConsole::Clear();
	}
	void TearDown() override
	{
		CConsole::Clear();
		SearchResults = ItemSearchList();
		JoinPasswordPending = 0;
	}
};

std::vector<std::int32_t> Levels()
{
	std::vector<std::int32_t> out;
	for (const ItemSearchResult& hit : SearchResults.hits)
		out.push_back(hit.level);
	return out;
}

}  // namespace

TEST_F(ItemSearchTest, HitsAppendAndTheTotalsMessageSetsTotalAndMoney)
{
	AddItemSearchResult(Hit("A", 31, 500, 7));
	ItemSearchResult full;
	std::memset(full.name, 'x', sizeof full.name);  // no NUL anywhere in the buffer
	full.roomNo = 8;
	AddItemSearchResult(full);
	ASSERT_EQ(SearchResults.hits.size(), 2u);
	EXPECT_STREQ(SearchResults.hits[0].name, "A");
	EXPECT_EQ(SearchResults.hits[0].roomNo, 7);
	EXPECT_EQ(std::strlen(SearchResults.hits[1].name), 29u) << "a name is bounded to 29 bytes";

	UserProfile.money = 1;
	ItemSearchResult totals;
	totals.roomNo = 0;
	totals.level = 13;
	totals.price = 123456;
	AddItemSearchResult(totals);
	EXPECT_EQ(SearchResults.total, 13);
	EXPECT_EQ(UserProfile.money, 123456);
	EXPECT_EQ(SearchResults.hits.size(), 2u) << "the totals message is no hit";

	ItemSearchResult named;
	SetItemSearchName(named, std::string(40, 'n'));
	EXPECT_EQ(std::strlen(named.name), 29u);
}

TEST_F(ItemSearchTest, EachHeaderTogglesItsOrder)
{
	AddItemSearchResult(Hit("b", 5, 300));
	AddItemSearchResult(Hit("\xB0\xA1", 1, -20));  // a Korean name: bytes above ASCII
	AddItemSearchResult(Hit("a", 9, 1000));
	SortResultsByLevel();
	EXPECT_EQ(Levels(), (std::vector<std::int32_t>{1, 5, 9}));
	EXPECT_EQ(SearchResults.sortStates[ItemSearchList::SORT_LEVEL], 1);
	SortResultsByLevel();
	EXPECT_EQ(Levels(), (std::vector<std::int32_t>{9, 5, 1}));
	SortResultsByLevel();
	EXPECT_EQ(Levels(), (std::vector<std::int32_t>{1, 5, 9})) << "the third click sorts ascending again";

	SortResultsByPrice();
	EXPECT_EQ(SearchResults.hits.front().price, -20) << "prices compare signed";
	SortResultsByName();
	EXPECT_STREQ(SearchResults.hits[0].name, "a");
	EXPECT_STREQ(SearchResults.hits[1].name, "b");
	EXPECT_STREQ(SearchResults.hits[2].name, "\xB0\xA1");
	SortResultsByName();
	EXPECT_STREQ(SearchResults.hits[0].name, "\xB0\xA1");
	EXPECT_EQ(SearchResults.sortStates[ItemSearchList::SORT_PRICE], 1) << "each column keeps its own state";
}

TEST_F(ItemSearchTest, PagesHoldTenHitsAndReachEveryHit)
{
	struct Case {
		std::int32_t total, hits;
		std::int32_t pages, lastRows;
		std::int32_t rowsOnLast;  // what the last page shows of the hits held
	};
	const Case cases[] = {
		{20, 20, 2, 10, 10},
		{13, 13, 2, 3, 3},
		{0, 0, 1, 0, 0},
		{10, 10, 1, 10, 10},
		{5, 12, 2, 2, 2},    // a total that came short: the hits held still page
		{30, 12, 3, 10, 0},  // hits still to come: the last page is empty so far
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.total << " of " << c.hits);
		const ItemSearchPaging paging = PageItemSearch(c.total, c.hits);
		EXPECT_EQ(paging.pages, c.pages);
		EXPECT_EQ(paging.lastPageRows, c.lastRows);
		EXPECT_EQ(paging.RowsOn(c.pages - 1, c.hits), c.rowsOnLast);
		EXPECT_EQ(paging.RowsOn(c.pages, c.hits), 0);
	}
}

TEST(ItemSearch, ThousandsSeparators)
{
	const std::pair<const char*, const char*> cases[] = {{"1234567", "1,234,567"}, {"12345678", "12,345,678"}, {"0", "0"},
		{"999", "999"}, {"1000", "1,000"}, {"-1234", "-1,234"}, {"", ""}, {"12a4", "12a4"}, {"-", "-"}};
	for (const auto& [in, out] : cases) {
		SCOPED_TRACE(in);
		EXPECT_EQ(InsertThousandsSeparators(in), out);
	}
}

TEST_F(ItemSearchTest, ArrowsRowsAndTheWheelMoveThroughThePages)
{
	CItemSearch popup;
	AddHits(13);
	AddItemSearchResult(ItemSearchResult{{}, 13, 0, 0, 0, 0, 0});
	// A row of the page.
	Click(popup, X + 100, Y + 83 + 20 * 4 + 10);
	EXPECT_EQ(popup.selectedRow, 4);
	// The right arrow: the next page, row 0; not beyond the last.
	Click(popup, X + 238, Y + 338);
	EXPECT_EQ(popup.page, 1);
	EXPECT_EQ(popup.selectedRow, 0);
	Click(popup, X + 238, Y + 338);
	EXPECT_EQ(popup.page, 1);
	// Rows past the three of the last page are not taken.
	Click(popup, X + 100, Y + 83 + 20 * 5 + 10);
	EXPECT_EQ(popup.selectedRow, 0);
	// The wheel backward: down to the last row of the last page, and it stays there.
	for (int i = 0; i < 5; ++i)
		Wheel(popup, true);
	EXPECT_EQ(popup.page, 1);
	EXPECT_EQ(popup.selectedRow, 2);
	// Forward: up past row 0 onto row 9 of the previous page, then up to row 0 of page 0.
	for (int i = 0; i < 3; ++i)
		Wheel(popup, false);
	EXPECT_EQ(popup.page, 0);
	EXPECT_EQ(popup.selectedRow, 9);
	for (int i = 0; i < 12; ++i)
		Wheel(popup, false);
	EXPECT_EQ(popup.page, 0);
	EXPECT_EQ(popup.selectedRow, 0);
	// The left arrow on page 0 stays there.
	Click(popup, X + 158, Y + 338);
	EXPECT_EQ(popup.page, 0);
	// The wheel backward moves from row 9 of page 0 onto row 0 of page 1.
	popup.selectedRow = 9;
	Wheel(popup, true);
	EXPECT_EQ(popup.page, 1);
	EXPECT_EQ(popup.selectedRow, 0);
}

TEST_F(ItemSearchTest, HoverFollowsThePointerAndOtherMessagesPass)
{
	CItemSearch popup;
	EXPECT_EQ(popup.OnMessage(nullptr, WM_MOUSEMOVE, 0, At(X + 158, Y + 338)), 1);
	EXPECT_TRUE(popup.leftPressed);
	EXPECT_FALSE(popup.rightPressed);
	EXPECT_EQ(popup.OnMessage(nullptr, WM_MOUSEMOVE, 0, At(X + 200, Y + 371)), 1);
	EXPECT_FALSE(popup.leftPressed);
	EXPECT_EQ(popup.closeButton.state, CButtonBase::STATE_HOVER);
	EXPECT_EQ(popup.OnMessage(nullptr, WM_KEYDOWN, VK_RETURN, 0), 0);
	EXPECT_EQ(popup.OnMessage(nullptr, WM_RBUTTONUP, 0, 0), 0);
}

TEST_F(ItemSearchTest, HeadersSortAndCloseAsksToClose)
{
	CItemSearch popup;
	AddItemSearchResult(Hit("b", 50, 2));
	AddItemSearchResult(Hit("a", 10, 1));
	// The level header (second, 60 wide from x + 123).
	Click(popup, X + 150, Y + 72);
	EXPECT_EQ(Levels(), (std::vector<std::int32_t>{10, 50}));
	Click(popup, X + 150, Y + 72);
	EXPECT_EQ(Levels(), (std::vector<std::int32_t>{50, 10}));
	// The name header.
	Click(popup, X + 60, Y + 72);
	EXPECT_STREQ(SearchResults.hits[0].name, "a");
	EXPECT_FALSE(popup.closeRequested);
	Click(popup, X + 200, Y + 371);
	EXPECT_TRUE(popup.closeRequested);
}

TEST_F(ItemSearchTest, GoJoinsOnlyARoomOfTheList)
{
	auto* rooms = new CWRoomMngr(20, 20, 319, 488);
	CConsole::Append(rooms);
	rooms->rooms.Insert(new RoomListEntry(7, 8, 1, 0, ROOM_KIND_PLAIN, 1, 0, 0, 0, 0, 0, false, "room"));
	auto popup = std::make_unique<CItemSearch>();
	AddItemSearchResult(Hit("not listed", 40, 5, 9));
	AddItemSearchResult(Hit("listed", 40, 5, 7));
	// Go of the first hit: its room is not listed, nothing happens.
	Click(*popup, X + 210, Y + 87 + 7);
	EXPECT_EQ(CConsole::Find(20063), nullptr);
	EXPECT_EQ(JoinPasswordPending, 0);
	// A go button without a hit does nothing either.
	Click(*popup, X + 210, Y + 87 + 20 * 5 + 7);
	EXPECT_EQ(JoinPasswordPending, 0);
	// The second: its room has a password, so the join asks for it first.
	Click(*popup, X + 210, Y + 87 + 20 + 7);
	EXPECT_NE(CConsole::Find(20063), nullptr);
	EXPECT_EQ(JoinPasswordPending, 1);
	// The hits go with the popup.
	popup.reset();
	EXPECT_TRUE(SearchResults.hits.empty());
	EXPECT_EQ(SearchResults.total, 0);
}
