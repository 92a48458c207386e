// The input routing through a real window whose procedure hands every message to the
// component tree: real key messages with scan codes, presses, moves, releases, double
// clicks and the wheel.
#include <windows.h>

#include <gtest/gtest.h>

#include "Core/Shell/GameWindow.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Components/ProbeComponent.h"

namespace {

// Sends real window messages and checks which components they reach and what state they leave.
// Send, Mouse and Wheel call SendMessageW, which runs RoutingProc before it returns; that passes
// the message to RouteInputToComponents, and the probes record the calls they get. The fixture's
// tree has two window-sized layers under the root, the lower one holding a panel with a button.
// Expected coordinates are local to the receiver: client (115, 125) is (5, 5) on the button, whose
// corner is at client (110, 120). The routing also reads and writes the globals WindowEngaged,
// Interaction, InputState and MousePosition, so the order of messages within a test matters.
constexpr UINT SCAN_ESC = 0x01;
constexpr UINT SCAN_F1 = 0x3B;

// Carries the routing's answer from the window procedure to Send, since the procedure returns 0
// whether or not the message was taken.
bool lastHandled = false;

LRESULT CALLBACK RoutingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	try {
		// The range runs from the first key message to the last mouse message. It also spans
		// others in between, such as WM_COMMAND and WM_TIMER, which reach the routing too.
		if (message >= WM_KEYFIRST && message <= WM_MOUSELAST) {
			lastHandled = RouteInputToComponents(message, wParam, lParam);
			return 0;
		}
	} catch (...) {
		// An exception must not unwind through the system's code that called the window procedure,
		// so it ends here as a test failure and an unhandled message.
		lastHandled = false;
		ADD_FAILURE() << "an exception left the routing";
		return 0;
	}
	return DefWindowProcW(window, message, wParam, lParam);
}

HWND RoutingWindow()
{
	// The static runs the lambda on the first call only: the class is registered once and the
	// tests share one window.
	static HWND window = [] {
		WNDCLASSW wc = {};
		// Windows produces double-click messages only for window classes with this style.
		wc.style = CS_DBLCLKS;
		wc.lpfnWndProc = RoutingProc;
		wc.hInstance = GetModuleHandleW(nullptr);
		wc.lpszClassName = L"ComponentRoutingTest";
		RegisterClassW(&wc);
		// A popup without a border, so its client area starts at screen (200, 150). Client and
		// screen coordinates therefore differ, which the wheel messages depend on.
		return CreateWindowExW(0, wc.lpszClassName, L"routing", WS_POPUP, 200, 150, 640, 480, nullptr, nullptr,
			wc.hInstance, nullptr);
	}();
	return window;
}

LPARAM KeyDownParam(UINT scan, bool repeat = false)
{
	// The layout of a key message's lParam: a repeat count of 1 in the low word, the scan code
	// from bit 16, and bit 30 set if the key was already down. F1 gives 0x003B0001, and 0x403B0001
	// as a repeat.
	return static_cast<LPARAM>(1u | scan << 16 | (repeat ? 1u << 30 : 0u));
}

LPARAM KeyUpParam(UINT scan)
{
	// A release has both bit 30 (the key was down) and bit 31 (it is going up) set, so Esc gives
	// 0xC0010001.
	return static_cast<LPARAM>(1u | scan << 16 | 1u << 30 | 1u << 31);
}

