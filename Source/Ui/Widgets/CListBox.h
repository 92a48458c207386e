#pragma once
// The list widget of the widget list (type code 51). The widget id decides its rows, its
// look and what a pick does: the room-mode and quest drop-downs, the channel's players, the
// voice sets, the lab shop's presets, the replay files and the chat user menu; a list with
// any other id draws nothing and only records the row clicked. Rows are 18 pixels high.
#include <cstdint>

#include "Core/Util/KrArray.h"
#include "Ui/Widgets/WidgetList.h"

class ChatUser;

class CListBox : public CIS {
public:
	static constexpr std::int32_t TYPE_CODE = 51;
	static constexpr std::int32_t MODE_LIST = 20100;
	static constexpr std::int32_t QUEST_LIST = 20101;
	static constexpr std::int32_t PLAYER_LIST = 20102;
	static constexpr std::int32_t VOICE_LIST = 20103;
	static constexpr std::int32_t PRESET_LIST = 20104;
	static constexpr std::int32_t REPLAY_LIST = 20105;
	static constexpr std::int32_t USER_MENU = 20106;

	static constexpr std::int32_t ROW_HEIGHT = 18;
	static constexpr std::int32_t ROW_SLOTS = 256;
	static constexpr std::int32_t MAX_REPLAYS = 50;     // files the replay list takes
	static constexpr std::int32_t VISIBLE_REPLAYS = 6;  // rows the replay list shows
	static constexpr std::int32_t REPLAY_NAME_BOX = 45;

	CListBox() = default;
	// Drops the user reference (the user goes with its last one).
	~CListBox() override;
	bool SetFocus() override { return true; }
	bool KillFocus() override { return true; }
	// Clears count, selection and the arrow flags; the replay list also reads "replays/".
	void Init(std::int32_t widgetId, std::int32_t code) override;
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	void Draw() override;

	// The user menu's user: the list takes one reference and drops the previous user's.
	void SetUser(ChatUser* chatUser);
	ChatUser* User() const { return user; }
	// Replay row i (empty outside the rows).
	kr::RangeA Row(std::int32_t i) const;
	// The row under a client point (may be negative or beyond the rows).
	std::int32_t RowAt(std::int32_t py) const { return (py - y) / ROW_HEIGHT; }

	std::int32_t count = 0;
	std::int32_t lastX = 0, lastY = 0;
	std::int32_t selected = 0;
	kr::String rows[ROW_SLOTS];
	std::int32_t scroll = 0;
	std::int32_t pressedUp = 0, pressedDown = 0, hoverUp = 0, hoverDown = 0;

private:
	ChatUser* user = nullptr;

	enum class ArrowZone { None, Up, Down, Between };
	ArrowZone ZoneAt(std::int32_t px, std::int32_t py) const;
	void FillReplayRows();
	void ScrollUp();
	void ScrollDown();
	// Hands the replay row at scroll + selected to edit box 45 when it exists.
	void ShowReplayName();
	int LeftRelease(std::int32_t previous, std::int32_t px, std::int32_t py);
	void DoubleClick();
	void UserMenuAction(std::int32_t row);
	void DrawReplayList();
	void DrawUserMenu();
};

// The rows of the chat user menu for a guild rank, as TextTable slots of the row texts
// (606 stands for the information row, 614 for the ignore row, whatever the user): ranks 1
// and 2 get seven rows, rank 3 and 4 five, any other four. Returns the row count.
constexpr std::int32_t MAX_USER_MENU_ROWS = 7;
std::int32_t UserMenuRows(std::int32_t rank, std::uint32_t (&slots)[MAX_USER_MENU_ROWS]);
