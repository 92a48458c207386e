// The resource shop through its input entry: the own-rune list and the catalogue with their
// window rows, the page keys, the wheel, and the purchase button whose confirmation sends
// the rune request to a fake game server on a real socket.
#include <gtest/gtest.h>

#include <string>

#include "../../Net/NetTestSupport.h"
#include "Net/XSocket.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/Items/ResourceShop.h"
#include "Screens/Items/RuneTable.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenInputs.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

using net_test::D;
using net_test::N;

constexpr std::int32_t PURCHASE_DIALOG = 20082;

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

int Click(int x, int y)
{
	ResourceShopInput(WM_LBUTTONDOWN, 0, At(x, y));
	return ResourceShopInput(WM_LBUTTONUP, 0, At(x, y));
}

int Key(WPARAM key) { return ResourceShopInput(WM_KEYDOWN, key, 0); }

void FillResources(std::int32_t count)
{
	ResourceList = {};
	for (std::int32_t i = 0; i < count; ++i)
		ResourceList.records[i].id = 100 + i;
	ResourceList.count = count;
}

class ResourceShopTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		for (RuneInfo& rune : RuneTable)
			rune = RuneInfo{};
		CreateResourceShopScreen();
		ResourceList = {};
		ChosenRuneNum = 0;
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
		ASSERT_TRUE(name.Accept());
		ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
		ASSERT_TRUE(game.Accept());
	}
	void TearDown() override
	{
		CConsole::Clear();
		for (RuneInfo& rune : RuneTable)
			rune = RuneInfo{};
		ResourceList = {};
		NetTest::TearDown();
	}
	void ExpectSent(const std::string& expected)
	{
		const std::string got = game.Receive(expected.empty() ? 1 : expected.size(), expected.empty() ? 100 : 2000);
		EXPECT_EQ(Hex(got), Hex(expected));
		EXPECT_EQ(Hex(name.Receive(1, 10)), "");
	}
	static ResourceShopScreen& Shop() { return *TheResourceShopScreen; }

	LoopbackServer name;
	LoopbackServer game;
};

}  // namespace

TEST_F(ResourceShopTest, ListRowsAreRefusedOutsideTheListAndTheWindowRowFollowsWithinSix)
{
	FillResources(9);
	ResourceShopScreen& s = Shop();
	// Row 2 of the first column.
	EXPECT_EQ(Click(100, 96 + 2 * 22 + 5), 1);
	EXPECT_EQ(s.selection[0], 2);
	EXPECT_EQ(s.windowRow[0], 2);
	// Down to the last record: the window row stops at 5, the selection at 8.
	for (int i = 0; i < 10; ++i)
		EXPECT_EQ(Key(VK_DOWN), 1);
	EXPECT_EQ(s.selection[0], 8);
	EXPECT_EQ(s.windowRow[0], 5);
	// A row below the list's end is refused.
	FillResources(3);
	s.Reset();
	EXPECT_EQ(Click(100, 96 + 5 * 22 + 5), 1);
	EXPECT_EQ(s.selection[0], 0);
	// The second and third columns focus the list but select nothing.
	s.listFocus = 1;
	EXPECT_EQ(Click(310, 100 + 22), 0);
	EXPECT_EQ(s.listFocus, 0);
	EXPECT_EQ(s.selection[0], 0);
	// An empty list takes no row.
	FillResources(0);
	EXPECT_EQ(Click(100, 100), 1);
	Key(VK_DOWN);
	EXPECT_EQ(s.selection[0], 0);
}

