// The client's program entry: AppMain under the crash guard. A fault or an exception that
// escapes leaves a crash report and a minidump in "dump\", then the fatal stop.
#include <windows.h>

#include "Core/Crash/CrashGuard.h"
#include "Core/Shell/GlobalObjects.h"

// A single global renderer object of the program; the game window starts its device.
#include "Render/Device/G3D.h"
G3D ProgramRenderer;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
	return RunGuarded(&AppMain);
}
