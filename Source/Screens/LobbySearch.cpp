#include "Screens/LobbySearch.h"

LobbySearchLink* LobbySearch = nullptr;
kr::FixedWString<LOBBY_SEARCH_UNITS> RoomTitleFilter;
kr::FixedWString<LOBBY_SEARCH_UNITS> ItemSearchText;
