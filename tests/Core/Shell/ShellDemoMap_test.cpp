// The demo map option through the real client: with ZELT_DEMO_MAP naming the demo map (as
// tools/demo.sh --demo-map sets it), Zelt.exe, logged in to the demo's servers, shows the
// generated map under the orbit camera instead of channel select: the client's own
// screenshot has the lake's water in the middle, the grass around it and the player's two
// robots by the lake, one of which fires at the other.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/Shell/DemoGame.h"
#include "Core/Shell/DemoMap.h"
#include "Core/Shell/JpegRead.h"
#include "UnixTools.h"

namespace {

using namespace demo_game;
using testing_support::RgbImage;
using testing_support::RgbPixel;

bool Blue(const RgbPixel& p) { return p.b > p.r + 40 && p.b > p.g; }
bool Green(const RgbPixel& p) { return p.g > p.r + 20 && p.g > p.b + 20; }
// The robots' arms.
bool Orange(const RgbPixel& p) { return p.r > 150 && p.g > 70 && p.g < p.r - 40 && p.b < 90; }

// The variable for the children started while it lives.
class DemoMapVariable {
public:
	explicit DemoMapVariable(const wchar_t* name) { SetEnvironmentVariableW(DEMO_MAP_VARIABLE, name); }
	~DemoMapVariable() { SetEnvironmentVariableW(DEMO_MAP_VARIABLE, nullptr); }
};

}  // namespace

TEST_F(DemoGame, TheDemoMapOptionShowsTheMapUnderTheOrbitCameraAfterTheLogin)
{
	{
		DemoMapVariable variable(L"demo");
		ASSERT_NO_FATAL_FAILURE(Enter("demo-map", L"mapwatcher", false, false, "", 60, true));
	}
	// A click engages the window, then the keypad '*' saves what is drawn (a few times, a
	// little apart, until one is saved: the first frames after the login are the loading
	// screen's).
	const LPARAM corner = MAKELPARAM(40, 40);
	PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, corner);
	PostMessageW(main, WM_LBUTTONUP, 0, corner);
	// battle input: the pointer rests mid-screen, away from the edges that scroll the camera.
	PostMessageW(main, WM_MOUSEMOVE, 0, MAKELPARAM(512, 300));
	constexpr LPARAM KEYPAD_MULTIPLY_UP = 1 | (0x37 << 16) | (1 << 30) | static_cast<LPARAM>(1u << 31);
	RgbImage image;
	std::string seen;
	// The map's first seconds: the sight of the robots lifts the fog and their shots start.
	Sleep(5000);
	for (int round = 0; round < 10 && image.rgb.empty(); ++round) {
		Sleep(1000);
		PostMessageW(main, WM_KEYUP, VK_MULTIPLY, KEYPAD_MULTIPLY_UP);
		const DWORD until = GetTickCount() + 5000;
		while (Screenshots(folder.Path()).empty() && static_cast<std::int32_t>(until - GetTickCount()) > 0)
			Sleep(100);
		Sleep(500);  // the picture's file may still be being written
		const std::vector<std::filesystem::path> shots = Screenshots(folder.Path());
		if (!shots.empty())
			testing_support::ReadJpeg(shots.back().wstring(), image);
	}
	ASSERT_FALSE(image.rgb.empty()) << presser.Describe();

	// The lake in the middle of the screen, grass over much of the rest.
	const RgbPixel centre = image.At(image.width / 2, image.height / 2);
	EXPECT_TRUE(Blue(centre)) << centre.r << " " << centre.g << " " << centre.b;
	int green = 0;
	int orange = 0;
	int looked = 0;
	for (int y = 0; y < image.height; y += 2)
		for (int x = 0; x < image.width; x += 2) {
			green += Green(image.At(x, y)) ? 1 : 0;
			orange += Orange(image.At(x, y)) ? 1 : 0;
			++looked;
		}
	EXPECT_GT(green * 5, looked) << green << " of " << looked;
	// The two robots stand south and east of the lake, their orange arms in the picture.
	EXPECT_GT(orange, 4) << orange;
	EXPECT_TRUE(launcher->Running());

	PostMessageW(main, WM_CLOSE, 0, 0);
	EXPECT_EQ(launcher->Wait(10000), 0u);
	// No dialog came; the name server stopped with the client (the game server, never
	// joined from channel select, stays for its own lifetime).
	EXPECT_TRUE(presser.Seen().empty()) << presser.Describe();
	EXPECT_TRUE(WaitForLog(demo.nameLog, "\"stopped\"")) << ReadUnixFile(demo.nameLog);
}
