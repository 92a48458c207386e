// The base shop and the base lab as a player of the demo goes through them, end to end:
// Zelt.exe started by the launcher against the demo's fake name and game servers (the game
// server sends the demo's own base parts and stored base configuration after the login, and
// the shop's offer when the base shop opens), driven with the window messages a player's
// mouse makes, watched through the client's own screenshots and the servers' logs.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Core/Shell/DemoGame.h"
#include "Core/Shell/DemoRoad.h"
#include "Core/Shell/JpegRead.h"

namespace {

using namespace demo_game;
using testing_support::RgbImage;
using testing_support::RgbPixel;

// The ring's icon of the base (destination 5).
constexpr int BASE_ICON = 0;

// The base shop: the shop's '+' list's first row, the action button, the confirmation's Yes
// (the dialog at 445, 334, its Yes 10, 60 from there) and the button to the base lab.
constexpr POINT SHOP_PARTS_ROW_0{150, 238 + 162 + 8};
constexpr POINT ACTION_BUTTON{505, 150};
constexpr POINT CONFIRM_YES{445 + 30, 334 + 70};
constexpr POINT TO_BASE_LAB{770, 738};
// The own '+' list's fourth row (the demo owns three parts there before the purchase).
constexpr int OWN_ROW_LEFT = 707, OWN_ROW_TOP = 238 + 162 + 3 * 22, OWN_ROW_W = 160, OWN_ROW_H = 22;
// The base lab: FRONT's panel (125, 492), its first part row below its title; the apply
// button; the base's view.
constexpr POINT FRONT_ROW_0{165, 492 + 22 + 8};
constexpr POINT APPLY_BUTTON{505, 486};
constexpr int VIEW_LEFT = 396, VIEW_TOP = 254, VIEW_SIDE = 230;

class BaseRoad : public DemoRoad {};

}  // namespace

// From the main lobby to the base shop by the ring: the shop's offer listed beside the own
// parts, a part bought with the action button and its confirmation (the request byte for
// byte, the server's result and the new own part shown), then the base lab by its button,
// where the own front part is mounted and the configuration applied (the request byte for
// byte, answered with the stored configuration).
TEST_F(BaseRoad, ThePlayerBuysABasePartAndAppliesABaseConfiguration)
{
	ASSERT_NO_FATAL_FAILURE(Enter("base-road", L"baseplayer", false, false, "", 150));
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "inventory_sent", "\"type\": \"L\"", 1)) << GameLog();

	// The base from the ring: the join of kind 5 is answered with the base shop and its offer.
	ClickAt(main, RingIconPoint(BASE_ICON));
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"answer\": \"base_shop\"")) << GameLog();
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "lobby_sent", "\"what\": \"base shop\"", 6)) << GameLog();
	Sleep(1500);

	// The offer's first body and the own first body are written over the background.
	const RgbImage background = Background(L"base-shop.bmp");
	const RgbImage shop = Shot();
	ASSERT_EQ(background.width, DEMO_WIDTH);
	ASSERT_EQ(shop.height, DEMO_HEIGHT);
	EXPECT_GT(Differing(shop, background, 108, 238, 160, 22), 20) << "the shop's first body row";
	EXPECT_GT(Differing(shop, background, 707, 238, 160, 22), 20) << "the own first body row";

	// The shop's first '+' part (Storm Battery, id 21), bought through the confirmation.
	ClickOn(SHOP_PARTS_ROW_0);
	Sleep(300);
	ClickOn(ACTION_BUTTON);
	Sleep(600);
	ClickOn(CONFIRM_YES);
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"event\": \"base_shop\"")) << GameLog();
	const std::string bought = LogLine(GameLog(), "base_shop", "\"action\": \"buy\"");
	EXPECT_NE(bought.find("\"payload\": \"" + Hex("8 +" + Digits(21, 4) + Digits(0, 2) + " ") + "\""),
		std::string::npos) << bought;
	EXPECT_NE(bought.find("\"outcome\": \"bought\""), std::string::npos) << bought;
	// The result '5' and the new own record 'N' of id 60.
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "item_answer", "\"request\": \"base\"", 2)) << GameLog();
	EXPECT_NE(GameLog().find("\"payload\": \"" + Hex("5 +" + Digits(21, 4) + " ")), std::string::npos) << GameLog();
	EXPECT_NE(GameLog().find("\"payload\": \"" + Hex("N" + Digits(60, 2))), std::string::npos) << GameLog();
	Sleep(1000);
	const RgbImage afterPurchase = Shot();
	EXPECT_GT(Differing(afterPurchase, shop, OWN_ROW_LEFT, OWN_ROW_TOP, OWN_ROW_W, OWN_ROW_H), 20)
		<< "the bought part joins the own list";

	// The base lab: the stored configuration's base turns in the middle.
	ClickOn(TO_BASE_LAB);
	Sleep(1500);
	const RgbImage labBackground = Background(L"base-lab.bmp");
	const RgbImage lab = Shot();
	EXPECT_GT(Differing(lab, labBackground, VIEW_LEFT, VIEW_TOP, VIEW_SIDE, VIEW_SIDE), 200) << "the base's model";

	// The spare front part (Iron Gate, id 13) mounted and applied: BODY 1, ARM 11, no BACK or
	// BOOSTER, FRONT 13, TOP 12.
	ClickOn(FRONT_ROW_0);
	Sleep(300);
	ClickOn(APPLY_BUTTON);
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"event\": \"base_lab\"")) << GameLog();
	const std::string applied = LogLine(GameLog(), "base_lab", "\"ids\"");
	EXPECT_NE(applied.find("\"payload\": \"" + Hex("G" + Digits(1, 4) + Digits(11, 4) + Digits(0, 4) + Digits(0, 4)
										 + Digits(13, 4) + Digits(12, 4)) + "\""),
		std::string::npos) << applied;
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "item_answer", "\"request\": \"base\"", 3)) << GameLog();
	EXPECT_NE(GameLog().find("\"payload\": \"" + Hex("L" + Digits(1, 2) + Digits(11, 2) + Digits(0, 2) + Digits(0, 2)
										 + Digits(13, 2) + Digits(12, 2)) + "\""),
		std::string::npos) << GameLog();

	EXPECT_TRUE(launcher->Running());
	PostMessageW(main, WM_CLOSE, 0, 0);
	EXPECT_EQ(launcher->Wait(10000), 0u);
	ExpectCleanEnd();
}
