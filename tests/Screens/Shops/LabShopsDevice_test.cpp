// Both shop screens drawn on the real device and read back: the tab of the current
// category, the buy or sell button with its hover, the scroll arrows of the current
// category, the mode label, the selected row's highlight in each list and the in-use badge.
#include <gtest/gtest.h>

#include <vector>

#include "Render/Images/G3DTexture.h"
#include "Screens/Items/ItemPanels.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/ScreenDeviceTest.h"
#include "Screens/ScreenDraws.h"
#include "Screens/Shops/LabShops.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

constexpr std::uint32_t TAB_RGB = 0x00FF00;
constexpr std::uint32_t BUTTON_RGB = 0x0000FF;
constexpr std::uint32_t SELL_RGB = 0xFF00FF;
constexpr std::uint32_t ARROW_RGB = 0xFFFF00;
constexpr std::uint32_t HIGHLIGHT_RGB = 0x00FFFF;
constexpr std::uint32_t BADGE_RGB = 0xFF8000;
constexpr std::uint32_t ICON_RGB = 0x80FF80;

ItemRecord Rec(std::int32_t kind, std::int32_t id)
{
	ItemRecord r;
	r.kind = kind;
	r.id = id;
	r.price = 10 * id;
	return r;
}

class LabShopsDevice : public ScreenDeviceTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		if (HasFatalFailure())
			return;
		// Every frame 10 x 10 in its sheet's colour; the highlight 20 x 10.
		Install(UiSheet::ShopList1, "tab1-test.bmp", 2, 10, 10, 0xFF000000 | TAB_RGB);
		Install(UiSheet::ShopList2, "tab2-test.bmp", 2, 10, 10, 0xFF000000 | TAB_RGB);
		Install(UiSheet::ShopBt1, "shop-bt-test.bmp", 13, 10, 10, 0xFF000000 | BUTTON_RGB);
		Install(UiSheet::SellBt, "sell-bt-test.bmp", 3, 10, 10, 0xFF000000 | SELL_RGB);
		Install(UiSheet::RoomCreatePopup, "popup-test.bmp", 22, 10, 10, 0xFF000000 | ARROW_RGB);
		Install(UiSheet::ListSel, "list-sel-test.bmp", 1, 20, 10, 0xFF000000 | HIGHLIGHT_RGB);
		Install(UiSheet::PartInUse, "in-use-test.bmp", 9, 10, 10, 0xFF000000 | BADGE_RGB);
		Install(UiSheet::CashshopItem, "icon-test.bmp", 9, 10, 10, 0xFF000000 | ICON_RGB);
		LabShop::lists = {};
		RemodelShop::lists = {};
		OwnItems = {};
		CreateLabShopPanel();
		CreateRemodelShopPanel();
	}
	void TearDown() override
	{
		UiSpriteSet.Reset();
		LabShop::lists = {};
		RemodelShop::lists = {};
		OwnItems = {};
		Render2DTest::TearDown();
	}
	void Install(UiSheet slot, const char* name, std::uint32_t frames, std::uint32_t w, std::uint32_t h,
		std::uint32_t colour)
	{
		G3DTexture* sheet = MakeSheet(name, 32, 32, colour);
		const std::vector<struct FrameRect> rects(frames, {0, 0, w, h});
		sheet->SetFrames(frames, rects.data());
		UiSpriteSet.sheets[static_cast<std::uint32_t>(slot)] = sheet;
	}
	void Again()
	{
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
	}
};

}  // namespace

TEST_F(LabShopsDevice, TheLabShopsBuyListShowsItsTabButtonArrowsAndSelection)
{
	for (std::int32_t i = 0; i < 5; ++i)
		LabShop::lists.records[1][i] = Rec(33, 100 + i);
	LabShop::lists.counts[1] = 5;
	OwnItems.records[2][0] = Rec(34, 9);
	OwnItems.counts[2] = 1;
	ShopPanel& panel = *LabShopPanel;
	panel.buyCategory = 1;
	panel.buySelection[1] = 3;
	panel.buyRow[1] = 3;
	panel.hoverState = ShopPanel::HOVER_BUTTON;
	DrawLabShopScreen();
	Finish();
	// The tab of buy category 1 at (318, 99); none at the other buy or sell tabs.
	EXPECT_EQ(Count(318, 99, 328, 109, TAB_RGB), 100);
	EXPECT_EQ(Count(100, 99, 110, 109, TAB_RGB), 0);
	EXPECT_EQ(Count(764, 371, 774, 381, TAB_RGB), 0);
	// The hovered buy button (frame 0 at 456, 265) and the buy label at (87, 264).
	EXPECT_EQ(Count(456, 265, 466, 275, BUTTON_RGB), 100);
	EXPECT_EQ(Count(87, 264, 97, 274, BUTTON_RGB), 100);
	EXPECT_EQ(Count(758, 304, 768, 314, BUTTON_RGB), 0);
	EXPECT_EQ(Count(456, 265, 466, 275, SELL_RGB), 0);
	// The arrows of category 1 at (466, 142) and (466, 171).
	EXPECT_EQ(Count(466, 142, 476, 152, ARROW_RGB), 100);
	EXPECT_EQ(Count(466, 171, 476, 181, ARROW_RGB), 100);
	EXPECT_EQ(Count(246, 142, 256, 152, ARROW_RGB), 0);
	// The selected row (3) of column 1 is highlighted at (324 - 9, 96 + 66); the sell list's
	// row has no highlight in buy mode.
	EXPECT_EQ(Count(315, 162, 335, 172, HIGHLIGHT_RGB), 200);
	EXPECT_EQ(Count(0, 0, 1024, 768, HIGHLIGHT_RGB), 200);
}

