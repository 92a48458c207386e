#pragma once
// Window messages the update thread posts to the launcher window, so that every control is
// changed on the window's own thread.
#include <windows.h>

#include <string>

// wParam: control id; lParam: a std::wstring* made with new, deleted by the window.
constexpr UINT WM_LAUNCHER_SET_TEXT = WM_APP + 1;
// wParam: TRUE to enable Start; lParam: TRUE to give it the keyboard focus as well.
constexpr UINT WM_LAUNCHER_ENABLE_START = WM_APP + 2;
// wParam: the overall bar's upper limit (the range starts at 0).
constexpr UINT WM_LAUNCHER_OVERALL_RANGE = WM_APP + 3;
// wParam: the overall bar's position.
constexpr UINT WM_LAUNCHER_OVERALL_POS = WM_APP + 4;

// Posts a text for a control of the window; the text is freed when the post fails.
void PostControlText(HWND window, int controlId, const std::wstring& text);
