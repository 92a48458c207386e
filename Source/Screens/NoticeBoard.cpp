#include "Screens/NoticeBoard.h"

#include <algorithm>

std::vector<std::string> NoticeLines;
std::int32_t NoticeLastIndex = -1;

void AppendNoticeLine(const char* begin, const char* end)
{
	if (begin == end)
		return;
	NoticeLines.emplace_back(begin, end);
}

void UpdateNoticeLastIndex()
{
	NoticeLastIndex = static_cast<std::int32_t>(NoticeLines.size()) - 1;
}

void CGongziWnd::Init(std::int32_t widgetId, std::int32_t code)
{
	id = widgetId;
	typeCode = code;
	UpdateNoticeLastIndex();
	UpdateScrollBar();
}

int CGongziWnd::OnMessage(HWND, UINT, WPARAM, LPARAM)
{
	return 0;
}

void CGongziWnd::UpdateScrollBar()
{
	const std::int32_t lines = static_cast<std::int32_t>(NoticeLines.size());
	if (lines <= VISIBLE_LINES) {
		thumbShown = false;
		return;
	}
	thumbShown = true;
	thumbStep = THUMB_STEP;
	// Counted in 64 bits: the line count is the server's to grow.
	const std::int64_t length = std::int64_t{height} - TRACK_MARGIN - std::int64_t{THUMB_STEP} * (lines - VISIBLE_LINES);
	thumbLength = static_cast<std::int32_t>(std::max<std::int64_t>(length, THUMB_MIN_LENGTH));
}

CGongziWnd* FindGongziWnd()
{
	return dynamic_cast<CGongziWnd*>(CConsole::Find(CGongziWnd::WINDOW_ID));
}
