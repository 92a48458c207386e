// The base shop through its input entry and its confirmation: the two sides and their two
// lists with the 6-row window, the clicks, keys, wheel and arrows, the buy and sell requests
// written by the real request writer to a fake game server on a real socket, the refusals,
// the shop results and the own lists' upkeep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Net/NetTestSupport.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Status/PlayerStatus.h"
#include "Net/XSocket.h"
#include "Screens/Base/BaseShop.h"
#include "Screens/Base/BaseUnitConfig.h"
#include "Screens/Items/BaseItems.h"
#include "Screens/ScreenInputs.h"
#include "Screens/ScreenState.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::D;
using net_test::N;

constexpr std::int32_t BUY_DIALOG = 20083;
constexpr std::int32_t SELL_DIALOG = 20060;
constexpr POINT ACTION{500, 150};

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

void Click(int x, int y)
{
	BaseShopInput(WM_LBUTTONDOWN, 0, At(x, y));
	BaseShopInput(WM_LBUTTONUP, 0, At(x, y));
}

void Key(WPARAM key) { BaseShopInput(WM_KEYDOWN, key, 0); }

BaseItemRecord Part(std::int32_t id, const wchar_t* name, std::int32_t type = 1)
{
	BaseItemRecord r;
	r.id = id;
	r.type = type;
	r.catalogNo = 700 + id;
	r.name.Append(kr::RangeW(name));
	return r;
}

std::vector<std::int32_t> Ids(const BaseItemList& list)
{
	std::vector<std::int32_t> ids;
	for (std::int32_t i = 0; i < list.count; ++i)
		ids.push_back(list.records[i].id);
	return ids;
}

void ClearOwn()
{
	for (BaseItemList& list : OwnBaseItems)
		list = BaseItemList{};
}

class BaseShopTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		ScreenState = SCREEN_BASE_SHOP;
		ResetBaseItemLists();
		ClearOwn();
		StoredBaseUnit = BaseUnitConfig{};
		CreateBaseShopPanel();
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
		ASSERT_TRUE(name.Accept());
		ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
		ASSERT_TRUE(game.Accept());
	}
	void TearDown() override
	{
		CConsole::Clear();
		ResetBaseItemLists();
		ClearOwn();
		StoredBaseUnit = BaseUnitConfig{};
		ScreenState = 0;
		NetTest::TearDown();
	}
	void ExpectSent(const std::string& expected)
	{
		const std::string got = game.Receive(expected.empty() ? 1 : expected.size(), expected.empty() ? 100 : 2000);
		EXPECT_EQ(Hex(got), Hex(expected));
	}
	// The request's frame: '8', the mode, the list, the id (4 digits), no count, digit 0.
	static std::string ShopFrame(char mode, char list, std::int32_t id)
	{
		return Frame('$', std::string("8") + mode + list + N(static_cast<std::uint32_t>(id), 4) + N(0, 2) + D(0))
			+ std::string(1, '\0');
	}
	// Opens the action's confirmation and answers it with Enter.
	void Confirm(std::int32_t dialogId)
	{
		Click(ACTION.x, ACTION.y);
		auto* dialog = dynamic_cast<CDlgBox*>(CConsole::Find(dialogId));
		ASSERT_NE(dialog, nullptr);
		EXPECT_EQ(dialog->x, 445);
		EXPECT_EQ(dialog->y, 334);
		dialog->OnMessage(mainWindow.Window(), WM_KEYDOWN, VK_RETURN, 0);
		CConsole::Clear();
	}

	LoopbackServer name;
	LoopbackServer game;
};

}  // namespace

