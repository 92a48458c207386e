// The resource shop drawn on the real device and read back: the catalogue's selection bar
// and rune names, the counts in "number.bmp" digits, the focus marks and arrows of each list.
#include <gtest/gtest.h>

#include <vector>

#include "Render/Images/G3DTexture.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/Items/ResourceShop.h"
#include "Screens/Items/RuneTable.h"
#include "Screens/ScreenDeviceTest.h"
#include "Screens/ScreenDraws.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

constexpr std::uint32_t WHITE_RGB = 0xFFFFFF;
constexpr std::uint32_t RUNE_RGB = 0xC2D9FE;

class ResourceShopDevice : public ScreenDeviceTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		if (HasFatalFailure())
			return;
		// Digits 6 x 8, arrows 8 x 8, the focus mark 10 x 10, the selection bar 20 x 10; all white.
		Install(UiSheet::Number, "number-test.bmp", std::vector<struct FrameRect>(26, {0, 0, 6, 8}));
		Install(UiSheet::RoomCreatePopup, "popup-test.bmp", std::vector<struct FrameRect>(22, {0, 0, 8, 8}));
		Install(UiSheet::ShopBt1, "shop-bt-test.bmp", std::vector<struct FrameRect>(11, {0, 0, 10, 10}));
		Install(UiSheet::RemodelBt, "remodel-bt-test.bmp", std::vector<struct FrameRect>(7, {0, 0, 10, 10}));
		Install(UiSheet::ListSel, "list-sel-test.bmp", {{0, 0, 20, 10}});
		for (RuneInfo& rune : RuneTable)
			rune = RuneInfo{};
		ResourceList = {};
		CreateResourceShopScreen();
	}
	void TearDown() override
	{
		UiSpriteSet.Reset();
		for (RuneInfo& rune : RuneTable)
			rune = RuneInfo{};
		ResourceList = {};
		Render2DTest::TearDown();
	}
};

}  // namespace

TEST_F(ResourceShopDevice, TheCatalogueTheCountsAndTheFocusedListsArrowsAreDrawn)
{
	RuneTable[0].name.Append(kr::RangeW(L"Ember"));
	RuneTable[2].name.Append(kr::RangeW(L"Granite"));
	ResourceShopScreen& shop = *TheResourceShopScreen;
	shop.selection[3] = 2;
	shop.windowRow[3] = 2;
	shop.Draw();
	Finish();
	// The selection bar of catalogue row 2 at (745, 182 + 44 - 2).
	EXPECT_EQ(Count(745, 224, 765, 234, WHITE_RGB), 200);
	EXPECT_EQ(Count(745, 180, 765, 190, WHITE_RGB), 0) << "row 0 is not selected";
	// The rune names centred on x 816 in their colour: rows 0 and 2 have names, row 1 none.
	EXPECT_GT(Count(776, 182 + 8, 856, 182 + 30, RUNE_RGB), 0);
	EXPECT_GT(Count(776, 226 + 8, 856, 226 + 30, RUNE_RGB), 0);
	EXPECT_EQ(Count(700, 204 + 8, 930, 204 + 22, RUNE_RGB), 0);
	// The catalogue's 13 as two digits; the empty own list's 0 as one.
	EXPECT_EQ(Count(904, 168, 910, 176, WHITE_RGB), 48);
	EXPECT_EQ(Count(912, 168, 918, 176, WHITE_RGB), 48);
	EXPECT_EQ(Count(242, 108, 248, 116, WHITE_RGB), 48);
	EXPECT_EQ(Count(234, 108, 240, 116, WHITE_RGB), 0);
	// The own list has the focus: its mark and its arrows on page 0.
	EXPECT_EQ(Count(87, 264, 97, 274, WHITE_RGB), 100);
	EXPECT_EQ(Count(226, 142, 234, 150, WHITE_RGB), 64);
	EXPECT_EQ(Count(226, 171, 234, 179, WHITE_RGB), 64);
	EXPECT_EQ(Count(898, 194, 906, 202, WHITE_RGB), 0);

	// The catalogue focused on page 1: its mark and arrows instead.
	renderer->ClearFrame();
	ASSERT_TRUE(renderer->BeginFrame());
	renderer->Begin2D();
	shop.listFocus = 1;
	shop.page = 1;
	ResourceList.count = 12;
	for (std::int32_t i = 0; i < 12; ++i)
		ResourceList.records[i].id = 0;  // counted, but rows without id are not drawn
	shop.Draw();
	Finish();
	EXPECT_EQ(Count(756, 92, 766, 102, WHITE_RGB), 100);
	EXPECT_EQ(Count(898, 194, 906, 202, WHITE_RGB), 64);
	EXPECT_EQ(Count(898, 224, 906, 232, WHITE_RGB), 64);
	EXPECT_EQ(Count(226, 142, 234, 150, WHITE_RGB), 0);
	EXPECT_EQ(Count(87, 264, 97, 274, WHITE_RGB), 0);
	EXPECT_EQ(Count(234, 108, 240, 116, WHITE_RGB), 48) << "a count of 12 has two digits";
}
