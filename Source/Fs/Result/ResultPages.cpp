// The result scene's frame: the page's picture, the page set-up of each page, the buttons,
// the battle time and the rows.
#include "Fs/Result/DisplayResult.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "Core/Data/TextTable.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Hud/BattleTimer.h"
#include "Fs/Result/ResultLayout.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"
#include "Render/Images/G3DDataFile.h"
#include "Screens/ScreenState.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

using namespace result_layout;

constexpr const char* PAGE_PICTURES[] = {"DResult01.bmp", "DResult02.bmp", "DResult03.bmp"};
constexpr std::uint32_t ROW_COLOUR = 0x825A3C96;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::int32_t STAMP_HEIGHT = 22;
constexpr std::int32_t TEXT_DROP = 16;
constexpr std::int32_t SCREEN_W = 1024;
constexpr std::int32_t SCREEN_H = 768;
constexpr int QUEST_MODE = 2;

// The results by their numbers in the message (1..23).
enum Result : std::uint32_t {
	BATTLE_1 = 1, BATTLE_2 = 2, BATTLE_5 = 5, BATTLE_6 = 6, BATTLE_7 = 7, BATTLE_8 = 8, GRADE = 9,
	BONUS_PERCENT = 11, SCORE = 12, MARK_A = 13, MARK_B = 14, BONUS_RANK = 15,
	PAGE1_1 = 18, PAGE1_2 = 19, PAGE1_3 = 20, EXPERIENCE = 21, LEVEL = 22, PENALTY = 23,
};

// Results are numbered from 1 as in the message while the array starts at 0, so GRADE (9) reads
// results[8]. The number must be 1 to 23.
std::int32_t Of(const RESULTINFO& r, std::uint32_t result) { return r.results[result - 1]; }

// The text slots of the third page's marks.
constexpr std::uint32_t MARK_A_TEXT = 825, NO_MARK_A_TEXT = 826;
constexpr std::uint32_t MARK_B_TEXT = 823, NO_MARK_B_TEXT = 824;

// The frames of "DRButton.bmp".
constexpr std::uint32_t CLOSE_HOVER_FRAME = 3, CLOSE_PRESS_FRAME = 4;
constexpr std::uint32_t SAVE_HOVER_FRAME = 8, SAVE_PRESS_FRAME = 9;
constexpr std::uint32_t BOTH_MARKS_FRAME = 5, MARK_A_FRAME = 6, MARK_B_FRAME = 7;
constexpr std::int32_t TAB_X[] = {99, 202, 316};
constexpr std::int32_t TAB_Y = 101;

// Opens the file just to learn whether it can be opened, and closes it at once so that no handle
// is left behind.
bool DataFilePresent(const char* name)
{
	if (std::FILE* file = RendererOpenDataFileA(name, "rb")) {
		std::fclose(file);
		return true;
	}
	return false;
}

std::wstring Slot(std::uint32_t slot)
{
	const kr::RangeW text = GameTextTable.Text(slot);
	return std::wstring(text.begin(), text.end());
}

// Without a renderer the width is 0, and SetStamp then starts the text at the middle of its box.
std::int32_t TextWidth(const std::wstring& text)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return 0;
	return renderer->GetFont(RESULT_FONT).MeasureTextI(text.data(), text.data() + text.size());
}

// Needs a live renderer: Draw returns early without one, before anything that leads here.
void DrawCp949(std::int32_t x, std::int32_t y, const char* text)
{
	RendererInstance->DrawTextA(x, y, text, RESULT_FONT);
}

}  // namespace

// The one place the result scene reads the battle timer: the time it shows, from its start
// tick and the seconds that had passed at that tick.
void DisplayResult::CopyBattleTime()
{
	// The time the battle timer showed last: it stops at the battle's end.
	hours = BattleTimer.hours;
	minutes = BattleTimer.minutes;
	seconds = BattleTimer.seconds;
}

