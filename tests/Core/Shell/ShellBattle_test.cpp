// A battle through the real client, end to end: Zelt.exe, logged in to the demo's fake name
// server and sent on to the fake game server of tools/battle_game_server.json, gets the
// battle start for the demo map and the scripted battle on it (an own base, the player's
// robot with the focus marker, an enemy robot and a monster; moves, attacks with damage,
// the enemy's death). The test watches it through the fake's log of what it sent and of
// every battle request the client made, and through the client's own screenshot; it orders
// the player's robot across the battle's wall with a right click on the minimap, the way a
// player does, and checks that the robot's move requests walk round the wall.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/Shell/DemoGame.h"
#include "Core/Shell/JpegRead.h"
#include "Fs/Path/PassabilityField.h"
#include "Ui/Layout/HudLayout.h"
#include "World/Terrain/G3DField.h"

namespace {

using namespace demo_game;
using testing_support::RgbImage;
using testing_support::RgbPixel;

// What tools/battle_game_server.json scripts: the player, the units, the timeline's length.
constexpr int OWN_ROBOT = 110001;
constexpr int ENEMY_ROBOT = 110002;
constexpr int TIMELINE_ENTRIES = 25;
constexpr int MAP_SIDE = 16;  // terrain cells of the demo map; three fine cells each
// The order: the terrain cell north of the battle's wall (tools/demo_data.py: row 11,
// columns 0 to 3), whose passability cell the minimap gives as (column x 3 + 1, row x 3 + 1).
constexpr int ORDER_COLUMN = 1;
constexpr int ORDER_ROW = 9;
constexpr int ORDER_X = ORDER_COLUMN * 3 + 1;
constexpr int ORDER_Y = ORDER_ROW * 3 + 1;
// The wall's fine cells and where a robot passes east of its end.
constexpr int WALL_TOP = 11 * 3;
constexpr int WALL_BOTTOM = WALL_TOP + 2;
constexpr int WALL_EAST_END = 4 * 3 - 1;
// Arrival: the unit AI's tolerance of 2 cells, and a little more while it was blocked.
constexpr double ARRIVED = 4.0;

bool Green(const RgbPixel& p) { return p.g > p.r + 20 && p.g > p.b + 20; }
// The robots' arms.
bool Orange(const RgbPixel& p) { return p.r > 150 && p.g > 70 && p.g < p.r - 40 && p.b < 90; }

// One logged line of the fake, with the numbers and texts a battle line carries.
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

std::vector<LogLine> Lines(const std::string& log)
{
	std::vector<LogLine> lines;
	std::size_t start = 0;
	while (start < log.size()) {
		std::size_t end = log.find('\n', start);
		if (end == std::string::npos)
			end = log.size();
		lines.push_back(LogLine{log.substr(start, end - start)});
		start = end + 1;
	}
	return lines;
}

// A fine cell of the move requests, as the fake decoded it.
struct Cell {
	long x, y;
};

class Battle : public DemoGame {
protected:
	void EnterBattle()
	{
		const std::string scenario = std::string(ZELT_SOURCE_DIR) + "/tools/battle_game_server.json";
		// The last scenario named is the one the fake plays; the battle starts soon after the
		// lobby's first screen.
		ASSERT_NO_FATAL_FAILURE(Enter("battle", L"battleplayer", false, false,
			" --scenario " + scenario + " --set battle.after=2.0", 180));
	}
	std::vector<LogLine> GameLines() const { return Lines(ReadUnixFile(demo.gameLog)); }
	// A new screenshot of the client, read back.
	RgbImage Shot() { return TakeScreenshot(main, folder.Path(), 0); }
	// The screen point of the minimap over a terrain cell: the pixel of the HUD's minimap box
	// (on the demo's 1024 x 768 window) that the client's pick turns into that cell's
	// passability cell.
	static POINT MinimapPointOf(int gridX, int gridY)
	{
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
				// The middle of the cell's pixels: the first pixel of the cell's run plus a few.
				if (static_cast<int>(grid[0]) == gridX && static_cast<int>(grid[2]) == gridY)
					return POINT{left + x + 3, top + y + 3};
			}
		ADD_FAILURE() << "no minimap pixel for " << gridX << ", " << gridY;
		return POINT{left, top};
	}
};

}  // namespace

