/*
 * Checks where the battle console's elements land for a given client size and how far its bars
 * fill. The getters combine a table of design values for a 1024 by 768 screen with the current
 * ClientSize, so the fixture swaps that global and restores it. Centred elements move sideways by
 * half the extra width, bottom ones move down by the extra height, and fixed ones stay put. The
 * tests without the fixture pass their width or values in directly, or read only the table, and so
 * do not depend on the client size.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Core/Shell/GameWindow.h"
#include "Ui/Layout/HudLayout.h"

namespace {

// Sets the client size for one test and puts the previous one back.
class HudLayoutTest : public ::testing::Test {
protected:
	// ClientSize is a global shared with other tests, so the value found here has to come back in
	// TearDown, even after a failed expectation.
	void SetUp() override { saved = ClientSize; }
	void TearDown() override { ClientSize = saved; }
	static void Resize(std::int32_t width, std::int32_t height) { ClientSize = {width, height}; }

private:
	WindowSize saved{};
};

// The element x values that other code reads through the anchored getter.
constexpr HudItem READ_X_ITEMS[] = {
	HudItem::UnitPanelX, HudItem::OwnerNameX, HudItem::UnitNameX, HudItem::HitPointsX, HudItem::MaxHitPointsX,
	HudItem::StatColumnX, HudItem::StatTableColumn0X, HudItem::StatTableColumn1X, HudItem::StatTableColumn2X,
	HudItem::StatTableColumn3X, HudItem::StatTableColumn4X, HudItem::PortraitX, HudItem::GuildPlateX,
	HudItem::WattBarX, HudItem::GaugeAX, HudItem::GaugeBX, HudItem::GaugeCX, HudItem::ModePanelX,
	HudItem::ModePanelText1X, HudItem::ModePanelText2X, HudItem::CommandTipPanelX, HudItem::CommandTipLabelX,
	HudItem::CommandTipTextX, HudItem::CounterAX, HudItem::CounterBX, HudItem::CounterCX,
};

struct SizeCase {
	std::int32_t width;
	std::int32_t height;
	std::int32_t shift;        // the centred horizontal shift
	std::int32_t minimapY;     // screen y of the minimap box
	std::int32_t statFirstRow; // BottomY
	std::int32_t chatX;
};

// The chat x is not simply 296 plus the shift: at width 1023 the shift is 0 but the chat x is 295.
// Half the width less 216 fits all five rows, for example 1023 / 2 = 511 and 511 - 216 = 295. The
// minimap stays 163 above the bottom edge: 600 - 163 = 437.
constexpr SizeCase SIZES[] = {
	{1024, 768, 0, 605, 649, 296},
	{1280, 1024, 128, 861, 905, 424},
	{1023, 768, 0, 605, 649, 295},   // (1023 - 1024) / 2 truncates to 0
	{1022, 768, -1, 605, 649, 295},
	{800, 600, -112, 437, 481, 184}, // smaller than the design: the shift goes negative
};

}  // namespace

TEST_F(HudLayoutTest, GettersPlaceTheConsoleForEachClientSize)
{
	for (const SizeCase& c : SIZES) {
		SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
		Resize(c.width, c.height);
		EXPECT_EQ(HudLayout::PanelOriginX(), c.shift);
		EXPECT_EQ(HudLayout::MiddlePanelX(), c.shift + 184);
		// The right panel begins where the left one, 184 wide, and the middle one, 574 wide, end.
		EXPECT_EQ(HudLayout::RightPanelX(), c.shift + 184 + 574);
		EXPECT_EQ(HudLayout::PanelY(), c.height - 194);
		EXPECT_EQ(HudLayout::MinimapX(), 16 + c.shift);
		EXPECT_EQ(HudLayout::AnchoredY(HudItem::MinimapY), c.minimapY);
		EXPECT_EQ(HudLayout::BottomY(), c.statFirstRow);
		EXPECT_EQ(HudLayout::ChatLineX(), c.chatX);
		EXPECT_EQ(HudLayout::ButtonX(0), 217 + c.shift);
		// Buttons are 44 apart, so button 11 stands 484 to the right of button 0, at 701 for the
		// design width.
		EXPECT_EQ(HudLayout::ButtonX(11), 217 + 11 * 44 + c.shift);
		EXPECT_EQ(HudLayout::AnchoredX(HudItem::ExitButtonX), 993 + c.shift);
		for (const HudItem item : READ_X_ITEMS) {
			SCOPED_TRACE(static_cast<int>(item));
			EXPECT_EQ(HudLayout::AnchoredX(item), HudLayout::Item(item) + c.shift);
		}
	}
}

TEST_F(HudLayoutTest, AtTheDesignSizeEveryElementSitsAtItsDesignValue)
{
	Resize(1024, 768);
	for (std::int32_t n = 0; n < static_cast<std::int32_t>(HudItem::Count); ++n) {
		SCOPED_TRACE(n);
		EXPECT_EQ(HudLayout::AnchoredX(static_cast<HudItem>(n)), HudLayout::Item(n));
		// Elements with the counter anchor are left out because their y is off even here: 687 +
		// 768 - 775 = 680.
		if (HudLayout::Anchor(n) != HudAnchor::CounterY) {
			EXPECT_EQ(HudLayout::AnchoredY(static_cast<HudItem>(n)), HudLayout::Item(n));
		}
	}
	// The counter texts are drawn 7 pixels above their design y even then.
	EXPECT_EQ(HudLayout::AnchoredY(HudItem::CounterAY), 680);
}

TEST_F(HudLayoutTest, BottomElementsFollowTheBottomEdgeAndFixedOnesStay)
{
	// This size is 256 wider and 256 taller than the design, so a wrongly anchored element misses
	// its expected value clearly.
	Resize(1280, 1024);
	// Elements tied to the bottom gain 256. The counters take 687 + 1024 - 775 = 936, which is 249
	// more. Sizes and fixed meters go through the same getter and must come out unchanged.
	const struct {
		HudItem item;
		std::int32_t y;
	} cases[] = {
		{HudItem::ExitButtonY, 588 + 256},
		{HudItem::UnitPanelY, 624 + 256},
		{HudItem::HitPointsY, 750 + 256},
		{HudItem::StatColumnRow2Y, 744 + 256},
		{HudItem::StatTableFirstRowY, 649 + 256},
		{HudItem::MinimapY, 861},
		{HudItem::ButtonRowY, 710 + 256},
		{HudItem::WattBarY, 640 + 256},
		{HudItem::SkillTipLineY, 540 + 256},
		{HudItem::ChatLineY, 690 + 256},
		{HudItem::CounterAY, 687 + 1024 - 775},
		{HudItem::CounterBY, 687 + 1024 - 775},
		{HudItem::CounterCY, 687 + 1024 - 775},
		{HudItem::ReadoutY, 35},
		{HudItem::LevelHotY, 14},
		{HudItem::IdleMeterY, 11},
		{HudItem::PanelHeight, 194},  // a size, not a position
		{HudItem::MinimapH, 148},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(static_cast<int>(c.item));
		EXPECT_EQ(HudLayout::AnchoredY(c.item), c.y);
	}
	// Fixed meters and sizes keep their x too.
	for (const HudItem item : {HudItem::ReadoutX, HudItem::LevelHotX, HudItem::IdleMeterX, HudItem::MinimapW,
			 HudItem::ButtonGap, HudItem::AnchorMode}) {
		SCOPED_TRACE(static_cast<int>(item));
		// Centred elements would move by 128 at this width, so an unchanged x shows that these
		// have no horizontal anchor.
		EXPECT_EQ(HudLayout::AnchoredX(item), HudLayout::Item(item));
	}
}

// Mode 1 halves the extra width and truncates toward zero, so one pixel either way gives 0, while
// 1022 gives -1 and 1026 gives 1. Modes 2 and 3 take the full difference.
TEST(HudLayoutAnchor, ShiftOfEachAnchorMode)
{
	const struct {
		std::int32_t mode;
		std::int32_t width;
		std::int32_t shift;
	} cases[] = {
		{0, 1280, 0}, {0, 1022, 0},
		{1, 1024, 0}, {1, 1280, 128}, {1, 1023, 0}, {1, 1022, -1}, {1, 1025, 0}, {1, 1026, 1}, {1, 800, -112},
		{2, 1024, 0}, {2, 1280, 256}, {2, 1023, -1}, {2, 800, -224},
		{3, 1280, 256}, {3, 1022, -2},
		{4, 1280, 0}, {-1, 1280, 0},  // unknown modes keep the design x
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << "mode " << c.mode << " width " << c.width);
		EXPECT_EQ(HudLayout::AnchorShift(c.mode, c.width), c.shift);
	}
	// The expected x values of the tests above assume this mode; another value in the table would
	// move the whole console.
	EXPECT_EQ(HudLayout::Item(HudItem::AnchorMode), HudLayout::ANCHOR_CENTRED);
}

// Indices run from 0 to 106. One step outside on either side must give 0, and not a read past the
// table.
TEST(HudLayoutTable, ItemsOutsideTheTableAreZero)
{
	EXPECT_EQ(HudLayout::Item(-1), 0);
	EXPECT_EQ(HudLayout::Item(107), 0);
	EXPECT_EQ(HudLayout::Anchor(107), HudAnchor::None);
	EXPECT_EQ(HudLayout::Item(0), 194);
	EXPECT_EQ(HudLayout::Item(106), 20);
	// Panels span the design width, so "fcon-new.bmp" is cut into 184, 574 and 266 wide frames.
	EXPECT_EQ(HudLayout::Item(1) + HudLayout::Item(2) + HudLayout::Item(3), 1024);
}

TEST(HudLayoutBars, WattBarAndGaugeFill)
{
	// The full bar is 423 wide and fractions are dropped: 250 of 500 gives 211.5, so 211. Values
	// are held between empty and full, and the last row would overflow a plain 32-bit product.
	const struct {
		std::int32_t watt;
		std::int32_t maximum;
		std::int32_t width;
	} watt[] = {
		{0, 500, 0}, {250, 500, 211}, {500, 500, 423}, {900, 500, 423},
		{0, 0, 0}, {500, 0, 211}, {1000, 0, 423}, {5000, 0, 423},  // no maximum counts as 1000
		{-5, 500, 0}, {-5, -10, 0}, {0x7FFFFFFF, 1, 423},
	};
	for (const auto& c : watt) {
		SCOPED_TRACE(testing::Message() << c.watt << " / " << c.maximum);
		EXPECT_EQ(HudLayout::WattBarWidth(c.watt, c.maximum), c.width);
	}
	// Without a positive maximum the gauge stays empty, where the watt bar falls back to 1000.
	// Otherwise 5 of 10 fills half of 156, which is 78.
	const struct {
		std::int32_t value;
		std::int32_t maximum;
		std::int32_t width;
	} gauge[] = {
		{5, 0, 0}, {5, -1, 0}, {0, 10, 0}, {5, 10, 78}, {10, 10, 156}, {20, 10, 156}, {-3, 10, 0},
	};
	for (const auto& c : gauge) {
		SCOPED_TRACE(testing::Message() << c.value << " / " << c.maximum);
		EXPECT_EQ(HudLayout::GaugeWidth(HudLayout::Item(HudItem::GaugeAFullWidth), c.value, c.maximum), c.width);
	}
}
