// The lab shop and the remodel shop through their input entries: the selection rules of
// both lists as tables (keys, clicks, the wheel, clamping against refusing), the catalogue
// order and capacity, the sale results' upkeep, the number box's factors, and the buy and
// sell requests as a fake game server on a real socket receives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Net/NetTestSupport.h"
#include "Fs/Status/PlayerStatus.h"
#include "Net/XSocket.h"
#include "Screens/Items/ItemPanels.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenInputs.h"
#include "Screens/ScreenState.h"
#include "Screens/Shops/LabShops.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Widgets/CNumBox.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::D;
using net_test::N;

constexpr std::int32_t SALE_DIALOG = 20060;
constexpr std::int32_t BUSY_DIALOG = 20057;

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

using Input = int (*)(UINT, WPARAM, LPARAM);

int Click(Input input, int x, int y)
{
	input(WM_LBUTTONDOWN, 0, At(x, y));
	return input(WM_LBUTTONUP, 0, At(x, y));
}

// A row's centre: buy column c row k, or sell category c row k.
int BuyX(int c) { return 104 + 220 * c + 40; }
int BuyY(int k) { return 96 + 22 * k + 5; }
int SellX(int c) { return 551 + 220 * (c % 2) + 40; }
int SellY(int c, int k) { return (c < 2 ? 368 : 531) + 22 * k + 5; }

ItemRecord Rec(std::int32_t kind, std::int32_t id, std::int32_t levelReq = 0)
{
	ItemRecord r;
	r.kind = kind;
	r.id = id;
	r.levelReq = levelReq;
	r.price = 100 * id;
	return r;
}

void FillCatalogue(ItemTable& table, std::int32_t category, std::int32_t count)
{
	for (std::int32_t i = 0; i < count; ++i)
		table.records[category][i] = Rec(32 + category, 500 + i);
	table.counts[category] = count;
}

void FillOwn(std::int32_t category, std::int32_t count)
{
	for (std::int32_t i = 0; i < 301; ++i)
		OwnItems.records[category][i] = ItemRecord{};
	for (std::int32_t i = 0; i < count; ++i)
		OwnItems.records[category][i] = Rec(32 + category, 700 + i);
	OwnItems.counts[category] = count;
}

class LabShopsTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		LabShop::lists = {};
		RemodelShop::lists = {};
		OwnItems = {};
		CreateLabShopPanel();
		CreateRemodelShopPanel();
		ItemDescriptionView = ItemDescriptionState{};
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
		ASSERT_TRUE(name.Accept());
		ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
		ASSERT_TRUE(game.Accept());
	}
	void TearDown() override
	{
		CConsole::Clear();
		LabShop::lists = {};
		RemodelShop::lists = {};
		OwnItems = {};
		ScreenState = SCREEN_CHANNEL_SELECT;
		NetTest::TearDown();
	}
	void ExpectSent(const std::string& expected)
	{
		const std::string got = game.Receive(expected.empty() ? 1 : expected.size(), expected.empty() ? 100 : 2000);
		EXPECT_EQ(Hex(got), Hex(expected));
		EXPECT_EQ(Hex(name.Receive(1, 10)), "");
	}
	static std::string ShopFrame(char mode, char category, std::int32_t id, std::int32_t count)
	{
		return Frame('$', std::string("8") + mode + category + N(static_cast<std::uint32_t>(id), 4)
			+ N(static_cast<std::uint32_t>(count), 2) + D(0)) + std::string(1, '\0');
	}

	LoopbackServer name;
	LoopbackServer game;
};

}  // namespace

