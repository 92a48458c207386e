#pragma once
// The lobbies' modal popups: the quest, battle and trade room popups (20107, 20108, 20109;
// type code 54) with their child windows and the room request their OK sends, and the paged
// ranking list (20110; type code 55) that the server fills.
#include <cstdint>

#include "Ui/Widgets/WidgetList.h"

class CPopUpBox : public CIS {
public:
	static constexpr std::int32_t ROOM_CODE = 54;
	static constexpr std::int32_t RANKING_CODE = 55;
	~CPopUpBox() override;
	void Init(std::int32_t widgetId, std::int32_t code) override;
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	void Draw() override;

	std::int32_t okPressed = 0, cancelPressed = 0, okHovered = 0, cancelHovered = 0;
	std::int32_t variant = 0;        // 0 room popup, 1 ranking list
	std::int32_t hoveredButton = 0;  // ranking list: 1 previous, 2 next, 3 own page, 4 close
	std::int32_t tabMark = 0;        // 35, 37, 51 or 0
};