class InputRouting : public ::testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_NE(RoutingWindow(), nullptr);
		MainWindow = RoutingWindow();
		WindowEngaged = 1;
		Interaction = ComponentInteraction{};
		InputState = SharedInputState{};
		// A scene-like layer with a panel holding a button; a second layer above it.
		RootComponent.AddChild(&lower);
		lower.AddChild(&panel);
		panel.AddChild(&button);
		RootComponent.AddChild(&upper);
		// The layers take points only where their children do, as scenes.
		lower.hitTest = [this](std::int32_t x, std::int32_t y) { return panel.Contains(x - panel.x, y - panel.y); };
		// The upper layer refuses the pointer everywhere, so points fall through to the lower one,
		// yet it still comes first for keys.
		upper.hitTest = [](std::int32_t, std::int32_t) { return false; };
	}
	void TearDown() override
	{
		// A test may end with a button still pressed. The window is shared, so its mouse capture
		// would last into the next test.
		ReleaseCapture();
		while (RootComponent.firstChild != nullptr)
			RootComponent.firstChild->Detach();
		Interaction = ComponentInteraction{};
		InputState = SharedInputState{};
		MainWindow = nullptr;
		WindowEngaged = 0;
	}
	bool Send(UINT message, WPARAM wParam, LPARAM lParam)
	{
		// Cleared first, so that a message that never gets to the routing reads as not handled.
		lastHandled = false;
		SendMessageW(RoutingWindow(), message, wParam, lParam);
		return lastHandled;
	}
	bool Mouse(UINT message, std::int32_t x, std::int32_t y, WPARAM wParam = 0)
	{
		// Mouse messages carry client coordinates in the two words of lParam. The tests leave
		// wParam at 0, so it gives the routing no hint of which buttons are held.
		return Send(message, wParam, MAKELPARAM(x, y));
	}
	bool Wheel(std::int32_t delta, std::int32_t x, std::int32_t y)
	{
		POINT p = {x, y};
		// Unlike the other mouse messages, WM_MOUSEWHEEL carries screen coordinates: client (130,
		// 140) is sent as (330, 290). The signed delta goes into the high word of wParam.
		ClientToScreen(RoutingWindow(), &p);
		return Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))), MAKELPARAM(p.x, p.y));
	}

	ProbeComponent lower{0, 0, 640, 480};
	ProbeComponent panel{10, 20, 300, 200};     // client 10, 20
	ProbeComponent button{100, 100, 50, 40};   // client 110, 120 to 159, 159
	ProbeComponent upper{0, 0, 640, 480};
};

TEST_F(InputRouting, KeysComeFromTheScanCodeAndGoDownTheScenesFromTheTop)
{
	upper.takesKey = VK_ESCAPE;
	lower.takesKey = VK_F1;
	// wParam carries a different key on purpose: the scan code decides.
	EXPECT_TRUE(Send(WM_KEYDOWN, 'Q', KeyDownParam(SCAN_ESC)));
	EXPECT_EQ(upper.events, (std::vector<ProbeEvent>{{"OnKeyDown", VK_ESCAPE}}));
	EXPECT_TRUE(lower.events.empty());
	EXPECT_TRUE(InputState.KeyDown(VK_ESCAPE));

	EXPECT_TRUE(Send(WM_KEYDOWN, 'Q', KeyDownParam(SCAN_F1)));
	// The upper layer is asked first and declines F1, so the key goes on to the lower one. Esc,
	// which the upper layer took, never got that far.
	EXPECT_EQ(upper.Calls("OnKeyDown").back(), (ProbeEvent{"OnKeyDown", VK_F1}));
	EXPECT_EQ(lower.events, (std::vector<ProbeEvent>{{"OnKeyDown", VK_F1}}));

	// Held: the repeats fall through without reaching a scene.
	const size_t before = upper.events.size();
	EXPECT_FALSE(Send(WM_KEYDOWN, 'Q', KeyDownParam(SCAN_F1, true)));
	EXPECT_EQ(upper.events.size(), before);

	EXPECT_TRUE(Send(WM_KEYUP, 'Q', KeyUpParam(SCAN_F1)));
	EXPECT_FALSE(InputState.KeyDown(VK_F1));
	EXPECT_TRUE(InputState.KeyDown(VK_ESCAPE));
	EXPECT_EQ(lower.Calls("OnKeyUp"), (std::vector<ProbeEvent>{{"OnKeyUp", VK_F1}}));

	// A key no scene takes is not handled.
	EXPECT_FALSE(Send(WM_KEYDOWN, 0, KeyDownParam(0x10)));  // Q
	// The key's bit is set even though no scene took the press.
	EXPECT_TRUE(InputState.KeyDown('Q'));
}

// Wine's keyboard table gives the scan code 0x37 to Print Screen as well; without the
// extended bit it is the keypad '*' (the screenshot key) all the same.
TEST_F(InputRouting, TheKeypadStarScanCodeIsTheMultiplyKey)
{
	constexpr UINT SCAN_KEYPAD_STAR = 0x37;
	lower.takesKey = VK_MULTIPLY;
	// There was no press before this release; it is routed all the same.
	EXPECT_TRUE(Send(WM_KEYUP, 0, KeyUpParam(SCAN_KEYPAD_STAR)));
	EXPECT_EQ(lower.Calls("OnKeyUp"), (std::vector<ProbeEvent>{{"OnKeyUp", VK_MULTIPLY}}));
}

