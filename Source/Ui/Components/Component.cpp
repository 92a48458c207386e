/*
 * Links components into a tree under RootComponent, paints that tree and keeps Interaction in step
 * with it. Linking and unlinking carry the inTree flag through whole subtrees, and Detach uses the
 * flag to drop hover, focus and capture references that leave the tree. DrawComponentTree walks
 * down from the root, each DrawSubtree narrowing the viewport before its painter and children run.
 * Hover and focus fall back to the root instead of null, so they are used without null tests; the
 * capture may be null.
 */
#include "Ui/Components/Component.h"

#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Util/KrExceptions.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"
#include "Ui/Components/InputRouting.h"
#include "World/View/MatrixHelpers.h"

RootComponentType RootComponent;
ComponentInteraction Interaction;

namespace {

constexpr std::uint32_t TOOLTIP_BOX_COLOUR = 0xD0142854;
constexpr std::uint32_t TOOLTIP_TEXT_COLOUR = 0xFFFFFFFF;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
// The box around the tooltip text, from its left end and baseline.
constexpr std::int32_t TOOLTIP_MARGIN_X = 2;
constexpr std::int32_t TOOLTIP_ABOVE = 11;
constexpr std::int32_t TOOLTIP_BELOW = 3;

void MarkSubtree(Component* component, bool inTree)
{
	component->inTree = inTree;
	for (Component* child = component->firstChild; child != nullptr; child = child->next)
		MarkSubtree(child, inTree);
}

}  // namespace

