/*
 * Defines two shared counters, both zero until other code sets them.
 */
#include "Fs/LocalForces.h"

std::int32_t PlayerWatt = 0;
std::int32_t PlayerMaxWatt = 0;
