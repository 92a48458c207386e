// The guild square as a player of the demo reaches it, end to end: Zelt.exe started by the
// launcher against the demo's fake name and game servers (the name server sends the
// square's houses after the login, tools/guild_scenario.py), driven with the window
// messages a player's mouse makes, watched through the client's screenshots and the
// servers' logs.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "Core/Shell/DemoGame.h"
#include "Core/Shell/DemoRoad.h"
#include "Core/Shell/JpegRead.h"

namespace {

using namespace demo_game;
using testing_support::RgbImage;
using testing_support::RgbPixel;

// The ring's icon of the guild square (destination 6, whose join the game server answers
// with the guild square's screen change).
constexpr int GUILD_SQUARE_ICON = 4;
// The demo's houses and members (tools/demo_name_server.json).
constexpr int HOUSES = 3;
constexpr int MEMBERS = 25;
// The guild screen's member names (x 432) and its right arrow.
constexpr int NAME_X = 432;
constexpr POINT RIGHT_ARROW{542, 648};

// Pixels of a rectangle near the status bar's text colour 0xFF76A6D4.
int StatusColoured(const RgbImage& image, int x, int y, int w, int h)
{
	int n = 0;
	for (int py = y; py < y + h; ++py)
		for (int px = x; px < x + w; ++px) {
			const RgbPixel p = image.At(px, py);
			n += std::abs(p.r - 0x76) + std::abs(p.g - 0xA6) + std::abs(p.b - 0xD4) < 90 ? 1 : 0;
		}
	return n;
}

class GuildRoad : public DemoRoad {};

}  // namespace

// From the main lobby to the guild square by the ring: the houses came after the login, the
// join of the square's destination is answered with its screen change, and the square's
// status bar is written over the field. The player's own house (the hall under the view)
// opens the guild screen, which asks the name server for the members; the screen lists
// them and its right arrow turns to the second page.
TEST_F(GuildRoad, ThePlayerOpensTheGuildScreenFromTheSquare)
{
	ASSERT_NO_FATAL_FAILURE(Enter("guild-road", L"guildplayer", false, false, "", 150));
	ASSERT_TRUE(WaitForLogCount(demo.nameLog, "guild_house_sent", "\"payload\"", HOUSES)) << NameLog();

	ClickAt(main, RingIconPoint(GUILD_SQUARE_ICON));
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"what\": \"screen '#'\"")) << GameLog();
	EXPECT_GT(CountLogLines(GameLog(), "chat", "\"kind\": \"join_kind\""), 0) << GameLog();
	Sleep(3000);

	// The status bar's two lines at (255, 656) and (255, 672) in their colour.
	const RgbImage square = TakeScreenshot(main, folder.Path(), DEMO_WIDTH);
	ASSERT_EQ(square.width, DEMO_WIDTH);
	EXPECT_GT(StatusColoured(square, 255, 640, 300, 40), 40);

	// The own house under the middle of the view: hovered, then clicked. The guild screen
	// asks for the guild's information ('#' 'A' '%' '$'), answered with the 25 members.
	const POINT points[] = {{526, 524}, {512, 450}, {512, 380}, {400, 500}, {620, 500}, {512, 300}};
	for (const POINT& at : points) {
		ClickAt(main, at, 300);
		if (WaitForLog(demo.nameLog, "\"event\": \"guild_answer\"", 700))
			break;
	}
	ASSERT_TRUE(WaitForLog(demo.nameLog, "\"event\": \"guild_answer\"")) << NameLog();
	EXPECT_EQ(CountLogLines(NameLog(), "chat", "\"kind\": \"guild_info_request\""), 1) << NameLog();
	ASSERT_TRUE(WaitForLogCount(demo.nameLog, "guild_member_sent", "\"payload\"", MEMBERS)) << NameLog();
	Sleep(1500);
	const RgbImage firstPage = TakeScreenshot(main, folder.Path(), DEMO_WIDTH);
	// The rows of the first page (twenty members from y 196, 22 apart) over the screen.
	EXPECT_GT(Differing(firstPage, square, NAME_X, 330, 150, 280), 200) << "no member rows";

	// The right arrow: the second page holds five members, its lower rows are empty.
	ClickAt(main, RIGHT_ARROW, 300);
	Sleep(1500);
	const RgbImage secondPage = TakeScreenshot(main, folder.Path(), DEMO_WIDTH);
	EXPECT_GT(Differing(secondPage, firstPage, NAME_X, 330, 150, 280), 200) << "the page did not turn";
	EXPECT_GT(Differing(secondPage, firstPage, NAME_X, 180, 150, 110), 50) << "the first rows are the same";
	// No more requests: paging asks the server for nothing.
	EXPECT_EQ(CountLogLines(NameLog(), "chat", "\"kind\": \"guild_info_request\""), 1) << NameLog();

	EXPECT_TRUE(launcher->Running());
	PostMessageW(main, WM_CLOSE, 0, 0);
	EXPECT_EQ(launcher->Wait(10000), 0u);
	ExpectCleanEnd();
}
