// The status bar on the real device: the experience bar's width (clamped to the bar's 900
// pixels), nothing before the first status or in channel select, the text colour it leaves,
// and the rows' highlight of the base shop and base lab.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "Fs/Status/PlayerStatus.h"
#include "Fs/Status/StatusBar.h"
#include "Render/Render2DTestSupport.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/ScreenState.h"
#include "Ui/Sprites/UiSprites.h"

TEST(ExperienceBar, WholePercentsOfNineHundredPixelsWithinTheBar)
{
	const std::pair<double, std::int32_t> cases[] = {
		{0.0, 0}, {0.99, 0}, {50.9, 450}, {1.0, 9}, {99.99, 891}, {100.0, 900}, {250.0, 900}, {1e12, 900},
		{-5.0, 0}, {-1e12, 0}, {std::nan(""), 0},
	};
	for (const auto& [percent, width] : cases) {
		SCOPED_TRACE(percent);
		EXPECT_EQ(ExperienceBarWidth(percent), width);
	}
}

namespace {

constexpr std::int32_t BAR_LEFT = 62;
constexpr std::int32_t BAR_ROW = 45;

class StatusBarDevice : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		UserProfile = UserProfileRecord{};
		ScreenState = SCREEN_LOBBY;
	}
	void TearDown() override
	{
		UserProfile = UserProfileRecord{};
		ScreenState = SCREEN_CHANNEL_SELECT;
		UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::ListSel)] = nullptr;
		Render2DTest::TearDown();
	}
	// The last drawn column of the bar's row within the bar's reach, or -1.
	std::int32_t BarEnd() const
	{
		std::int32_t last = -1;
		for (std::int32_t x = BAR_LEFT - 4; x < BAR_LEFT + 1000; ++x)
			if (At(x, BAR_ROW) != CLEAR_RGB)
				last = x;
		return last;
	}
};

}  // namespace

TEST_F(StatusBarDevice, TheExperienceBarGrowsByWholePercents)
{
	struct Case {
		const char* what;
		std::int32_t level, experience;
		std::int32_t width;  // -1: nothing drawn
	};
	const Case cases[] = {
		{"0 %", 100, 0, -1},
		{"50.9 %", 100, 5090, 450},
		{"a full level", 100, 10000, 900},
		{"above a full level", 100, 1000000, 900},
		{"negative experience", 100, -5000, -1},
		{"an absurd negative level", -70, 1000, -1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		UserProfile.statusLoaded = 1;
		UserProfile.level = c.level;
		UserProfile.experience = c.experience;
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		DrawStatusBar();
		Finish();
		if (c.width < 0) {
			EXPECT_EQ(BarEnd(), -1);
		} else {
			EXPECT_NE(At(BAR_LEFT + 2, BAR_ROW), CLEAR_RGB);
			EXPECT_NEAR(BarEnd(), BAR_LEFT + c.width, 1);
		}
	}
}

TEST_F(StatusBarDevice, NothingBeforeTheFirstStatusOrInChannelSelectButTheColour)
{
	UserProfile.level = 100;
	UserProfile.experience = 5000;
	for (const auto& [loaded, screen] : {std::pair{0, SCREEN_LOBBY}, std::pair{1, SCREEN_CHANNEL_SELECT}}) {
		SCOPED_TRACE(screen);
		UserProfile.statusLoaded = loaded;
		ScreenState = screen;
		renderer->textColor = 0xFF000000;
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		DrawStatusBar();
		Finish();
		EXPECT_EQ(renderer->textColor, 0xFF9AA8BBu);
		EXPECT_EQ(BarEnd(), -1);
		for (std::int32_t x = 0; x < 1024; x += 3)
			ASSERT_EQ(At(x, 28), CLEAR_RGB) << x;  // the values' line
	}
}

TEST_F(StatusBarDevice, RowsShowTheirHighlightOnlyWhenSelected)
{
	G3DTexture* sheet = MakeSheet("list-sel.BMP", 64, 64, 0xFFFFFFFF);
	struct FrameRect frame = {0, 0, 40, 10};
	sheet->SetFrames(1, &frame);
	UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::ListSel)] = sheet;
	const ItemRecord record;
	StatBarLayout row;
	row.x = 100;
	row.y = 200;
	row.highlightOffset = 5;
	row.highlightScaleX = 2.0f;
	row.valueOffset = 300;
	row.selected = 1;
	DrawStatBar(record, row);
	row.y = 300;
	row.selected = 0;
	DrawStatBar(record, row);
	DrawIconLabel(record, true, 500, 400);
	DrawIconLabel(record, false, 500, 500);
	Finish();
	// The stat row's highlight at (x + 5, y - 2), 80 pixels wide at scale 2.
	EXPECT_EQ(At(110, 202), 0xFFFFFFu);
	EXPECT_EQ(At(180, 202), 0xFFFFFFu);
	EXPECT_EQ(At(190, 202), CLEAR_RGB);
	EXPECT_EQ(At(110, 302), CLEAR_RGB);
	// The label's highlight at (x - 9, y - 2) at scale 1.
	EXPECT_EQ(At(495, 402), 0xFFFFFFu);
	EXPECT_EQ(At(540, 402), CLEAR_RGB);
	EXPECT_EQ(At(495, 502), CLEAR_RGB);
	EXPECT_EQ(renderer->textColor, 0xFFDCCD18u);
}
