/*
 * Hands the window a heap copy of the text, which it owns once the post succeeds.
 */
#include "LauncherMessages.h"

void PostControlText(HWND window, int controlId, const std::wstring& text)
{
	if (window == nullptr) return;
	auto* copy = new std::wstring(text);
	if (!PostMessageW(window, WM_LAUNCHER_SET_TEXT, static_cast<WPARAM>(controlId), reinterpret_cast<LPARAM>(copy))) delete copy;
}
