/*
 * Shows one category's lab records as a paged list of entries and turns clicks on them into part
 * choices. Entry 0 means no part, and entry n from 1 up is record n - 1 of the category, so the
 * count, the hit test and the drawing share one numbering. A click on an entry goes through Pick
 * to the lab screen, while a click on a tab is passed on as a click on the lab's own kind row. The
 * panel never closes itself here: it only sets closeRequested.
 */
#include "Screens/Lab/PartsList.h"

#include <string>

#include "Core/Data/TextTable.h"
#include "Render/Device/G3D.h"
#include "Render/Images/G3DTexture.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/Lab/LabScreen.h"
#include "Ui/Dialogs/ConfirmLines.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

// "lab-부품목록박스.bmp" in CP949.
constexpr const char* PICTURE = "lab-\xBA\xCE\xC7\xB0\xB8\xF1\xB7\xCF\xB9\xDA\xBD\xBA.bmp";
constexpr std::uint32_t NO_PART_SLOT = 821;
constexpr std::size_t NO_PART_BYTES = 49;  // the no-part text is drawn from a 50-byte line
constexpr std::uint32_t SELECTED_COLOUR = 0x640F96C8;
constexpr std::uint32_t NO_PART_COLOUR = 0xFFF0F0F0;
constexpr std::uint32_t PART_COLOUR = 0xFFF9473E;
constexpr std::uint32_t BLEND_BY_ALPHA = 1;

bool Within(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }

// Null for entry 0, which has no record, and for a category or entry outside the table, so callers
// may pass any number.
const ItemRecord* Record(std::int32_t category, std::int32_t entry)
{
	if (category < 0 || category >= static_cast<std::int32_t>(ITEM_CATEGORY_COUNT) || entry < 1 ||
		entry > CPartsListPanel::LAST_ENTRY)
		return nullptr;
	return &LabParts.records[category][entry - 1];
}

}  // namespace

// Cuts to at most limit bytes without splitting a two-byte character: with limit 49, 24 such
// characters fill 48 bytes and the 25th, needing 50, is dropped whole. A high byte that ends the
// text counts as one.
std::string CutCp949(const std::string& text, std::size_t limit)
{
	std::size_t n = 0;
	while (n < text.size()) {
		const std::size_t step = static_cast<unsigned char>(text[n]) >= 0x80 && n + 1 < text.size() ? 2 : 1;
		if (n + step > limit)
			break;
		n += step;
	}
	return text.substr(0, n);
}

CPartsListPanel::CPartsListPanel()
{
	// Without a renderer no picture is loaded; Draw skips a null picture.
	if (RendererInstance != nullptr)
		picture = RendererInstance->LoadTexture(PICTURE);
}

CPartsListPanel::~CPartsListPanel()
{
	if (picture != nullptr && RendererInstance != nullptr)
		RendererInstance->ReleaseTexture(picture);
}

void CPartsListPanel::Init(std::int32_t, std::int32_t)
{
	page = 0;
	leftPressed = false;
	rightPressed = false;
}

// Counts the no-part entry plus the records up to the first with id 0, so an empty category gives
// 1 and five parts give 6. A gap in the records would hide those after it.
std::int32_t CPartsListPanel::EntryCount() const
{
	std::int32_t n = 1;
	while (n <= LAST_ENTRY) {
		const ItemRecord* record = Record(category, n);
		if (record == nullptr || record->id == 0)
			break;
		++n;
	}
	return n;
}

// The - 1 keeps an exactly full page from adding an empty one after it.
std::int32_t CPartsListPanel::LastPage() const { return (EntryCount() - 1) / ENTRIES_PER_PAGE; }

std::int32_t CPartsListPanel::EntryAt(std::int32_t mx, std::int32_t my) const
{
	const std::int32_t count = EntryCount();
	for (std::int32_t p = 0; p < ENTRIES_PER_PAGE; ++p) {
		const std::int32_t entry = page * ENTRIES_PER_PAGE + p;
		if (entry >= count)
			break;
		// Entries run down a column before moving to the next one; Draw must use the same layout
		// or clicks would miss what is shown.
		const std::int32_t col = p / ROWS, row = p % ROWS;
		if (Within(mx, x + 19 + COLUMN_PITCH * col, x + 109 + COLUMN_PITCH * col) &&
			Within(my, y + 38 + ROW_PITCH * row, y + 56 + ROW_PITCH * row))
			return entry;
	}
	return -1;
}

std::int32_t CPartsListPanel::TabAt(std::int32_t mx, std::int32_t my) const
{
	if (!(my > y + 13 && my < y + 30))
		return -1;
	for (std::int32_t i = 0; i < 4; ++i)
		if (mx > x + 131 + 78 * i && mx < x + 209 + 78 * i)
			return i;
	return -1;
}

// An assemblyNo of 13 gives (13 - 1) % 10 + 1 = 3, so the line starts with "3 "; an unmounted part
// (0) gets two spaces instead.
std::wstring CPartsListPanel::EntryText(std::int32_t entry) const
{
	const ItemRecord* record = Record(category, entry);
	if (record == nullptr)
		return {};
	// A mounted part shows its design's slot in the set (1 to 10).
	std::wstring text = record->assemblyNo != 0 ? std::to_wstring((record->assemblyNo - 1) % 10 + 1) + L" " : L"  ";
	const kr::RangeW name = record->name.Range();
	text.append(name.from, name.Size());
	return text;
}

