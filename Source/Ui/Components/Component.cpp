#include "Ui/Components/Component.h"

#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Util/KrExceptions.h"

MousePoint MousePosition = {0, 0};
Component RootComponent;

Component::~Component()
{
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
	child->inTree = inTree || this == &RootComponent;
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
