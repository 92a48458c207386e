#pragma once
// The newer UI's component tree: components under one static root, each with an optional
// painter, drawn once a frame clipped to their rectangles and given the window's input.
#include <windows.h>

#include <cstdint>
#include <functional>

// --- painters --------------------------------------------------------------------------

// A painter a component may carry; ArgumentCount says which of (state, width, height) its
// paint operation takes: 0 none, 1 the state, 2 width and height, 3 all three.
class Renderable {
public:
	Renderable() = default;
	virtual ~Renderable() = default;
	Renderable(const Renderable&) = delete;
	Renderable& operator=(const Renderable&) = delete;
	virtual int ArgumentCount() const = 0;

	// Calls the paint operation with the arguments its count asks for; any other count
	// paints nothing.
	static void RenderWith(Renderable* renderable, std::uint32_t state, std::uint32_t width, std::uint32_t height);
};

class Drawable : public Renderable {
public:
	int ArgumentCount() const override { return 0; }
	virtual void Draw() = 0;
};

// A painter that takes the state alone (0 normal, 1 hover, 2 pressed).
class StatePaintable : public Renderable {
public:
	int ArgumentCount() const override { return 1; }
	virtual void Paint(std::uint32_t state) = 0;
};

class Paintable : public Renderable {
public:
	int ArgumentCount() const override { return 2; }
	virtual void Paint(std::uint32_t width, std::uint32_t height) = 0;
};

// State 0 normal, 1 hover, 2 pressed.
class PaintableSet : public Renderable {
public:
	int ArgumentCount() const override { return 3; }
	virtual void Paint(std::uint32_t state, std::uint32_t width, std::uint32_t height) = 0;
};

// --- components ------------------------------------------------------------------------

struct HitTest;

class Component : public Drawable {
public:
	static constexpr std::uint32_t UNBOUNDED = 0xFFFFFFFF;

	// The painter that wraps a drawing callback; the only painter a component owns.
	class DrawFunction : public Drawable {
	public:
		explicit DrawFunction(std::function<void()> callback) : draw(std::move(callback)) {}
		void Draw() override
		{
			if (draw)
				draw();
		}

	private:
		std::function<void()> draw;
	};

	Component() = default;
	// Deletes an owned DrawFunction and clears the in-tree flag. Owners detach first; a
	// component still linked is detached here, and its children are let go.
	~Component() override;

	int ArgumentCount() const override { return 0; }
	// Paints the renderer in the component's interaction state (2 pressed: captured with the
	// pointer inside; 1 hover; else 0).
	void Draw() override;
	// The tooltip text as a range; no text when begin is null.
	virtual void GetTooltip(const wchar_t*& begin, const wchar_t*& end)
	{
		begin = nullptr;
		end = nullptr;
	}
	virtual bool AcceptsDoubleClick() { return false; }
	virtual bool OnSetFocus() { return false; }
	virtual void OnKillFocus() {}
	virtual void OnMoved() {}
	virtual void OnResized() {}
	virtual bool OnKeyDown(std::uint32_t /*key*/) { return false; }
	virtual bool OnKeyUp(std::uint32_t /*key*/) { return false; }
	virtual void OnDoubleClick(std::int32_t /*x*/, std::int32_t /*y*/) {}
	virtual void OnLButtonDown(std::int32_t /*x*/, std::int32_t /*y*/) {}
	virtual void OnRButtonDown(std::int32_t /*x*/, std::int32_t /*y*/) {}
	virtual void OnLButtonUp(std::int32_t /*x*/, std::int32_t /*y*/) {}
	virtual void OnRButtonUp(std::int32_t /*x*/, std::int32_t /*y*/) {}
	virtual void OnCapturedMouseMove(std::int32_t /*x*/, std::int32_t /*y*/) {}
	virtual void OnLButtonDrag(std::int32_t /*x*/, std::int32_t /*y*/) {}
	virtual void OnWheel(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*delta*/) {}
	virtual void OnWheelSteps(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*steps*/) {}
	// Whether the point (relative to the component) belongs to it.
	virtual bool HitTest(std::int32_t /*x*/, std::int32_t /*y*/) { return true; }

	// Detaches the child from wherever it is and links it last; marks the subtree in the
	// tree when this component is.
	void AddChild(Component* child);
	// Links a parentless child directly before sibling (null: AddChild).
	void InsertBefore(Component* child, Component* sibling);
	// Unlinks the component from its parent, taking its subtree out of the tree and
	// dropping the hover, focus and capture references into it; returns the former parent
	// (null when it had none). The component is not deleted.
	Component* Detach();
	void SetPosition(std::int32_t newX, std::int32_t newY);
	void SetWidth(std::uint32_t w);
	void SetHeight(std::uint32_t h);
	void SetSize(std::uint32_t w, std::uint32_t h);
	// x and y taken as unsigned lie below width and height.
	bool Contains(std::int32_t px, std::int32_t py) const;
	// The hit test of the children, last to first, with record's point relative to this
	// component: throws a HitTest pointer on a hit (kr::ThrowAbort on a disabled one),
	// else sets the record's component to this and returns.
	void HitTestChildren(::HitTest& record);
	// The same test starting at component, the record's point relative to its parent.
	static void HitTestFrom(Component* component, ::HitTest& record);
	// Draws this component in its own viewport, clipped to the current one, then its
	// children first to last.
	void DrawSubtree();
	// Gives the component a drawing callback as its renderer (owned).
	void SetDrawFunction(std::function<void()> callback);

	Renderable* renderer = nullptr;
	Component* parent = nullptr;
	Component* previous = nullptr;
	Component* next = nullptr;
	Component* firstChild = nullptr;
	Component* lastChild = nullptr;
	std::int32_t x = 0;
	std::int32_t y = 0;
	std::uint32_t width = 0;
	std::uint32_t height = 0;
	bool inTree = false;
	bool enabled = true;
	bool ownsRenderer = false;  // the renderer is a DrawFunction made by SetDrawFunction
};

// The single root: no renderer, unbounded, always in the tree. Its children are the scenes.
class RootComponentType : public Component {
public:
	RootComponentType();
};
extern RootComponentType RootComponent;

// The hit record the hit test fills and throws by pointer.
struct HitTest {
	Component* component = nullptr;
	std::int32_t x = 0;
	std::int32_t y = 0;
};

// The interaction state shared by the tree and the input routing.
struct ComponentInteraction {
	Component* hover = &RootComponent;
	std::int32_t originX = 0;  // client position of the hover's (or captured's) top-left
	std::int32_t originY = 0;
	Component* focus = &RootComponent;
	Component* captured = nullptr;
	std::uint32_t captureBits = 0;  // bit 0 left, bit 1 right
	bool pointerOutside = false;
	std::int32_t wheelRemainder = 0;
};
extern ComponentInteraction Interaction;

// The channel-select scene's channel list: at (10, 234), 1024 x 303.
void PlaceChannelListPanel(Component* component);

// The focus moves to the captured component only when its OnSetFocus accepts it; the old
// focus has been told OnKillFocus first.
void SetFocusToCaptured();
// Tells the focus OnKillFocus and makes the root the focus.
void ClearComponentFocus();

// Once a frame: 2D drawing, the scenes in ascending id, then the hover's tooltip at the
// pointer. Nothing without a renderer device.
void DrawComponentTree();
// The tooltip box and text at the pointer, shifted left to end at the client width.
void DrawTooltip(std::int32_t x, std::int32_t y, const wchar_t* begin, const wchar_t* end);
