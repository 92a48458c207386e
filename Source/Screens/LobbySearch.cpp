#include "Screens/LobbySearch.h"

LobbySearchLink* LobbySearch = nullptr;
