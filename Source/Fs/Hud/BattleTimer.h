#pragma once
// The battle HUD's wall clock, the battle timer with the counters the server sends, and the
// game-mode panels drawn beside them (kill score, quest-stage scores, the counter panel and
// the three bars). Main thread only.
#include <cstdint>

// The values of the counter sub-codes '*', '+', ',', '-', '.', '0', '5', '6', '7', '8'.
struct BattleCounterValues {
	static constexpr char CODES[] = "*+,-.05678";
	static constexpr std::uint32_t COUNT = sizeof CODES - 1;
	std::int32_t values[COUNT] = {};
	// The value of a counter code; 0 for another code.
	std::int32_t Of(char code) const;
	// The slot of a counter code; null for another code.
	std::int32_t* Slot(std::int32_t code);
};

struct BattleTimerState {
	// The shown battle time.
	std::int32_t hours = 0;
	std::int32_t minutes = 0;
	std::int32_t seconds = 0;
	std::uint32_t startTick = 0;    // the millisecond tick the time counts from
	std::uint32_t baseSeconds = 0;  // seconds already elapsed at the start tick
	std::uint8_t shown = 0;         // the timer and its panels are drawn
	std::uint8_t counting = 0;      // the time advances
	std::uint8_t killMode = 0;      // the kill score is shown instead of the counters
	std::int32_t killA = 0;         // the kill score: the own side's and the other's
	std::int32_t killB = 0;
	BattleCounterValues counters;
};
extern BattleTimerState BattleTimer;

// At program start: everything 0, the start tick now, not shown, not counting, no kill
// score.
void ResetBattleTimer();
// At a battle start: the time 0:00:00 from now, shown and counting; the counters ',', '-',
// '.', '5', '6', '7' and '8' to 0 ('*', '+', '0' and the kill score keep their values).
void RestartBattleTimer();
// At a battle end: the time stays shown but freezes; the kill score goes off.
void StopBattleTimer();
// A counter sub-code stores value; '/' sets the battle time to value seconds from now,
// shown and counting (a negative value counts from 0); '\'' stores AvailableAmount; other
// sub-codes do nothing. Always 1.
std::int32_t SetBattleCounter(std::int32_t subCode, std::int32_t value);

// The scores of the team-score message: the local alliance's (a) and the other side's (b).
struct AllianceScores {
	std::int32_t a = 0;
	std::int32_t b = 0;
};
extern AllianceScores AllianceScore;
// State changes of sub-code ',' since the stage began (the last alliance message).
extern std::int32_t StageEventCount;
// The stage's goal value of the last alliance message; its tenfold is the quest panel's
// goal.
extern std::int32_t StageGoalValue;
// The local player's amount, compared by the command buttons with their costs.
extern std::int32_t AvailableAmount;

// The clock area was clicked (pinned), the pointer is over it, or over the idle-time area;
// set by the battle input.
extern std::uint8_t ClockPinned;
extern std::uint8_t ClockHovered;
extern std::uint8_t IdleTimeHovered;

// The local wall-clock time the clock shows; tests install their own (null: the system's).
struct LocalClockTime {
	std::int32_t hour;    // 0..23
	std::int32_t minute;  // 0..59
};
using LocalClockSource = LocalClockTime (*)();
void SetLocalClockSource(LocalClockSource source);

// The wall clock: in a battle under the timer, on the menu screens at (x, y). Drawn only
// while pinned or hovered; the idle time while its area is hovered.
void DrawClock(std::int32_t x, std::int32_t y);
// The battle timer and its panels, only while shown in a battle.
void DrawBattleTimer();
