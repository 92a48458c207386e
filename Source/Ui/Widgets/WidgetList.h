#pragma once
// The older widget list: the widget base with its id and type code, the one list owner
// that links, finds, focuses, hit-tests, sweeps and draws the widgets under its lock, the
// factory by type code and the routing of window messages to the modal widget.
#include <windows.h>

#include <cstdint>

#include "Core/Util/KrSync.h"

class CIS {
public:
	CIS() = default;
	virtual ~CIS() = default;
	CIS(const CIS&) = delete;
	CIS& operator=(const CIS&) = delete;

	virtual void OnDetach() {}
	virtual void OnAttach() {}
	// True when the widget takes the focus.
	virtual bool SetFocus() { return true; }
	// True when the widget gives the focus up.
	virtual bool KillFocus() { return true; }
	virtual void Init(std::int32_t /*widgetId*/, std::int32_t /*code*/) {}
	// Non-zero when the message was handled.
	virtual int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
	virtual void Draw() = 0;

	// x strictly between x and x + width, y strictly between y and y + height.
	bool Contains(std::int32_t px, std::int32_t py) const
	{
		return px > x && px < x + width && py > y && py < y + height;
	}

	CIS* next = nullptr;
	std::int32_t x = 0, y = 0, width = 0, height = 0;
	std::int32_t id = 0;
	std::int32_t typeCode = 0;
	bool attached = false;
	bool closeRequested = false;
	bool notOwned = false;  // the list never deletes it (the chat input line)
};

// A widget with an automatic id from 10000, type code 63 and the rectangle 425, 257,
// 174 x 256.
class CisExt : public CIS {
public:
	CisExt();
};

// The owner of the widget list, one static instance; list order is drawing order.
class CConsole {
public:
	static CIS* CreateAppended(std::int32_t id, std::int32_t code, std::int32_t x, std::int32_t y,
		std::int32_t width, std::int32_t height);
	static CIS* CreateAtFront(std::int32_t id, std::int32_t code, std::int32_t x, std::int32_t y,
		std::int32_t width, std::int32_t height);
	// Links widget at the end, marks it attached and calls its OnAttach; returns it.
	static CIS* Append(CIS* widget);
	// Links widget at the head, marks it attached and calls its OnAttach; returns it.
	static CIS* PushFront(CIS* widget);
	// The first widget in list order with the id, or null.
	static CIS* Find(std::int32_t id);
	// Unlinks the first widget with the id and returns it (the caller owns it), or null.
	static CIS* Unlink(std::int32_t id);
	// Unlinks and deletes the first widget with the id; false when there was none.
	static bool Destroy(std::int32_t id);
	// Unlinks the first widget whose class is exactly CUIButton.
	static CIS* UnlinkFirstButton();
	// The last widget in list order whose rectangle strictly contains the point, or null.
	static CIS* HitTest(std::int32_t x, std::int32_t y);
	static bool MoveFocus(CIS* widget);
	// Takes the focus away, detaches not-owned widgets, deletes the others and empties the
	// list (freePicture: also the screen's background picture).
	static void Clear(bool freePicture = false);

	static CIS* Focused() { return focused; }
	static CIS* Head() { return head; }

	static kr::CriticalSection lock;
	// The current screen's code, a character such as '#' for the waiting room.
	static std::int32_t ScreenCode;
	static std::uint32_t roomSettingsTick;
	static std::int32_t roomSettingsPending;

private:
	friend bool ReleaseFocus(CIS* widget);
	friend void SweepAndDrawWidgets();
	static CIS* head;
	static CIS* focused;
};

// A new widget of the type code's class (constructed, not linked, not initialised), or
// null for a code outside 32 to 60, a code without a class or a failed allocation.
CIS* CreateWidget(std::int32_t code);
// True only when the widget had the focus and gave it up.
bool ReleaseFocus(CIS* widget);
// Once a frame: the delayed room-settings resend, then the sweep of closed widgets and
// the drawing of the others in list order.
void SweepAndDrawWidgets();
// The widget routing of the old-UI router: the first open widget of the fixed priority
// list gets the message, else the focused widget by the message kind.
int RouteToModalWidget(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The settings of the waiting room changed: they go out 700 ms after the last change.
void MarkRoomSettingsDirty();

// The standard dialog openers.
CIS* OpenConfirmDialog(std::int32_t x, std::int32_t y);
CIS* OpenSystemMenu(std::int32_t x, std::int32_t y);
void OpenShortInputDialog();
int OpenTripleInputDialog();
