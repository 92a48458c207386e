// The remodel screen: selection rules, input, the remodel button and the effect clock.
#include "Screens/Remodel/RemodelScreen.h"

#include <windows.h>

#include <algorithm>

#include "Core/Data/TextTable.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Core/Util/WorldCalls.h"
#include "Render/Device/G3D.h"
#include "Screens/Items/ItemPanels.h"
#include "Screens/Items/PartDescriptions.h"
#include "Screens/Items/WorkshopLists.h"
#include "Screens/Remodel/RemodelRules.h"
#include "Screens/ScreenInputs.h"
#include "Ui/Notice.h"

// Turns window messages into changes of one screen object. RemodelInput sorts keys from mouse
// messages, and both paths end in the row and page steps or in OnClick, whose result code
// RemodelMouseInput carries out. Selections and pages set here are what Draw reads. StartEffect
// sets the effect's end tick, Draw polls AdvanceEffect, and the poll that finds the time used up
// commits the waiting records. Mouse messages are dropped until then.
RemodelScreen* TheRemodelScreen = nullptr;

namespace {

// These repeat the layout values of RemodelDraw.cpp: change both together, or clicks pick other
// rows than the ones drawn.
constexpr std::int32_t ROW_PITCH = 22;
constexpr std::int32_t PART_TOP = 96;
constexpr std::int32_t ITEM_TOP = 182;
constexpr std::int32_t COLUMN_PITCH = 220;
constexpr std::int32_t PART_LEFT = 84;

constexpr std::uint32_t END_SOUND = 29;
constexpr std::uint32_t SUCCESS_TEXT = 1858;
constexpr std::uint32_t FAILURE_TEXT = 1859;
constexpr std::uint32_t END_NOTICE_MS = 1200;

constexpr std::uint32_t TOGGLE_HOVER_COLOUR = 0xFFE4F85A;
constexpr std::uint32_t TOGGLE_COLOUR = 0xFF20EE87;

RemodelScreen TheScreen;

bool Within(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }

// The live records of an own category (0 to 3), held within its table.
std::int32_t OwnCount(std::int32_t category)
{
	return std::clamp(OwnItems.counts[category], 0, static_cast<std::int32_t>(ITEM_TABLE_RECORDS));
}

// The record of a row, or the empty record for a row outside the category's live records.
const ItemRecord& OwnRecord(std::int32_t category, std::int32_t row)
{
	// An empty category still has selection 0, so callers get the empty record here and need no
	// null check.
	if (row < 0 || row >= OwnCount(category))
		return EmptyItemRecord;
	return OwnItems.records[category][row];
}

void CollapseDescription() { ItemDescriptionView.expanded = false; }

}  // namespace

void CreateRemodelScreen()
{
	TheScreen = RemodelScreen{};
	TheRemodelScreen = &TheScreen;
}

void ResetRemodelScreen()
{
	TraceShellStep("ResetRemodelScreen");
	if (TheRemodelScreen != nullptr)
		TheRemodelScreen->Reset();
}

// Drops a running effect without its sound, notice or commit; the page is left as it is.
void RemodelScreen::Reset()
{
	upPressed = 0;
	downPressed = 0;
	hoverCode = 0;
	listFocus = 0;
	effectEndTick = 0;
	effectRunning = 0;
	effectSuccess = 0;
	for (std::int32_t i = 0; i < 4; ++i) {
		selection[i] = 0;
		windowRow[i] = 0;
	}
}

std::int32_t RemodelScreen::PageIndex() const { return std::clamp(page, 0, LAST_PAGE); }

const ItemRecord& RemodelScreen::ChosenPart() const
{
	const std::int32_t k = PageIndex();
	return OwnRecord(k, selection[k]);
}

const ItemRecord& RemodelScreen::ChosenItem() const { return OwnRecord(ITEM_LIST, selection[ITEM_LIST]); }

bool RemodelScreen::SelectPartRow(std::int32_t list, std::int32_t row)
{
	// The '#' list is refused here because its window has another height; SelectItemRow serves it.
	if (list < 0 || list > LAST_PAGE)
		return false;
	return SelectWorkshopRow(selection[list], windowRow[list], row, OwnCount(list), PART_ROWS);
}

bool RemodelScreen::SelectItemRow(std::int32_t row)
{
	return SelectWorkshopRow(selection[ITEM_LIST], windowRow[ITEM_LIST], row, OwnCount(ITEM_LIST), ITEM_ROWS);
}

