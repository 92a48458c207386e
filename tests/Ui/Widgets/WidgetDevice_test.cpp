// The small widgets drawn on the real device and read back: the text button's colours per
// state and its centred label, and the selected map's minimap stretched into its box.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Fs/MapCatalogue.h"
#include "Render/Render2DTestSupport.h"
#include "Render/Images/G3DTexture.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenState.h"
#include "Ui/Widgets/BattleSelectors.h"
#include "Ui/Widgets/AnimationBox.h"
#include "Ui/Widgets/Buttons.h"
#include "Ui/Widgets/CheckBox.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

// A 128 x 128 BMP whose left half is one colour and right half another (0x00RRGGBB).
std::vector<std::uint8_t> HalvesBmp(std::uint32_t left, std::uint32_t right)
{
	std::vector<std::uint8_t> pixels;
	for (int y = 0; y < 128; ++y) {
		for (int x = 0; x < 128; ++x) {
			const std::uint32_t c = x < 64 ? left : right;
			pixels.push_back(static_cast<std::uint8_t>(c));
			pixels.push_back(static_cast<std::uint8_t>(c >> 8));
			pixels.push_back(static_cast<std::uint8_t>(c >> 16));
		}
	}
	return MakeBmp(128, 128, 24, pixels);
}

void WriteText(const std::string& path, const std::string& text)
{
	WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

class WidgetDevice : public Render2DTest {
protected:
	void TearDown() override
	{
		// The minimap is a texture of this renderer.
		ClearMapCatalogue();
		CurrentChannelKind = 0;
		Render2DTest::TearDown();
	}
	// Pixels of the rectangle [x0, x1) x [y0, y1) that are exactly rgb.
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

TEST_F(WidgetDevice, ATextButtonDrawsTheColoursOfItsStateAndCentresItsLabel)
{
	for (std::int32_t state = 0; state < 3; ++state) {
		SCOPED_TRACE(state);
		CTextButton button(100, 100, 200, 40, "MMMM");
		const std::uint32_t fills[] = {0xFF800000, 0xFF008000, 0xFF000080};
		const std::uint32_t borders[] = {0xFFFF8000, 0xFF80FF00, 0xFF0080FF};
		const std::uint32_t texts[] = {0x00FFFF00, 0x1000FFFF, 0x80FF00FF};  // alpha forced to opaque
		for (int s = 0; s < 3; ++s) {
			button.fillColours[s] = fills[s];
			button.borderColours[s] = borders[s];
			button.textColours[s] = texts[s];
		}
		button.state = state;
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		button.Draw();
		EXPECT_EQ(renderer->textColor, texts[state] | 0xFF000000u);
		Finish();
		const std::uint32_t fill = fills[state] & 0xFFFFFF;
		const std::uint32_t border = borders[state] & 0xFFFFFF;
		const std::uint32_t text = texts[state] & 0xFFFFFF;
		EXPECT_EQ(At(110, 110), fill);
		EXPECT_EQ(At(100, 100), border);
		EXPECT_EQ(At(299, 139), border);
		EXPECT_EQ(At(200, 100), border);
		EXPECT_EQ(At(300, 120), CLEAR_RGB);
		EXPECT_EQ(At(200, 140), CLEAR_RGB);
		// The label starts at x 100 + (200 - 24) / 2 = 188; none of it left of that.
		EXPECT_GT(Count(188, 101, 220, 139, text), 0);
		EXPECT_EQ(Count(101, 101, 187, 139, text), 0);
	}
}

TEST_F(WidgetDevice, APushButtonIsWhiteWithARedLabelOnlyWhileItHasTheFocus)
{
	static const wchar_t LABEL[] = L"MMMM";
	for (const bool focused : {false, true}) {
		SCOPED_TRACE(focused);
		CIS* widget = CConsole::CreateAppended(20000, CButton::TYPE_CODE, 100, 100, 120, 30);
		ASSERT_NE(widget, nullptr);
		auto* button = static_cast<CButton*>(widget);
		button->labelBegin = LABEL;
		button->labelEnd = LABEL + 4;
		if (focused) {
			ASSERT_TRUE(CConsole::MoveFocus(button));
		}
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		button->Draw();
		EXPECT_EQ(renderer->textColor, 0xFFFFFFFFu);
		Finish();
		CConsole::Clear();
		// The box runs 3 pixels lower than the widget: from y 103 to 133.
		const std::uint32_t box = focused ? 0xFFFFFF : 0x000000;
		EXPECT_EQ(At(102, 105), box);
		EXPECT_EQ(At(100, 103), box);
		EXPECT_EQ(At(102, 102), CLEAR_RGB);
		EXPECT_EQ(At(219, 132), box);
		const std::uint32_t label = focused ? 0xFF0000 : 0xFFFFFF;
		EXPECT_GT(Count(130, 104, 190, 133, label), 0);
		EXPECT_EQ(Count(101, 104, 129, 133, label), 0);
	}
}

TEST_F(WidgetDevice, TheCheckBoxShowsItsMarkOnlyWhenChecked)
{
	for (const bool checked : {false, true}) {
		SCOPED_TRACE(checked);
		CCheckBox box;
		box.checked = checked;
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		box.Draw(400, 300);
		Finish();
		// The outline of (400, 301)-(410, 311), and inside it the two strokes when checked.
		EXPECT_NE(At(400, 306), CLEAR_RGB);
		EXPECT_NE(At(410, 306), CLEAR_RGB);
		EXPECT_NE(At(405, 301), CLEAR_RGB);
		const std::int32_t inside = 9 * 9 - Count(401, 302, 410, 311, CLEAR_RGB);
		if (checked) {
			EXPECT_GT(inside, 0);
			EXPECT_NE(At(405, 310), CLEAR_RGB);  // where the strokes meet
		} else {
			EXPECT_EQ(inside, 0);
		}
	}
}

TEST_F(WidgetDevice, TheCountingBarIsAsWideAsItHasGrown)
{
	cAnimationBox bar;
	bar.x = 200;
	bar.y = 400;
	bar.height = 22;
	bar.steps = 30;
	bar.barWidth = 12;
	bar.interval = 0x7FFFFFFF;  // no step during the test
	bar.SetColors(0xFFFF0000, 0xFF0000FF);
	bar.Draw();
	Finish();
	const std::int32_t row = 410;
	EXPECT_EQ(At(199, row), CLEAR_RGB);
	EXPECT_NE(At(200, row), CLEAR_RGB);
	EXPECT_NE(At(211, row), CLEAR_RGB);
	EXPECT_EQ(At(213, row), CLEAR_RGB);
	// Red at alpha 0x78 over the cleared frame: more red than the frame, never opaque.
	const std::uint32_t drawn = At(205, row);
	EXPECT_GT((drawn >> 16) & 0xFF, 0x10u);
	EXPECT_LT((drawn >> 16) & 0xFF, 0xFFu);
}

TEST_F(WidgetDevice, ALabelWiderThanItsTextButtonStartsLeftOfIt)
{
	CTextButton button(300, 200, 20, 30, "MMMMMMMMMM");  // 60 pixels: it starts at 300 - 20
	button.textColours[0] = 0xFFFFFF00;
	button.Draw();
	Finish();
	EXPECT_GT(Count(280, 195, 299, 240, 0xFFFF00), 0);
	EXPECT_EQ(Count(240, 195, 279, 240, 0xFFFF00), 0);
}

TEST_F(WidgetDevice, TheSelectedMinimapIsStretchedIntoItsBoxFromItsOwnFolder)
{
	struct Case {
		const char* what;
		bool terrain;
		std::uint32_t left, right;
	};
	const Case cases[] = {
		{"described", false, 0xFF0000, 0x0000FF},
		{"terrain entry", true, 0x00FF00, 0xFFFF00},
	};
	WriteText("maps/desert.json", "{\"players\":4}");
	WriteFileBytes("maps/desert.mmp", HalvesBmp(0xFF0000, 0x0000FF));
	WriteText("kvaro/maps/desert.fld", "terrain");
	WriteFileBytes("kvaro/maps/desert.mmp", HalvesBmp(0x00FF00, 0xFFFF00));
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		LoadMapCatalogue();
		ASSERT_EQ(MapCount(), 1u);
		MAPINFO* map = c.terrain ? FindMapByName(kr::RangeW(L"desert")) : MapAt(0);
		ASSERT_TRUE(SelectMap(map));
		ASSERT_NE(SelectedMapMinimap, nullptr);
		ASSERT_EQ(SelectedMapMinimap->frameCount, 1u);
		EXPECT_EQ(SelectedMapMinimap->frames[0].width, 128u);
		EXPECT_EQ(SelectedMapMinimap->frames[0].height, 128u);
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		DrawSelectedMinimap(141, 441, 168, 168, 0xFFFFFFFF);
		Finish();
		// The region runs from (141, 441) to (141 + 168 - 1, 441 + 168 - 1) exclusive, as the
		// renderer's region draw always has: the left half up to about 224, the right to 307.
		EXPECT_EQ(Count(141, 441, 220, 608, c.left), 79 * 167);
		EXPECT_EQ(Count(230, 441, 308, 608, c.right), 78 * 167);
		EXPECT_EQ(Count(130, 430, 141, 620, CLEAR_RGB), 11 * 190);
		EXPECT_EQ(Count(308, 430, 320, 620, CLEAR_RGB), 12 * 190);
		EXPECT_EQ(Count(141, 608, 308, 620, CLEAR_RGB), 167 * 12);
		EXPECT_EQ(Count(141, 430, 308, 441, CLEAR_RGB), 167 * 11);
	}
	// Without a selection nothing is drawn.
	ReleaseSelectedMap();
	EXPECT_EQ(SelectedMapMinimap, nullptr);
	renderer->ClearFrame();
	ASSERT_TRUE(renderer->BeginFrame());
	renderer->Begin2D();
	DrawSelectedMinimap(141, 441, 168, 168, 0xFFFFFFFF);
	Finish();
	EXPECT_EQ(Count(141, 441, 309, 609, CLEAR_RGB), 168 * 168);
}

TEST_F(WidgetDevice, TheMapSelectorShowsTheMinimapAndOnTheSpecialLobbyItsBlackBox)
{
	WriteText("maps/desert.json", "{\"players\":4}");
	WriteFileBytes("maps/desert.mmp", HalvesBmp(0xFF0000, 0xFF0000));
	LoadMapCatalogue();
	for (const std::int32_t kind : {11, 19}) {
		SCOPED_TRACE(kind);
		CurrentChannelKind = kind;
		SelectMap(MapAt(0));
		CBattleSel selector;
		selector.x = 100;
		selector.y = 385;
		selector.width = 290;
		selector.height = 60;
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		selector.Draw();
		Finish();
		EXPECT_EQ(Count(141, 441, 308, 608, 0xFF0000), 167 * 167);
		EXPECT_EQ(Count(96, 266, 295, 335, 0x000000), kind == 19 ? 199 * 69 : 0);
	}
}
