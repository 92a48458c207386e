/*
 * Draws the battle time, the counters and panels beside it, and the wall clock, and holds the
 * state they show. Counter messages go through SetBattleCounter into BattleTimer, and
 * DrawBattleTimer reads that state back each time it draws. The time is not advanced by a tick
 * handler: while counting is set, each draw works it out from baseSeconds and the ticks since
 * startTick, so those two must be set together. The text helpers leave the colour to their
 * callers, which set textColor first. DrawClock is independent of the battle timer and asks a
 * replaceable source for the time.
 */
#include "Fs/Hud/BattleTimer.h"

#include <climits>
#include <cstdio>
#include <ctime>
#include <vector>

#include "Core/Data/TextTable.h"
#include "Core/Util/TextConv.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/QuestCatalogue.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Render/Device/G3D.h"
#include "Screens/ScreenState.h"
#include "Ui/Layout/HudLayout.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Text/FrameMeters.h"

BattleTimerState BattleTimer;
AllianceScores AllianceScore;
std::int32_t StageEventCount = 0;
std::int32_t StageGoalValue = 0;
std::int32_t AvailableAmount = 0;
std::uint8_t ClockPinned = 0;
std::uint8_t ClockHovered = 0;
std::uint8_t IdleTimeHovered = 0;

namespace {

constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t TIMER_COLOUR = 0xFF9999B0;
constexpr std::uint32_t BAR_COLOUR = 0xFF0AAAFF;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::uint32_t PANEL_FONT = 0;
constexpr std::uint32_t COUNTER_FONT = 1;
constexpr std::uint32_t CLOCK_FONT = 2;
constexpr int QUEST_MODE = 2;
constexpr int COUNTER_PANEL_MODE = 3;
// The text slots of the morning and afternoon marks, cut to 4 CP949 bytes.
constexpr std::uint32_t MORNING_SLOT = 925;
constexpr std::uint32_t AFTERNOON_SLOT = 926;
constexpr std::size_t CLOCK_MARK_BYTES = 4;
// Under the timer in a battle: the clock 23 pixels lower, the idle time 23 or 40.
constexpr std::int32_t CLOCK_DROP = 23;
// A pinned clock fills the row at 23, so the idle time moves 17 pixels further down to clear it.
constexpr std::int32_t PINNED_IDLE_DROP = 40;
constexpr std::uint32_t REPLAY_MARK_COLOUR = 0x50FFFFFF;  // alpha 80

// The fcon-ADD.BMP frames of the game-mode panels.
constexpr std::uint32_t SCORE_PANEL = 0;
constexpr std::uint32_t COUNTER_PANEL = 1;
constexpr std::uint32_t SMALL_SCORE_PANEL = 2;

LocalClockTime SystemLocalTime()
{
	const std::time_t now = std::time(nullptr);
	// localtime hands back a buffer the C library shares between calls, or null on failure, so the
	// two fields are copied out at once and a failure reads as 00:00.
	const std::tm* local = std::localtime(&now);
	if (local == nullptr)
		return {0, 0};
	return {local->tm_hour, local->tm_min};
}

// Called without a null check, so it must always hold a function; SetLocalClockSource turns null
// into the system clock.
LocalClockSource localClock = SystemLocalTime;

std::int32_t At(HudItem item) { return HudLayout::Item(item); }
std::int32_t X(HudItem item) { return HudLayout::AnchoredX(item); }
std::int32_t Y(HudItem item) { return HudLayout::AnchoredY(item); }

// The time from a count of seconds.
void SetShownTime(std::uint32_t total)
{
	// For 3725 seconds this gives 5 seconds, (3725 - 5) / 60 = 62, so 2 minutes, and 1 hour. The
	// hours do not wrap at 24.
	BattleTimer.seconds = static_cast<std::int32_t>(total % 60);
	BattleTimer.minutes = static_cast<std::int32_t>(((total - total % 60) / 60) % 60);
	BattleTimer.hours = static_cast<std::int32_t>(total / 3600);
}

// The format must take exactly two ints. The text is drawn in whatever textColor is set, and is
// cut at 47 characters.
void DrawFormatted(G3D& renderer, std::int32_t x, std::int32_t y, std::uint32_t font, const char* format, std::int32_t a,
	std::int32_t b)
{
	char text[48];
	std::snprintf(text, sizeof text, format, static_cast<int>(a), static_cast<int>(b));
	renderer.DrawTextA(x, y, text, font);
}

void DrawOne(G3D& renderer, std::int32_t x, std::int32_t y, std::uint32_t font, const char* format, std::int32_t a)
{
	char text[24];
	std::snprintf(text, sizeof text, format, static_cast<int>(a));
	renderer.DrawTextA(x, y, text, font);
}

std::int32_t Counter(char code) { return BattleTimer.counters.Of(code); }

// The three counter pairs under the console: '5' of '6', '7' of '8', '*' of '+'.
void DrawCounterTexts(G3D& renderer)
{
	renderer.textColor = TIMER_COLOUR;
	DrawFormatted(renderer, X(HudItem::CounterBX), Y(HudItem::CounterBY), COUNTER_FONT, "%3d / %3d", Counter('5'),
		Counter('6'));
	DrawFormatted(renderer, X(HudItem::CounterAX), Y(HudItem::CounterAY), COUNTER_FONT, "%2d / %2d", Counter('7'),
		Counter('8'));
	DrawFormatted(renderer, X(HudItem::CounterCX), Y(HudItem::CounterCY), COUNTER_FONT, "%4d / %4d", Counter('*'),
		Counter('+'));
}

// One bar: value of maximum of the full width; nothing while the maximum is not above 0.
void DrawBar(G3D& renderer, HudItem x, HudItem y, HudItem fullWidth, HudItem height, char value, char maximum)
{
	if (Counter(maximum) <= 0)
		return;
	const std::int32_t w = HudLayout::GaugeWidth(At(fullWidth), Counter(value), Counter(maximum));
	const std::int32_t left = X(x);
	const std::int32_t top = Y(y);
	renderer.DrawRectI(left, top, left + w, top + At(height), BAR_COLOUR, true, false, BLEND_BY_ALPHA);
}

void DrawBars(G3D& renderer)
{
	// The letters of the bars and of the texts do not match: gauge A shows the pair printed at
	// CounterC, gauge B the one at CounterA and gauge C the one at CounterB.
	DrawBar(renderer, HudItem::GaugeAX, HudItem::GaugeAY, HudItem::GaugeAFullWidth, HudItem::GaugeAH, '*', '+');
	DrawBar(renderer, HudItem::GaugeBX, HudItem::GaugeBY, HudItem::GaugeBFullWidth, HudItem::GaugeBH, '7', '8');
	DrawBar(renderer, HudItem::GaugeCX, HudItem::GaugeCY, HudItem::GaugeCFullWidth, HudItem::GaugeCH, '5', '6');
}

bool QuestAt(std::int32_t stage, std::int32_t position)
{
	return CurrentQuestStage == stage && SelectedQuest == position;
}

// The quest stages that show a score panel beside the timer.
void DrawQuestPanels(G3D& renderer)
{
	// The three groups of quests exclude one another, so at most one panel is drawn. Its
	// coordinates are fixed numbers, unlike the counter panel's, which come from the anchored
	// layout.
	G3DTexture* sheet = UiSpriteSet.Sheet(UiSheet::FconAdd);
	if (QuestAt(6, 3) || QuestAt(8, 0) || QuestAt(20, 2)) {
		DrawUiSpriteFrame(sheet, SCORE_PANEL, 875, 446, WHITE);
		DrawOne(renderer, 929, 461, PANEL_FONT, "%6d", AllianceScore.a);
		DrawOne(renderer, 929, 473, PANEL_FONT, "%6d", AllianceScore.b);
	} else if (QuestAt(5, 4) || QuestAt(6, 4) || QuestAt(7, 2) || QuestAt(7, 3) || QuestAt(8, 1)) {
		DrawUiSpriteFrame(sheet, SMALL_SCORE_PANEL, 952, 450, WHITE);
		DrawOne(renderer, 967, 465, PANEL_FONT, "%2d", AllianceScore.a);
		DrawOne(renderer, 992, 472, PANEL_FONT, "%2d", AllianceScore.b);
	} else if (QuestAt(7, 5) || QuestAt(8, 2)) {
		// The count's text is made again only when the count changed; the goal's while
		// nothing has happened yet, so that it stays what it was when the stage began.
		static std::int32_t formattedCount = INT_MIN;
		// Both texts are static because they must outlast the frame that formats them; later
		// frames draw them unchanged.
		static char countText[16] = {};
		static char goalText[16] = {};
		if (StageEventCount != formattedCount) {
			std::snprintf(countText, sizeof countText, "%d", static_cast<int>(StageEventCount));
			formattedCount = StageEventCount;
		}
		if (StageEventCount == 0)
			std::snprintf(goalText, sizeof goalText, "%d", static_cast<int>(StageGoalValue) * 10);
		DrawUiSpriteFrame(sheet, SMALL_SCORE_PANEL, 952, 450, WHITE);
		renderer.DrawTextA(967, 465, countText, PANEL_FONT);
		renderer.DrawTextA(992, 472, goalText, PANEL_FONT);
	}
}

// The counter panel of the arena mode, its counters and bars.
void DrawCounterPanel(G3D& renderer)
{
	DrawUiSpriteFrame(UiSpriteSet.Sheet(UiSheet::FconAdd), COUNTER_PANEL, X(HudItem::ModePanelX), Y(HudItem::ModePanelY),
		WHITE);
	// These two lines rely on the timer colour DrawBattleTimer has set; DrawCounterTexts sets it
	// again for itself.
	DrawFormatted(renderer, X(HudItem::ModePanelText1X), Y(HudItem::ModePanelText1Y), PANEL_FONT, "%2d / %2d",
		Counter('-'), Counter('0'));
	DrawFormatted(renderer, X(HudItem::ModePanelText2X), Y(HudItem::ModePanelText2Y), PANEL_FONT, "%2d : %2d",
		Counter(','), Counter('.'));
	DrawCounterTexts(renderer);
	DrawBars(renderer);
}

}  // namespace

