// The menu background drawn on the real device and read back: the screen's picture, the
// main lobby's lamps and the hover frame of the button row; and the lamps' pacing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Core/Util/WorldCalls.h"
#include "Render/Images/G3DTiledPicture.h"
#include "Render/Render2DTestSupport.h"
#include "Screens/ScreenState.h"
#include "Screens/ScreenSwitch.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

constexpr std::uint32_t RED = 0xFF0000;
constexpr std::int32_t PICTURE_SIDE = 32;

std::uint32_t fixedTick = 1000;
std::uint32_t FixedTick() { return fixedTick; }

class ScreenBackgroundDevice : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		if (HasFatalFailure())
			return;
		calls = kr::systemWorld();
		calls.tickCount = &FixedTick;
		kr::setWorldCalls(&calls);
		// A red picture in the corner (BGR bytes, top row first).
		std::vector<std::uint8_t> pixels;
		for (std::int32_t i = 0; i < PICTURE_SIDE * PICTURE_SIDE; ++i)
			pixels.insert(pixels.end(), {0x00, 0x00, 0xFF});
		WriteFileBytes("corner.bmp", MakeBmp(PICTURE_SIDE, PICTURE_SIDE, 24, pixels));
		ASSERT_TRUE(ScreenBackground.Load("corner.bmp"));
		// Every frame of the two sheets is a white 6 x 6 square.
		Install(UiSheet::MainBt, "Main-bt.bmp", 4);
		Install(UiSheet::WaitingRoomBt, "waitingroom-bt.BMP", 1);
		Install(UiSheet::LobbyBt, "lobby-bt.BMP", 1);
		LobbyLamp = {};
		MousePosition = {0, 0};
	}
	void TearDown() override
	{
		kr::setWorldCalls(nullptr);
		ScreenBackground.Clear();
		UiSpriteSet.Reset();
		ScreenState = SCREEN_CHANNEL_SELECT;
		ScreenMode = 0;
		LobbyLamp = {};
		Render2DTest::TearDown();
	}
	void Install(UiSheet slot, const char* name, std::uint32_t frames)
	{
		G3DTexture* sheet = MakeSheet(name, 8, 8, 0xFFFFFFFF);
		std::vector<struct FrameRect> rects(frames, {0, 0, 6, 6});
		sheet->SetFrames(frames, rects.data());
		UiSpriteSet.sheets[static_cast<std::uint32_t>(slot)] = sheet;
	}
	bool White(std::int32_t x, std::int32_t y) const { return (At(x, y) & 0xFFFFFF) == 0xFFFFFF; }
	bool Clear(std::int32_t x, std::int32_t y) const { return (At(x, y) & 0xFFFFFF) == CLEAR_RGB; }

	kr::WorldCalls calls{};
};

}  // namespace

TEST_F(ScreenBackgroundDevice, TheMainLobbyDrawsItsPictureAndTheLitPairOfLamps)
{
	ScreenState = SCREEN_LOBBY;
	ScreenMode = MODE_MENU;
	DrawScreenBackground();
	Finish();
	// The picture covers its own 32 x 32 pixels and nothing beyond.
	EXPECT_EQ(At(2, 2) & 0xFFFFFF, RED);
	EXPECT_EQ(At(PICTURE_SIDE - 2, PICTURE_SIDE - 2) & 0xFFFFFF, RED);
	EXPECT_TRUE(Clear(PICTURE_SIDE + 2, 2));
	// Lamp index 0: frame 3 on the right pair; the left pair is dark.
	EXPECT_TRUE(White(702 + 2, 336 + 2));
	EXPECT_TRUE(White(702 + 2, 411 + 2));
	EXPECT_TRUE(Clear(300 + 2, 336 + 2));
	EXPECT_TRUE(Clear(300 + 2, 411 + 2));
	EXPECT_EQ(LobbyLamp.brightness, LobbyLampState::START_BRIGHTNESS + 8);  // one step taken
}

TEST_F(ScreenBackgroundDevice, TheOtherLampPairAndNoLampsOffTheMainLobby)
{
	ScreenState = SCREEN_LOBBY;
	ScreenMode = MODE_MENU;
	LobbyLamp.lamp = 1;
	LobbyLamp.next = fixedTick + 100;  // no step now
	DrawScreenBackground();
	ScreenMode = MODE_SMALL_LOBBY;  // the small lobby has the picture only
	LobbyLamp.lamp = 0;
	DrawScreenBackground();
	Finish();
	EXPECT_TRUE(White(300 + 2, 336 + 2));
	EXPECT_TRUE(White(300 + 2, 411 + 2));
	EXPECT_TRUE(Clear(702 + 2, 336 + 2));
	EXPECT_EQ(At(2, 2) & 0xFFFFFF, RED);
}

TEST_F(ScreenBackgroundDevice, TheButtonRowShowsItsHoverFrameOnlyUnderThePointer)
{
	struct Case {
		int state, mode;
		MousePoint pointer;
		bool framed;
	};
	const Case cases[] = {
		{SCREEN_WAITING_ROOM, MODE_QUEST_LOBBY, {397, 691}, true},
		{SCREEN_WAITING_ROOM, MODE_QUEST_LOBBY, {627, 767}, true},
		{SCREEN_WAITING_ROOM, MODE_QUEST_LOBBY, {396, 700}, false},
		{SCREEN_WAITING_ROOM, MODE_QUEST_LOBBY, {500, 690}, false},
		{SCREEN_LOBBY, MODE_TRADE_LOBBY, {500, 700}, true},
		{SCREEN_LOBBY, MODE_BATTLE_LOBBY, {500, 700}, true},
		{SCREEN_LOBBY, MODE_SMALL_LOBBY, {500, 700}, false},
		{SCREEN_LAB, MODE_MENU, {500, 700}, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.state << "/" << c.mode << " at " << c.pointer.x << "," << c.pointer.y);
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		ScreenState = c.state;
		ScreenMode = c.mode;
		MousePosition = c.pointer;
		DrawScreenBackground();
		Finish();
		EXPECT_EQ(White(396 + 2, 690 + 2), c.framed);
		EXPECT_EQ(At(2, 2) & 0xFFFFFF, RED);
	}
}

TEST(LobbyLamp, StepsEvery30MsTurningAtTheEndsAndSwitchingLampsAtTheBottom)
{
	LobbyLampState lamp;
	lamp.Step(1000);
	EXPECT_EQ(lamp.brightness, 28);
	EXPECT_EQ(lamp.next, 1030u);
	lamp.Step(1029);  // not yet
	EXPECT_EQ(lamp.brightness, 28);
	// Above 250 it starts falling.
	lamp.brightness = 248;
	lamp.Step(1030);
	EXPECT_EQ(lamp.brightness, 256);
	EXPECT_TRUE(lamp.falling);
	EXPECT_EQ(lamp.lamp, 0);
	// Below 10 it rises again on the other lamp, and back on the first the next time.
	for (std::int32_t expectedLamp : {1, 0}) {
		lamp.brightness = 12;
		lamp.falling = true;
		lamp.Step(lamp.next);
		EXPECT_EQ(lamp.brightness, 4);
		EXPECT_FALSE(lamp.falling);
		EXPECT_EQ(lamp.lamp, expectedLamp);
	}
	// The tick count's wrap does not stop the lamps.
	lamp.next = 0xFFFFFFF0u;
	lamp.Step(0x10);
	EXPECT_EQ(lamp.next, 0x10u + 30u);
}
