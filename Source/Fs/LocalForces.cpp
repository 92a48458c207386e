#include "Fs/LocalForces.h"

std::int32_t PlayerWatt = 0;
std::int32_t PlayerMaxWatt = 0;
std::uint8_t OwnBasePresent = 0;

bool HasOwnBase()
{
	return OwnBasePresent != 0;
}
