// The battle timer, its counters and panels, and the wall clock: the record's operations
// and what they draw on the real device, read back. Texts are checked against the same
// text drawn directly in the same frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Core/Data/TextTable.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Hud/BattleTimer.h"
#include "Fs/QuestCatalogue.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Render/Render2DTestSupport.h"
#include "Screens/ScreenState.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

// Pixels are compared without their top byte, so alpha plays no part in any check.
constexpr std::uint32_t RGB_MASK = 0xFFFFFF;
constexpr std::uint32_t TIMER_COLOUR = 0xFF9999B0;
constexpr std::uint32_t BAR_RGB = 0x0AAAFF;
constexpr std::uint32_t PANEL = 0xFF30C050;
constexpr std::int32_t REFERENCE_DROP = 300;  // the reference texts are drawn this far lower

// Feeds the lines to the table through a temporary file, because Read takes a FILE. The rewind is
// needed since writing leaves the position at the end.
void ReadTextTable(const std::string& lines)
{
	std::FILE* file = std::tmpfile();
	ASSERT_NE(file, nullptr);
	std::fwrite(lines.data(), 1, lines.size(), file);
	std::rewind(file);
	GameTextTable.Read(file);
	std::fclose(file);
}

// Replaces the tick count and the local time with the static now and localTime, sets the globals
// the drawing depends on to known values, and restores the saved ones afterwards. A test draws
// into the open frame, ends it with NextFrame or Finish, and only then checks pixels.
class BattleTimerDevice : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		calls = kr::systemWorld();
		calls.tickCount = [] { return now; };
		kr::setWorldCalls(&calls);
		SetLocalClockSource([] { return localTime; });
		// The order must match the fields of saved: state, mode, stage, quest, client.
		saved = {ScreenState, ScreenMode, CurrentQuestStage, SelectedQuest, ClientSize};
		ClientSize = {1024, 768};
		ScreenState = SCREEN_BATTLE;
		ScreenMode = 0;
		now = 50000;
		ResetBattleTimer();
		StageEventCount = StageGoalValue = 0;
		ClockPinned = ClockHovered = IdleTimeHovered = 0;
		// The second mark is five letters long on purpose: the clock test expects PMxy, which
		// shows the cut after four.
		ReadTextTable("925\tAM\n926\tPMxyz\n");
	}
	void TearDown() override
	{
		ReadTextTable("");
		ResetBattleTimer();
		ClockPinned = ClockHovered = IdleTimeHovered = 0;
		ScreenState = saved.state;
		ScreenMode = saved.mode;
		CurrentQuestStage = saved.stage;
		SelectedQuest = saved.quest;
		ClientSize = saved.client;
		ReplayRecorder::mode = ReplayMode::Record;
		SetLocalClockSource(nullptr);
		kr::setWorldCalls(nullptr);
		UiSpriteSet.Reset();
		Render2DTest::TearDown();
	}
	// Ends this frame, reads it, and begins the next one.
	void NextFrame()
	{
		// Pixel checks made after NextFrame concern the frame finished here, while new drawing
		// goes into the one begun below.
		Finish();
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
	}
	// The right and bottom edges are excluded, so x1 - x0 by y1 - y0 pixels are looked at, and an
	// empty rectangle gives 0.
	std::int32_t Count(std::uint32_t colour, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const
	{
		std::int32_t n = 0;
		for (std::int32_t y = y0; y < y1; ++y) {
			for (std::int32_t x = x0; x < x1; ++x)
				n += (At(x, y) & RGB_MASK) == (colour & RGB_MASK) ? 1 : 0;
		}
		return n;
	}
	std::int32_t Drawn(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const
	{
		// Whatever no longer has the clear colour counts as drawn, which suits texts whose glyphs
		// are not of one exact colour.
		return (x1 - x0) * (y1 - y0) - Count(CLEAR_RGB, x0, y0, x1, y1);
	}
	void DrawAt(std::int32_t x, std::int32_t y, const char* text, std::uint32_t colour, std::uint32_t font)
	{
		renderer->textColor = colour;
		renderer->DrawTextA(x, y, text, font);
	}
	// The text drawn at its reference place, below the one under test.
	void Reference(std::int32_t x, std::int32_t y, const char* text, std::uint32_t colour, std::uint32_t font)
	{
		DrawAt(x, y + REFERENCE_DROP, text, colour, font);
	}
	// The line at (x, y) has the pixels of the line at (refX, refY) over the width.
	void ExpectSame(std::int32_t x, std::int32_t y, std::int32_t refX, std::int32_t refY, std::int32_t width) const
	{
		// Compares 18 rows, from 14 above y to 3 below it, starting two columns left of x. The
		// drawn count guards against a false match, since two blank areas would also be equal.
		std::int32_t drawn = 0;
		std::int32_t differing = 0;
		for (std::int32_t row = -14; row < 4; ++row) {
			for (std::int32_t col = -2; col < width; ++col) {
				const std::uint32_t test = At(x + col, y + row) & RGB_MASK;
				drawn += test != CLEAR_RGB ? 1 : 0;
				differing += test != (At(refX + col, refY + row) & RGB_MASK) ? 1 : 0;
			}
		}
		EXPECT_GT(drawn, 3);
		EXPECT_EQ(differing, 0);
	}
	void ExpectReferenceAt(std::int32_t x, std::int32_t y, std::int32_t width) const
	{
		ExpectSame(x, y, x, y + REFERENCE_DROP, width);
	}
	void LoadPanelSheet()
	{
		// The frames are cut by the real sheet specification, while the sheet is made with the
		// PANEL colour, so a test can find a panel by counting pixels of that colour.
		const UiSheetSpec& spec = UiSheetSpecOf(UiSheet::FconAdd);
		G3DTexture* sheet = MakeSheet("fcon-ADD.BMP", 256, 64, PANEL);
		std::vector<struct FrameRect> rects(spec.frameCount);
		for (std::uint32_t i = 0; i < spec.frameCount; ++i)
			UiSheetFrame(spec, i, rects[i]);
		sheet->SetFrames(spec.frameCount, rects.data());
		UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::FconAdd)] = sheet;
	}

	// Static, so that the lambdas in SetUp can read them without a capture. Time passes only when
	// a test changes now.
	static inline std::uint32_t now = 0;
	static inline LocalClockTime localTime{0, 0};
	kr::WorldCalls calls{};
	struct {
		int state, mode;
		std::int32_t stage, quest;
		WindowSize client;
	} saved{};
};

}  // namespace

