// Icon buttons drawn on the real device by the widget list and read back: a hover-only
// button appears only under the pointer and then opaque, a battle button is dimmed when
// idle and shows its larger pressed picture up and to the left while held over it, and the
// command tooltip lays its boxes and its white label over the console.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Core/Shell/GameWindow.h"
#include "Render/Render2DTestSupport.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/IconButtons/CIconBttn.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

std::int32_t Channel(std::uint32_t colour, int shift)
{
	return static_cast<std::int32_t>((colour >> shift) & 0xFF);
}

class IconButtonDevice : public Render2DTest {
protected:
	void TearDown() override
	{
		CConsole::Clear();
		InputState = SharedInputState{};
		UiSpriteSet.Reset();  // the test sheets go with the renderer
		Render2DTest::TearDown();
	}
	// A sheet of one colour whose frames are all the same 20 x 20 square.
	void Install(UiSheet slot, const char* name, std::uint32_t colour, std::uint32_t frames)
	{
		G3DTexture* sheet = MakeSheet(name, 32, 32, colour);
		std::vector<struct FrameRect> rects(frames, {0, 0, 20, 20});
		sheet->SetFrames(frames, rects.data());
		UiSpriteSet.sheets[static_cast<std::uint32_t>(slot)] = sheet;
	}
	CIconBttn* Button(std::int32_t id)
	{
		return static_cast<CIconBttn*>(CConsole::CreateAppended(id, CIconBttn::TYPE_CODE, 100, 100, 40, 40));
	}
	void DrawFrame(CIconBttn& button)
	{
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		button.Draw();
		Finish();
	}
	std::int32_t Count(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t rgb) const
	{
		std::int32_t n = 0;
		for (std::int32_t y = y0; y < y1; ++y) {
			for (std::int32_t x = x0; x < x1; ++x)
				n += At(x, y) == rgb ? 1 : 0;
		}
		return n;
	}
};

}  // namespace

TEST_F(IconButtonDevice, AHoverOnlyButtonAppearsOpaqueUnderThePointer)
{
	Install(UiSheet::WaitingRoomBt, "waitingroom-bt.BMP", 0xFFFFFFFF, 11);
	CIconBttn* button = Button(20000);
	ASSERT_NE(button, nullptr);
	DrawFrame(*button);
	EXPECT_EQ(At(110, 110), CLEAR_RGB);
	ASSERT_TRUE(CConsole::MoveFocus(button));
	DrawFrame(*button);
	EXPECT_EQ(At(100, 100), 0xFFFFFFu);
	EXPECT_EQ(At(119, 119), 0xFFFFFFu);
	EXPECT_EQ(At(120, 120), CLEAR_RGB);
}

TEST_F(IconButtonDevice, ABattleButtonIsDimmedWhenIdleAndPressedWhileHeldOverIt)
{
	Install(UiSheet::GameBt1, "game-bt-1.BMP", 0xFF00FF00, 22);
	Install(UiSheet::GameBt2, "game-bt-2.BMP", 0xFFFF0000, 16);
	CIconBttn* button = Button(10003);
	ASSERT_NE(button, nullptr);
	// Idle: green at alpha 155 over the cleared frame.
	DrawFrame(*button);
	const std::uint32_t idle = At(110, 110);
	EXPECT_NEAR(Channel(idle, 8), (0xFF * 155 + 0x20 * 100) / 255, 3);
	EXPECT_NEAR(Channel(idle, 16), (0x10 * 100) / 255, 3);
	// Pressed but the release went elsewhere: the normal look, opaque now that it is hovered.
	ASSERT_TRUE(CConsole::MoveFocus(button));
	button->pressed = 1;
	DrawFrame(*button);
	EXPECT_EQ(At(110, 110), 0x00FF00u);
	// Held over it: the red pressed picture from (94, 93).
	InputState.leftHeld = true;
	DrawFrame(*button);
	EXPECT_EQ(At(94, 93), 0xFF0000u);
	EXPECT_EQ(At(113, 112), 0xFF0000u);
	EXPECT_EQ(At(114, 113), CLEAR_RGB);
	EXPECT_EQ(At(93, 93), CLEAR_RGB);
	// The two looks drawn on their own, elsewhere.
	renderer->ClearFrame();
	ASSERT_TRUE(renderer->BeginFrame());
	renderer->Begin2D();
	button->DrawPressed(300, 300, 255);
	button->DrawNormal(500, 300, 255);
	Finish();
	EXPECT_EQ(At(294, 293), 0xFF0000u);
	EXPECT_EQ(At(500, 300), 0x00FF00u);
	EXPECT_EQ(At(110, 110), CLEAR_RGB);
}

TEST_F(IconButtonDevice, TheCommandTooltipBoxesAndLabelSitOverTheConsole)
{
	Install(UiSheet::GameBt1, "game-bt-1.BMP", 0xFF00FF00, 22);
	CIconBttn* button = Button(10000);
	ASSERT_NE(button, nullptr);
	ASSERT_TRUE(CConsole::MoveFocus(button));
	const WindowSize previous = ClientSize;
	ClientSize = {1024, 768};
	DrawFrame(*button);
	ClientSize = previous;
	// The outer box from (380, 577) to (585, 599), the inner one 2 pixels inside it.
	EXPECT_EQ(At(379, 590), CLEAR_RGB);
	EXPECT_EQ(At(587, 590), CLEAR_RGB);
	EXPECT_EQ(At(480, 575), CLEAR_RGB);
	const std::uint32_t outer = At(381, 590);
	const std::uint32_t inner = At(480, 582);
	EXPECT_NE(outer, CLEAR_RGB);
	EXPECT_NE(inner, CLEAR_RGB);
	EXPECT_NE(outer, inner);
	EXPECT_GT(Channel(outer, 16), Channel(outer, 8));  // reddish
	// The white label from x 390.
	EXPECT_GT(Count(390, 578, 440, 610, 0xFFFFFF), 0);
	EXPECT_EQ(Count(382, 578, 389, 610, 0xFFFFFF), 0);
	// And the button itself, opaque.
	EXPECT_EQ(At(110, 110), 0x00FF00u);
}
