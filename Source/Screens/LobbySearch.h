#pragma once
// The lobby's search texts: the room-title filter the room list's title search reads, and
// the item-search text the item search window reads. Each holds at most 30 UTF-16 units.
// Portable: no Windows header.
#include <cstdint>

#include "Core/Util/KrArray.h"

constexpr std::uint32_t LOBBY_SEARCH_UNITS = 30;
extern kr::FixedWString<LOBBY_SEARCH_UNITS> RoomTitleFilter;
extern kr::FixedWString<LOBBY_SEARCH_UNITS> ItemSearchText;