std::int32_t BattleCounterValues::Of(char code) const
{
	// CODES and values run in parallel, so a code's position in the string is its value's index.
	// COUNT leaves out the string's closing NUL, so code 0 finds nothing.
	for (std::uint32_t i = 0; i < COUNT; ++i) {
		if (CODES[i] == code)
			return values[i];
	}
	return 0;
}

// The code stays a full int in the comparison, so a message value outside the char range matches
// no slot instead of being narrowed onto one.
std::int32_t* BattleCounterValues::Slot(std::int32_t code)
{
	for (std::uint32_t i = 0; i < COUNT; ++i) {
		if (CODES[i] == code)
			return &values[i];
	}
	return nullptr;
}

void ResetBattleTimer()
{
	BattleTimer = BattleTimerState{};
	BattleTimer.startTick = kr::world().tickCount();
}

void RestartBattleTimer()
{
	BattleTimer.hours = BattleTimer.minutes = BattleTimer.seconds = 0;
	BattleTimer.baseSeconds = 0;
	BattleTimer.startTick = kr::world().tickCount();
	BattleTimer.shown = 1;
	BattleTimer.counting = 1;
	// Slot's result is used without a null check, which holds because each code listed here also
	// stands in CODES.
	for (const char code : {',', '-', '.', '5', '6', '7', '8'})
		*BattleTimer.counters.Slot(code) = 0;
}

