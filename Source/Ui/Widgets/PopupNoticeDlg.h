#pragma once
// The notice popup of the widget list (type code 60): its buttons, its check box and its
// notice text. What it shows and how it answers come with the screens that open it; until
// then it keeps its id and draws nothing.
#include <windows.h>

#include <cstdint>
#include <string>

#include "Ui/Widgets/Buttons.h"
#include "Ui/Widgets/CheckBox.h"
#include "Ui/Widgets/WidgetList.h"

class CPopupNoticeDlg : public CIS {
public:
	static constexpr std::int32_t TYPE_CODE = 60;

	// No buttons, the check box at 0, 0 unchecked and not pressed with no label, no text.
	CPopupNoticeDlg() = default;

	void Init(std::int32_t widgetId, std::int32_t code) override;
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	void Draw() override {}

	ButtonMap buttons;
	CCheckBox checkBox;
	std::string noticeText;  // CP949
};
