#include "Screens/RoomPopups.h"

CPopUpBox::~CPopUpBox() = default;
void CPopUpBox::Init(std::int32_t widgetId, std::int32_t code)
{
	id = widgetId;
	typeCode = code;
	variant = code == RANKING_CODE ? 1 : 0;
}
int CPopUpBox::OnMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }
void CPopUpBox::Draw() {}
