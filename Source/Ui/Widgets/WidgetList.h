#pragma once
// The older widget list: the widget base with its id and type code, the one list owner
// that links, finds, focuses, hit-tests, sweeps and draws the widgets under its lock, the
// factory by type code and the routing of window messages to the modal widget.
#include <windows.h>

#include <cstdint>

#include "Core/Util/KrSync.h"

class CUIButton;
class CUIChatField;

class CIS {
public:
	CIS() = default;
	// A widget that dies while it holds the focus or is still linked leaves neither the
	// focus nor the list pointing at it.
	virtual ~CIS();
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
	static constexpr std::int32_t FIRST_AUTOMATIC_ID = 10000;
	static constexpr std::int32_t TYPE_CODE = 63;
	CisExt();
};

// The owner of the widget list, one static instance; list order is drawing order. Every
// operation takes the list lock itself; the lock is re-entrant, so a widget's OnAttach or
// Draw, which run with it held, may call these operations too. Main thread in practice.
class CConsole {
public:
	// CreateWidget, Append, Init(id, code), then the rectangle; null (nothing linked) when
	// the code makes no widget.
	static CIS* CreateAppended(std::int32_t id, std::int32_t code, std::int32_t x, std::int32_t y,
		std::int32_t width, std::int32_t height);
	// CreateWidget, PushFront (OnAttach inside the lock), the rectangle, then Init(id, code);
	// null (nothing linked) when the code makes no widget.
	static CIS* CreateAtFront(std::int32_t id, std::int32_t code, std::int32_t x, std::int32_t y,
		std::int32_t width, std::int32_t height);
	// Links widget at the end, marks it attached and calls its OnAttach under the lock;
	// returns it. A widget already in the list stays where it is; null gives null.
	static CIS* Append(CIS* widget);
	// Links widget at the head, marks it attached and calls its OnAttach under the lock;
	// returns it. A widget already in the list stays where it is; null gives null.
	static CIS* PushFront(CIS* widget);
	// The first widget in list order with the id, or null.
	static CIS* Find(std::int32_t id);
	// Unlinks the first widget with the id and returns it (the caller owns it), or null.
	// With the lock released: a focused widget is told KillFocus (its answer ignored) and
	// loses the focus, then OnDetach, then attached is cleared.
	static CIS* Unlink(std::int32_t id);
	// Unlinks and deletes the first widget with the id; false when there was none. A
	// not-owned widget is only unlinked.
	static bool Destroy(std::int32_t id);
	// Unlinks, as Unlink does, the first widget whose class is exactly CUIButton, or null.
	static CIS* UnlinkFirstButton();
	// The last widget in list order whose rectangle strictly contains the point, or null.
	static CIS* HitTest(std::int32_t x, std::int32_t y);
	// False when widget already has the focus, when the focused widget refuses KillFocus
	// (nothing changes) or when widget refuses SetFocus (the focus is then null); null
	// widget: false, nothing changes.
	static bool MoveFocus(CIS* widget);
	// Takes the focus away (KillFocus, answer ignored), detaches not-owned widgets
	// without deleting them, deletes the others and empties the list (freePicture: also
	// the screen's background picture, which the screens own).
	static void Clear(bool freePicture = false);
	// Closes the chat input line when it is open: unlinked wherever it is, the focus taken
	// from it whatever it answers, OnDetach (which empties it), attached cleared; never
	// deleted. Returns the line, or null when it was closed.
	static CUIChatField* DetachChatField();
	// Asks the focused widget to give the focus up: true (the focus cleared) when it agrees
	// or when nothing holds the focus, false when it refuses.
	static bool ReleaseFocus();
	// Takes the widget out of service without unlinking or deleting it: a focused widget is
	// told KillFocus (its answer ignored) and loses the focus, then OnDetach, then attached
	// is cleared. Null does nothing.
	static void DetachWindow(CIS* widget);

	static CIS* Focused() { return focused; }
	static CIS* Head() { return head; }

	static kr::CriticalSection lock;
	// The current screen's code, a character such as '#' for the waiting room.
	static std::int32_t ScreenCode;
	static std::uint32_t roomSettingsTick;
	static std::int32_t roomSettingsPending;

private:
	friend class CIS;
	friend bool ReleaseFocus(CIS* widget);
	friend void SweepAndDrawWidgets();
	friend struct ConsoleLifetime;

	using Match = bool (*)(const CIS& widget, std::int32_t id);
	// Unlink for the first widget that matches.
	static CIS* UnlinkFirst(Match match, std::int32_t id);
	// Clear without the shell trace (also run at exit, when the trace sink may be gone).
	static void ClearList();
	// True when widget is linked in the list now (compares addresses only).
	static bool IsLinked(const CIS* widget);
	// Removes a dying widget from the list and the focus without calling it.
	static void Forget(CIS* widget);

	static CIS* head;
	static CIS* focused;
	// Advanced by every removal from the list, so that a walk that called out to a widget
	// knows whether the widgets it points at may be gone.
	static std::uint32_t removals;
};

// A new widget of the type code's class (constructed, not linked, not initialised), or
// null for a code outside 32 to 60, a code without a class or a failed allocation; a null
// result is reported once on the widget log (Ui/Widgets/WidgetFactory.h).
CIS* CreateWidget(std::int32_t code);
// True only when the widget had the focus and gave it up.
bool ReleaseFocus(CIS* widget);
// Once a frame: the delayed room-settings resend, then the sweep of closed widgets and
// the drawing of the others in list order.
void SweepAndDrawWidgets();
// The widget routing of the old-UI router: the first open widget of the fixed priority
// list gets the message, else the focused widget by the message kind.
int RouteToModalWidget(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Key-down, character, the three composition messages and the input method's character:
// what the edit boxes take and what goes to the open chat input line on the chat screens.
bool IsTypingMessage(UINT message);
// The settings of the waiting room changed: they go out 700 ms after the last change.
void MarkRoomSettingsDirty();

// The standard dialog openers.
CIS* OpenConfirmDialog(std::int32_t x, std::int32_t y);
CIS* OpenSystemMenu(std::int32_t x, std::int32_t y);
void OpenShortInputDialog();
int OpenTripleInputDialog();
