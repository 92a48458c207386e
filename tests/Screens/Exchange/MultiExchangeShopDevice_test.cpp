// The two-sided trade drawn on the real device and read back: the header highlights while no
// own record is chosen, the current slot's mark, the offer button's pause after a reset, the
// own side's badges and ready mark once its offer stands, and the partner's side hidden
// until its offer stands.
#include <gtest/gtest.h>

#include <vector>

#include "Core/Util/WorldCalls.h"
#include "Render/Images/G3DTexture.h"
#include "Screens/Exchange/MultiExchangeShop.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/ScreenDeviceTest.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Widgets/WidgetList.h"

#include <windows.h>

namespace {

constexpr std::uint32_t WHITE_RGB = 0xFFFFFF;

class MultiExchangeShopDevice : public ScreenDeviceTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		if (HasFatalFailure())
			return;
		// Every sheet white: the highlight 20 x 10, the slot mark 12 x 12, the badges 16 x 16,
		// the buttons 10 x 10, the arrows 8 x 8.
		Install(UiSheet::ListSel, "list-sel-test.bmp", std::vector<struct FrameRect>(1, {0, 0, 20, 10}));
		Install(UiSheet::ShopSelectBar, "slot-mark-test.bmp", std::vector<struct FrameRect>(1, {0, 0, 12, 12}));
		Install(UiSheet::PartInUse, "badge-test.bmp", std::vector<struct FrameRect>(5, {0, 0, 16, 16}));
		Install(UiSheet::ExShopBt, "ex-shop-bt-test.bmp", std::vector<struct FrameRect>(12, {0, 0, 10, 10}));
		Install(UiSheet::RoomCreatePopup, "popup-test.bmp", std::vector<struct FrameRect>(22, {0, 0, 8, 8}));
		for (auto& category : OwnItems.records)
			for (ItemRecord& record : category)
				record = ItemRecord{};
		for (std::int32_t& count : OwnItems.counts)
			count = 0;
		CreateMultiExchangeShop();
	}
	void TearDown() override
	{
		UiSpriteSet.Reset();
		CConsole::Clear();
		Render2DTest::TearDown();
	}
	void Again()
	{
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
	}
};

}  // namespace

TEST_F(MultiExchangeShopDevice, TheHeaderHighlightsTheSlotMarkAndTheOfferPauseAreDrawn)
{
	MultiExchangeShop& shop = *TheMultiExchangeShop;
	shop.currentSlot = 1;
	shop.resetTick = GetTickCount();  // just reset: the offer button shows its pause frame
	shop.Draw();
	Finish();
	// No own record chosen: the highlight over each column's header line at (96 + 220c, 85).
	for (int c = 0; c < 4; ++c)
		EXPECT_EQ(Count(96 + 220 * c, 85, 116 + 220 * c, 95, WHITE_RGB), 200) << c;
	// The current slot's mark at (89, 270 + 131) and none at the others.
	EXPECT_EQ(Count(89, 401, 101, 413, WHITE_RGB), 144);
	EXPECT_EQ(Count(89, 270, 101, 282, WHITE_RGB), 0);
	// The pause frame of button 1 at (470, 235); the own arrows of column 0 at (246, 142).
	EXPECT_EQ(Count(470, 235, 480, 245, WHITE_RGB), 100);
	EXPECT_EQ(Count(246, 142, 254, 150, WHITE_RGB), 64);
	// Neither side's offer stands: no badges.
	EXPECT_EQ(Drawn(135, 295, 151, 311), 0);
	EXPECT_EQ(Drawn(639, 297, 655, 313), 0);

	// A record chosen, both offers standing, the own side ready, the pause over.
	Again();
	shop.noOwnSelection = false;
	shop.resetTick = GetTickCount() - 6000;
	shop.own.offerSet = true;
	shop.own.ready = true;
	shop.own.amount = 1500;
	shop.partner.offerSet = true;
	shop.partner.amount = 20;
	shop.Draw();
	Finish();
	EXPECT_EQ(Count(96, 85, 116, 95, WHITE_RGB), 0) << "a chosen record hides the header highlight";
	// The own badges at (135, 295 + 131k) and the partner's at (639, 297 + 131k), half
	// transparent over the cleared frame.
	for (int k = 0; k < 3; ++k) {
		EXPECT_EQ(Drawn(135, 295 + 131 * k, 151, 311 + 131 * k), 256) << k;
		EXPECT_EQ(Count(135, 295 + 131 * k, 151, 311 + 131 * k, WHITE_RGB), 0) << k;
		EXPECT_EQ(Drawn(639, 297 + 131 * k, 655, 313 + 131 * k), 256) << k;
	}
	// The own ready mark at (373, 669); the partner is not ready: nothing at (614, 669).
	EXPECT_EQ(Count(373, 669, 383, 679, WHITE_RGB), 100);
	EXPECT_EQ(Count(614, 669, 624, 679, WHITE_RGB), 0);
	// With the own offer standing and button 1 not hovered, frame 9 stands at (470, 235).
	EXPECT_EQ(Count(470, 235, 480, 245, WHITE_RGB), 100);
	// The pause is over and nothing is hovered: button 2 shows nothing.
	EXPECT_EQ(Count(477, 285, 487, 295, WHITE_RGB), 0);
}