TEST_F(ResourceShopTest, TheCatalogueHasThirteenRowsAndTheKeysTheWheelAndThePagesMoveWithinTheirBounds)
{
	ResourceShopScreen& s = Shop();
	EXPECT_EQ(Click(800, 182 + 4 * 22 + 3), 1);
	EXPECT_EQ(s.listFocus, 1);
	EXPECT_EQ(s.selection[3], 4);
	EXPECT_EQ(Click(800, 182 + 15 * 22 + 3), 1);  // row 15: outside the 13 runes
	EXPECT_EQ(s.selection[3], 4);
	for (int i = 0; i < 20; ++i)
		Key(VK_DOWN);
	EXPECT_EQ(s.selection[3], 12);
	EXPECT_EQ(s.windowRow[3], 12);
	// The wheel: up above 0xFFFF, down below 0; never taken.
	EXPECT_EQ(ResourceShopInput(WM_MOUSEWHEEL, static_cast<WPARAM>(120 << 16), 0), 0);
	EXPECT_EQ(s.selection[3], 11);
	EXPECT_EQ(ResourceShopInput(WM_MOUSEWHEEL, static_cast<WPARAM>(-120 << 16), 0), 0);
	EXPECT_EQ(s.selection[3], 12);
	// The catalogue's arrows: the upper one presses, its click moves up.
	ResourceShopInput(WM_LBUTTONDOWN, 0, At(905, 200));
	EXPECT_EQ(s.upPressed, 1);
	EXPECT_EQ(ResourceShopInput(WM_LBUTTONUP, 0, At(905, 200)), 0);
	EXPECT_EQ(s.upPressed, 0);
	EXPECT_EQ(s.selection[3], 11);
	// Pages 0..2, all arrow keys taken, others not.
	for (int i = 0; i < 4; ++i)
		Key(VK_RIGHT);
	EXPECT_EQ(s.page, 2);
	for (int i = 0; i < 4; ++i)
		Key(VK_LEFT);
	EXPECT_EQ(s.page, 0);
	EXPECT_EQ(Key(VK_RETURN), 0);
	// Reset keeps the page and the button's press.
	s.page = 1;
	s.buttonPressed = 1;
	s.Reset();
	EXPECT_EQ(s.page, 1);
	EXPECT_EQ(s.buttonPressed, 1);
	EXPECT_EQ(s.selection[3], 0);
	EXPECT_EQ(s.windowRow[3], 0);
	EXPECT_EQ(s.listFocus, 0);
}

TEST_F(ResourceShopTest, TheButtonAsksFirstAndTheConfirmationSendsTheRuneRequestByteExact)
{
	RuneTable[2].number = 3;
	ResourceShopScreen& s = Shop();
	// Hover and press looks.
	ResourceShopInput(WM_MOUSEMOVE, 0, At(500, 280));
	EXPECT_EQ(s.hoverCode, 1);
	ResourceShopInput(WM_MOUSEMOVE, 0, At(400, 700));
	EXPECT_EQ(s.hoverCode, 2);
	EXPECT_EQ(ResourceShopInput(WM_LBUTTONDOWN, 0, At(500, 280)), 1);
	EXPECT_EQ(s.buttonPressed, 1);

	Click(800, 182 + 2 * 22 + 3);
	EXPECT_EQ(Click(500, 280), 1);
	EXPECT_EQ(ChosenRuneNum, 3);
	ExpectSent("");  // nothing before the confirmation
	CDlgBox* dialog = dynamic_cast<CDlgBox*>(CConsole::Find(PURCHASE_DIALOG));
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->x, 445);
	EXPECT_EQ(dialog->y, 334);
	dialog->OnMessage(mainWindow.Window(), WM_KEYDOWN, VK_RETURN, 0);
	// Mode '#', category '#', the rune code 3 + 73, no preset count, digit 0.
	ExpectSent(Frame('$', std::string("8##") + N(76, 4) + N(0, 2) + D(0)) + std::string(1, '\0'));
}

TEST_F(ResourceShopTest, AnEmptyCatalogueEntryOpensNoConfirmation)
{
	Click(800, 182 + 5 * 22 + 3);  // rune index 5: not in the file
	EXPECT_EQ(Click(500, 280), 1);
	EXPECT_EQ(CConsole::Find(PURCHASE_DIALOG), nullptr);
	EXPECT_EQ(ChosenRuneNum, 0);
	ExpectSent("");
}
