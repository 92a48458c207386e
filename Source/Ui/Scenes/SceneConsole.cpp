#include "Ui/Scenes/SceneConsole.h"

#include "Core/Shell/ShellTrace.h"
#include "Ui/Notice.h"

void SceneConsole::Draw()
{
	TraceShellStep("SceneConsole::Draw");
}

bool SceneConsole::OnKeyUp(std::uint32_t key)
{
	constexpr std::uint32_t KEYPAD_MULTIPLY = 0x6A;
	if (key != KEYPAD_MULTIPLY)
		return false;
	ScreenShotObject.requested = 1;
	return true;
}