TEST_F(LabShopsTest, UpAndDownClampInTheLabShopsBuyListAndAreRefusedElsewhere)
{
	struct Case {
		const char* what;
		bool lab;
		bool sell;
		std::int32_t count;
		std::int32_t selection;
		std::int32_t row;
		WPARAM key;
		int presses;
		std::int32_t selectionAfter;
		std::int32_t rowAfter;
	};
	const Case cases[] = {
		{"lab buy, empty: stays at 0", true, false, 0, 0, 0, VK_DOWN, 3, 0, 0},
		{"lab buy, empty, from a stale index: back to 0", true, false, 0, 4, 4, VK_UP, 1, 0, 0},
		{"remodel buy, empty: nothing changes", false, false, 0, 0, 0, VK_DOWN, 3, 0, 0},
		{"lab buy, at the last: clamped", true, false, 3, 2, 2, VK_DOWN, 2, 2, 2},
		{"remodel buy, at the last: refused", false, false, 3, 2, 2, VK_DOWN, 2, 2, 2},
		{"lab buy, at the first: clamped", true, false, 3, 0, 0, VK_UP, 1, 0, 0},
		{"lab buy, down a long list: the row stops at 5", true, false, 20, 0, 0, VK_DOWN, 9, 9, 5},
		{"remodel buy, up a long list: the row stops at 0", false, false, 20, 12, 3, VK_UP, 5, 7, 0},
		{"lab sell, at the last: refused", true, true, 3, 2, 2, VK_DOWN, 1, 2, 2},
		{"remodel sell, down", false, true, 10, 1, 1, VK_DOWN, 3, 4, 4},
		{"lab sell, empty: nothing", true, true, 0, 0, 0, VK_UP, 1, 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		LabShop::lists = {};
		RemodelShop::lists = {};
		CreateLabShopPanel();
		CreateRemodelShopPanel();
		ShopPanel& panel = c.lab ? *LabShopPanel : *RemodelShopPanel;
		const Input input = c.lab ? LabShopInput : RemodelShopInput;
		const std::int32_t category = 1;
		if (c.sell) {
			FillOwn(category, c.count);
			EXPECT_EQ(input(WM_KEYDOWN, VK_TAB, 0), 1);
			panel.sellCategory = category;
			panel.sellSelection[category] = c.selection;
			panel.sellRow[category] = c.row;
		} else {
			FillCatalogue(panel.Catalogue(), category, c.count);
			panel.buyCategory = category;
			panel.buySelection[category] = c.selection;
			panel.buyRow[category] = c.row;
		}
		ItemDescriptionView.expanded = true;
		for (int i = 0; i < c.presses; ++i)
			EXPECT_EQ(input(WM_KEYDOWN, c.key, 0), 1);
		EXPECT_FALSE(ItemDescriptionView.expanded) << "a move collapses the detail view";
		const std::int32_t selection = c.sell ? panel.sellSelection[category] : panel.buySelection[category];
		const std::int32_t row = c.sell ? panel.sellRow[category] : panel.buyRow[category];
		EXPECT_EQ(selection, c.selectionAfter);
		EXPECT_EQ(row, c.rowAfter);
		// The cursor follows each accepted move.
		const ShopCursor& cursor = panel.Cursor();
		if (c.selectionAfter != c.selection) {
			EXPECT_EQ(c.sell ? cursor.sellSelection[category] : cursor.buySelection[category], c.selectionAfter);
		}
		EXPECT_EQ(cursor.mode, c.sell ? '!' : ' ');
	}
}

TEST_F(LabShopsTest, ClicksSelectRowsTheLabShopClampsBelowTheListAndTheRemodelShopIgnores)
{
	FillCatalogue(LabShop::lists, 2, 3);
	FillCatalogue(RemodelShop::lists, 2, 3);
	FillOwn(3, 4);
	for (const bool lab : {true, false}) {
		SCOPED_TRACE(lab ? "lab" : "remodel");
		ShopPanel& panel = lab ? *LabShopPanel : *RemodelShopPanel;
		const Input input = lab ? LabShopInput : RemodelShopInput;
		// Row 1 of buy column 2.
		EXPECT_EQ(Click(input, BuyX(2), BuyY(1)), 1);
		EXPECT_EQ(panel.buyCategory, 2);
		EXPECT_EQ(panel.buySelection[2], 1);
		EXPECT_EQ(panel.buyRow[2], 1);
		// Row 5 lies below the three records.
		EXPECT_EQ(Click(input, BuyX(2), BuyY(5)), 1);
		EXPECT_EQ(panel.buySelection[2], lab ? 2 : 1);
		EXPECT_EQ(panel.buyRow[2], lab ? 2 : 1);
		// The sell grid: the lower right category, row 3; below its list refused in both.
		EXPECT_EQ(Click(input, SellX(3), SellY(3, 3)), 1);
		EXPECT_EQ(panel.mode, '!');
		EXPECT_EQ(panel.sellCategory, 3);
		EXPECT_EQ(panel.sellSelection[3], 3);
		EXPECT_EQ(Click(input, SellX(3), SellY(3, 5)), 1);
		EXPECT_EQ(panel.sellSelection[3], 3);
		// An empty sell category changes the category and selects nothing.
		EXPECT_EQ(Click(input, SellX(0), SellY(0, 0)), 1);
		EXPECT_EQ(panel.sellCategory, 0);
		EXPECT_EQ(panel.sellSelection[0], 0);
		// A click on a buy column takes the buy list back.
		EXPECT_EQ(Click(input, BuyX(0), BuyY(0)), 1);
		EXPECT_EQ(panel.mode, ' ');
		EXPECT_EQ(panel.buyCategory, 0);
		EXPECT_EQ(panel.Cursor().buyCategory, 0);
		EXPECT_EQ(panel.Cursor().sellCategory, 0);
	}
}

TEST_F(LabShopsTest, TabLeftAndRightChangeTheListAndItsCategoryOnly)
{
	FillCatalogue(LabShop::lists, 0, 5);
	ShopPanel& panel = *LabShopPanel;
	panel.buySelection[0] = 3;
	panel.sellSelection[2] = 1;
	panel.sellCategory = 2;
	EXPECT_EQ(LabShopInput(WM_KEYDOWN, VK_TAB, 0), 1);
	EXPECT_EQ(panel.mode, '!');
	EXPECT_EQ(LabShopInput(WM_KEYDOWN, VK_RIGHT, 0), 1);
	EXPECT_EQ(LabShopInput(WM_KEYDOWN, VK_RIGHT, 0), 1);
	EXPECT_EQ(panel.sellCategory, 3) << "held at 3";
	EXPECT_EQ(panel.buyCategory, 0);
	EXPECT_EQ(LabShopInput(WM_KEYDOWN, VK_TAB, 0), 1);
	EXPECT_EQ(panel.mode, ' ');
	for (int i = 0; i < 3; ++i)
		LabShopInput(WM_KEYDOWN, VK_LEFT, 0);
	EXPECT_EQ(panel.buyCategory, 0) << "held at 0";
	EXPECT_EQ(panel.sellCategory, 3);
	EXPECT_EQ(panel.buySelection[0], 3);
	EXPECT_EQ(panel.sellSelection[2], 1);
	// Other keys are not taken; nothing is taken while the busy dialog is open.
	EXPECT_EQ(LabShopInput(WM_KEYDOWN, VK_RETURN, 0), 0);
	EXPECT_EQ(LabShopInput(WM_KEYDOWN, VK_SPACE, 0), 0);
	ASSERT_NE(CConsole::CreateAppended(BUSY_DIALOG, 43, 445, 334, 64, 32), nullptr);
	EXPECT_EQ(LabShopInput(WM_KEYDOWN, VK_TAB, 0), 0);
	EXPECT_EQ(Click(LabShopInput, BuyX(1), BuyY(0)), 0);
	EXPECT_EQ(panel.mode, ' ');
	EXPECT_EQ(panel.buyCategory, 0);
}

TEST_F(LabShopsTest, HoverArrowsWheelAndTheDetailToggle)
{
	FillCatalogue(RemodelShop::lists, 1, 10);
	ShopPanel& panel = *RemodelShopPanel;
	const struct {
		int x, y;
		std::int32_t hover;
		std::uint32_t colour;
	} hovers[] = {
		{456, 265, 1, 0xFF20EE87}, {561, 329, 1, 0xFF20EE87}, {562, 329, 0, 0xFF20EE87},
		{393, 768, 2, 0xFF20EE87}, {313, 584, 5, 0xFFE4F85A}, {403, 604, 5, 0xFFE4F85A}, {404, 604, 0, 0xFF20EE87},
	};
	for (const auto& h : hovers) {
		SCOPED_TRACE(testing::Message() << h.x << "," << h.y);
		EXPECT_EQ(RemodelShopInput(WM_MOUSEMOVE, 0, At(h.x, h.y)), 0);
		EXPECT_EQ(panel.hoverState, h.hover);
		EXPECT_EQ(ItemDescriptionView.toggleColour, h.colour);
	}
	// The button press is taken; its release is not.
	EXPECT_EQ(RemodelShopInput(WM_LBUTTONDOWN, 0, At(500, 300)), 1);
	EXPECT_EQ(panel.buttonPressed, 1);
	EXPECT_EQ(RemodelShopInput(WM_LBUTTONUP, 0, At(900, 20)), 0);
	EXPECT_EQ(panel.buttonPressed, 0);

	// Category 1's arrows lie between x 470 and 494; the upper above y 172.
	panel.buyCategory = 1;
	panel.buySelection[1] = 4;
	panel.buyRow[1] = 4;
	EXPECT_EQ(RemodelShopInput(WM_LBUTTONDOWN, 0, At(480, 150)), 0);
	EXPECT_EQ(panel.upPressed, 1);
	EXPECT_EQ(RemodelShopInput(WM_LBUTTONUP, 0, At(480, 150)), 0);
	EXPECT_EQ(panel.upPressed, 0);
	EXPECT_EQ(panel.buySelection[1], 3);
	EXPECT_EQ(RemodelShopInput(WM_LBUTTONDOWN, 0, At(480, 180)), 0);
	EXPECT_EQ(panel.downPressed, 1);
	RemodelShopInput(WM_LBUTTONUP, 0, At(480, 180));
	EXPECT_EQ(panel.buySelection[1], 4);
	EXPECT_EQ(panel.HitScrollArrow(470, 150), 0) << "the bounds are exclusive";
	EXPECT_EQ(panel.HitScrollArrow(494, 150), 0);
	// The sell arrows of category 3 (lower right): x 917..941, y 572..617.
	panel.mode = ShopPanel::SELL;
	panel.sellCategory = 3;
	EXPECT_EQ(panel.HitScrollArrow(930, 590), 1);
	EXPECT_EQ(panel.HitScrollArrow(930, 600), 2);
	EXPECT_EQ(panel.HitScrollArrow(930, 618), 0);
	panel.mode = ShopPanel::BUY;

	// The wheel's signed high word.
	EXPECT_EQ(RemodelShopInput(WM_MOUSEWHEEL, static_cast<WPARAM>(120 << 16), 0), 0);
	EXPECT_EQ(panel.buySelection[1], 3);
	EXPECT_EQ(RemodelShopInput(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint32_t>(-120) << 16), 0), 0);
	EXPECT_EQ(panel.buySelection[1], 4);

	// The toggle flips the shared detail view.
	EXPECT_EQ(Click(RemodelShopInput, 350, 590), 0);
	EXPECT_TRUE(ItemDescriptionView.expanded);
	Click(RemodelShopInput, 350, 590);
	EXPECT_FALSE(ItemDescriptionView.expanded);

	// A reset clears the hover and the arrows, not the selection.
	panel.hoverState = 2;
	panel.upPressed = panel.downPressed = 1;
	ResetRemodelShopSelection();
	EXPECT_EQ(panel.hoverState, 0);
	EXPECT_EQ(panel.upPressed + panel.downPressed, 0);
	EXPECT_EQ(panel.buySelection[1], 4);
}

