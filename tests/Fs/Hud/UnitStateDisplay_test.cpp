// The selected-unit status panel on the real device: the mode choice by selection size and
// focus, the grid cells under a point, the hit-point colours and health tints read back
// from the drawn panel, an empty bar for a maximum of 0, the clicks that open and close the
// table (never for a base), the Shift and Ctrl edits of the selection by design, the values
// hidden during the listed quests, and the rank marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/GameWindow.h"
#include "FakeTick.h"
#include "Fs/Roster/BattleRoster.h"
#include "Fs/Hud/UnitStateDisplay.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Objects/ObjectMB.h"
#include "Fs/QuestCatalogue.h"
#include "Fs/Selection/Selection.h"
#include "Net/SessionMessages.h"
#include "Render/Render2DTestSupport.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "Screens/ScreenState.h"
#include "Ui/Sprites/UiSprites.h"
#include "World/Visual/Visual.h"
#include "../../Screens/Lab/TestDesigns.h"

namespace {

// ME and ALLY are put together in alliance 1 by SetUp, while ENEMY is in neither row, so an
// object's owner alone decides which side its bonuses come from.
constexpr std::uint32_t ME = 1025;
constexpr std::uint32_t ALLY = 2000;
constexpr std::uint32_t ENEMY = 3000;
constexpr std::uint32_t T0 = 500000;
constexpr std::uint32_t FONT = 2;

// The panel's places at 1024 x 768.
constexpr std::int32_t PANEL_X = 780;
constexpr std::int32_t PANEL_Y = 624;
// The portrait sits 5 pixels in from the panel's corner: 780 + 5 and 624 + 5.
constexpr std::int32_t PORTRAIT_X = 785;
constexpr std::int32_t PORTRAIT_Y = 629;

// Which keys the test holds down for the panel's clicks.
bool ShiftHeld = false;
bool CtrlHeld = false;
// Reads the two flags at the moment of the click, so a test changes the held keys just by setting
// them; SetUp installs this query and TearDown takes it out again.
bool HeldKey(int key) { return (key == VK_SHIFT && ShiftHeld) || (key == VK_CONTROL && CtrlHeld); }

// The pixel is read as 0xAARRGGBB: the shift brings the channel to the low byte and the cast drops
// everything above it.
std::uint8_t Red(std::uint32_t p) { return static_cast<std::uint8_t>(p >> 16); }
std::uint8_t Green(std::uint32_t p) { return static_cast<std::uint8_t>(p >> 8); }
std::uint8_t Blue(std::uint32_t p) { return static_cast<std::uint8_t>(p); }

// An ARGB colour alpha-blended over the cleared frame.
std::uint32_t OverClear(std::uint32_t argb, std::uint32_t clear)
{
	const std::uint32_t a = argb >> 24;
	std::uint32_t out = 0;
	for (int shift = 0; shift <= 16; shift += 8) {
		const std::uint32_t s = (argb >> shift) & 0xFF;
		const std::uint32_t d = (clear >> shift) & 0xFF;
		// Adding 127 before dividing by 255 rounds to the nearest value. A source of 0x6C (108) at
		// alpha 0x50 (80) over 0 gives (8640 + 127) / 255 = 34, where plain truncation would give
		// 33. The result's top byte stays 0.
		out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
	}
	return out;
}

// Compares the three colour channels one by one and ignores the top byte. The tolerance leaves
// room for a blend on the device that rounds differently from OverClear.
bool Near(std::uint32_t p, std::uint32_t q, int tolerance = 3)
{
	const auto close = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
	return close(Red(p), Red(q)) && close(Green(p), Green(q)) && close(Blue(p), Blue(q));
}

// Each test starts with a frame already open and with the global panel, selection, roster and
// quest state reset. Those globals outlive a test, so whatever a test changes has to be restored
// here, in SetUp or TearDown.
class UnitPanelDevice : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		// A fatal assertion in the base SetUp leaves only that function, so without this check the
		// setup would carry on after the base had failed.
		if (HasFatalFailure())
			return;
		FakeTick::now = T0;
		ClientSize = {1024, 768};
		LocalPlayerId = ME;
		// The alliance rows are written after ClearBattleState, here and in Select, so that the
		// clear cannot wipe them.
		ClearBattleState();
		AllianceTables[1][0] = static_cast<std::int32_t>(ME);
		AllianceTables[1][1] = static_cast<std::int32_t>(ALLY);
		LocalAlliance = 1;
		FocusObjectId = 0;
		BattleRoster = BattleRosterState{};
		CurrentQuestStage = 0;
		SelectedQuest = 0;
		CurrentChannelKind = 0;
		Config.unitPortrait = true;
		ResetPanel(1);
		ShiftHeld = false;
		CtrlHeld = false;
		SetUnitStateKeyQuery(&HeldKey);
	}
	void TearDown() override
	{
		// A test that never calls Frame still has the fixture's first frame open, and it must be
		// ended before the base class is torn down.
		if (frameOpen)
			Finish();
		SetUnitStateKeyQuery(nullptr);
		DestroyAllObjects();
		ClearBattleState();
		FocusObjectId = 0;
		BattleRoster = BattleRosterState{};
		CurrentQuestStage = 0;
		SelectedQuest = 0;
		test_designs::ClearAll();
		// The sheet is made through the fixture but published in a global set. Emptying the slot
		// before the base TearDown keeps the global from referring to it in later tests.
		UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::FconInfoBox)] = nullptr;
		ResetPanel(1);
		LocalPlayerId = 0;
		Render2DTest::TearDown();
	}
	static void ResetPanel(std::int32_t mode)
	{
		UnitStateDisplay.mode = mode;
		UnitStateDisplay.sweepStep = 0;
		UnitStateDisplay.hoverCode = 0;
		UnitStateDisplay.shownFocusId = 0;
		UnitStateDisplay.shownFocusTick = 0;
		UnitStateDisplay.modeTick = T0;  // no sweep before a second has passed
		UnitStateDisplay.portraitHover = 0;
	}

	// The defaults of 80 of 100 hit points put a robot in the green band unless a test changes
	// them. The relation is kept on the visual, apart from the owner id, so callers must pass a
	// pair that agrees. Names use the last two digits of the id: both 110001 and 120001 become
	// "Unit1".
	cObjectBU* AddRobot(std::int32_t id, std::uint32_t owner, std::int32_t design, std::int32_t relation)
	{
		auto* robot = new cObjectBU;
		robot->id = id;
		robot->owner = owner;
		robot->assemblyNumber = design;
		robot->hitPoints = 80;
		robot->maxHitPoints = 100;
		robot->visual = new cVisual;
		robot->visual->relation = relation;
		std::snprintf(robot->name, sizeof robot->name, "Unit%d", id % 100);
		RegisterObject(robot);
		return robot;
	}
	// Replaces the whole selection but leaves FocusObjectId alone, so a caller that needs a focus
	// object sets it afterwards. The list ends at its first 0: the ids must not contain 0 and may
	// number at most MAX_SELECTED. A shorter list than before relies on ClearBattleState having
	// emptied the old slots.
	void Select(const std::vector<std::int32_t>& ids)
	{
		ClearBattleState();
		AllianceTables[1][0] = static_cast<std::int32_t>(ME);
		AllianceTables[1][1] = static_cast<std::int32_t>(ALLY);
		for (std::size_t i = 0; i < ids.size(); ++i)
			SelectedIds[i] = ids[i];
	}
	std::vector<std::int32_t> Selection() const
	{
		std::vector<std::int32_t> ids;
		// Stops at the first 0, or at the array's end when all the slots are taken.
		for (std::int32_t i = 0; i < MAX_SELECTED && SelectedIds[i] != 0; ++i)
			ids.push_back(SelectedIds[i]);
		return ids;
	}
	// Appends a player at the roster's end; the order of the calls is the order of the entries.
	// Counters are given by a character code counted from '9': '9' is index 0, 'G' (71 - 57) is
	// 14, 'H' is 15 and 'I' is 16. Counters not listed stay 0.
	void AddPlayer(std::uint32_t id, const char* name, std::initializer_list<std::pair<char, std::int32_t>> counters)
	{
		PLAYERINFO& p = BattleRoster.players[BattleRoster.count++];
		p = PLAYERINFO{};
		p.id = static_cast<std::int32_t>(id);
		std::snprintf(p.name, sizeof p.name, "%s", name);
		for (const auto& [code, value] : counters)
			p.counters[code - '9'] = value;
	}

	// Draws one frame (the fixture's first frame is already begun) and reads it back.
	void Frame(const std::function<void()>& draw)
	{
		// The first call in a test uses the frame that is already open; each later call has to
		// clear and begin a new one, which is how a test can draw the panel and then a reference
		// picture. The assertion leaves only Frame, not the test that called it.
		if (!frameOpen) {
			renderer->ClearFrame();
			ASSERT_TRUE(renderer->BeginFrame());
			renderer->Begin2D();
		}
		draw();
		Finish();
		frameOpen = false;
	}
	// The pixels of a rectangle, row by row.
	std::vector<std::uint32_t> Region(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const
	{
		// The right and bottom edges are exclusive, so two regions of the same bounds have equal
		// length and can be compared as whole vectors.
		std::vector<std::uint32_t> out;
		for (std::int32_t y = y0; y < y1; ++y) {
			for (std::int32_t x = x0; x < x1; ++x)
				out.push_back(At(x, y));
		}
		return out;
	}
	// The brightest pixel of a rectangle (by its largest channel).
	std::uint32_t Brightest(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const
	{
		// Returns CLEAR_RGB when nothing was drawn in the rectangle, so callers must check for
		// that before judging the colour. Taking the brightest pixel finds the solid part of a
		// glyph rather than a dim edge; on a tie the first one in row order wins.
		std::uint32_t best = CLEAR_RGB;
		int bestValue = -1;
		for (const std::uint32_t p : Region(x0, y0, x1, y1)) {
			const int v = std::max({Red(p), Green(p), Blue(p)});
			if (p != CLEAR_RGB && v > bestValue) {
				best = p;
				bestValue = v;
			}
		}
		return best;
	}
	void Text(std::int32_t x, std::int32_t y, const char* text, std::uint32_t colour)
	{
		// The colour is renderer state, not an argument, so it has to be set before each string is
		// drawn.
		renderer->textColor = colour;
		renderer->DrawTextA(x, y, text, FONT);
	}
	// The summary's names and values, drawn directly where the panel draws them.
	void ReferenceSummary(const char* owner, const char* name, const char* const (&values)[3])
	{
		const auto centred = [](std::int32_t x, const char* text) {
			// The division comes before the multiplication, so an odd length loses its half
			// character: "Foe" is 3 / 2 * 6 = 6 and starts at 933, while "Mine" is 4 / 2 * 6 = 12
			// and starts at 927.
			return x + 49 - static_cast<std::int32_t>(std::strlen(text)) / 2 * 6;
		};
		Text(centred(890, owner), 645, owner, 0xFFF4E984);
		Text(centred(890, name), 665, name, 0xFFF4E984);
		const std::int32_t rows[3] = {699, 721, 744};
		for (int i = 0; i < 3; ++i)
			Text(960, rows[i], values[i], 0xFFFFFFFF);
	}
	// Builds a sheet of one flat colour with the frame rectangles of the real layout. The panel
	// then draws its icons in their proper sizes, and a lit pixel tells where an icon stands
	// without needing the artwork.
	G3DTexture* InstallSmallIconSheet(std::uint32_t colour)
	{
		const UiSheetSpec& spec = UiSheetSpecOf(UiSheet::FconInfoBox);
		std::vector<struct FrameRect> rects(spec.frameCount);
		std::uint32_t w = 0;
		std::uint32_t h = 0;
		// The sheet must reach the furthest right and bottom edge of its frames, or a frame would
		// lie outside the texture.
		for (std::uint32_t i = 0; i < spec.frameCount; ++i) {
			UiSheetFrame(spec, i, rects[i]);
			w = std::max(w, rects[i].x + rects[i].width);
			h = std::max(h, rects[i].y + rects[i].height);
		}
		// Textures are made in powers of two.
		const auto power = [](std::uint32_t n) {
			// Gives the smallest power of two not below n: 100 becomes 128, and 64 stays 64.
			std::uint32_t p = 1;
			while (p < n)
				p *= 2;
			return p;
		};
		G3DTexture* sheet = MakeSheet("fcon-info-box.bmp", power(w), power(h), colour);
		sheet->SetFrames(spec.frameCount, rects.data());
		UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::FconInfoBox)] = sheet;
		return sheet;
	}

	FakeTick clock;
	bool frameOpen = true;
};

}  // namespace

