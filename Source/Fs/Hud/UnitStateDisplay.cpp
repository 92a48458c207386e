#include "Fs/Hud/UnitStateDisplay.h"

#include "Core/Shell/ShellTrace.h"

cUnitStateDisplay UnitStateDisplay;

void cUnitStateDisplay::Draw()
{
	TraceShellStep("cUnitStateDisplay::Draw");
}

void cUnitStateDisplay::HandleInput(UINT, std::int32_t, std::int32_t) {}

std::int32_t cUnitStateDisplay::CellAt(std::int32_t, std::int32_t) const { return -1; }

void cUnitStateDisplay::ChooseMode() {}
