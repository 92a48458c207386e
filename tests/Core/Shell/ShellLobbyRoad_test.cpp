// The lobby as a player of the demo goes through it, end to end: Zelt.exe started by the
// launcher against the demo's fake name and game servers, driven with the window messages
// a player's mouse makes, watched through the client's own screenshots and the servers'
// logs of what they received.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/Shell/DemoGame.h"
#include "Core/Shell/DemoRoad.h"
#include "Core/Shell/JpegRead.h"

namespace {

using namespace demo_game;
using testing_support::RgbImage;
using testing_support::RgbPixel;

// The share (0..1) of a rectangle's pixels, sampled every other pixel, that the screen shows
// clearly unlike the screen's background picture: something is drawn there.
double DrawnOver(const RgbImage& shot, const RgbImage& background, int x, int y, int w, int h)
{
	int differing = 0;
	int sampled = 0;
	for (int py = y; py < y + h; py += 2) {
		for (int px = x; px < x + w; px += 2) {
			const RgbPixel a = shot.At(px, py);
			const RgbPixel b = background.At(px, py);
			const int distance = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
			differing += distance > 60 ? 1 : 0;
			++sampled;
		}
	}
	return sampled == 0 ? 0.0 : static_cast<double>(differing) / sampled;
}

// A widget or picture of the screen, by name, where something must be drawn over the
// background.
struct Place {
	const char* what;
	int x, y, w, h;
	double atLeast;  // the share of its pixels unlike the background
};

class LobbyRoad : public DemoRoad {
protected:
	// Every place is drawn over the screen's background in a new screenshot.
	void ExpectDrawn(const wchar_t* backgroundName, const std::vector<Place>& places)
	{
		const RgbImage background = Background(backgroundName);
		const RgbImage shot = Shot();
		ASSERT_EQ(background.width, DEMO_WIDTH);
		ASSERT_EQ(shot.width, DEMO_WIDTH);
		ASSERT_EQ(shot.height, DEMO_HEIGHT);
		for (const Place& p : places) {
			const double share = DrawnOver(shot, background, p.x, p.y, p.w, p.h);
			EXPECT_GE(share, p.atLeast) << p.what << " at " << p.x << ", " << p.y;
		}
	}
	// A click at a screen point, the pointer moving there first.
	void ClickOn(int x, int y) { ClickAt(main, POINT{x, y}, 250); }
	bool WaitGame(const std::string& what, DWORD ms = LOG_WAIT_MS) const { return WaitForLog(demo.gameLog, what, ms); }
};

}  // namespace