TEST_F(BattleTimerDevice, RestartZeroesTheTimeAndTheCountersItNames)
{
	// Each counter gets its own character code as value, for example 44 for the comma. All are
	// distinct and not zero, so a cleared counter and a kept one can be told apart below.
	for (const char code : std::string("*+,-.05678"))
		SetBattleCounter(code, code);
	BattleTimer.killA = 4;
	BattleTimer.killB = 6;
	// Gives the timer a time of 100 seconds, so that the restart has something to zero.
	SetBattleCounter('/', 100);
	now += 3000;
	RestartBattleTimer();
	EXPECT_EQ(BattleTimer.hours + BattleTimer.minutes + BattleTimer.seconds, 0);
	EXPECT_EQ(BattleTimer.baseSeconds, 0u);
	EXPECT_EQ(BattleTimer.startTick, now);
	EXPECT_EQ(BattleTimer.shown, 1);
	EXPECT_EQ(BattleTimer.counting, 1);
	for (const char code : std::string(",-.5678"))
		EXPECT_EQ(BattleTimer.counters.Of(code), 0) << code;
	for (const char code : std::string("*+0"))
		EXPECT_EQ(BattleTimer.counters.Of(code), code) << code;
	EXPECT_EQ(BattleTimer.killA, 4);
	EXPECT_EQ(BattleTimer.killB, 6);
	// The amount and the sub-codes without a counter.
	EXPECT_EQ(SetBattleCounter('\'', 321), 1);
	EXPECT_EQ(AvailableAmount, 321);
	EXPECT_EQ(SetBattleCounter('1', 5), 1);
	Finish();
}

TEST_F(BattleTimerDevice, ASlashSetsTheTimeInSecondsAndItCountsOnFromThere)
{
	// 3725 seconds are 3600 + 120 + 5, hence 1 hour, 2 minutes and 5 seconds.
	SetBattleCounter('/', 3725);
	EXPECT_EQ(BattleTimer.hours, 1);
	EXPECT_EQ(BattleTimer.minutes, 2);
	EXPECT_EQ(BattleTimer.seconds, 5);
	EXPECT_EQ(BattleTimer.shown, 1);
	EXPECT_EQ(BattleTimer.counting, 1);
	// One millisecond short of four seconds: only whole seconds count, so 5 becomes 8 and not 9.
	now += 3999;
	DrawBattleTimer();
	// The timer is drawn in its own colour, yet the renderer's text colour is white afterwards.
	EXPECT_EQ(renderer->textColor, 0xFFFFFFFFu);
	Reference(47, 35, "01:02:08", TIMER_COLOUR, 2);
	NextFrame();
	EXPECT_EQ(BattleTimer.seconds, 8);
	ExpectReferenceAt(47, 35, 60);

	// A time before the start counts from 0, not from four billion seconds.
	SetBattleCounter('/', -50);
	EXPECT_EQ(BattleTimer.hours + BattleTimer.minutes + BattleTimer.seconds, 0);
	now += 2000;
	DrawBattleTimer();
	Reference(47, 35, "00:00:02", TIMER_COLOUR, 2);
	Finish();
	ExpectReferenceAt(47, 35, 60);
}

