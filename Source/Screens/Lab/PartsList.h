#pragma once
// The lab's parts list panel (widget 20081, type code 57): a pop-up grid of the lab part
// list of one kind in pages of 66 entries, with four kind tabs and two page arrows; the
// entry clicked goes to the lab. Main thread only (the widget list).
#include <windows.h>

#include <cstdint>
#include <string>

#include "Ui/Widgets/WidgetList.h"

class G3DTexture;

// A CP949 text cut to at most limit bytes at a whole character (a lead byte is never left
// without its trail byte).
std::string CutCp949(const std::string& text, std::size_t limit);

class CPartsListPanel : public CIS {
public:
	static constexpr std::int32_t ENTRIES_PER_PAGE = 66;
	static constexpr std::int32_t ROWS = 11;  // a column holds 11 entries
	static constexpr std::int32_t COLUMN_PITCH = 90, ROW_PITCH = 18;
	// Entry 0 takes the part off; entries 1 to 301 are the records of the kind.
	static constexpr std::int32_t LAST_ENTRY = 301;

	// Loads the background picture.
	CPartsListPanel();
	~CPartsListPanel() override;

	// Page 0, both arrows up.
	void Init(std::int32_t widgetId, std::int32_t code) override;
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	void Draw() override;

	// The entries the kind's list offers now: the no-part entry and its live records (those
	// before the first empty one), at most 302.
	std::int32_t EntryCount() const;
	// The last page that holds an entry: every record of a kind can be paged to.
	std::int32_t LastPage() const;
	// Entry number of the page position under the pointer, or -1.
	std::int32_t EntryAt(std::int32_t mx, std::int32_t my) const;
	// The kind tab under the pointer, or -1.
	std::int32_t TabAt(std::int32_t mx, std::int32_t my) const;
	// The mount mark and name of an entry of the current kind as drawn ("3 name", "  name").
	std::wstring EntryText(std::int32_t entry) const;

	G3DTexture* picture = nullptr;
	std::int32_t category = 0;  // 0 to 3, set by the lab
	std::int32_t hoveredTab = -1;
	std::int32_t selected = 0;  // the entry marked as chosen, set by the lab
	bool closeOnClick = false;
	std::int32_t page = 0;
	bool leftPressed = false, rightPressed = false;
	std::int32_t lastClicked = -1;  // the page position clicked last

private:
	void Pick(std::int32_t entry);
};
