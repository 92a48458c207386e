// The item search: its hits, sorting and paging, the popup's input and drawing, and the
// framed box and thousands separators it shares with the exchange screens.
#include "Screens/Items/ItemSearch.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Core/Data/TextTable.h"
#include "Core/Util/TextConv.h"
#include "Fs/Status/PlayerStatus.h"
#include "Net/RoomJoinRequests.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/RoomList.h"
#include "Screens/RoomListWindow.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Text/UiColors.h"

// Hits arrive one message at a time and collect in a single shared list, SearchResults, which the
// popup reads again on clicks, wheel turns and draws. Page and row combine into an index into that
// list, with ten rows to a page. A header click reorders the list in place and leaves page and row
// alone, so the same row may then show another hit. Closing the popup empties the hits and the
// total but keeps the sort states. Drawing goes through the shared renderer, whose text colour is
// put back at the end.
ItemSearchList SearchResults;

namespace {

constexpr std::int32_t POPUP_X = 312;
constexpr std::int32_t POPUP_Y = 184;
constexpr std::int32_t POPUP_SIZE = 400;
constexpr std::uint32_t POPUP_ALPHA = 200;
constexpr std::int32_t ROWS = ItemSearchPaging::ROWS;
constexpr std::int32_t ROW_STEP = 20;
// The widths add up to 350; starting 23 pixels in, the columns end at 373 of the popup's 400.
constexpr std::int32_t HEADER_WIDTHS[CItemSearch::HEADER_COUNT] = {100, 60, 85, 45, 60};
constexpr std::int32_t HEADER_HEIGHT = 20;
constexpr std::int32_t ARROW_SIZE = 16;
constexpr std::int32_t LEFT_ARROW_DX = 150;
constexpr std::int32_t RIGHT_ARROW_DX = 230;
constexpr std::int32_t ARROW_DY = 330;
constexpr std::uint32_t FONT = 0;

constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t STAR_COLOUR = 0xFFE4F85A;
constexpr std::uint32_t MARKER_COLOUR = 0x80FFFFFF;
constexpr float MARKER_SCALE_X = 3.1f;
constexpr float MARKER_SCALE_Y = 1.2f;
constexpr std::uint32_t FULL_STAR = 28;
constexpr std::uint32_t HALF_STAR = 133;
constexpr std::int32_t STAR_STEP = 12;
constexpr std::int32_t BYTE_WIDTH = 6;  // the popup lays its narrow texts out at 6 pixels a byte
constexpr std::uint32_t DETAIL_ALPHA = 240;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::uint32_t FRAME_FILL = 0x141E27;
constexpr std::int32_t FRAME_CORNER = 31;
constexpr std::int32_t FRAME_PIECE = 11;

// Converts in two passes: the first measures the buffer, the second fills it and trims it to the
// bytes written. An empty result skips the second pass.
std::string Cp949Of(const std::wstring& text)
{
	const kr::RangeW range(text.data(), text.size());
	std::string out(kr::textconv::MeasureCP949FromWide(range), '\0');
	if (!out.empty())
		out.resize(kr::textconv::ConvertCP949FromWide(range, out.data(), static_cast<std::uint32_t>(out.size())));
	return out;
}

std::string Cp949Of(kr::RangeW text)
{
	return Cp949Of(std::wstring(text.from, text.to));
}

// The level band of a hit: the bands of the item records, with 0 for levels up to 30.
std::int32_t BandOf(std::int32_t level)
{
	// A temporary record carrying just the level lets a hit use the band rule of the items. A
	// negative band becomes 0, which draws no stars and opens no detail box.
	ItemRecord record;
	record.level = level;
	return std::max(0, ItemLevelBand(record));
}

// The column is not range-checked, so callers must pass one of the SORT_ constants.
std::int32_t FlipSortState(std::int32_t column)
{
	std::int32_t& state = SearchResults.sortStates[column];
	state = state == 1 ? 2 : 1;
	return state;
}

template <typename Less>
void SortHits(std::int32_t column, Less less)
{
	auto& hits = SearchResults.hits;
	// The flip comes before the sort, so a column not used yet sorts ascending first. Descending
	// swaps the arguments instead of negating less: a negated less would be true for equal hits,
	// which breaks the strict ordering std::sort requires.
	if (FlipSortState(column) == 1)
		std::sort(hits.begin(), hits.end(), less);
	else
		std::sort(hits.begin(), hits.end(), [&less](const ItemSearchResult& a, const ItemSearchResult& b) { return less(b, a); });
}

// The borders are excluded on all four sides, so stacked boxes cannot both match. With the popup
// at y 184, the first row spans 267 to 287: 268 to 286 hit it, and 287 belongs to neither it nor
// the second row.
bool Inside(std::int32_t mx, std::int32_t my, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
{
	return mx > x0 && mx < x1 && my > y0 && my < y1;
}

bool Inside(const CButtonBase& button, std::int32_t mx, std::int32_t my)
{
	return Inside(mx, my, button.x, button.y, button.x + button.width, button.y + button.height);
}

void Hover(CButtonBase& button, std::int32_t mx, std::int32_t my)
{
	button.state = Inside(button, mx, my) ? CButtonBase::STATE_HOVER : CButtonBase::STATE_NORMAL;
}

// Leaves its colour set in the renderer; Draw saves and restores the colour around all its calls.
void DrawNarrow(G3D& renderer, std::int32_t x, std::int32_t y, const std::string& text, std::uint32_t colour)
{
	renderer.textColor = colour;
	renderer.DrawTextA(x, y, text.c_str(), FONT);
}

void DrawStars(std::int32_t band, std::int32_t x, std::int32_t y)
{
	// The loop moves x along, so the half star lands right after the full ones. Band 5 gives full
	// stars at x and x + 12 and a half star at x + 24.
	for (std::int32_t i = 0; i < band / 2; ++i, x += STAR_STEP)
		DrawUiSprite(UiSheet::Number, FULL_STAR, x, y, STAR_COLOUR);
	if (band % 2 != 0)
		DrawUiSprite(UiSheet::Number, HALF_STAR, x, y, STAR_COLOUR);
}

}  // namespace

void SetItemSearchName(ItemSearchResult& result, std::string_view cp949)
{
	const std::size_t n = std::min<std::size_t>(cp949.size(), ItemSearchResult::NAME_BYTES);
	// Clearing all 30 bytes first leaves a NUL behind even a name of the full 29 bytes.
	std::memset(result.name, 0, sizeof result.name);
	std::memcpy(result.name, cp949.data(), n);
}

void AddItemSearchResult(const ItemSearchResult& result)
{
	if (result.roomNo == 0) {
		SearchResults.total = result.level;
		UserProfile.money = result.price;
		return;
	}
	// A negative room number is neither a hit nor the totals, so the message changes nothing.
	if (result.roomNo < 0)
		return;
	// The name is taken up to its first NUL, never past its 29 bytes, whatever the caller
	// left in the buffer.
	ItemSearchResult hit = result;
	const void* nul = std::memchr(result.name, 0, ItemSearchResult::NAME_BYTES);
	const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - result.name)
								   : ItemSearchResult::NAME_BYTES;
	// The view must point into result, not into hit: the target's name is cleared before the copy,
	// which would wipe a source in the same buffer.
	SetItemSearchName(hit, std::string_view(result.name, length));
	// A hit that arrives after a sort stands at the end until the next sort.
	SearchResults.hits.push_back(hit);
}

