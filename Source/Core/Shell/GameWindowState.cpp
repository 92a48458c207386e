// The window globals and the engaged state, kept apart from the game window's chain so
// that the dialogs can disengage the window without pulling in the game.
#include "Core/Data/ClientConfig.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Sound/MusicPlayer.h"

HWND MainWindow = nullptr;
WindowSize ClientSize = {0, 0};
RECT ClientScreenRect = {0, 0, 0, 0};
std::uint8_t WindowEngaged = 0;
std::uint8_t FullScreenActive = 0;
std::uint8_t FramelessWindow = 0;
HCURSOR ArrowCursor = LoadCursorW(nullptr, IDC_ARROW);

RECT WindowRect(HWND window)
{
	RECT rect = {};
	GetWindowRect(window, &rect);
	return rect;
}

RECT ClientRect(HWND window)
{
	RECT rect = {};
	GetClientRect(window, &rect);
	return rect;
}

void PostCloseToMainWindow()
{
	PostMessageW(MainWindow, WM_CLOSE, 0, 0);
}

bool ReleaseMainCapture()
{
	// GetCapture gives null when no window of the thread holds the capture, which would equal a
	// MainWindow not yet created, so null is ruled out first.
	if (MainWindow != nullptr && GetCapture() == MainWindow) {
		ReleaseCapture();
		return true;
	}
	return false;
}

RECT GetMonitorRect(HMONITOR monitor)
{
	MONITORINFO info = {};
	info.cbSize = sizeof info;
	GetMonitorInfoW(monitor, &info);
	return info.rcMonitor;
}

namespace {

// A failed query counts as no match, as does a clip that differs in a single edge.
bool ClipIsClientRect()
{
	RECT clip;
	return GetClipCursor(&clip) && EqualRect(&clip, &ClientScreenRect);
}

}  // namespace

void UpdateCursorClip()
{
	if (WindowEngaged) {
		if (Config.mouseFix && !ClipIsClientRect())
			ClipCursor(&ClientScreenRect);
	} else if (ClipIsClientRect()) {
		ClipCursor(nullptr);  // a clip set by another program is left alone
	}
}

void ClipCursorToWindow()
{
	if (Config.mouseFix && !ClipIsClientRect())
		ClipCursor(&ClientScreenRect);
}

void EngageWindow()
{
	if (WindowEngaged)
		return;
	// Set before the SetWindowPos calls below, which send messages to the window procedure before
	// they return; a nested call then stops at the test above.
	WindowEngaged = 1;
	const RECT window = WindowRect(MainWindow);
	const RECT monitor = GetMonitorRect(MonitorFromWindow(MainWindow, MONITOR_DEFAULTTONEAREST));
	bool moved = false;
	if (Config.windowFix) {
		POINT client = {0, 0};
		ClientToScreen(MainWindow, &client);
		LONG left = client.x;
		LONG top = client.y;
		const LONG right = left + ClientSize.width;
		const LONG bottom = top + ClientSize.height;
		// Right and bottom go first, so a client area larger than the monitor keeps its left and
		// top in view. On a monitor from 0 to 1920, a 1024 wide client at x 1000 ends at 2024, so
		// left becomes 896.
		if (right > monitor.right)
			left -= right - monitor.right;
		if (bottom > monitor.bottom)
			top -= bottom - monitor.bottom;
		if (left < monitor.left)
			left = monitor.left;
		if (top < monitor.top)
			top = monitor.top;
		if (left != client.x || top != client.y) {
			// SetWindowPos takes the outer corner, so the frame's offset is added back: with
			// client.x 1000 and window.left 992, left 896 gives 888.
			SetWindowPos(MainWindow, HWND_TOPMOST, left + (window.left - client.x), top + (window.top - client.y), 0, 0,
				SWP_NOSIZE);
			moved = true;
		}
	}
	if (!moved)
		SetWindowPos(MainWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
	ResumeMusic();
}

void DisengageWindow()
{
	if (!WindowEngaged)
		return;
	WindowEngaged = 0;
	// Needs the flag at 0 already, else it would take the branch that sets the clip.
	UpdateCursorClip();
	SetWindowPos(MainWindow, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
	PauseMusic();
}
