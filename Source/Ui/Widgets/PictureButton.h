#pragma once
// The picture button of the widget list.
#include "Ui/Widgets/WidgetList.h"

class CUIButton : public CisExt {
public:
	int OnMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
	void Draw() override {}
};