TEST_F(InputRouting, AFocusedComponentGetsKeysFirstThenItsParentsThenTheScenesBelow)
{
	ProbeComponent lowest(0, 0, 640, 480);
	RootComponent.InsertBefore(&lowest, &lower);
	// The order is the button, its ancestors panel and lower, then the layers under that scene. No
	// probe takes the key, so each is asked once and the message stays unhandled.
	Interaction.focus = &button;
	EXPECT_FALSE(Send(WM_KEYDOWN, 0, KeyDownParam(SCAN_ESC)));
	EXPECT_EQ(button.Calls("OnKeyDown").size(), 1u);
	EXPECT_EQ(panel.Calls("OnKeyDown").size(), 1u);
	EXPECT_EQ(lower.Calls("OnKeyDown").size(), 1u);
	EXPECT_EQ(lowest.Calls("OnKeyDown").size(), 1u);
	EXPECT_TRUE(upper.Calls("OnKeyDown").empty());  // above the focus' scene
	lowest.Detach();
}

TEST_F(InputRouting, AKeyReleasedWhileInactiveKeepsItsBit)
{
	Send(WM_KEYDOWN, 0, KeyDownParam(SCAN_F1));
	ASSERT_TRUE(InputState.KeyDown(VK_F1));
	WindowEngaged = 0;
	// While the window is not engaged, key messages count as handled but do not touch InputState.
	// F1 therefore stays down, and the Esc press below is never recorded.
	EXPECT_TRUE(Send(WM_KEYUP, 0, KeyUpParam(SCAN_F1)));  // swallowed
	EXPECT_TRUE(InputState.KeyDown(VK_F1));
	EXPECT_TRUE(Send(WM_KEYDOWN, 0, KeyDownParam(SCAN_ESC)));
	EXPECT_FALSE(InputState.KeyDown(VK_ESCAPE));
	EXPECT_TRUE(upper.Calls("OnKeyUp").empty());
	WindowEngaged = 1;
	// Once the window is engaged again, a release clears the bit left behind.
	Send(WM_KEYUP, 0, KeyUpParam(SCAN_F1));
	EXPECT_FALSE(InputState.KeyDown(VK_F1));
}

TEST_F(InputRouting, WhileInactiveMovesReleasesAndTheWheelAreSwallowedButPressesRouted)
{
	WindowEngaged = 0;
	EXPECT_TRUE(Mouse(WM_MOUSEMOVE, 115, 125));
	// The point lies over the button, but the swallowed move leaves the hover at the root.
	EXPECT_EQ(Interaction.hover, &RootComponent);
	EXPECT_FALSE(Mouse(WM_MBUTTONDOWN, 1, 2));  // recorded as when active, never taken
	EXPECT_EQ(InputState.middlePress.x, 1);
	EXPECT_EQ(MousePosition.y, 2);
	EXPECT_TRUE(Mouse(WM_MBUTTONUP, 1, 2));
	// The release was swallowed, so the middle button still counts as held.
	EXPECT_TRUE(InputState.middleHeld);
	EXPECT_TRUE(Wheel(120, 115, 125));
	EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 115, 125));
	EXPECT_EQ(button.Calls("OnLButtonDown"), (std::vector<ProbeEvent>{{"OnLButtonDown", 5, 5}}));
	EXPECT_TRUE(Mouse(WM_LBUTTONUP, 115, 125));
	// The press above reached the button, but its release was swallowed: the message is handled
	// and the button hears nothing.
	EXPECT_TRUE(button.Calls("OnLButtonUp").empty());
	EXPECT_TRUE(button.Calls("OnWheel").empty());
	EXPECT_FALSE(Mouse(WM_RBUTTONDBLCLK, 115, 125));
}

