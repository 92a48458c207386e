#pragma once
// The bottom scene (id 0) that hosts the older interface: the current screen's background
// and drawing, the battle and guild-square console, and the widget list over them; its keys
// close the open windows (Esc), toggle the chat window and chat modes and ask for a
// screenshot.
#include <cstdint>

#include "Ui/Scenes/SceneRegistry.h"

class SceneConsole : public Scene<SceneConsole, 0> {
public:
	// DrawConsoleScreen, then the widget list (SweepAndDrawWidgets).
	void Draw() override;
	// Esc, F1, F3 and F8 are taken (true); other keys are not.
	bool OnKeyDown(std::uint32_t key) override;
	// The keypad '*' asks for a screenshot.
	bool OnKeyUp(std::uint32_t key) override;
};

// The current screen by ScreenState; nothing at all while the result scene is registered.
void DrawConsoleScreen();

// The selected-unit panel's mode (1 one unit, 2 the table the panel opens, 3, 4 and 5 the
// group sizes) and the tick of its last change: the panel (cUnitStateDisplay) keeps them,
// and the battle frame chooses the mode on them before the panel draws.
struct UnitPanelState {
	std::int32_t mode = 0;
	std::uint32_t tick = 0;
};
// One frame's choice of the mode: foreignFocus when the focus object belongs to
// another owner; selected the number of leading entries of the selection list.
void UpdateUnitPanelMode(UnitPanelState& panel, bool foreignFocus, std::int32_t selected, bool portraitSetting,
	std::uint32_t now);

// The pulsing alpha of the resource bar: every 100 ms it moves by 10, up until it passes
// 240, then down until it falls below 180.
struct ResourceBarPulse {
	std::int32_t alpha = 60;
	bool rising = true;
	bool started = false;
	std::uint32_t tick = 0;
	void Step(std::uint32_t now);
};
extern ResourceBarPulse ResourceBarAlpha;

// Puts the skill box settings back on screen: an x outside 0..client width becomes half
// the client width, a y outside 0..client height becomes 0, a "skillMinBox" of 0 becomes 1.
void RepairSkillBoxSettings(std::int32_t clientWidth, std::int32_t clientHeight);

// The resource amount as the console prints it ("%4d"), NUL-terminated; the buffer holds
// every int32 value whole.
struct ResourceAmountText {
	static constexpr std::uint32_t CAPACITY = 12;  // "-2147483648" and the NUL
	char text[CAPACITY];
};
ResourceAmountText FormatResourceAmount(std::int32_t amount);
