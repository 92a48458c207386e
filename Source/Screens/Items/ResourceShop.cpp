// The resource shop screen: selection rules, input, the purchase confirmation and drawing.
#include "Screens/Items/ResourceShop.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "Core/Data/TextTable.h"
#include "Core/Shell/GlobalObjects.h"
#include "Core/Shell/ShellTrace.h"
#include "Render/Device/G3D.h"
#include "Screens/Items/ItemPanels.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/Items/RuneTable.h"
#include "Screens/Items/WorkshopLists.h"
#include "Screens/Lab/RobotPreview.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenInputs.h"
#include "Screens/ShopSelections.h"
#include "Ui/Dialogs/ConfirmLines.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Widgets/WidgetList.h"
#include "World/View/TransformState.h"

// Lets the player browse their own runes beside a fixed rune catalogue and ask to buy one. A
// single static screen object holds the focus, page and selections; window messages change them
// through ResourceShopInput, and Draw reads them back to paint the lists, models and buttons.
// Mouse releases go through OnClick, whose result code tells the mouse handler whether to step a
// row. The purchase button stores the rune's number, not its row, in the shared
// SelectedResourceIndex through this alias, then opens the confirmation dialog.
// CreateResourceShopScreen publishes the object through TheResourceShopScreen, the pointer that
// ResetResourceShopSelection works on.
std::int32_t& ChosenRuneNum = SelectedResourceIndex;

namespace {

constexpr std::int32_t PURCHASE_DIALOG = 20082;
constexpr std::int32_t ACTION_CONFIRM_CODE = 43;
// Draw and OnClick both use this pitch and the two tops below, so a drawn row and its clickable
// strip move together. The outer click bounds in OnClick are separate literals and have to be
// changed by hand.
constexpr std::int32_t ROW_PITCH = 22;
constexpr std::int32_t LIST_TOP = 96;
constexpr std::int32_t CATALOGUE_TOP = 182;
constexpr std::int32_t COLUMN_PITCH = 220;

constexpr std::uint32_t TITLE_TEXT = 1611;
constexpr std::uint32_t RUNE_THREE_LINES_TEXT = 1616;
constexpr std::uint32_t RUNE_ONE_LINE_TEXT = 1617;
constexpr std::uint32_t TITLE_COLOUR = 0xFFD6E5FE;
constexpr std::uint32_t RUNE_COLOUR = 0xFFC2D9FE;
constexpr std::uint32_t DIGIT_FRAME = 16;  // "number.bmp": frame 16 + digit
constexpr std::uint32_t BLINK_MS = 150;
constexpr std::uint32_t SWEEP_MS = 75;
// One x per sweep step, paired with sprite frames 3 to 10 in Draw; the step count of 8 there must
// match this length.
constexpr std::int32_t SWEEP_X[8] = {352, 339, 325, 313, 298, 286, 272, 268};
constexpr float TURN_PER_SECOND = 0.8f;

ResourceShopScreen TheScreen;

bool Within(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }

std::int32_t Clamp(std::int32_t v, std::int32_t low, std::int32_t high) { return v < low ? low : (v > high ? high : v); }

// The count of own runes, held within the table the list is.
std::int32_t ResourceCount() { return Clamp(ResourceList.count, 0, static_cast<std::int32_t>(ITEM_TABLE_RECORDS)); }

// The own rune of a row, or null for a row outside the list.
const ItemRecord* ResourceAt(std::int32_t i)
{
	if (i < 0 || i >= ResourceCount())
		return nullptr;
	return &ResourceList.records[i];
}

// The page picks an element of the selection arrays, so it is clamped before it is used as an
// index.
std::int32_t ListIndex(std::int32_t page) { return Clamp(page, 0, ResourceShopScreen::LAST_PAGE); }

void DrawCentred(G3D& r, std::int32_t centreX, std::int32_t y, kr::RangeW text, std::uint32_t font)
{
	const auto width = static_cast<std::int32_t>(r.MeasureText(font, text.from, text.to));
	r.DrawText(centreX - width / 2, y, text.from, text.to, font);
}

// Two digits at most, the last at x.
void DrawCount(std::int32_t count, std::int32_t x, std::int32_t y)
{
	// The clamp keeps the number to two digits: 37 draws frame 23 (7) at x and frame 19 (3) at x -
	// 8, and 120 shows as 99. Below 10 no leading zero is drawn.
	count = Clamp(count, 0, 99);
	DrawUiSprite(UiSheet::Number, DIGIT_FRAME + static_cast<std::uint32_t>(count % 10), x, y);
	if (count >= 10)
		DrawUiSprite(UiSheet::Number, DIGIT_FRAME + static_cast<std::uint32_t>(count / 10), x - 8, y);
}

void DrawRuneDescription(G3D& r, const RuneInfo& rune)
{
	// The converted lines are kept in named strings because the string_views handed to
	// FormatTextSlot point into them.
	const std::string first = Cp949Of(rune.effectLines[0].Range());
	std::string text;
	if (rune.singleLine != 0) {
		text = FormatTextSlot(RUNE_ONE_LINE_TEXT, {rune.resources[4], std::string_view(first)});
	} else {
		const std::string second = Cp949Of(rune.effectLines[1].Range());
		const std::string third = Cp949Of(rune.effectLines[2].Range());
		text = FormatTextSlot(RUNE_THREE_LINES_TEXT,
			{rune.resources[4], std::string_view(first), std::string_view(second), std::string_view(third)});
	}
	r.textColor = RUNE_COLOUR;
	std::int32_t y = 549;
	std::size_t start = 0;
	// With <= an empty text still passes once, and a text ending in a line feed gets an empty last
	// line. For "ab\ncd" start goes 0, 3, 6, and 6 is past the size of 5, which ends the loop.
	while (start <= text.size()) {
		std::size_t stop = text.find('\n', start);
		if (stop == std::string::npos)
			stop = text.size();
		const std::string line = text.substr(start, stop - start);
		r.DrawTextA(593, y, line.c_str(), 0);
		y += 18;
		start = stop + 1;
	}
}

}  // namespace

