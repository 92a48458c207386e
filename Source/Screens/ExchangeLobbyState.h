#pragma once
// The exchange lobby's state that the room requests read and set: which of the two shop
// kinds a room created there opens, and the mark that the room was left from the exchange
// lobby, which its screen builder reads when it builds the lobby again.
#include <cstdint>

// 1 the single exchange shop, 0 the two-sided trade screen. The screen-change message and
// the exchange lobby's room popup set it.
extern std::int32_t ExchangeShopFlag;
// Set to 1 when a room is left while the screen mode is the exchange lobby (8).
extern std::int32_t ExchangeLobbyLeftRoom;
