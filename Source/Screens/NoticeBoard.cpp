/*
 * Keeps a growing list of notice lines and shows up to 13 of them at a time, the newest on top.
 * AppendNoticeLine adds a line but leaves the scroll position alone, so UpdateNoticeLastIndex has
 * to follow it to bring the new line into view. Mouse messages move the line index and the thumb's
 * pixel position side by side, neither computed from the other, and Draw reads both. The lines and
 * the position are globals that outlive the window.
 */
#include "Screens/NoticeBoard.h"

#include <windowsx.h>

#include <algorithm>

#include "Core/Sound/SoundSystemCalls.h"
#include "Net/Chat/ChatMessages.h"
#include "Render/Device/G3D.h"
#include "Ui/Sprites/UiSprites.h"

std::vector<std::string> NoticeLines;
std::int32_t NoticeTopIndex = -1;
std::int32_t& NoticeLastIndex = NoticeTopIndex;
std::int32_t NoticeDragLastY = 0;

namespace {

constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;

// "waitingroom-bt.BMP": the arrows by state and the thumb's three pieces.
constexpr std::uint32_t UP_PRESSED = 13, UP_HOVERED = 11, UP_NORMAL = 25;
constexpr std::uint32_t DOWN_PRESSED = 14, DOWN_HOVERED = 12, DOWN_NORMAL = 26;
constexpr std::uint32_t THUMB_TOP = 22, THUMB_MIDDLE = 24, THUMB_BOTTOM = 23;
constexpr std::uint32_t THUMB_ALPHA_DRAGGING = 255, THUMB_ALPHA = 150;

// "popup-1.BMP": the 16-pixel edge and side tiles and the four corners.
constexpr std::uint32_t EDGE = 8, SIDE = 9;
constexpr std::uint32_t TOP_LEFT = 0, TOP_RIGHT = 1, BOTTOM_LEFT = 2, BOTTOM_RIGHT = 3;

std::int32_t LineCount()
{
	// Capped so that the size fits a signed count; an empty list gives 0, so the callers' "count -
	// 1" becomes -1.
	return static_cast<std::int32_t>(std::min<std::size_t>(NoticeLines.size(), 0x7FFFFFFF));
}

}  // namespace

void AppendNoticeLine(const char* begin, const char* end)
{
	if (begin == end)
		return;
	NoticeLines.emplace_back(begin, end);
}

void UpdateNoticeLastIndex()
{
	NoticeTopIndex = LineCount() - 1;
}

void CGongziWnd::Init(std::int32_t widgetId, std::int32_t code)
{
	id = widgetId;
	typeCode = code;
	upPressed = false;
	downPressed = false;
	// The rectangle must be set before Init: arrows and track are computed from it here and no
	// other method places them again.
	upArrowX = x + width - 31;
	upArrowY = y + 30;
	downArrowX = x + width - 31;
	downArrowY = y + height - 37;
	trackTop = y + 47;
	// The thumb starts at the top end because Init also puts the newest line on the top row.
	thumbY = trackTop;
	trackBottom = y + height - 40;
	UpdateNoticeLastIndex();
	UpdateScrollBar();
}

void CGongziWnd::UpdateScrollBar()
{
	const std::int32_t lines = LineCount();
	if (lines <= VISIBLE_LINES) {
		thumbShown = false;
		return;
	}
	thumbShown = true;
	thumbStep = THUMB_STEP;
	// Counted in 64 bits: the line count is the server's to grow.
	const std::int64_t length = std::int64_t{height} - TRACK_MARGIN - std::int64_t{THUMB_STEP} * (lines - VISIBLE_LINES);
	thumbLength = static_cast<std::int32_t>(std::max<std::int64_t>(length, THUMB_MIN_LENGTH));
}

