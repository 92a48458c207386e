#pragma once
// The lobby's search texts: the room-title filter the room
// list's title search reads, and the item-search text the item search window reads.
// Portable: no Windows header.
#include <cstdint>

#include "Core/Util/KrArray.h"

constexpr std::uint32_t LOBBY_SEARCH_UNITS = 30;
extern kr::FixedWString<LOBBY_SEARCH_UNITS> RoomTitleFilter;
extern kr::FixedWString<LOBBY_SEARCH_UNITS> ItemSearchText;

// The room list screen's link for the lobby search dialog (to be replaced by direct calls).
#include <cstddef>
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