// Swaps the picture and drops the old page's counting numbers. Clearing pagePrepared makes the
// same Draw call run SetUpPage afterwards, so the new picture does not appear with the old page's
// rows.
void DisplayResult::LoadPage()
{
	for (cAnimationBox& counter : counters)
		counter.Reset();
	background.Clear();
	// The clamp keeps the index inside the three names whatever page holds.
	const char* picture = PAGE_PICTURES[std::clamp(page, PAGE_1, PAGE_3) - PAGE_1];
	// A missing picture leaves the page blank rather than raise a dialog every page change.
	if (DataFilePresent(picture))
		background.Load(picture);
	else
		OutputDebugStringA((std::string("DisplayResult: missing picture ") + picture + "\n").c_str());
	pageLoaded = true;
	pagePrepared = false;
}

// Fills one stamp completely, so nothing of its earlier use shows through. The position comes from
// the row and x, and the stamp stays hidden until Draw finds that start has been reached.
void DisplayResult::SetStamp(std::uint32_t row, std::uint32_t slot, std::int32_t w, std::uint32_t start,
	std::int32_t x, const std::wstring& text)
{
	cStampBox& stamp = Stamp(row, slot);
	const std::int32_t y = RowY(row);
	stamp.startTick = start;
	stamp.width = std::clamp(w, 0, SCREEN_W);
	stamp.height = std::clamp(STAMP_HEIGHT, 0, SCREEN_W);
	stamp.x = std::clamp(x, 0, SCREEN_W);
	stamp.y = std::clamp(y, 0, SCREEN_H);
	stamp.colour = ROW_COLOUR;
	stamp.shown = false;
	try {
		stamp.SetText(kr::RangeW(text.data(), text.size()));
	} catch (const kr::NotEnoughSpaceException&) {
		// A text the stamp cannot hold (a long table text): the stamp stays without one.
		stamp.textLength = 0;
	}
	// Centres the text in the box: at x 364 with width 86, a text 40 wide starts at 364 + 23 =
	// 387. A text wider than the box gets a negative offset and sticks out on both sides.
	stamp.textX = std::clamp(x + (w - TextWidth(text)) / 2, 0, SCREEN_W);
	stamp.textY = std::clamp(y + TEXT_DROP, 0, SCREEN_H);
}

// Starts from 0, so negative results do not lower the maximum and an empty list gives 0, which
// PlaceCounter takes as 1.
std::int32_t DisplayResult::ColumnMaximum(std::uint32_t result) const
{
	std::int32_t m = 0;
	for (std::uint32_t i = 0; i < recordCount; ++i)
		m = std::max(m, Of(records[i], result));
	return m;
}

// Columns are numbered from 1 here but stored from 0. The maximum is taken over all records, so
// one new record can change the widths and colours of every row, which is why a changed record
// needs the whole page set up again.
void DisplayResult::SetCounter(std::uint32_t row, std::uint32_t column, std::int32_t w, std::uint32_t start,
	std::int32_t x, std::uint32_t result)
{
	const CounterPlacement p = PlaceCounter(w, Of(records[row], result), x, RowY(row), ColumnMaximum(result));
	cAnimationBox& counter = Counter(row, column - 1);
	counter.Reset();
	counter.Start(p.numberX, p.numberY, p.boxX, p.boxY, p.boxWidth, Of(records[row], result), p.interval, start);
	counter.SetColors(p.startColour, p.endColour);
}

void DisplayResult::SetUpFirstPage(std::uint32_t start)
{
	boxesPerRow = 3;
	for (std::uint32_t row = 0; row < recordCount; ++row) {
		const RESULTINFO& r = records[row];
		// The mode is read at set-up, so the text stays as chosen here until the page is set up
		// again. The stamp comes 200 ticks after the start and the three numbers 200 ticks later,
		// in all rows together.
		SetStamp(row, 0, 86, start + 200, 364, ExperienceText(ScreenMode, Of(r, LEVEL), Of(r, EXPERIENCE)));
		SetCounter(row, 1, 87, start + 400, 482, PAGE1_1);
		SetCounter(row, 2, 88, start + 400, 582, PAGE1_2);
		SetCounter(row, 3, 51, start + 400, 683, PAGE1_3);
	}
}

