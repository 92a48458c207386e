#pragma once
// The scrolling notice list dialog of the widget list (type code 59): as window 20120 it
// shows the entries of the last notice-board message with a scroll bar, and its OK frees
// that list.
#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Ui/Widgets/Buttons.h"
#include "Ui/Widgets/WidgetList.h"

class CategoryEntryList;

class CScrollDlgBox : public CIS {
public:
	static constexpr std::int32_t TYPE_CODE = 59;
	static constexpr std::int32_t NOTICE_LIST_ID = 20120;
	static constexpr std::int32_t NOTICE_LIST_WIDTH = 400;
	static constexpr std::int32_t NOTICE_LIST_HEIGHT = 330;
	static constexpr std::int32_t ROW_HEIGHT = 18;
	static constexpr std::int32_t SCROLL_BAR_WIDTH = 23;
	// The number the heading's text is formatted with: the most entries a list holds.
	static constexpr std::int32_t HEADING_NUMBER = 50;

	// The keys of the two button maps.
	enum OkKey : std::int32_t { OK = 0 };
	enum ScrollKey : std::int32_t { LINE_UP = 0, LINE_DOWN = 1, PAGE_UP = 2, PAGE_DOWN = 3, THUMB = 4 };

	void Init(std::int32_t widgetId, std::int32_t code) override;
	// Move: 0; left down, left up and wheel: 1; anything else: 0.
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	void Draw() override;

	// Deletes the OK buttons and empties both maps.
	void ClearButtons();
	// The OK button's place for the dialog's id and its current rectangle.
	void PlaceOkButton();
	// position := min(position, max(line count - lines per page, 0)).
	void ClampScroll();
	// Moves the position by d lines: below 0 it becomes 0, else it is clamped.
	void ScrollBy(std::int32_t d);
	// The entries and the scroll bar inside (lx, ly, lw, lh).
	void DrawLines(std::int32_t lx, std::int32_t ly, std::int32_t lw, std::int32_t lh);
	// Places the four scroll buttons at the right edge of (lx, ly, lw, lh) and, while there
	// is more than a page, sizes and places the thumb for the position.
	void LayoutScrollBar(std::int32_t lx, std::int32_t ly, std::int32_t lw, std::int32_t lh);
	// The largest position: max(line count - lines per page, 0).
	std::int32_t MaxScroll() const;

	// The notice list this window was opened for; its OK frees the list only while it is
	// still that one, so that a window outliving its list never frees a newer one.
	CategoryEntryList* shownList = nullptr;

	std::map<std::int32_t, std::unique_ptr<CImageButton>> okButtons;
	std::map<std::int32_t, CImageButton> scrollButtons;
	std::int32_t scrollPosition = 0;
	std::int32_t lineCount = 0;
	std::int32_t linesPerPage = 0;
	std::int32_t lastX = 0, lastY = 0;
	bool dragging = false;
};

// The notice list text of an entry (the text table's format for its flag and category),
// UTF-16, at most 255 units.
std::wstring NoticeEntryLine(std::int32_t category, bool flagged, const char* text, std::size_t length);

// The notice list frame: the fill and the "창틀-소스.bmp" edges and corners.
void DrawNoticeFrame(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
