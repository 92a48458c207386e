/*
 * Shows received notice entries as a scrolling list in a framed dialog and frees the list when OK
 * is clicked. Init sets up the buttons and default counts, after which the opener supplies the
 * rectangle and shownList. Drawing also lays out the scroll bar, so the hit tests in OnMessage
 * work on the positions of the last draw. Buttons, wheel and thumb drag all change the position
 * through ScrollBy, which keeps it in range. The list is a shared global, and shownList is
 * compared with it before the entries are read or freed.
 */
#include "Screens/NoticeDialog.h"

#include <windowsx.h>

#include <algorithm>

#include "Core/Data/CategoryEntryList.h"
#include "Core/Data/TextTable.h"
#include "Core/Util/Formatter.h"
#include "Render/Device/G3D.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t FILL_COLOUR = 0xC8141E27;
constexpr std::uint32_t HEADING_COLOUR = 0xFFE4F85A;
constexpr std::uint32_t COUNT_COLOUR = 0xFF20EE87;
constexpr std::uint32_t SCROLL_BAR_COLOUR = 0xFF081111;

// Text slots: the heading's two lines, the entry formats, the count line and the two lines
// shown when there is no list to show.
constexpr std::uint32_t HEADING_SLOT = 2300, HEADING_SECOND_SLOT = 2301;
constexpr std::uint32_t FLAGGED_SLOT = 2302, OTHER_SLOT = 2303, CATEGORY_100_SLOT = 2307, CATEGORY_101_SLOT = 2308;
constexpr std::uint32_t COUNT_SLOT = 2304, NO_LIST_SLOT = 2305, NO_LIST_SECOND_SLOT = 2306;
constexpr std::size_t LINE_LIMIT = 255;

// "창틀-소스.bmp": the OK button's frames by state, 42 x 20; the frame's pieces.
constexpr std::int32_t OK_FRAMES[3] = {25, 26, 27};
constexpr std::int32_t OK_WIDTH = 42, OK_HEIGHT = 20;
constexpr std::uint32_t FRAME_TOP = 3, FRAME_BOTTOM = 6, FRAME_LEFT = 1, FRAME_RIGHT = 5;
constexpr std::uint32_t CORNER_TOP_LEFT = 0, CORNER_BOTTOM_LEFT = 2, CORNER_TOP_RIGHT = 4, CORNER_BOTTOM_RIGHT = 7;

// "waitingroom-bt.BMP": the scroll buttons (normal, hovered, pressed) and the thumb.
struct ScrollButtonSpec {
	// The button's ScrollKey, which decides its place in the map; the order of the table's rows
	// has no effect.
	std::int32_t key;
	std::int32_t width;
	std::int32_t height;
	std::int32_t frames[3];
};
// The thumb's row fixes only its width. LayoutScrollBar sets the height and DrawLines paints it
// from three pieces, so it has no frames of its own.
constexpr ScrollButtonSpec SCROLL_BUTTONS[] = {
	{CScrollDlgBox::LINE_UP, 21, 14, {25, 11, 13}},
	{CScrollDlgBox::LINE_DOWN, 21, 14, {26, 12, 14}},
	{CScrollDlgBox::PAGE_UP, 21, 18, {16, 18, 20}},
	{CScrollDlgBox::PAGE_DOWN, 21, 18, {26, 19, 21}},
	{CScrollDlgBox::THUMB, CScrollDlgBox::SCROLL_BAR_WIDTH, 0, {-1, -1, -1}},
};
constexpr std::uint32_t THUMB_TOP = 22, THUMB_MIDDLE = 24, THUMB_BOTTOM = 23;
constexpr std::uint32_t THUMB_ALPHA_DRAGGING = 250, THUMB_ALPHA = 125;

// Copies the text out of the temporary, so the result can outlive it, and cuts it at the limit:
// 300 units keep the first 255.
std::wstring Bounded(const kr::TempWString& text)
{
	std::wstring out(text.begin(), text.end());
	if (out.size() > LINE_LIMIT)
		out.resize(LINE_LIMIT);
	return out;
}

