// The item panels and the item search popup drawn on the real device and read back: a list
// row's highlight, name colour and right-aligned price; the detail header's stars,
// description toggle and expanded text; the popup's box, price colour, stars, detail box
// and page number; a part preview restoring the screen's projection and viewport.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Render/Images/G3DTexture.h"
#include "Render/Scene/G3DFrame.h"
#include "Screens/Items/ItemPanelTables.h"
#include "Screens/Items/ItemPanels.h"
#include "Screens/Items/ItemSearch.h"
#include "Screens/Items/PartDescriptions.h"
#include "Screens/ScreenDeviceTest.h"
#include "Ui/Sprites/UiSprites.h"
#include "World/View/TransformState.h"

namespace {

constexpr std::uint32_t WHITE_RGB = 0xFFFFFF;
constexpr std::uint32_t STAR_RGB = 0xE4F85A;
constexpr std::int32_t FULL_STAR_WIDTH = 8;
constexpr std::int32_t HALF_STAR_WIDTH = 4;

ItemRecord Record(const wchar_t* name, std::int32_t kind = 32)
{
	ItemRecord record;
	record.name.Append(kr::RangeW(name));
	record.kind = kind;
	record.id = 1;
	return record;
}

class ItemPanelsDevice : public ScreenDeviceTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		if (HasFatalFailure())
			return;
		// The stars: frame 28 an 8 x 8 square, frame 133 a 4 x 8 half, both white to take the
		// star tint. The row highlight: a 20 x 10 white block.
		std::vector<struct FrameRect> stars(134, {0, 0, 8, 8});
		stars[133] = {0, 0, 4, 8};
		Install(UiSheet::Number, "number-test.bmp", stars);
		Install(UiSheet::ListSel, "list-sel-test.bmp", {{0, 0, 20, 10}});
		ItemDescriptionView = ItemDescriptionState();
		PartDescriptions.Reset();
		SearchResults = ItemSearchList();
	}
	void TearDown() override
	{
		UiSpriteSet.Reset();
		PartDescriptions.Reset();
		SearchResults = ItemSearchList();
		item_panel_tables::SetTextSlots({});
		item_panel_tables::SetStringSlots({});
		Render2DTest::TearDown();
	}
	// Ends this frame and starts a cleared one.
	void NextFrame()
	{
		Finish();
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
	}
	// The last drawn column within the rows and columns given; -1 when none.
	std::int32_t LastDrawnIn(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const
	{
		for (std::int32_t x = x1 - 1; x >= x0; --x)
			for (std::int32_t y = y0; y < y1; ++y)
				if ((At(x, y) & 0xFFFFFF) != CLEAR_RGB)
					return x;
		return -1;
	}
	std::vector<std::uint32_t> Region(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const
	{
		std::vector<std::uint32_t> out;
		for (std::int32_t y = y0; y < y1; ++y)
			for (std::int32_t x = x0; x < x1; ++x)
				out.push_back(At(x, y) & 0xFFFFFF);
		return out;
	}
};

}  // namespace

TEST_F(ItemPanelsDevice, ARowShowsHighlightNameColourAndItsPriceEndingAtItsOffset)
{
	ItemRecord rune = Record(L"Rune", 35);
	rune.type = 70;  // rune names are green
	rune.price = 12345;
	DrawItemRow(rune, true, 200, 300, 1.0);
	ItemRecord rented = Record(L"Rented");
	rented.price = 999999;
	rented.expiry = 2000000000;
	DrawItemRow(rented, false, 200, 400, 1.0);
	Finish();
	// The highlight 9 pixels left of the row, the name in the rune colour.
	EXPECT_EQ(At(193, 305) & 0xFFFFFF, WHITE_RGB);
	EXPECT_EQ(At(193, 405) & 0xFFFFFF, CLEAR_RGB) << "an unselected row has no highlight";
	EXPECT_GT(Count(196, 290, 260, 320, 0x1ACA30), 0);
	// The price ends at x + 129.
	const std::int32_t end = LastDrawnIn(260, 290, 400, 320);
	EXPECT_LE(end, 329);
	EXPECT_GE(end, 322);
	// An item with an expiry shows the price 0: one narrow digit, not six.
	const std::int32_t zeroStart = 329 - 12;
	EXPECT_EQ(Drawn(260, 390, zeroStart, 420), 0);
	EXPECT_GT(Drawn(zeroStart, 390, 331, 420), 0);
}

