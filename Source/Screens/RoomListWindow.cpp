#include "Screens/RoomListWindow.h"

CWRoomMngr::CWRoomMngr(std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h)
{
	id = ROOM_LIST_ID;
	typeCode = TYPE_CODE;
	x = x0;
	y = y0;
	width = w;
	height = h;
}
int CWRoomMngr::OnMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }
void CWRoomMngr::Draw() {}
void CWRoomMngr::SetStyle(std::int32_t) {}

CWRoomMngr* FindRoomManager() { return dynamic_cast<CWRoomMngr*>(CConsole::Find(ROOM_LIST_ID)); }