void CPartsListPanel::Pick(std::int32_t entry)
{
	if (LabState::labScreen != nullptr)
		LabState::labScreen->SetRowFromPanel(page * 33, entry);
}

int CPartsListPanel::OnMessage(HWND, UINT message, WPARAM, LPARAM lParam)
{
	// The signed cast keeps coordinates left of or above the window negative; plain LOWORD would
	// turn -1 into 65535.
	const std::int32_t mx = static_cast<std::int16_t>(LOWORD(lParam));
	const std::int32_t my = static_cast<std::int16_t>(HIWORD(lParam));
	const bool overLeft = Within(mx, x + 106, x + 124) && Within(my, y + 12, y + 26);
	const bool overRight = Within(mx, x + 450, x + 465) && Within(my, y + 12, y + 30);
	switch (message) {
	case WM_MOUSEMOVE: hoveredTab = TabAt(mx, my); return 1;
	case WM_LBUTTONDOWN:
		if (overLeft)
			leftPressed = true;
		else if (overRight)
			rightPressed = true;
		return 1;
	case WM_LBUTTONUP: {
		// A page turns only when press and release are both on the same arrow, and page stays
		// within 0 to LastPage.
		if (overLeft && leftPressed && page > 0)
			--page;
		if (overRight && rightPressed && page < LastPage())
			++page;
		leftPressed = rightPressed = false;
		if (const std::int32_t tab = TabAt(mx, my); tab >= 0) {
			// The tabs are the lab's own kind rows.
			LabMouse(WM_LBUTTONUP, 0, MAKELPARAM(100, 200 + 140 * tab));
			return 1;
		}
		if (const std::int32_t entry = EntryAt(mx, my); entry >= 0) {
			const std::int32_t position = entry - page * ENTRIES_PER_PAGE;
			if (position != lastClicked) {
				lastClicked = position;
				// The kind's description toggle goes off when the clicked position differs from
				// the last one; a repeated click leaves it alone. The category check guards the
				// toggles index.
				if (LabState::labScreen != nullptr && category >= 0 && category < LAB_KINDS)
					LabState::labScreen->toggles[category].on = false;
			}
			Pick(entry);
			if (closeOnClick)
				closeRequested = true;
		}
		return 1;
	}
	case WM_LBUTTONDBLCLK:
		// The first click's release has already picked the entry. This sets closeOnClick, and the
		// release that follows the double click then requests the close.
		if (const std::int32_t entry = EntryAt(mx, my); entry >= 0) {
			Pick(entry);
			closeOnClick = true;
		}
		return 1;
	case WM_RBUTTONDOWN: return 1;
	case WM_RBUTTONUP: closeRequested = true; return 1;
	default: return 0;
	}
}

void CPartsListPanel::Draw()
{
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	// 1. The background.
	if (picture != nullptr)
		picture->DrawRect(static_cast<float>(x), static_cast<float>(y), 0, 0, static_cast<float>(width),
			static_cast<float>(height), static_cast<float>(width), static_cast<float>(height), 0xFFFFFFFF);
	// 2. The tabs.
	DrawUiSprite(UiSheet::PartListBt, static_cast<std::uint32_t>(category), x + 131 + 78 * category, y + 13);
	if (hoveredTab >= 0 && hoveredTab != category) {
		// Tab 3 keeps the sprite rule (3 + 4 = 7) but has its own x: the formula below would give
		// 387, not 379.
		if (hoveredTab == 3)
			DrawUiSprite(UiSheet::PartListBt, 7, x + 379, y + 14);
		else
			DrawUiSprite(UiSheet::PartListBt, static_cast<std::uint32_t>(hoveredTab + 4), x + 153 + 78 * hoveredTab, y + 14);
	}
	// 3. The page arrows.
	DrawUiSprite(UiSheet::RoomCreatePopup, page >= 1 ? 19 : 18, leftPressed ? x + 120 : x + 122, leftPressed ? y + 28 : y + 26);
	DrawUiSprite(UiSheet::RoomCreatePopup, page == 0 ? 21 : 20, rightPressed ? x + 458 : x + 460, rightPressed ? y + 32 : y + 30);
	// 4. The entries of the page.
	G3D* text = TextRenderer();
	const std::int32_t count = EntryCount();
	for (std::int32_t p = 0; p < ENTRIES_PER_PAGE; ++p) {
		const std::int32_t entry = page * ENTRIES_PER_PAGE + p;
		if (entry >= count)
			break;
		const std::int32_t col = p / ROWS, row = p % ROWS;
		const std::int32_t cx = x + COLUMN_PITCH * col, cy = y + ROW_PITCH * row;
		// Drawn before the text so that the highlight lies behind it.
		if (entry == selected)
			renderer->DrawRect(SELECTED_COLOUR, true, false, BLEND_BY_ALPHA, static_cast<float>(cx + 19),
				static_cast<float>(cy + 38), static_cast<float>(cx + 97), static_cast<float>(cy + 56));
		if (text == nullptr)
			continue;
		if (entry == 0) {
			// The text goes through CP949 because the limit counts bytes, not wide characters.
			const std::wstring wide = WideOf(CutCp949(Cp949Of(GameTextTable.Text(NO_PART_SLOT)), NO_PART_BYTES));
			text->textColor = NO_PART_COLOUR;
			text->DrawText(x + 22, y + 52, wide.data(), wide.data() + wide.size(), 0);
			continue;
		}
		const std::wstring line = EntryText(entry);
		text->textColor = PART_COLOUR;
		text->DrawText(cx + 22, cy + 52, line.data(), line.data() + line.size(), 0);
	}
}
