#pragma once
// The whole-screen scene layers: components directly under the root, kept in a registry of
// 8 slots by scene id. A higher id is drawn later, hit-tested first, gets keys first and is
// offered every received message first. The registry owns the scenes in it.
#include <cstdint>

#include "Ui/Components/Component.h"

namespace kr {
class PacketReader;
}
class DisplayResult;

class SceneBase : public Component {
public:
	// At 0, 0 with the client size current now; enabled and detached; no notification.
	SceneBase();

	// A scene draws only by overriding this.
	void Draw() override {}
	// A scene takes the pointer only where one of its children does.
	bool HitTest(std::int32_t px, std::int32_t py) override { return HitTestChildren(px, py); }
	// True when a child (first to last) contains the point, given relative to this scene,
	// and its own HitTest accepts it there.
	bool HitTestChildren(std::int32_t px, std::int32_t py);
	using Component::HitTestChildren;

	virtual std::uint32_t SceneId() const = 0;
	// The packet hook: every received message is offered to the registered scenes, highest
	// id first; true takes it (the walk ends there; the message's own handler runs all the
	// same). A scene may read bytes from the reader, or throw kr::ThrowAbort to end the
	// handling of the message altogether.
	virtual bool HandlePacket(std::uint8_t /*type*/, kr::PacketReader& /*reader*/) { return false; }
	// False for a scene that lives for the whole run: closing it only takes it out.
	virtual bool OwnedByRegistry() const { return true; }
	virtual void OnRegistered() {}
	virtual void OnUnregistered() {}

	// Puts the scene into its registry slot and into the root before the next higher id,
	// then calls OnRegistered. A different scene in the slot is closed first (unregistered,
	// detached, deleted); registering the scene that already holds the slot changes
	// nothing. An id of 8 or more throws kr::NotEnoughSpaceException before anything
	// changes.
	void Register();
};

// Binds a scene class to its id; Packet is the record type its packet hook reads.
template <typename T, std::uint32_t N, typename Packet = void>
class Scene : public SceneBase {
public:
	static constexpr std::uint32_t ID = N;
	using PacketType = Packet;
	std::uint32_t SceneId() const override { return N; }
};

struct SceneRegistryTable {
	static constexpr std::uint32_t SLOTS = 8;

	// Above SLOTS throws kr::NotEnoughSpaceException and changes nothing. Growing fills the
	// new slots with null; a lower count closes the scenes of the slots it drops.
	void Resize(std::uint32_t newCount);
	// When id is below the count and its slot holds a scene: the slot is emptied, then the
	// scene's OnUnregistered, Component::Detach and delete. The count stays.
	void Close(std::uint32_t id);

	std::uint32_t count = 0;       // slots at or above it hold nothing
	SceneBase* slots[SLOTS] = {};  // below the count a slot may be null
};
extern SceneRegistryTable SceneRegistry;

// Closes every registered scene from the highest slot down (the count is read again after
// each): slot emptied, OnUnregistered, Detach, delete.
void DestroyAllScenes();
// The battle result scene when it holds slot 2, else null.
DisplayResult* GetDisplayResultScene();
