// The room popup drawn on the real device and read back: its fill, the OK button's frame by
// its state, and the trade popup's option boxes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Render/Images/G3DTexture.h"
#include "Render/Render2DTestSupport.h"
#include "Screens/RoomPopups.h"
#include "Screens/ScreenState.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

constexpr std::uint32_t WHITE_RGB = 0xFFFFFF;

class RoomPopupDevice : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		if (HasFatalFailure())
			return;
		// Every frame of the popup sheet is a white 6 x 6 square but the OK button's: 6, 12
		// and 18 pixels wide for normal, hovered and pressed, so the frame shows by its width.
		G3DTexture* sheet = MakeSheet("popup-test.bmp", 32, 32, 0xFFFFFFFF);
		std::vector<struct FrameRect> rects(28, {0, 0, 6, 6});
		rects[25] = {0, 0, 6, 6};
		rects[26] = {0, 0, 12, 6};
		rects[27] = {0, 0, 18, 6};
		sheet->SetFrames(28, rects.data());
		UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::RoomCreatePopup)] = sheet;
		ExchangeShopFlag = 0;
	}
	void TearDown() override
	{
		UiSpriteSet.Reset();
		ExchangeShopFlag = 0;
		Render2DTest::TearDown();
	}
	// A popup placed without its children.
	static void Place(CPopUpBox& popup, std::int32_t id)
	{
		popup.id = id;
		popup.typeCode = CPopUpBox::ROOM_CODE;
		popup.x = 340;
		popup.y = 250;
		popup.width = 344;
		popup.height = 280;
	}
};

}  // namespace

TEST_F(RoomPopupDevice, TheOkButtonShowsItsState)
{
	struct Case {
		const char* what;
		std::int32_t hovered, pressed;
		std::int32_t width;  // of the OK sprite drawn
	};
	const Case cases[] = {{"normal", 0, 0, 6}, {"hovered", 1, 0, 12}, {"pressed", 1, 1, 18}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		CPopUpBox popup;
		Place(popup, CPopUpBox::BATTLE_ROOM);
		popup.okHovered = c.hovered;
		popup.okPressed = c.pressed;
		popup.Draw();
		Finish();
		// Inside the frame the fill covers the clear colour, and is not white.
		const std::uint32_t fill = At(340 + 30, 250 + 150) & 0xFFFFFF;
		EXPECT_NE(fill, CLEAR_RGB);
		EXPECT_NE(fill, WHITE_RGB);
		EXPECT_EQ(At(340 + 3, 250 + 150) & 0xFFFFFF, CLEAR_RGB) << "the fill is inset by 6 pixels";
		EXPECT_EQ(At(454 + 2, 490 + 2) & 0xFFFFFF, WHITE_RGB);
		EXPECT_EQ(At(454 + c.width - 1, 490 + 2) & 0xFFFFFF, WHITE_RGB);
		EXPECT_EQ(At(454 + c.width + 1, 490 + 2) & 0xFFFFFF, fill);
		// A label at (354, 278).
		EXPECT_EQ(At(354 + 2, 278 + 2) & 0xFFFFFF, WHITE_RGB);
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
	}
}

TEST_F(RoomPopupDevice, TheTradeOptionsShowTheirMarkInTheChosenBox)
{
	for (const std::int32_t flag : {0, 1}) {
		SCOPED_TRACE(flag);
		ExchangeShopFlag = flag;
		CPopUpBox popup;
		Place(popup, CPopUpBox::TRADE_ROOM);
		popup.Draw();
		Finish();
		const std::uint32_t fill = At(340 + 30, 250 + 150) & 0xFFFFFF;
		const std::uint32_t first = At(443 + 12, 432 + 12) & 0xFFFFFF;
		const std::uint32_t second = At(538 + 12, 432 + 12) & 0xFFFFFF;
		// Both boxes tint the fill; only the chosen one holds the white mark at its corner.
		EXPECT_NE(first, fill);
		EXPECT_EQ(first, second);
		EXPECT_EQ(At(443 + 2, 432 + 2) & 0xFFFFFF, flag == 0 ? WHITE_RGB : first);
		EXPECT_EQ(At(538 + 2, 432 + 2) & 0xFFFFFF, flag == 1 ? WHITE_RGB : second);
		EXPECT_EQ(At(560, 440) & 0xFFFFFF, fill) << "nothing right of the second box";
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
	}
}
