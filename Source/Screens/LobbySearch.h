#pragma once
// What the lobby's search dialog asks of the room list (widget 1007) and the item search:
// the room list screen installs its link while it is shown. Portable: no Windows header.
#include <cstddef>
#include <cstdint>
#include <string_view>

class LobbySearchLink {
public:
	// The longest room-title filter and item-search text, in UTF-16 units.
	static constexpr std::size_t MAX_FILTER_UNITS = 30;

	virtual ~LobbySearchLink() = default;
	// True while the room list widget is open.
	virtual bool RoomListOpen() = 0;
	// The filter becomes the room-title filter; the rooms whose titles contain it come to the
	// front and the list shows its title-search view.
	virtual void SearchRoomTitles(std::wstring_view filter) = 0;
	// The room that a typed number n names: 0 or 1, its password flag; -1 when none.
	virtual std::int32_t FindRoomPassword(std::int32_t number) = 0;
	// The text becomes the item-search text.
	virtual void SetItemSearchText(std::wstring_view text) = 0;
	// Appends a new item-search popup (20123) to the widget list.
	virtual void OpenItemSearchPopup() = 0;
};
// The installed link, or null when no room list screen is shown.
extern LobbySearchLink* LobbySearch;