TEST_F(InputRouting, APressMovedOutsideIsFollowedByItsComponentUntilTheRelease)
{
	StateProbe painter;
	button.renderer = &painter;
	EXPECT_FALSE(Mouse(WM_MOUSEMOVE, 112, 122));  // moves always fall through
	EXPECT_EQ(Interaction.hover, &button);
	button.Draw();
	EXPECT_EQ(painter.lastState, 1);

	EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 115, 125));
	EXPECT_EQ(MousePosition.x, 115);
	EXPECT_EQ(InputState.leftPress.y, 125);
	EXPECT_TRUE(InputState.leftHeld);
	EXPECT_EQ(Interaction.captured, &button);
	EXPECT_EQ(GetCapture(), RoutingWindow());
	button.Draw();
	EXPECT_EQ(painter.lastState, 2);
	EXPECT_EQ(button.Calls("OnLButtonDown"), (std::vector<ProbeEvent>{{"OnLButtonDown", 5, 5}}));

	// Outside: the captured component still gets the moves, in its own coordinates.
	button.events.clear();
	EXPECT_FALSE(Mouse(WM_MOUSEMOVE, 200, 100));
	EXPECT_FALSE(Mouse(WM_MOUSEMOVE, 100, 300));
	// Each move gives the captured button a move and then a drag, in coordinates that may be
	// negative or beyond its size: (200, 100) less (110, 120) is (90, -20), and (100, 300) gives
	// (-10, 180).
	EXPECT_EQ(button.events, (std::vector<ProbeEvent>{{"OnCapturedMouseMove", 90, -20}, {"OnLButtonDrag", 90, -20},
								 {"OnCapturedMouseMove", -10, 180}, {"OnLButtonDrag", -10, 180}}));
	EXPECT_TRUE(panel.events.empty());
	EXPECT_TRUE(Interaction.pointerOutside);
	EXPECT_EQ(Interaction.hover, &button);  // frozen during the capture
	button.Draw();
	EXPECT_EQ(painter.lastState, 1);
	// Set by hand, since the routing holds the hover during a capture; this shows that state 1
	// above came from the hover alone. It is put back before the release.
	Interaction.hover = &RootComponent;
	button.Draw();
	EXPECT_EQ(painter.lastState, 0);
	Interaction.hover = &button;

	// The release goes to the captured component, then the hover follows the pointer.
	EXPECT_TRUE(Mouse(WM_LBUTTONUP, 50, 60));
	EXPECT_EQ(button.Calls("OnLButtonUp"), (std::vector<ProbeEvent>{{"OnLButtonUp", -60, -60}}));
	EXPECT_FALSE(InputState.leftHeld);
	EXPECT_EQ(Interaction.captured, nullptr);
	EXPECT_EQ(Interaction.captureBits, 0u);
	EXPECT_FALSE(Interaction.pointerOutside);
	// Client (50, 60) lies on the panel outside the button. Once the capture ends the point is
	// hit-tested anew, and the panel gets a move at its local (40, 40).
	EXPECT_EQ(Interaction.hover, &panel);
	EXPECT_EQ(Interaction.originX, 10);
	EXPECT_EQ(Interaction.originY, 20);
	EXPECT_EQ(panel.Calls("OnCapturedMouseMove").back(), (ProbeEvent{"OnCapturedMouseMove", 40, 40}));
	EXPECT_EQ(GetCapture(), nullptr);

	// A release with nothing captured falls through.
	EXPECT_FALSE(Mouse(WM_LBUTTONUP, 50, 60));
	// The painter is a local while the button belongs to the fixture, so the pointer must be
	// dropped before the painter goes.
	button.renderer = nullptr;
}

TEST_F(InputRouting, ARightPressWhileTheLeftHoldsGoesToTheSameComponent)
{
	ProbeComponent neighbour(200, 100, 50, 50);  // client 210, 120
	panel.AddChild(&neighbour);
	EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 115, 125));
	// The point is on the neighbour, but the button holds the capture and gets the press at 215 -
	// 110 = 105.
	EXPECT_TRUE(Mouse(WM_RBUTTONDOWN, 215, 125));
	EXPECT_EQ(InputState.rightPress.x, 215);
	EXPECT_TRUE(InputState.rightHeld);
	EXPECT_EQ(button.Calls("OnRButtonDown"), (std::vector<ProbeEvent>{{"OnRButtonDown", 105, 5}}));
	EXPECT_TRUE(neighbour.events.empty());
	// Bit 1 stands for the left button and bit 2 for the right, so both held make 3. The left
	// release leaves 2, which keeps the capture.
	EXPECT_EQ(Interaction.captureBits, 3u);

	// The capture lasts until both buttons are up.
	EXPECT_TRUE(Mouse(WM_LBUTTONUP, 116, 126));
	EXPECT_EQ(Interaction.captured, &button);
	EXPECT_TRUE(Mouse(WM_RBUTTONUP, 117, 127));
	EXPECT_EQ(button.Calls("OnRButtonUp"), (std::vector<ProbeEvent>{{"OnRButtonUp", 7, 7}}));
	EXPECT_EQ(Interaction.captured, nullptr);
	EXPECT_FALSE(InputState.rightHeld);
	neighbour.Detach();
}