TEST_F(ItemPanelsDevice, TheDetailHeaderShowsStarsAndItsDescription)
{
	PartDescriptions.AddLine(kr::RangeA("3\t0\tArm\tHHHH HHHH"));
	item_panel_tables::SetTextSlots({{2198, "less"}, {2199, "more"}});
	ItemRecord arm = Record(L"Arm");
	arm.catalogNo = 2;
	arm.level = 81;  // band 3: one star and a half
	const std::int32_t nameX = 100;
	const std::int32_t nameY = 100;
	const std::int32_t nameWidth = renderer->GetFont(0).MeasureTextI(L"Arm", L"Arm" + 3);
	DrawItemDetail(&arm, 200, 200, nameX, nameY);
	NextFrame();
	// The stars 12 pixels after the name, at nameY - 12.
	const std::int32_t starX = nameX + 10 + nameWidth + 12;
	EXPECT_EQ(Count(starX, nameY - 12, starX + FULL_STAR_WIDTH, nameY - 4, STAR_RGB), 64);
	EXPECT_EQ(Count(starX + 12, nameY - 12, starX + 12 + HALF_STAR_WIDTH, nameY - 4, STAR_RGB), 32);
	EXPECT_EQ(Count(starX + 12 + HALF_STAR_WIDTH, nameY - 12, starX + 30, nameY - 4, STAR_RGB), 0);
	// The toggle box at (313, 584), collapsed: no description text at (305, 410).
	EXPECT_EQ(At(400, 586) & 0xFFFFFF, 0x20EE87u);
	EXPECT_EQ(Drawn(300, 395, 480, 440), 0);

	// Expanded, the same record shows its text in the first description colour.
	ItemDescriptionView.expanded = true;
	DrawItemDetail(&arm, 200, 200, nameX, nameY);
	NextFrame();
	EXPECT_GT(Count(300, 395, 480, 440, 0x87EE20), 0);
	EXPECT_TRUE(ItemDescriptionView.expanded);

	// A record of another catalogue number collapses it; without a description there is no
	// toggle box.
	ItemRecord other = Record(L"Other");
	other.catalogNo = 5;
	DrawItemDetail(&other, 200, 200, nameX, nameY);
	Finish();
	EXPECT_FALSE(ItemDescriptionView.expanded);
	EXPECT_EQ(At(400, 586) & 0xFFFFFF, CLEAR_RGB);
	EXPECT_EQ(Drawn(300, 395, 480, 440), 0);
}

TEST_F(ItemPanelsDevice, AnUnknownItemShowsItsNoticeInsteadOfStatLines)
{
	item_panel_tables::SetStringSlots({{40, "HHHH\nHHHH"}});
	ItemRecord hidden = Record(L"??????", 35);
	DrawItemDetail(&hidden, 200, 200, 100, 100);
	Finish();
	// Two lines 18 pixels apart from (220, 250) in the notice colour.
	EXPECT_GT(Count(215, 235, 300, 252, 0xA3CBFA), 0);
	EXPECT_GT(Count(215, 253, 300, 270, 0xA3CBFA), 0);
}