// Expected modes for the player's own units: one gives the summary (1) unless the table (2) is
// open, two or three give mode 3, four to eight mode 4, nine mode 5. Without portraits two units
// already go to mode 5. With another player's object in focus the selection size no longer counts.
TEST_F(UnitPanelDevice, TheModeFollowsTheSelectionSizeAndThePickedOwner)
{
	for (std::int32_t i = 0; i < 12; ++i)
		AddRobot(110001 + i, ME, 1, cVisual::RELATION_OWN);
	cObjectBU* enemy = AddRobot(120001, ENEMY, 1, cVisual::RELATION_OTHER);
	struct Case {
		const char* what;
		bool portraits;
		std::int32_t selected;
		bool foreignFocus;  // the focus object is another player's
		// The mode set before the call. It matters because an open table survives a single
		// selection, and because the tick is compared with the one left from that mode.
		std::int32_t before;
		std::int32_t after;
		bool tickRenewed;
	};
	const Case cases[] = {
		{"one unit: the summary", true, 1, false, 3, 1, true},
		{"one unit keeps an open table, renewing the tick", true, 1, false, 2, 2, true},
		{"one unit in the summary already: the tick stays", true, 1, false, 1, 1, false},
		{"three: the big cells", true, 3, false, 1, 3, true},
		{"two: the big cells", true, 2, false, 3, 3, false},
		{"four: four columns", true, 4, false, 3, 4, true},
		{"eight: four columns", true, 8, false, 5, 4, true},
		{"nine: five columns", true, 9, false, 4, 5, true},
		{"none: unchanged", true, 0, false, 4, 4, false},
		{"without portraits two: five columns", false, 2, false, 1, 5, true},
		{"without portraits one: the summary", false, 1, false, 5, 1, true},
		{"another player's pick keeps the summary", true, 9, true, 1, 1, false},
		{"another player's pick keeps the table", true, 9, true, 2, 2, false},
		{"another player's pick turns a grid into the summary", true, 9, true, 4, 1, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		std::vector<std::int32_t> ids;
		for (std::int32_t i = 0; i < c.selected; ++i)
			ids.push_back(110001 + i);
		Select(ids);
		FocusObjectId = c.foreignFocus ? enemy->id : (ids.empty() ? 0 : ids[0]);
		Config.unitPortrait = c.portraits;
		ResetPanel(c.before);
		// The clock is moved 40 past the tick that ResetPanel stored, so a renewed modeTick can be
		// told from an untouched one even where the mode stays the same.
		FakeTick::now = T0 + 40;
		UnitStateDisplay.ChooseMode(c.foreignFocus);
		EXPECT_EQ(UnitStateDisplay.mode, c.after);
		EXPECT_EQ(UnitStateDisplay.modeTick, c.tickRenewed ? T0 + 40 : T0);
	}
}

TEST_F(UnitPanelDevice, CellsUnderAPointByMode)
{
	// The ids need no objects: the cells follow the selection's length.
	Select({1, 2, 3, 4, 5, 6, 7});
	struct Case {
		std::int32_t mode;
		std::int32_t x;
		std::int32_t y;
		std::int32_t cell;
	};
	// Seven ids make cells 0 to 6 valid, and a cell's number is row x columns + column. Cells step
	// by 69 x 79 in mode 3, by 49 x 54 in mode 4 and by 44 across in mode 5. The three points
	// beyond the end all give 7: 2 x 3 + 1 at (859,784), 1 x 4 + 3 at (937,678) and 1 x 5 + 2 at
	// (878,686).
	const Case cases[] = {
		{3, 790, 626, 0},   // the first cell's top-left, inclusive
		{3, 855, 701, 0},   // its bottom-right, inclusive
		{3, 857, 650, -1},  // the gap between the columns
		{3, 859, 626, 1},
		{3, 790, 705, 3},   // the second row
		{3, 928, 705, 5},
		{3, 790, 784, 6},   // below the panel's bottom: the third row
		{3, 859, 784, -1},  // beyond the last selected id
		{4, 790, 624, 0},
		{4, 790, 623, -1},  // the four-column grid starts at the panel's top
		{4, 937, 624, 3},
		{4, 790, 678, 4},
		{4, 888, 678, 6},
		{4, 937, 678, -1},
		{5, 790, 626, 0},
		{5, 966, 626, 4},
		{5, 790, 657, 5},
		{5, 834, 686, 6},
		{5, 878, 686, -1},
		{1, 790, 626, -1},  // the summary and the table have no cells
		{2, 790, 626, -1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.mode) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
		UnitStateDisplay.mode = c.mode;
		EXPECT_EQ(UnitStateDisplay.CellAt(c.x, c.y), c.cell);
	}
	// With nothing selected even the first cell's corner, which gave 0 above, is no cell.
	Select({});
	UnitStateDisplay.mode = 3;
	EXPECT_EQ(UnitStateDisplay.CellAt(790, 626), -1);
}

TEST_F(UnitPanelDevice, ThePointerMarksTheHoveredCellOrThePortrait)
{
	Select({1, 2, 3, 4, 5});
	ResetPanel(4);
	UnitStateDisplay.HandleInput(WM_MOUSEMOVE, 790 + 2 * 49 + 5, 630);
	// The code is mode x 100 + cell, so cell 0 has a code of its own (400) and 0 is left to mean
	// that nothing is hovered.
	EXPECT_EQ(UnitStateDisplay.hoverCode, 402);
	UnitStateDisplay.HandleInput(WM_MOUSEMOVE, 790 + 3 * 49 - 2, 630);  // between two cells
	EXPECT_EQ(UnitStateDisplay.hoverCode, 0);
	UnitStateDisplay.HandleInput(WM_MOUSEMOVE, 792, 680);
	// Two pixels into the first column and in the second row: 1 x 4 + 0 = cell 4, the last
	// selected id.
	EXPECT_EQ(UnitStateDisplay.hoverCode, 404);
	UnitStateDisplay.HandleInput(WM_MOUSEMOVE, 300, 300);
	EXPECT_EQ(UnitStateDisplay.hoverCode, 0);
	// Leaving the panel clears the hover but keeps a grid open; only the table closes that way.
	EXPECT_EQ(UnitStateDisplay.mode, 4);
	ResetPanel(1);
	// The portrait's right edge at 90 still counts and 91 does not.
	UnitStateDisplay.HandleInput(WM_MOUSEMOVE, PORTRAIT_X + 90, PORTRAIT_Y + 100);
	EXPECT_EQ(UnitStateDisplay.portraitHover, 1);
	UnitStateDisplay.HandleInput(WM_MOUSEMOVE, PORTRAIT_X + 91, PORTRAIT_Y + 50);
	EXPECT_EQ(UnitStateDisplay.portraitHover, 0);
	// Puts the hover back on first, so that the next move has something to clear.
	UnitStateDisplay.HandleInput(WM_MOUSEMOVE, PORTRAIT_X + 10, PORTRAIT_Y + 10);
	UnitStateDisplay.HandleInput(WM_MOUSEMOVE, 1040, 700);  // outside the hover area
	EXPECT_EQ(UnitStateDisplay.portraitHover, 0);
}

TEST_F(UnitPanelDevice, HitPointColoursAndTintsFollowTheHealthRatio)
{
	cObjectBU* robot = AddRobot(110001, ME, 1, cVisual::RELATION_OWN);
	enum Colour { GREEN, YELLOW, RED };
	struct Case {
		std::int32_t hitPoints;
		std::int32_t maxHitPoints;
		Colour text;
		std::uint32_t tint;
	};
	// The cases stand on both sides of each limit: above 70 percent is green, above 40 up to and
	// including 70 is yellow, and 40 or less is red. The tint changes at the same limits as the
	// text.
	const Case cases[] = {
		{71, 100, GREEN, 0x50091F6C},
		{70, 100, YELLOW, 0x5050501F},
		{41, 100, YELLOW, 0x5050501F},
		{40, 100, RED, 0x506C091F},
		{50, 0, RED, 0x506C091F},  // a maximum of 0 is a ratio of 0
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.hitPoints) + "/" + std::to_string(c.maxHitPoints));
		robot->hitPoints = c.hitPoints;
		robot->maxHitPoints = c.maxHitPoints;
		Select({robot->id});
		FocusObjectId = robot->id;
		ResetPanel(1);
		Frame([] { UnitStateDisplay.Draw(); });
		// The portrait's middle shows the tint alone over the cleared frame, so the expected
		// colour can be computed by blending.
		EXPECT_TRUE(Near(At(PORTRAIT_X + 45, PORTRAIT_Y + 50), OverClear(c.tint, CLEAR_RGB)));
		// The current hit points stand at (789, 750).
		const std::uint32_t p = Brightest(785, 732, 834, 768);
		ASSERT_NE(p, CLEAR_RGB);
		// Yellow text lights both red and green, so the two flags together separate the three
		// colours, and each expectation also rules out the other two.
		const bool red = Red(p) > 150;
		const bool green = Green(p) > 150;
		EXPECT_EQ(c.text == GREEN, green && !red);
		EXPECT_EQ(c.text == YELLOW, green && red);
		EXPECT_EQ(c.text == RED, red && !green);
	}
}