TEST_F(LabShopsDevice, TheRemodelShopsSellListShowsItsSellButtonArrowsAndInUseBadge)
{
	for (std::int32_t i = 0; i < 3; ++i)
		OwnItems.records[1][i] = Rec(33, 200 + i);
	OwnItems.records[1][1].inUse = 1;
	OwnItems.records[1][1].catalogNo = 1200;
	OwnItems.counts[1] = 3;
	ShopPanel& panel = *RemodelShopPanel;
	panel.mode = ShopPanel::SELL;
	panel.sellCategory = 1;
	panel.sellSelection[1] = 1;
	panel.sellRow[1] = 1;
	DrawRemodelShopScreen();
	Finish();
	// The sell tab of category 1 at (764, 371), the sell button at (456, 265), the sell
	// label at (758, 304), no buy label.
	EXPECT_EQ(Count(764, 371, 774, 381, TAB_RGB), 100);
	EXPECT_EQ(Count(456, 265, 466, 275, SELL_RGB), 100);
	EXPECT_EQ(Count(758, 304, 768, 314, BUTTON_RGB), 100);
	EXPECT_EQ(Count(87, 264, 97, 274, BUTTON_RGB), 0);
	// The arrows of sell category 1 at (917, 409) and (917, 439).
	EXPECT_EQ(Count(917, 409, 927, 419, ARROW_RGB), 100);
	EXPECT_EQ(Count(917, 439, 927, 449, ARROW_RGB), 100);
	// Row 1 of the upper right category highlighted at (771 - 9, 368 + 22).
	EXPECT_EQ(Count(762, 390, 782, 400, HIGHLIGHT_RGB), 200);
	// The selected record is in use: its badge at (98, 414), drawn half through.
	std::int32_t badge = 0;
	for (std::int32_t y = 414; y < 424; ++y)
		for (std::int32_t x = 98; x < 108; ++x)
			badge += (At(x, y) & 0xFFFFFF) != CLEAR_RGB ? 1 : 0;
	EXPECT_EQ(badge, 100);

	// Without a panel nothing is drawn.
	Again();
	ShopPanel* saved = RemodelShopPanel;
	RemodelShopPanel = nullptr;
	DrawRemodelShopScreen();
	Finish();
	RemodelShopPanel = saved;
	EXPECT_EQ(Count(0, 0, 1024, 768, TAB_RGB), 0);
	EXPECT_EQ(Count(0, 0, 1024, 768, SELL_RGB), 0);
}

TEST_F(LabShopsDevice, TheRemodelShopsBuyListShowsFlatIconsForItsOwnSlotsOnly)
{
	// Catalogue number 658 is text slot 658: icon frame 4 at (137, 475) in the remodel
	// shop's buy list; never in its sell list nor in the lab shop.
	ItemRecord record = Rec(35, 60);
	record.catalogNo = 658;
	RemodelShop::lists.records[3][0] = record;
	RemodelShop::lists.counts[3] = 1;
	LabShop::lists.records[3][0] = record;
	LabShop::lists.counts[3] = 1;
	OwnItems.records[3][0] = record;
	OwnItems.counts[3] = 1;
	RemodelShopPanel->buyCategory = 3;
	DrawRemodelShopScreen();
	Finish();
	EXPECT_EQ(Count(137, 475, 147, 485, ICON_RGB), 100);

	Again();
	RemodelShopPanel->ToggleMode();
	RemodelShopPanel->sellCategory = 3;
	DrawRemodelShopScreen();
	Finish();
	EXPECT_EQ(Count(0, 0, 1024, 768, ICON_RGB), 0);

	Again();
	LabShopPanel->buyCategory = 3;
	DrawLabShopScreen();
	Finish();
	EXPECT_EQ(Count(0, 0, 1024, 768, ICON_RGB), 0);
}