TEST_F(BaseShopTest, BuyingAndSellingSendTheShopActionOfTheSelectedPartByteExact)
{
	AddBaseItem('*', Part(3, L"Keep", 0));
	AddBaseItem('+', Part(41, L"Cannon"));
	AddBaseItem('+', Part(42, L"Shield", 4));
	UpdateBaseItem('+', Part(17, L"Old arm"));

	// The shop's '+' list, its second row: the confirmation carries the part's name.
	Click(150, 238 + 162 + 22 + 5);
	EXPECT_EQ(BaseShop.side, BaseShopPanel::SHOP_SIDE);
	EXPECT_EQ(BaseShop.sides[0].list, 1);
	EXPECT_EQ(BaseShop.sides[0].selected[1], 1);
	ExpectSent("");
	Click(ACTION.x, ACTION.y);
	auto* dialog = dynamic_cast<CDlgBox*>(CConsole::Find(BUY_DIALOG));
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(std::wstring(dialog->text.Range().from, dialog->text.Range().to), L"Shield");
	ExpectSent("");  // nothing before the answer
	dialog->OnMessage(mainWindow.Window(), WM_KEYDOWN, VK_RETURN, 0);
	ExpectSent(ShopFrame(' ', '+', 42));
	CConsole::Clear();

	// The shop's bodies by the Left key.
	Key(VK_LEFT);
	Confirm(BUY_DIALOG);
	ExpectSent(ShopFrame(' ', '*', 3));

	// Tab to the own side, whose '+' list is chosen with Right: sold.
	Key(VK_TAB);
	Key(VK_RIGHT);
	EXPECT_EQ(BaseShop.side, BaseShopPanel::OWN_SIDE);
	Confirm(SELL_DIALOG);
	ExpectSent(ShopFrame('!', '+', 17));
}

TEST_F(BaseShopTest, PartsOfCatalogueNumber8000AndMountedPartsAreNotSold)
{
	BaseItemRecord unsellable = Part(5, L"Starter");
	unsellable.catalogNo = 8000;
	UpdateBaseItem('+', unsellable);
	UpdateBaseItem('+', Part(6, L"Mounted"));
	std::int32_t stored[BASE_UNIT_SLOTS] = {0, 6, 0, 0, 0, 0};
	StoredBaseUnit.Assign(stored);
	ASSERT_EQ(FindOwnBaseItem('+', 6)->mounted, 1);

	BaseShop.side = BaseShopPanel::OWN_SIDE;
	BaseShop.sides[1].list = 1;
	// The catalogue number 8000 gets the 8 s notice, the mounted part the 3 s one.
	for (const std::int32_t row : {0, 1}) {
		SCOPED_TRACE(row);
		ASSERT_TRUE(BaseShop.Select(1, 1, row));
		const bool unsellable = BaseShop.Selected()->id == 5;
		NoticeObject.Clear();
		Confirm(SELL_DIALOG);
		ExpectSent("");
		ASSERT_TRUE(NoticeObject.Active());
		const std::uint32_t left = NoticeObject.ExpiryTick() - kr::world().tickCount();
		if (unsellable)
			EXPECT_GT(left, 3000u);
		else
			EXPECT_LE(left, 3000u);
	}
}

TEST_F(BaseShopTest, AnEmptyListOpensNoConfirmationAndTheConfirmedActionSendsNothing)
{
	Click(ACTION.x, ACTION.y);
	EXPECT_EQ(CConsole::Find(BUY_DIALOG), nullptr);
	BaseShopBuyOrSell();
	BaseShop.side = BaseShopPanel::OWN_SIDE;
	Click(ACTION.x, ACTION.y);
	EXPECT_EQ(CConsole::Find(SELL_DIALOG), nullptr);
	BaseShopBuyOrSell();
	ExpectSent("");
}

