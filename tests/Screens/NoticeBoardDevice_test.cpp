// The notice board and the notice list dialog drawn on the real device and read back.
#include <gtest/gtest.h>

#include <cstdint>

#include "Net/Chat/ChatMessages.h"
#include "Render/Render2DTestSupport.h"
#include "Screens/NoticeBoard.h"
#include "Screens/NoticeDialog.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

class NoticeBoardDevice : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		NoticeBoardComplete = 0;
		NoticeLines.assign(20, "x");
	}
	void TearDown() override
	{
		NoticeBoardComplete = 0;
		NoticeLines.clear();
		NoticeTopIndex = -1;
		UiSpriteSet.Reset();
		Render2DTest::TearDown();
	}
	std::int32_t DrawnIn(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) const
	{
		std::int32_t n = 0;
		for (std::int32_t y = y1; y < y2; ++y)
			for (std::int32_t x = x1; x < x2; ++x)
				n += (At(x, y) & 0xFFFFFF) != CLEAR_RGB ? 1 : 0;
		return n;
	}
};

}  // namespace

TEST_F(NoticeBoardDevice, NothingBeforeTheLastLineThenTheFilledBoard)
{
	CGongziWnd board;
	board.x = 100;
	board.y = 50;
	board.width = 291;
	board.height = 240;
	board.Init(CGongziWnd::WINDOW_ID, CGongziWnd::TYPE_CODE);
	board.Draw();  // the board's last line has not come yet
	Finish();
	EXPECT_EQ(DrawnIn(90, 40, 400, 300), 0);
}

TEST_F(NoticeBoardDevice, CompleteBoardFillsItsBoxOnly)
{
	NoticeBoardComplete = 1;
	CGongziWnd board;
	board.x = 100;
	board.y = 50;
	board.width = 291;
	board.height = 240;
	board.Init(CGongziWnd::WINDOW_ID, CGongziWnd::TYPE_CODE);
	board.Draw();
	CScrollDlgBox dialog;
	dialog.x = 450;
	dialog.y = 40;
	dialog.width = 400;
	dialog.height = 330;
	dialog.Init(CScrollDlgBox::NOTICE_LIST_ID, CScrollDlgBox::TYPE_CODE);
	dialog.Draw();
	Finish();
	// The fill reaches from (x + 6, y + 6) to (x + w - 5, y + h - 4).
	EXPECT_NE(At(100 + 6, 50 + 200) & 0xFFFFFF, CLEAR_RGB);
	EXPECT_NE(At(100 + 280, 50 + 230) & 0xFFFFFF, CLEAR_RGB);
	EXPECT_EQ(At(100 + 3, 50 + 200) & 0xFFFFFF, CLEAR_RGB);
	EXPECT_EQ(At(100 + 291 - 2, 50 + 200) & 0xFFFFFF, CLEAR_RGB);
	EXPECT_EQ(At(100 + 200, 50 + 240 + 1) & 0xFFFFFF, CLEAR_RGB);
	// The list dialog's own, lighter fill covers its box.
	const std::uint32_t dialogFill = At(450 + 20, 40 + 300) & 0xFFFFFF;
	EXPECT_NE(dialogFill, CLEAR_RGB);
	EXPECT_EQ(At(450 + 3, 40 + 300) & 0xFFFFFF, CLEAR_RGB);
	EXPECT_EQ(At(450 + 400 + 2, 40 + 300) & 0xFFFFFF, CLEAR_RGB);
}