void DisplayResult::SetUpSecondPage(std::uint32_t start)
{
	boxesPerRow = 6;
	for (std::uint32_t row = 0; row < recordCount; ++row) {
		const RESULTINFO& r = records[row];
		const wchar_t letter = GradeLetter(Of(r, GRADE));
		// DrawRows relies on this flag: a row without a valid grade gets no stamp, and its sixth
		// number is not drawn either.
		gradeStamp[row] = letter != 0;
		// Grades appear one row after another: row 0 at 1700 ticks, row 3 at 2000.
		if (gradeStamp[row])
			SetStamp(row, 0, 23, start + 1700 + 100 * row, 876, std::wstring(1, letter));
		// The column numbers do not follow the screen order: column 5 stands at x 582, left of
		// column 4 at 629 and column 3 at 693. Column 6 has to stay the one that DrawRows ties to
		// the grade.
		SetCounter(row, 1, 94, start + 200, 362, BATTLE_7);
		SetCounter(row, 2, 34, start + 200, 471, BATTLE_6);
		SetCounter(row, 3, 51, start + 200, 693, BATTLE_1);
		SetCounter(row, 4, 51, start + 200, 629, BATTLE_2);
		SetCounter(row, 5, 35, start + 200, 582, BATTLE_5);
		SetCounter(row, 6, 88, start + 200, 774, BATTLE_8);
	}
}

// This page has stamps and no counting numbers. They appear from left to right 100 ticks apart,
// from 200 up to 800, at the same moment in every row.
void DisplayResult::SetUpThirdPage(std::uint32_t start)
{
	for (std::uint32_t row = 0; row < recordCount; ++row) {
		const RESULTINFO& r = records[row];
		SetStamp(row, 0, 44, start + 200, 362, Decimal(Of(r, BONUS_PERCENT), L"%"));
		SetStamp(row, 1, 44, start + 300, 415, L"0%");
		SetStamp(row, 2, 43, start + 400, 468, BonusText(Of(r, BONUS_RANK)));
		SetStamp(row, 3, 50, start + 500, 595, Slot(Of(r, MARK_A) != 0 ? MARK_A_TEXT : NO_MARK_A_TEXT));
		SetStamp(row, 4, 50, start + 600, 654, Slot(Of(r, MARK_B) != 0 ? MARK_B_TEXT : NO_MARK_B_TEXT));
		SetStamp(row, 5, 105, start + 700, 735, Decimal(Of(r, SCORE)));
		// Outside the quest mode slot 6 stays as SetUpPage reset it, with zero size and no text,
		// although DrawRows still calls its Draw.
		if (ScreenMode == QUEST_MODE)
			SetStamp(row, 6, 50, start + 800, 849, PenaltyText(Of(r, PENALTY)));
	}
}

// Rebuilds the page from the records held now. It runs again for each changed record, so the
// stamps and numbers of all rows start over together.
void DisplayResult::SetUpPage()
{
	CopyBattleTime();
	// Two digits at least, so 5 shows as "05". Twelve bytes hold even the longest 32-bit value,
	// eleven characters and the NUL.
	std::snprintf(hourText, sizeof hourText, "%02d", static_cast<int>(hours));
	std::snprintf(minuteText, sizeof minuteText, "%02d", static_cast<int>(minutes));
	std::snprintf(secondText, sizeof secondText, "%02d", static_cast<int>(seconds));
	// Stamps of an earlier set-up (another page, a record since replaced) do not linger.
	for (cStampBox& stamp : stamps)
		stamp.Reset();
	for (bool& flag : gradeStamp)
		flag = false;
	// The tick is read once and shared, so the delays of all rows count from the same moment.
	const std::uint32_t start = kr::world().tickCount();
	if (page == PAGE_1)
		SetUpFirstPage(start);
	else if (page == PAGE_2)
		SetUpSecondPage(start);
	else
		SetUpThirdPage(start);
	pagePrepared = true;
}

