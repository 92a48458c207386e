// The waiting-room list drawn on the real device and read back: a large row with its box,
// cells, icons, texts and the selected room's detail panel, an empty slot, a compact row
// with its highlight, and the scroll bar's thumb following the first row.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Render/Render2DTestSupport.h"
#include "RoomListTables.h"
#include "Screens/RoomListWindow.h"
#include "Screens/ScreenState.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

constexpr std::int32_t WX = 630;
constexpr std::int32_t WY = 124;
constexpr std::uint32_t GREEN = 0xFF00FF00;
constexpr std::uint32_t BLUE = 0xFF0000FF;

// The clear colour under a translucent ARGB colour.
std::uint32_t Blended(std::uint32_t argb)
{
	const std::uint32_t a = argb >> 24;
	std::uint32_t out = 0;
	for (const int shift : {16, 8, 0}) {
		const std::uint32_t src = (argb >> shift) & 0xFF;
		const std::uint32_t dst = (0x102030u >> shift) & 0xFF;
		out |= ((src * a + dst * (255 - a)) / 255) << shift;
	}
	return out;
}

bool Close(std::uint32_t rgb, std::uint32_t expected, int tolerance = 3)
{
	for (const int shift : {16, 8, 0}) {
		const int a = static_cast<int>((rgb >> shift) & 0xFF);
		const int b = static_cast<int>((expected >> shift) & 0xFF);
		if (std::abs(a - b) > tolerance)
			return false;
	}
	return true;
}

class RoomListDevice : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		ScreenMode = MODE_BATTLE_LOBBY;
		ScreenState = SCREEN_LOBBY;
		Config.battleRoomMode = 1;
	}
	void TearDown() override
	{
		UiSpriteSet.Reset();
		ScreenMode = 0;
		ScreenState = 0;
		Config.battleRoomMode = 1;
		Render2DTest::TearDown();
	}
	// A sheet of one colour whose every frame is its top-left w x h.
	void Install(UiSheet slot, std::uint32_t colour, std::uint32_t frames, std::uint32_t w, std::uint32_t h)
	{
		G3DTexture* sheet = MakeSheet("sheet", 32, 32, colour);
		std::vector<struct FrameRect> rects(frames, {0, 0, w, h});
		sheet->SetFrames(frames, rects.data());
		UiSpriteSet.sheets[static_cast<std::uint32_t>(slot)] = sheet;
	}
	void Redraw(CWRoomMngr& window)
	{
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		window.Draw();
		Finish();
	}
	// True when a pixel of the w x h box at (x, y) is close to the colour.
	bool Near(std::int32_t x, std::int32_t y, std::uint32_t rgb) const
	{
		for (std::int32_t dy = -1; dy <= 1; ++dy)
			for (std::int32_t dx = -1; dx <= 1; ++dx)
				if (Close(At(x + dx, y + dy), rgb))
					return true;
		return false;
	}
	// Pixels of the box that are far from the background colour: the text drawn on it.
	std::int32_t Marks(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint32_t background) const
	{
		std::int32_t n = 0;
		for (std::int32_t y = y1; y < y2; ++y)
			for (std::int32_t x = x1; x < x2; ++x)
				n += Close(At(x, y), background, 40) ? 0 : 1;
		return n;
	}

	RoomListTables tables{{{2890, "G"}, {2891, "%d-%d"}}};
};

}  // namespace

