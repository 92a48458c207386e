#pragma once
// The newer UI's component tree as far as the shell drives it: components, whole-screen
// scene layers in a registry of 8 slots by scene id, drawing the tree once a frame and
// routing window input to it. The toolkit fills in the components' own behaviour.
#include <windows.h>

#include <cstdint>

namespace kr {
class PacketReader;
}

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

class SceneBase : public Component {
public:
	SceneBase();
	virtual std::uint32_t SceneId() const = 0;
	// The packet hook: every received message is offered to the registered scenes, highest
	// id first; true takes it (the walk ends there; the message's own handler runs all the
	// same). A scene may read bytes from the reader, or throw kr::ThrowAbort to end the
	// handling of the message altogether.
	virtual bool HandlePacket(std::uint8_t /*type*/, kr::PacketReader& /*reader*/) { return false; }
	virtual void OnRegistered() {}
	virtual void OnUnregistered() {}
	// Puts the scene into its registry slot and into the root before the next higher id;
	// an id of 8 or more throws kr::NotEnoughSpaceException.
	void Register();
};

template <typename T, std::uint32_t N>
class Scene : public SceneBase {
public:
	static constexpr std::uint32_t ID = N;
	std::uint32_t SceneId() const override { return N; }
};

struct SceneRegistryTable {
	static constexpr std::uint32_t SLOTS = 8;
	std::uint32_t count = 0;
	SceneBase* slots[SLOTS] = {};
};
extern SceneRegistryTable SceneRegistry;
extern Component RootComponent;

// Empties every registry slot from the highest down, detaching and deleting the scenes.
void DestroyAllScenes();
// Clears a scene's slot, notifies it and detaches it (the caller owns it afterwards).
void UnregisterScene(SceneBase* scene);
// Draws the root and every scene in child order (once a drawn frame).
void DrawComponentTree();
// The second stage of the game window's chain: true when a component took the message.
bool RouteInputToComponents(UINT message, WPARAM wParam, LPARAM lParam);