TEST_F(UnitPanelDevice, AGridCellOfAMaximumOfZeroHasAnEmptyBar)
{
	cObjectBU* whole = AddRobot(110001, ME, 1, cVisual::RELATION_OWN);
	cObjectBU* zero = AddRobot(110002, ME, 1, cVisual::RELATION_OWN);
	whole->hitPoints = 50;
	zero->hitPoints = 50;
	zero->maxHitPoints = 0;
	Select({whole->id, zero->id});
	ResetPanel(3);
	Frame([] { UnitStateDisplay.Draw(); });
	// Cells of 65 x 75 from (790, 626), 69 apart; the bar's rows are y + 67 to y + 70.
	const std::int32_t barY = 626 + 75 - 7;
	const std::int32_t x0 = 790;
	const std::int32_t x1 = 790 + 69;
	std::int32_t wholeBar = 0;
	std::int32_t zeroBar = 0;
	for (std::int32_t dx = 5; dx < 60; ++dx) {
		wholeBar += At(x0 + dx, barY) != CLEAR_RGB ? 1 : 0;
		zeroBar += At(x1 + dx, barY) != CLEAR_RGB ? 1 : 0;
	}
	// Half of the hit points fill about half of the 55 columns counted, so 20 is a loose lower
	// limit that only proves a bar is there.
	EXPECT_GT(wholeBar, 20);
	EXPECT_EQ(zeroBar, 0);
	// Its tint is the low band's.
	EXPECT_TRUE(Near(At(x1 + 30, 626 + 30), OverClear(0x506C091F, CLEAR_RGB)));
	EXPECT_TRUE(Near(At(x0 + 30, 626 + 30), OverClear(0x5050501F, CLEAR_RGB)));
}

