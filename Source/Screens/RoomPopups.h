#pragma once
// The lobbies' modal popups: the quest, battle and trade room popups (20107, 20108, 20109;
// type code 54) with their child windows and the room request their OK sends, and the paged
// ranking list (20110; type code 55) with the page buffer that the server fills.
#include <cstdint>

#include "Ui/Widgets/WidgetList.h"

// One row of the ranking list as the list-page messages deliver it; texts are CP949 and
// always end with a zero inside their fields.
struct RankingEntry {
	static constexpr std::size_t NAME_BYTES = 32;
	static constexpr std::size_t TEXT_BYTES = 32;
	std::int32_t rank = 0;  // 1..200 for a shown row; 0 for an empty one
	std::int32_t guildMark = 0;
	std::int32_t score = 0;
	char name[NAME_BYTES] = {};
	char text[TEXT_BYTES] = {};
	std::int32_t grade = 0;
};

constexpr std::int32_t RANKING_PAGE_ROWS = 20;
// The page the ranking list shows; it outlives the popup. The list-page messages fill it,
// the popup empties it before it asks for another page. Its first rank is
// ListPopupPageStart (Screens/ScreenRequests.h).
extern RankingEntry RankingPage[RANKING_PAGE_ROWS];
void ClearRankingPage();
// The first and the last first rank the list pages to.
constexpr std::int32_t FIRST_RANKING_PAGE = 1;
constexpr std::int32_t LAST_RANKING_PAGE = 181;

class CPopUpBox : public CIS {
public:
	static constexpr std::int32_t ROOM_CODE = 54;
	static constexpr std::int32_t RANKING_CODE = 55;
	static constexpr std::int32_t QUEST_ROOM = 20107;
	static constexpr std::int32_t BATTLE_ROOM = 20108;
	static constexpr std::int32_t TRADE_ROOM = 20109;
	static constexpr std::int32_t RANKING_LIST = 20110;

	~CPopUpBox() override;
	// Stores id and code, picks the variant and opens the popup's children; the focus goes
	// to its name box. A quest popup without quests asks to close at once.
	void Init(std::int32_t widgetId, std::int32_t code) override;
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	void Draw() override;

	// The child window under the point (strictly inside), by the popup's fixed order.
	CIS* ChildAt(std::int32_t px, std::int32_t py) const;
	// Deletes the popup's children and asks the widget sweep to delete the popup.
	void Close();
	// The OK button's request (the popup is closed by the caller).
	void OkAction();

	std::int32_t okPressed = 0, cancelPressed = 0, okHovered = 0, cancelHovered = 0;
	std::int32_t variant = 0;        // 0 room popup, 1 ranking list
	std::int32_t hoveredButton = 0;  // ranking list: 1 previous, 2 next, 3 own page, 4 close
	std::int32_t tabMark = 0;        // 35, 37, 51 or 0

private:
	int RoomMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
	int RankingMessage(UINT message, LPARAM lParam);
	void DrawRoomPopup() const;
	void DrawRankingList() const;
};
