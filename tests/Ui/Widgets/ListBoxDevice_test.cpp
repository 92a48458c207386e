// The list box, the number box and the quest panel drawn on the real device and read back.
#include <gtest/gtest.h>

#include <cstdint>

#include "Fs/QuestCatalogue.h"
#include "Render/Render2DTestSupport.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Widgets/CListBox.h"
#include "Ui/Widgets/CNumBox.h"
#include "Ui/Widgets/CQuestSel.h"
#include "Ui/Widgets/CWRoomMode.h"
#include "Ui/Widgets/ProbeWidget.h"

namespace {

class ListBoxDevice : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		CConsole::Clear();
	}
	void TearDown() override
	{
		CConsole::Clear();
		UiSpriteSet.Reset();
		Render2DTest::TearDown();
	}
	// The colour in the middle of row `row` of a list at (lx, ly), dx pixels in.
	std::uint32_t RowColour(const CIS& list, std::int32_t row, std::int32_t dx) const
	{
		return At(list.x + dx, list.y + 18 * row + 9) & 0xFFFFFF;
	}
};

}  // namespace

TEST_F(ListBoxDevice, TheReplayListHighlightsTheSelectedRowLeftOfItsArrowColumn)
{
	auto* list = dynamic_cast<CListBox*>(
		CConsole::CreateAppended(CListBox::REPLAY_LIST, CListBox::TYPE_CODE, 374, 302, 277, 108));
	ASSERT_NE(list, nullptr);
	list->selected = 2;
	list->Draw();
	Finish();
	const std::uint32_t background = RowColour(*list, 0, 40);
	const std::uint32_t highlight = RowColour(*list, 2, 40);
	EXPECT_NE(background, CLEAR_RGB);
	EXPECT_NE(highlight, background);
	for (std::int32_t row : {0, 1, 3, 4, 5}) {
		SCOPED_TRACE(row);
		EXPECT_EQ(RowColour(*list, row, 40), background);
	}
	// The highlight covers the row up to the arrow column and not the column itself.
	EXPECT_EQ(RowColour(*list, 2, 277 - 22), highlight);
	const std::uint32_t column = RowColour(*list, 2, 277 - 10);
	EXPECT_NE(column, highlight);
	EXPECT_EQ(RowColour(*list, 4, 277 - 10), column);
	EXPECT_NE(column, background);
	// Nothing outside the list.
	EXPECT_EQ(At(list->x - 2, list->y + 9) & 0xFFFFFF, CLEAR_RGB);
	EXPECT_EQ(At(list->x + 40, list->y + 108 + 2) & 0xFFFFFF, CLEAR_RGB);
}

TEST_F(ListBoxDevice, ThePlayerListHighlightMovesWithTheSelection)
{
	auto* list = dynamic_cast<CListBox*>(CConsole::CreateAppended(CListBox::PLAYER_LIST, CListBox::TYPE_CODE, 429, 257, 127, 196));
	ASSERT_NE(list, nullptr);
	list->OnMessage(nullptr, WM_LBUTTONUP, 0, MAKELPARAM(440, 257 + 4 * 18 + 3));
	EXPECT_EQ(list->selected, 4);
	list->Draw();
	Finish();
	const std::uint32_t highlight = RowColour(*list, 4, 60);
	for (std::int32_t row : {0, 3, 5, 9}) {
		SCOPED_TRACE(row);
		EXPECT_NE(RowColour(*list, row, 60), highlight);
		EXPECT_NE(RowColour(*list, row, 60), CLEAR_RGB);
	}
	// The whole row width is highlighted.
	EXPECT_EQ(RowColour(*list, 4, 2), highlight);
	EXPECT_EQ(RowColour(*list, 4, 125), highlight);
}

TEST_F(ListBoxDevice, TheCheckBoxDrawsItsFieldAndAListOfAnotherIdDrawsNothing)
{
	auto* box = dynamic_cast<CNumBox*>(CConsole::CreateAppended(CNumBox::LEVEL_CHECK, CNumBox::TYPE_CODE, 443, 425, 16, 16));
	CIS* other = CConsole::CreateAppended(20999, CListBox::TYPE_CODE, 100, 100, 100, 100);
	ASSERT_NE(box, nullptr);
	ASSERT_NE(other, nullptr);
	box->Draw();
	other->Draw();
	Finish();
	EXPECT_NE(At(443 + 8, 425 + 8) & 0xFFFFFF, CLEAR_RGB);
	EXPECT_EQ(At(443 + 20, 425 + 8) & 0xFFFFFF, CLEAR_RGB);
	EXPECT_EQ(At(150, 150) & 0xFFFFFF, CLEAR_RGB);
}

namespace {

class QuestPanelDevice : public ListBoxDevice {
protected:
	void TearDown() override
	{
		ClearQuestCatalogue();
		CurrentQuestStage = 0;
		SelectedQuest = 0;
		ListBoxDevice::TearDown();
	}
	// True when a pixel of rows [top, bottom) within the panel's columns was drawn.
	bool Drawn(std::int32_t top, std::int32_t bottom) const
	{
		for (std::int32_t py = top; py < bottom; ++py) {
			for (std::int32_t px = 121; px < 121 + 262; ++px) {
				if ((At(px, py) & 0xFFFFFF) != CLEAR_RGB)
					return true;
			}
		}
		return false;
	}
	static void OneQuest(const wchar_t* objective)
	{
		ClearQuestCatalogue();
		QUESTINFO quest;
		quest.name.Append(kr::RangeW(L"Name"));
		quest.objective.Append(kr::RangeW(objective));
		quest.tip.Append(kr::RangeW(L"Tip"));
		QuestStage stage;
		stage.PushBack(quest);
		QuestStages.PushBack(std::move(stage));
	}
};

}  // namespace

TEST_F(QuestPanelDevice, ThePanelWritesTheObjectiveAndTheTipAtTheirOwnLines)
{
	OneQuest(L"Win\nAll");
	CIS* panel = CConsole::CreateAtFront(CQuestSel::QUEST_PANEL, CQuestSel::TYPE_CODE, 121, 179, 262, 32);
	ASSERT_NE(panel, nullptr);
	panel->Draw();
	Finish();
	// Text stands on its y: each line's glyphs end just below the line's y.
	const std::int32_t y0 = 179;
	EXPECT_TRUE(Drawn(y0, y0 + 21));             // the name at y0 + 19
	EXPECT_TRUE(Drawn(y0 + 140, y0 + 158));      // the objective's first line at y0 + 155
	EXPECT_TRUE(Drawn(y0 + 160, y0 + 178));      // and its second, 20 pixels lower
	EXPECT_FALSE(Drawn(y0 + 180, y0 + 316));
	EXPECT_TRUE(Drawn(y0 + 316, y0 + 334));      // the tip at y0 + 331
	EXPECT_FALSE(Drawn(y0 + 336, y0 + 400));
}

TEST_F(QuestPanelDevice, AnEmptyObjectiveOrNoSelectedQuestShowsNothing)
{
	for (int k = 0; k < 2; ++k) {
		SCOPED_TRACE(k);
		OneQuest(k == 0 ? L"" : L"Win");
		SelectedQuest = k == 0 ? 0 : 1;
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		CIS* panel = CConsole::CreateAtFront(CQuestSel::QUEST_PANEL, CQuestSel::TYPE_CODE, 121, 179, 262, 32);
		panel->Draw();
		Finish();
		EXPECT_FALSE(Drawn(179, 179 + 400));
		CConsole::Clear();
	}
}
