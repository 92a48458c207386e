#pragma once
// CColorButton: the flat owner-drawn button of the launcher window, in its own colours with
// a bevel, a focus rectangle and a pushed look.
#include "Afx.h"

class CColorButton : public CButton {
public:
	// Takes over the dialog's control and stores the colours; false when the control cannot
	// be taken over (it then keeps its ordinary look).
	BOOL Attach(UINT id, CDialog* parent, COLORREF background, COLORREF text, COLORREF disabledText, int bevel);
	void DrawItem(LPDRAWITEMSTRUCT item) override;

	// Draws the bevel of width w (negative: pushed) over the rectangle.
	static void DrawBevel(HDC dc, RECT rect, int width);

private:
	COLORREF textColour = 0;
	COLORREF backgroundColour = 0;
	COLORREF disabledColour = 0;
	int bevelWidth = 0;

	void DrawCaption(HDC dc, RECT rect, const CString& caption, COLORREF colour) const;
};