void RemodelScreen::RowUp()
{
	if (listFocus == 1)
		SelectItemRow(selection[ITEM_LIST] - 1);
	else
		SelectPartRow(PageIndex(), selection[PageIndex()] - 1);
}

void RemodelScreen::RowDown()
{
	if (listFocus == 1)
		SelectItemRow(selection[ITEM_LIST] + 1);
	else
		SelectPartRow(PageIndex(), selection[PageIndex()] + 1);
}

std::int32_t RemodelScreen::HoverAt(std::int32_t x, std::int32_t y) const
{
	if (Within(x, 470, 544) && Within(y, 269, 303))
		return HOVER_BUTTON;
	if (Within(x, 393, 582) && Within(y, 691, 768))
		return HOVER_HELP;
	// The toggle's box moves with the description layout, so it is worked out at each call.
	const std::int32_t dx = DescriptionLayout.boxOffsetX, dy = DescriptionLayout.boxOffsetY;
	if (Within(x, 313 + dx, 403 + dx) && Within(y, 584 + dy, 604 + dy))
		return HOVER_TOGGLE;
	return 0;
}

std::int32_t RemodelScreen::ArrowAt(std::int32_t x, std::int32_t y) const
{
	return WorkshopArrowAt(x, y, listFocus == 1, page);
}

void RemodelScreen::OnMouseMove(std::int32_t x, std::int32_t y) { hoverCode = HoverAt(x, y); }

std::int32_t RemodelScreen::OnMouseDown(std::int32_t x, std::int32_t y)
{
	// A press only marks the button or arrow as held; the action follows on release, in OnClick.
	if (HoverAt(x, y) == HOVER_BUTTON) {
		buttonPressed = 1;
		return 1;
	}
	const std::int32_t arrow = ArrowAt(x, y);
	if (arrow == 1)
		upPressed = 1;
	else if (arrow == 2)
		downPressed = 1;
	return 0;
}

// Result codes: 1 a list was clicked, 2 the confirmation was opened, 3 and 4 the up and down
// arrows, 5 the description toggle, 0 nothing to do.
std::int32_t RemodelScreen::OnClick(std::int32_t x, std::int32_t y)
{
	buttonPressed = 0;
	upPressed = 0;
	downPressed = 0;

	if (HoverAt(x, y) == HOVER_BUTTON)
		return RunRemodelAction(ChosenPart(), ChosenItem(), PageIndex());
	// Rows from the window's first: the quotient is cut toward zero, so the line above the
	// first row (y 160) still names the row before the window.
	if (Within(x, 754, 904) && Within(y, 160, 600)) {
		listFocus = 1;
		// windowRow is the selection's place within the window, so the difference is the first row
		// shown. With selection 12 and windowRow 3 that is row 9; a click at y 230 adds (230 -
		// 182) / 22 = 2 and picks row 11.
		SelectItemRow(selection[ITEM_LIST] - windowRow[ITEM_LIST] + (y - ITEM_TOP) / ROW_PITCH);
		return 1;
	}
	if (Within(y, PART_TOP, 250) && (Within(x, 84, 234) || Within(x, 304, 454) || Within(x, 524, 674))) {
		listFocus = 0;
		// The gaps between columns were ruled out above, so the quotient names the list: x 304 and
		// x 454 both give 1. The page must be set before the row is selected in it.
		page = std::min((x - PART_LEFT) / COLUMN_PITCH, LAST_PAGE);
		SelectPartRow(page, selection[page] - windowRow[page] + (y - PART_TOP) / ROW_PITCH);
		return 1;
	}
	const std::int32_t arrow = ArrowAt(x, y);
	if (arrow != 0)
		return arrow == 1 ? 3 : 4;
	return HoverAt(x, y) == HOVER_TOGGLE ? 5 : 0;
}

bool RemodelScreen::StartEffect(bool success, std::uint32_t now)
{
	// A nonzero end tick means an effect is under way; a second start is refused and the first
	// outcome stays.
	if (effectEndTick != 0)
		return false;
	// 0 means no effect: an end that falls on it moves one millisecond on.
	effectEndTick = now + EFFECT_MS;
	if (effectEndTick == 0)
		effectEndTick = 1;
	effectRunning = 1;
	effectSuccess = success ? 1 : 0;
	return true;
}