// Leaves the renderer's text colour changed; Draw saves the colour before its first call and puts
// it back at the end.
void Write(G3D& renderer, std::int32_t x, std::int32_t y, const std::wstring& text, std::uint32_t colour)
{
	renderer.textColor = colour;
	renderer.DrawText(x, y, text.data(), text.data() + text.size(), 0);
}

}  // namespace

std::wstring NoticeEntryLine(std::int32_t category, bool flagged, const char* text, std::size_t length)
{
	// The flag is tested first and wins: a flagged entry of category 100 uses the flagged format,
	// not the one for its category.
	std::uint32_t slot = OTHER_SLOT;
	if (flagged)
		slot = FLAGGED_SLOT;
	else if (category == 100)
		slot = CATEGORY_100_SLOT;
	else if (category == 101)
		slot = CATEGORY_101_SLOT;
	// The text is passed with its length, so it need not end in a zero.
	return Bounded(kr::format(GameTextTable.Text(slot), kr::RangeA(text, length)));
}

void CScrollDlgBox::Init(std::int32_t widgetId, std::int32_t code)
{
	id = widgetId;
	typeCode = code;
	scrollPosition = 0;
	lastX = 0;
	lastY = 0;
	dragging = false;
	// Empties the maps first, so that a second Init starts with fresh buttons in their default
	// state.
	ClearButtons();
	// Starting values that can be overwritten through the public fields; as they stand, MaxScroll
	// is 10.
	lineCount = 20;
	linesPerPage = 10;
	auto ok = std::make_unique<CImageButton>();
	ok->sheet = UiSpriteSet.Sheet(UiSheet::WindowFrame);
	std::copy(std::begin(OK_FRAMES), std::end(OK_FRAMES), ok->frames);
	ok->width = OK_WIDTH;
	ok->height = OK_HEIGHT;
	// The map owns the button from here on; clearing the map deletes it.
	okButtons[OK] = std::move(ok);
	PlaceOkButton();
	for (const ScrollButtonSpec& spec : SCROLL_BUTTONS) {
		// The index operator creates the entry. The later lookups depend on this loop, as a
		// missing key would quietly yield a default button.
		CImageButton& button = scrollButtons[spec.key];
		button.sheet = spec.key == THUMB ? nullptr : UiSpriteSet.Sheet(UiSheet::WaitingRoomBt);
		std::copy(std::begin(spec.frames), std::end(spec.frames), button.frames);
		button.width = spec.width;
		button.height = spec.height;
	}
}

void CScrollDlgBox::PlaceOkButton()
{
	auto it = okButtons.find(OK);
	if (it == okButtons.end())
		return;
	// Centred from the constant width: at x = 100 and width 400 the button starts at 100 + 200 -
	// 21 = 279. The notice list keeps it 40 pixels above the bottom edge, other ids 30.
	it->second->x = x + width / 2 - OK_WIDTH / 2;
	it->second->y = y + height - (id == NOTICE_LIST_ID ? 40 : 30);
}

void CScrollDlgBox::ClearButtons()
{
	okButtons.clear();
	scrollButtons.clear();
}

std::int32_t CScrollDlgBox::MaxScroll() const
{
	return std::max(lineCount - linesPerPage, 0);
}

void CScrollDlgBox::ClampScroll()
{
	// Needed after the line count shrinks or the page grows. It only lowers the position and does
	// not lift a negative one.
	scrollPosition = std::min(scrollPosition, MaxScroll());
}

void CScrollDlgBox::ScrollBy(std::int32_t d)
{
	// Added in 64 bits because a thumb drag can pass a very large d. With 25 lines and 10 a page,
	// position 8 plus 10 gives 18, which is cut to 15.
	const std::int64_t next = std::int64_t{scrollPosition} + d;
	if (next < 0) {
		scrollPosition = 0;
		return;
	}
	scrollPosition = static_cast<std::int32_t>(std::min<std::int64_t>(next, MaxScroll()));
}

