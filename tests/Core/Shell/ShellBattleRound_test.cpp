// A whole round of a battle through the real client, as a player plays it: Zelt.exe, in the
// battle of tools/battle_game_server.json, selects its robot with a box drawn by the mouse,
// orders it across the field with a right click and again with the move key and a click on
// the minimap; the server ends the battle and takes the player back to the battle's room,
// where the result scene shows; its save button and the replay dialog save the replay under
// "replays/"; then the player makes a room of the battle lobby, which the fake makes a replay
// room, opens the replay there and starts it, and the client uploads the recorded lines,
// which the fake echoes back. The client's object log (ZELT_OBJECT_LOG) of the live battle
// and of its replay must be the same.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/Shell/DemoGame.h"
#include "Core/Shell/JpegRead.h"
#include "Ui/Layout/HudLayout.h"
#include "World/Terrain/G3DField.h"

namespace {

using namespace demo_game;
using testing_support::RgbImage;
using testing_support::RgbPixel;

// What tools/battle_game_server.json scripts, and the end this test asks for: late enough
// for the orders below, early enough to keep the run short.
constexpr int OWN_ROBOT = 110001;
constexpr int ENEMY_ROBOT = 110002;
constexpr int BATTLE_END_S = 30;
constexpr int MAP_SIDE = 16;  // terrain cells of the demo map; three fine cells each
// The robot starts at fine cell (5, 40), south of the battle's wall (fine rows 33 to 35).
// The right click sends it to the terrain cell north of the wall, (1, 9); a move request
// north of row 36 comes only from that order.
constexpr int ORDER_COLUMN = 1;
constexpr int ORDER_ROW = 9;
constexpr long NORTH_OF_START = 36;
// The move key and a click on the minimap then send it to the north-east, (12, 3); a move
// request east of column 16 comes only from that order (the wall's east end is column 11).
constexpr int KEY_ORDER_COLUMN = 12;
constexpr int KEY_ORDER_ROW = 3;
constexpr long EAST_OF_WALL = 16;
constexpr const wchar_t* REPLAY_NAME = L"round1";
constexpr DWORD BATTLE_WAIT_MS = (BATTLE_END_S + 30) * 1000;

// The screen's design points the client's widgets take (1024 x 768).
constexpr POINT RESULT_SAVE_BUTTON = {214, 627};
constexpr POINT SAVE_NAME_BOX = {500, 460};
constexpr POINT ROOM_BACK_BUTTON = {149 + 49, 717 + 23};
constexpr POINT LOBBY_ROOM_BUTTON = {744 + 41, 626 + 14};
constexpr POINT ROOM_POPUP_OK = {475, 500};
constexpr POINT REPLAY_OPEN_BUTTON = {349 + 10, 186 + 9};
constexpr POINT REPLAY_LIST_FIRST_ROW = {450, 309};
constexpr POINT ROOM_START_BUTTON = {473 + 39, 363 + 21};

// The result pages of the demo (tools/screen_art.py) are violet: blue above red above green.
bool Violet(const RgbPixel& p) { return p.b > p.g + 25 && p.r > p.g + 8 && p.b > p.r; }

struct LogLine {
	std::string text;
	bool Is(const std::string& event) const { return text.find("\"event\": \"" + event + "\"") != std::string::npos; }
	bool Has(const std::string& member, const std::string& value) const
	{
		return text.find("\"" + member + "\": \"" + value + "\"") != std::string::npos;
	}
	long Number(const std::string& member) const
	{
		const std::string key = "\"" + member + "\": ";
		const std::size_t at = text.find(key);
		return at == std::string::npos ? -1 : std::strtol(text.c_str() + at + key.size(), nullptr, 10);
	}
};

std::vector<std::string> SplitLines(const std::string& text)
{
	std::vector<std::string> lines;
	std::size_t start = 0;
	while (start < text.size()) {
		std::size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		lines.push_back(text.substr(start, end - start));
		start = end + 1;
	}
	return lines;
}

std::string ReadWindowsFile(const std::filesystem::path& path)
{
	std::string text;
	std::FILE* file = _wfopen(path.c_str(), L"rb");
	if (file == nullptr)
		return text;
	char buffer[4096];
	std::size_t got = 0;
	while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
		text.append(buffer, got);
	std::fclose(file);
	return text;
}

// The object log's lines of each battle: from a "battle start" line up to its "battle end".
std::vector<std::vector<std::string>> BattlesOf(const std::string& log)
{
	std::vector<std::vector<std::string>> battles;
	bool inside = false;
	for (const std::string& line : SplitLines(log)) {
		if (line.rfind("battle start", 0) == 0) {
			battles.emplace_back();
			inside = true;
		} else if (line.rfind("battle end", 0) == 0) {
			inside = false;
		} else if (inside) {
			battles.back().push_back(line);
		}
	}
	return battles;
}

int CountStarting(const std::vector<std::string>& lines, const std::string& head)
{
	int count = 0;
	for (const std::string& line : lines)
		count += line.rfind(head, 0) == 0 ? 1 : 0;
	return count;
}

// How many pixels of a screen rectangle differ clearly between two screenshots.
int Difference(const RgbImage& a, const RgbImage& b, int left, int top, int right, int bottom)
{
	if (a.width != b.width || a.height != b.height || a.rgb.empty() || right > a.width || bottom > a.height)
		return -1;
	int differing = 0;
	for (int y = top; y < bottom; ++y)
		for (int x = left; x < right; ++x) {
			const RgbPixel p = a.At(x, y);
			const RgbPixel q = b.At(x, y);
			differing += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 90 ? 1 : 0;
		}
	return differing;
}
// The HUD's row of command buttons, which the selected robot or base fills with its own.
int ButtonsDifference(const RgbImage& a, const RgbImage& b) { return Difference(a, b, 210, 700, 750, 760); }
// Apart from the JPEG's noise (the same selection drawn twice differs by none).
constexpr int BUTTONS_CHANGED = 100;

class BattleRound : public DemoGame {
protected:
	void SetUp() override
	{
		objectLog = folder.Path() / L"objects.log";
		// The launcher and the client it starts inherit it.
		SetEnvironmentVariableW(L"ZELT_OBJECT_LOG", objectLog.c_str());
	}
	void TearDown() override
	{
		SetEnvironmentVariableW(L"ZELT_OBJECT_LOG", nullptr);
		DemoGame::TearDown();
	}
	void EnterBattle()
	{
		const std::string scenario = std::string(ZELT_SOURCE_DIR) + "/tools/battle_game_server.json";
		ASSERT_NO_FATAL_FAILURE(Enter("round", L"roundplayer", false, false,
			" --scenario " + scenario + " --set battle.after=2.0 --set battle.end.at=" + std::to_string(BATTLE_END_S),
			240));
	}
	std::vector<LogLine> GameLines() const
	{
		std::vector<LogLine> lines;
		for (std::string& line : SplitLines(ReadUnixFile(demo.gameLog)))
			lines.push_back(LogLine{std::move(line)});
		return lines;
	}
	// Waits for a move request of the own robot, logged after line `from`, that passes the test.
	template <typename Test>
	bool WaitForMove(std::size_t from, Test test, DWORD waitMs = 25000) const
	{
		const DWORD until = GetTickCount() + waitMs;
		for (;;) {
			const std::vector<LogLine> lines = GameLines();
			for (std::size_t i = from; i < lines.size(); ++i) {
				const LogLine& line = lines[i];
				if (line.Is("battle_request") && line.Has("type", "move") && line.Number("unit") == OWN_ROBOT
					&& test(line.Number("x"), line.Number("y")))
					return true;
			}
			if (static_cast<std::int32_t>(until - GetTickCount()) <= 0)
				return false;
			Sleep(300);
		}
	}
	RgbImage Shot() { return TakeScreenshot(main, folder.Path(), 0); }
	// The minimap pixel over a terrain cell (see the battle test: the HUD's minimap box on
	// the demo's 1024 x 768 window).
	static POINT MinimapPointOf(int column, int row)
	{
		const int gridX = column * 3 + 1;
		const int gridY = row * 3 + 1;
		const auto& items = HudLayout::Items();
		const int left = items[static_cast<std::size_t>(HudItem::MinimapX)];
		const int top = items[static_cast<std::size_t>(HudItem::MinimapY)];
		const int width = items[static_cast<std::size_t>(HudItem::MinimapW)];
		const int height = items[static_cast<std::size_t>(HudItem::MinimapH)];
		const auto field = std::make_unique<G3DField>();
		field->width = MAP_SIDE;
		field->height = MAP_SIDE;
		for (int y = 0; y < height; ++y)
			for (int x = 0; x < width; ++x) {
				const std::array<float, 3> grid = field->MinimapToGrid(x, y, width, height);
				if (static_cast<int>(grid[0]) == gridX && static_cast<int>(grid[2]) == gridY)
					return POINT{left + x + 3, top + y + 3};
			}
		ADD_FAILURE() << "no minimap pixel for " << gridX << ", " << gridY;
		return POINT{left, top};
	}
	void RightClickAt(POINT at)
	{
		const LPARAM where = MAKELPARAM(at.x, at.y);
		PostMessageW(main, WM_MOUSEMOVE, 0, where);
		Sleep(400);
		PostMessageW(main, WM_MOUSEMOVE, 0, where);
		Sleep(400);
		PostMessageW(main, WM_RBUTTONDOWN, MK_RBUTTON, where);
		Sleep(100);
		PostMessageW(main, WM_RBUTTONUP, 0, where);
	}
	// A box drawn with the left button held, from one corner to the other.
	void DragBox(POINT from, POINT to)
	{
		PostMessageW(main, WM_MOUSEMOVE, 0, MAKELPARAM(from.x, from.y));
		Sleep(300);
		PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
		Sleep(100);
		for (int step = 1; step <= 4; ++step) {
			const int x = from.x + (to.x - from.x) * step / 4;
			const int y = from.y + (to.y - from.y) * step / 4;
			PostMessageW(main, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
			Sleep(100);
		}
		PostMessageW(main, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
		Sleep(300);
	}
	bool WaitForGame(const std::string& text, DWORD waitMs = LOG_WAIT_MS) const
	{
		return WaitForLog(demo.gameLog, text, waitMs);
	}

	std::filesystem::path objectLog;
};

}  // namespace

TEST_F(BattleRound, APlayedBattleIsSavedAndItsReplayMovesTheSameObjects)
{
	ASSERT_NO_FATAL_FAILURE(EnterBattle());
	ASSERT_TRUE(WaitForGame("\"what\": \"battle_start\"", 30000)) << ReadUnixFile(demo.gameLog);
	// The base, the own robot (selected by its spawn, the camera on it) and the enemy.
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "battle_sent", "\"what\": \"spawn\"", 2, 15000));
	Sleep(1500);