void SortResultsByName()
{
	SortHits(ItemSearchList::SORT_NAME, [](const ItemSearchResult& a, const ItemSearchResult& b) {
		return std::strcmp(a.name, b.name) < 0;  // byte order (strcmp compares as unsigned)
	});
}

void SortResultsByLevel()
{
	SortHits(ItemSearchList::SORT_LEVEL, [](const ItemSearchResult& a, const ItemSearchResult& b) { return a.level < b.level; });
}

void SortResultsByPrice()
{
	SortHits(ItemSearchList::SORT_PRICE, [](const ItemSearchResult& a, const ItemSearchResult& b) { return a.price < b.price; });
}

std::string InsertThousandsSeparators(std::string_view digits)
{
	// The sign is kept out of the grouping; counted in, "-123456" would get a comma right after
	// the minus.
	const std::size_t sign = !digits.empty() && digits[0] == '-' ? 1 : 0;
	const std::string_view body = digits.substr(sign);
	if (body.empty() || !std::all_of(body.begin(), body.end(), [](char c) { return c >= '0' && c <= '9'; }))
		return std::string(digits);
	std::string out(digits.substr(0, sign));
	for (std::size_t i = 0; i < body.size(); ++i) {
		// A comma goes in where the digits left are a multiple of three: for "1234567" before
		// index 1 (6 left) and index 4 (3 left). The test on i keeps "123456" from starting with
		// one.
		if (i != 0 && (body.size() - i) % 3 == 0)
			out += ',';
		out += body[i];
	}
	return out;
}