// Gives the progress from 0 to 1 while the effect runs, and -1 when none runs or it has just
// ended.
float RemodelScreen::AdvanceEffect(std::uint32_t now)
{
	if (effectRunning == 0)
		return -1.0f;
	// The signed difference survives the wrap of the tick counter: end 0x10 and now 0xFFFFFFF0
	// leave 32 ms.
	const auto left = static_cast<std::int32_t>(effectEndTick - now);
	if (left > 0)
		return std::clamp(1.0f - static_cast<float>(left) / static_cast<float>(EFFECT_MS), 0.0f, 1.0f);
	PlaySoundById(END_SOUND, nullptr);
	ShowNotice(END_NOTICE_MS, GameTextTable.CText(effectSuccess != 0 ? SUCCESS_TEXT : FAILURE_TEXT));
	RemodelRefreshItem();
	// Clearing both fields makes the ending happen once, lets the mouse through again and allows
	// the next StartEffect.
	effectEndTick = 0;
	effectRunning = 0;
	return -1.0f;
}

void RemodelRowUp()
{
	// Arrow clicks, the wheel and the up key all pass through here, so each folds the description
	// before the selection moves.
	CollapseDescription();
	TheScreen.RowUp();
}

void RemodelRowDown()
{
	CollapseDescription();
	TheScreen.RowDown();
}

void RemodelPrevPage()
{
	// Paging stops at the first and last list; each list keeps its own selection.
	if (TheScreen.page > 0)
		--TheScreen.page;
}

void RemodelNextPage()
{
	if (TheScreen.page < RemodelScreen::LAST_PAGE)
		++TheScreen.page;
}

int RemodelKeyInput(std::uint32_t key)
{
	switch (key) {
	// Tab changes nothing here but is reported as handled.
	case VK_TAB: return 1;
	case VK_LEFT: RemodelPrevPage(); return 1;
	case VK_RIGHT: RemodelNextPage(); return 1;
	case VK_UP: RemodelRowUp(); return 1;
	case VK_DOWN: RemodelRowDown(); return 1;
	default: return 0;
	}
}

int RemodelMouseInput(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam)
{
	RemodelScreen& s = TheScreen;
	// The mouse waits while the effect runs.
	if (s.effectEndTick != 0)
		return 0;
	// Each half is a signed 16-bit coordinate: 0xFFFF must become -1, not 65535.
	const auto x = static_cast<std::int32_t>(static_cast<std::int16_t>(lParam & 0xFFFF));
	const auto y = static_cast<std::int32_t>(static_cast<std::int16_t>(lParam >> 16));
	switch (message) {
	case WM_MOUSEMOVE:
		s.OnMouseMove(x, y);
		// Needs the hoverCode that OnMouseMove has just set.
		ItemDescriptionView.toggleColour = s.hoverCode == RemodelScreen::HOVER_TOGGLE ? TOGGLE_HOVER_COLOUR : TOGGLE_COLOUR;
		return 0;
	case WM_LBUTTONDOWN: return s.OnMouseDown(x, y);
	case WM_LBUTTONUP: {
		const std::int32_t code = s.OnClick(x, y);
		switch (code) {
		case 1:
		case 2: return 1;
		case 3: RemodelRowUp(); return 0;
		case 4: RemodelRowDown(); return 0;
		case 5: ItemDescriptionView.expanded = !ItemDescriptionView.expanded; return 0;
		default: return 0;
		}
	}
	case WM_MOUSEWHEEL: {
		// The high word is signed, so its sign gives the direction; a message moves one row
		// however large the delta.
		const auto delta = static_cast<std::int16_t>(wParam >> 16);
		if (delta > 0)
			RemodelRowUp();
		else if (delta < 0)
			RemodelRowDown();
		return 0;
	}
	default: return 0;
	}
}

int RemodelInput(UINT message, WPARAM wParam, LPARAM lParam)
{
	if (message == WM_KEYDOWN) {
		const auto key = static_cast<std::uint32_t>(wParam);
		return key >= VK_TAB && key <= VK_DOWN ? RemodelKeyInput(key) : 0;
	}
	// The wheel message lies outside the range from move to right button up, so it is tested by
	// itself.
	if ((message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP) || message == WM_MOUSEWHEEL)
		return RemodelMouseInput(message, static_cast<std::uint32_t>(wParam), static_cast<std::uint32_t>(lParam));
	return 0;
}
