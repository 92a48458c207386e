#pragma once
// The bottom scene (id 0) that draws the menu screens, the HUD and the widget list, the
// owner of the older widget list, and the chat window scene (id 3) as far as the shell
// registers and removes it.
#include <cstdint>

#include "Ui/ComponentTree.h"

class SceneConsole : public Scene<SceneConsole, 0> {
public:
	void Draw() override;
	// The keypad '*' asks for a screenshot.
	bool OnKeyUp(std::uint32_t key) override;
};

// The owner of the widget list.
class CConsole {
public:
	// Destroys every widget of the list.
	static void Clear();
};

class SceneChatView : public Scene<SceneChatView, 3> {
public:
	// The one chat window scene; made on first use.
	static SceneChatView& Instance();
	void OnSizeChanged(std::int32_t width, std::int32_t height);
	// Adds a chat line or system note of the given kind (sender may be null).
	static void AddMessage(char kind, const wchar_t* sender, const wchar_t* text);
};
