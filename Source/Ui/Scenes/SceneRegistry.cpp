#include "Ui/Scenes/SceneRegistry.h"

#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Util/KrExceptions.h"

SceneRegistryTable SceneRegistry;

SceneBase::SceneBase()
{
	width = ClientSize.width;
	height = ClientSize.height;
}

void SceneBase::Register()
{
	const std::uint32_t id = SceneId();
	if (id >= SceneRegistryTable::SLOTS)
		throw kr::NotEnoughSpaceException{};
	if (SceneRegistry.count <= id)
		SceneRegistry.count = id + 1;
	SceneRegistry.slots[id] = this;
	Component* before = nullptr;
	for (std::uint32_t i = id + 1; i < SceneRegistry.count && before == nullptr; ++i)
		before = SceneRegistry.slots[i];
	RootComponent.InsertBefore(this, before);
	OnRegistered();
}

void UnregisterScene(SceneBase* scene)
{
	const std::uint32_t id = scene->SceneId();
	if (id < SceneRegistryTable::SLOTS && SceneRegistry.slots[id] == scene)
		SceneRegistry.slots[id] = nullptr;
	scene->OnUnregistered();
	scene->Detach();
}

void DestroyAllScenes()
{
	TraceShellStep("DestroyAllScenes");
	for (std::uint32_t i = SceneRegistry.count; i-- > 0;) {
		SceneBase* scene = SceneRegistry.slots[i];
		if (scene == nullptr)
			continue;
		UnregisterScene(scene);
		delete scene;
	}
}