// From the login to the rooms and back: channel select with its ring, the main lobby with
// the beginner's notice and the destinations, the battle lobby with the demo's rooms, a room
// made with the battle room popup (its request byte for byte), a player joining it, leaving
// it, and the invitation to the locked room answered with its password.
TEST_F(LobbyRoad, ThePlayerGoesFromChannelSelectThroughTheLobbyIntoRooms)
{
	// A level-1 player, so that the main lobby shows its beginner's notice once.
	ASSERT_NO_FATAL_FAILURE(Enter("lobby-road", L"lobbyplayer", true, true, "", 150, true));

	// Channel select: the ring's icons of the listed channels and the notice board (20116)
	// with the name server's news over "main.bmp".
	ASSERT_TRUE(WaitForLog(demo.nameLog, "\"accepted\": true, \"event\": \"login\"")) << ReadUnixFile(demo.nameLog);
	Sleep(1500);
	{
		std::vector<Place> ring;
		for (int slot = 0; slot < 8; ++slot) {
			const POINT at = RingIconPoint(slot);
			ring.push_back({"channel icon", static_cast<int>(at.x) - 8, static_cast<int>(at.y) - 8, 16, 16, 0.5});
		}
		ring.push_back({"notice board 20116", 723, 12, 291, 240, 0.3});
		ASSERT_NO_FATAL_FAILURE(ExpectDrawn(L"main.bmp", ring));
	}
	ASSERT_NO_FATAL_FAILURE(PickDemoChannel(main, demo));
	EXPECT_NE(ReadUnixFile(demo.nameLog).find("\"kind\": \"channel_join\", \"payload\": \"" + Hex(std::string("!%"))),
		std::string::npos)
		<< ReadUnixFile(demo.nameLog);

	// The main lobby: the destination ring's icons, the way back to channel select (20004)
	// and the beginner's notice (20078) over them.
	ASSERT_NO_FATAL_FAILURE(ExpectDrawn(L"main.bmp",
		{{"beginner notice 20078", 242, 274, 540, 220, 0.5}, {"back to channel select 20004", 478, 630, 69, 32, 0.3}}));
	// Its OK closes it.
	ClickOn(512, 274 + 220 - 30);
	Sleep(300);
	const POINT battle = RingIconPoint(2);  // destination kind 1, the battle lobby
	ASSERT_NO_FATAL_FAILURE(ExpectDrawn(L"main.bmp",
		{{"battle destination icon", static_cast<int>(battle.x) - 8, static_cast<int>(battle.y) - 8, 16, 16, 0.5},
			{"back to channel select 20004", 478, 630, 69, 32, 0.3}}));

	// The battle lobby from the ring: the join of destination kind 1.
	ClickAt(main, battle);
	ASSERT_TRUE(WaitGame("\"what\": \"screen '!'\"")) << GameLog();
	// '5' ' ' '!' N4(kind 1) N4(0).
	EXPECT_NE(GameLog().find("\"kind\": \"join_kind\", \"payload\": \"" + Hex(std::string("5 !   !    ")) + "\""),
		std::string::npos)
		<< GameLog();
	Sleep(800);
	// The room list (1007) with the demo's rooms in large rows.
	ASSERT_NO_FATAL_FAILURE(ExpectDrawn(L"lobby-battle.bmp",
		{{"first room row", 645, 188, 270, 48, 0.3}, {"third room row", 645, 292, 270, 48, 0.3},
			{"sixth room row", 645, 448, 270, 48, 0.3}}));
	// The room button (20002) shows under the pointer.
	PostMessageW(main, WM_MOUSEMOVE, 0, MAKELPARAM(744 + 41, 626 + 14));
	Sleep(300);
	ASSERT_NO_FATAL_FAILURE(ExpectDrawn(L"lobby-battle.bmp", {{"room button 20002", 744, 626, 82, 28, 0.5}}));

	// The battle room popup (20108) and its OK: a room of the popup's preset name, for up to
	// four players, no password.
	ClickOn(744 + 41, 626 + 14);
	Sleep(500);
	ASSERT_NO_FATAL_FAILURE(ExpectDrawn(L"lobby-battle.bmp", {{"battle room popup 20108", 330, 262, 360, 260, 0.5}}));
	ClickOn(475, 500);
	ASSERT_TRUE(WaitGame("\"kind\": \"create_room\"")) << GameLog();
	{
		const std::string log = GameLog();
		const std::size_t at = log.find("\"kind\": \"create_room\"");
		const std::size_t line = log.rfind('\n', at) + 1;
		const std::string created = log.substr(line, log.find('\n', at) - line);
		// '5' ' ' '$', D(4 players), the level and second-rating limits N2 x 4 (no limit
		// boxes: 0), D(mode 0), N5(0), S("New Waiting Room"), S(no password), D(0), D(0).
		const std::string frame = std::string("5 $") + "$" + std::string(8, ' ') + " " + std::string(5, ' ')
			+ static_cast<char>(32 + 16) + "New Waiting Room" + " " + " " + " ";
		EXPECT_NE(created.find("\"payload\": \"" + Hex(frame) + "\""), std::string::npos) << created;
	}
	ASSERT_TRUE(WaitGame("\"what\": \"screen '\\\"'\"")) << GameLog();
	// The battle room: the player as its master in the user list (1008); a player joins.
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "lobby_sent", "\"what\": \"user ", 2)) << GameLog();
	Sleep(800);
	ASSERT_NO_FATAL_FAILURE(ExpectDrawn(L"bWAITINGROOM.bmp",
		{{"own user line", 660, 152, 280, 26, 0.3}, {"joined user line", 660, 188, 280, 26, 0.3},
			{"start 20000", 473, 363, 79, 42, 0.15}}));

	// Leaving the room: back to the battle lobby and its rooms.
	ClickOn(149 + 49, 717 + 23);
	ASSERT_TRUE(WaitGame("\"kind\": \"leave_room\"")) << GameLog();
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "lobby_sent", "\"what\": \"screen '!'\"", 2)) << GameLog();

	// The invitation to the locked room (the demo sends it 45 s in): its Yes joins with the
	// invitation's password, which the server accepts; the password is never written out.
	ASSERT_TRUE(WaitGame("\"event\": \"invitation_sent\"", 60000)) << GameLog();
	Sleep(400);
	ClickOn(445 + 20, 334 + 70);
	ASSERT_TRUE(WaitGame("\"password_ok\": true")) << GameLog();
	EXPECT_EQ(GameLog().find(Hex("1357")), std::string::npos) << GameLog();
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "lobby_sent", "\"what\": \"screen '\\\"'\"", 2)) << GameLog();

	EXPECT_TRUE(launcher->Running());
	PostMessageW(main, WM_CLOSE, 0, 0);
	EXPECT_EQ(launcher->Wait(10000), 0u);
	ExpectCleanEnd();
}
