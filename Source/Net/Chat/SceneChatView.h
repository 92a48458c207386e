#pragma once
// The floating chat window (scene id 3): the list of the newest 256 chat messages with
// its toolbar, scroll column, resize grip, minimised icon with the recent-message overlay
// and user menu, and the daily chat log. AddMessage is the one entry through which every
// chat line and note reaches the player.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Util/KrRange.h"
#include "Net/Chat/ChatLog.h"
#include "Net/Chat/ChatMessage.h"
#include "Ui/Components/UIScroll.h"
#include "Ui/Scenes/SceneRegistry.h"

class ChatUser;
class CListBox;

// The chat window's mode: 0 normal, 1 team chat, 2 guild chat.
extern std::uint8_t ChatMode;
// On: team chat (ChatMode 1); off: ChatMode 0 when it was team chat.
void SetTeamChat(bool on);
// Minimises the open window (the battle screen); restores or minimises it (F1, only while
// the window is placed on the current screen).
void MinimiseChatWindow();
void ToggleChatWindow();
// The lobby builders keep the window's placement before placing it themselves; the other
// screens bring it back.
void StoreChatPlacement();
void RestoreChatPlacement();
// A CP949 text as an information note (kind '&', no sender).
void AddInfoLineCP949(kr::RangeA text);
// Closes the daily log of the one window; the next logged line opens it again in the
// folder current then (tests point it at their own folder this way).
void CloseChatLog();

class SceneChatView : public Scene<SceneChatView, 3> {
public:
	static constexpr std::uint32_t MAX_MESSAGES = 256;  // the oldest goes beyond this
	static constexpr std::int32_t LIST_WIDTH = 266;
	static constexpr std::int32_t LINE_HEIGHT = 16;
	static constexpr std::int32_t START_X = 24;
	static constexpr std::int32_t START_Y = 56;
	static constexpr std::int32_t START_LIST_HEIGHT = 194;
	static constexpr std::int32_t MINIMISED_X = 22;
	static constexpr std::int32_t MINIMISED_Y = 54;
	static constexpr std::uint32_t BLINK_MS = 300;
	static constexpr std::uint32_t RECENT_MS = 7000;    // the overlay shows younger messages
	static constexpr std::int32_t RECENT_HEIGHT = 192;  // pixels of the overlay
	static constexpr std::int32_t USER_MENU_ID = 20106;

	// The hit regions of the window.
	enum Region : std::int32_t {
		NO_REGION = 0,
		RESTORE = 1,
		MINIMISE = 2,
		WHO = 3,
		WHERE = 4,
		CHANNEL_QUERY = 5,
		CHAT_TOGGLE = 6,
		UNUSED_BUTTON = 7,
		SYSTEM_MENU = 8,
		AUTO_DECLINE = 9,
		GUILD_MODE = 10,
		LINE_UP = 11,
		LINE_DOWN = 12,
		PAGE_UP = 13,
		PAGE_DOWN = 14,
		DRAG_HANDLE = 15,
	};

	// The one window, living for the whole run (built on first use). Registering puts it
	// into the registry; DetachChatView takes it out again without destroying it.
	static SceneChatView& Instance();
	~SceneChatView() override;
	void OnSizeChanged(std::int32_t width, std::int32_t height);

	// A chat line or note of a kind (see ChatMessage); sender may be null. Kept in the
	// list even before the game window has its device (its lines are counted again once
	// the window is drawn with fonts); no message box is ever shown for it.
	static void AddMessage(std::uint32_t kind, ChatUser* sender, kr::RangeW text);
	// A built message joins the list (the oldest is dropped beyond 256), the scroll stays
	// anchored, logged kinds go to the daily log, a minimised window starts blinking.
	void AppendMessage(std::unique_ptr<ChatMessage> message);
	// Draws the whole window; once per frame. Nothing without a device.
	void DrawWindow();

	// The list, newest first through ChatMessage::older; null when empty.
	const ChatMessage* Newest() const { return newest; }
	const ChatMessage* Oldest() const { return oldest; }
	const ChatMessage* FirstVisible() const { return firstVisible; }
	std::uint32_t MessageCount() const { return messageCount; }
	// Pixels: the sum of the line counts x 16, and the scroll position (0: the newest at
	// the top).
	std::int32_t ContentHeight() const { return scroll.total; }
	std::int32_t ScrollPosition() const { return scroll.position; }
	// A copy of the kept lines, oldest first, for reading them back.
	struct Message {
		char kind;
		std::wstring sender;  // empty for a note without sender
		std::wstring text;
	};
	static std::vector<Message> Messages();
	// Drops every message of the one window.
	static void ClearMessages();
	// The window back at its start: placed, minimised at (22, 54) remembering (24, 56),
	// list height 194, width 266, flags and drags cleared, ChatMode 0 (the state a test
	// starts from); the messages and the log stay.
	static void ResetWindowState();