int CScrollDlgBox::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
	const std::int32_t px = GET_X_LPARAM(lParam);
	const std::int32_t py = GET_Y_LPARAM(lParam);
	// The list's openers set the rectangle after Init: the OK button follows it.
	PlaceOkButton();
	auto eachButton = [this](auto&& act) {
		// This map holds pointers, which are checked for null; the scroll buttons are held by
		// value and need no check.
		for (auto& [key, button] : okButtons)
			if (button)
				act(*button);
		for (auto& [key, button] : scrollButtons)
			act(button);
	};
	switch (message) {
	case WM_MOUSEMOVE: {
		// A pressed button stays pressed while the pointer is on it. Leaving makes it normal, and
		// coming back gives only the hover state.
		eachButton([&](CImageButton& b) {
			if (!b.HitTest(px, py))
				b.state = CButtonBase::STATE_NORMAL;
			else if (b.state != CButtonBase::STATE_PRESSED)
				b.state = CButtonBase::STATE_HOVER;
		});
		if (lineCount > linesPerPage && dragging) {
			const CImageButton& up = scrollButtons[LINE_UP];
			const CImageButton& down = scrollButtons[LINE_DOWN];
			// The pixels the thumb's top can move: the gap between the two line buttons less the
			// thumb. Before the first layout this is not positive, and the test below then avoids
			// the division.
			const std::int64_t travel = std::int64_t{down.y} - (std::int64_t{up.y} + up.height) - scrollButtons[THUMB].height;
			// Small moves add up until they make a whole line.
			const std::int64_t t = travel > 0 ? std::int64_t{MaxScroll()} * (std::int64_t{py} - lastY) / travel : 0;
			// The reference point moves only when a line was scrolled. With 30 positions over 82
			// pixels, a move of 2 gives 60 / 82 = 0 and keeps lastY; at 3 pixels 90 / 82 gives one
			// line.
			if (t != 0) {
				ScrollBy(static_cast<std::int32_t>(std::clamp<std::int64_t>(t, -0x7FFFFFFF, 0x7FFFFFFF)));
				lastX = px;
				lastY = py;
			}
		} else {
			// Outside a drag the reference follows the pointer. The button press does not set it,
			// so a drag measures from the last move before it.
			lastX = px;
			lastY = py;
		}
		return 0;
	}
	case WM_LBUTTONDOWN:
		eachButton([&](CImageButton& b) {
			b.state = b.HitTest(px, py) ? CButtonBase::STATE_PRESSED : CButtonBase::STATE_NORMAL;
		});
		// The line count is tested too because LayoutScrollBar leaves the thumb's old rectangle in
		// place once everything fits on a page.
		if (lineCount > linesPerPage && scrollButtons[THUMB].HitTest(px, py))
			dragging = true;
		return 1;
	case WM_LBUTTONUP: {
		dragging = false;
		auto ok = okButtons.find(OK);
		if (ok != okButtons.end() && ok->second && ok->second->IsClicked(px, py)) {
			// This only raises a flag; the rest of the case still runs on this object.
			closeRequested = true;
			// Only the pointers are compared, so shownList may already be stale here. The global
			// is nulled right after the delete, and shownList is dropped in either case.
			if (id == NOTICE_LIST_ID && shownList != nullptr && ReceivedNoticeList == shownList) {
				delete ReceivedNoticeList;
				ReceivedNoticeList = nullptr;
			}
			shownList = nullptr;
		}
		if (scrollButtons[PAGE_UP].IsClicked(px, py))
			ScrollBy(-linesPerPage);
		else if (scrollButtons[PAGE_DOWN].IsClicked(px, py))
			ScrollBy(linesPerPage);
		else if (scrollButtons[LINE_UP].IsClicked(px, py))
			ScrollBy(-1);
		else if (scrollButtons[LINE_DOWN].IsClicked(px, py))
			ScrollBy(1);
		eachButton([](CImageButton& b) { b.state = CButtonBase::STATE_NORMAL; });
		return 1;
	}
	case WM_MOUSEWHEEL: {
		// The cast restores the delta's sign; its size is ignored, so 120 and 240 both move one
		// line up.
		const short delta = static_cast<short>(HIWORD(wParam));
		ScrollBy(delta > 0 ? -1 : 1);
		return 1;
	}
	default: return 0;
	}
}