void StopBattleTimer()
{
	BattleTimer.shown = 1;
	// With counting clear, DrawBattleTimer no longer recomputes the time, so the hours, minutes
	// and seconds last stored stay on screen.
	BattleTimer.counting = 0;
	BattleTimer.killMode = 0;
}

std::int32_t SetBattleCounter(std::int32_t subCode, std::int32_t value)
{
	// The counter slots are tried first, so '/' and '\'' reach their own branches only as long as
	// CODES does not contain them.
	if (std::int32_t* slot = BattleTimer.counters.Slot(subCode)) {
		*slot = value;
	} else if (subCode == '/') {
		// The message carries values down to -4000: a time before the start is the start.
		const std::uint32_t total = value > 0 ? static_cast<std::uint32_t>(value) : 0;
		// The base and the start tick change together. A value of 90 shows 00:01:30, and 5400 ms
		// later the draw adds 5400 / 1000 = 5 and shows 00:01:35.
		BattleTimer.baseSeconds = total;
		BattleTimer.startTick = kr::world().tickCount();
		BattleTimer.shown = 1;
		BattleTimer.counting = 1;
		SetShownTime(total);
	} else if (subCode == '\'') {
		AvailableAmount = value;
	}
	return 1;
}

void SetLocalClockSource(LocalClockSource source)
{
	localClock = source != nullptr ? source : SystemLocalTime;
}

