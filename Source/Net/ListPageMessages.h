#pragma once
// The list-page message ('K'): the rows of the ranking list's page as the server sends
// them, stored into the page that the ranking popup shows (Screens/RoomPopups.h).
#include <cstdint>

// 0 after the server's page start ('K' '!'), 1 once a row of the page has come.
extern std::int32_t ListPageBaseFlag;
