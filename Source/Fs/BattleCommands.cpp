/*
 * Keeps the battle input's state, and traces and records each command id passed in.
 */
#include "Fs/BattleCommands.h"

#include "Core/Shell/ShellTrace.h"

std::int32_t BattleTargetingMode = 0;
std::uint8_t CommandClickFlag = 0;
std::int32_t LastBattleCommand = 0;

void ExecuteCommand(std::int32_t commandId)
{
	TraceShellStep("ExecuteCommand");
	LastBattleCommand = commandId;
}