void DrawClock(std::int32_t x, std::int32_t y)
{
	G3D* renderer = TextRenderer();
	if (renderer == nullptr)
		return;
	const std::int32_t readoutX = At(HudItem::ReadoutX);
	const std::int32_t readoutY = At(HudItem::ReadoutY);
	// The idle time comes before the clock's own early return, because it is shown on its own
	// hover flag even when the clock is neither pinned nor hovered.
	if (IdleTimeHovered != 0)
		DrawIdleTime(readoutX, readoutY + (ClockPinned != 0 ? PINNED_IDLE_DROP : CLOCK_DROP), LastFrameIdleSeconds());
	if (ClockPinned == 0 && ClockHovered == 0)
		return;

	// The twelve-hour clock: 0 is 12 in the morning, 13 to 23 are 1 to 11 in the afternoon.
	const LocalClockTime now = localClock();
	std::int32_t hour = now.hour;
	std::uint32_t slot = MORNING_SLOT;
	if (hour == 0) {
		hour = 12;
	} else if (hour >= 13) {
		hour -= 12;
		slot = AFTERNOON_SLOT;
	}
	const kr::CP949View view(GameTextTable.Text(slot));
	// The buffer is one byte longer than the text and zero-filled, so the copy loop below finds an
	// end even for an empty text.
	std::vector<char> converted(view.Length() + 1, '\0');
	view.CopyTo(converted.data());
	char mark[CLOCK_MARK_BYTES + 1] = {};
	for (std::size_t i = 0; i < CLOCK_MARK_BYTES && converted[i] != '\0'; ++i)
		mark[i] = converted[i];

	renderer->textColor = WHITE;
	// In a battle x and y are ignored and one zero-padded string goes under the timer, such as
	// 09:05. Elsewhere mark, hour and minute are drawn apart at fixed offsets from x, without
	// padding.
	if (ScreenState == SCREEN_BATTLE) {
		char text[32];
		std::snprintf(text, sizeof text, "%s %02d:%02d", mark, static_cast<int>(hour), static_cast<int>(now.minute));
		renderer->DrawTextA(readoutX, readoutY + CLOCK_DROP, text, CLOCK_FONT);
		return;
	}
	renderer->DrawTextA(x + 5, y, mark, CLOCK_FONT);
	DrawOne(*renderer, x + 35, y, CLOCK_FONT, "%d", hour);
	DrawOne(*renderer, x + 64, y, CLOCK_FONT, "%d", now.minute);
}

void DrawBattleTimer()
{
	if (BattleTimer.shown == 0 || ScreenState != SCREEN_BATTLE)
		return;
	G3D* renderer = TextRenderer();
	if (renderer == nullptr)
		return;
	if (BattleTimer.counting != 0)
		SetShownTime(BattleTimer.baseSeconds + (kr::world().tickCount() - BattleTimer.startTick) / 1000);

	// The time.
	renderer->textColor = TIMER_COLOUR;
	char time[32];
	std::snprintf(time, sizeof time, "%02d:%02d:%02d", static_cast<int>(BattleTimer.hours),
		static_cast<int>(BattleTimer.minutes), static_cast<int>(BattleTimer.seconds));
	renderer->DrawTextA(At(HudItem::ReadoutX), At(HudItem::ReadoutY), time, CLOCK_FONT);

	// The panels of the game mode.
	if (ScreenMode == QUEST_MODE)
		DrawQuestPanels(*renderer);
	// The counter panel replaces both the kill score and the plain counters. In quest mode the
	// score panel above is drawn in addition to one of those two.
	if (ScreenMode == COUNTER_PANEL_MODE) {
		DrawCounterPanel(*renderer);
	} else if (BattleTimer.killMode != 0) {
		DrawFormatted(*renderer, 598, 43, PANEL_FONT, "Kill %2d : %2d", BattleTimer.killA, BattleTimer.killB);
	} else {
		DrawCounterTexts(*renderer);
		DrawBars(*renderer);
		if (ReplayRecorder::mode == ReplayMode::Play)
			DrawUiSprite(UiSheet::ReplayBt, 0, 957, 34, REPLAY_MARK_COLOUR);
	}
	// The timer colour would otherwise carry over to later text that does not set its own.
	renderer->textColor = WHITE;
}
