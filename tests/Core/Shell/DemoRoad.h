#pragma once
// What the end-to-end roads through the demo's screens share: pixel comparisons of the
// client's screenshots, the fakes' log lines, the requests' number writing, and a fixture
// with the screenshot, background and click shortcuts of the demo's 1024 x 768 window.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Core/Shell/DemoGame.h"
#include "Core/Shell/JpegRead.h"

namespace demo_game {

// The demo's window.
constexpr int DEMO_WIDTH = 1024;
constexpr int DEMO_HEIGHT = 768;
// The demo inventory's message count (tools/item_messages.py): nine items, two designs and
// one skill page.
constexpr int DEMO_INVENTORY_MESSAGES = 12;

// How many pixels of a rectangle two pictures show clearly unlike (the JPEG's noise stays
// below the threshold).
inline int Differing(const testing_support::RgbImage& a, const testing_support::RgbImage& b, int x, int y, int w, int h)
{
	int differing = 0;
	for (int py = y; py < y + h; ++py) {
		for (int px = x; px < x + w; ++px) {
			const testing_support::RgbPixel p = a.At(px, py);
			const testing_support::RgbPixel q = b.At(px, py);
			differing += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60 ? 1 : 0;
		}
	}
	return differing;
}

// The first logged line of the event that holds the text, or "" when there is none.
inline std::string LogLine(const std::string& log, const std::string& event, const std::string& text)
{
	const std::vector<std::string> lines = MatchingLogLines(log, event, text);
	return lines.empty() ? std::string() : lines.front();
}

// N digits base 95, each plus 32, most significant first, as the requests write numbers.
inline std::string Digits(unsigned value, int n)
{
	std::string out(static_cast<std::size_t>(n), ' ');
	for (int i = n - 1; i >= 0; --i) {
		out[static_cast<std::size_t>(i)] = static_cast<char>(32 + value % 95);
		value /= 95;
	}
	return out;
}

// A 24-bit bitmap of the demo's data, found by file name (in any case) anywhere in the game
// folder; false when there is none.
inline bool ReadGameBitmap(const std::filesystem::path& gameFolder, const wchar_t* name, testing_support::RgbImage& image)
{
	std::error_code error;
	for (const auto& entry : std::filesystem::recursive_directory_iterator(gameFolder, error)) {
		if (_wcsicmp(entry.path().filename().c_str(), name) == 0 && ReadBmp24(entry.path(), image))
			return true;
	}
	return false;
}

// A client of the demo on one of its screens, looked at through its screenshots.
class DemoRoad : public DemoGame {
protected:
	// The background picture of a screen, as the demo's data has it.
	testing_support::RgbImage Background(const wchar_t* name)
	{
		testing_support::RgbImage image;
		if (!ReadGameBitmap(folder.Path(), name, image))
			ADD_FAILURE() << "no background " << Utf8(name);
		return image;
	}
	// A new screenshot of the client, read back.
	testing_support::RgbImage Shot() { return TakeScreenshot(main, folder.Path(), DEMO_WIDTH); }
	// A new screenshot with the pointer moved away first: its sprite would cover what the
	// test looks at.
	testing_support::RgbImage ShotWithPointerAt(POINT away)
	{
		PostMessageW(main, WM_MOUSEMOVE, 0, MAKELPARAM(away.x, away.y));
		Sleep(300);
		return TakeScreenshot(main, folder.Path(), DEMO_WIDTH);
	}
	// A click with a short hover, for buttons and rows of a screen already drawn.
	void ClickOn(POINT at) { ClickAt(main, at, 250); }
	std::string GameLog() const { return ReadUnixFile(demo.gameLog); }
	std::string NameLog() const { return ReadUnixFile(demo.nameLog); }
};

}  // namespace demo_game