void DrawNoticeFrame(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	renderer->DrawRectI(x + 6, y + 6, x + w - 5, y + h - 4, FILL_COLOUR, true, false, BLEND_BY_ALPHA);
	// At the list's width of 400 this makes 31 tiles, ending at x + 373, while the right corners
	// start at x + 369. The corners are drawn last to cover that overlap, and likewise on the
	// sides.
	for (std::int32_t i = 0; i <= (w - 64) / 11; ++i) {
		DrawUiSprite(UiSheet::WindowFrame, FRAME_TOP, x + 32 + 11 * i, y, WHITE);
		DrawUiSprite(UiSheet::WindowFrame, FRAME_BOTTOM, x + 32 + 11 * i, y + h - 8, WHITE);
	}
	for (std::int32_t j = 0; j <= (h - 64) / 11; ++j) {
		DrawUiSprite(UiSheet::WindowFrame, FRAME_LEFT, x, y + 32 + 11 * j, WHITE);
		DrawUiSprite(UiSheet::WindowFrame, FRAME_RIGHT, x + w - 8, y + 32 + 11 * j, WHITE);
	}
	DrawUiSprite(UiSheet::WindowFrame, CORNER_TOP_LEFT, x, y, WHITE);
	DrawUiSprite(UiSheet::WindowFrame, CORNER_BOTTOM_LEFT, x, y + h - 31, WHITE);
	DrawUiSprite(UiSheet::WindowFrame, CORNER_TOP_RIGHT, x + w - 31, y, WHITE);
	DrawUiSprite(UiSheet::WindowFrame, CORNER_BOTTOM_RIGHT, x + w - 31, y + h - 32, WHITE);
}

void CScrollDlgBox::DrawLines(std::int32_t lx, std::int32_t ly, std::int32_t lw, std::int32_t lh)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	// If the list was replaced or freed, this is null and only the scroll bar is drawn.
	const CategoryEntryList* list = id == NOTICE_LIST_ID && ReceivedNoticeList == shownList ? shownList : nullptr;
	if (list != nullptr) {
		const std::int32_t rows = std::min(linesPerPage, lineCount);
		for (std::int32_t r = 0; r < rows; ++r) {
			const std::int64_t index = std::int64_t{scrollPosition} + r;
			// lineCount is set apart from the entries and may exceed them, so each index is
			// checked against the real size.
			if (index < 0 || index >= static_cast<std::int64_t>(list->entries.size()))
				continue;
			const NoticeEntry& entry = list->entries[static_cast<std::size_t>(index)];
			const std::wstring line = NoticeEntryLine(entry.category, entry.flag != 0, entry.text.Data(), entry.text.Count());
			Write(*renderer, lx, ly + 12 + ROW_HEIGHT * r, line, WHITE);
		}
	}

	const std::int32_t right = lx + lw;
	renderer->DrawRectI(right - SCROLL_BAR_WIDTH, ly, right, ly + lh, SCROLL_BAR_COLOUR, true, false, BLEND_BY_ALPHA);
	// Has to come before the buttons are drawn, since it sets their positions for this frame.
	LayoutScrollBar(lx, ly, lw, lh);
	for (const std::int32_t key : {PAGE_UP, PAGE_DOWN, LINE_UP, LINE_DOWN}) {
		CImageButton& button = scrollButtons[key];
		button.DrawAt(button.x, button.y);
	}
	if (lineCount <= linesPerPage)
		return;
	const CImageButton& thumb = scrollButtons[THUMB];
	// Leaves out the 4 rows of the top piece and the 3 of the bottom one. A height of 34 gives 27
	// middle rows, at offsets 4 to 30, and the bottom piece at 31.
	const std::int32_t t = thumb.height - 7;
	const std::uint32_t alpha = dragging ? THUMB_ALPHA_DRAGGING : THUMB_ALPHA;
	const std::uint32_t colour = (alpha << 24) | 0x00FFFFFF;
	DrawUiSprite(UiSheet::WaitingRoomBt, THUMB_TOP, thumb.x, thumb.y, colour);
	for (std::int32_t i = 0; i < t; ++i)
		DrawUiSprite(UiSheet::WaitingRoomBt, THUMB_MIDDLE, thumb.x, thumb.y + 4 + i, colour);
	DrawUiSprite(UiSheet::WaitingRoomBt, THUMB_BOTTOM, thumb.x, thumb.y + t + 4, colour);
}