std::int32_t ItemSearchPaging::RowsOn(std::int32_t p, std::int32_t hitCount) const
{
	if (p < 0 || p >= pages)
		return 0;
	const std::int32_t rows = p == pages - 1 ? lastPageRows : ROWS;
	// Limits the rows to hits already held. With a total of 25 and 12 hits so far, page 1 shows 2
	// rows and page 2 shows none, although paging allows it 5.
	return std::clamp(hitCount - p * ROWS, 0, rows);
}

ItemSearchPaging PageItemSearch(std::int32_t total, std::int32_t hitCount)
{
	const std::int32_t paged = std::max({total, hitCount, 0});
	ItemSearchPaging paging;
	// Subtracting 1 first keeps full pages exact: 20 gives 2 pages with 10 on the last, 25 gives 3
	// with 5. For 0, the division -1 / 10 truncates to 0, so one page remains.
	paging.pages = (paged - 1) / ROWS + 1;  // 1 for nothing at all, as for a total of 1 to 10
	paging.lastPageRows = paged - ROWS * (paging.pages - 1);
	return paging;
}

void DrawFrameBox(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t alpha)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	// The fill goes down first so that the frame pieces lie over its edges. Alpha moves into the
	// top byte: 200 gives 0xC8141E27. It should stay within 255, as higher bits are lost in the
	// shift.
	renderer->DrawRectI(x + 6, y + 6, x + w - 5, y + h - 5, (alpha << 24) + FRAME_FILL, true, false, BLEND_BY_ALPHA);
	// The division rounds down and one piece is added, so the strip reaches the far corner. For a
	// width of 400, 336 / 11 + 1 gives 31 pieces, the last at x + 362, running under the corner at
	// x + 369.
	const std::int32_t across = (w - 64) / FRAME_PIECE + 1;
	for (std::int32_t i = 0; i < across; ++i) {
		const std::int32_t px = x + 32 + FRAME_PIECE * i;
		DrawUiSprite(UiSheet::WindowFrame, 3, px, y);
		DrawUiSprite(UiSheet::WindowFrame, 6, px, y + h - FRAME_CORNER);
	}
	const std::int32_t down = (h - 64) / FRAME_PIECE + 1;
	for (std::int32_t i = 0; i < down; ++i) {
		const std::int32_t py = y + 32 + FRAME_PIECE * i;
		DrawUiSprite(UiSheet::WindowFrame, 1, x, py);
		DrawUiSprite(UiSheet::WindowFrame, 5, x + w - FRAME_CORNER, py);
	}
	// The corners come last to cover the ends of the edge strips.
	DrawUiSprite(UiSheet::WindowFrame, 0, x, y);
	DrawUiSprite(UiSheet::WindowFrame, 2, x, y + h - FRAME_CORNER);
	DrawUiSprite(UiSheet::WindowFrame, 4, x + w - FRAME_CORNER, y);
	DrawUiSprite(UiSheet::WindowFrame, 7, x + w - FRAME_CORNER, y + h - 32);
}

CItemSearch::CItemSearch()
{
	id = ID;
	typeCode = TYPE_CODE;
	x = POPUP_X;
	y = POPUP_Y;
	width = POPUP_SIZE;
	height = POPUP_SIZE;
	// The buttons get absolute screen positions once, here, so the popup's position and size must
	// be set first. A later change of x or y would not move them.
	closeButton = CTextButton(x + width / 2 - 30, y + height - 40, 60, 20, Cp949Of(std::wstring(L"닫기")));
	std::int32_t hx = x + 23;
	for (std::int32_t i = 0; i < HEADER_COUNT; ++i) {
		const kr::RangeW label = GameTextTable.Text(static_cast<std::uint32_t>(FIRST_HEADER_TEXT + i));
		headers[i] = CTextButton(hx, y + 62, HEADER_WIDTHS[i], HEADER_HEIGHT, Cp949Of(label));
		// Each header starts where the one before it ends: 335, 435, 495, 580 and 625.
		hx += HEADER_WIDTHS[i];
	}
	const std::string go = Cp949Of(std::wstring(L"바로가기"));
	for (std::int32_t k = 0; k < ROWS; ++k)
		goButtons[k] = CTextButton(x + 189, y + 87 + ROW_STEP * k, 60, 15, go);
}

CItemSearch::~CItemSearch()
{
	// Both go together, because paging takes the larger of the two and a leftover total would give
	// the next popup empty pages. The sort states survive, so a column last sorted ascending
	// starts descending next time.
	SearchResults.hits.clear();
	SearchResults.total = 0;
}

ItemSearchPaging CItemSearch::Paging() const
{
	return PageItemSearch(SearchResults.total, static_cast<std::int32_t>(SearchResults.hits.size()));
}

