#pragma once
// The timed notice every layer uses for short messages, and the screenshot request object
// the frame loop takes its screenshot flag from.
#include <cstdint>
#include <ctime>
#include <string>

class cMessage {
public:
	// Shows text (NUL-terminated UTF-16; null is empty) for durationMs from now, replacing
	// any current notice, in its visible phase, and measures it with font 0 when the
	// renderer has a device. No result, no failure.
	void ShowNotice(std::uint32_t durationMs, const wchar_t* text);
	// Per drawn frame: flips the blink phase when its time came, draws the notice in its
	// shown phase and ends it once it expired during a hidden phase.
	void Update();
	// Draws the box and the text at the screen centre, over everything drawn before, in
	// the shown phase; nothing without a device.
	void Draw();

	const std::wstring& Text() const { return text; }
	bool Active() const { return active; }
	bool Visible() const { return visible; }
	std::uint32_t ExpiryTick() const { return expiryTick; }
	// The text's width in pixels with font 0; 0 until it could be measured.
	std::int32_t Width() const { return width; }
	// Forgets the notice (no text, inactive).
	void Clear();

private:
	static constexpr std::uint32_t VISIBLE_MS = 700;
	static constexpr std::uint32_t HIDDEN_MS = 250;

	// Measures the text with font 0 when the renderer can; false when it cannot yet.
	bool Measure();

	std::int32_t width = 0;
	bool measured = false;
	std::wstring text;
	bool active = false;
	bool visible = false;
	std::uint32_t expiryTick = 0;
	std::uint32_t nextPhaseTick = 0;
};
extern cMessage NoticeObject;

// ShowNotice on the one notice.
void ShowNotice(std::uint32_t durationMs, const wchar_t* text);
// The remodel screen's refusal to reinforce a part of the original line, for 1200 ms.
void ShowOriginalPartNotice();

struct ScreenShot {
	std::uint8_t requested = 0;  // the screenshot-requested flag
	// Draws the server date and time while a screenshot is requested, so that every
	// screenshot carries them: white with a blue outline, font 0, right-aligned at
	// (client width - 21, client height - 21).
	void DrawServerClock();
};
// The server clock's text for a local calendar time, as in "16.2.5 09:07": year modulo 100,
// hour and minute with two digits, month and day without a leading zero.
std::wstring ServerClockText(const std::tm& time);
extern ScreenShot ScreenShotObject;
