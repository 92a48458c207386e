#pragma once
// The newer UI's component tree: components under one static root, drawn once a frame
// and given the window's input.
#include <windows.h>

#include <cstdint>

// The pointer position in client pixels, written on pointer moves and button presses.
struct MousePoint {
	std::int32_t x;
	std::int32_t y;
};
extern MousePoint MousePosition;

class Component {
public:
	Component() = default;
	virtual ~Component();
	Component(const Component&) = delete;
	Component& operator=(const Component&) = delete;

	virtual void Draw() {}
	virtual bool OnKeyDown(std::uint32_t /*key*/) { return false; }
	virtual bool OnKeyUp(std::uint32_t /*key*/) { return false; }
	virtual bool HitTest(std::int32_t /*x*/, std::int32_t /*y*/) { return true; }

	// Removes the component from its parent; returns the former parent (null when none).
	Component* Detach();
	void AppendChild(Component* child);
	void InsertBefore(Component* child, Component* before);

	Component* parent = nullptr;
	Component* previous = nullptr;
	Component* next = nullptr;
	Component* firstChild = nullptr;
	Component* lastChild = nullptr;
	std::int32_t x = 0, y = 0, width = 0, height = 0;
	bool inTree = false;
	bool enabled = true;
};

extern Component RootComponent;

// Draws the root and every scene in child order (once a drawn frame).
void DrawComponentTree();
// The second stage of the game window's chain: true when a component took the message.
bool RouteInputToComponents(UINT message, WPARAM wParam, LPARAM lParam);