TEST_F(LabShopsTest, CataloguesKeepLevelOrderArrivalOrderForEqualsAndTheirCapacity)
{
	const std::int32_t levels[] = {30, 10, 20, 10, 40, 20};
	for (std::int32_t i = 0; i < 6; ++i)
		EXPECT_EQ(LabShop::AddItem(33, Rec(33, i + 1, levels[i])), ' ');
	std::vector<std::int32_t> ids;
	for (std::int32_t i = 0; i < LabShop::lists.counts[1]; ++i)
		ids.push_back(LabShop::lists.records[1][i].id);
	EXPECT_EQ(ids, (std::vector<std::int32_t>{2, 4, 3, 6, 1, 5}));
	EXPECT_EQ(LabShop::lists.records[1][6].id, 0);

	// 150 records for ' ', 300 for '#'; a kind outside, or a record without an id, is refused.
	for (std::int32_t i = 0; i < 150; ++i)
		ASSERT_EQ(RemodelShop::AddItem(32, Rec(32, 1000 + i)), ' ');
	EXPECT_EQ(RemodelShop::AddItem(32, Rec(32, 2000)), '"');
	EXPECT_EQ(RemodelShop::lists.counts[0], 150);
	for (std::int32_t i = 0; i < 300; ++i)
		ASSERT_EQ(RemodelShop::AddItem(35, Rec(35, 3000 + i)), ' ');
	EXPECT_EQ(RemodelShop::AddItem(35, Rec(35, 4000)), '"');
	EXPECT_EQ(RemodelShop::lists.counts[3], 300);
	EXPECT_EQ(LabShop::AddItem(36, Rec(36, 5)), '"');
	EXPECT_EQ(LabShop::AddItem(31, Rec(31, 5)), '"');
	EXPECT_EQ(LabShop::AddItem(32, Rec(32, 0)), '"');
	EXPECT_EQ(LabShop::lists.counts[0], 0);

	// Entering with the reset mark empties the capacity of every category.
	ResetRemodelShopLists();
	for (std::int32_t c = 0; c < 4; ++c)
		EXPECT_EQ(RemodelShop::lists.counts[c], 0);
	EXPECT_EQ(RemodelShop::lists.records[3][299].id, 0);
	EXPECT_EQ(RemodelShop::lists.records[0][0].id, 0);
	EXPECT_EQ(RemodelShop::AddItem(32, Rec(32, 9)), ' ');
	EXPECT_EQ(RemodelShop::lists.records[0][0].id, 9);
}

