#pragma once
// The channel-select screen's notice board: the notice lines the chat fills, the board's
// scroll position (the index of the line on its top row) and the board window 20116 with its
// arrows and scroll thumb.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Ui/Widgets/WidgetList.h"

// The board's CP949 lines, oldest first.
extern std::vector<std::string> NoticeLines;
// The board's scroll position: the index of the line on the top row, which shows it and the
// 12 older ones below it (-1 while there is none).
extern std::int32_t NoticeTopIndex;
// The name the chat's handler and its tests know the scroll position by.
extern std::int32_t& NoticeLastIndex;

// Appends [begin, end) as one line; an empty range adds nothing.
void AppendNoticeLine(const char* begin, const char* end);
// The scroll position := the number of lines minus 1 (the newest line on top).
void UpdateNoticeLastIndex();

class CGongziWnd : public CIS {
public:
	static constexpr std::int32_t TYPE_CODE = 58;
	static constexpr std::int32_t WINDOW_ID = 20116;
	static constexpr std::int32_t VISIBLE_LINES = 13;
	static constexpr std::int32_t THUMB_STEP = 10;       // pixels the thumb moves a line
	static constexpr std::int32_t THUMB_MIN_LENGTH = 14;
	static constexpr std::int32_t TRACK_MARGIN = 87;     // window height less the thumb's track
	static constexpr std::int32_t ARROW_WIDTH = 19;      // hit area, both edges included
	static constexpr std::int32_t ARROW_HEIGHT = 14;
	static constexpr std::int32_t THUMB_GRIP_WIDTH = 25;
	static constexpr std::int32_t LINE_HEIGHT = 16;
	static constexpr std::uint32_t FILL_COLOUR = 0xDD141E27;
	static constexpr std::uint32_t TEXT_COLOUR = 0xFF20EE87;
	static constexpr std::uint32_t ARROW_COLOUR = 0xF5FFFFFF;
	static constexpr std::uint32_t CLICK_SOUND = 1;

	// Places the arrows and the track, scrolls to the newest line and sizes the thumb.
	void Init(std::int32_t widgetId, std::int32_t code) override;
	// Arrows, thumb drag and wheel; never takes the message (always 0).
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	// Nothing at all until the chat has brought the board's last line.
	void Draw() override;

	// Up to 13 lines the thumb is hidden; beyond, it moves 10 pixels a line and its length is
	// the track (height - 87) less 10 pixels for each line past 13, at least 14. The thumb
	// is not moved.
	void UpdateScrollBar();
	// One line newer (up) and one line older (down); the thumb moves with them within the
	// track.
	void ScrollNewer();
	void ScrollOlder();

	bool OnUpArrow(std::int32_t px, std::int32_t py) const;
	bool OnDownArrow(std::int32_t px, std::int32_t py) const;

	std::int32_t upArrowX = 0, upArrowY = 0, downArrowX = 0, downArrowY = 0;
	bool upPressed = false, downPressed = false;  // a press shows only until the next message
	std::int32_t trackTop = 0;
	std::int32_t thumbY = 0;
	std::int32_t trackBottom = 0;
	std::int32_t thumbLength = 0;
	bool thumbShown = false;  // more than 13 lines
	std::int32_t thumbStep = 0;
	bool dragging = false, downHovered = false, upHovered = false;
};

// The pointer's y at the last thumb-drag message.
extern std::int32_t NoticeDragLastY;

// Widget 20116 when it is a CGongziWnd, else null; changes nothing.
CGongziWnd* FindGongziWnd();

// The board's frame: the fill and the "popup-1.BMP" edges and corners.
void DrawNoticeBoardFrame(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