void CreateResourceShopScreen()
{
	// Assigning a fresh object restores every field, including the page, the button state and the
	// animation steps, which Reset leaves as they are.
	TheScreen = ResourceShopScreen{};
	TheResourceShopScreen = &TheScreen;
}

void ResetResourceShopSelection()
{
	TraceShellStep("ResetResourceShopSelection");
	if (TheResourceShopScreen != nullptr)
		TheResourceShopScreen->Reset();
}

void ResourceShopScreen::Reset()
{
	hoverCode = 0;
	upPressed = 0;
	downPressed = 0;
	listFocus = 0;
	for (std::int32_t i = 0; i < 4; ++i) {
		selection[i] = 0;
		windowRow[i] = 0;
	}
}

bool ResourceShopScreen::SelectRow(std::int32_t list, std::int32_t row)
{
	list = ListIndex(list);
	// Every page is bounded by the same count, that of the own runes.
	return SelectWorkshopRow(selection[list], windowRow[list], row, ResourceCount(), LIST_ROWS);
}

bool ResourceShopScreen::SelectCatalogueRow(std::int32_t row)
{
	return SelectWorkshopRow(selection[CATALOGUE], windowRow[CATALOGUE], row, CATALOGUE_RUNES, CATALOGUE_ROWS);
}

void ResourceShopScreen::RowUp()
{
	// At the top row this asks for row -1; nothing is checked here, as the row goes to
	// SelectWorkshopRow together with the list's length.
	if (listFocus == 1)
		SelectCatalogueRow(selection[CATALOGUE] - 1);
	else
		SelectRow(page, selection[ListIndex(page)] - 1);
}

void ResourceShopScreen::RowDown()
{
	if (listFocus == 1)
		SelectCatalogueRow(selection[CATALOGUE] + 1);
	else
		SelectRow(page, selection[ListIndex(page)] + 1);
}

std::int32_t ResourceShopScreen::HoverAt(std::int32_t x, std::int32_t y) const
{
	if (Within(x, 470, 544) && Within(y, 269, 303))
		return 1;
	if (Within(x, 393, 582) && Within(y, 691, 768))
		return 2;
	return 0;
}

