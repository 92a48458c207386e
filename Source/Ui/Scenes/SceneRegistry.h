#pragma once
// The whole-screen scene layers: components directly under the root, kept in a registry of
// 8 slots by scene id; a higher id is drawn later, hit first and offered messages first.
#include <cstdint>

#include "Ui/Components/Component.h"

namespace kr {
class PacketReader;
}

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

// Empties every registry slot from the highest down, detaching and deleting the scenes.
void DestroyAllScenes();
// Clears a scene's slot, notifies it and detaches it (the caller owns it afterwards).
void UnregisterScene(SceneBase* scene);
