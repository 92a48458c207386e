#pragma once
// The lobbies' waiting-room list window (1007): the RoomList with paging, the thumb drag,
// the two row styles remembered per lobby, the view buttons and the joins by row.
#include <cstdint>

#include "Screens/RoomList.h"
#include "Ui/Widgets/WidgetList.h"

constexpr std::int32_t ROOM_LIST_ID = 1007;

class CWRoomMngr : public CIS {
public:
	static constexpr std::int32_t TYPE_CODE = 31;
	// Id 1007 at the rectangle, the all-rooms view, the row style of the current lobby's
	// setting (style 1 in the small lobby).
	CWRoomMngr(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	void Draw() override;
	// 1 large or 2 compact rows; stored in the current lobby's setting.
	void SetStyle(std::int32_t style);

	RoomList rooms;
};

// Widget 1007 when it is a CWRoomMngr, else null.
CWRoomMngr* FindRoomManager();