TEST_F(InputRouting, ADoubleClickIsASecondPressUnlessTheComponentAcceptsIt)
{
	for (const bool accepts : {false, true}) {
		SCOPED_TRACE(accepts);
		button.events.clear();
		button.acceptsDoubleClick = accepts;
		Mouse(WM_LBUTTONDOWN, 120, 130);
		Mouse(WM_LBUTTONUP, 120, 130);
		// Windows sends the second press of a double click as this message in place of
		// WM_LBUTTONDOWN. A component that does not accept double clicks must get it as a press,
		// or a quick second click would be lost. The release follows in both cases.
		EXPECT_TRUE(Mouse(WM_LBUTTONDBLCLK, 121, 131));
		Mouse(WM_LBUTTONUP, 121, 131);
		const std::vector<ProbeEvent> presses = button.Calls("OnLButtonDown");
		const std::vector<ProbeEvent> doubles = button.Calls("OnDoubleClick");
		if (accepts) {
			EXPECT_EQ(presses.size(), 1u);
			EXPECT_EQ(doubles, (std::vector<ProbeEvent>{{"OnDoubleClick", 11, 11}}));
		} else {
			EXPECT_EQ(presses, (std::vector<ProbeEvent>{{"OnLButtonDown", 10, 10}, {"OnLButtonDown", 11, 11}}));
			EXPECT_TRUE(doubles.empty());
		}
		EXPECT_EQ(button.Calls("OnLButtonUp").size(), 2u);
	}
}

TEST_F(InputRouting, ADisabledComponentEndsTheHitTestWithoutAHit)
{
	button.enabled = false;
	EXPECT_FALSE(Mouse(WM_LBUTTONDOWN, 115, 125));
	EXPECT_TRUE(button.events.empty());
	EXPECT_TRUE(panel.events.empty());  // the panel below does not get it either
	EXPECT_EQ(Interaction.captured, nullptr);
	EXPECT_EQ(GetCapture(), RoutingWindow());  // every left press takes the window's capture
	Mouse(WM_LBUTTONUP, 115, 125);
	EXPECT_EQ(GetCapture(), nullptr);

	Mouse(WM_MOUSEMOVE, 20, 30);
	EXPECT_EQ(Interaction.hover, &panel);
	Mouse(WM_MOUSEMOVE, 115, 125);
	// A disabled component under the pointer hides what lies beneath it, so the hover goes to the
	// root and not to the panel.
	EXPECT_EQ(Interaction.hover, &RootComponent);
	EXPECT_FALSE(Wheel(120, 115, 125));
	EXPECT_FALSE(Mouse(WM_RBUTTONDOWN, 115, 125));
	// The held flag follows the mouse button itself, whether or not a component took the press.
	EXPECT_TRUE(InputState.rightHeld);
}

TEST_F(InputRouting, AnAbortInASlotIsSwallowedAndThePressStillCaptures)
{
	button.abortOnPress = true;
	// If the abort left the routing as an exception, RoutingProc would record a failure and the
	// answer would be false. The capture must still be set, so that the release finds its
	// component and clears the bit.
	EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, 115, 125));
	EXPECT_EQ(Interaction.captureBits, 1u);
	EXPECT_EQ(Interaction.captured, &button);
	EXPECT_TRUE(Mouse(WM_LBUTTONUP, 115, 125));
	EXPECT_EQ(button.Calls("OnLButtonUp").size(), 1u);
}

