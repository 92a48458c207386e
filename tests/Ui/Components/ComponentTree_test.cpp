// The component tree's structure: joining and leaving the tree, the interaction references
// a detach drops, notifications, containment, focus and the painter dispatch.
#include <gtest/gtest.h>

#include "Ui/Components/Component.h"
#include "Ui/Components/Painters.h"
#include "Ui/Components/ProbeComponent.h"
#include "World/View/MatrixHelpers.h"
#include "Render/Device/G3D.h"

namespace {

// Exercises how components are linked, how the shared interaction state follows those links, and
// how painters are called. The tree tests create probe components as locals, link them under
// RootComponent, and read back the links, the inTree flags, the fields of Interaction or the calls
// the probes recorded. RootComponent and Interaction are globals, so the fixture resets
// Interaction before and after a test and empties the root in between. The closing tests leave the
// tree aside: they check which arguments a painter receives for its argument count and how a
// rectangle is cut to an area.
class ComponentTree : public ::testing::Test {
protected:
	void SetUp() override { Interaction = ComponentInteraction{}; }
	void TearDown() override
	{
		// Detach changes firstChild, so it is read again on each turn. The reset of Interaction
		// follows the loop because a detach can itself write the hover, focus and capture.
		while (RootComponent.firstChild != nullptr)
			RootComponent.firstChild->Detach();
		Interaction = ComponentInteraction{};
	}
};

// Walks the siblings forward through next and backward through previous, and returns the forward
// list. A disagreement is recorded as a failure of the calling test, which still gets the list and
// goes on.
std::vector<Component*> Children(const Component& parent)
{
	std::vector<Component*> out;
	for (Component* c = parent.firstChild; c != nullptr; c = c->next)
		out.push_back(c);
	// The backward links agree with the forward ones.
	std::vector<Component*> back;
	// Inserting at the front turns the backward walk round, so both lists can be compared in the
	// same order.
	for (Component* c = parent.lastChild; c != nullptr; c = c->previous)
		back.insert(back.begin(), c);
	EXPECT_EQ(out, back);
	return out;
}

TEST_F(ComponentTree, ASubtreeJoinsTheTreeAtOnceWhenItsTopIsAddedUnderTheRoot)
{
	ProbeComponent parent(0, 0, 100, 100);
	ProbeComponent child(0, 0, 10, 10);
	ProbeComponent grandchild(0, 0, 5, 5);
	// Linked while no ancestor is under the root: the parent pointers are set, but inTree stays
	// false for the three.
	parent.AddChild(&child);
	child.AddChild(&grandchild);
	EXPECT_FALSE(parent.inTree);
	EXPECT_FALSE(child.inTree);
	EXPECT_FALSE(grandchild.inTree);

	RootComponent.AddChild(&parent);
	EXPECT_TRUE(parent.inTree);
	EXPECT_TRUE(child.inTree);
	EXPECT_TRUE(grandchild.inTree);
	EXPECT_EQ(child.parent, &parent);

	// A late child of an in-tree parent joins at once; detaching leaves the whole subtree.
	ProbeComponent late(0, 0, 1, 1);
	grandchild.AddChild(&late);
	EXPECT_TRUE(late.inTree);
	// Detach returns the parent that was left, and null when there was none, so a second call on
	// the same component does nothing.
	EXPECT_EQ(parent.Detach(), &RootComponent);
	EXPECT_EQ(parent.Detach(), nullptr);
	EXPECT_FALSE(parent.inTree);
	EXPECT_FALSE(late.inTree);
	EXPECT_EQ(late.parent, &grandchild);  // the subtree itself stays linked
	// When the last child leaves, both ends of the list must become null, or a later walk or
	// insertion would start from a component that has gone.
	EXPECT_EQ(RootComponent.firstChild, nullptr);
	EXPECT_EQ(RootComponent.lastChild, nullptr);
}

TEST_F(ComponentTree, InsertBeforeAndDetachKeepTheSiblingLinks)
{
	ProbeComponent a(0, 0, 1, 1), b(0, 0, 1, 1), c(0, 0, 1, 1), d(0, 0, 1, 1);
	// The list grows as b, then a b, then a b d, then a b c d, which covers an insertion at the
	// front, at the end and in the middle.
	RootComponent.AddChild(&b);
	RootComponent.InsertBefore(&a, &b);  // becomes first
	RootComponent.InsertBefore(&d, nullptr);  // null sibling: last
	RootComponent.InsertBefore(&c, &d);
	EXPECT_EQ(Children(RootComponent), (std::vector<Component*>{&a, &b, &c, &d}));
	EXPECT_TRUE(c.inTree);

	// The three removals differ in the links they mend: c has a neighbour on both sides, a is the
	// first child and d the last.
	c.Detach();
	EXPECT_EQ(Children(RootComponent), (std::vector<Component*>{&a, &b, &d}));
	a.Detach();
	d.Detach();
	EXPECT_EQ(Children(RootComponent), (std::vector<Component*>{&b}));

	// Adding a child that sits under another parent moves it.
	ProbeComponent other(0, 0, 1, 1);
	// After its detach a is out of the tree, and so is other; a joins the tree only through the
	// move under b.
	other.AddChild(&a);
	b.AddChild(&a);
	EXPECT_EQ(Children(other), (std::vector<Component*>{}));
	EXPECT_EQ(Children(b), (std::vector<Component*>{&a}));
	EXPECT_TRUE(a.inTree);
}

TEST_F(ComponentTree, DetachingTheSubtreeOfTheHoverFocusAndCaptureDropsThem)
{
	ProbeComponent scene(0, 0, 100, 100);
	ProbeComponent panel(10, 10, 50, 50);
	ProbeComponent button(5, 5, 10, 10);
	ProbeComponent elsewhere(0, 0, 100, 100);
	scene.AddChild(&panel);
	panel.AddChild(&button);
	RootComponent.AddChild(&scene);
	RootComponent.AddChild(&elsewhere);
	Interaction.hover = &button;
	// The button's corner in client coordinates: the panel's 10 plus the button's own 5 on each
	// axis.
	Interaction.originX = 15;
	Interaction.originY = 15;
	Interaction.focus = &button;
	Interaction.captured = &button;
	Interaction.captureBits = 1;

	// Detaching something else changes nothing.
	elsewhere.Detach();
	EXPECT_EQ(Interaction.hover, &button);

	// The references name the button while its parent is detached, so the check has to cover the
	// whole subtree. Hover and focus fall back to the root, the capture to null, and the focused
	// button is told of its loss once.
	panel.Detach();
	EXPECT_EQ(Interaction.hover, &RootComponent);
	EXPECT_EQ(Interaction.originX, 0);
	EXPECT_EQ(Interaction.originY, 0);
	EXPECT_EQ(Interaction.focus, &RootComponent);
	EXPECT_EQ(button.Calls("OnKillFocus").size(), 1u);
	EXPECT_EQ(Interaction.captured, nullptr);
	EXPECT_EQ(Interaction.captureBits, 1u);  // the releases still clear the bits

	// A detached parent's child leaving it touches no interaction state.
	Interaction.hover = &scene;
	button.Detach();
	EXPECT_EQ(Interaction.hover, &scene);
}

TEST_F(ComponentTree, AComponentDeletedWhileLinkedLeavesNoReferenceBehind)
{
	ProbeComponent scene(0, 0, 100, 100);
	RootComponent.AddChild(&scene);
	auto* first = new ProbeComponent(0, 0, 10, 10);
	auto* second = new ProbeComponent(0, 0, 10, 10);
	scene.AddChild(first);
	scene.AddChild(second);
	Interaction.hover = second;
	Interaction.captured = second;
	// Deleting a linked component must do the work of a detach first: unlink it from its siblings
	// and drop the hover and the capture, which would otherwise point to freed memory.
	delete second;
	EXPECT_EQ(Children(scene), (std::vector<Component*>{first}));
	EXPECT_EQ(Interaction.hover, &RootComponent);
	EXPECT_EQ(Interaction.captured, nullptr);
	delete first;
	EXPECT_EQ(scene.firstChild, nullptr);

	// A parent deleted before its children leaves them parentless.
	auto* panel = new ProbeComponent(0, 0, 50, 50);
	// The button is a local and outlives the panel. If its parent pointer were not cleared, its
	// own destructor would later work on a deleted parent.
	ProbeComponent button(0, 0, 10, 10);
	panel->AddChild(&button);
	scene.AddChild(panel);
	Interaction.focus = &button;
	delete panel;
	EXPECT_EQ(button.parent, nullptr);
	EXPECT_FALSE(button.inTree);
	EXPECT_EQ(Interaction.focus, &RootComponent);
	EXPECT_EQ(scene.firstChild, nullptr);
}

TEST_F(ComponentTree, NotificationsComeOnlyForChangedValues)
{
	ProbeComponent c(3, 4, 10, 20);
	// Setting the present values again is silent. Each later event carries the full new state, so
	// SetWidth(11) reports 11 x 20 with the height unchanged, and SetSize(11, 22) gives one event,
	// not one per side. The second PlaceChannelListPanel finds everything in place and adds
	// nothing.
	c.SetPosition(3, 4);
	c.SetSize(10, 20);
	c.SetWidth(10);
	c.SetHeight(20);
	EXPECT_TRUE(c.events.empty());
	c.SetPosition(3, 5);
	c.SetWidth(11);
	c.SetHeight(21);
	c.SetSize(11, 22);
	PlaceChannelListPanel(&c);
	PlaceChannelListPanel(&c);
	EXPECT_EQ(c.events, (std::vector<ProbeEvent>{{"OnMoved", 3, 5}, {"OnResized", 11, 20}, {"OnResized", 11, 21},
							{"OnResized", 11, 22}, {"OnMoved", 10, 234}, {"OnResized", 1024, 303}}));
}

TEST_F(ComponentTree, ContainsTakesTheCoordinatesUnsigned)
{
	// Read as an unsigned 32-bit number, -1 becomes 4294967295, which lies outside even the
	// unbounded component, while 100000 is inside it. The right and bottom edges are exclusive:
	// with 10 x 5 the last point inside is (9, 4).
	const ProbeComponent c(0, 0, 10, 5);
	const ProbeComponent unbounded(0, 0, Component::UNBOUNDED, Component::UNBOUNDED);
	struct Case {
		std::int32_t x, y;
		bool inside;
		bool insideUnbounded;
	};
	const Case cases[] = {{0, 0, true, true}, {9, 4, true, true}, {10, 4, false, true}, {9, 5, false, true},
		{-1, 0, false, false}, {0, -1, false, false}, {100000, 3, false, true}};
	for (const Case& k : cases) {
		SCOPED_TRACE(testing::Message() << k.x << ", " << k.y);
		EXPECT_EQ(c.Contains(k.x, k.y), k.inside);
		EXPECT_EQ(unbounded.Contains(k.x, k.y), k.insideUnbounded);
	}
}

TEST_F(ComponentTree, ARefusingComponentNeverTakesTheFocusAfterTheOldOneLostIt)
{
	ProbeComponent taker(0, 0, 10, 10);
	ProbeComponent refuser(0, 0, 10, 10);
	taker.acceptsFocus = true;
	RootComponent.AddChild(&taker);
	RootComponent.AddChild(&refuser);

	// With the focus at the root nobody is told to lose it.
	Interaction.captured = &taker;
	SetFocusToCaptured();
	EXPECT_EQ(Interaction.focus, &taker);
	EXPECT_TRUE(taker.Calls("OnKillFocus").empty());

	// The old holder loses the focus even though the new candidate turns it down. The refuser is
	// asked once through OnSetFocus, and the taker gets its OnKillFocus.
	Interaction.captured = &refuser;
	SetFocusToCaptured();
	EXPECT_NE(Interaction.focus, &refuser);
	EXPECT_EQ(taker.Calls("OnKillFocus").size(), 1u);
	EXPECT_EQ(refuser.Calls("OnSetFocus").size(), 1u);

	ClearComponentFocus();
	EXPECT_EQ(Interaction.focus, &RootComponent);
}

TEST_F(ComponentTree, DefaultDrawPaintsTheInteractionState)
{
	StateProbe painter;
	ProbeComponent c(0, 0, 10, 10);
	c.renderer = &painter;
	struct Case {
		bool captured, outside, hover;
		std::int32_t state;
	};
	// State 2 needs the capture with the pointer still inside, and then the hover does not matter.
	// With the pointer outside, a captured component is painted by its hover alone: 1 with it, 0
	// without.
	const Case cases[] = {{false, false, false, 0}, {false, false, true, 1}, {true, false, false, 2},
		{true, false, true, 2}, {true, true, true, 1}, {true, true, false, 0}};
	for (const Case& k : cases) {
		Interaction.captured = k.captured ? &c : nullptr;
		Interaction.pointerOutside = k.outside;
		Interaction.hover = k.hover ? static_cast<Component*>(&c) : &RootComponent;
		c.Draw();
		EXPECT_EQ(painter.lastState, k.state) << k.captured << k.outside << k.hover;
	}
}

// Painters of each argument count; a count outside 0 to 3 paints nothing.
struct CountedPainter : Renderable {
	explicit CountedPainter(int n) : count(n) {}
	int ArgumentCount() const override { return count; }
	int count;
};
struct NoArguments : Drawable {
	void Draw() override { ++calls; }
	int calls = 0;
};
struct StateOnly : StatePaintable {
	void Paint(std::uint32_t state) override { got = static_cast<std::int32_t>(state); }
	// Starts at -1, which is no state passed here, so a painter that was never called cannot look
	// like one that was.
	std::int32_t got = -1;
};
struct Size : Paintable {
	void Paint(std::uint32_t w, std::uint32_t h) override { got = {w, h}; }
	std::pair<std::uint32_t, std::uint32_t> got;
};

TEST_F(ComponentTree, RenderWithPassesTheArgumentsThePainterAsksFor)
{
	NoArguments none;
	StateOnly state;
	Size size;
	StateProbe all;
	// The arguments are the painter, the state, the width and the height. Each painter gets just
	// the part it declares: nothing, the state 2, the size 30 x 40, or everything.
	Renderable::RenderWith(&none, 2, 30, 40);
	Renderable::RenderWith(&state, 2, 30, 40);
	Renderable::RenderWith(&size, 2, 30, 40);
	Renderable::RenderWith(&all, 1, 30, 40);
	CountedPainter odd(4);
	Renderable::RenderWith(&odd, 1, 30, 40);  // nothing to call: must not crash
	Renderable::RenderWith(nullptr, 1, 30, 40);
	EXPECT_EQ(none.calls, 1);
	EXPECT_EQ(state.got, 2);
	EXPECT_EQ(size.got, (std::pair<std::uint32_t, std::uint32_t>{30, 40}));
	EXPECT_EQ(all.lastState, 1);

	// A component's own drawing callback is its renderer, deleted with it.
	int drawn = 0;
	{
		// The inner block destroys the component before the checks. The counter lives outside it
		// because the callback holds a reference to it.
		ProbeComponent c(0, 0, 1, 1);
		c.SetDrawFunction([&] { ++drawn; });
		c.Draw();
	}
	EXPECT_EQ(drawn, 1);
	EXPECT_EQ(DialogFramePainter.ArgumentCount(), 2);
	EXPECT_EQ(ScrollBarPainter.ArgumentCount(), 3);
}

TEST(ClipRectToArea, ClampsTheCornerAndTheRoomLeft)
{
	struct Case {
		G3DRect rect;
		G3DRect out;
	};
	// The area ends at x 300 and y 150. For the second case the corner becomes 100 + 150 = 250,
	// which leaves 50 of the 100 pixels asked for. An unbounded rectangle at (10, 20) gets 300 -
	// 110 = 190 by 150 - 70 = 80. A corner on or past the far edge gives a size of 0, not a
	// negative one.
	const G3DRect area = {100, 50, 200, 100};
	const Case cases[] = {
		{{10, 20, 30, 40}, {110, 70, 30, 40}},
		{{150, 20, 100, 40}, {250, 70, 50, 40}},        // wider than the room left
		{{-50, -5, 100, 40}, {100, 50, 100, 40}},       // the corner clamps, the size stays
		{{10, 20, -1, -1}, {110, 70, 190, 80}},         // unbounded takes the room left
		{{250, 120, 30, 40}, {350, 170, 0, 0}},         // beyond the area: no room
		{{200, 100, 30, 40}, {300, 150, 0, 0}},
	};
	for (const Case& k : cases) {
		G3DRect out;
		// The result is the second argument, between the area and the rectangle. Those two have
		// the same type, so the compiler would not notice them swapped.
		ClipRectToArea(area, out, k.rect);
		SCOPED_TRACE(testing::Message() << k.rect.x << ", " << k.rect.y << ", " << k.rect.width);
		EXPECT_EQ(out.x, k.out.x);
		EXPECT_EQ(out.y, k.out.y);
		EXPECT_EQ(out.width, k.out.width);
		EXPECT_EQ(out.height, k.out.height);
	}
}

}  // namespace