TEST_F(BaseShopTest, RowsAreTakenWithinTheWindowAndTheListWhileTheCursorStaysWithinSix)
{
	for (std::int32_t id = 1; id <= 10; ++id)
		AddBaseItem('*', Part(id, L"Body", 0));
	AddBaseItem('+', Part(20, L"Arm"));

	// y 400 is the '+' list's first row ((400 - 238) / 162 = 1, row (400 - 238 - 162) / 22 = 0).
	Click(150, 400);
	EXPECT_EQ(BaseShop.sides[0].list, 1);
	EXPECT_EQ(BaseShop.sides[0].selected[1], 0);
	EXPECT_EQ(BaseShop.Selected()->id, 20);
	// Its second row holds nothing: the selection stays.
	Click(150, 400 + 22);
	EXPECT_EQ(BaseShop.sides[0].selected[1], 0);

	// The bodies: Down walks to the last of ten, the cursor stopping at row 5.
	Click(150, 240);
	EXPECT_EQ(BaseShop.sides[0].list, 0);
	for (int i = 0; i < 12; ++i)
		Key(VK_DOWN);
	EXPECT_EQ(BaseShop.sides[0].selected[0], 9);
	EXPECT_EQ(BaseShop.sides[0].cursor[0], 5);
	// The window shows rows 4 to 9; its first row is record 4, rows below the window (y
	// 238 + 6 x 22 and beyond in the '*' list) take no click.
	Click(150, 238 + 5);
	EXPECT_EQ(BaseShop.sides[0].selected[0], 4);
	EXPECT_EQ(BaseShop.sides[0].cursor[0], 0);
	Click(150, 238 + 6 * 22 + 5);
	EXPECT_EQ(BaseShop.sides[0].selected[0], 4);
	// The wheel: forward up, backward down; Up at the top is ignored.
	BaseShopInput(WM_MOUSEWHEEL, static_cast<WPARAM>(120 << 16), 0);
	EXPECT_EQ(BaseShop.sides[0].selected[0], 3);
	BaseShopInput(WM_MOUSEWHEEL, static_cast<WPARAM>(-120 << 16), 0);
	EXPECT_EQ(BaseShop.sides[0].selected[0], 4);
	for (int i = 0; i < 6; ++i)
		Key(VK_UP);
	EXPECT_EQ(BaseShop.sides[0].selected[0], 0);
	EXPECT_EQ(BaseShop.sides[0].cursor[0], 0);
	// The shop side's arrows of the '*' list: the lower half moves down, and only the
	// press marks it.
	BaseShopInput(WM_LBUTTONDOWN, 0, At(280, 320));
	EXPECT_TRUE(BaseShop.downPressed);
	BaseShopInput(WM_LBUTTONUP, 0, At(280, 320));
	EXPECT_FALSE(BaseShop.downPressed);
	EXPECT_EQ(BaseShop.sides[0].selected[0], 1);
	Click(280, 280);
	EXPECT_EQ(BaseShop.sides[0].selected[0], 0);
	// Hover areas.
	BaseShopInput(WM_MOUSEMOVE, 0, At(500, 150));
	EXPECT_EQ(BaseShop.hover, BaseShopPanel::ACTION_BUTTON);
	BaseShopInput(WM_MOUSEMOVE, 0, At(400, 700));
	EXPECT_EQ(BaseShop.hover, BaseShopPanel::LINK_AREA);
	ResetBaseShopSelection();
	EXPECT_EQ(BaseShop.hover, BaseShopPanel::NO_AREA);
	EXPECT_EQ(BaseShop.sides[0].list, 0) << "the selections stay";

	// A new offer after the lists were emptied starts on its first row, in view.
	for (int i = 0; i < 9; ++i)
		Key(VK_DOWN);
	ASSERT_EQ(BaseShop.sides[0].selected[0], 9);
	ResetBaseItemLists();
	AddBaseItem('*', Part(1, L"Body", 0));
	AddBaseItem('*', Part(2, L"Body", 0));
	EXPECT_EQ(BaseShop.sides[0].selected[0], 0);
	EXPECT_EQ(BaseShop.sides[0].cursor[0], 0);
	Key(VK_DOWN);
	EXPECT_EQ(BaseShop.Selected()->id, 2);
}

TEST_F(BaseShopTest, ASaleRemovesTheOwnPartAndKeepsTheSelectionOnARecordAPurchaseOnlySounds)
{
	UpdateBaseItem('+', Part(1, L"A"));
	UpdateBaseItem('+', Part(2, L"B"));
	UpdateBaseItem('+', Part(3, L"C"));
	ASSERT_EQ(Ids(OwnBaseItems[1]), (std::vector<std::int32_t>{3, 2, 1}));
	BaseShop.side = BaseShopPanel::OWN_SIDE;
	BaseShop.sides[1].list = 1;
	ASSERT_TRUE(BaseShop.Select(1, 1, 2));

	OnBaseItemRemoved('!', '+', 1);
	EXPECT_EQ(Ids(OwnBaseItems[1]), (std::vector<std::int32_t>{3, 2}));
	EXPECT_EQ(OwnBaseItems[1].records[2].id, 0);
	EXPECT_EQ(BaseShop.sides[1].selected[1], 1);
	EXPECT_EQ(BaseShop.Selected()->id, 2);
	// A purchase, an unknown id, another list code or another action change no list.
	OnBaseItemRemoved(' ', '+', 2);
	OnBaseItemRemoved('!', '+', 99);
	OnBaseItemRemoved('!', '#', 2);
	OnBaseItemRemoved('"', '+', 2);
	EXPECT_EQ(Ids(OwnBaseItems[1]), (std::vector<std::int32_t>{3, 2}));

	// The shop result message reaches it on the base shop only with its own list codes.
	net_test::Dispatch(std::string("5!+") + N(3, 4) + " " + N(100, 5) + N(0, 4));
	EXPECT_EQ(Ids(OwnBaseItems[1]), (std::vector<std::int32_t>{2}));
	net_test::Dispatch(std::string("5!,") + N(2, 4) + " " + N(100, 5) + N(0, 4));
	EXPECT_EQ(Ids(OwnBaseItems[1]), (std::vector<std::int32_t>{2}));
}

