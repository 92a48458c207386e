// The push button on a real window, the light buttons' hit tests, the check box, the
// counting result bar with a fake tick, and the notice popup made by the factory.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FakeTick.h"
#include "Ui/Widgets/AnimationBox.h"
#include "Ui/Widgets/Buttons.h"
#include "Ui/Widgets/CheckBox.h"
#include "Ui/Widgets/PopupNoticeDlg.h"
#include "Ui/RecordingWindow.h"
#include "Ui/Widgets/ProbeWidget.h"

namespace {

// Checks the push button by the messages that reach a recording window, and the light buttons and
// the check box by setting their fields and asking for hits. The popup and the push button come
// from the widget factory by type code, while the others are plain objects. The counting bar has a
// fixture of its own with a fake tick: drawing is what advances the bar, so a test moves the tick
// first, calls Draw, and then reads width, text and colour.
LPARAM At(std::int32_t x, std::int32_t y)
{
	return static_cast<LPARAM>(static_cast<std::uint32_t>(y) << 16 | static_cast<std::uint16_t>(x));
}

}  // namespace

class Buttons : public WidgetListTest {};

TEST_F(Buttons, AReleasedButtonEndsTheProgramOrTypesAnEnterAndPassesTheMessageOn)
{
	struct Case {
		std::int32_t id;
		std::vector<std::pair<UINT, WPARAM>> received;
	};
	// Only the quit id ends the program; the other two ids, far apart, both type an Enter.
	const Case cases[] = {
		{CButton::QUIT_BUTTON_ID, {{WM_DESTROY, 0}}},
		{47, {{WM_CHAR, 13}}},
		{20000, {{WM_CHAR, 13}}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.id);
		RecordingWindow window(L"ButtonsTestWindow", WM_CHAR);
		ASSERT_NE(window.handle, nullptr);
		CIS* widget = CConsole::CreateAppended(c.id, CButton::TYPE_CODE, 10, 10, 80, 20);
		ASSERT_NE(widget, nullptr);
		auto* button = dynamic_cast<CButton*>(widget);
		ASSERT_NE(button, nullptr);
		EXPECT_EQ(button->id, c.id);
		EXPECT_EQ(button->typeCode, CButton::TYPE_CODE);

		// The press returns 0 and only marks the button. What the button does waits for the
		// release, so nothing has been received yet.
		EXPECT_EQ(button->OnMessage(window.handle, WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20)), 0);
		EXPECT_EQ(button->pressed, 1);
		EXPECT_TRUE(RecordingWindow::Received().empty());
		EXPECT_EQ(button->OnMessage(window.handle, WM_LBUTTONUP, 0, At(20, 20)), 0);
		EXPECT_EQ(button->pressed, 0);
		// The quit message arrives before the call returns; the Enter waits in the queue.
		if (c.id == CButton::QUIT_BUTTON_ID) {
			EXPECT_EQ(RecordingWindow::Received(), c.received);
		} else {
			EXPECT_TRUE(RecordingWindow::Received().empty());
		}
		// Delivers what is still queued. For the quit button the list must stay as it was, which
		// shows that no Enter was posted as well.
		window.TakePosted();
		EXPECT_EQ(RecordingWindow::Received(), c.received);
		EXPECT_EQ(button->OnMessage(window.handle, WM_MOUSEMOVE, 0, At(20, 20)), 0);
		// The button goes before the window it was sending to is closed at the end of the round.
		CConsole::Destroy(c.id);
	}
}

TEST_F(Buttons, TheHitTestIncludesTheRightAndBottomEdgesAndAClickNeedsThePress)
{
	struct Case {
		std::int32_t x, y, state;
		bool hit, clicked;
	};
	// With the corner at (10, 20) and a size of 30 by 40, the hit area is x 10 to 40 and y 20 to
	// 60, both ends included, so it is one point wider and taller than the size says.
	const Case cases[] = {
		{10, 20, 2, true, true},    // top-left corner
		{40, 60, 2, true, true},    // bottom-right corner, edges included
		{41, 60, 2, false, false},  // one right of it
		{40, 61, 2, false, false},  // one below it
		{9, 30, 2, false, false},
		{25, 40, 1, true, false},  // hovered, not pressed
		{25, 40, 0, true, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " state " << c.state);
		CImageButton button;
		button.x = 10;
		button.y = 20;
		button.width = 30;
		button.height = 40;
		// A click needs state 2 as well as a hit; states 0 and 1 are hit but not clicked.
		button.state = c.state;
		const CButtonBase& base = button;
		EXPECT_EQ(base.HitTest(c.x, c.y), c.hit);
		EXPECT_EQ(base.IsClicked(c.x, c.y), c.clicked);
	}
}

