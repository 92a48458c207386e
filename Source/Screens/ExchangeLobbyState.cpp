/*
 * Defines the exchange lobby's two shared flags, both starting at 0.
 */
#include "Screens/ExchangeLobbyState.h"

std::int32_t ExchangeShopFlag = 0;
std::int32_t ExchangeLobbyLeftRoom = 0;
