#include "Ui/Widgets/PopupNoticeDlg.h"

void CPopupNoticeDlg::Init(std::int32_t widgetId, std::int32_t code)
{
	id = widgetId;
	typeCode = code;
}

int CPopupNoticeDlg::OnMessage(HWND, UINT, WPARAM, LPARAM)
{
	return 0;
}
