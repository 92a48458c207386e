#include "Ui/Scenes/SceneRegistry.h"

#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Util/KrExceptions.h"
#include "Fs/BattleServices.h"

SceneRegistryTable SceneRegistry;

namespace {

constexpr std::uint32_t RESULT_SLOT = 2;

// The removal every closing road shares; the scene's slots are already empty.
void CloseScene(SceneBase* scene)
{
	scene->OnUnregistered();
	scene->Detach();
	if (scene->OwnedByRegistry())
		delete scene;
}

}  // namespace

SceneBase::SceneBase()
{
	width = static_cast<std::uint32_t>(ClientSize.width);
	height = static_cast<std::uint32_t>(ClientSize.height);
}

bool SceneBase::HitTestChildren(std::int32_t px, std::int32_t py)
{
	for (Component* child = firstChild; child != nullptr; child = child->next) {
		const std::int32_t cx = px - child->x;
		const std::int32_t cy = py - child->y;
		if (child->Contains(cx, cy) && child->HitTest(cx, cy))
			return true;
	}
	return false;
}

void SceneBase::Register()
{
	const std::uint32_t id = SceneId();
	if (id >= SceneRegistry.count)
		SceneRegistry.Resize(id + 1);  // throws for an id of 8 or more, before any change
	SceneBase* const old = SceneRegistry.slots[id];
	if (old == this && parent == &RootComponent)
		return;
	// A scene left in an overwritten slot would stay drawn and hit-tested with nothing
	// owning it: the slot's scene goes first.
	if (old != nullptr && old != this)
		SceneRegistry.Close(id);
	if (parent != nullptr)
		Detach();
	SceneRegistry.slots[id] = this;
	Component* before = nullptr;
	for (std::uint32_t i = id + 1; i < SceneRegistry.count && before == nullptr; ++i)
		before = SceneRegistry.slots[i];
	RootComponent.InsertBefore(this, before);
	OnRegistered();
}

void SceneRegistryTable::Resize(std::uint32_t newCount)
{
	if (newCount > SLOTS)
		throw kr::NotEnoughSpaceException{};
	while (count > newCount) {
		--count;
		SceneBase* scene = slots[count];
		slots[count] = nullptr;
		if (scene != nullptr)
			CloseScene(scene);
	}
	for (std::uint32_t i = count; i < newCount; ++i)
		slots[i] = nullptr;
	count = newCount;
}

void SceneRegistryTable::Close(std::uint32_t id)
{
	if (id >= count || slots[id] == nullptr)
		return;
	SceneBase* scene = slots[id];
	// Every slot naming the scene is emptied, so none is left pointing at it.
	for (SceneBase*& slot : slots) {
		if (slot == scene)
			slot = nullptr;
	}
	CloseScene(scene);
}

void DestroyAllScenes()
{
	TraceShellStep("DestroyAllScenes");
	for (std::uint32_t i = SceneRegistry.count; i-- > 0;) {
		if (i >= SceneRegistry.count)
			continue;
		SceneBase* scene = SceneRegistry.slots[i];
		if (scene == nullptr)
			continue;
		SceneRegistry.slots[i] = nullptr;
		CloseScene(scene);
	}
}

DisplayResult* GetDisplayResultScene()
{
	if (SceneRegistry.count <= RESULT_SLOT)
		return nullptr;
	return dynamic_cast<DisplayResult*>(SceneRegistry.slots[RESULT_SLOT]);
}
