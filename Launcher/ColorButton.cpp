/*
 * Paints a dialog button in stored colours with GDI. Attach registers the control and must succeed
 * before the colours are kept; the dialog then calls DrawItem on each draw request. DrawItem lays
 * down background, bevel and caption in that order, then adds the focused, pushed or disabled look
 * on top.
 */
#include "ColorButton.h"

namespace {

void FillWith(HDC dc, const RECT& rect, COLORREF colour)
{
	HBRUSH brush = CreateSolidBrush(colour);
	FillRect(dc, &rect, brush);
	DeleteObject(brush);
}

// A solid 1-pixel line from the first point up to, not including, the last.
void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour)
{
	HPEN pen = CreatePen(PS_SOLID, 1, colour);
	HGDIOBJ previous = SelectObject(dc, pen);
	MoveToEx(dc, x1, y1, nullptr);
	LineTo(dc, x2, y2);
	// A pen still selected into a device context cannot be deleted, so the old one goes back
	// first.
	SelectObject(dc, previous);
	DeleteObject(pen);
}

COLORREF Grey(int level)
{
	return PALETTERGB(level, level, level);
}

}  // namespace

BOOL CColorButton::Attach(UINT id, CDialog* parent, COLORREF background, COLORREF text, COLORREF disabledText, int bevel)
{
	if (!SubclassDlgItem(static_cast<int>(id), parent)) return FALSE;
	backgroundColour = background;
	textColour = text;
	disabledColour = disabledText;
	bevelWidth = bevel;
	return TRUE;
}

void CColorButton::DrawBevel(HDC dc, RECT rect, int width)
{
	const int rings = width < 0 ? -width : width;
	for (int i = 0; i < rings; ++i) {
		COLORREF light;
		COLORREF dark;
		if (rings == 1) {
			light = RGB(255, 255, 255);
			dark = RGB(128, 128, 128);
		} else {
			// Shades change from ring to ring. For two rings, dark goes from 255 / 2 = 127 to 255
			// / 3 = 85, and light from 192 + 63 = 255 to 192 + 31 = 223.
			dark = Grey(255 / (i + 2));
			light = Grey(192 + 63 / (i + 1));
		}
		const COLORREF upperLeft = width > 0 ? light : dark;
		COLORREF lowerRight = width > 0 ? dark : light;
		// The innermost ring of a thick pushed bevel gets a nearly black lower right edge.
		if (width < -1 && i == rings - 1) lowerRight = RGB(1, 1, 1);
		Line(dc, rect.left, rect.top, rect.right, rect.top, upperLeft);
		Line(dc, rect.left, rect.top, rect.left, rect.bottom, upperLeft);
		// Starting one pixel in leaves the bottom left and top right corners to the upper left
		// colour.
		Line(dc, rect.left + 1, rect.bottom - 1, rect.right, rect.bottom - 1, lowerRight);
		Line(dc, rect.right - 1, rect.top + 1, rect.right - 1, rect.bottom, lowerRight);
		// rect is a copy, so shrinking it for the next ring does not affect the caller.
		InflateRect(&rect, -1, -1);
	}
}

void CColorButton::DrawCaption(HDC dc, RECT rect, const CString& caption, COLORREF colour) const
{
	const COLORREF previous = SetTextColor(dc, colour);
	SetBkMode(dc, TRANSPARENT);
	DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
	SetTextColor(dc, previous);
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT item)
{
	HDC dc = item->hDC;
	const RECT rect = item->rcItem;
	RECT focus = rect;
	InflateRect(&focus, -4, -4);
	const CString caption = GetWindowText(512);

	FillWith(dc, rect, backgroundColour);
	DrawBevel(dc, rect, bevelWidth);
	DrawCaption(dc, rect, caption, textColour);
	if (item->itemState & ODS_FOCUS) {
		DrawFocusRect(dc, &focus);
		if (item->itemState & ODS_SELECTED) {
			// DrawFocusRect inverts pixels, so drawing it again on the old picture would erase it.
			// Repainting the background first gives the second one a fresh surface.
			FillWith(dc, rect, backgroundColour);
			DrawBevel(dc, rect, -1);
			DrawCaption(dc, rect, caption, textColour);
			DrawFocusRect(dc, &focus);
		}
	} else if (item->itemState & ODS_DISABLED) {
		DrawCaption(dc, rect, caption, disabledColour);
	}
}
