#include "Fs/BattleServices.h"

#include "Core/Shell/ShellTrace.h"

std::int32_t ReplayRecorder::mode = 1;
std::int32_t ReplayRecorder::state = 0;
std::uint32_t ReplayRecorder::battleStartTick = 0;

void ReplayRecorder::Tick()
{
	TraceShellStep("ReplayRecorder::Tick");
}

void UpdateObjects()
{
	TraceShellStep("UpdateObjects");
}

void DestroyAllObjects()
{
	TraceShellStep("DestroyAllObjects");
}

bool HandleBattleInput(UINT, WPARAM, LPARAM)
{
	TraceShellStep("HandleBattleInput");
	return false;
}

void DeleteDisplayResult()
{
	TraceShellStep("DeleteDisplayResult");
}

void InitCommandLabels()
{
	TraceShellStep("InitCommandLabels");
}

void ResetBattleSelection()
{
	TraceShellStep("ResetBattleSelection");
}

void ClearBattleState()
{
	TraceShellStep("ClearBattleState");
}