TEST_F(RoomListDevice, ALargeRowWithItsCellsIconsAndTexts)
{
	Install(UiSheet::StatusWindow, GREEN, 37, 10, 10);
	CWRoomMngr window(WX, WY, 319, 488);
	window.rooms.Insert(new RoomListEntry(12, 8, 3, 0, '"', 1, 0, 3, 0, 0, 0, false, "ab"));
	window.rooms.Insert(new RoomListEntry(13, 8, 3, 0, '"', 0, 0, 0, 0, 0, 0, false, "cd"));
	window.rooms.SetState(13, 1, '"');
	window.OnMessage(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(WX + 100, WY + 64 + 10));
	window.Draw();
	Finish();
	const std::int32_t rx = WX + 15;
	const std::int32_t ry = WY + 64;
	const std::uint32_t box = Blended(0xC0285472);
	// The selected room's box with its border one pixel outside it.
	EXPECT_TRUE(Close(At(rx + 250, ry + 8), box)) << std::hex << At(rx + 250, ry + 8);
	EXPECT_TRUE(Near(rx - 1, ry + 24, 0x3B84D6));
	EXPECT_TRUE(Near(rx + 271, ry + 24, 0x3B84D6));
	// The black cells, and the frame around the title.
	EXPECT_EQ(At(rx + 100, ry + 37), 0u);
	EXPECT_EQ(At(rx + 200, ry + 44), 0u);
	EXPECT_TRUE(Near(rx + 150, ry + 3, 0));
	EXPECT_TRUE(Close(At(rx + 150, ry + 13), box));
	// Kind, password and state icons.
	EXPECT_EQ(At(rx + 10, ry + 33), 0x00FF00u);
	EXPECT_EQ(At(rx + 45, ry + 33), 0x00FF00u);
	EXPECT_EQ(At(rx + 69, ry + 33), 0x00FF00u);
	EXPECT_EQ(At(rx + 77, ry + 33), 0u) << "the icons are 10 pixels wide here";
	// Number, title and players in their places.
	EXPECT_GT(Marks(rx + 8, ry + 5, rx + 36, ry + 21, box), 0);
	EXPECT_GT(Marks(rx + 43, ry + 5, rx + 80, ry + 21, box), 0);
	EXPECT_EQ(Marks(rx + 120, ry + 5, rx + 215, ry + 21, box), 0);
	EXPECT_GT(Marks(rx + 224, ry + 18, rx + 267, ry + 31, box), 0);
	// The detail panel left of the row (value A is set).
	EXPECT_TRUE(Close(At(rx - 145, ry + 3), box));
	EXPECT_TRUE(Close(At(rx - 30, ry + 38), box));
	EXPECT_EQ(At(rx - 20, ry + 20), Render2DTest::CLEAR_RGB);
	EXPECT_GT(Marks(rx - 140, ry + 24, rx - 100, ry + 37, box), 0);
	// The empty slot: its translucent box and cells, no icons.
	const std::int32_t sy = ry + 52;
	EXPECT_TRUE(Close(At(rx + 250, sy + 8), Blended(0x50646D8A))) << std::hex << At(rx + 250, sy + 8);
	EXPECT_EQ(At(rx + 100, sy + 37), 0u);
	EXPECT_NE(At(rx + 10, sy + 33), 0x00FF00u);
	EXPECT_NE(At(rx + 45, sy + 33), 0x00FF00u);
	// Nothing right of the rows and no scroll bar for two rooms.
	EXPECT_EQ(At(rx + 275, ry + 20), Render2DTest::CLEAR_RGB);
	EXPECT_EQ(At(930, 230), Render2DTest::CLEAR_RGB);
}

TEST_F(RoomListDevice, ACompactRowWithItsHighlight)
{
	Config.battleRoomMode = 2;
	CWRoomMngr window(WX, WY, 319, 488);
	ASSERT_EQ(window.Style(), 2);
	window.rooms.Insert(new RoomListEntry(12, 8, 3, 0, '"', 0, 0, 0, 0, 0, 0, false, "ab"));
	window.rooms.Insert(new RoomListEntry(14, 8, 3, 0, '"', 0, 0, 0, 0, 0, 0, true, "cd"));
	window.OnMessage(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(WX + 100, WY + 64 + 10));
	window.Draw();
	Finish();
	const std::int32_t rx = WX + 30;
	const std::int32_t ry = WY + 64;
	// The highlight reaches one pixel left of the bar; the next row has none.
	EXPECT_TRUE(Close(At(rx - 1, ry + 8), 0x3A5E5F)) << std::hex << At(rx - 1, ry + 8);
	EXPECT_EQ(At(rx - 1, ry + 23 + 8), Render2DTest::CLEAR_RGB);
	const std::uint32_t bar = At(rx + 200, ry + 23 + 8);
	EXPECT_NE(bar, Render2DTest::CLEAR_RGB);
	// The number right-aligned to 3 columns, the title to 32, the players after it.
	EXPECT_GT(Marks(rx, ry + 4, rx + 18, ry + 17, At(rx + 230, ry + 16)), 0);
	EXPECT_EQ(Marks(rx + 19, ry + 4, rx + 170, ry + 17, At(rx + 100, ry + 16)), 0);
	EXPECT_GT(Marks(rx + 170, ry + 4, rx + 192, ry + 17, At(rx + 100, ry + 16)), 0);
	EXPECT_GT(Marks(rx + 193, ry + 4, rx + 240, ry + 17, At(rx + 250, ry + 16)), 0);
	// The running room says so where the players would be.
	EXPECT_GT(Marks(rx + 193, ry + 27, rx + 240, ry + 40, bar), 0);
}

