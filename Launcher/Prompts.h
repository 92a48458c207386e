#pragma once
// The launcher's seam for what blocks or what a test must observe: message boxes, the error
// dialog, and a trace of the window's visible state changes (status texts, bars, buttons).
// The program installs nothing and gets the real boxes and no trace; a test build installs
// hooks that record and answer them.
#include <windows.h>

#include <string>

struct LauncherHooks {
	// Answers a message box instead of showing it; returns the button "pressed".
	int (*messageBox)(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) = nullptr;
	// Takes the error dialog's texts instead of showing it.
	void (*errorDialog)(int code, const wchar_t* summary, const wchar_t* detail) = nullptr;
	// Receives one line per visible change ("status <text>", "overall-range 0 3", ...).
	void (*trace)(const wchar_t* line) = nullptr;
	// Replaces ending the process from the update thread (in-process tests).
	void (*exitProcess)(int code) = nullptr;
};

// Installs the hooks (before the window starts; not changed while threads run).
void SetLauncherHooks(const LauncherHooks& hooks);
const LauncherHooks& GetLauncherHooks();

// MessageBoxW, or the hook.
int LauncherMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
// Ends the process at once with the code (or calls the hook).
void LauncherExitProcess(int code);
// One trace line, when a trace hook is installed.
void LauncherTrace(const std::wstring& line);
