// The overlay routines: the room-block numbers as a table, and on the real device the
// status message box's backdrop and inner box and the drag-selection rectangle, which the
// guild square, a waiting command and a dragged skill box keep away.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "Fs/Input/BattleInput.h"
#include "Render/Render2DTestSupport.h"
#include "Screens/OverlayUtils.h"
#include "Screens/ScreenState.h"
#include "Ui/Components/InputRouting.h"

// Two plain tests check number tables; the remaining tests draw through a device fixture and read
// single pixels back. Each device test sets global screen and pointer state, passes one overlay
// call to the fixture's Draw, then compares pixels inside and just outside the expected shape with
// the clear colour. State must be set before Draw, because the overlays take no arguments and read
// it while drawing. TearDown resets the globals so no test sees another's screen or pointer.
TEST(RoomBlockStart, GivesTheFirstNumberOfEachBlockOfTwenty)
{
	struct Case {
		std::int32_t n;
		std::int32_t start;
	};
	// Ordinary blocks start at n / 20 * 20 + 1, so 39 gives 1 * 20 + 1 = 21. The exceptions are 0
	// and 201 to 219, which give -1, although 200 itself still gives 201.
	const Case cases[] = {
		{0, -1}, {1, 1}, {19, 1}, {20, 21}, {39, 21}, {40, 41}, {199, 181}, {200, 201},
		{201, -1}, {205, -1}, {219, -1}, {220, 221}, {239, 221}, {240, 241},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.n);
		EXPECT_EQ(RoomBlockStart(c.n), c.start);
	}
}

TEST(ExperiencePercent, FollowsTheLevelCurve)
{
	struct Case {
		std::int32_t level, experience;
		double percent;
	};
	// Level 0 yields 0 whatever the experience. The level 99 row halves an odd number as an
	// integer, giving 14613992, so the result falls about 1.7e-6 short of 50; the 1e-6 tolerance
	// can tell the two apart.
	const Case cases[] = {
		{0, 123456, 0},
		{1, 11213233, 100},             // level 1 needs 11213233
		{99, 29227985 / 2, 49.9999982893},
		{100, 5000, 50},                // level 100 needs 10000
		{110, 1210000, 100},
		{110, 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.level);
		EXPECT_NEAR(ExperiencePercent(c.level, c.experience), c.percent, 1e-6);
	}
}

namespace {

class OverlayDevice : public Render2DTest {
protected:
	void TearDown() override
	{
		ScreenState = 0;
		InputState = SharedInputState{};
		MousePosition = {0, 0};
		TargetingMode = 0;
		SkillBoxDragging = 0;
		Render2DTest::TearDown();
	}
	void Draw(const std::function<void()>& draw)
	{
		renderer->ClearFrame();
		// A failed assertion here leaves only this helper, so the calling test carries on with
		// nothing drawn.
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		draw();
		Finish();
	}
};

}  // namespace

TEST_F(OverlayDevice, TheStatusMessageBoxHasItsBackdropAndInnerBox)
{
	Draw([] { DrawStatusMessageBox(); });
	const std::uint32_t backdrop = At(382, 306);
	const std::uint32_t inner = At(450, 350);
	EXPECT_NE(backdrop, CLEAR_RGB);
	EXPECT_NE(inner, CLEAR_RGB);
	EXPECT_NE(inner, backdrop);
	// The inner box's colour 0xDD141E27 mostly covers what is under it.
	EXPECT_NEAR(static_cast<int>((inner >> 16) & 0xFF), 0x14, 6);
	// These four probes lie left, above, right and below the box. With the backdrop hit at (382,
	// 306), they pin its top left corner to within three pixels.
	EXPECT_EQ(At(379, 306), CLEAR_RGB);
	EXPECT_EQ(At(382, 303), CLEAR_RGB);
	EXPECT_EQ(At(646, 400), CLEAR_RGB);
	EXPECT_EQ(At(500, 470), CLEAR_RGB);
}