void CGongziWnd::ScrollNewer()
{
	// Newer lines have higher indices, so scrolling up raises the index, to the last line at most.
	if (NoticeTopIndex < LineCount() - 1)
		++NoticeTopIndex;
	thumbY -= thumbStep;
	if (thumbY <= trackTop)
		thumbY = trackTop;
}

void CGongziWnd::ScrollOlder()
{
	// Stops at index 12, where the oldest line sits on the thirteenth row. A shorter list starts
	// below 12 and so does not scroll.
	if (NoticeTopIndex > VISIBLE_LINES - 1)
		--NoticeTopIndex;
	thumbY += thumbStep;
	if (thumbY + thumbLength >= trackBottom)
		thumbY = trackBottom - thumbLength;
}

bool CGongziWnd::OnUpArrow(std::int32_t px, std::int32_t py) const
{
	return px >= upArrowX && px <= upArrowX + ARROW_WIDTH && py >= upArrowY && py <= upArrowY + ARROW_HEIGHT;
}

bool CGongziWnd::OnDownArrow(std::int32_t px, std::int32_t py) const
{
	return px >= downArrowX && px <= downArrowX + ARROW_WIDTH && py >= downArrowY && py <= downArrowY + ARROW_HEIGHT;
}

int CGongziWnd::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
	upPressed = false;
	downPressed = false;
	// The macros keep the sign, so a pointer left of or above the window gives negative values.
	// Wheel messages carry screen coordinates instead, but their case reads neither value.
	const std::int32_t px = GET_X_LPARAM(lParam);
	const std::int32_t py = GET_Y_LPARAM(lParam);
	const bool onThumbRows = py >= thumbY && py <= thumbY + thumbLength;
	switch (message) {
	case WM_MOUSEMOVE:
		upHovered = OnUpArrow(px, py);
		downHovered = OnDownArrow(px, py);
		// Also ends a drag whose button release never reached this window.
		if ((wParam & MK_LBUTTON) == 0) {
			dragging = false;
			break;
		}
		// Once the drag has begun the pointer may leave the thumb; each move scrolls one
		// line at most, in the pointer's direction.
		if (!dragging && !(px >= upArrowX - width && px <= upArrowX + THUMB_GRIP_WIDTH && onThumbRows))
			break;
		dragging = true;
		// Only the direction counts: a move from y 100 to 130 scrolls one line older, and an
		// unchanged y scrolls nothing.
		if (py > NoticeDragLastY)
			ScrollOlder();
		else if (py < NoticeDragLastY)
			ScrollNewer();
		NoticeDragLastY = py;
		break;
	case WM_LBUTTONDOWN:
		if (px >= upArrowX && px <= upArrowX + THUMB_GRIP_WIDTH && onThumbRows)
			dragging = true;
		// The press only shows and sounds the click; the line moves on release.
		if (OnUpArrow(px, py)) {
			upPressed = true;
			PlaySoundById(CLICK_SOUND, nullptr);
		}
		if (OnDownArrow(px, py)) {
			downPressed = true;
			PlaySoundById(CLICK_SOUND, nullptr);
		}
		break;
	case WM_LBUTTONUP:
		dragging = false;
		if (OnUpArrow(px, py))
			ScrollNewer();
		if (OnDownArrow(px, py))
			ScrollOlder();
		break;
	case WM_MOUSEWHEEL: {
		// The high word is unsigned, so the cast recovers the sign: 0xFF88 becomes -120. One
		// message scrolls one line, whatever the size of the delta.
		const short delta = static_cast<short>(HIWORD(wParam));
		if (delta > 0)
			ScrollNewer();
		else if (delta < 0)
			ScrollOlder();
		break;
	}
	default: break;
	}
	return 0;
}

