/*
 * Gives the shared guild standing its single storage, zero from program start.
 */
#include "Net/LocalGuildRank.h"

std::int32_t LocalGuildRank = 0;
