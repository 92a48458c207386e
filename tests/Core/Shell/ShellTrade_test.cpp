// The two-sided trade as a player of the demo goes through it, end to end: Zelt.exe started
// by the launcher against the demo's fake name and game servers, whose scripted partner
// (tools/trade_scenario.py) trades with the player; driven with the window messages a
// player's mouse and keys make, watched through the client's own screenshots and the game
// server's log.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Core/Shell/DemoGame.h"
#include "Core/Shell/DemoRoad.h"
#include "Core/Shell/JpegRead.h"

namespace {

using namespace demo_game;
using testing_support::RgbImage;
using testing_support::RgbPixel;

// The ring's icon of the exchange (destination 8).
constexpr int EXCHANGE_ICON = 3;
// The demo's own Repair Kit (kind '#', id 8): the second row of the fourth column, below the
// Watt Cell that the second design carries (a mounted item is not traded).
// The exchange lobby's welcome notice and the first row of its room list (Mira's room).
constexpr POINT NOTICE_OK{491 + 20, 224 + 320 - 30};
constexpr POINT FIRST_ROOM{645 + 135, 188 + 24};
constexpr POINT REPAIR_KIT{810, 86 + 2 * 22 + 11};
constexpr POINT AMOUNT_BOX{330, 686};
constexpr POINT OFFER_BUTTON{507, 256};
constexpr POINT TRADE_BUTTON{507, 299};
// The trade dialog opens at (437, 309); its Yes button lies 26 right and 95 down.
constexpr POINT TRADE_YES{437 + 26, 309 + 95};
// The partner's slot area.
constexpr int PARTNER_LEFT = 617, PARTNER_TOP = 277, PARTNER_W = 300, PARTNER_H = 400;

// The "what" of every logged line of an event, in order.
std::vector<std::string> Whats(const std::string& log, const std::string& event)
{
	std::vector<std::string> out;
	std::size_t start = 0;
	while (start < log.size()) {
		std::size_t end = log.find('\n', start);
		if (end == std::string::npos)
			end = log.size();
		const std::string line = log.substr(start, end - start);
		if (line.find("\"event\": \"" + event + "\"") != std::string::npos) {
			const std::size_t at = line.find("\"what\": \"");
			if (at != std::string::npos)
				out.push_back(line.substr(at + 9, line.find('"', at + 9) - at - 9));
		}
		start = end + 1;
	}
	return out;
}

class TradeRoad : public DemoRoad {};

}  // namespace

// From the main lobby by the ring to the exchange lobby and into Mira's trade room: the
// player puts the Repair Kit and 1500 GOLD up (the offer byte for byte), the partner's offer
// arrives and shows, both accept through the trade dialog, and the server's resets end the
// round; the fake's log holds the whole conversation in order.
TEST_F(TradeRoad, ThePlayerTradesWithThePartner)
{
	ASSERT_NO_FATAL_FAILURE(Enter("trade-road", L"tradeplayer", false, false, "", 150));
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "inventory_sent", "\"type\"", DEMO_INVENTORY_MESSAGES)) << GameLog();

	// The ring's exchange leads to the exchange lobby, where joining Mira's room enters the
	// trade with her.
	ClickAt(main, RingIconPoint(EXCHANGE_ICON));
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"what\": \"screen ','\"")) << GameLog();
	Sleep(800);
	ClickAt(main, NOTICE_OK, 250);
	Sleep(300);
	ClickAt(main, FIRST_ROOM, 250);
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"what\": \"partner\"")) << GameLog();
	Sleep(1500);
	const RgbImage entered = Shot();

	// The Repair Kit into the first slot, 1500 typed into the amount box, the offer sent:
	// '(' then per slot its category + 32 and its id in 4 digits, then the amount in 5.
	ClickAt(main, REPAIR_KIT, 250);
	ClickAt(main, AMOUNT_BOX, 250);
	Sleep(300);
	TypeIntoGame(main, L"1500");
	Sleep(500);
	ClickAt(main, OFFER_BUTTON, 250);
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"what\": \"offer\"")) << GameLog();
	const std::string offer = "?(#" + Digits(8, 4) + " " + Digits(0, 4) + " " + Digits(0, 4) + Digits(1500, 5);
	EXPECT_NE(GameLog().find("\"payload\": \"" + Hex(offer) + "\""), std::string::npos) << GameLog();

	// The partner's offer came back with the player's: its item shows on the right.
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"what\": \"partner gold\"")) << GameLog();
	Sleep(1500);
	const RgbImage offered = Shot();
	EXPECT_GT(Differing(offered, entered, PARTNER_LEFT, PARTNER_TOP, PARTNER_W, PARTNER_H), 200)
		<< "the partner's side shows nothing";

	// Both offers stand: the trade dialog, and Yes accepts with the hand-built frame.
	ClickAt(main, TRADE_BUTTON, 250);
	Sleep(800);
	ClickAt(main, TRADE_YES, 250);
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"what\": \"accept\"")) << GameLog();
	EXPECT_NE(GameLog().find("\"what\": \"accept\", \"payload\": \"" + Hex("?&") + "\""), std::string::npos)
		<< GameLog();
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "trade_sent", "\"what\": \"own reset\"", 1)) << GameLog();
	EXPECT_EQ(Whats(GameLog(), "trade_request"), (std::vector<std::string>{"enter", "offer", "accept"})) << GameLog();
	EXPECT_EQ(Whats(GameLog(), "trade_sent"),
		(std::vector<std::string>{"screen '+'", "own id", "partner", "own slot 0", "own gold", "partner slot 0",
			"partner gold", "own ready", "partner ready", "received 40", "partner reset", "own reset"}))
		<< GameLog();

	EXPECT_TRUE(launcher->Running());
	PostMessageW(main, WM_CLOSE, 0, 0);
	EXPECT_EQ(launcher->Wait(10000), 0u);
	ExpectCleanEnd();
}