TEST_F(BattleTimerDevice, StopFreezesTheShownTimeAndHidesTheKillScore)
{
	RestartBattleTimer();
	BattleTimer.killMode = 1;
	BattleTimer.killA = 3;
	BattleTimer.killB = 4;
	now += 65000;
	// Drawing is what brings the time fields up to date, here to 65 seconds. The 20 seconds that
	// pass after the stop must not be added to them.
	DrawBattleTimer();
	NextFrame();
	EXPECT_GT(Drawn(596, 28, 700, 47), 10);
	StopBattleTimer();
	EXPECT_EQ(BattleTimer.shown, 1);
	EXPECT_EQ(BattleTimer.counting, 0);
	EXPECT_EQ(BattleTimer.killMode, 0);
	now += 20000;
	DrawBattleTimer();
	Reference(47, 35, "00:01:05", TIMER_COLOUR, 2);
	Finish();
	EXPECT_EQ(BattleTimer.minutes, 1);
	EXPECT_EQ(BattleTimer.seconds, 5);
	ExpectReferenceAt(47, 35, 60);
	EXPECT_EQ(Drawn(596, 28, 700, 47), 0);
}

TEST_F(BattleTimerDevice, NothingIsDrawnWhenHiddenOrOutsideABattle)
{
	// Both refused draws go into the same frame, so the single check at the end covers them
	// together.
	DrawBattleTimer();  // not shown since the reset
	RestartBattleTimer();
	ScreenState = SCREEN_LOBBY;
	DrawBattleTimer();
	Finish();
	EXPECT_EQ(Drawn(0, 0, 1024, 768), 0);
}

TEST_F(BattleTimerDevice, TheClockShowsTwelveHoursWithTheMarkOfItsHalfOfTheDay)
{
	// Hour 0 reads as 12 and hour 13 as 1. The battle text pads the hour to two digits, as in
	// 01:05, while the menu layout shows a bare 1.
	struct Case {
		LocalClockTime time;
		const char* battleText;
		const char* mark;
		const char* hour;
		const char* minute;
	} cases[] = {
		{{12, 30}, "AM 12:30", "AM", "12", "30"},
		{{0, 10}, "AM 12:10", "AM", "12", "10"},
		{{13, 5}, "PMxy 01:05", "PMxy", "1", "5"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.battleText);
		localTime = c.time;
		ClockHovered = 1;
		ScreenState = SCREEN_BATTLE;
		DrawClock(119, 50);
		Reference(47, 58, c.battleText, 0xFFFFFFFF, 2);
		// On a menu screen in three places from (x, y).
		ScreenState = SCREEN_LOBBY;
		// The mark, hour and minute stand 5, 35 and 64 pixels right of the given x. This layout
		// lies lower than the battle one, so both fit in one frame without touching.
		DrawClock(115, 124);
		Reference(120, 124, c.mark, 0xFFFFFFFF, 2);
		Reference(150, 124, c.hour, 0xFFFFFFFF, 2);
		Reference(179, 124, c.minute, 0xFFFFFFFF, 2);
		NextFrame();
		ExpectReferenceAt(47, 58, 70);
		// Starts two pixels before the mark and is wide enough to take in all three texts with one
		// comparison.
		ExpectReferenceAt(118, 124, 90);
	}
	// Neither pinned nor hovered: no clock.
	ClockHovered = 0;
	ScreenState = SCREEN_BATTLE;
	DrawClock(119, 50);
	Finish();
	EXPECT_EQ(Drawn(0, 0, 300, 200), 0);
}

