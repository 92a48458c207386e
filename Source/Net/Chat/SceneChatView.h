#pragma once
// The floating chat window (scene id 3): the list of the newest 256 chat messages with
// its toolbar, scroll column, resize grip, minimised icon with the recent-message overlay
// and user menu, and the daily chat log. AddMessage is the one entry through which every
// chat line and note reaches the player.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Core/Util/KrRange.h"
#include "Net/Chat/ChatMessage.h"
#include "Ui/Components/UIScroll.h"
#include "Ui/Scenes/SceneRegistry.h"

class ChatUser;

// The chat window's mode: 0 normal, 1 team chat, 2 guild chat.
extern std::uint8_t ChatMode;
// On: team chat (ChatMode 1); off: ChatMode 0 when it was team chat.
void SetTeamChat(bool on);
// Minimises the open window (the battle screen), or restores / minimises it (F1).
void MinimiseChatWindow();
void ToggleChatWindow();
// The lobby builders keep the window's placement before placing it themselves; the other
// screens bring it back.
void StoreChatPlacement();
void RestoreChatPlacement();
// A CP949 text as an information note (kind '&', no sender).
void AddInfoLineCP949(kr::RangeA text);

class SceneChatView : public Scene<SceneChatView, 3> {
public:
	static constexpr std::uint32_t MAX_MESSAGES = 256;  // the oldest goes beyond this
	static constexpr std::int32_t LIST_WIDTH = 266;
	static constexpr std::int32_t LINE_HEIGHT = 16;

	// The one window, living for the whole run (built on first use). Registering puts it
	// into the registry; DetachChatView takes it out again without destroying it.
	static SceneChatView& Instance();
	~SceneChatView() override;
	void OnSizeChanged(std::int32_t width, std::int32_t height);

	// A chat line or note of a kind (see ChatMessage); sender may be null. Kept in the
	// list even before the game window has its device (drawn once it has).
	static void AddMessage(std::uint32_t kind, ChatUser* sender, kr::RangeW text);
	// A built message joins the list (the oldest is dropped beyond 256), the scroll stays
	// anchored, logged kinds go to the daily log.
	void AppendMessage(std::unique_ptr<ChatMessage> message);
	// Draws the whole window; once per frame.
	void DrawWindow();

	// The list, newest first through ChatMessage::older; null when empty.
	const ChatMessage* Newest() const { return newest; }
	const ChatMessage* Oldest() const { return oldest; }
	std::uint32_t MessageCount() const { return messageCount; }
	// A copy of the kept lines, oldest first, for reading them back.
	struct Message {
		char kind;
		std::wstring sender;  // empty for a note without sender
		std::wstring text;
	};
	static std::vector<Message> Messages();
	// Drops every message of the one window.
	static void ClearMessages();

	// The hit region under a point (0 none, 1..15), by the window's current placement.
	std::int32_t RegionAt(std::int32_t px, std::int32_t py) const;
	// Scrolls by an amount of pixels, clamped; the first visible message follows.
	void ScrollBy(std::int32_t amount);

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

	// The daily log ("log/%y%m%d.txt", opened for appending when the window is built).
	std::ofstream logFile;
	ChatMessage* newest = nullptr;
	ChatMessage* oldest = nullptr;
	ChatMessage* firstVisible = nullptr;
	std::uint32_t messageCount = 0;
	std::int32_t firstVisibleOffset = 0;
	const ChatMessage* hovered = nullptr;
	UIScroll scroll;  // position in pixels (0 = newest at the top), total, page
	std::int32_t anchorX = 24;
	std::int32_t anchorY = 56;
	std::int32_t listWidth = LIST_WIDTH;
	std::int32_t listHeight = 194;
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

private:
	SceneChatView();
};

// Takes the chat window out of the scene registry and the component tree (at the end of
// the game) without destroying it.
void DetachChatView();