TEST_F(LabShopsTest, TheLabShopsNumberBoxScalesCategoriesZeroToTwo)
{
	struct Case {
		std::int32_t category;
		std::int32_t box;
		std::int32_t multiplier;
		std::int32_t factor;
	};
	const Case cases[] = {
		{0, 2, 1, 1}, {1, 4, 10, 10}, {2, 4, 10, 10}, {0, 0, 0, 1}, {2, 3, 0, 1}, {1, -1, 0, 1},
		{3, 4, 1, 1}, {3, 0, 1, 1}, {3, 2, 1, 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.category << " box " << c.box);
		const LabShopFactors f = LabShopNumberFactors(c.category, c.box);
		EXPECT_EQ(f.rangeMultiplier, c.multiplier);
		EXPECT_EQ(f.priceFactor, c.factor);
	}
	// The sale factor follows the premium values.
	UserProfile.premiumKind = 0;
	UserProfile.premiumFlag = 0;
	EXPECT_DOUBLE_EQ(ShopSaleFactor(), 0.6);
	UserProfile.premiumKind = 1;
	EXPECT_DOUBLE_EQ(ShopSaleFactor(), 0.7);
	UserProfile.premiumKind = 2;
	UserProfile.premiumFlag = 1;
	EXPECT_DOUBLE_EQ(ShopSaleFactor(), 0.7);
	UserProfile.premiumKind = 0;
	UserProfile.premiumFlag = 0;
}

