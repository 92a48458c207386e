#pragma once
// The picture button of the widget list (type code 34). It carries no behaviour of its own
// beyond its widget id: a click goes to the one click dispatcher, which decides by the id
// and the current screen what it does, and the drawing decides by the id what is shown.
#include <windows.h>

#include <cstdint>

#include "Ui/Widgets/WidgetList.h"

class CIconBttn : public CIS {
public:
	static constexpr std::int32_t TYPE_CODE = 34;
	// The battle's lift and land button, whose look follows whether the player owns a base.
	static constexpr std::int32_t LIFT_LAND_ID = 11011;

	CIconBttn() = default;
	bool SetFocus() override { return true; }
	bool KillFocus() override { return true; }
	// Stores the id and code and clears pressed; the lift and land button also notes
	// whether the local player owns a base now.
	void Init(std::int32_t widgetId, std::int32_t code) override;
	// Left-button down and up go to the click dispatcher; every other message is left
	// alone (0), so that it goes on to the battle input.
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	// The look of the id for this frame (IconButtonDrawing.h).
	void Draw() override;
	// The normal and the pressed look of the id at (x, y) with an alpha (0 to 255).
	void DrawNormal(std::int32_t px, std::int32_t py, std::uint32_t alpha) const;
	void DrawPressed(std::int32_t px, std::int32_t py, std::uint32_t alpha) const;

	// 1 from a left press on the button until the next left release it receives.
	std::int32_t pressed = 0;
	// Only for the lift and land button: 1 when the player owned a base at Init.
	std::int32_t land = 0;
};
