#pragma once
// The one top-level window of the client (the login window first, the game window after
// login): its geometry, the engaged state in which the game holds mouse and screen, the
// game window's message chain, and entering and leaving the game.
#include <windows.h>

#include <cstdint>

// ---- window state (main thread) ----
extern HWND MainWindow;
struct WindowSize {
	std::int32_t width;
	std::int32_t height;
};
extern WindowSize ClientSize;
extern RECT ClientScreenRect;  // the client area on screen; also the cursor clip
extern std::uint8_t WindowEngaged;
extern std::uint8_t FullScreenActive;
extern std::uint8_t FramelessWindow;
extern HCURSOR ArrowCursor;

// The client size the game is designed for.
constexpr std::int32_t GAME_CLIENT_WIDTH = 1024;
constexpr std::int32_t GAME_CLIENT_HEIGHT = 768;

// ---- small wrappers ----
RECT WindowRect(HWND window);
RECT ClientRect(HWND window);
void PostCloseToMainWindow();
// Gives the mouse capture back when the main window holds it; true then.
bool ReleaseMainCapture();
// The full rectangle of a monitor.
RECT GetMonitorRect(HMONITOR monitor);

// ---- engaged state ----
// Engaging resumes the music stream where it was paused (nothing plays when no screen has
// chosen a track yet); disengaging pauses it, keeping its position.
void EngageWindow();
void DisengageWindow();
void UpdateCursorClip();
void ClipCursorToWindow();

// ---- the game window ----
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT MainWindowProcChain(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The first stage: throws the message result (a long) for the messages it owns.
void MainWindowMessages(UINT message, WPARAM wParam, LPARAM lParam);
void OnWindowResized(std::int32_t width, std::int32_t height);
void ApplyWindowMode();
void SetWindowFrameStyle(const RECT& monitor, std::int32_t width, std::int32_t height);
// The procedure of the fatal stop: Escape or closing destroys the window, which quits.
LRESULT CALLBACK SecondaryWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void EnterGame();
void ShutdownGame();
void LeaveCurrentPlace();
class SceneBase;
SceneBase* CreateSceneConsole();

// The keep-alive: runs on the main thread every 10 s once in the game.
void PingTimerTick();
constexpr std::int32_t PING_PERIOD_MS = 10000;