TEST_F(Buttons, LightButtonsStartWithTheirDefaults)
{
	CImageButton image;
	// Filled with other values first, so that the reset to -1 shows.
	image.frames[0] = 3;
	image.frames[2] = 5;
	CButtonBase& base = image;
	base.SetDefaults();
	EXPECT_EQ(image.frames[0], -1);
	EXPECT_EQ(image.frames[1], -1);
	EXPECT_EQ(image.frames[2], -1);
	// Without a sheet nothing is drawn, but the button moves.
	image.DrawAt(70, 80);
	EXPECT_EQ(image.x, 70);
	EXPECT_EQ(image.y, 80);

	const CTextButton text(1, 2, 30, 40, "OK");
	EXPECT_EQ(text.x, 1);
	EXPECT_EQ(text.height, 40);
	EXPECT_EQ(text.label, "OK");
	for (int s = 0; s < 3; ++s) {
		EXPECT_EQ(text.textColours[s], 0xD4D6E5FEu);
		EXPECT_EQ(text.fillColours[s], 0x501E3C68u);
		EXPECT_EQ(text.borderColours[s], 0x501E3C68u);
	}
	CTextButton copy;
	EXPECT_EQ(copy.width, 0);
	EXPECT_TRUE(copy.label.empty());
	// Changed in one colour and in the state, so that the assignment below has to carry over the
	// arrays and the base fields, not just the label.
	CTextButton changed = text;
	changed.fillColours[1] = 0xFF00FF00;
	changed.state = 1;
	copy = changed;
	EXPECT_EQ(copy.fillColours[1], 0xFF00FF00u);
	EXPECT_EQ(copy.state, 1);
	EXPECT_EQ(copy.label, "OK");
	EXPECT_EQ(copy.width, 30);

	ButtonMap map;
	// Key 2 goes in before key 1, yet the walk begins at 1: the map is ordered by key, not by
	// insertion.
	map[2].SetDefaults();
	map[1].frames[0] = 7;
	EXPECT_EQ(map.begin()->first, 1);
}

TEST_F(Buttons, TheCheckBoxIsHitWhereItWasLastDrawnAndItsOwnerTogglesIt)
{
	CCheckBox box;
	box.Draw(100, 50);  // no renderer: the place is stored all the same
	EXPECT_EQ(box.x, 100);
	EXPECT_EQ(box.y, 51);
	struct Case {
		std::int32_t x, y;
		bool hit;
	};
	// Drawn at y 50, the box is stored one lower. It covers x 100 to 110 and y 51 to 61, so row 50
	// misses and row 61 still hits.
	const Case cases[] = {{100, 51, true}, {110, 61, true}, {105, 50, false}, {111, 55, false}, {99, 55, false},
		{105, 62, false}};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
		EXPECT_EQ(box.HitTest(c.x, c.y), c.hit);
	}
	// The owner's press and release on the box toggle it; a release elsewhere does not.
	auto click = [&box](std::int32_t downX, std::int32_t upX) {
		// Row 55 is within the box's rows, so x alone decides the hit.
		if (box.HitTest(downX, 55))
			box.pressed = 1;
		if (box.pressed != 0 && box.HitTest(upX, 55))
			box.checked = !box.checked;
		// Cleared after a miss too, so that an old press cannot complete a later click.
		box.pressed = 0;
	};
	click(105, 105);
	EXPECT_TRUE(box.checked);
	click(105, 200);
	EXPECT_TRUE(box.checked);
	click(105, 101);
	EXPECT_FALSE(box.checked);
}

TEST_F(Buttons, TheNoticePopupIsMadeByTheFactoryAndKeepsItsId)
{
	CIS* widget = CConsole::CreateAppended(20111, CPopupNoticeDlg::TYPE_CODE, 1, 2, 3, 4);
	ASSERT_NE(widget, nullptr);
	auto* popup = dynamic_cast<CPopupNoticeDlg*>(widget);
	ASSERT_NE(popup, nullptr);
	EXPECT_EQ(popup->id, 20111);
	EXPECT_EQ(popup->typeCode, 60);
	EXPECT_EQ(popup->buttons.size(), 1u);  // its OK button
	EXPECT_FALSE(popup->checkBox.checked);
	EXPECT_EQ(popup->checkBox.x, 0);
	EXPECT_TRUE(popup->noticeText.empty());
	// The popup takes the press, and does so with no window handle.
	EXPECT_EQ(popup->OnMessage(nullptr, WM_LBUTTONDOWN, 0, 0), 1);
	// There is no result to compare; the call only has to return.
	popup->Draw();
}

class AnimationBox : public ::testing::Test {
protected:
	// A box reads the tick when it is made, so each test sets FakeTick::now before constructing
	// one.
	FakeTick tick;
};

