/*
 * Defines the storage for both lobby search texts, shared as globals.
 */
#include "Screens/LobbySearch.h"

kr::FixedWString<LOBBY_SEARCH_UNITS> RoomTitleFilter;
kr::FixedWString<LOBBY_SEARCH_UNITS> ItemSearchText;