std::int32_t ResourceShopScreen::ArrowAt(std::int32_t x, std::int32_t y) const
{
	return WorkshopArrowAt(x, y, listFocus == 1, page);
}

void ResourceShopScreen::OnMouseMove(std::int32_t x, std::int32_t y) { hoverCode = HoverAt(x, y); }

std::int32_t ResourceShopScreen::OnMouseDown(std::int32_t x, std::int32_t y)
{
	// The button is tested before the arrows. An arrow press only sets the flag for its pressed
	// picture and returns 0; the row moves on release.
	if (HoverAt(x, y) == 1) {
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

// Returns 1 for a click in a selectable list, 2 for the purchase button, 3 for the up arrow, 4 for
// the down arrow and 0 otherwise. The lists are tested before the arrows, so a list wins wherever
// the areas overlap.
std::int32_t ResourceShopScreen::OnClick(std::int32_t x, std::int32_t y)
{
	// Cleared before any hit test, so a release anywhere on the screen ends the pressed pictures.
	buttonPressed = 0;
	upPressed = 0;
	downPressed = 0;

	// The purchase button: a catalogue entry the rune file did not fill has no rune to buy,
	// and its request would name no item; the button then does nothing.
	if (HoverAt(x, y) == 1 && page <= LAST_PAGE) {
		const std::int32_t chosen = Clamp(selection[CATALOGUE], 0, CATALOGUE_RUNES - 1);
		const std::int32_t number = RuneTable[chosen].number;
		if (number > 0) {
			ChosenRuneNum = number;
			CConsole::CreateAppended(PURCHASE_DIALOG, ACTION_CONFIRM_CODE, 445, 334, 64, 32);
		}
		// Returned even when no dialog was opened, so the click still counts as handled.
		return 2;
	}
	if (Within(x, 754, 904) && Within(y, 160, 600)) {
		listFocus = 1;
		// Selection minus windowRow is the row shown at the top. With selection 7, windowRow 3 and
		// y = 231, the top row is 4, (231 - 182) / 22 gives 2, and row 6 is asked for.
		SelectCatalogueRow(selection[CATALOGUE] - windowRow[CATALOGUE] + (y - CATALOGUE_TOP) / ROW_PITCH);
		return 1;
	}
	if (Within(y, LIST_TOP, 250) && (Within(x, 84, 234) || Within(x, 304, 454) || Within(x, 524, 674))) {
		listFocus = 0;
		// The three columns start 220 apart, so x = 84 to 234 gives 0, 304 gives 1 and 524 gives
		// 2. The second and third only take the focus back from the catalogue.
		if ((x - 84) / COLUMN_PITCH > 0)
			return 0;
		page = 0;
		SelectRow(0, selection[0] - windowRow[0] + (y - LIST_TOP) / ROW_PITCH);
		return 1;
	}
	const std::int32_t arrow = ArrowAt(x, y);
	return arrow == 1 ? 3 : (arrow == 2 ? 4 : 0);
}

void ResourceShopRowUp() { TheScreen.RowUp(); }
void ResourceShopRowDown() { TheScreen.RowDown(); }

int ResourceShopKeyInput(std::uint32_t key)
{
	ResourceShopScreen& s = TheScreen;
	switch (key) {
	case VK_LEFT:
		// The page stops at either end without wrapping, and the key counts as handled there too.
		// The focus is not changed.
		if (s.page > 0)
			--s.page;
		return 1;
	case VK_RIGHT:
		if (s.page < ResourceShopScreen::LAST_PAGE)
			++s.page;
		return 1;
	case VK_UP: s.RowUp(); return 1;
	case VK_DOWN: s.RowDown(); return 1;
	default: return 0;
	}
}

int ResourceShopMouseInput(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam)
{
	ResourceShopScreen& s = TheScreen;
	// Each half is read as a signed 16-bit value, so a pointer left of the window gives a small
	// negative x: 0xFFF0 becomes -16, not 65520.
	const auto x = static_cast<std::int32_t>(static_cast<std::int16_t>(lParam & 0xFFFF));
	const auto y = static_cast<std::int32_t>(static_cast<std::int16_t>(lParam >> 16));
	switch (message) {
	case WM_MOUSEMOVE: s.OnMouseMove(x, y); return 0;
	case WM_LBUTTONDOWN: return s.OnMouseDown(x, y);
	case WM_LBUTTONUP: {
		const std::int32_t code = s.OnClick(x, y);
		if (code == 3)
			s.RowUp();
		else if (code == 4)
			s.RowDown();
		// Arrow clicks have moved the row by now but are reported as 0, like a click on nothing.
		return code == 1 || code == 2 ? 1 : 0;
	}
	case WM_MOUSEWHEEL: {
		// The wheel distance is the signed high word, with key flags below it. A notch up (120)
		// gives 0x00780000, above 0xFFFF; a notch down gives a negative value; flags alone move
		// nothing. One message moves one row, however large the distance.
		const auto delta = static_cast<std::int32_t>(wParam);
		if (delta > 0xFFFF)
			s.RowUp();
		else if (delta < 0)
			s.RowDown();
		return 0;
	}
	default: return 0;
	}
}

int ResourceShopInput(UINT message, WPARAM wParam, LPARAM lParam)
{
	if (message == WM_KEYDOWN)
		return ResourceShopKeyInput(static_cast<std::uint32_t>(wParam));
	// WM_MOUSEWHEEL lies outside the range from WM_MOUSEMOVE to WM_RBUTTONUP, so it is tested by
	// itself.
	if ((message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP) || message == WM_MOUSEWHEEL)
		return ResourceShopMouseInput(message, static_cast<std::uint32_t>(wParam), static_cast<std::uint32_t>(lParam));
	return 0;
}

void ResourceShopScreen::Draw()
{
	TraceShellStep("ResourceShopScreen::Draw");
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	G3D& r = *renderer;
	r.Begin2D();
	// Without a text renderer the titles, names and description are skipped, while sprites and
	// models are still drawn.
	const bool canWrite = TextRenderer() != nullptr;
	// Scaled by the frame time, so the speed does not depend on the frame rate: a 0.02 s frame
	// adds 0.016. Both models below share this angle.
	PreviewSpinAngle += TURN_PER_SECOND * FrameSeconds;

	// Title.
	if (canWrite) {
		r.textColor = TITLE_COLOUR;
		const kr::RangeW title = GameTextTable.Text(TITLE_TEXT);
		r.DrawText(310, 182, title.from, title.to, 0);
	}

	// Own runes and their count.
	for (std::int32_t row = 0; row < LIST_ROWS; ++row) {
		// The same window arithmetic as in OnClick; the two must agree for a click to hit the row
		// that is drawn.
		const std::int32_t i = selection[0] - windowRow[0] + row;
		const ItemRecord* record = ResourceAt(i);
		if (record == nullptr || record->id == 0)
			continue;
		ItemRowLayout layout;
		layout.x = 84;
		layout.y = LIST_TOP + ROW_PITCH * row;
		layout.selected = page == 0 && i == selection[0];
		DrawItemPriceRow(*record, layout);
	}
	DrawCount(ResourceCount(), 242, 108);

	// The catalogue and its count of 13.
	for (std::int32_t row = 0; row < CATALOGUE_ROWS; ++row) {
		const std::int32_t j = selection[CATALOGUE] - windowRow[CATALOGUE] + row;
		if (j < 0 || j >= CATALOGUE_RUNES)
			continue;
		const std::int32_t y = CATALOGUE_TOP + ROW_PITCH * row;
		if (j == selection[CATALOGUE])
			DrawUiSprite(UiSheet::ListSel, 0, 745, y - 2);
		if (canWrite) {
			r.textColor = RUNE_COLOUR;
			DrawCentred(r, 816, y + 15, RuneTable[j].name.Range(), 0);
		}
	}
	// The digits 3 and 1 are drawn as fixed frames and do not follow CATALOGUE_RUNES.
	DrawUiSprite(UiSheet::Number, DIGIT_FRAME + 3, 912, 168);
	DrawUiSprite(UiSheet::Number, DIGIT_FRAME + 1, 904, 168);

	// Focus and arrows.
	if (listFocus == 0) {
		// The arrows stand beside the current page's column: x is 226 for page 0 and 220 more for
		// each further page.
		const std::int32_t x = 226 + COLUMN_PITCH * ListIndex(page);
		DrawUiSprite(UiSheet::ShopBt1, 10, 87, 264);
		// The flag adds 0 or 1, choosing frame 18 or the pressed 19, and 20 or 21 for the down
		// arrow.
		DrawUiSprite(UiSheet::RoomCreatePopup, 18 + static_cast<std::uint32_t>(upPressed != 0), x, 142);
		DrawUiSprite(UiSheet::RoomCreatePopup, 20 + static_cast<std::uint32_t>(downPressed != 0), x, 171);
	} else {
		DrawUiSprite(UiSheet::RemodelBt, 4, 756, 92);
		DrawUiSprite(UiSheet::RoomCreatePopup, 18 + static_cast<std::uint32_t>(upPressed != 0), 898, 194);
		DrawUiSprite(UiSheet::RoomCreatePopup, 20 + static_cast<std::uint32_t>(downPressed != 0), 898, 224);
	}

	// The selected own rune, the chosen catalogue rune's description and name.
	if (const ItemRecord* own = ResourceAt(selection[0]))
		DrawItemSummary(262, 392, *own, 107, false);
	const RuneInfo& chosen = RuneTable[Clamp(selection[CATALOGUE], 0, CATALOGUE_RUNES - 1)];
	if (canWrite) {
		DrawRuneDescription(r, chosen);
		r.textColor = 0xFFFFFFFF;
		DrawCentred(r, 621, 337, chosen.name.Range(), 0);
	}
	// The models of the shown own rune and of the chosen catalogue rune, turning.
	if (const ItemRecord* shown = ResourceAt(selection[ListIndex(page)]); shown != nullptr && shown->catalogNo != 0) {
		if (G3DFrame* model = r.GetTemplateFrame(PartModelId(shown->catalogNo)))
			DrawPartPreview(70, 420, 200, 200, 0, model, PreviewSpinAngle);
		DrawItemExpiry(*shown, 120, 405);
	}
	// The same test as for the purchase button: an unfilled entry has no model. Rune numbers start
	// at 1, so number 1 maps to FIRST_RUNE_CATALOGUE_NUMBER itself.
	if (chosen.number > 0) {
		if (G3DFrame* model = r.GetTemplateFrame(PartModelId(chosen.number + FIRST_RUNE_CATALOGUE_NUMBER - 1)))
			DrawPartPreview(519, 373, 200, 200, 0, model, PreviewSpinAngle);
	}

	// The hovered controls, the blink and the button sweep.
	const std::uint32_t now = GetTickCount();
	if (hoverCode == 1) {
		if (blinkOn)
			DrawUiSprite(UiSheet::ExShopBt, 2, 378, 263);
		DrawUiSprite(UiSheet::RemodelBt, 5 + static_cast<std::uint32_t>(buttonPressed != 0), 470, 265);
		// The sweep moves at most one step per drawn frame and only while the button is hovered,
		// so it resumes where it stopped. The modulo keeps the step inside SWEEP_X.
		if (now - sweepTick > SWEEP_MS) {
			sweepStep = (sweepStep + 1) % 8;
			sweepTick = now;
		}
		DrawUiSprite(UiSheet::ShopBt2, static_cast<std::uint32_t>(sweepStep) + 3, SWEEP_X[sweepStep], 264);
	} else if (hoverCode == 2) {
		DrawUiSprite(UiSheet::ShopBt2, 0, 393, 691);
	}
	// The blink runs whether or not anything is hovered. Restarting from now means a long frame
	// causes one toggle, not several.
	if (now - blinkTick > BLINK_MS) {
		blinkOn = !blinkOn;
		blinkTick = now;
	}
}
