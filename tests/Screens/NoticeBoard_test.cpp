/*
 * Drives the notice board, the notice list dialog and the notice popup by handing window messages
 * straight to their OnMessage, with no window and no renderer, then checks positions, pressed
 * states and scrolling. The board keeps its lines, its scroll index and the last drag position in
 * globals, which its fixture restores, while the list dialog holds its own scroll position. The
 * two count differently: the board's index is the newest line shown and falls as it scrolls to
 * older ones, the dialog's position starts at 0 and rises towards the end. Hit areas exist only
 * once a widget is laid out, so each test opens, lays out or draws it before pressing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Core/Data/CategoryEntryList.h"
#include "Core/Data/TextTable.h"
#include "Screens/NoticeBoard.h"
#include "Screens/NoticeDialog.h"
#include "Ui/Widgets/PopupNoticeDlg.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

// The coordinates are packed into 16 bits each, so a negative one arrives intact only if the
// widget reads it back as signed. The drag far above the dialog depends on this.
int Send(CIS& widget, UINT message, WPARAM wParam, std::int32_t x, std::int32_t y)
{
	return widget.OnMessage(nullptr, message, wParam, MAKELPARAM(x, y));
}

// The wheel's delta travels in the high word of wParam. The cast to WORD keeps the bits of a
// negative delta, and the low word says that no key or button is held.
WPARAM Wheel(short delta)
{
	return MAKEWPARAM(0, static_cast<WORD>(delta));
}

// The board as the channel-select screen opens it, over the given number of lines.
class BoardTest : public ::testing::Test {
protected:
	void Open(int lines)
	{
		// The lines have to be there before Init, which sets the scroll index and the thumb's
		// length from their number.
		NoticeLines.assign(static_cast<std::size_t>(lines), "line");
		board.x = 723;
		board.y = 12;
		board.width = 291;
		board.height = 240;
		board.Init(CGongziWnd::WINDOW_ID, CGongziWnd::TYPE_CODE);
	}
	void TearDown() override
	{
		NoticeLines.clear();
		// -1 is also the index that Init gives an empty board.
		NoticeTopIndex = -1;
		NoticeDragLastY = 0;
	}
	CGongziWnd board;
};

}  // namespace

TEST_F(BoardTest, InitPlacesArrowsAndTrackAndScrollsToTheNewest)
{
	Open(20);
	EXPECT_EQ(board.upArrowX, 723 + 291 - 31);
	EXPECT_EQ(board.upArrowY, 12 + 30);
	EXPECT_EQ(board.downArrowX, 723 + 291 - 31);
	EXPECT_EQ(board.downArrowY, 12 + 240 - 37);
	EXPECT_EQ(board.trackTop, 12 + 47);
	EXPECT_EQ(board.thumbY, 12 + 47);
	EXPECT_EQ(board.trackBottom, 12 + 240 - 40);
	EXPECT_EQ(NoticeTopIndex, 19);
	EXPECT_TRUE(board.thumbShown);
	// The track is 240 - 87 = 153 pixels long. 20 lines are 7 more than the 13 that fit, and each
	// takes 10 pixels off the thumb, which leaves 83.
	EXPECT_EQ(board.thumbLength, 240 - 87 - 70);
}

TEST_F(BoardTest, ScrollingStopsAtTheOldestPageAndTheNewestLine)
{
	Open(20);
	const std::int32_t lowest = board.trackBottom - board.thumbLength;
	for (int step = 1; step <= 7; ++step) {
		board.ScrollOlder();
		EXPECT_EQ(NoticeTopIndex, 19 - step);
		EXPECT_EQ(board.thumbY, board.trackTop + 10 * step);
	}
	EXPECT_EQ(board.thumbY, lowest);  // 7 extra lines of 10 pixels: exactly the travel
	// The eighth step finds no older line, so neither the index nor the thumb moves.
	board.ScrollOlder();
	EXPECT_EQ(NoticeTopIndex, 12);
	EXPECT_EQ(board.thumbY, lowest);
	// Two calls more than the 7 lines to go back, so the last two have to stop at the newest line.
	for (int step = 0; step < 9; ++step)
		board.ScrollNewer();
	EXPECT_EQ(NoticeTopIndex, 19);
	EXPECT_EQ(board.thumbY, board.trackTop);
}

// The down arrow leads to older lines and so lowers the index; the up arrow raises it. The line
// changes on release, and the press only marks the arrow.
TEST_F(BoardTest, ArrowsPressOnDownAndScrollOnRelease)
{
	Open(20);
	const std::int32_t ux = board.upArrowX, uy = board.upArrowY;
	const std::int32_t dx = board.downArrowX, dy = board.downArrowY;
	EXPECT_EQ(Send(board, WM_LBUTTONDOWN, MK_LBUTTON, dx + 19, dy + 14), 0);  // far corner included
	EXPECT_TRUE(board.downPressed);
	EXPECT_FALSE(board.upPressed);
	EXPECT_EQ(Send(board, WM_LBUTTONUP, 0, dx, dy), 0);
	EXPECT_FALSE(board.downPressed);  // a press shows only until the next message
	EXPECT_EQ(NoticeTopIndex, 18);
	// The arrow is 20 pixels wide: an offset of 19 still hits it and 20 does not.
	Send(board, WM_LBUTTONUP, 0, dx + 20, dy);  // just outside
	EXPECT_EQ(NoticeTopIndex, 18);
	Send(board, WM_LBUTTONDOWN, MK_LBUTTON, ux, uy);
	EXPECT_TRUE(board.upPressed);
	Send(board, WM_LBUTTONUP, 0, ux, uy);
	EXPECT_EQ(NoticeTopIndex, 19);
	Send(board, WM_MOUSEMOVE, 0, ux + 3, uy + 3);
	EXPECT_TRUE(board.upHovered);
	EXPECT_FALSE(board.downHovered);
}

// The sign of the delta gives the direction and its size is ignored: -240, two notches of a usual
// wheel, moves one line just as -120 does.
TEST_F(BoardTest, WheelScrollsOneLinePerMessage)
{
	Open(20);
	EXPECT_EQ(Send(board, WM_MOUSEWHEEL, Wheel(-240), 800, 100), 0);
	EXPECT_EQ(NoticeTopIndex, 18);
	Send(board, WM_MOUSEWHEEL, Wheel(-120), 800, 100);
	EXPECT_EQ(NoticeTopIndex, 17);
	Send(board, WM_MOUSEWHEEL, Wheel(120), 800, 100);
	EXPECT_EQ(NoticeTopIndex, 18);
}

TEST_F(BoardTest, DragMovesOneLinePerMoveInThePointersDirection)
{
	Open(20);
	const std::int32_t gripX = board.upArrowX + 5;
	// Held button away from the thumb: no drag.
	NoticeDragLastY = board.thumbY + 5;
	Send(board, WM_MOUSEMOVE, MK_LBUTTON, gripX, board.thumbY + board.thumbLength + 20);
	EXPECT_FALSE(board.dragging);
	EXPECT_EQ(NoticeTopIndex, 19);

	Send(board, WM_LBUTTONDOWN, MK_LBUTTON, gripX, board.thumbY + 5);
	EXPECT_TRUE(board.dragging);
	struct Step {
		std::int32_t y;
		std::int32_t index;
	};
	// Only the direction since the last move counts: from 200 to 201 is one line older, and so is
	// from 150 to 200. The repeated 200 moves nothing, and going back up to 100 leads one line
	// newer.
	const Step steps[] = {{150, 18}, {200, 17}, {200, 17}, {201, 16}, {100, 17}, {99, 18}};
	for (const Step& s : steps) {
		SCOPED_TRACE(s.y);
		Send(board, WM_MOUSEMOVE, MK_LBUTTON, gripX - 200, s.y);  // the drag may leave the thumb
		EXPECT_EQ(NoticeTopIndex, s.index);
		EXPECT_EQ(NoticeDragLastY, s.y);
	}
	// A move without the held button ends the drag and does not scroll, although the pointer has
	// travelled from 99 to 250.
	Send(board, WM_MOUSEMOVE, 0, gripX, 250);
	EXPECT_FALSE(board.dragging);
	EXPECT_EQ(NoticeTopIndex, 18);
}

TEST_F(BoardTest, FewLinesHideTheThumb)
{
	// 13 lines just fit the page, so there is nothing to scroll, and the index is still that of
	// the newest line.
	Open(13);
	EXPECT_FALSE(board.thumbShown);
	EXPECT_EQ(NoticeTopIndex, 12);
	Open(0);
	EXPECT_EQ(NoticeTopIndex, -1);
	board.Draw();  // no renderer, no lines: nothing to do and nothing to break
}

namespace {

// The list dialog as window 20120 with 400 x 330 at 312, 219 and its scroll bar laid out
// as drawing lays it out.
class DialogTest : public ::testing::Test {
protected:
	void Open(std::int32_t lines)
	{
		dialog.x = 312;
		dialog.y = 219;
		dialog.width = 400;
		dialog.height = 330;
		dialog.Init(CScrollDlgBox::NOTICE_LIST_ID, CScrollDlgBox::TYPE_CODE);
		dialog.lineCount = lines;
		// Comes last because the thumb's size and place depend on the line count set just before.
		Layout();
	}
	void Layout()
	{
		// The bar gets the text area's corner, a width of 350 and a height of 10 lines x 18 = 180
		// pixels, from which the expected button positions below are worked out.
		dialog.LayoutScrollBar(dialog.x + 30, dialog.y + 71, dialog.width - 50, dialog.linesPerPage * 18);
	}
	// Press and release both land 2 pixels inside the button, as it acts only when both hit it.
	// The position comes from the last layout.
	void Press(CScrollDlgBox::ScrollKey key)
	{
		const CImageButton& b = dialog.scrollButtons[key];
		Send(dialog, WM_LBUTTONDOWN, MK_LBUTTON, b.x + 2, b.y + 2);
		Send(dialog, WM_LBUTTONUP, 0, b.x + 2, b.y + 2);
	}
	CScrollDlgBox dialog;
};

}  // namespace

TEST_F(DialogTest, InitMakesOkAndScrollButtons)
{
	Open(20);
	EXPECT_EQ(dialog.scrollPosition, 0);
	EXPECT_EQ(dialog.linesPerPage, 10);
	ASSERT_EQ(dialog.okButtons.size(), 1u);
	EXPECT_EQ(dialog.okButtons[CScrollDlgBox::OK]->width, 42);
	EXPECT_EQ(dialog.okButtons[CScrollDlgBox::OK]->height, 20);
	EXPECT_EQ(dialog.scrollButtons.size(), 5u);
	EXPECT_EQ(dialog.scrollButtons[CScrollDlgBox::PAGE_UP].height, 18);
	EXPECT_EQ(dialog.scrollButtons[CScrollDlgBox::LINE_UP].height, 14);
	// Init can be repeated on an open dialog and must not add a second button each time.
	dialog.Init(CScrollDlgBox::NOTICE_LIST_ID, CScrollDlgBox::TYPE_CODE);  // again: still one OK button
	EXPECT_EQ(dialog.okButtons.size(), 1u);
}

// With 23 lines and 10 to a page the last position is 13. A page down from 5 would reach 15 and
// stops at 13; a page up from 3 would reach -7 and stops at 0.
TEST_F(DialogTest, PagesLinesAndWheelStayWithinTheList)
{
	Open(23);
	struct Case {
		std::int32_t from;
		CScrollDlgBox::ScrollKey key;
		std::int32_t to;
	};
	const Case cases[] = {
		{5, CScrollDlgBox::PAGE_DOWN, 13},
		{3, CScrollDlgBox::PAGE_UP, 0},
		{13, CScrollDlgBox::PAGE_UP, 3},
		{12, CScrollDlgBox::LINE_DOWN, 13},
		{13, CScrollDlgBox::LINE_DOWN, 13},
		{0, CScrollDlgBox::LINE_UP, 0},
		{4, CScrollDlgBox::LINE_UP, 3},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.from);
		dialog.scrollPosition = c.from;
		// The position was set behind the dialog's back, so the bar is laid out again to put the
		// thumb where it belongs before the press.
		Layout();
		Press(c.key);
		EXPECT_EQ(dialog.scrollPosition, c.to);
	}
	dialog.scrollPosition = 0;
	// The pointer at 0, 0 lies outside the dialog, yet the wheel message is still taken: the
	// result is 1 even when the list cannot move.
	EXPECT_EQ(Send(dialog, WM_MOUSEWHEEL, Wheel(120), 0, 0), 1);
	EXPECT_EQ(dialog.scrollPosition, 0);
	Send(dialog, WM_MOUSEWHEEL, Wheel(-120), 0, 0);
	EXPECT_EQ(dialog.scrollPosition, 1);
	// A press that is released elsewhere does nothing.
	const CImageButton& down = dialog.scrollButtons[CScrollDlgBox::LINE_DOWN];
	Send(dialog, WM_LBUTTONDOWN, MK_LBUTTON, down.x + 2, down.y + 2);
	Send(dialog, WM_LBUTTONUP, 0, down.x + 2, down.y - 30);
	EXPECT_EQ(dialog.scrollPosition, 1);
	EXPECT_EQ(dialog.scrollButtons[CScrollDlgBox::LINE_DOWN].state, CButtonBase::STATE_NORMAL);
}

TEST_F(DialogTest, ThumbSizeAndPlaceFollowTheList)
{
	Open(23);
	// 180 pixels less the four buttons (64): 116; (116 - 7) x 10 / 23 = 47.
	const CImageButton& thumb = dialog.scrollButtons[CScrollDlgBox::THUMB];
	EXPECT_EQ(thumb.height, 47 + 7);
	EXPECT_EQ(thumb.x, 312 + 30 + 350 - 23);
	// The thumb's range starts below PAGE_UP, 18 pixels high, and LINE_UP, 14 pixels high.
	EXPECT_EQ(thumb.y, 219 + 71 + 18 + 14);
	dialog.scrollPosition = 13;
	Layout();
	// At the last position the thumb has moved by its whole free travel, 116 - 54 = 62 pixels, and
	// ends where LINE_DOWN begins.
	EXPECT_EQ(thumb.y, 219 + 71 + 32 + 116 - 54);  // the whole travel at the end
	EXPECT_EQ(dialog.scrollButtons[CScrollDlgBox::PAGE_DOWN].y, 219 + 71 + 180 - 18);
	EXPECT_EQ(dialog.scrollButtons[CScrollDlgBox::LINE_DOWN].y, 219 + 71 + 180 - 32);
}

TEST_F(DialogTest, DragAddsSmallMovesUpToWholeLines)
{
	Open(23);
	const CImageButton& thumb = dialog.scrollButtons[CScrollDlgBox::THUMB];
	// Copied as numbers, because the thumb moves during the drag while the pointer positions are
	// meant from where it was gripped.
	const std::int32_t tx = thumb.x + 5;
	const std::int32_t ty = thumb.y + 5;
	Send(dialog, WM_MOUSEMOVE, 0, tx, ty);
	EXPECT_EQ(Send(dialog, WM_LBUTTONDOWN, MK_LBUTTON, tx, ty), 1);
	EXPECT_TRUE(dialog.dragging);
	// Travel 148 - 32 - 54 = 62 pixels for 13 lines: 4 pixels make no line, 5 more make one.
	EXPECT_EQ(Send(dialog, WM_MOUSEMOVE, MK_LBUTTON, tx, ty + 4), 0);
	EXPECT_EQ(dialog.scrollPosition, 0);
	// The 4 pixels of the move before are not lost: 9 x 13 / 62 is 1.9, so one whole line is
	// reached.
	Send(dialog, WM_MOUSEMOVE, MK_LBUTTON, tx, ty + 9);
	EXPECT_EQ(dialog.scrollPosition, 1);
	// Far beyond the travel, so the position has to stop at 13, and the next move back must stop
	// at 0 in the same way.
	Send(dialog, WM_MOUSEMOVE, MK_LBUTTON, tx, ty + 900);
	EXPECT_EQ(dialog.scrollPosition, 13);
	Send(dialog, WM_MOUSEMOVE, MK_LBUTTON, tx, ty - 900);
	EXPECT_EQ(dialog.scrollPosition, 0);
	Send(dialog, WM_LBUTTONUP, 0, tx, ty);
	EXPECT_FALSE(dialog.dragging);
}

TEST_F(DialogTest, ShortListHasNoThumbToDrag)
{
	Open(23);
	// A copy and not a reference, since Open lays the button out again for the short lists.
	const CImageButton thumbOfLongList = dialog.scrollButtons[CScrollDlgBox::THUMB];
	// 10 lines fill the page exactly and 3 leave it partly empty; neither can scroll.
	for (std::int32_t lines : {10, 3}) {
		SCOPED_TRACE(lines);
		Open(lines);
		dialog.scrollButtons[CScrollDlgBox::THUMB] = thumbOfLongList;  // even a stale hit area
		Send(dialog, WM_LBUTTONDOWN, MK_LBUTTON, thumbOfLongList.x + 5, thumbOfLongList.y + 5);
		EXPECT_FALSE(dialog.dragging);
		Send(dialog, WM_MOUSEWHEEL, Wheel(-120), 0, 0);
		EXPECT_EQ(dialog.scrollPosition, 0);
	}
}

TEST(NoticeEntryLineTest, FlagWinsOverCategory)
{
	std::FILE* table = std::tmpfile();
	ASSERT_NE(table, nullptr);
	// Each row is a text number, a tab and the text, in which \v stands where the entry's own text
	// goes. The different first letters show which row was chosen: F for a flagged entry, A for
	// category 100, B for 101 and O for the others.
	std::fputs("2302\tF[\\v]\n2303\tO[\\v]\n2307\tA[\\v]\n2308\tB[\\v]\n", table);
	// The rows were written through the same handle, so the reader would otherwise start at the
	// end and find nothing.
	std::rewind(table);
	GameTextTable.Read(table);
	std::fclose(table);
	struct Case {
		std::int32_t category;
		bool flagged;
		const wchar_t* line;
	};
	const Case cases[] = {
		{100, true, L"F[x]"}, {32, true, L"F[x]"}, {100, false, L"A[x]"}, {101, false, L"B[x]"}, {32, false, L"O[x]"},
		{103, false, L"O[x]"},
	};
	for (const Case& c : cases)
		EXPECT_EQ(NoticeEntryLine(c.category, c.flagged, "x", 1), c.line) << c.category << " " << c.flagged;
	// The line stays within 255 units whatever the entry's text.
	const std::string longText(400, 'z');
	// The 400 letters and the row's own characters together are cut to 255.
	EXPECT_EQ(NoticeEntryLine(32, false, longText.data(), longText.size()).size(), 255u);
}

TEST(NoticePopupTest, OkClosesAndTheBoxTogglesOnARelease)
{
	CPopupNoticeDlg popup;
	popup.x = 100;
	popup.y = 100;
	popup.width = 300;
	popup.height = 200;
	popup.Init(20130, CPopupNoticeDlg::TYPE_CODE);
	// Needed before any press, because drawing is what gives the check box its place.
	popup.Draw();  // places the check box at (140, 151) even without a renderer
	EXPECT_EQ(popup.checkBox.x, 140);
	EXPECT_EQ(popup.checkBox.y, 151);

	struct Case {
		const char* what;
		std::int32_t downX, downY, upX, upY;
		bool checked;
	};
	// The state carries over from case to case: the first click ticks the box and the second
	// clears it. The last two must leave it clear, as a toggle needs both the press and the
	// release on the box.
	const Case cases[] = {
		{"press and release on the box", 140, 151, 150, 161, true},
		{"again: back", 145, 155, 145, 155, false},
		{"release elsewhere", 145, 155, 200, 155, false},
		{"press elsewhere, release on it", 200, 155, 145, 155, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_EQ(Send(popup, WM_LBUTTONDOWN, MK_LBUTTON, c.downX, c.downY), 1);
		EXPECT_EQ(Send(popup, WM_LBUTTONUP, 0, c.upX, c.upY), 1);
		EXPECT_EQ(popup.checkBox.checked, c.checked);
		EXPECT_EQ(popup.checkBox.pressed, 0);
	}
	EXPECT_FALSE(popup.closeRequested);
	const CImageButton& ok = popup.buttons[CPopupNoticeDlg::OK];
	// The button is centred: half the width of 300 less half its own 42 pixels.
	EXPECT_EQ(ok.x, 100 + 150 - 21);
	EXPECT_EQ(ok.y, 100 + 200 - 40);
	EXPECT_EQ(Send(popup, WM_MOUSEMOVE, 0, ok.x + 1, ok.y + 1), 0);
	EXPECT_EQ(ok.state, CButtonBase::STATE_HOVER);
	Send(popup, WM_LBUTTONDOWN, MK_LBUTTON, ok.x + 1, ok.y + 1);
	// Released one pixel away from the press but on the same button, which is enough to ask for
	// closing.
	Send(popup, WM_LBUTTONUP, 0, ok.x + 2, ok.y + 2);
	EXPECT_TRUE(popup.closeRequested);
	EXPECT_EQ(ok.state, CButtonBase::STATE_NORMAL);
	EXPECT_EQ(Send(popup, WM_KEYDOWN, VK_RETURN, 0, 0), 0);
}
