#pragma once
// A widget for the widget-list tests: it writes what happens to it ("name:event") into one
// shared journal, answers focus requests and messages as told, and runs optional hooks
// from its callbacks; and a check of whether the list lock is held by this thread.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Ui/Widgets/WidgetList.h"

inline std::vector<std::string>& Journal()
{
	static std::vector<std::string> lines;
	return lines;
}

// True when another thread cannot enter the list lock now, i.e. this thread holds it.
inline bool ListLockHeld()
{
	bool entered = false;
	std::thread other([&entered] {
		entered = CConsole::lock.TryEnter();
		if (entered)
			CConsole::lock.Leave();
	});
	other.join();
	return !entered;
}

class Probe : public CIS {
public:
	explicit Probe(std::string probeName, std::int32_t widgetId = 0, std::int32_t px = 0, std::int32_t py = 0,
		std::int32_t w = 0, std::int32_t h = 0)
		: name(std::move(probeName))
	{
		id = widgetId;
		x = px;
		y = py;
		width = w;
		height = h;
	}
	~Probe() override
	{
		Log("delete");
		if (onDelete)
			onDelete();
	}

	void OnDetach() override
	{
		Log("detach");
		if (onDetach)
			onDetach();
	}
	void OnAttach() override
	{
		Log("attach");
		if (onAttach)
			onAttach();
	}
	bool SetFocus() override
	{
		Log("setfocus");
		return acceptsFocus;
	}
	bool KillFocus() override
	{
		Log("killfocus");
		if (onKillFocus)
			onKillFocus();
		return givesFocusUp;
	}
	void Init(std::int32_t widgetId, std::int32_t code) override
	{
		Log("init");
		id = widgetId;
		typeCode = code;
	}
	int OnMessage(HWND, UINT message, WPARAM, LPARAM) override
	{
		Log("message " + std::to_string(message));
		return answer;
	}
	void Draw() override
	{
		Log("draw");
		if (onDraw)
			onDraw();
	}

	void Log(const std::string& event) const { Journal().push_back(name + ":" + event); }

	std::string name;
	bool acceptsFocus = true;
	bool givesFocusUp = true;
	int answer = 1;
	std::function<void()> onAttach, onDetach, onKillFocus, onDraw, onDelete;
};

// Empties the list and the journal around each test.
class WidgetListTest : public ::testing::Test {
protected:
	void SetUp() override { Reset(); }
	void TearDown() override { Reset(); }
	static void Reset()
	{
		CConsole::Clear();
		CConsole::ScreenCode = 0;
		CConsole::roomSettingsPending = 0;
		CConsole::roomSettingsTick = 0;
		Journal().clear();
	}
	// The widgets in list order.
	static std::vector<CIS*> Widgets()
	{
		std::vector<CIS*> all;
		for (CIS* widget = CConsole::Head(); widget != nullptr; widget = widget->next)
			all.push_back(widget);
		return all;
	}
	static Probe* Add(const std::string& name, std::int32_t id = 0, std::int32_t x = 0, std::int32_t y = 0,
		std::int32_t w = 0, std::int32_t h = 0)
	{
		auto* probe = new Probe(name, id, x, y, w, h);
		CConsole::Append(probe);
		return probe;
	}
};
