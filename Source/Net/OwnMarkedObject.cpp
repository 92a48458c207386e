/*
 * Defines the one shared flag, which starts out as 0.
 */
#include "Net/OwnMarkedObject.h"

std::uint8_t OwnMarkedObjectFlag = 0;
