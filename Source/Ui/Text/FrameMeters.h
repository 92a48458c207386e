#pragma once
// The frame's idle meter and idle-time text, and the caret block of the chat input. The
// idle time is the last frame's, in seconds, as the frame loop measured it.
#include <cstdint>
#include <string>

// The frame of the idle meter sheet: 45 less one per whole 50 ms idle, at least 41.
std::int32_t IdleMeterFrame(double idleSeconds);
// The last frame's idle time in seconds, as the frame loop measured it (FrameIdleTime).
double LastFrameIdleSeconds();
// The idle meter of the last frame: its frame of "chating-icon.BMP" at (x, y), opaque.
void DrawIdleMeter(std::int32_t x, std::int32_t y);
// "Idle : " and the idle milliseconds with two decimals and "ms".
std::wstring FormatIdleTime(double idleSeconds);
// Green up to 0.1 s, yellow up to 0.2 s, else magenta.
std::uint32_t IdleTimeColour(double idleSeconds);
// The text in the idle time's colour with font 0 at (x, y).
void DrawIdleTimeText(std::int32_t x, std::int32_t y, const std::wstring& text, double idleSeconds);
void DrawIdleTime(std::int32_t x, std::int32_t y, double idleSeconds);
// The 6 x 12 caret of the chat input, blended.
void DrawCaretBlock(std::int32_t x, std::int32_t y);
