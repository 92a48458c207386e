#pragma once
// The two selectors at the top of the battle room: the map selector, which shows the
// selected map of the catalogue with its minimap and lets the room owner step through the
// maps, and the battle-type selector, which the owner cycles. A change only marks the room
// settings dirty; the widget sweep sends them a little later.
#include <windows.h>

#include <cstdint>

#include "Ui/Widgets/WidgetList.h"

class CBattleSel : public CIS {
public:
	static constexpr std::int32_t WIDGET_ID = 20093;
	static constexpr std::int32_t TYPE_CODE = 48;

	// On the special lobby (channel kind 19) a map is picked at random and sent at once;
	// with an empty catalogue nothing is picked and nothing is sent.
	CBattleSel();

	bool SetFocus() override { return true; }
	bool KillFocus() override { return true; }
	// Left release: the next map (left of the arrows or on the upper arrow) or the previous
	// one (lower arrow); right release: the previous map. Non-zero when the message was
	// taken; refused input (special lobby, replay, not the owner) is left to later stages.
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	void Draw() override;

	std::int32_t hover = 0;  // 0 none, 1 upper arrow, 2 lower arrow
	std::int32_t pressedUp = 0;
	std::int32_t pressedDown = 0;

private:
	// 0 outside the arrow column's rows, 1 upper, 2 lower; the column is right of x + 263.
	std::int32_t ArrowAt(std::int32_t px, std::int32_t py) const;
};

class CBattleType : public CIS {
public:
	static constexpr std::int32_t WIDGET_ID = 20052;
	static constexpr std::int32_t TYPE_CODE = 49;
	static constexpr std::int32_t TYPE_COUNT = 5;
	// The label of type v is TextTable slot FIRST_LABEL + v.
	static constexpr std::uint32_t FIRST_LABEL = 208;

	CBattleType();

	bool SetFocus() override { return true; }
	bool KillFocus() override { return true; }
	// Left release: the previous type in the lower-right area, else the next; right release:
	// the previous. Nothing while the room's options are locked; a guest's release is refused.
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	void Draw() override;

	// Clicking skips type 1, which only the server sets: 0, 2, 3, 4 and round again.
	void NextType();
	void PreviousType();

	std::int32_t value = 0;  // 0 to 4
	std::int32_t pressedUp = 0;
	std::int32_t pressedDown = 0;
	std::int32_t hover = 0;
	std::int32_t typeCount = TYPE_COUNT;  // a server value v is taken only when 0 <= v < typeCount
};
