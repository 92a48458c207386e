#pragma once
// The battle HUD's wall clock, the battle timer with the counters the server sends, and the
// game-mode panels drawn beside them. Main thread only.
#include <cstdint>

// The battle timer's kill display.
extern std::int32_t KillScoreOwn;
extern std::int32_t KillScoreOther;
extern std::uint8_t KillScoreShown;
// The timer: shown and running from 0:00:00.
extern std::uint8_t BattleTimerShown;
extern std::uint8_t BattleTimerRunning;
extern std::uint32_t BattleTimerStartTick;
extern std::uint32_t BattleTimerBaseSeconds;
void RestartBattleTimer();
// The timer stays shown but stops; the kill display goes off.
void StopBattleTimer();

// State changes of sub-code ',' since the last alliance message.
extern std::int32_t StageEventCount;
// The member count of the last alliance message.
extern std::int32_t AllianceMemberCount;
// The team values of the team-score message: the local alliance's and the other side's.
extern std::int32_t OwnTeamScore;
extern std::int32_t OtherTeamScore;
// The local player's amount, compared by the command buttons with their costs.
extern std::int32_t AvailableAmount;
// The values of the counter sub-codes '*', '+', ',', '-', '.', '0', '5', '6', '7', '8'.
struct BattleCounterValues {
	static constexpr char CODES[] = "*+,-.05678";
	static constexpr std::uint32_t COUNT = sizeof CODES - 1;
	std::int32_t values[COUNT] = {};
	// The value of a counter code; 0 for another code.
	std::int32_t Of(char code) const;
};
extern BattleCounterValues BattleCounters;
// A counter sub-code stores value; '/' sets the battle time to value seconds, shown and
// counting; '\'' stores AvailableAmount; other sub-codes do nothing. Always 1.
std::int32_t SetBattleCounter(std::int32_t subCode, std::int32_t value);

// The clock area was clicked (pinned), the pointer is over it, or over the idle-time area.
extern std::uint8_t ClockPinned;
extern std::uint8_t ClockHovered;
extern std::uint8_t IdleTimeHovered;
// The wall clock at (x, y) on the menu screens, or under the timer in a battle.
void DrawClock(std::int32_t x, std::int32_t y);
// The battle timer and its panels, only while shown in a battle.
void DrawBattleTimer();
