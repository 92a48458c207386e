#include "Fs/Hud/BattleTimer.h"

#include "Core/Util/WorldCalls.h"

std::int32_t KillScoreOwn = 0;
std::int32_t KillScoreOther = 0;
std::uint8_t KillScoreShown = 0;
std::uint8_t BattleTimerShown = 0;
std::uint8_t BattleTimerRunning = 0;
std::uint32_t BattleTimerStartTick = 0;
std::uint32_t BattleTimerBaseSeconds = 0;
std::int32_t StageEventCount = 0;
std::int32_t AllianceMemberCount = 0;
std::int32_t OwnTeamScore = 0;
std::int32_t OtherTeamScore = 0;
std::int32_t AvailableAmount = 0;
BattleCounterValues BattleCounters;
std::uint8_t ClockPinned = 0;
std::uint8_t ClockHovered = 0;
std::uint8_t IdleTimeHovered = 0;

namespace {

std::int32_t* CounterSlot(std::int32_t code)
{
	for (std::uint32_t i = 0; i < BattleCounterValues::COUNT; ++i) {
		if (BattleCounterValues::CODES[i] == code)
			return &BattleCounters.values[i];
	}
	return nullptr;
}

}  // namespace

void RestartBattleTimer()
{
	BattleTimerShown = 1;
	BattleTimerRunning = 1;
	BattleTimerStartTick = kr::world().tickCount();
}

void StopBattleTimer()
{
	BattleTimerRunning = 0;
	KillScoreShown = 0;
}

std::int32_t BattleCounterValues::Of(char code) const
{
	for (std::uint32_t i = 0; i < COUNT; ++i) {
		if (CODES[i] == code)
			return values[i];
	}
	return 0;
}

std::int32_t SetBattleCounter(std::int32_t subCode, std::int32_t value)
{
	if (std::int32_t* slot = CounterSlot(subCode)) {
		*slot = value;
	} else if (subCode == '/') {
		BattleTimerBaseSeconds = static_cast<std::uint32_t>(value);
		BattleTimerStartTick = kr::world().tickCount();
		BattleTimerShown = 1;
		BattleTimerRunning = 1;
	} else if (subCode == '\'') {
		AvailableAmount = value;
	}
	return 1;
}

void DrawClock(std::int32_t, std::int32_t) {}
void DrawBattleTimer() {}
