#pragma once
// The room-mode selector of the room-creation popup (type code 50, id 20050): clicks cycle
// the four room modes, its arrow opens the mode drop-down.
#include <cstdint>

#include "Ui/Widgets/WidgetList.h"

class CWRoomMode : public CIS {
public:
	static constexpr std::int32_t TYPE_CODE = 50;
	static constexpr std::int32_t ROOM_MODE = 20050;
	static constexpr std::int32_t MODE_COUNT = 4;

	CWRoomMode() = default;
	bool SetFocus() override { return true; }
	bool KillFocus() override { return true; }
	// Stores id and code, clears hover and pressed; the mode is the popup's.
	void Init(std::int32_t widgetId, std::int32_t code) override;
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	void Draw() override;

	bool ArrowHit(std::int32_t px, std::int32_t py) const;

	std::int32_t mode = 0;  // 0 to 3
	std::int32_t hover = 0;
	std::int32_t pressed = 0;
};

// The modes the mode drop-down shows, by row: all four on channel kinds 1 and 11; modes 0
// and 3 on the others. The mode of a row, or -1 for a row that shows none.
std::int32_t RoomModeOfRow(std::int32_t row);
std::int32_t RoomModeRowCount();
