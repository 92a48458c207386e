// The remodel screen as a player of the demo goes through it, end to end: Zelt.exe started by
// the launcher against the demo's fake name and game servers (the game server sends the
// demo's inventory after the login and answers a remodel as the real server does), driven
// with the window messages a player's mouse makes, watched through the client's own
// screenshots and the game server's log.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "Core/Shell/DemoGame.h"
#include "Core/Shell/DemoRoad.h"
#include "Core/Shell/JpegRead.h"

namespace {

using namespace demo_game;
using testing_support::RgbImage;
using testing_support::RgbPixel;

// The ring's icon of destination kind 4, which the demo's game server answers with the
// remodel screen.
constexpr int REMODEL_ICON = 5;

// The remodel button, the confirmation's Yes (the dialog at 445, 334), the '#' list's first
// row and its count.
constexpr POINT REMODEL_BUTTON{505, 285};
constexpr POINT CONFIRM_YES{460, 400};
constexpr int ROW_W = 150, ROW_H = 22;
// The chosen part's name over its details.
constexpr int NAME_X = 110, NAME_Y = 327, NAME_W = 130, NAME_H = 18;
constexpr int ITEM_ROW_X = 748, ITEM_ROW_Y = 182;
constexpr int ITEM_COUNT_X = 900, ITEM_COUNT_Y = 178, COUNT_W = 24, COUNT_H = 18;

// The last column of a rectangle where something stands out of the background, which each
// row shows at its left end; -1 when nothing does.
int TextEnd(const RgbImage& image, int x, int y, int w, int h)
{
	int last = -1;
	for (int py = y; py < y + h; ++py) {
		const RgbPixel ground = image.At(x, py);
		for (int px = x; px < x + w; ++px) {
			const RgbPixel p = image.At(px, py);
			if (std::abs(p.r - ground.r) + std::abs(p.g - ground.g) + std::abs(p.b - ground.b) > 120)
				last = std::max(last, px);
		}
	}
	return last;
}

class RemodelRoad : public DemoRoad {
protected:
	// The pointer out of the way first: its sprite would cover what the test looks at.
	RgbImage Shot() { return ShotWithPointerAt(POINT{1010, 600}); }
};

}  // namespace

// From the main lobby to the remodel screen: the demo's parts and '#' items listed; the first
// body part remodelled with the Repair Kit through the confirmation (the request byte for
// byte), the server's improved record, used-up report and success answered, and after the
// five-second effect the improved part and the used-up item committed into the lists; then
// the Watt Cell rune put on the same part, committed as soon as its use is reported.
TEST_F(RemodelRoad, ThePlayerRemodelsAPartAndPutsARuneOnIt)
{
	ASSERT_NO_FATAL_FAILURE(Enter("remodel-road", L"remodelplayer", false, false, "", 150));
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "inventory_sent", "\"type\"", DEMO_INVENTORY_MESSAGES)) << GameLog();

	ClickAt(main, RingIconPoint(REMODEL_ICON));
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"answer\": \"remodel\"")) << GameLog();
	Sleep(1500);

	// The '#' list holds the Watt Cell and the Repair Kit: the second row is chosen.
	ClickAt(main, POINT{ITEM_ROW_X + 50, ITEM_ROW_Y + ROW_H + 10}, 200);
	Sleep(400);
	const RgbImage before = Shot();
	ASSERT_EQ(before.width, DEMO_WIDTH);
	ASSERT_EQ(before.height, DEMO_HEIGHT);

	// The button asks first; Yes sends part 1 of kind ' ' with item 8.
	ClickAt(main, REMODEL_BUTTON);
	Sleep(600);
	const RgbImage asking = Shot();
	EXPECT_GT(Differing(asking, before, 445, 334, 64, 32), 100) << "the confirmation is shown";
	ClickAt(main, CONFIRM_YES, 200);
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"event\": \"remodel\"")) << GameLog();
	const std::string request = LogLine(GameLog(), "remodel", "\"item\": 8");
	EXPECT_NE(request.find("\"payload\": \"" + Hex("B " + Digits(1, 4) + Digits(8, 4)) + "\""), std::string::npos)
		<< GameLog();
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "remodel_answer", "\"outcome\": \"success\"", 3)) << GameLog();

	// While the effect runs the lists still show what the player had; after the five seconds
	// the chosen part's name is "Iron Strider+", the Repair Kit is gone and one '#' item left.
	Sleep(1500);
	const RgbImage during = Shot();
	Sleep(5000);
	const RgbImage after = Shot();
	EXPECT_GT(Differing(during, after, ITEM_ROW_X, ITEM_ROW_Y + ROW_H, ROW_W, ROW_H), 100) << "the used item";
	EXPECT_GT(Differing(before, after, ITEM_ROW_X, ITEM_ROW_Y + ROW_H, ROW_W, ROW_H), 100);
	EXPECT_GT(Differing(during, after, ITEM_COUNT_X, ITEM_COUNT_Y, COUNT_W, COUNT_H), 10) << "the count of 1";
	// The name's colour follows the record's looks; its width tells the names apart.
	const int oldEnd = TextEnd(during, NAME_X, NAME_Y, NAME_W, NAME_H);
	EXPECT_GT(oldEnd, NAME_X + 40) << "the name is shown";
	EXPECT_EQ(TextEnd(before, NAME_X, NAME_Y, NAME_W, NAME_H), oldEnd) << "the name changed early";
	EXPECT_GE(TextEnd(after, NAME_X, NAME_Y, NAME_W, NAME_H), oldEnd + 4) << "the improved name";

	// The rune: Up chooses the Watt Cell again; its use is committed at once.
	PostMessageW(main, WM_KEYDOWN, VK_UP, 1);
	Sleep(400);
	ClickAt(main, REMODEL_BUTTON);
	Sleep(600);
	ClickAt(main, CONFIRM_YES, 200);
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "remodel", "\"item\": 9", 1)) << GameLog();
	const std::string rune = LogLine(GameLog(), "remodel", "\"item\": 9");
	EXPECT_NE(rune.find("\"payload\": \"" + Hex("B " + Digits(1, 4) + Digits(9, 4)) + "\""), std::string::npos)
		<< rune;
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "remodel_answer", "\"outcome\": \"success\"", 6)) << GameLog();
	Sleep(1200);
	const RgbImage runed = Shot();
	EXPECT_GT(Differing(runed, after, ITEM_ROW_X, ITEM_ROW_Y, ROW_W, ROW_H), 100) << "the rune is used up at once";
	EXPECT_GT(Differing(runed, after, ITEM_COUNT_X, ITEM_COUNT_Y, COUNT_W, COUNT_H), 10) << "the count of 0";

	EXPECT_TRUE(launcher->Running());
	PostMessageW(main, WM_CLOSE, 0, 0);
	EXPECT_EQ(launcher->Wait(10000), 0u);
	ExpectCleanEnd();
}