TEST_F(UnitPanelDevice, AClickOnTheSummaryOpensTheTableAndLeavingThePanelClosesIt)
{
	cObjectBU* robot = AddRobot(110001, ME, 1, cVisual::RELATION_OWN);
	Select({robot->id});
	FocusObjectId = robot->id;
	// A non-zero sweep is planted so the test can see it kept while the table stays open and set
	// to 0 when it closes.
	UnitStateDisplay.sweepStep = 70;
	// A release on the portrait moves the camera and keeps the summary.
	UnitStateDisplay.HandleInput(WM_LBUTTONUP, PORTRAIT_X + 20, PORTRAIT_Y + 20);
	EXPECT_EQ(UnitStateDisplay.mode, 1);
	// Other messages do nothing.
	UnitStateDisplay.HandleInput(WM_LBUTTONDOWN, 1000, 700);
	UnitStateDisplay.HandleInput(WM_RBUTTONUP, 1000, 700);
	EXPECT_EQ(UnitStateDisplay.mode, 1);
	UnitStateDisplay.HandleInput(WM_LBUTTONUP, 1000, 700);
	EXPECT_EQ(UnitStateDisplay.mode, 2);
	// Moving within the hover area (which reaches 25 above the panel) keeps it open.
	FakeTick::now = T0 + 300;
	// The hover area's left edge is at 770, 10 outside the panel, and its top at 599. Both edges
	// belong to it, so this corner keeps the table open and one pixel further left closes it.
	UnitStateDisplay.HandleInput(WM_MOUSEMOVE, PANEL_X - 10, PANEL_Y - 25);
	EXPECT_EQ(UnitStateDisplay.mode, 2);
	EXPECT_EQ(UnitStateDisplay.sweepStep, 70);
	UnitStateDisplay.HandleInput(WM_MOUSEMOVE, PANEL_X - 11, PANEL_Y);
	EXPECT_EQ(UnitStateDisplay.mode, 1);
	EXPECT_EQ(UnitStateDisplay.modeTick, T0 + 300);
	EXPECT_EQ(UnitStateDisplay.sweepStep, 0);
}