	// B selects the base alone (the command buttons change to the base's); the box over the
	// middle of the field, where the camera shows the robot beside its base, selects the own
	// robot again (robots win over the base: the robot's buttons are back); a right click on
	// the minimap then moves it. Had the box selected nothing, the base would have taken the
	// click as its rally point and the robot would not move north.
	const RgbImage robotChosen = Shot();
	PressKey(main, 'B', 200);
	const RgbImage baseChosen = Shot();
	DragBox(POINT{212, 90}, POINT{812, 470});
	const RgbImage boxChosen = Shot();
	EXPECT_GT(ButtonsDifference(robotChosen, baseChosen), BUTTONS_CHANGED) << "B did not select the base";
	EXPECT_GT(ButtonsDifference(baseChosen, boxChosen), BUTTONS_CHANGED) << "the box selected nothing new";
	EXPECT_LT(ButtonsDifference(robotChosen, boxChosen), BUTTONS_CHANGED) << "the box did not select the robot";
	std::size_t before = GameLines().size();
	RightClickAt(MinimapPointOf(ORDER_COLUMN, ORDER_ROW));
	EXPECT_TRUE(WaitForMove(before, [](long, long y) { return y >= 0 && y < NORTH_OF_START; }))
		<< "no move north after the box and the right click\n" << ReadUnixFile(demo.gameLog);

