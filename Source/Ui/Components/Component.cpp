#include "Ui/Components/Component.h"

#include "Core/Shell/ShellTrace.h"

RootComponentType RootComponent;
ComponentInteraction Interaction;

void Renderable::RenderWith(Renderable* renderable, std::uint32_t state, std::uint32_t width, std::uint32_t height)
{
	if (renderable == nullptr)
		return;
	switch (renderable->ArgumentCount()) {
	case 0:
		static_cast<Drawable*>(renderable)->Draw();
		break;
	case 2:
		static_cast<Paintable*>(renderable)->Paint(width, height);
		break;
	case 3:
		static_cast<PaintableSet*>(renderable)->Paint(state, width, height);
		break;
	default:
		break;
	}
}

RootComponentType::RootComponentType()
{
	width = UNBOUNDED;
	height = UNBOUNDED;
	inTree = true;
}

Component::~Component()
{
	if (ownsRenderer)
		delete renderer;
	inTree = false;
}

void Component::Draw()
{
	if (renderer == nullptr)
		return;
	std::uint32_t state = 0;
	if (Interaction.captured == this && !Interaction.pointerOutside)
		state = 2;
	else if (Interaction.hover == this)
		state = 1;
	Renderable::RenderWith(renderer, state, width, height);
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

void Component::AddChild(Component* child)
{
	child->Detach();
	InsertBefore(child, nullptr);
}

void Component::InsertBefore(Component* child, Component* sibling)
{
	child->parent = this;
	child->next = sibling;
	child->previous = sibling != nullptr ? sibling->previous : lastChild;
	if (child->previous != nullptr)
		child->previous->next = child;
	else
		firstChild = child;
	if (sibling != nullptr)
		sibling->previous = child;
	else
		lastChild = child;
	child->inTree = inTree;
}

void Component::SetPosition(std::int32_t newX, std::int32_t newY)
{
	if (newX == x && newY == y)
		return;
	x = newX;
	y = newY;
	OnMoved();
}

void Component::SetWidth(std::uint32_t w)
{
	if (w == width)
		return;
	width = w;
	OnResized();
}

void Component::SetHeight(std::uint32_t h)
{
	if (h == height)
		return;
	height = h;
	OnResized();
}

void Component::SetSize(std::uint32_t w, std::uint32_t h)
{
	if (w == width && h == height)
		return;
	width = w;
	height = h;
	OnResized();
}

bool Component::Contains(std::int32_t px, std::int32_t py) const
{
	return static_cast<std::uint32_t>(px) < width && static_cast<std::uint32_t>(py) < height;
}

void Component::HitTestChildren(::HitTest& record)
{
	record.component = this;
}

void Component::HitTestFrom(Component* /*component*/, ::HitTest& /*record*/) {}

void Component::DrawSubtree()
{
	Draw();
	for (Component* child = firstChild; child != nullptr; child = child->next)
		child->DrawSubtree();
}

void Component::SetDrawFunction(std::function<void()> callback)
{
	if (ownsRenderer)
		delete renderer;
	renderer = new DrawFunction(std::move(callback));
	ownsRenderer = true;
}

void SetFocusToCaptured() {}

void ClearComponentFocus()
{
	Interaction.focus->OnKillFocus();
	Interaction.focus = &RootComponent;
}

void DrawComponentTree()
{
	TraceShellStep("DrawComponentTree");
	for (Component* child = RootComponent.firstChild; child != nullptr; child = child->next)
		child->DrawSubtree();
}

void DrawTooltip(std::int32_t /*x*/, std::int32_t /*y*/, const wchar_t* /*begin*/, const wchar_t* /*end*/) {}