void CScrollDlgBox::LayoutScrollBar(std::int32_t lx, std::int32_t ly, std::int32_t lw, std::int32_t lh)
{
	const std::int32_t right = lx + lw;
	CImageButton& pageUp = scrollButtons[PAGE_UP];
	CImageButton& pageDown = scrollButtons[PAGE_DOWN];
	CImageButton& lineUp = scrollButtons[LINE_UP];
	CImageButton& lineDown = scrollButtons[LINE_DOWN];
	// From the top the column runs page up, line up, the thumb's track, line down, page down.
	pageUp.x = pageDown.x = lineUp.x = lineDown.x = right - 22;
	pageUp.y = ly;
	pageDown.y = ly + lh - pageDown.height;
	lineUp.y = ly + pageUp.height;
	lineDown.y = pageDown.y - lineDown.height;
	// Past this test both divisors below are above zero, even if linesPerPage were negative.
	if (lineCount <= linesPerPage || lineCount <= 0)
		return;
	// For ten rows lh is 180, so 180 - 18 - 18 - 14 - 14 leaves 116 pixels. With 40 lines, t is
	// 109 * 10 / 40 = 27, the thumb is 34 high and its travel is 82.
	const std::int32_t free = lh - pageUp.height - pageDown.height - lineUp.height - lineDown.height;
	const std::int32_t t = static_cast<std::int32_t>(std::int64_t{free - 7} * linesPerPage / lineCount);
	const std::int32_t travel = free - (t + 7);
	CImageButton& thumb = scrollButtons[THUMB];
	thumb.x = right - SCROLL_BAR_WIDTH;
	// In that example position 15 of 30 lies 41 pixels down the track, and position 30 puts the
	// thumb's lower edge exactly on the line-down button.
	thumb.y = ly + pageUp.height + lineUp.height
		+ static_cast<std::int32_t>(std::int64_t{scrollPosition} * travel / (lineCount - linesPerPage));
	thumb.width = SCROLL_BAR_WIDTH;
	thumb.height = t + 7;
}

void CScrollDlgBox::Draw()
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	const std::uint32_t savedColour = renderer->textColor;
	DrawNoticeFrame(x, y, width, height);
	if (id == NOTICE_LIST_ID) {
		const std::int32_t tx = x + 30;
		const std::int32_t ty = y + 35;
		const CategoryEntryList* list = ReceivedNoticeList == shownList ? shownList : nullptr;
		// A missing, replaced or invalid list shows the two substitute lines instead, without a
		// scroll bar.
		if (list != nullptr && list->valid != 0) {
			Write(*renderer, tx, ty, Bounded(kr::format(GameTextTable.Text(HEADING_SLOT), HEADING_NUMBER)), HEADING_COLOUR);
			const kr::RangeW second = GameTextTable.Text(HEADING_SECOND_SLOT);
			Write(*renderer, tx, ty + ROW_HEIGHT, std::wstring(second.begin(), second.end()), HEADING_COLOUR);
			DrawLines(tx, ty + 2 * ROW_HEIGHT, width - 50, linesPerPage * ROW_HEIGHT);
			// The rows end at ty + 18 * (linesPerPage + 2), under the two heading lines; the count
			// stands 25 pixels lower, at ty + 241 for ten rows.
			Write(*renderer, tx, ty + ROW_HEIGHT * (linesPerPage + 2) + 25,
				Bounded(kr::format(GameTextTable.Text(COUNT_SLOT), list->announcedCount, list->flaggedCount)), COUNT_COLOUR);
		} else {
			const kr::RangeW first = GameTextTable.Text(NO_LIST_SLOT);
			const kr::RangeW second = GameTextTable.Text(NO_LIST_SECOND_SLOT);
			// Passing the current colour back in leaves it as it was before the dialog.
			Write(*renderer, tx + 60, ty + 100, std::wstring(first.begin(), first.end()), renderer->textColor);
			Write(*renderer, tx + 80, ty + 118, std::wstring(second.begin(), second.end()), renderer->textColor);
		}
	}
	PlaceOkButton();
	// A state outside 0 to 2 is checked as frame 0, and a frame of -1 means there is nothing to
	// draw.
	for (auto& [key, button] : okButtons)
		if (button && button->sheet != nullptr && button->frames[button->state >= 0 && button->state <= 2 ? button->state : 0] != -1)
			button->DrawAt(button->x, button->y);
	renderer->textColor = savedColour;
}
