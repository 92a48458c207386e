/*
 * Gives tests a widget whose received calls can be read back in order. Each recorded slot goes
 * through Record, which appends its name and up to three numbers to events, and Calls filters that
 * list by name. The test sets the public fields first, since they decide the answers to the focus,
 * key, hit and tooltip queries. AcceptsDoubleClick, HitTest and GetTooltip answer without leaving
 * an event. StateProbe works alone and keeps just the state of its latest paint.
 */
#pragma once
// A component for the tree and routing tests that records every slot called on it and
// answers the queries as the test sets them.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Core/Util/KrExceptions.h"
#include "Ui/Components/Component.h"

struct ProbeEvent {
	std::string slot;
	std::int32_t a = 0;
	std::int32_t b = 0;
	std::int32_t c = 0;
	bool operator==(const ProbeEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ProbeEvent& e)
{
	// Numbers a slot does not pass print as zeros: a move to 3, 4 reads "OnMoved(3, 4, 0)".
	return out << e.slot << "(" << e.a << ", " << e.b << ", " << e.c << ")";
}

class ProbeComponent : public Component {
public:
	ProbeComponent(std::int32_t px, std::int32_t py, std::uint32_t w, std::uint32_t h)
	{
		x = px;
		y = py;
		width = w;
		height = h;
	}

	bool AcceptsDoubleClick() override { return acceptsDoubleClick; }
	bool OnSetFocus() override
	{
		Record("OnSetFocus");
		return acceptsFocus;
	}
	void OnKillFocus() override { Record("OnKillFocus"); }
	void OnMoved() override { Record("OnMoved", x, y); }
	void OnResized() override { Record("OnResized", static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)); }
	bool OnKeyDown(std::uint32_t key) override
	{
		Record("OnKeyDown", static_cast<std::int32_t>(key));
		return key == takesKey;
	}
	bool OnKeyUp(std::uint32_t key) override
	{
		Record("OnKeyUp", static_cast<std::int32_t>(key));
		return key == takesKey;
	}
	void OnDoubleClick(std::int32_t px, std::int32_t py) override { Record("OnDoubleClick", px, py); }
	void OnLButtonDown(std::int32_t px, std::int32_t py) override
	{
		Record("OnLButtonDown", px, py);
		// The press is recorded before the throw, so a test that catches the abort still finds its
		// event.
		if (abortOnPress)
			throw kr::ThrowAbort{};
	}
	void OnRButtonDown(std::int32_t px, std::int32_t py) override { Record("OnRButtonDown", px, py); }
	void OnLButtonUp(std::int32_t px, std::int32_t py) override { Record("OnLButtonUp", px, py); }
	void OnRButtonUp(std::int32_t px, std::int32_t py) override { Record("OnRButtonUp", px, py); }
	void OnCapturedMouseMove(std::int32_t px, std::int32_t py) override { Record("OnCapturedMouseMove", px, py); }
	void OnLButtonDrag(std::int32_t px, std::int32_t py) override { Record("OnLButtonDrag", px, py); }
	void OnWheel(std::int32_t px, std::int32_t py, std::int32_t delta) override { Record("OnWheel", px, py, delta); }
	void OnWheelSteps(std::int32_t px, std::int32_t py, std::int32_t steps) override
	{
		Record("OnWheelSteps", px, py, steps);
	}
	// With no function set, every point counts as a hit.
	bool HitTest(std::int32_t px, std::int32_t py) override { return hitTest ? hitTest(px, py) : true; }
	void GetTooltip(const wchar_t*& begin, const wchar_t*& end) override
	{
		// An empty text gives two null pointers. Otherwise both point into tooltip, end one past
		// the last character, and they hold only until that string changes.
		begin = tooltip.empty() ? nullptr : tooltip.data();
		end = begin != nullptr ? begin + tooltip.size() : nullptr;
	}

	// The recorded calls of one slot.
	std::vector<ProbeEvent> Calls(const std::string& slot) const
	{
		std::vector<ProbeEvent> out;
		for (const ProbeEvent& e : events) {
			if (e.slot == slot)
				out.push_back(e);
		}
		return out;
	}

	std::vector<ProbeEvent> events;
	bool acceptsDoubleClick = false;
	bool acceptsFocus = false;
	bool abortOnPress = false;
	// With this default no key is taken, short of one with that very value.
	std::uint32_t takesKey = 0xFFFFFFFF;
	std::function<bool(std::int32_t, std::int32_t)> hitTest;
	std::wstring tooltip;

private:
	void Record(const char* slot, std::int32_t a = 0, std::int32_t b = 0, std::int32_t c = 0)
	{
		events.push_back({slot, a, b, c});
	}
};

// A painter that remembers the state it was last painted in.
class StateProbe : public PaintableSet {
public:
	void Paint(std::uint32_t state, std::uint32_t /*width*/, std::uint32_t /*height*/) override
	{
		lastState = static_cast<std::int32_t>(state);
	}
	// Stays -1 until the first paint, so a test can tell "never painted" from state 0.
	std::int32_t lastState = -1;
};
