#pragma once
// The notice popup of the widget list (type code 60): a notice frame with an OK button and a
// labelled check box. No screen opens it; the factory still makes it.
#include <windows.h>

#include <cstdint>
#include <string>

#include "Ui/Widgets/Buttons.h"
#include "Ui/Widgets/CheckBox.h"
#include "Ui/Widgets/WidgetList.h"

class CPopupNoticeDlg : public CIS {
public:
	static constexpr std::int32_t TYPE_CODE = 60;
	static constexpr std::int32_t OK = 0;  // the OK button's key
	static constexpr std::uint32_t LABEL_SLOT = 3060;

	// No buttons, the check box at 0, 0 unchecked and not pressed with no label, no text.
	CPopupNoticeDlg() = default;

	// The check box's label and the OK button.
	void Init(std::int32_t widgetId, std::int32_t code) override;
	// Move: 0; left down and up: 1; others: 0.
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	void Draw() override;

	// The OK button's place for the current rectangle.
	void PlaceOkButton();

	ButtonMap buttons;
	CCheckBox checkBox;
	std::string noticeText;  // CP949
};