TEST_F(LabShopsTest, SaleResultsRemoveTheItemAndKeepBothSellSelectionsInTheirLists)
{
	FillOwn(2, 4);
	ShopPanel& lab = *LabShopPanel;
	ShopPanel& remodel = *RemodelShopPanel;
	lab.mode = ShopPanel::SELL;
	lab.sellCategory = 2;
	lab.sellSelection[2] = 3;
	lab.sellRow[2] = 3;
	remodel.sellSelection[2] = 3;
	remodel.sellRow[2] = 3;
	// A purchase result and the results of lists beside the inventory change nothing.
	OnItemSaleResult(' ', '"', 703);
	OnItemSaleResult('!', '$', 703);
	OnItemSaleResult('!', '4', 703);
	OnItemSaleResult('"', '"', 703);
	EXPECT_EQ(OwnItems.counts[2], 4);

	// The last record sold: the lab shop's selection goes up by one, the remodel shop's
	// (clamped with its window past the list) back to the start.
	OnItemSaleResult('!', '"', 703);
	EXPECT_EQ(OwnItems.counts[2], 3);
	EXPECT_EQ(FindOwnItem('"', 703), nullptr);
	EXPECT_EQ(lab.sellSelection[2], 2);
	EXPECT_EQ(lab.sellRow[2], 2);
	EXPECT_EQ(remodel.sellSelection[2], 0);
	EXPECT_EQ(remodel.sellRow[2], 0);
	EXPECT_EQ(remodel.Cursor().sellSelection[2], 0);

	// A record before the selection: the selection still points into the list.
	OnItemSaleResult('!', '"', 700);
	EXPECT_EQ(lab.sellSelection[2], 1);
	// The lab shop showing its buy list: the sold category's sell selection still follows.
	lab.mode = ShopPanel::BUY;
	lab.buySelection[2] = 0;
	OnItemSaleResult('!', '"', 702);
	EXPECT_EQ(lab.sellSelection[2], 0);
	EXPECT_EQ(lab.buySelection[2], 0);
	// The last one: the category empties and the selection is left alone.
	OnItemSaleResult('!', '"', 701);
	EXPECT_EQ(OwnItems.counts[2], 0);

	// The remodel clamp by itself, as a table: (count, selection, row) -> (selection, row).
	struct Case {
		std::int32_t count, selection, row, selectionAfter, rowAfter;
	};
	const Case cases[] = {
		{0, 3, 2, 3, 2},    // empty: nothing
		{5, 2, 2, 2, 2},    // within the list: nothing
		{5, 5, 5, 0, 0},    // past the end: the window would reach past the list
		{12, 12, 0, 0, 0},  // one past with the row at the top: likewise
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.count << "/" << c.selection << "/" << c.row);
		FillOwn(1, c.count);
		remodel.sellSelection[1] = c.selection;
		remodel.sellRow[1] = c.row;
		remodel.ClampSellSelection(1);
		EXPECT_EQ(remodel.sellSelection[1], c.selectionAfter);
		EXPECT_EQ(remodel.sellRow[1], c.rowAfter);
	}
	remodel.ClampSellSelection(4);  // outside the categories: nothing
	remodel.ClampSellSelection(-1);
}

