// The launcher program's entry point.
#include <windows.h>

#include "ZeltAUApp.h"

CZeltAUApp theApp;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
	const int code = AfxWinMain(instance);
	// Ends the update thread with the process, before any static object is destroyed under it.
	ExitProcess(static_cast<UINT>(code));
}
