#pragma once
// The channel-select screen's notice board: the notice lines the chat fills, the board's
// scroll position (the index of the bottom line shown) and the board window 20116 with its
// scroll thumb.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Ui/Widgets/WidgetList.h"

// The board's CP949 lines, oldest first.
extern std::vector<std::string> NoticeLines;
// The board's scroll position: the index of the bottom line shown (-1 while there is none).
extern std::int32_t NoticeLastIndex;

// Appends [begin, end) as one line; an empty range adds nothing.
void AppendNoticeLine(const char* begin, const char* end);
// The scroll position := the number of lines minus 1 (the newest line at the bottom).
void UpdateNoticeLastIndex();

class CGongziWnd : public CIS {
public:
	static constexpr std::int32_t TYPE_CODE = 58;
	static constexpr std::int32_t WINDOW_ID = 20116;
	static constexpr std::int32_t VISIBLE_LINES = 13;
	static constexpr std::int32_t THUMB_STEP = 10;       // pixels the thumb moves a line
	static constexpr std::int32_t THUMB_MIN_LENGTH = 14;
	static constexpr std::int32_t TRACK_MARGIN = 87;     // window height less the thumb's track

	// Scrolls to the newest line and sizes the thumb.
	void Init(std::int32_t widgetId, std::int32_t code) override;
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	// The board's lines are drawn by the channel-select screen's drawing, which is not part
	// of the program yet; until then the window draws nothing.
	void Draw() override {}

	// Up to 13 lines the thumb is hidden; beyond, it moves 10 pixels a line and its length is
	// the track (height - 87) less 10 pixels for each line past 13, at least 14.
	void UpdateScrollBar();

	bool thumbShown = false;
	std::int32_t thumbStep = 0;
	std::int32_t thumbLength = 0;
};

// Widget 20116 when it is a CGongziWnd, else null; changes nothing.
CGongziWnd* FindGongziWnd();