	// The move key waits for its click; the click on the minimap gives the cell.
	before = GameLines().size();
	PressKey(main, 'M', 200);
	ClickAt(main, MinimapPointOf(KEY_ORDER_COLUMN, KEY_ORDER_ROW));
	EXPECT_TRUE(WaitForMove(before, [](long x, long) { return x > EAST_OF_WALL; }))
		<< "no move east after M and the click\n" << ReadUnixFile(demo.gameLog);

	// The battle ends: its end, both results, and the way back to the battle's room, where
	// the result scene shows over the room (the demo's violet result page fills the window).
	ASSERT_TRUE(WaitForGame("\"what\": \"battle_end\"", BATTLE_WAIT_MS)) << ReadUnixFile(demo.gameLog);
	ASSERT_TRUE(WaitForGame("\"what\": \"room\"")) << ReadUnixFile(demo.gameLog);
	ASSERT_TRUE(WaitForGame("\"what\": \"user ")) << ReadUnixFile(demo.gameLog);
	Sleep(1500);
	{
		const RgbImage image = Shot();
		ASSERT_FALSE(image.rgb.empty());
		int violet = 0;
		int looked = 0;
		for (int y = 150; y < 580; y += 4)
			for (int x = 400; x < 1000; x += 4) {
				violet += Violet(image.At(x, y)) ? 1 : 0;
				++looked;
			}
		EXPECT_GT(violet * 2, looked) << violet << " of " << looked << " pixels of the result page";
	}