	// The hit region under a point (0 none, 1..15), by the window's current placement.
	std::int32_t RegionAt(std::int32_t px, std::int32_t py) const;
	// The list area, the scroll thumb (also while everything fits), the resize grip and the
	// whole window area.
	bool OverList(std::int32_t px, std::int32_t py) const;
	bool OverThumb(std::int32_t px, std::int32_t py) const;
	bool OverGrip(std::int32_t px, std::int32_t py) const;
	bool InWindowArea(std::int32_t px, std::int32_t py) const;
	// The thumb's top and height in pixels.
	std::int32_t ThumbTop() const;
	std::int32_t ThumbHeight() const;
	// The message drawn under a point of the list, or null.
	ChatMessage* MessageAt(std::int32_t px, std::int32_t py) const;
	// Scrolls by an amount of pixels, clamped; the first visible message follows.
	void ScrollBy(std::int32_t amount);
	// Sets the scroll position, clamped to 0 .. content height - list height.
	void ScrollTo(std::int32_t position);
	// The lobbies place the window themselves: anchor, width and list height.
	void Place(std::int32_t x, std::int32_t y, std::int32_t listW, std::int32_t listH);
	// The messages the recent-message overlay shows at tick now, newest first.
	std::vector<ChatMessage*> RecentMessages(std::uint32_t now) const;
	// The minimised icon's frame at tick now: the blink advances every 300 ms while a new
	// message waits, else the first frame.
	std::uint32_t AdvanceBlink(std::uint32_t now);
	// The tooltip text of a region (null for none), by the window's current state.
	const wchar_t* TooltipOf(std::int32_t region) const;
	// The user menu (widget 20106) while it is open and not closing, else null.
	static CListBox* OpenUserMenu();

	bool OwnedByRegistry() const override { return false; }

	// Component slots.
	bool AcceptsDoubleClick() override { return true; }
	bool OnKeyDown(std::uint32_t key) override;
	void OnDoubleClick(std::int32_t px, std::int32_t py) override;
	void OnLButtonDown(std::int32_t px, std::int32_t py) override;
	void OnLButtonUp(std::int32_t px, std::int32_t py) override;
	void OnRButtonUp(std::int32_t px, std::int32_t py) override;
	void OnCapturedMouseMove(std::int32_t px, std::int32_t py) override;
	void OnWheel(std::int32_t px, std::int32_t py, std::int32_t delta) override;
	bool HitTest(std::int32_t px, std::int32_t py) override;

	// Minimise and toggle without the shell trace (the traced free functions call these).
	void Minimise();
	void Toggle();

	// The daily log ("log/%y%m%d.txt" of the day the window was built), opened for
	// appending at its first line.
	ChatLog log;
	ChatMessage* newest = nullptr;
	ChatMessage* oldest = nullptr;
	ChatMessage* firstVisible = nullptr;
	std::uint32_t messageCount = 0;
	std::int32_t firstVisibleOffset = 0;  // pixels of the first visible message above the list
	const ChatMessage* hovered = nullptr;
	UIScroll scroll;  // position in pixels (0 = newest at the top), total, page
	std::int32_t anchorX = START_X;
	std::int32_t anchorY = START_Y;
	std::int32_t listWidth = LIST_WIDTH;
	std::int32_t listHeight = START_LIST_HEIGHT;
	std::int32_t dragOffsetX = 0;
	std::int32_t dragOffsetY = 0;
	std::int32_t thumbOffset = 0;
	std::int32_t resizeOffset = 0;
	std::int32_t pressedRegion = 0;
	std::int32_t hoveredRegion = 0;
	bool minimised = false;
	bool newWhileMinimised = false;
	bool dragging = false;
	bool thumbDragging = false;
	bool pressOutsideOnGuildSquare = false;
	bool autoDecline = false;
	bool chatToggle = false;
	bool minimisedStored = false;
	bool placed = true;
	bool resizing = false;
	std::int32_t minimiseAnchorX = 0;
	std::int32_t minimiseAnchorY = 0;
	std::int32_t storedX = 0;
	std::int32_t storedY = 0;
	std::int32_t storedWidth = 0;
	std::int32_t storedHeight = 0;
	std::uint32_t blinkPhase = 0;
	std::uint32_t nextBlinkTick = 0;
	// Set when a message joined without fonts: its line count is only a guess until the
	// window is drawn with fonts and counts every line again.
	bool linesNeedRecount = false;
	ChatUserRef menuUser;  // the user of the last user menu opened

private:
	SceneChatView();
	// Clamps the position and finds the first visible message and its offset from it.
	void UpdateFirstVisible();
	// Counts every message's lines again (with fonts) and sums the content height.
	void RecountLines();
	void CloseUserMenu();
	void OpenUserMenuFor(ChatUser* user, std::int32_t px, std::int32_t py);
	void RunRegion(std::int32_t region);
	void DrawMinimised(std::uint32_t now);
	void DrawOpen();
	void DrawList();
	void DrawBorder();
	void DrawToolbar(std::int32_t hoverRegion);
	void DrawScrollColumn(std::int32_t hoverRegion);
	// The hovered region, only while the pointer is over the window.
	std::int32_t EffectiveHover() const;
};

// Takes the chat window out of the scene registry and the component tree (at the end of
// the game) without destroying it.
void DetachChatView();
// The chat window in the frame's overlay pass: drawn when registered, except in the lobby
// modes 6, 7 and 8 outside the waiting room (their screen background draws it there).
void DrawChatWindowOverlay();
// The chat window on the lobby screens' background (ScreenState 2, ScreenMode 6, 7, 8),
// when registered.
void DrawChatWindowOnLobby();
