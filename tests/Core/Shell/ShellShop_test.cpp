// The lab shop as a player of the demo goes through it, end to end: Zelt.exe started by the
// launcher against the demo's fake name and game servers (the game server sends the demo's
// inventory and the shops' catalogues after the login), from the lab to the lab shop by the
// lab's corner button, a purchase whose request the fake checks byte for byte and answers
// with the shop result and the new own record, which the sell list then shows, and the sale
// of that item again.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "Core/Shell/DemoGame.h"
#include "Core/Shell/DemoRoad.h"
#include "Core/Shell/JpegRead.h"

namespace {

using namespace demo_game;
using testing_support::RgbImage;
using testing_support::RgbPixel;

// The demo shops' catalogue (tools/shop_scenario.py: five lab shop records, one remodel
// shop record).
constexpr int CATALOGUE_MESSAGES = 6;
constexpr int LAB_ICON = 1;

// The lab's corner button to the lab shop; the shop's buy/sell button.
constexpr POINT LAB_SHOP_BUTTON{773, 739};
constexpr POINT SHOP_BUTTON{508, 297};
// Row k of buy column 0 and of the sell list's first category (x 551, y 368).
POINT BuyRow(int k) { return POINT{144, 96 + 22 * k + 11}; }
POINT SellRow(int k) { return POINT{600, 368 + 22 * k + 11}; }
constexpr int SELL_LEFT = 551, SELL_TOP = 368, ROW_W = 150, ROW_H = 22;

// The shop request: '8' mode kind N4(id) N2(count of the number box) D(0).
std::string ShopAction(char mode, char kind, unsigned id, unsigned count)
{
	return std::string("8") + mode + kind + Digits(id, 4) + Digits(count, 2) + " ";
}

class ShopRoad : public DemoRoad {};

}  // namespace

TEST_F(ShopRoad, ThePlayerBuysAPartInTheLabShopAndSellsItAgain)
{
	ASSERT_NO_FATAL_FAILURE(Enter("shop-road", L"shopplayer", false, false, "", 150));
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "inventory_sent", "\"type\"", DEMO_INVENTORY_MESSAGES)) << GameLog();
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "shop_sent", "\"code\"", CATALOGUE_MESSAGES)) << GameLog();

	// The lab from the ring, then the lab shop by the lab's corner button.
	ClickAt(main, RingIconPoint(LAB_ICON));
	ASSERT_TRUE(WaitForLog(demo.nameLog, "\"screen\": \"%\"")) << NameLog();
	Sleep(1500);
	ClickOn(LAB_SHOP_BUTTON);
	Sleep(1500);
	const RgbImage before = Shot();
	ASSERT_EQ(before.width, DEMO_WIDTH);

	// The second record of the first catalogue column (Bastion Legs, id 42, after the
	// lighter Dune Runner), bought: the number box is at 0 for the demo's player.
	ClickOn(BuyRow(1));
	ClickOn(SHOP_BUTTON);
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"event\": \"shop_action\"")) << GameLog();
	EXPECT_NE(GameLog().find("\"payload\": \"" + Hex(ShopAction(' ', ' ', 42, 0)) + "\""), std::string::npos)
		<< GameLog();
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"what\": \"bought\"")) << GameLog();
	Sleep(1200);

	// The own record (id 100, level 4) lands between the demo's Iron Strider (1) and Granite
	// Walker (5): the sell list's third row, empty before, now shows a part.
	const RgbImage bought = Shot();
	EXPECT_GT(Differing(bought, before, SELL_LEFT, SELL_TOP + 2 * ROW_H, ROW_W, ROW_H), 20)
		<< "the sell list's third row did not change";
	EXPECT_LT(Differing(bought, before, SELL_LEFT, SELL_TOP + 4 * ROW_H, ROW_W, ROW_H), 20)
		<< "the sell list's fifth row should stay empty";

	// Sold again from the sell list's second row: '8' '!' ' ' and the new id.
	ClickOn(SellRow(1));
	ClickOn(SHOP_BUTTON);
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "shop_action", "\"mode\": \"!\"", 1)) << GameLog();
	EXPECT_NE(GameLog().find("\"payload\": \"" + Hex(ShopAction('!', ' ', 100, 0)) + "\""), std::string::npos)
		<< GameLog();
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"what\": \"sold\"")) << GameLog();
	Sleep(1200);
	const RgbImage sold = Shot();
	EXPECT_GT(Differing(sold, bought, SELL_LEFT, SELL_TOP + 2 * ROW_H, ROW_W, ROW_H), 20)
		<< "the third row still shows the sold part";

	EXPECT_TRUE(launcher->Running());
	PostMessageW(main, WM_CLOSE, 0, 0);
	EXPECT_EQ(launcher->Wait(10000), 0u);
	ExpectCleanEnd();
}
