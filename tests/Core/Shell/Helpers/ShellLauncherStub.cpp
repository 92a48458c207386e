// A stand-in for the launcher in the shell tests. With a client path and an answer (hex)
// it makes a window that answers the hand-off message with that value, starts the client
// with the window's handle on its command line, and ends with the client's exit code.
// Without arguments it only leaves "started.txt" in the current folder (a new launcher).
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "Core/Shell/LauncherHandoff.h"

namespace {

DWORD answer = LauncherAck;

LRESULT CALLBACK StubProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	if (message == LauncherHandoffMessage)
		return static_cast<LRESULT>(answer);
	return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main()
{
	int count = 0;
	wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
	if (count < 3) {
		if (FILE* marker = _wfopen(L"started.txt", L"wb")) {
			std::fputs("started", marker);
			std::fclose(marker);
		}
		return 0;
	}
	answer = static_cast<DWORD>(std::wcstoul(args[2], nullptr, 16));
	WNDCLASSW windowClass = {};
	windowClass.lpfnWndProc = &StubProc;
	windowClass.hInstance = GetModuleHandleW(nullptr);
	windowClass.lpszClassName = L"ShellLauncherStub";
	RegisterClassW(&windowClass);
	HWND window = CreateWindowW(L"ShellLauncherStub", L"stub", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
		windowClass.hInstance, nullptr);
	wchar_t handle[16];
	std::swprintf(handle, 16, L"%08X", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(window)));
	std::wstring command = L"\"" + std::wstring(args[1]) + L"\" " + handle;
	STARTUPINFOW startup = {};
	startup.cb = sizeof startup;
	PROCESS_INFORMATION process = {};
	if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
		return 98;
	CloseHandle(process.hThread);
	for (;;) {
		const DWORD result = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, INFINITE, QS_ALLINPUT);
		if (result == WAIT_OBJECT_0)
			break;
		MSG msg;
		while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
			DispatchMessageW(&msg);
	}
	DWORD code = 0;
	GetExitCodeProcess(process.hProcess, &code);
	CloseHandle(process.hProcess);
	return static_cast<int>(code);
}