TEST_F(InputRouting, WheelRemaindersBecomeSteps)
{
	constexpr std::int32_t MOVE = 0;  // a move onto the button in between
	struct Case {
		std::vector<std::int32_t> deltas;
		std::vector<std::int32_t> steps;
	};
	// A step is 120, and what is left over is carried on. Three turns of 100 add up to 100, then
	// 200 (one step, 80 left), then 180 (one step, 60 left). A move onto the button drops the
	// remainder: 80, the move, then 80 and 40 give one step, not the 200 of an unbroken sum.
	// Opposite turns cancel out.
	const Case cases[] = {
		{{40, 40, 40}, {1}},
		{{-120}, {-1}},
		{{240}, {2}},
		{{100, 100, 100}, {1, 1}},
		{{-40, -100}, {-1}},
		{{40, MOVE, 40, 40}, {}},
		{{80, MOVE, 80, 40}, {1}},
		{{60, -60, 60}, {}},
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(testing::PrintToString(k.deltas));
		// Takes the hover off the button, where an earlier case may have left it, so that MOVE
		// brings the pointer onto it anew.
		Mouse(WM_MOUSEMOVE, 300, 300);  // off every component
		Interaction.wheelRemainder = 0;
		button.events.clear();
		size_t turns = 0;
		for (const std::int32_t delta : k.deltas) {
			if (delta == MOVE) {
				Mouse(WM_MOUSEMOVE, 140, 150);
				continue;
			}
			EXPECT_TRUE(Wheel(delta, 130, 140));
			++turns;
		}
		const std::vector<ProbeEvent> wheels = button.Calls("OnWheel");
		// Every turn reaches OnWheel with its raw delta, even when it completes no step;
		// OnWheelSteps comes only with whole steps.
		ASSERT_EQ(wheels.size(), turns);
		EXPECT_EQ(wheels.front(), (ProbeEvent{"OnWheel", 20, 20, k.deltas.front()}));
		std::vector<std::int32_t> steps;
		for (const ProbeEvent& e : button.Calls("OnWheelSteps")) {
			EXPECT_EQ(e.a, 20);
			steps.push_back(e.c);
		}
		EXPECT_EQ(steps, k.steps);
	}
	// Over no component the wheel falls through.
	EXPECT_FALSE(Wheel(120, 300, 300));
}

TEST_F(InputRouting, HitTestsAtTheBorders)
{
	ProbeComponent overlap(140, 110, 40, 40);  // client 150, 130; above the button's corner
	panel.AddChild(&overlap);
	ProbeComponent holed(220, 10, 40, 40);    // client 230, 30; refuses its left half
	// The left half, client x 230 to 249, is refused, so a point there goes on to the panel
	// beneath.
	holed.hitTest = [](std::int32_t x, std::int32_t) { return x >= 20; };
	panel.AddChild(&holed);
	struct Case {
		std::int32_t x, y;
		Component* hover;
		std::int32_t localX, localY;
	};
	// In order: each move starts from the hover the one before left.
	const Case cases[] = {
		{10, 20, &panel, 0, 0},
		{150, 130, &overlap, 0, 0},     // the later sibling is hit first
		{159, 159, &overlap, 9, 29},
		{110, 120, &button, 0, 0},
		{159, 129, &button, 49, 9},
		{155, 135, &button, 45, 15},    // the fast path keeps the hover under a later sibling
		{149, 159, &button, 39, 39},
		{109, 120, &panel, 99, 100},
		{110, 119, &panel, 100, 99},
		{110, 160, &panel, 100, 140},
		{309, 219, &panel, 299, 199},
		{310, 219, &RootComponent, 310, 219},
		{9, 20, &RootComponent, 9, 20},
		{235, 35, &panel, 225, 15},     // the hole passes the point on
		{250, 35, &holed, 20, 5},
		{120, 130, &button, 10, 10},
		{121, 131, &button, 11, 11},
	};
	// Reordering the rows would change the results. Client (155, 135) lies on both the button and
	// the overlap; it stays with the button because the row before left the hover there.
	for (const Case& k : cases) {
		SCOPED_TRACE(testing::Message() << k.x << ", " << k.y);
		EXPECT_FALSE(Mouse(WM_MOUSEMOVE, k.x, k.y));
		EXPECT_EQ(MousePosition.x, k.x);
		// Fatal, because the next row depends on this hover.
		ASSERT_EQ(Interaction.hover, k.hover);
		// The origin is the hovered component's client corner, so the pointer less the local point
		// must give it: (159, 159) less (9, 29) is the overlap's (150, 130). For the root it is 0.
		EXPECT_EQ(Interaction.originX, k.hover == &RootComponent ? 0 : k.x - k.localX);
		EXPECT_EQ(Interaction.originY, k.hover == &RootComponent ? 0 : k.y - k.localY);
		// The root is not a probe, so the cast below holds only for the other components.
		if (k.hover != &RootComponent) {
			auto* probe = static_cast<ProbeComponent*>(k.hover);
			ASSERT_FALSE(probe->events.empty());
			EXPECT_EQ(probe->events.back(), (ProbeEvent{"OnCapturedMouseMove", k.localX, k.localY}));
		}
	}
	overlap.Detach();
	holed.Detach();
}

}  // namespace