TEST_F(UnitPanelDevice, AClickOnABaseNeverOpensTheTable)
{
	auto* base = new cObjectMB;
	base->id = 260002;
	base->owner = ME;
	base->hitPoints = 500;
	base->maxHitPoints = 900;
	RegisterObject(base);
	Select({base->id});
	FocusObjectId = base->id;
	// The points cover the right side, the portrait and the lower part of the summary, since the
	// portrait takes clicks differently from the rest.
	for (const auto& [x, y] : {std::pair{1000, 700}, std::pair{PORTRAIT_X + 5, PORTRAIT_Y + 5}, std::pair{900, 740}}) {
		UnitStateDisplay.HandleInput(WM_LBUTTONUP, x, y);
		EXPECT_EQ(UnitStateDisplay.mode, 1);
	}
	// Without any focus object a click does nothing either.
	Select({});
	FocusObjectId = 0;
	UnitStateDisplay.HandleInput(WM_LBUTTONUP, 1000, 700);
	EXPECT_EQ(UnitStateDisplay.mode, 1);
}

TEST_F(UnitPanelDevice, ClicksOnCellsEditTheSelectionByDesign)
{
	// The panel cannot look up a design for this id. An edit by design therefore leaves it
	// selected, whether the edit keeps or removes the clicked design.
	constexpr std::int32_t GONE = 110099;  // selected, but its object is gone
	const std::int32_t a = AddRobot(110001, ME, 1, cVisual::RELATION_OWN)->id;
	const std::int32_t b = AddRobot(110002, ME, 2, cVisual::RELATION_OWN)->id;
	const std::int32_t c = AddRobot(110003, ME, 1, cVisual::RELATION_OWN)->id;
	const std::int32_t d = AddRobot(110004, ME, 3, cVisual::RELATION_OWN)->id;
	struct Case {
		const char* what;
		bool shift;
		bool ctrl;
		std::int32_t cell;
		std::vector<std::int32_t> after;
		std::int32_t mode;
	};
	// The selection a, b, GONE, c, d has the designs 1, 2, none, 1, 3, and a cell's number is the
	// position in it. Ctrl on cell 0 keeps design 1 and so drops b and d; Shift and Ctrl on cell
	// 3, which is c, drop design 1 and so a and c.
	const Case cases[] = {
		{"Ctrl keeps the clicked unit's design", false, true, 0, {a, GONE, c}, 3},
		{"Shift and Ctrl remove that design", true, true, 3, {b, GONE, d}, 3},
		{"Ctrl on the gone unit's cell changes nothing", false, true, 2, {a, b, GONE, c, d}, 3},
		{"Shift removes the clicked unit", true, false, 1, {a, GONE, c, d}, 3},
		{"a plain click selects the clicked unit alone", false, false, 3, {c}, 1},
		{"a click on the gone unit's cell empties the selection", false, false, 2, {}, 1},
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.what);
		Select({a, b, GONE, c, d});
		// The focus starts on a, so a plain click on c has to move it for the check below to pass.
		FocusObjectId = a;
		ResetPanel(3);
		ShiftHeld = k.shift;
		CtrlHeld = k.ctrl;
		// Cell k of the three-column grid.
		const std::int32_t x = 790 + k.cell % 3 * 69 + 10;
		const std::int32_t y = 626 + k.cell / 3 * 79 + 10;
		ASSERT_EQ(UnitStateDisplay.CellAt(x, y), k.cell);
		UnitStateDisplay.HandleInput(WM_LBUTTONUP, x, y);
		EXPECT_EQ(Selection(), k.after);
		EXPECT_EQ(UnitStateDisplay.mode, k.mode);
		if (k.mode == 1) {
			EXPECT_EQ(FocusObjectId, k.after.empty() ? 0 : k.after[0]);
		}
	}
}

