#pragma once
// The bottom scene (id 0) that draws the menu screens, the HUD and the widget list.
#include <cstdint>

#include "Ui/Scenes/SceneRegistry.h"
#include "Ui/Widgets/WidgetList.h"

class SceneConsole : public Scene<SceneConsole, 0> {
public:
	void Draw() override;
	// The keypad '*' asks for a screenshot.
	bool OnKeyUp(std::uint32_t key) override;
};