TEST_F(BaseShopTest, ANewOwnPartKeepsTheOwnSidesSelectionOnTheRecordItShowed)
{
	UpdateBaseItem('+', Part(1, L"Arm"));
	UpdateBaseItem('+', Part(2, L"Top"));
	ASSERT_EQ(Ids(OwnBaseItems[1]), (std::vector<std::int32_t>{2, 1}));
	ASSERT_TRUE(BaseShop.Select(1, 1, 1));  // "Arm"
	// A new name moves to the top, above the selected record.
	UpdateBaseItem('+', Part(3, L"Back"));
	EXPECT_EQ(Ids(OwnBaseItems[1]), (std::vector<std::int32_t>{3, 2, 1}));
	EXPECT_EQ(BaseShop.SelectedOf(1, 1)->id, 1);
	EXPECT_EQ(BaseShop.sides[1].cursor[1], 2);
	// One of a known name stays behind the first of its name, below the selection: no move.
	ASSERT_TRUE(BaseShop.Select(1, 1, 0));
	UpdateBaseItem('+', Part(4, L"Top"));
	EXPECT_EQ(Ids(OwnBaseItems[1]), (std::vector<std::int32_t>{3, 2, 4, 1}));
	EXPECT_EQ(BaseShop.SelectedOf(1, 1)->id, 3);
	// A replaced record moves nothing.
	UpdateBaseItem('+', Part(1, L"Arm"));
	EXPECT_EQ(BaseShop.SelectedOf(1, 1)->id, 3);
}

TEST(BaseSaleFactor, PremiumPlayersGetSeventyPercent)
{
	const UserProfileRecord saved = UserProfile;
	struct Case {
		std::int32_t kind;
		std::int32_t flag;
		double factor;
	};
	for (const Case& c : {Case{0, 0, 0.6}, Case{1, 0, 0.7}, Case{0, 1, 0.7}, Case{2, 0, 0.6}}) {
		SCOPED_TRACE(c.kind * 10 + c.flag);
		UserProfile.premiumKind = c.kind;
		UserProfile.premiumFlag = c.flag;
		EXPECT_DOUBLE_EQ(BaseSaleFactor(), c.factor);
	}
	UserProfile = saved;
}

TEST(BaseItemInfo, BodiesShowThreeLinesPartsTheirNonZeroValuesWithSignsAndTheAttackKind)
{
	BaseItemRecord body;
	body.levelReq = 5;
	body.load = 80;
	body.a1 = 600;
	body.b2 = 9;  // not a body's line
	BaseInfoLine lines[12];
	ASSERT_EQ(LayoutBaseItemInfo('*', body, lines), 3);
	EXPECT_EQ(lines[0].icon, 11);
	EXPECT_STREQ(lines[0].text, "    5");
	EXPECT_EQ(lines[1].icon, 8);
	EXPECT_EQ(lines[2].icon, 4);
	EXPECT_STREQ(lines[2].text, "  600");

	BaseItemRecord part;
	part.levelReq = 3;
	part.load = 55;
	part.a1 = -40;
	part.baseValue = 35;
	part.b6 = '!';
	part.b5 = 1;
	ASSERT_EQ(LayoutBaseItemInfo('+', part, lines), 5);
	EXPECT_EQ(lines[2].icon, 4);
	EXPECT_STREQ(lines[2].text, "-  40");
	EXPECT_EQ(lines[3].icon, 9);
	EXPECT_STREQ(lines[3].text, "+  35");
	EXPECT_EQ(lines[4].icon, 2);
	EXPECT_TRUE(lines[4].kindText);
	EXPECT_EQ(lines[4].kindSlot, 76u);
	EXPECT_TRUE(lines[4].strong);
	// Another list code shows nothing.
	EXPECT_EQ(LayoutBaseItemInfo('#', part, lines), 0);
}