void DrawNoticeBoardFrame(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	renderer->DrawRectI(x + 6, y + 6, x + w - 5, y + h - 4, CGongziWnd::FILL_COLOUR, true, false, BLEND_BY_ALPHA);
	// The inclusive bound covers the remainder: w = 408 gives 21 tiles from x + 44 to x + 380,
	// past the right corner's start at x + 365. The corners are therefore drawn last, over the
	// tile ends.
	for (std::int32_t i = 0; i <= (w - 88) / 16; ++i) {
		DrawUiSprite(UiSheet::Popup1, EDGE, x + 44 + 16 * i, y + 2, WHITE);
		DrawUiSprite(UiSheet::Popup1, EDGE, x + 44 + 16 * i, y + h - 5, WHITE);
	}
	for (std::int32_t i = 0; i <= (h - 224) / 16; ++i) {
		DrawUiSprite(UiSheet::Popup1, SIDE, x + 2, y + 112 + 16 * i, WHITE);
		DrawUiSprite(UiSheet::Popup1, SIDE, x + w - 6, y + 112 + 16 * i, WHITE);
	}
	DrawUiSprite(UiSheet::Popup1, TOP_LEFT, x, y, WHITE);
	DrawUiSprite(UiSheet::Popup1, BOTTOM_LEFT, x, y + h - 111, WHITE);
	DrawUiSprite(UiSheet::Popup1, TOP_RIGHT, x + w - 43, y, WHITE);
	DrawUiSprite(UiSheet::Popup1, BOTTOM_RIGHT, x + w - 43, y + h - 111, WHITE);
}

void CGongziWnd::Draw()
{
	G3D* renderer = RendererInstance;
	if (NoticeBoardComplete == 0 || renderer == nullptr)
		return;
	DrawNoticeBoardFrame(x, y, width, height);

	const std::uint32_t savedColour = renderer->textColor;
	renderer->textColor = TEXT_COLOUR;
	const std::int32_t lines = LineCount();
	// Keeps the first index inside the list; with no lines it is -1 and the loop does not run.
	const std::int32_t top = std::min(NoticeTopIndex, lines - 1);
	std::int32_t row = 0;
	for (std::int32_t i = top; i >= std::max(NoticeTopIndex - (VISIBLE_LINES - 1), 0); --i) {
		renderer->DrawTextA(x + 15, y + 32 + LINE_HEIGHT * row, NoticeLines[static_cast<std::size_t>(i)].c_str(), 0);
		++row;
	}
	renderer->textColor = savedColour;

	if (!thumbShown)
		return;
	const std::uint32_t upFrame = upPressed ? UP_PRESSED : upHovered ? UP_HOVERED : UP_NORMAL;
	const std::uint32_t downFrame = downPressed ? DOWN_PRESSED : downHovered ? DOWN_HOVERED : DOWN_NORMAL;
	DrawUiSprite(UiSheet::WaitingRoomBt, upFrame, upArrowX, upArrowY, ARROW_COLOUR);
	DrawUiSprite(UiSheet::WaitingRoomBt, downFrame, downArrowX, downArrowY, ARROW_COLOUR);
	// The alpha goes into the top byte over white: 150 gives 0x96FFFFFF.
	const std::uint32_t thumbColour = ((dragging ? THUMB_ALPHA_DRAGGING : THUMB_ALPHA) << 24) | 0x00FFFFFF;
	const std::int32_t thumbX = upArrowX - 1;
	DrawUiSprite(UiSheet::WaitingRoomBt, THUMB_TOP, thumbX, thumbY, thumbColour);
	// The middle piece fills what the 4 rows above and the 3 below leave: for length 143 it takes
	// 136 rows, and the bottom piece starts at row 140.
	DrawUiSprite(UiSheet::WaitingRoomBt, THUMB_MIDDLE, thumbX, thumbY + 4, thumbColour, 1,
		static_cast<float>(thumbLength - 7));
	DrawUiSprite(UiSheet::WaitingRoomBt, THUMB_BOTTOM, thumbX, thumbY + thumbLength - 3, thumbColour);
}

CGongziWnd* FindGongziWnd()
{
	return dynamic_cast<CGongziWnd*>(CConsole::Find(CGongziWnd::WINDOW_ID));
}