void DisplayResult::DrawButtons() const
{
	G3DTexture* sheet = UiSpriteSet.Sheet(UiSheet::DrButton);
	if (pointerState == CLOSE_HOVERED || pointerState == CLOSE_PRESSED)
		DrawUiSpriteFrame(sheet, pointerState == CLOSE_HOVERED ? CLOSE_HOVER_FRAME : CLOSE_PRESS_FRAME, 804, 603);
	if (pointerState == SAVE_HOVERED || pointerState == SAVE_PRESSED)
		DrawUiSpriteFrame(sheet, pointerState == SAVE_HOVERED ? SAVE_HOVER_FRAME : SAVE_PRESS_FRAME, 150, 606);
	// The open page's own tab gets no feedback. State 5 is tab 1, which draws frame 1 at x 202.
	if (pointerState >= PAGE_1 && pointerState <= PAGE_3 && pointerState != page) {
		const auto tab = static_cast<std::uint32_t>(pointerState - PAGE_1);
		DrawUiSpriteFrame(sheet, tab, TAB_X[tab], TAB_Y);
	}
}

void DisplayResult::DrawBattleTime() const
{
	// The colour is kept in the renderer and applies to the texts drawn after it, so it is set
	// before the first one.
	RendererInstance->textColor = WHITE;
	// The five pieces stand at fixed places, so the colons do not move with the width of the
	// digits.
	DrawCp949(688, 628, hourText);
	DrawCp949(701, 628, ":");
	DrawCp949(708, 628, minuteText);
	DrawCp949(720, 628, ":");
	DrawCp949(727, 628, secondText);
}

void DisplayResult::DrawRows()
{
	G3D& renderer = *RendererInstance;
	G3DTexture* sheet = UiSpriteSet.Sheet(UiSheet::DrButton);
	for (std::uint32_t row = 0; row < recordCount; ++row) {
		const RESULTINFO& r = records[row];
		const std::int32_t y = RowY(row);
		const bool a = Of(r, MARK_A) != 0;
		const bool b = Of(r, MARK_B) != 0;
		// Frame 5 stands for both marks, 6 for mark A alone and 7 for mark B alone; a row with
		// neither gets no icon.
		if (a || b)
			DrawUiSpriteFrame(sheet, a && b ? BOTH_MARKS_FRAME : a ? MARK_A_FRAME : MARK_B_FRAME, 124, y);
		renderer.DrawRectI(156, y, 333, y + 22, ROW_COLOUR, true, false, 2);
		renderer.textColor = WHITE;
		const wchar_t* name = displayNames[row];
		// The name is centred at 244, the middle of the plate from 156 to 333. It must be ended by
		// a NUL inside its 20 units, as its length is searched for here.
		renderer.GetFont(RESULT_FONT).DrawTextCentered(244, y + 15, name, name + std::wcslen(name));
		if (page == PAGE_1) {
			for (std::uint32_t c = 0; c < 3; ++c)
				Counter(row, c).Draw();
			Stamp(row, 0).Draw();
		} else if (page == PAGE_2) {
			// Only the first five numbers are drawn for every row; the sixth depends on the grade
			// below.
			for (std::uint32_t c = 0; c < 5; ++c)
				Counter(row, c).Draw();
			if (gradeStamp[row]) {
				Stamp(row, 0).Draw();
				Counter(row, 5).Draw();
			}
		} else {
			for (std::uint32_t s = 0; s < 7; ++s)
				Stamp(row, s).Draw();
		}
	}
}

void DisplayResult::Draw()
{
	// Both flags stay untouched here, so the loading and set-up happen in the first frame that has
	// a renderer.
	if (RendererInstance == nullptr)
		return;
	// 1. The page's picture, when the page changed.
	if (!pageLoaded)
		LoadPage();
	// 2. The picture.
	background.Draw(0, 0, 1, 1, 255, 0, 0);
	// 3. The page set-up, when a record or the page changed.
	if (!pagePrepared)
		SetUpPage();
	// 4. to 7. The buttons, the battle time and the rows.
	DrawButtons();
	DrawBattleTime();
	DrawRows();
}
