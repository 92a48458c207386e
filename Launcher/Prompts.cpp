/*
 * Routes message boxes, trace lines and process exit through one file-wide hook table. A null
 * message-box or exit hook falls back to the Windows call, while a null trace hook drops the line.
 */
#include "Prompts.h"

namespace {
LauncherHooks installed;
}

void SetLauncherHooks(const LauncherHooks& hooks)
{
	installed = hooks;
}

const LauncherHooks& GetLauncherHooks()
{
	return installed;
}

int LauncherMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)
{
	if (installed.messageBox != nullptr) return installed.messageBox(owner, text, caption, type);
	return MessageBoxW(owner, text, caption, type);
}

void LauncherTrace(const std::wstring& line)
{
	if (installed.trace != nullptr) installed.trace(line.c_str());
}

void LauncherExitProcess(int code)
{
	if (installed.exitProcess != nullptr) {
		installed.exitProcess(code);
		return;
	}
	ExitProcess(static_cast<UINT>(code));
}