void Renderable::RenderWith(Renderable* renderable, std::uint32_t state, std::uint32_t width, std::uint32_t height)
{
	if (renderable == nullptr)
		return;
	// The count doubles as the type tag for the unchecked casts: a painter must derive from the
	// class that matches the count it returns.
	switch (renderable->ArgumentCount()) {
	case 0:
		static_cast<Drawable*>(renderable)->Draw();
		break;
	case 1:
		static_cast<StatePaintable*>(renderable)->Paint(state);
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
	// Set by hand, as the root has no parent to take it from; AddChild and InsertBefore pass it on
	// to the scenes.
	inTree = true;
}

// The derived part is already gone here, so a focus dropped by this Detach reaches only the base
// OnKillFocus; detaching before the delete lets the override run.
Component::~Component()
{
	// Owners detach before they delete; one that did not would leave its parent, its
	// children and the interaction state pointing at freed memory, so the component
	// leaves here and lets its children go (they are not deleted).
	if (parent != nullptr)
		Detach();
	while (firstChild != nullptr)
		firstChild->Detach();
	if (ownsRenderer)
		delete renderer;
	inTree = false;
}

void Component::Draw()
{
	if (renderer == nullptr)
		return;
	std::uint32_t state = 0;
	// A pressed component that is also the hover goes from 2 to 1 while the pointer is outside and
	// back to 2 on its return.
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
	if (inTree) {
		// The flags are cleared first, since the tests below read them to find references into
		// this subtree at whatever depth.
		MarkSubtree(this, false);
		// No interaction reference may point into a subtree that left the tree.
		if (Interaction.hover != &RootComponent && !Interaction.hover->inTree) {
			Interaction.hover = &RootComponent;
			Interaction.originX = 0;
			Interaction.originY = 0;
		}
		if (Interaction.focus != &RootComponent && !Interaction.focus->inTree)
			ClearComponentFocus();
		// The capture bits stay: the releases still to come clear them.
		if (Interaction.captured != nullptr && !Interaction.captured->inTree)
			Interaction.captured = nullptr;
	}
	if (previous != nullptr)
		previous->next = next;
	else
		former->firstChild = next;
	if (next != nullptr)
		next->previous = previous;
	else
		former->lastChild = previous;
	parent = previous = next = nullptr;
	return former;
}

void Component::AddChild(Component* child)
{
	// Detaching first makes this a move to the end as well: with children A, B, C, adding A gives
	// B, C, A, so A is then drawn last and hit-tested first.
	child->Detach();
	child->parent = this;
	child->previous = lastChild;
	child->next = nullptr;
	if (lastChild != nullptr)
		lastChild->next = child;
	else
		firstChild = child;
	lastChild = child;
	if (inTree)
		MarkSubtree(child, true);
}

void Component::InsertBefore(Component* child, Component* sibling)
{
	if (sibling == nullptr) {
		AddChild(child);
		return;
	}
	// Callers pass a parentless child; one still linked elsewhere is taken out first, so
	// that its old siblings are not left pointing at it.
	if (child->parent != nullptr)
		child->Detach();
	child->parent = this;
	child->next = sibling;
	child->previous = sibling->previous;
	if (child->previous != nullptr)
		child->previous->next = child;
	else
		firstChild = child;
	sibling->previous = child;
	if (inTree)
		MarkSubtree(child, true);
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
	// A negative offset turns into a huge unsigned value and fails against an ordinary size in the
	// same comparison: width 100 takes 0 to 99, and width 0 takes nothing.
	return static_cast<std::uint32_t>(px) < width && static_cast<std::uint32_t>(py) < height;
}

void Component::DrawSubtree()
{
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	const G3DRect saved = renderer->GetViewport();
	const G3DRect own = {x, y, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
	G3DRect clipped;
	ClipRectToArea(saved, clipped, own);
	// Nothing of an empty rectangle can show, and the renderer refuses an empty viewport
	// (it would leave the parent's origin in place): the subtree is skipped.
	if (clipped.width == 0 || clipped.height == 0)
		return;
	// The next sibling reads GetViewport as its parent's area, so the saved one has to be back
	// when this call returns.
	const G3DViewportRestore restore(*renderer, saved);
	renderer->SetViewport(clipped);
	Draw();
	for (Component* child = firstChild; child != nullptr; child = child->next)
		child->DrawSubtree();
}

void Component::SetDrawFunction(std::function<void()> callback)
{
	// A renderer set from outside is only dropped, not deleted. The callback being replaced must
	// not be the one making this call, as it is destroyed here.
	if (ownsRenderer)
		delete renderer;
	renderer = new DrawFunction(std::move(callback));
	ownsRenderer = true;
}

void PlaceChannelListPanel(Component* component)
{
	component->SetPosition(10, 234);
	component->SetSize(1024, 303);
}

void SetFocusToCaptured()
{
	Component* captured = Interaction.captured;
	if (Interaction.focus != &RootComponent) {
		try {
			Interaction.focus->OnKillFocus();
		} catch (const kr::ThrowAbort&) {
		}
	}
	if (captured == nullptr)
		return;
	// An abort from OnSetFocus counts as a refusal and leaves Interaction.focus as it was.
	bool accepted = false;
	try {
		accepted = captured->OnSetFocus();
	} catch (const kr::ThrowAbort&) {
	}
	if (accepted)
		Interaction.focus = captured;
}

void ClearComponentFocus()
{
	// The abort is swallowed so that the focus still reaches the root, which Detach relies on when
	// the focused component has left the tree.
	try {
		Interaction.focus->OnKillFocus();
	} catch (const kr::ThrowAbort&) {
	}
	Interaction.focus = &RootComponent;
}

void DrawComponentTree()
{
	TraceShellStep("DrawComponentTree");
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	renderer->Begin2D();
	RootComponent.Draw();
	for (Component* child = RootComponent.firstChild; child != nullptr; child = child->next)
		child->DrawSubtree();
	// Asked after the scenes are drawn, so the tooltip lies over them and outside their viewports;
	// the root's GetTooltip leaves begin null.
	const wchar_t* begin = nullptr;
	const wchar_t* end = nullptr;
	Interaction.hover->GetTooltip(begin, end);
	if (begin != nullptr)
		DrawTooltip(MousePosition.x, MousePosition.y, begin, end);
}

void DrawTooltip(std::int32_t x, std::int32_t y, const wchar_t* begin, const wchar_t* end)
{
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr || renderer->fonts.empty() || begin == nullptr)
		return;
	G3DFont& font = renderer->fonts[0];
	const std::int32_t textWidth = static_cast<std::int32_t>(font.MeasureText(begin, end));
	// At a client width of 1024, text 100 wide at x 980 would end at 1080, so x moves to 924.
	if (x + textWidth > ClientSize.width)
		x = ClientSize.width - textWidth;
	renderer->DrawRect(TOOLTIP_BOX_COLOUR, true, false, BLEND_BY_ALPHA, static_cast<float>(x - TOOLTIP_MARGIN_X),
		static_cast<float>(y - TOOLTIP_ABOVE), static_cast<float>(x + textWidth + TOOLTIP_MARGIN_X),
		static_cast<float>(y + TOOLTIP_BELOW));
	renderer->textColor = TOOLTIP_TEXT_COLOUR;
	font.SetBlendState();
	font.DrawText(static_cast<float>(x), static_cast<float>(y), 0, begin, end);
}
