// The exchange shop drawn on the real device and read back: the column highlights while no
// own record is selected, the own arrows of the current column, the owner's withdraw button,
// the selected entry's stretched highlight, the entry prices in their amount colour and the
// scroll thumb by the view.
#include <gtest/gtest.h>

#include <vector>

#include "Render/Images/G3DTexture.h"
#include "Screens/Exchange/ExchangeShop.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/ScreenDeviceTest.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Text/UiColors.h"

namespace {

constexpr std::uint32_t WHITE_RGB = 0xFFFFFF;

class ExchangeShopDevice : public ScreenDeviceTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		if (HasFatalFailure())
			return;
		// Highlight 20 x 10, arrows 8 x 8, buttons 12 x 12, scroll arrows 6 x 6; all white.
		Install(UiSheet::ListSel, "list-sel-test.bmp", {{0, 0, 20, 10}});
		Install(UiSheet::RoomCreatePopup, "popup-test.bmp", std::vector<struct FrameRect>(22, {0, 0, 8, 8}));
		Install(UiSheet::ExShopBt, "ex-shop-bt-test.bmp", std::vector<struct FrameRect>(20, {0, 0, 12, 12}));
		Install(UiSheet::Seekbar, "seekbar-test.bmp", std::vector<struct FrameRect>(27, {0, 0, 6, 6}));
		for (std::int32_t& count : OwnItems.counts)
			count = 0;
		CreateExchangeShop();
	}
	void TearDown() override
	{
		UiSpriteSet.Reset();
		TheExchangeShop = nullptr;
		Render2DTest::TearDown();
	}
	void Redraw()
	{
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		TheExchangeShop->Draw();
		Finish();
	}
};

ItemRecord Entry(std::int32_t id)
{
	ItemRecord r;
	r.kind = ' ';
	r.id = id;
	r.SetName("Arm");
	return r;
}

}  // namespace

TEST_F(ExchangeShopDevice, TheColumnsTheButtonsTheSelectedEntryAndTheThumbAreDrawn)
{
	ExchangeShop& shop = *TheExchangeShop;
	shop.owner = true;
	shop.ownCategory = 2;
	for (std::int32_t i = 0; i < 10; ++i)
		shop.AddEntry(0, Entry(100 + i), 1234567);
	shop.listMode = 0;
	shop.Draw();
	Finish();
	// No own record selected, the own columns active: each column's header highlight.
	for (std::int32_t c = 0; c < 4; ++c) {
		SCOPED_TRACE(c);
		EXPECT_EQ(Count(96 + 220 * c, 95, 116 + 220 * c, 105, WHITE_RGB), 200);
	}
	// The arrows of column 2 only.
	EXPECT_EQ(Count(686, 142, 694, 150, WHITE_RGB), 64);
	EXPECT_EQ(Count(686, 171, 694, 179, WHITE_RGB), 64);
	EXPECT_EQ(Count(246, 142, 254, 150, WHITE_RGB), 0);
	// The owner's buttons while the own columns are active and nothing is hovered: none.
	EXPECT_EQ(Count(470, 265, 482, 277, WHITE_RGB), 0);
	// The entry prices in the colour of their amount, right-aligned before x 893.
	const std::uint32_t priceRgb = ColorForAmount(1234567) & 0xFFFFFF;
	EXPECT_GT(Count(830, 425 - 16, 894, 425 + 8, priceRgb) + Count(830, 425, 894, 425 + 16, priceRgb), 0);
	// Ten entries, the view at 2..10: the thumb from 400 + 2 x 19 to 398 + 10 x 19.
	EXPECT_EQ(shop.thumbTop, 438);
	EXPECT_EQ(shop.thumbBottom, 588);
	EXPECT_EQ(Drawn(919, 400, 922, 437), 0);
	EXPECT_EQ(Drawn(919, 440, 922, 586), 3 * 146);
	EXPECT_EQ(Drawn(919, 590, 922, 620), 0);

	// The entry list active with entry 5 selected: its stretched highlight at (586, 24 x 20),
	// and the owner's withdraw button frame.
	shop.listMode = 1;
	shop.stallSelected = 5;
	Redraw();
	EXPECT_NEAR(Count(586, 480, 632, 490, WHITE_RGB), 440, 10);
	EXPECT_EQ(Count(96, 95, 116, 105, WHITE_RGB), 0) << "no column highlight while the entry list is active";
	EXPECT_EQ(Count(470, 265, 482, 277, WHITE_RGB), 144);
	// The scroll arrows in their resting frames.
	EXPECT_EQ(Count(911, 383, 917, 389, WHITE_RGB), 36);
	EXPECT_EQ(Count(911, 591, 917, 597, WHITE_RGB), 36);

	// A visitor always sees button 1; with fewer than nine entries there is no thumb.
	shop.Reset();
	shop.owner = false;
	shop.AddEntry(0, Entry(7), 10);
	Redraw();
	EXPECT_EQ(Count(470, 265, 482, 277, WHITE_RGB), 144);
	EXPECT_EQ(Drawn(919, 400, 922, 590), 0);
}
