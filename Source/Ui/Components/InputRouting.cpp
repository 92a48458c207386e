#include "Ui/Components/InputRouting.h"

#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Util/KrExceptions.h"

MousePoint MousePosition = {0, 0};
SharedInputState InputState;

namespace {

constexpr std::uint32_t LEFT_CAPTURE = 1;
constexpr std::uint32_t RIGHT_CAPTURE = 2;
constexpr std::int32_t WHEEL_STEP = 120;  // wheel units of one notch
constexpr LPARAM KEY_REPEAT_BIT = LPARAM{1} << 30;

// a - b with the wrap of 32-bit arithmetic: pointer coordinates are 16-bit, but a
// component may be placed anywhere.
std::int32_t Minus(std::int32_t a, std::int32_t b)
{
	return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::int32_t Plus(std::int32_t a, std::int32_t b)
{
	return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// An event slot's kr::ThrowAbort abandons that slot only; routing goes on as if it had
// returned (a query slot then answers false).
template <typename Slot>
void CallSlot(Slot&& slot)
{
	try {
		slot();
	} catch (const kr::ThrowAbort&) {
	}
}

template <typename Slot>
bool AskSlot(Slot&& slot)
{
	try {
		return slot();
	} catch (const kr::ThrowAbort&) {
		return false;
	}
}

// Whether component takes the point (relative to the component's parent), with the
// record's point then relative to the component. A disabled component ends the hit test.
bool TakesPoint(Component* component, ::HitTest& record)
{
	const std::int32_t localX = Minus(record.x, component->x);
	const std::int32_t localY = Minus(record.y, component->y);
	if (!component->Contains(localX, localY) || !component->HitTest(localX, localY))
		return false;
	record.x = localX;
	record.y = localY;
	if (!component->enabled)
		throw kr::ThrowAbort{};
	return true;
}

void SetHoverToRoot()
{
	Interaction.hover = &RootComponent;
	Interaction.originX = 0;
	Interaction.originY = 0;
}

void TakeMainCapture()
{
	if (MainWindow != nullptr)
		SetCapture(MainWindow);
}

void SetKeyBit(std::uint32_t key, bool down)
{
	if (key >= 256)
		return;
	const std::uint32_t bit = 1u << (key & 31);
	if (down)
		InputState.keyMap[key >> 5] |= bit;
	else
		InputState.keyMap[key >> 5] &= ~bit;
}

// The virtual key of a key message, from its scan code (bits 16-23), not from wParam.
std::uint32_t VirtualKeyOf(LPARAM lParam)
{
	const auto bits = static_cast<std::uint32_t>(lParam);
	const UINT scanCode = static_cast<UINT>((bits >> 16) & 0xFF);
	const std::uint32_t key = MapVirtualKeyW(scanCode, MAPVK_VSC_TO_VK);
	// Scan code 0x37 without the extended bit is the keypad '*' key; Print Screen is the
	// extended 0x37. Some keyboard tables (Wine's) map both to VK_SNAPSHOT, which would
	// leave the screenshot key dead.
	constexpr std::uint32_t EXTENDED_KEY = 1u << 24;
	if (scanCode == 0x37 && key == VK_SNAPSHOT && (bits & EXTENDED_KEY) == 0)
		return VK_MULTIPLY;
	return key;
}

template <typename KeySlot>
bool RouteKey(KeySlot&& keySlot)
{
	// The focus first; with the focus at the root, the topmost scene.
	Component* component = Interaction.focus;
	if (component == &RootComponent && RootComponent.lastChild != nullptr)
		component = RootComponent.lastChild;
	while (component != nullptr) {
		if (AskSlot([&] { return keySlot(component); }))
			return true;
		// Up the parents; below the root, on to the scene underneath.
		Component* next = component->parent;
		if (next == &RootComponent)
			next = component->previous;
		component = next;
	}
	return false;
}

}  // namespace

void Component::HitTestChildren(::HitTest& record)
{
	for (Component* child = lastChild; child != nullptr; child = child->previous) {
		if (!TakesPoint(child, record))
			continue;
		// A deeper hit throws from there.
		child->HitTestChildren(record);
		record.component = child;
		throw &record;
	}
	record.component = this;
}

void Component::HitTestFrom(Component* component, ::HitTest& record)
{
	if (!TakesPoint(component, record))
		return;
	component->HitTestChildren(record);
	record.component = component;
	throw &record;
}

bool HitTestFromCaptured(::HitTest& record, std::int32_t x, std::int32_t y)
{
	if (Interaction.captured != nullptr) {
		record.component = Interaction.captured;
		record.x = Minus(x, Interaction.originX);
		record.y = Minus(y, Interaction.originY);
		return true;
	}
	record.component = nullptr;
	record.x = x;
	record.y = y;
	try {
		RootComponent.HitTestChildren(record);
	} catch (::HitTest* hit) {
		// A record of someone else's (a hit test started inside a HitTest slot) is no hit.
		if (hit != &record)
			return false;
		Interaction.originX = Minus(x, record.x);
		Interaction.originY = Minus(y, record.y);
		Interaction.captured = record.component;
		SetFocusToCaptured();
		return true;
	} catch (const kr::ThrowAbort&) {
	}
	return false;
}

void ReleaseComponentCapture(std::int32_t x, std::int32_t y)
{
	if ((Interaction.captureBits & (LEFT_CAPTURE | RIGHT_CAPTURE)) != 0)
		return;
	const bool wasOutside = Interaction.pointerOutside;
	Interaction.captured = nullptr;
	Interaction.pointerOutside = false;
	ReleaseMainCapture();
	// The hover was frozen during the capture: let it follow the pointer at once.
	if (wasOutside)
		RouteMouseMove(x, y);
}

bool OnLButtonDownRouted(std::int32_t x, std::int32_t y)
{
	MousePosition = {x, y};
	InputState.leftPress = {x, y};
	InputState.leftHeld = true;
	TakeMainCapture();
	if ((Interaction.captureBits & LEFT_CAPTURE) != 0)
		return false;
	::HitTest record;
	if (!HitTestFromCaptured(record, x, y))
		return false;
	CallSlot([&] { record.component->OnLButtonDown(record.x, record.y); });
	Interaction.captureBits |= LEFT_CAPTURE;
	TakeMainCapture();
	return true;
}

bool OnRButtonDownRouted(std::int32_t x, std::int32_t y)
{
	MousePosition = {x, y};
	InputState.rightPress = {x, y};
	InputState.rightHeld = true;
	if ((Interaction.captureBits & RIGHT_CAPTURE) != 0)
		return false;
	::HitTest record;
	if (!HitTestFromCaptured(record, x, y))
		return false;
	CallSlot([&] { record.component->OnRButtonDown(record.x, record.y); });
	Interaction.captureBits |= RIGHT_CAPTURE;
	TakeMainCapture();
	return true;
}

bool OnLButtonDoubleClick(std::int32_t x, std::int32_t y)
{
	if ((Interaction.captureBits & LEFT_CAPTURE) != 0)
		return false;
	::HitTest record;
	if (!HitTestFromCaptured(record, x, y))
		return false;
	Component* target = record.component;
	// A component that does not want double clicks sees a second press.
	if (AskSlot([&] { return target->AcceptsDoubleClick(); }))
		CallSlot([&] { target->OnDoubleClick(record.x, record.y); });
	else
		CallSlot([&] { target->OnLButtonDown(record.x, record.y); });
	Interaction.captureBits |= LEFT_CAPTURE;
	TakeMainCapture();
	return true;
}

bool OnLButtonUpRouted(std::int32_t x, std::int32_t y)
{
	if ((Interaction.captureBits & LEFT_CAPTURE) == 0)
		return false;
	Interaction.captureBits &= ~LEFT_CAPTURE;
	Component* captured = Interaction.captured;
	if (captured == nullptr)
		return false;
	CallSlot([&] { captured->OnLButtonUp(Minus(x, Interaction.originX), Minus(y, Interaction.originY)); });
	ReleaseComponentCapture(x, y);
	return true;
}

bool OnRButtonUpRouted(std::int32_t x, std::int32_t y)
{
	if ((Interaction.captureBits & RIGHT_CAPTURE) == 0)
		return false;
	Interaction.captureBits &= ~RIGHT_CAPTURE;
	Component* captured = Interaction.captured;
	if (captured == nullptr)
		return false;
	CallSlot([&] { captured->OnRButtonUp(Minus(x, Interaction.originX), Minus(y, Interaction.originY)); });
	ReleaseComponentCapture(x, y);
	return true;
}

void RouteMouseMove(std::int32_t x, std::int32_t y)
{
	MousePosition = {x, y};
	if (!WindowEngaged)
		return;

	// During a capture every move goes to the captured component; the hover stays.
	if (Component* captured = Interaction.captured) {
		const std::int32_t localX = Minus(x, Interaction.originX);
		const std::int32_t localY = Minus(y, Interaction.originY);
		Interaction.pointerOutside = !captured->Contains(localX, localY);
		CallSlot([&] { captured->OnCapturedMouseMove(localX, localY); });
		// The slot may have ended the capture (its component left the tree).
		if ((Interaction.captureBits & LEFT_CAPTURE) != 0 && Interaction.captured == captured)
			CallSlot([&] { captured->OnLButtonDrag(localX, localY); });
		return;
	}

	::HitTest record;
	try {
		// The fast path: the hover itself, or one of its children, still takes the point.
		Component* hover = Interaction.hover;
		record.x = Plus(Minus(x, Interaction.originX), hover->x);
		record.y = Plus(Minus(y, Interaction.originY), hover->y);
		Component::HitTestFrom(hover, record);
		SetHoverToRoot();
		record.component = nullptr;
		record.x = x;
		record.y = y;
		RootComponent.HitTestChildren(record);
	} catch (::HitTest* hit) {
		if (hit != &record) {
			SetHoverToRoot();
			return;
		}
		Interaction.wheelRemainder = 0;
		Interaction.hover = record.component;
		Interaction.originX = Minus(x, record.x);
		Interaction.originY = Minus(y, record.y);
		Component* hover = record.component;
		CallSlot([&] { hover->OnCapturedMouseMove(record.x, record.y); });
	} catch (const kr::ThrowAbort&) {
		SetHoverToRoot();
	}
}

bool OnMouseWheelRouted(std::int32_t delta, std::int32_t x, std::int32_t y)
{
	// The wheel always tests afresh: neither the capture nor the hover count.
	::HitTest record;
	record.x = x;
	record.y = y;
	try {
		RootComponent.HitTestChildren(record);
		return false;
	} catch (::HitTest* hit) {
		if (hit != &record)
			return false;
	} catch (const kr::ThrowAbort&) {
		return false;
	}
	Component* target = record.component;
	CallSlot([&] { target->OnWheel(record.x, record.y, delta); });
	Interaction.wheelRemainder = Plus(Interaction.wheelRemainder, delta);
	const std::int32_t steps = Interaction.wheelRemainder / WHEEL_STEP;
	if (steps != 0) {
		Interaction.wheelRemainder -= WHEEL_STEP * steps;
		CallSlot([&] { target->OnWheelSteps(record.x, record.y, steps); });
	}
	return true;
}

bool RouteKeyDown(std::uint32_t key)
{
	return RouteKey([key](Component* component) { return component->OnKeyDown(key); });
}

bool RouteKeyUp(std::uint32_t key)
{
	return RouteKey([key](Component* component) { return component->OnKeyUp(key); });
}

bool RouteInputToComponents(UINT message, WPARAM wParam, LPARAM lParam)
{
	TraceShellStep("RouteInputToComponents");
	const bool active = WindowEngaged != 0;
	const std::int32_t x = static_cast<short>(LOWORD(lParam));
	const std::int32_t y = static_cast<short>(HIWORD(lParam));
	switch (message) {
	case WM_KEYDOWN: {
		if (!active)
			return true;
		// Auto-repeats go on to the older interface.
		if ((lParam & KEY_REPEAT_BIT) != 0)
			return false;
		const std::uint32_t key = VirtualKeyOf(lParam);
		SetKeyBit(key, true);
		return RouteKeyDown(key);
	}
	case WM_KEYUP: {
		// While inactive the key's bit stays set until its next release in the active window.
		if (!active)
			return true;
		const std::uint32_t key = VirtualKeyOf(lParam);
		SetKeyBit(key, false);
		return RouteKeyUp(key);
	}
	case WM_MOUSEMOVE:
		if (!active)
			return true;
		RouteMouseMove(x, y);
		return false;  // every move reaches the older interface too
	case WM_LBUTTONDOWN:
		return OnLButtonDownRouted(x, y);
	case WM_LBUTTONUP:
		if (!active)
			return true;
		InputState.leftHeld = false;
		ReleaseMainCapture();
		return OnLButtonUpRouted(x, y);
	case WM_LBUTTONDBLCLK:
		return OnLButtonDoubleClick(x, y);
	case WM_RBUTTONDOWN:
		return OnRButtonDownRouted(x, y);
	case WM_RBUTTONUP:
		if (!active)
			return true;
		InputState.rightHeld = false;
		return OnRButtonUpRouted(x, y);
	case WM_MBUTTONDOWN:
		MousePosition = {x, y};
		InputState.middlePress = {x, y};
		InputState.middleHeld = true;
		return false;
	case WM_MBUTTONUP:
		if (!active)
			return true;
		InputState.middleHeld = false;
		return false;
	case WM_MOUSEWHEEL: {
		if (!active)
			return true;
		// The wheel's position comes in screen coordinates.
		POINT point = {x, y};
		if (MainWindow != nullptr)
			ScreenToClient(MainWindow, &point);
		const std::int32_t delta = static_cast<short>(HIWORD(wParam));
		return OnMouseWheelRouted(delta, point.x, point.y);
	}
	default:
		return false;
	}
}
