// The generic dialog: the kind each type code gives, the exit question that takes over what
// the player opens while it is pending (but not what the server opens), the tiles of the
// standard frame, and the frame, its fill and the colour tags on the real device.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Render/Render2DTestSupport.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

struct KindCase {
	std::int32_t code;
	DialogKind kind;        // while no exit is asked for
	DialogKind whileExit;   // while ExitRequested is set
};

constexpr KindCase KIND_CASES[] = {
	{38, DialogKind::YesNo, DialogKind::ExitConfirm},
	{39, DialogKind::SystemMenu, DialogKind::ExitConfirm},
	{40, DialogKind::Invitation, DialogKind::Invitation},
	{41, DialogKind::InputDialog, DialogKind::ExitConfirm},
	{42, DialogKind::GuildConfirm, DialogKind::ExitConfirm},
	{43, DialogKind::ActionConfirm, DialogKind::ExitConfirm},
	{44, DialogKind::InfoBox, DialogKind::ExitConfirm},
	{45, DialogKind::ReplayEnd, DialogKind::ExitConfirm},
	{53, DialogKind::RoomCountdown, DialogKind::RoomCountdown},
	{56, DialogKind::ReplayFile, DialogKind::ExitConfirm},
	{0, DialogKind::YesNo, DialogKind::ExitConfirm},
	{99, DialogKind::YesNo, DialogKind::ExitConfirm},
};

class CDlgBoxTest : public ::testing::Test {
protected:
	void SetUp() override { ExitRequested = 0; }
	void TearDown() override
	{
		ExitRequested = 0;
		CConsole::Clear();
	}
};

}  // namespace

TEST_F(CDlgBoxTest, InitGivesTheKindOfTheTypeCodeAndResetsThePressState)
{
	for (bool exitAsked : {false, true}) {
		for (const KindCase& c : KIND_CASES) {
			SCOPED_TRACE(testing::Message() << "code " << c.code << " exit " << exitAsked);
			ExitRequested = exitAsked ? 1 : 0;
			CDlgBox dialog;
			dialog.selection = 5;
			dialog.okPressed = dialog.cancelPressed = dialog.okHover = dialog.cancelHover = dialog.editActive = 1;
			dialog.Init(20054, c.code);
			EXPECT_EQ(dialog.kind, exitAsked ? c.whileExit : c.kind);
			EXPECT_EQ(dialog.selection, -1);
			EXPECT_EQ(dialog.okPressed + dialog.cancelPressed + dialog.okHover + dialog.cancelHover + dialog.editActive, 0);
			EXPECT_EQ(dialog.id, 20054);
			EXPECT_EQ(dialog.typeCode, c.code);
			// Making a dialog never answers the exit question.
			EXPECT_EQ(ExitRequested, exitAsked ? 1 : 0);
		}
	}
}

// The invitation must still decline and the countdown still time out by themselves while
// the exit question is pending: they keep their kinds when the server opens them then.
TEST_F(CDlgBoxTest, ServerOpenedDialogsKeepTheirKindWhileTheExitIsAsked)
{
	ExitRequested = 1;
	struct Opened {
		std::int32_t id;
		std::int32_t code;
		DialogKind kind;
	};
	const Opened opened[] = {{20056, 40, DialogKind::Invitation}, {20062, 53, DialogKind::RoomCountdown},
		{20057, 42, DialogKind::ExitConfirm}};
	for (const Opened& o : opened) {
		SCOPED_TRACE(o.id);
		auto* dialog = dynamic_cast<CDlgBox*>(CConsole::CreateAppended(o.id, o.code, 445, 334, 64, 32));
		ASSERT_NE(dialog, nullptr);
		EXPECT_EQ(dialog->kind, o.kind);
	}
}

TEST(DialogFrameTiles, EdgeTilesStartAtTheCornersAndNeedASideOfAtLeast121)
{
	struct Case {
		std::int32_t width;
		std::int32_t height;
		std::size_t across;  // tiles on the top edge (the bottom edge has as many)
		std::size_t down;    // tiles on the left side (the right side has as many)
	};
	const Case cases[] = {{136, 136, 1, 1}, {121, 121, 1, 1}, {120, 120, 0, 0}, {136, 120, 1, 0}, {120, 136, 0, 1},
		{152, 151, 2, 1}, {210, 178, 5, 3}, {182, 142, 3, 1}, {100, 60, 0, 0}};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
		const std::int32_t x = 10;
		const std::int32_t y = 20;
		const std::vector<DialogFrameTile> tiles = DialogFrameTiles(x, y, c.width, c.height);
		std::vector<DialogFrameTile> top, bottom, left, right, corners;
		for (const DialogFrameTile& t : tiles) {
			if (t.frame == 8)
				(t.y == y + 4 ? top : bottom).push_back(t);
			else if (t.frame == 9)
				(t.x == x + 4 ? left : right).push_back(t);
			else
				corners.push_back(t);
		}
		EXPECT_EQ(top.size(), c.across);
		EXPECT_EQ(bottom.size(), c.across);
		EXPECT_EQ(left.size(), c.down);
		EXPECT_EQ(right.size(), c.down);
		for (std::size_t i = 0; i < top.size(); ++i) {
			EXPECT_EQ(top[i].x, x + 68 + 16 * static_cast<std::int32_t>(i));
			EXPECT_EQ(bottom[i].x, top[i].x);
			EXPECT_EQ(bottom[i].y, y + c.height - 7);
		}
		for (std::size_t j = 0; j < left.size(); ++j) {
			EXPECT_EQ(left[j].y, y + 68 + 16 * static_cast<std::int32_t>(j));
			EXPECT_EQ(right[j].y, left[j].y);
			EXPECT_EQ(right[j].x, x + c.width - 6);
		}
		// The corners come last, over the edges.
		ASSERT_EQ(corners.size(), 4u);
		ASSERT_GE(tiles.size(), 4u);
		const std::vector<DialogFrameTile> last(tiles.end() - 4, tiles.end());
		const DialogFrameTile expected[] = {{4, x, y}, {6, x, y + c.height - 68}, {5, x + c.width - 67, y},
			{7, x + c.width - 67, y + c.height - 68}};
		for (std::size_t k = 0; k < 4; ++k) {
			EXPECT_EQ(last[k].frame, expected[k].frame);
			EXPECT_EQ(last[k].x, expected[k].x);
			EXPECT_EQ(last[k].y, expected[k].y);
		}
	}
}