int CItemSearch::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
	const std::int32_t mx = GET_X_LPARAM(lParam);
	const std::int32_t my = GET_Y_LPARAM(lParam);
	switch (message) {
	case WM_MOUSEMOVE: OnMouseMove(mx, my); return 1;
	// The press is consumed without effect; clicks act on release.
	case WM_LBUTTONDOWN: return 1;
	case WM_LBUTTONUP: OnLeftUp(mx, my); return 1;
	// One wheel message moves one step, whatever the size of its delta. The pointer position is
	// not used, as Windows gives it in screen coordinates for this message.
	case WM_MOUSEWHEEL: OnWheel(GET_WHEEL_DELTA_WPARAM(wParam) < 0); return 1;
	default: return 0;
	}
}

void CItemSearch::OnMouseMove(std::int32_t mx, std::int32_t my)
{
	Hover(closeButton, mx, my);
	for (CTextButton& header : headers)
		Hover(header, mx, my);
	for (CTextButton& go : goButtons)
		Hover(go, mx, my);
	// These boxes match the ones OnLeftUp tests, so the arrow that lights up is the one a click
	// would use.
	leftPressed = Inside(mx, my, x + LEFT_ARROW_DX, y + ARROW_DY, x + LEFT_ARROW_DX + ARROW_SIZE, y + ARROW_DY + ARROW_SIZE);
	rightPressed = Inside(mx, my, x + RIGHT_ARROW_DX, y + ARROW_DY, x + RIGHT_ARROW_DX + ARROW_SIZE, y + ARROW_DY + ARROW_SIZE);
}

void CItemSearch::OnLeftUp(std::int32_t mx, std::int32_t my)
{
	if (Inside(closeButton, mx, my)) {
		// Just raises the flag; the popup is not destroyed here.
		closeRequested = true;
		return;
	}
	const auto hitCount = static_cast<std::int32_t>(SearchResults.hits.size());
	// Without hits or a total, a click on a header must not flip its sort state.
	if (SearchResults.total <= 0 && hitCount == 0)
		return;
	const ItemSearchPaging paging = Paging();
	const std::int32_t rows = paging.RowsOn(page, hitCount);
	for (std::int32_t i = 0; i < rows; ++i) {
		// The row box also encloses its go button, so a click there selects the row as well as
		// joining.
		if (Inside(mx, my, x + 15, y + 83 + ROW_STEP * i, x + 365, y + 103 + ROW_STEP * i))
			selectedRow = i;
	}
	if (Inside(mx, my, x + LEFT_ARROW_DX, y + ARROW_DY, x + LEFT_ARROW_DX + ARROW_SIZE, y + ARROW_DY + ARROW_SIZE)) {
		page = std::max(page - 1, 0);
		selectedRow = 0;
	}
	if (Inside(mx, my, x + RIGHT_ARROW_DX, y + ARROW_DY, x + RIGHT_ARROW_DX + ARROW_SIZE, y + ARROW_DY + ARROW_SIZE)) {
		// There is at least one page, so the upper bound cannot fall below 0.
		page = std::min(page + 1, paging.pages - 1);
		selectedRow = 0;
	}
	if (Inside(headers[0], mx, my))
		SortResultsByName();
	if (Inside(headers[1], mx, my))
		SortResultsByLevel();
	if (Inside(headers[2], mx, my))
		SortResultsByPrice();
	for (std::int32_t k = 0; k < ROWS; ++k) {
		const std::int32_t index = page * ROWS + k;
		// All ten buttons are tested, even on a short page, so the index check keeps the access
		// inside the list. The page is the one after any arrow click above.
		if (Inside(goButtons[k], mx, my) && index < hitCount)
			JoinRoomOf(SearchResults.hits[static_cast<std::size_t>(index)]);
	}
}

void CItemSearch::JoinRoomOf(const ItemSearchResult& hit) const
{
	const CWRoomMngr* rooms = FindRoomManager();
	if (rooms == nullptr)
		return;
	// The hit's room must still be in the room list. Entries with emptySlot set are passed over,
	// the first match sends one request, and without a match nothing is sent.
	for (const RoomListEntry* e = rooms->rooms.Head(); e != nullptr; e = e->next) {
		if (e->roomNumber == hit.roomNo && e->emptySlot == 0) {
			SendJoinRoom(static_cast<std::uint32_t>(hit.roomNo), e->password != 0, 0);
			return;
		}
	}
}

