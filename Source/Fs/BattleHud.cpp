#include "Fs/BattleHud.h"

#include "Core/Shell/ShellTrace.h"

std::int32_t PickedObjectId = 0;
std::uint32_t PickedObjectOwner = 0;
std::int32_t ResourceAmount = 0;
std::int32_t ResourceMaximum = 0;
std::uint8_t SkillBoxDragging = 0;
std::uint8_t SkillRestoreHover = 0;

void ScrollCameraByEdge()
{
	TraceShellStep("ScrollCameraByEdge");
}

void UpdateBattleCommandState()
{
	TraceShellStep("UpdateBattleCommandState");
}

void cUnitStateDisplay::Draw()
{
	TraceShellStep("cUnitStateDisplay::Draw");
}