TEST_F(AnimationBox, CountsUpOneStepAnIntervalAndStopsAtItsEnd)
{
	FakeTick::now = 1000;
	cAnimationBox box;
	EXPECT_EQ(box.lastStep, 1000u);
	// The bar moves 3 units a step, so 9 units make three steps, and 30 is reached in three steps
	// of 10.
	box.steps = 9;
	box.interval = 100;
	box.valueStep = 10;
	box.endValue = 30;
	box.SetColors(0xFF000000, 0xFF5A3C1E);  // red 90, green 60, blue 30 over 3 steps
	EXPECT_FLOAT_EQ(box.redStep, 30);
	EXPECT_FLOAT_EQ(box.greenStep, 20);
	EXPECT_FLOAT_EQ(box.blueStep, 10);
	// The alpha is the box's own: both colours passed in had 0xFF.
	EXPECT_EQ(box.colour.alpha, 0x78);
	struct Step {
		std::uint32_t now;
		std::int32_t barWidth;
		const char* text;
		std::uint8_t red;
	};
	// One box goes through all the rows, so their order matters. At 1150 only 50 ms have passed
	// since the step at 1100, and nothing moves.
	const Step steps[] = {
		{1099, 0, "0", 0},
		{1100, 3, "10", 30},
		{1150, 3, "10", 30},
		{1200, 6, "20", 60},
		{1300, 9, "30", 90},
		{1400, 9, "30", 90},  // full: the end state
		{9000, 9, "30", 90},
	};
	for (const Step& s : steps) {
		SCOPED_TRACE(s.now);
		FakeTick::now = s.now;
		box.Draw();
		EXPECT_EQ(box.barWidth, s.barWidth);
		EXPECT_STREQ(box.text, s.text);
		EXPECT_EQ(box.colour.red, s.red);
	}
	EXPECT_EQ(box.colour.green, 60);
	EXPECT_EQ(box.colour.blue, 30);
}

TEST_F(AnimationBox, CountsDownToItsEndValue)
{
	FakeTick::now = 0;
	cAnimationBox box;
	// Set before SetColors, which takes the starting colour according to the direction.
	box.direction = 1;
	box.steps = 9;
	box.interval = 10;
	box.value = 30;
	box.valueStep = -10;
	box.endValue = 0;
	box.SetColors(0x00102030, 0x00405060);
	EXPECT_EQ(box.colour.red, 0x40);  // counting down starts at the end colour
	// Counting down, the width runs below zero by 3 a step. The fourth draw finds the bar full at
	// -9 and the value at its end, so neither goes further.
	const std::int32_t widths[] = {-3, -6, -9, -9};
	const char* texts[] = {"20", "10", "0", "0"};
	for (int i = 0; i < 4; ++i) {
		SCOPED_TRACE(i);
		FakeTick::now += 10;
		box.Draw();
		EXPECT_EQ(box.barWidth, widths[i]);
		EXPECT_STREQ(box.text, texts[i]);
	}
	EXPECT_EQ(box.colour.red, 0x40);
	EXPECT_EQ(box.colour.blue, 0x60);
}

TEST_F(AnimationBox, StepsAcrossTheWrapOfTheTickCountOnlyWhenTheIntervalHasPassed)
{
	struct Case {
		std::uint32_t last, now;
		bool steps;
	};
	// The elapsed time is a 32-bit difference: from 0xFFFFFFC0 to 0x24 it is 0x64, or 100, across
	// the wrap. For the tick that went back the difference is 0xFFFFFFE0, which must count as -32
	// and not as a huge wait.
	const Case cases[] = {
		{0xFFFFFFC0u, 0xFFFFFFF0u, false},  // 48 ms: the sum last + interval wraps, the difference does not
		{0xFFFFFFC0u, 0x00000010u, false},  // 80 ms
		{0xFFFFFFC0u, 0x00000024u, true},   // 100 ms
		{0x00000010u, 0xFFFFFFF0u, false},  // the tick went back
		{5000, 5100, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << std::hex << c.last << " -> " << c.now);
		FakeTick::now = c.last;
		cAnimationBox box;
		box.steps = 30;
		box.interval = 100;
		box.valueStep = 1;
		box.endValue = 10;
		// Moved only after the box is made, so that lastStep holds the earlier tick.
		FakeTick::now = c.now;
		box.Draw();
		EXPECT_EQ(box.barWidth, c.steps ? 3 : 0);
		EXPECT_EQ(box.lastStep, c.steps ? c.now : c.last);
	}
}

TEST_F(AnimationBox, ZeroStepsBecomeOneWholeStepAndAHiddenZeroShowsNothing)
{
	FakeTick::now = 0;
	cAnimationBox box;
	// With steps still 0, this call raises them to 3, a single step, so each colour step is the
	// whole distance: 255, 128 and 64.
	box.SetColors(0x00000000, 0x00FF8040);
	EXPECT_EQ(box.steps, 3);
	EXPECT_FLOAT_EQ(box.redStep, 255);
	EXPECT_FLOAT_EQ(box.greenStep, 128);
	EXPECT_FLOAT_EQ(box.blueStep, 64);
	box.Draw();
	EXPECT_EQ(box.barWidth, 3);
	EXPECT_EQ(box.colour.red, 255);
	EXPECT_STREQ(box.text, "0");

	cAnimationBox hidden;
	// Affects only the value 0: the text is empty for it, while the 5 below is shown.
	hidden.showZero = false;
	hidden.Draw();
	EXPECT_STREQ(hidden.text, "");
	hidden.endValue = 5;  // a bar of no steps is full at once
	hidden.Draw();
	EXPECT_STREQ(hidden.text, "5");
}