TEST_F(LabShopsTest, TheBuyButtonSendsTheSelectedRecordWithTheNumberBoxAndNothingForAnEmptyCategory)
{
	ScreenState = SCREEN_LAB_SHOP;
	FillCatalogue(LabShop::lists, 2, 4);
	auto* box = dynamic_cast<CNumBox*>(CConsole::CreateAppended(CNumBox::PRESETS, 37, 613, 248, 147, 32));
	ASSERT_NE(box, nullptr);
	box->bound = 4;
	box->value = 2;
	// An empty category: nothing is sent.
	EXPECT_EQ(Click(LabShopInput, 500, 300), 0);
	ExpectSent("");
	// Row 3 of column 2: mode ' ', category '"', id 503, the box's count 2.
	Click(LabShopInput, BuyX(2), BuyY(3));
	EXPECT_EQ(Click(LabShopInput, 500, 300), 0);
	ExpectSent(ShopFrame(' ', '"', 503, 2));

	// The remodel shop has no number box of its own.
	CConsole::Clear();
	ScreenState = SCREEN_REMODEL_SHOP;
	FillCatalogue(RemodelShop::lists, 3, 2);
	Click(RemodelShopInput, BuyX(3), BuyY(1));
	Click(RemodelShopInput, 500, 300);
	ExpectSent(ShopFrame(' ', '#', 501, 0));
}

TEST_F(LabShopsTest, SellingRefusesItemsInUseAndAsksFirstForThoseThatNeedIt)
{
	ScreenState = SCREEN_REMODEL_SHOP;
	FillOwn(1, 3);
	OwnItems.records[1][0].inUse = 1;
	OwnItems.records[1][1].grade = 'B';
	ShopPanel& panel = *RemodelShopPanel;

	// In use: the notice of slot 90, nothing sent.
	Click(RemodelShopInput, SellX(1), SellY(1, 0));
	EXPECT_EQ(panel.mode, '!');
	Click(RemodelShopInput, 500, 300);
	EXPECT_EQ(NoticeText(), T(90));
	ExpectSent("");

	// A grade letter: dialog 20060 first; only its confirmation sells.
	Click(RemodelShopInput, SellX(1), SellY(1, 1));
	Click(RemodelShopInput, 500, 300);
	ExpectSent("");
	CDlgBox* dialog = dynamic_cast<CDlgBox*>(CConsole::Find(SALE_DIALOG));
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->x, 445);
	EXPECT_EQ(dialog->y, 334);
	EXPECT_EQ(RemodelShopCursor.saleId, 701);
	EXPECT_EQ(RemodelShopCursor.saleCategory, '!');
	dialog->OnMessage(mainWindow.Window(), WM_KEYDOWN, VK_RETURN, 0);
	ExpectSent(ShopFrame('!', '!', 701, 0));
	CConsole::Clear();

	// A plain item goes at once.
	Click(RemodelShopInput, SellX(1), SellY(1, 2));
	Click(RemodelShopInput, 500, 300);
	ExpectSent(ShopFrame('!', '!', 702, 0));
	// An empty sell category sends nothing.
	Click(RemodelShopInput, SellX(0), SellY(0, 0));
	Click(RemodelShopInput, 500, 300);
	ExpectSent("");
}
