/*
 * Keeps scenes as children of RootComponent in ascending id order, with SceneRegistry as the index
 * by id. Register fills both and UnregisterScene undoes both; Detach alone would leave the slot
 * pointing at the scene. Drawing walks the children first to last and key input last to first, so
 * the scene drawn on top is asked first.
 */
#include "Ui/ComponentTree.h"

#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Util/KrExceptions.h"

MousePoint MousePosition = {0, 0};
SceneRegistryTable SceneRegistry;
Component RootComponent;

Component::~Component()
{
	// Detach moves firstChild on to the next sibling, which ends the loop; the children are
	// released, not deleted.
	while (firstChild != nullptr)
		firstChild->Detach();
}

Component* Component::Detach()
{
	Component* former = parent;
	if (former == nullptr)
		return nullptr;
	if (previous != nullptr)
		previous->next = next;
	else
		former->firstChild = next;
	if (next != nullptr)
		next->previous = previous;
	else
		former->lastChild = previous;
	parent = previous = next = nullptr;
	inTree = false;
	return former;
}

void Component::AppendChild(Component* child)
{
	InsertBefore(child, nullptr);
}

void Component::InsertBefore(Component* child, Component* before)
{
	child->Detach();
	child->parent = this;
	child->next = before;
	child->previous = before != nullptr ? before->previous : lastChild;
	if (child->previous != nullptr)
		child->previous->next = child;
	else
		firstChild = child;
	if (before != nullptr)
		before->previous = child;
	else
		lastChild = child;
	// The root's own flag starts false, so the root is recognised by its address.
	child->inTree = inTree || this == &RootComponent;
}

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
	// With id 2 and only slot 5 filled, i runs 3, 4, 5 and the scene goes before the one in slot
	// 5; with no higher scene, before stays null and it goes last.
	for (std::uint32_t i = id + 1; i < SceneRegistry.count && before == nullptr; ++i)
		before = SceneRegistry.slots[i];
	RootComponent.InsertBefore(this, before);
	OnRegistered();
}

void UnregisterScene(SceneBase* scene)
{
	const std::uint32_t id = scene->SceneId();
	// A scene registered later under the same id keeps its slot.
	if (id < SceneRegistryTable::SLOTS && SceneRegistry.slots[id] == scene)
		SceneRegistry.slots[id] = nullptr;
	scene->OnUnregistered();
	scene->Detach();
}

void DestroyAllScenes()
{
	TraceShellStep("DestroyAllScenes");
	// Tests, then decrements: a count of 3 visits 2, 1, 0 and a count of 0 visits nothing.
	for (std::uint32_t i = SceneRegistry.count; i-- > 0;) {
		SceneBase* scene = SceneRegistry.slots[i];
		if (scene == nullptr)
			continue;
		UnregisterScene(scene);
		delete scene;
	}
}

void DrawComponentTree()
{
	TraceShellStep("DrawComponentTree");
	for (Component* child = RootComponent.firstChild; child != nullptr; child = child->next)
		child->Draw();
}

bool RouteInputToComponents(UINT message, WPARAM wParam, LPARAM lParam)
{
	TraceShellStep("RouteInputToComponents");
	switch (message) {
	case WM_MOUSEMOVE:
	case WM_LBUTTONDOWN:
	case WM_RBUTTONDOWN:
	case WM_MBUTTONDOWN:
		// The short casts keep the sign: a low word of 0xFFFB gives x = -5.
		MousePosition = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
		return false;
	case WM_LBUTTONUP:
		ReleaseMainCapture();
		return !WindowEngaged;
	case WM_KEYDOWN:
	case WM_KEYUP: {
		if (!WindowEngaged)
			return true;
		// Offered to the top scenes first.
		for (Component* scene = RootComponent.lastChild; scene != nullptr; scene = scene->previous) {
			const bool taken = message == WM_KEYDOWN ? scene->OnKeyDown(static_cast<std::uint32_t>(wParam))
													 : scene->OnKeyUp(static_cast<std::uint32_t>(wParam));
			if (taken)
				return true;
		}
		return false;
	}
	default:
		return false;
	}
}
