// The exchange shop as a player of the demo goes through it, end to end: Zelt.exe started by
// the launcher against the demo's fake name and game servers, the ring to the exchange
// lobby, a room made there opens the player's own stall, an own part registered at a price
// and the stall opened; the fake's buyer buys the last entry, the stall is sold out and the
// client sends the leave request. Driven with the window messages a player's mouse and keys
// make, checked in the game server's log byte for byte.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "Core/Shell/DemoGame.h"
#include "Core/Shell/DemoRoad.h"

namespace {

using namespace demo_game;

// The ring's icon of the exchange (destination 8).
constexpr int EXCHANGE_ICON = 3;
// The exchange lobby's first-visit notice (20075) and its OK, the room button (20002) and
// the exchange room popup's OK.
constexpr POINT NOTICE_OK{491 + 20, 224 + 320 - 30};
constexpr POINT ROOM_BUTTON{744 + 41, 626 + 14};
constexpr POINT POPUP_OK{475, 500};
// The stall: own column 1 (the '!' parts), row 1 (index 0, Scrap Claws, id 7, in no
// design), the amount box 40, button 1 (register), button 2 (open) and the confirmations'
// yes areas (20070 at 437, 325; 20071 at 437, 309).
constexpr POINT SCRAP_CLAWS{330, 96 + 22 + 5};
constexpr POINT AMOUNT_BOX{300, 685};
constexpr POINT BUTTON_1{500, 285};
constexpr POINT BUTTON_2{500, 333};
constexpr POINT REGISTER_YES{437 + 10, 325 + 60};
constexpr POINT OPEN_YES{437 + 10, 309 + 60};

class ExchangeRoad : public DemoRoad {
protected:
	bool WaitGame(const std::string& text) const { return WaitForLog(demo.gameLog, text); }
};

}  // namespace

TEST_F(ExchangeRoad, TheOwnersOpenStallIsSoldOutAndThePlayerLeaves)
{
	ASSERT_NO_FATAL_FAILURE(Enter("exchange-road", L"stallplayer", false, false, "", 150));
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "inventory_sent", "\"type\"", DEMO_INVENTORY_MESSAGES)) << GameLog();

	// The exchange lobby from the ring: the join of destination kind 8.
	ClickAt(main, RingIconPoint(EXCHANGE_ICON));
	ASSERT_TRUE(WaitGame("\"what\": \"screen ','\"")) << GameLog();
	Sleep(800);
	ClickOn(NOTICE_OK);
	Sleep(300);

	// A room made in the exchange lobby is the player's own stall.
	ClickOn(ROOM_BUTTON);
	Sleep(500);
	ClickOn(POPUP_OK);
	ASSERT_TRUE(WaitGame("\"request\": \"open_stall\"")) << GameLog();
	ASSERT_TRUE(WaitGame("\"what\": \"screen '2' ' '\"")) << GameLog();
	Sleep(800);

	// Scrap Claws put up at 5000 GOLD: the registration after its confirmation, byte for byte.
	ClickOn(SCRAP_CLAWS);
	ClickOn(AMOUNT_BOX);
	TypeIntoGame(main, L"5000");
	Sleep(300);
	ClickOn(BUTTON_1);
	Sleep(400);
	ClickOn(REGISTER_YES);
	ASSERT_TRUE(WaitGame("\"request\": \"register\"")) << GameLog();
	const std::string registered = std::string("?)") + "!" + Digits(7, 2) + Digits(5000, 5);
	EXPECT_NE(GameLog().find("\"payload\": \"" + Hex(registered) + "\""), std::string::npos) << GameLog();
	ASSERT_TRUE(WaitGame("\"what\": \"entry\"")) << GameLog();
	Sleep(600);

	// The stall opened: the buyer buys the one entry, the stall is sold out, and the owner's
	// client sends the leave request ('6'), which brings it back to the main lobby.
	ClickOn(BUTTON_2);
	Sleep(400);
	ClickOn(OPEN_YES);
	ASSERT_TRUE(WaitGame("\"request\": \"open_stall_sale\"")) << GameLog();
	EXPECT_NE(GameLog().find("\"payload\": \"" + Hex("?,") + "\""), std::string::npos) << GameLog();
	ASSERT_TRUE(WaitGame("\"what\": \"sold\"")) << GameLog();
	ASSERT_TRUE(WaitGame("\"kind\": \"leave_place\"")) << GameLog();
	EXPECT_NE(GameLog().find("\"kind\": \"leave_place\", \"payload\": \"" + Hex("6") + "\""), std::string::npos)
		<< GameLog();
	EXPECT_EQ(CountLogLines(GameLog(), "chat", "\"kind\": \"leave_place\""), 1) << GameLog();

	EXPECT_TRUE(launcher->Running());
	PostMessageW(main, WM_CLOSE, 0, 0);
	EXPECT_EQ(launcher->Wait(10000), 0u);
	ExpectCleanEnd();
}