TEST_F(RoomListDevice, TheThumbFollowsTheFirstRow)
{
	Install(UiSheet::WaitingRoomBt, BLUE, 27, 20, 20);
	CWRoomMngr window(WX, WY, 319, 488);
	for (std::int32_t i = 1; i <= 20; ++i)
		window.rooms.Insert(new RoomListEntry(i, 8, 1, 0, '"', 0, 0, 0, 0, 0, 0, false, "r"));
	window.Draw();
	Finish();
	EXPECT_NE(At(935, 230), Render2DTest::CLEAR_RGB);
	EXPECT_EQ(At(935, 554), Render2DTest::CLEAR_RGB);
	EXPECT_NE(At(935, WY + 51 + 5), Render2DTest::CLEAR_RGB) << "the page-up control";
	for (int i = 0; i < 2; ++i)
		window.OnMessage(nullptr, WM_LBUTTONUP, 0, MAKELPARAM(WX + 310, WY + 477));
	ASSERT_EQ(window.FirstVisible(), 12);
	Redraw(window);
	EXPECT_EQ(At(935, 230), Render2DTest::CLEAR_RGB);
	EXPECT_NE(At(935, 554), Render2DTest::CLEAR_RGB);
	// Eight rooms fit: no controls, no bar.
	CWRoomMngr few(WX, WY, 319, 488);
	for (std::int32_t i = 1; i <= 8; ++i)
		few.rooms.Insert(new RoomListEntry(i, 8, 1, 0, '"', 0, 0, 0, 0, 0, 0, false, "r"));
	Redraw(few);
	EXPECT_EQ(At(935, 230), Render2DTest::CLEAR_RGB);
	EXPECT_EQ(At(935, WY + 51 + 5), Render2DTest::CLEAR_RGB);
}

TEST_F(RoomListDevice, TheTradeLobbyWritesTheSelectedTitle)
{
	for (const int mode : {MODE_TRADE_LOBBY, MODE_BATTLE_LOBBY}) {
		SCOPED_TRACE(mode);
		ScreenMode = mode;
		CWRoomMngr window(WX, WY, 319, 488);
		window.rooms.Insert(new RoomListEntry(12, 8, 3, 0, '"', 0, 0, 0, 0, 0, 0, false, "trade wares here, come and see"));
		window.OnMessage(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(WX + 100, WY + 64 + 10));
		Redraw(window);
		// From 14 columns and y 165, wrapped at 137 pixels into lines 20 pixels apart.
		const std::int32_t first = Marks(84, 160, 84 + 137, 180, Render2DTest::CLEAR_RGB);
		const std::int32_t second = Marks(84, 182, 84 + 137, 200, Render2DTest::CLEAR_RGB);
		if (mode == MODE_TRADE_LOBBY) {
			EXPECT_GT(first, 0);
			EXPECT_GT(second, 0);
		} else {
			EXPECT_EQ(first + second, 0);
		}
		EXPECT_EQ(Marks(84 + 138, 140, 84 + 300, 210, Render2DTest::CLEAR_RGB), 0);
	}
}