void CItemSearch::OnWheel(bool backward)
{
	const ItemSearchPaging paging = Paging();
	const std::int32_t rows = paging.RowsOn(page, static_cast<std::int32_t>(SearchResults.hits.size()));
	if (backward) {
		if (selectedRow + 1 < rows) {
			++selectedRow;
		} else if (page + 1 < paging.pages) {
			++page;
			selectedRow = 0;
		}
	} else {
		if (selectedRow > 0) {
			--selectedRow;
		} else if (page > 0) {
			--page;
			// The page stepped back to is not the last one, so its bottom row is 9 once its hits
			// have arrived.
			selectedRow = ROWS - 1;
		}
	}
}

void CItemSearch::Draw()
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	const std::uint32_t savedColour = renderer->textColor;

	// The box, the title and the column headers.
	DrawFrameBox(x, y, POPUP_SIZE, POPUP_SIZE, POPUP_ALPHA);
	const kr::RangeW title = GameTextTable.Text(TITLE_TEXT);
	renderer->textColor = WHITE;
	renderer->GetFont(FONT).DrawTextCentered(x + 200, y + 30, title.from, title.to);
	for (const CTextButton& header : headers)
		header.Draw();

	// The selection marker.
	DrawUiSprite(UiSheet::ShopSelectBar, 0, x + 15, y + 83 + ROW_STEP * selectedRow, MARKER_COLOUR, MARKER_SCALE_X,
		MARKER_SCALE_Y);

	// The hit count and the page, numbered from 1 as the player counts them.
	const std::wstring found = L"검색결과 : " + std::to_wstring(SearchResults.hits.size()) + L"개";
	DrawNarrow(*renderer, x + 20, y + 380, Cp949Of(found), WHITE);
	const std::string pageText = Cp949Of(std::to_wstring(page + 1) + L" 페이지");
	// Centres by byte count, a Hangul syllable being two bytes: " 페이지" with a one-digit page is 8
	// bytes, or 48 pixels, so it starts at x + 176.
	DrawNarrow(*renderer, x + (POPUP_SIZE - BYTE_WIDTH * static_cast<std::int32_t>(pageText.size())) / 2, y + 345, pageText, WHITE);

	// The page arrows and the close button.
	DrawUiSprite(UiSheet::SearchBt, leftPressed ? 1 : 0, x + LEFT_ARROW_DX, y + ARROW_DY);
	DrawUiSprite(UiSheet::SearchBt, rightPressed ? 3 : 2, x + RIGHT_ARROW_DX, y + ARROW_DY);
	closeButton.Draw();

	// The hits of the page.
	const auto hitCount = static_cast<std::int32_t>(SearchResults.hits.size());
	const std::int32_t rows = Paging().RowsOn(page, hitCount);
	for (std::int32_t r = 0; r < rows; ++r)
		DrawRow(SearchResults.hits[static_cast<std::size_t>(page * ROWS + r)], r, r == selectedRow);
	renderer->textColor = savedColour;
}

void CItemSearch::DrawRow(const ItemSearchResult& hit, std::int32_t row, bool selected)
{
	// Needs no null check, since Draw returns early without a renderer.
	G3D& renderer = *RendererInstance;
	const std::int32_t rowY = y + 100 + ROW_STEP * row;
	const std::string name(hit.name, strnlen(hit.name, ItemSearchResult::NAME_BYTES));
	DrawNarrow(renderer, x + 25, rowY, name, WHITE);
	const std::int32_t band = BandOf(hit.level);
	DrawStars(band, x + 125, rowY - 10);
	const std::string price = InsertThousandsSeparators(std::to_string(hit.price));
	// Right-aligns the price at x + 265: "1,234,567" is 9 bytes, or 54 pixels, and starts at x +
	// 211.
	DrawNarrow(renderer, x + 265 - BYTE_WIDTH * static_cast<std::int32_t>(price.size()), rowY, price,
		ColorForAmount(static_cast<std::uint32_t>(hit.price)));
	DrawNarrow(renderer, x + 300, rowY, std::to_string(hit.roomNo), WHITE);
	goButtons[row].Draw();
	if (!selected || band <= 0)
		return;
	// The detail box stands left of the popup with a gap of 10 pixels, at a fixed height whichever
	// row is selected.
	DrawFrameBox(x - 170, y + 120, 160, 100, DETAIL_ALPHA);
	DrawNarrow(renderer, x - 130, y + 160, Cp949Of(L"체력 : " + std::to_wstring(hit.hpRate) + L"%"), STAR_COLOUR);
	DrawNarrow(renderer, x - 130, y + 180, Cp949Of(L"공격 : " + std::to_wstring(hit.attackRate) + L"%"), STAR_COLOUR);
	DrawNarrow(renderer, x - 130, y + 200, Cp949Of(L"Watt : " + std::to_wstring(hit.wattRate) + L"%"), STAR_COLOUR);
}
