#pragma once
// The lobby's item search popup (window 20123): opened when a search is submitted; it lists
// the hits the server sends. Until the list comes with the item search it only holds its
// place in the widget list.
#include <cstdint>

#include "Ui/Widgets/WidgetList.h"

class CItemSearch : public CIS {
public:
	static constexpr std::int32_t ID = 20123;
	static constexpr std::int32_t TYPE_CODE = 62;
	// Id 20123, type code 62, at 312, 184, 400 x 400.
	CItemSearch();
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	void Draw() override;
};
