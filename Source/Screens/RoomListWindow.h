#pragma once
// The lobbies' waiting-room list window (1007): the RoomList with paging, the thumb drag,
// the two row styles remembered per lobby, the view buttons and the joins by row.
#include <cstdint>

#include "Screens/RoomList.h"
#include "Ui/Widgets/WidgetList.h"

constexpr std::int32_t ROOM_LIST_ID = 1007;

class CWRoomMngr : public CIS {
public:
	static constexpr std::int32_t TYPE_CODE = 31;
	// The views the view buttons choose; 1 to 3 are also the RoomList::Page codes.
	static constexpr std::int32_t VIEW_ALL = 0;
	static constexpr std::int32_t VIEW_JOINABLE = ROOM_VIEW_JOINABLE;
	static constexpr std::int32_t VIEW_STATE = ROOM_VIEW_STATE;
	static constexpr std::int32_t VIEW_TITLE = ROOM_VIEW_TITLE;
	static constexpr std::int32_t STYLE_LARGE = 1;
	static constexpr std::int32_t STYLE_COMPACT = 2;
	// The controls under the pointer (Hovered).
	enum Control : std::int32_t {
		NO_CONTROL = 0,
		VIEW_BUTTON_1 = 1,  // .. 4
		PAGE_UP = 5,
		LINE_UP = 6,
		LINE_DOWN = 7,
		PAGE_DOWN = 8,
		COMPACT_BUTTON = 9,
		LARGE_BUTTON = 10,
	};

	// Id 1007 at the rectangle, the all-rooms view, the row style of the current lobby's
	// setting (style 1 in the small lobby).
	CWRoomMngr(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
	// Nothing while window 20056 or 20057 is open. Non-zero for the releases, right
	// releases and wheel turns it took.
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	// Brings the first row back within the list first (rooms may have gone).
	void Draw() override;
	// 1 large or 2 compact rows (other values ignored); stored in the current lobby's
	// setting.
	void SetStyle(std::int32_t style);
	// The title search of the lobby's Enter key: the rooms whose titles hold RoomTitleFilter
	// come first, the list shows the title-search view from its first row.
	void ShowTitleSearch();

	std::int32_t FirstVisible() const { return firstVisible; }
	std::int32_t SelectedRow() const { return selectedRow; }
	std::int32_t Hovered() const { return hovered; }
	std::int32_t Style() const { return style; }
	std::int32_t RowHeight() const { return rowHeight; }
	std::int32_t RowsPerPage() const { return rowsPerPage; }
	std::int32_t View() const { return view; }
	bool Pressed(std::int32_t control) const
	{
		return control >= PAGE_UP && control <= PAGE_DOWN && pressed[control - PAGE_UP] != 0;
	}

	RoomList rooms;

private:
	// The control under a screen point (Control).
	std::int32_t ControlAt(std::int32_t px, std::int32_t py) const;
	// The visible row (0 up) whose join area holds the point, or -1.
	std::int32_t JoinRowAt(std::int32_t px, std::int32_t py) const;
	void DragThumb(std::int32_t px, std::int32_t py);
	int LeftRelease(std::int32_t px, std::int32_t py);
	int RightRelease(std::int32_t px, std::int32_t py);
	// A view button's release; false when the lobby has no such button.
	bool PressViewButton(std::int32_t button);
	void ScrollBy(std::int32_t rows);
	void JoinRow(std::int32_t row);
	void DrawViewButtons() const;
	void DrawStyleButtons() const;
	void DrawScrollControls() const;
	void DrawRows() const;
	std::int32_t MaxFirst() const;

	std::int32_t firstVisible = 0;
	std::int32_t selectedRow = -1;
	std::int32_t dragY = 185;
	std::int32_t pressX = 0;
	std::int32_t hovered = NO_CONTROL;
	std::int32_t style = STYLE_LARGE;
	std::int32_t rowHeight = 52;
	std::int32_t rowsPerPage = 8;
	std::int32_t view = VIEW_ALL;
	std::uint8_t pressed[4] = {};  // page up, line up, line down, page down
	std::uint8_t thumbDrag = 0;
};

// Widget 1007 when it is a CWRoomMngr, else null.
CWRoomMngr* FindRoomManager();
