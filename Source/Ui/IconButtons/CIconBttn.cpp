/*
 * Forwarding layer of the picture button: it keeps the widget's id and state, hands left-button
 * messages to the click dispatcher and draws through the shared device painter.
 */
#include "Ui/IconButtons/CIconBttn.h"

#include "Fs/Objects/ObjectList.h"
#include "Ui/IconButtons/IconButtonDrawing.h"
#include "Ui/IconButtons/IconClickDispatcher.h"

void CIconBttn::Init(std::int32_t widgetId, std::int32_t code)
{
	id = widgetId;
	typeCode = code;
	pressed = 0;
	// Sampled once: no other method of this class updates land, so the look keeps this answer
	// afterwards.
	if (widgetId == LIFT_LAND_ID)
		land = HasOwnBase() ? 1 : 0;
}

int CIconBttn::OnMessage(HWND window, UINT message, WPARAM, LPARAM)
{
	switch (message) {
	case WM_LBUTTONDOWN:
		return OnIconButtonPress(*this) ? 1 : 0;
	case WM_LBUTTONUP:
		return OnIconButtonRelease(*this, window) ? 1 : 0;
	default:
		return 0;
	}
}

void CIconBttn::Draw()
{
	DrawIconButton(*this, DeviceIconPainter());
}

void CIconBttn::DrawNormal(std::int32_t px, std::int32_t py, std::uint32_t alpha) const
{
	DrawNormalLook(*this, DeviceIconPainter(), px, py, alpha);
}

void CIconBttn::DrawPressed(std::int32_t px, std::int32_t py, std::uint32_t alpha) const
{
	DrawPressedLook(*this, DeviceIconPainter(), px, py, alpha);
}