TEST_F(ItemPanelsDevice, TheSearchPopupShowsPricesStarsDetailsAndPageOne)
{
	Install(UiSheet::ShopSelectBar, "select-test.bmp", {{0, 0, 1, 1}});
	CItemSearch popup;
	const std::int32_t x = popup.x;
	const std::int32_t y = popup.y;
	ItemSearchResult costly;
	SetItemSearchName(costly, "Costly");
	costly.level = 30;  // no stars
	costly.price = 12345678;
	costly.roomNo = 3;
	AddItemSearchResult(costly);
	ItemSearchResult starred = costly;
	SetItemSearchName(starred, "Starred");
	starred.level = 31;  // a half star
	starred.price = 10;
	AddItemSearchResult(starred);
	popup.Draw();
	NextFrame();
	// The box's fill inset by 6 pixels.
	EXPECT_NE(At(x + 380, y + 300) & 0xFFFFFF, CLEAR_RGB);
	EXPECT_EQ(At(x + 3, y + 300) & 0xFFFFFF, CLEAR_RGB);
	// Row 0: the price 12,345,678 in 0xFFD59C5E, placed to end at x + 265 at 6 pixels a byte
	// (it starts at x + 205); no stars; selected without a band, so no detail box.
	EXPECT_GT(Count(x + 190, y + 85, x + 300, y + 105, 0xD59C5E), 0);
	EXPECT_EQ(Count(x + 150, y + 85, x + 205, y + 105, 0xD59C5E), 0);
	EXPECT_EQ(Count(x + 120, y + 85, x + 160, y + 100, STAR_RGB), 0);
	EXPECT_EQ(At(x - 100, y + 170) & 0xFFFFFF, CLEAR_RGB);
	const std::vector<std::uint32_t> pageLabel = Region(x + 150, y + 330, x + 250, y + 350);

	// Row 1 selected: its half star at (x + 125, y + 110) and the detail box left of the popup.
	popup.selectedRow = 1;
	popup.Draw();
	NextFrame();
	EXPECT_EQ(Count(x + 125, y + 110, x + 125 + HALF_STAR_WIDTH, y + 118, STAR_RGB), 32);
	EXPECT_EQ(Count(x + 125 + HALF_STAR_WIDTH, y + 110, x + 150, y + 118, STAR_RGB), 0);
	EXPECT_NE(At(x - 100, y + 170) & 0xFFFFFF, CLEAR_RGB);

	// The page label reads "1 페이지" on the first page, as the same text drawn alone does.
	DrawFrameBox(x, y, 400, 400, 200);
	renderer->textColor = 0xFFFFFFFF;
	const char label[] = "1 \xC6\xE4\xC0\xCC\xC1\xF6";  // "1 페이지" in CP949: 8 bytes
	renderer->DrawTextA(x + (400 - 6 * 8) / 2, y + 345, label, 0);
	Finish();
	EXPECT_EQ(Region(x + 150, y + 330, x + 250, y + 350), pageLabel);
}

TEST_F(ItemPanelsDevice, APartPreviewLeavesTheScreenAsItFoundIt)
{
	// Whatever the slot, with or without a model, the projection and the viewport are the
	// screen's again afterwards, and nothing lands outside the preview's rectangle.
	G3DFrame* model = renderer->CreateFrame("preview-test", -1);
	float projection[16];
	std::memcpy(projection, TransformState.projection, sizeof projection);
	const G3DRect before = renderer->GetViewport();
	struct Case {
		std::int32_t slot;
		G3DFrame* model;
	};
	for (const Case& c : {Case{0, model}, Case{3, model}, Case{4, model}, Case{1, nullptr}}) {
		SCOPED_TRACE(c.slot);
		DrawPartPreview(100, 200, 120, 120, c.slot, c.model, 0.5f);
		EXPECT_EQ(std::memcmp(projection, TransformState.projection, sizeof projection), 0);
		const G3DRect after = renderer->GetViewport();
		EXPECT_EQ(after.x, before.x);
		EXPECT_EQ(after.y, before.y);
		EXPECT_EQ(after.width, before.width);
		EXPECT_EQ(after.height, before.height);
	}
	renderer->Begin2D();
	renderer->DrawRectI(10, 10, 20, 20, 0xFFFFFFFF, true, false, 2);
	Finish();
	EXPECT_EQ(At(15, 15) & 0xFFFFFF, WHITE_RGB) << "2D drawing still reaches the whole screen";
	renderer->ReleaseFrame(model);
}