TEST_F(BattleTimerDevice, BarsFillTheirShareOfTheirWidthAndNeedAMaximum)
{
	RestartBattleTimer();
	// The first bar is '*' out of '+', the middle one '7' out of '8', the last '5' out of '6'. So
	// 50 of 100 and 1 of 2 each fill 78 pixels, and the middle bar, with a maximum of 0, is left
	// out.
	SetBattleCounter('*', 50);
	SetBattleCounter('+', 100);
	SetBattleCounter('7', 5);
	SetBattleCounter('8', 0);
	SetBattleCounter('5', 1);
	SetBattleCounter('6', 2);
	DrawBattleTimer();
	NextFrame();
	// The single row shows that the bar is no wider than 78 pixels; the block on the next line
	// shows that it is filled without gaps over six rows.
	EXPECT_EQ(Count(BAR_RGB, 200, 688, 400, 689), 78);
	EXPECT_EQ(Count(BAR_RGB, 216, 686, 294, 692), 78 * 6);
	EXPECT_EQ(Count(BAR_RGB, 380, 680, 570, 700), 0);
	EXPECT_EQ(Count(BAR_RGB, 570, 688, 760, 689), 78);
	// A '+' of 0 draws no first bar.
	SetBattleCounter('+', 0);
	DrawBattleTimer();
	Finish();
	EXPECT_EQ(Count(BAR_RGB, 200, 680, 400, 700), 0);
	// A maximum of 0 removes only its own bar; the last one is still there.
	EXPECT_EQ(Count(BAR_RGB, 570, 688, 760, 689), 78);
}

TEST_F(BattleTimerDevice, QuestStagesDrawTheirPanelsAndOtherPositionsOnlyTimerAndCounters)
{
	LoadPanelSheet();
	ScreenMode = 2;
	struct Case {
		std::int32_t stage, position;
		std::int32_t x0, y0, x1, y1;  // the panel, empty for none
	} cases[] = {
		{7, 1, 0, 0, 0, 0},
		{7, 2, 952, 450, 1024, 478},
		{8, 2, 952, 450, 1024, 478},
		{6, 3, 875, 446, 1024, 476},
		{5, 3, 0, 0, 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.stage) + "/" + std::to_string(c.position));
		CurrentQuestStage = c.stage;
		SelectedQuest = c.position;
		RestartBattleTimer();
		DrawBattleTimer();
		NextFrame();
		const std::int32_t area = (c.x1 - c.x0) * (c.y1 - c.y0);
		// Three quarters of the area is enough, so some pixels may differ from the panel colour:
		// 72 by 28 is 2016 pixels, of which 1512 must match. For an empty rectangle this holds
		// trivially, and the next check does the work.
		EXPECT_GE(Count(PANEL, c.x0, c.y0, c.x1, c.y1), area * 3 / 4);
		// The whole frame has no more panel pixels than the expected rectangle, so nothing is
		// drawn elsewhere, and nothing at all where no panel is expected.
		EXPECT_EQ(Count(PANEL, 0, 0, 1024, 768), Count(PANEL, c.x0, c.y0, c.x1, c.y1));
		// The timer and the three counter texts (the bold font's glyphs are not of one
		// exact colour).
		EXPECT_GT(Count(TIMER_COLOUR, 45, 20, 110, 40), 10);
		EXPECT_GT(Drawn(285, 664, 360, 684), 10);
		EXPECT_GT(Drawn(430, 664, 490, 684), 10);
		EXPECT_GT(Drawn(610, 664, 680, 684), 10);
	}
	// The counter panel mode: its picture and the counters, no kill score.
	ScreenMode = 3;
	// The score is switched on deliberately: in this screen mode it must stay away even so.
	BattleTimer.killMode = 1;
	DrawBattleTimer();
	Finish();
	EXPECT_GT(Count(PANEL, 890, 547, 1022, 575), 132 * 28 * 3 / 4);
	EXPECT_EQ(Drawn(596, 28, 700, 47), 0);
}

TEST_F(BattleTimerDevice, TheStageCountPanelShowsTheCountAndTheGoalOfTheStagesStart)
{
	// No panel picture: the texts stand on the cleared frame like their references.
	ScreenMode = 2;
	CurrentQuestStage = 7;
	SelectedQuest = 5;
	// Must be set before the restart and the first draw; the value 3 appears on the panel as 30.
	StageGoalValue = 3;
	RestartBattleTimer();
	DrawBattleTimer();
	// These references stand 200 pixels above the texts under test. The usual drop of 300 would
	// put them at 765 and 772, at or past the bottom of a window 768 high.
	DrawAt(967, 265, "0", TIMER_COLOUR, 0);
	DrawAt(992, 272, "30", TIMER_COLOUR, 0);
	NextFrame();
	ExpectSame(967, 465, 967, 265, 14);
	ExpectSame(992, 472, 992, 272, 20);
	// The goal made while nothing had happened stays while the count runs.
	StageEventCount = 2;
	// Would change the shown goal if it were read again; the panel must still say 30 now that the
	// event count is 2.
	StageGoalValue = 9;
	DrawBattleTimer();
	DrawAt(967, 265, "2", TIMER_COLOUR, 0);
	DrawAt(992, 272, "30", TIMER_COLOUR, 0);
	Finish();
	ExpectSame(967, 465, 967, 265, 14);
	ExpectSame(992, 472, 992, 272, 20);
}