namespace {

constexpr std::uint32_t SHEET_WHITE = 0xFFFFFFFF;
constexpr std::uint32_t FILL = 0xFF00FF00;

class DialogFrameDevice : public Render2DTest {
protected:
	void TearDown() override
	{
		UiSpriteSet.Reset();
		Render2DTest::TearDown();
	}
	// "popup-1.BMP" as a white sheet cut like the real one's frames 4 to 9.
	void InstallPopupSheet()
	{
		G3DTexture* sheet = MakeSheet("popup-1.BMP", 128, 128, SHEET_WHITE);
		struct FrameRect rects[18] = {};
		for (std::uint32_t i = 4; i <= 7; ++i)
			rects[i] = {0, 0, 68, 68};
		rects[8] = {0, 0, 16, 5};
		rects[9] = {0, 0, 5, 16};
		sheet->SetFrames(18, rects);
		UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::Popup1)] = sheet;
	}
};

}  // namespace

TEST_F(DialogFrameDevice, TheFillLeavesTheBorderToTheSpritesAndTheCornersAndEdgesShow)
{
	InstallPopupSheet();
	// A frame of 300 x 200 at 100, 100: corners over 100..168 and 333..401 across, 100..168
	// and 232..300 down; the top edge's tiles at y 104..108, the left side's at x 104..108.
	DrawDialogFrame(100, 100, 300, 200, FILL);
	Finish();
	EXPECT_EQ(At(250, 200), 0x00FF00u) << "the fill inside";
	EXPECT_EQ(At(250, 110), 0x00FF00u) << "the fill under the top edge";
	EXPECT_EQ(At(250, 106), 0xFFFFFFu) << "the top edge tile over the fill";
	EXPECT_EQ(At(250, 103), CLEAR_RGB) << "above the top edge";
	EXPECT_EQ(At(102, 102), 0xFFFFFFu) << "the top-left corner";
	EXPECT_EQ(At(398, 297), 0xFFFFFFu) << "the bottom-right corner";
	EXPECT_EQ(At(106, 200), 0xFFFFFFu) << "the left side tile";
	EXPECT_EQ(At(102, 200), CLEAR_RGB) << "left of the side tile, between the corners";
	EXPECT_EQ(At(99, 200), CLEAR_RGB) << "left of the frame";
	EXPECT_EQ(At(250, 299), CLEAR_RGB) << "below the bottom edge tile";
}

TEST_F(DialogFrameDevice, WithoutItsSheetOnlyTheFillShowsInsideTheBorder)
{
	DrawDialogFrame(100, 100, 300, 200, FILL);
	Finish();
	EXPECT_EQ(At(250, 200), 0x00FF00u);
	EXPECT_EQ(At(107, 107), 0x00FF00u);
	EXPECT_EQ(At(104, 200), CLEAR_RGB);
	EXPECT_EQ(At(250, 104), CLEAR_RGB);
	EXPECT_EQ(At(397, 200), CLEAR_RGB);
	EXPECT_EQ(At(250, 298), CLEAR_RGB);
}

TEST_F(DialogFrameDevice, ColourTagsHaveTheirColoursAndTagThreeDrawsNothing)
{
	DrawColourTag(10, 10, 0);
	DrawColourTag(30, 10, 1);
	DrawColourTag(50, 10, 2);
	DrawColourTag(70, 10, 3);
	Finish();
	EXPECT_EQ(At(13, 15), 0x367BA5u);
	EXPECT_EQ(At(33, 15), 0xA63A35u);
	EXPECT_EQ(At(53, 15), 0x35A635u);
	EXPECT_EQ(At(73, 15), CLEAR_RGB);
	EXPECT_EQ(At(17, 15), CLEAR_RGB) << "6 pixels wide";
}