TEST_F(OverlayDevice, TheDragRectangleIsDrawnOnlyForABoxSelection)
{
	struct Case {
		const char* what;
		int screen;
		bool held;
		std::int32_t targeting;
		std::uint8_t skillBox;
		bool drawn;
	};
	const Case cases[] = {
		{"dragging in battle", SCREEN_BATTLE, true, 0, 0, true},
		{"button up", SCREEN_BATTLE, false, 0, 0, false},
		{"guild square", SCREEN_GUILD_SQUARE, true, 0, 0, false},
		{"a command waits for its target", SCREEN_BATTLE, true, 1, 0, false},
		{"the skill box is dragged", SCREEN_BATTLE, true, 0, 1, false},
	};
	// All four inputs are assigned on each pass, so no case inherits a value from the one before.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ScreenState = c.screen;
		InputState.leftHeld = c.held;
		TargetingMode = c.targeting;
		SkillBoxDragging = c.skillBox;
		// Dragged up and to the left of the press point: the rectangle is the same.
		InputState.leftPress = {400, 300};
		// The corners span x 200 to 400 and y 150 to 300, so (300, 225) is the centre and (200,
		// 225) lies on the left edge.
		MousePosition = {200, 150};
		Draw([] { DrawDragSelectRect(); });
		const std::uint32_t inside = At(300, 225);
		if (c.drawn) {
			EXPECT_NE(inside, CLEAR_RGB);
			EXPECT_GT((inside >> 16) & 0xFF, 0x10u);  // red blended at half strength
			EXPECT_LT((inside >> 16) & 0xFF, 0xFFu);
			EXPECT_NE(At(200, 225), CLEAR_RGB);
		} else {
			EXPECT_EQ(inside, CLEAR_RGB);
		}
		EXPECT_EQ(At(190, 225), CLEAR_RGB);
		EXPECT_EQ(At(410, 225), CLEAR_RGB);
		EXPECT_EQ(At(300, 140), CLEAR_RGB);
	}
}

TEST_F(OverlayDevice, TheStatusAreaHoverMarkFollowsThePointerInBattle)
{
	ScreenState = SCREEN_BATTLE;
	struct Case {
		std::int32_t dx, dy;
		bool hovered;
	};
	// Edges included; one pixel outside is not.
	const Case cases[] = {{0, 0, true}, {10, 10, true}, {-1, 0, false}, {0, -1, false}};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
		// This draw comes before the bounds are read, so the pointer is placed against the area as
		// drawn; the second draw then evaluates hovering at the new position.
		Draw([] { DrawLevelIndicator(); });
		MousePosition = {HudStatusArea.x1 + c.dx, HudStatusArea.y1 + c.dy};
		Draw([] { DrawLevelIndicator(); });
		EXPECT_EQ(HudStatusArea.hovered, c.hovered);
		EXPECT_LT(HudStatusArea.x1, HudStatusArea.x2);
	}
	// The far corner counts as inside too: x2 is hovered, x2 + 1 is not.
	MousePosition = {HudStatusArea.x2, HudStatusArea.y2};
	Draw([] { DrawLevelIndicator(); });
	EXPECT_TRUE(HudStatusArea.hovered);
	MousePosition = {HudStatusArea.x2 + 1, HudStatusArea.y2};
	Draw([] { DrawLevelIndicator(); });
	EXPECT_FALSE(HudStatusArea.hovered);
}

TEST_F(OverlayDevice, TheHoverBoxesShowOnlyOverTheirAreas)
{
	ScreenState = SCREEN_LOBBY;
	struct Case {
		const char* what;
		std::int32_t x, y;
		bool experience, idle;
	};
	// The experience box fills (654, 35)-(774, 80); the idle box ends at (1024, 80).
	const Case cases[] = {
		{"experience, top left", 667, 8, true, false},
		{"experience, bottom right", 707, 27, true, false},
		{"left of the button", 666, 8, false, false},
		{"below the button", 707, 28, false, false},
		{"idle meter, top left", 990, 19, false, true},
		{"idle meter, bottom right", 1008, 37, false, true},
		{"right of the idle meter", 1009, 30, false, false},
		{"above the idle meter", 1000, 18, false, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		MousePosition = {c.x, c.y};
		Draw([] { DrawLevelIndicator(); });
		// Comparing with the flag also proves the other box absent. (656, 37) is two pixels inside
		// the experience box's corner and (652, 37) two pixels left of it.
		EXPECT_EQ(At(656, 37) != CLEAR_RGB, c.experience);
		EXPECT_EQ(At(652, 37), CLEAR_RGB);
		EXPECT_EQ(At(1020, 60) != CLEAR_RGB, c.idle);
		EXPECT_EQ(At(1020, 54), CLEAR_RGB);
	}
}