TEST_F(UnitPanelDevice, EnemyValuesAreHiddenDuringTheListedQuests)
{
	// The player's own counters enter the own robot's values as 2 x 5 = 10 for attack and 1 x 5 =
	// 5 for defence. The enemy has no counters, so its robot shows the plain 20, 7 and 33. Speed
	// gets no bonus in any case.
	AddPlayer(ME, "Mine", {{'I', 2}, {'H', 1}, {'9', 4}});
	AddPlayer(ALLY, "Friend", {{'G', 3}});
	AddPlayer(ENEMY, "Foe", {});
	const auto configure = [](cObjectBU* robot) {
		robot->levelValue = 400;  // A = 2 x 5, D = 1 x 5, L = 3 x 2 (own side)
		robot->attack = 20;
		robot->defence = 7;
		robot->speed = 33;
	};
	cObjectBU* own = AddRobot(110001, ME, 1, cVisual::RELATION_OWN);
	cObjectBU* ally = AddRobot(120001, ALLY, 1, cVisual::RELATION_ALLIED);
	cObjectBU* enemy = AddRobot(130001, ENEMY, 1, cVisual::RELATION_OTHER);
	for (cObjectBU* robot : {own, ally, enemy})
		configure(robot);
	// The values are given with their leading blanks, because the panel pads the numbers to four
	// characters and the comparison is by pixel; the hidden ones are three question marks without
	// padding.
	struct Case {
		const char* what;
		std::int32_t stage;
		std::int32_t quest;
		cObjectBU* robot;
		const char* owner;
		const char* values[3];
	};
	const Case cases[] = {
		// Own: 20 + 10 + 6 + the alliance term 4; max(0, 4 + 7 + 5 + 6).
		{"own robot during a hiding quest", 6, 3, own, "Mine", {"  40", "  22", "  33"}},
		// The ally: no attack or defence bonus of its own, L = 3 x 2, no alliance term.
		{"allied robot during a hiding quest", 8, 8, ally, "Friend", {"  26", "  13", "  33"}},
		{"enemy robot during a hiding quest", 20, 2, enemy, "??????", {"???", "???", "???"}},
		{"enemy robot in another quest", 6, 4, enemy, "Foe", {"  20", "   7", "  33"}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		CurrentQuestStage = c.stage;
		SelectedQuest = c.quest;
		Select({c.robot->id});
		FocusObjectId = c.robot->id;
		ResetPanel(1);
		Frame([] { UnitStateDisplay.Draw(); });
		const std::vector<std::uint32_t> drawn = Region(880, 630, 1024, 760);
		// Guards the comparison below: two blank regions would also be equal, so the panel must
		// have drawn something.
		EXPECT_GT(std::count_if(drawn.begin(), drawn.end(), [](std::uint32_t p) { return p != CLEAR_RGB; }), 100);
		// The same strings are drawn in a second frame and the two regions must match exactly.
		// This checks text, place and colour at once without reading glyphs, but needs the same
		// font and centring as the panel.
		Frame([&] { ReferenceSummary(c.owner, c.robot->name, c.values); });
		EXPECT_EQ(drawn, Region(880, 630, 1024, 760));
	}
	// The hit points stay visible: the enemy's "80" and "100" are drawn.
	CurrentQuestStage = 20;
	SelectedQuest = 2;
	Select({enemy->id});
	FocusObjectId = enemy->id;
	Frame([] { UnitStateDisplay.Draw(); });
	const std::vector<std::uint32_t> drawn = Region(780, 735, 880, 768);
	// 80 of 100 is in the green band, so both numbers are expected in the translucent green,
	// padded to five characters.
	Frame([this] {
		Text(789, 750, "   80", 0xC817FF17);
		Text(836, 750, "  100", 0xC817FF17);
	});
	EXPECT_EQ(drawn, Region(780, 735, 880, 768));
}

TEST_F(UnitPanelDevice, RankMarksFollowTheDesignPartsOnlyWithARankValue)
{
	InstallSmallIconSheet(0xFFFFFFFF);
	// Design 1's three own parts are of band 1 each: a level sum of 3, one mark.
	test_designs::ClearAll();
	RobotAssembly& design = test_designs::MakeCompleteDesign(1);
	for (std::int32_t k = 0; k < 3; ++k)
		design.Part(k)->Set(ItemField::Level, 31);
	cObjectBU* own = AddRobot(110001, ME, 1, cVisual::RELATION_OWN);
	cObjectBU* enemy = AddRobot(130001, ENEMY, 1, cVisual::RELATION_OTHER);
	cObjectBU* bare = AddRobot(110002, ME, 2, cVisual::RELATION_OWN);  // its design has no parts
	// The marks' row is portrait y - 14; count the marks by their lit columns.
	const auto marks = [this] {
		std::int32_t lit = 0;
		for (std::int32_t x = PORTRAIT_X; x < PORTRAIT_X + 90; ++x)
			lit += At(x, PORTRAIT_Y - 12) != CLEAR_RGB ? 1 : 0;
		return lit;
	};
	struct Case {
		const char* what;
		cObjectBU* robot;
		std::int32_t rank;
		bool drawn;
		std::int32_t firstX;  // the first mark's x
	};
	// Marks are 10 wide and centred 46 into the portrait, so n marks start at 46 - 5n: one at 41,
	// two at 36, three at 31. The own robot's rank of 20 only switches the marks on; their number
	// comes from the level sum of 3.
	const Case cases[] = {
		{"own robot of rank 0 with a complete design", own, 0, false, 0},
		{"enemy robot of rank 0", enemy, 0, false, 0},
		{"own robot with a rank: the design's level sum", own, 20, true, PORTRAIT_X + 46 - 5},
		{"enemy robot of rank 13: three marks", enemy, 13, true, PORTRAIT_X + 46 - 15},
		{"own robot of a design without parts: its rank of 7, two marks", bare, 7, true, PORTRAIT_X + 46 - 10},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		c.robot->rankValue = c.rank;
		Select({c.robot->id});
		FocusObjectId = c.robot->id;
		ResetPanel(1);
		Frame([] { UnitStateDisplay.Draw(); });
		if (!c.drawn) {
			EXPECT_EQ(marks(), 0);
			continue;
		}
		EXPECT_GT(marks(), 0);
		// FirstDrawn looks for the first lit pixel of the row, so this holds only while nothing
		// else is drawn further left at that height.
		EXPECT_EQ(FirstDrawn(PORTRAIT_Y - 12), c.firstX);
	}
}