	// Its save button opens the replay save dialog; a click on the name box, the name and
	// Enter save the battle.
	ClickAt(main, RESULT_SAVE_BUTTON);
	Sleep(600);
	ClickAt(main, SAVE_NAME_BOX);
	Sleep(300);
	TypeIntoGame(main, REPLAY_NAME);
	Sleep(300);
	PressKey(main, VK_RETURN, 200);
	const std::filesystem::path replay = folder.Path() / L"replays" / (std::wstring(REPLAY_NAME) + L".ztr");
	{
		const DWORD until = GetTickCount() + 10000;
		while (!std::filesystem::exists(replay) && static_cast<std::int32_t>(until - GetTickCount()) > 0)
			Sleep(200);
	}
	ASSERT_TRUE(std::filesystem::exists(replay)) << "no " << replay.string();
	Sleep(500);
	// The identification line, the header (the map, the play time), the empty line and one
	// line for each message recorded: the timeline's entries and the answers to the moves.
	int recorded = 0;
	{
		const std::vector<std::string> lines = SplitLines(ReadWindowsFile(replay));
		ASSERT_GE(lines.size(), 4u);
		EXPECT_EQ(lines[0], "ZELT REPLAY 1");  // the demo's string table's text (tools/make_demo_data.py)
		EXPECT_EQ(lines[1], "MapName: demo");
		std::size_t empty = 2;
		while (empty < lines.size() && !lines[empty].empty())
			++empty;
		ASSERT_LT(empty, lines.size());
		EXPECT_EQ(lines[empty - 1].rfind("PlayTime: ", 0), 0u) << lines[empty - 1];
		recorded = static_cast<int>(lines.size() - empty - 1);
		// Up to the battle's end: the timeline and the granted moves.
		int sent = 0;
		for (const LogLine& line : GameLines()) {
			if (line.Is("battle_sent") && line.Has("what", "battle_end"))
				break;
			if ((line.Is("battle_sent") && !line.Has("what", "battle_start")) || line.Is("battle_answer"))
				++sent;
		}
		EXPECT_EQ(recorded, sent) << "recorded lines against the battle messages the fake sent";
	}

	// Back to the battle lobby, where the room button's popup makes a room; the demo's server
	// makes it a replay room with the player as its master.
	ClickAt(main, ROOM_BACK_BUTTON);
	ASSERT_TRUE(WaitForGame("\"what\": \"screen '!'\"")) << ReadUnixFile(demo.gameLog);
	Sleep(800);
	ClickAt(main, LOBBY_ROOM_BUTTON);
	Sleep(600);
	ClickAt(main, ROOM_POPUP_OK);
	ASSERT_TRUE(WaitForGame("\"what\": \"screen '0'\"")) << ReadUnixFile(demo.gameLog);
	Sleep(1000);

	// The open button shows the replay dialog with the replays' list; a click on its first
	// row, the saved replay, names it in the name box, and Enter opens it: its description
	// goes up to the name server and comes back.
	ClickAt(main, REPLAY_OPEN_BUTTON);
	Sleep(800);
	ClickAt(main, REPLAY_LIST_FIRST_ROW);
	Sleep(300);
	PressKey(main, VK_RETURN, 200);
	ASSERT_TRUE(WaitForLog(demo.nameLog, "\"text\": \"" + Hex("HMapName: demo\n"))) << ReadUnixFile(demo.nameLog);
	Sleep(800);

	// The start: the replay's battle begins, the client uploads the recorded lines, the fake
	// echoes them, and the end of the upload ends the battle.
	ClickAt(main, ROOM_START_BUTTON);
	ASSERT_TRUE(WaitForGame("\"what\": \"replay_start\"")) << ReadUnixFile(demo.gameLog);
	ASSERT_TRUE(WaitForGame("\"what\": \"replay_end\"", BATTLE_WAIT_MS)) << ReadUnixFile(demo.gameLog);
	Sleep(1000);
	// Every recorded line went up to the game server once and came back, then the end.
	{
		int echoed = 0;
		for (const LogLine& line : GameLines())
			echoed += line.Is("replay_echo") && !line.Has("payload", Hex("GI")) ? 1 : 0;
		EXPECT_EQ(echoed, recorded);
	}

	// The same objects were made, moved, changed and removed, in the same order.
	const std::vector<std::vector<std::string>> battles = BattlesOf(ReadWindowsFile(objectLog));
	ASSERT_EQ(battles.size(), 2u) << ReadWindowsFile(objectLog);
	const std::vector<std::string>& live = battles[0];
	const std::vector<std::string>& played = battles[1];
	EXPECT_EQ(CountStarting(live, "create " + std::to_string(OWN_ROBOT) + " "), 1);
	EXPECT_EQ(CountStarting(live, "die " + std::to_string(ENEMY_ROBOT) + " "), 1);
	EXPECT_GT(CountStarting(live, "move " + std::to_string(OWN_ROBOT) + " "), 2);
	EXPECT_EQ(played, live);

	EXPECT_TRUE(launcher->Running());
	PostMessageW(main, WM_CLOSE, 0, 0);
	EXPECT_EQ(launcher->Wait(10000), 0u);
	ExpectCleanEnd();
}
