#pragma once
// The timed notice every layer uses for short messages, and the screenshot request object
// the frame loop takes its screenshot flag from.
#include <cstdint>

class cMessage {
public:
	// Shows text for durationMs (a NUL-terminated UTF-16 text).
	void ShowNotice(std::uint32_t durationMs, const wchar_t* text);
	// Per drawn frame: draws the notice while it lasts.
	void Update();
};
extern cMessage NoticeObject;

struct ScreenShot {
	std::uint8_t requested = 0;  // the screenshot-requested flag
	// Draws the server date and time while a screenshot is requested.
	void DrawServerClock();
};
extern ScreenShot ScreenShotObject;