// The battle as scripted, and the player's robot ordered across the wall: every move request
// it makes lies on free ground, it passes east of the wall's end and arrives at the cell.
TEST_F(Battle, TheScriptedBattleRunsAndTheOwnRobotWalksRoundTheWall)
{
	ASSERT_NO_FATAL_FAILURE(EnterBattle());

	// The battle start for the demo map, then the whole timeline up to the enemy's death.
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"what\": \"battle_start\"", 30000)) << ReadUnixFile(demo.gameLog);
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"what\": \"remove\"", 30000)) << ReadUnixFile(demo.gameLog);
	Sleep(1500);
	int sent = 0;
	for (const LogLine& line : GameLines())
		sent += line.Is("battle_sent") ? 1 : 0;
	EXPECT_EQ(sent, TIMELINE_ENTRIES + 1);
	// The field loaded: no dialog about its passability or terrain file.
	EXPECT_TRUE(presser.Seen().empty()) << presser.Describe();
	ASSERT_TRUE(launcher->Running());

	// The fight: the player's robot fired at the enemy while it lived (its target requests),
	// and never at the wreck after the enemy's death.
	{
		bool removed = false;
		int shotsBefore = 0;
		int shotsAfter = 0;
		for (const LogLine& line : GameLines()) {
			if (line.Is("battle_sent") && line.Has("what", "remove"))
				removed = true;
			if (line.Is("battle_request") && line.Has("type", "target") && line.Number("unit") == OWN_ROBOT
				&& line.Number("target") == ENEMY_ROBOT)
				++(removed ? shotsAfter : shotsBefore);
		}
		EXPECT_GT(shotsBefore, 0) << "the own robot never fired at the enemy";
		EXPECT_EQ(shotsAfter, 0);
	}

	// The units on the terrain: the map's grass around them and the robots' orange arms (the
	// camera went to the player's robot with the focus marker).
	{
		const RgbImage image = Shot();
		ASSERT_FALSE(image.rgb.empty());
		// The field above the HUD's bottom panel; the void beyond the map's edge is black and
		// left out (the robot stands near the west edge).
		const int fieldBottom = image.height * 3 / 4 - 20;
		int green = 0;
		int orange = 0;
		int looked = 0;
		for (int y = 0; y < fieldBottom; y += 2)
			for (int x = 0; x < image.width; x += 2) {
				const RgbPixel p = image.At(x, y);
				orange += Orange(p) ? 1 : 0;
				if (p.r + p.g + p.b < 30)
					continue;
				green += Green(p) ? 1 : 0;
				++looked;
			}
		EXPECT_GT(green * 3, looked) << green << " of " << looked;
		EXPECT_GT(orange, 4) << "no robot on the terrain";
	}

	// The order: the player's robot, selected by its spawn, gets the cell north of the wall
	// by a right click on the minimap.
	const std::size_t before = GameLines().size();
	const POINT order = MinimapPointOf(ORDER_X, ORDER_Y);
	const LPARAM at = MAKELPARAM(order.x, order.y);
	PostMessageW(main, WM_MOUSEMOVE, 0, at);
	Sleep(400);
	PostMessageW(main, WM_MOUSEMOVE, 0, at);
	Sleep(400);
	PostMessageW(main, WM_RBUTTONDOWN, MK_RBUTTON, at);
	Sleep(100);
	PostMessageW(main, WM_RBUTTONUP, 0, at);

	// Its moves, each one granted by the fake, until it stands by the cell.
	std::vector<Cell> moves;
	const DWORD until = GetTickCount() + 40000;
	bool arrived = false;
	while (!arrived && static_cast<std::int32_t>(until - GetTickCount()) > 0) {
		Sleep(500);
		moves.clear();
		const std::vector<LogLine> lines = GameLines();
		for (std::size_t i = before; i < lines.size(); ++i) {
			const LogLine& line = lines[i];
			if (line.Is("battle_request") && line.Has("type", "move") && line.Number("unit") == OWN_ROBOT)
				moves.push_back(Cell{line.Number("x"), line.Number("y")});
		}
		arrived = !moves.empty() && std::hypot(moves.back().x - ORDER_X, moves.back().y - ORDER_Y) < ARRIVED;
	}
	ASSERT_FALSE(moves.empty()) << "the own robot asked for no move after the order";
	EXPECT_TRUE(arrived) << "last move to " << moves.back().x << ", " << moves.back().y;

	// Every requested cell is free ground of the map's passability (layer 0, where a robot of
	// size class 0x1000 walks), and the walk passes east of the wall's end.
	PassabilityField field;
	{
		const std::filesystem::path pas = folder.Path() / L"kvaro" / L"maps" / L"demo.pas";
		std::FILE* file = _wfopen(pas.c_str(), L"rb");
		ASSERT_NE(file, nullptr);
		EXPECT_EQ(field.ReadPas(file), PassabilityField::ReadResult::Read);
		std::fclose(file);
	}
	bool southOfTheWall = false;
	bool roundTheEnd = false;
	for (const Cell& c : moves) {
		SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
		const std::int32_t bits = field.Cell(0, static_cast<std::int32_t>(c.x), static_cast<std::int32_t>(c.y));
		EXPECT_EQ(bits & (PassabilityField::TERRAIN_BLOCK | PassabilityField::FRAME_BITS), 0);
		southOfTheWall = southOfTheWall || c.y > WALL_BOTTOM + 1;
		roundTheEnd = roundTheEnd || (c.x > WALL_EAST_END && c.y >= WALL_TOP - 2 && c.y <= WALL_BOTTOM + 2);
	}
	EXPECT_TRUE(southOfTheWall) << "the walk did not start south of the wall";
	EXPECT_TRUE(roundTheEnd) << "the walk did not pass east of the wall's end";
	// Each move request was granted with the server's move of that unit.
	int answers = 0;
	const std::vector<LogLine> lines = GameLines();
	for (std::size_t i = before; i < lines.size(); ++i)
		answers += lines[i].Is("battle_answer") && lines[i].Number("unit") == OWN_ROBOT ? 1 : 0;
	EXPECT_GE(answers, static_cast<int>(moves.size()));

	EXPECT_TRUE(launcher->Running());
	PostMessageW(main, WM_CLOSE, 0, 0);
	EXPECT_EQ(launcher->Wait(10000), 0u);
	ExpectCleanEnd();
}
