/*
 * Three separate inclusive ranges give the group; gaps fall through to -1.
 */
#include "Screens/RoomKinds.h"

int RoomKindGroup(std::int32_t kind)
{
	if (kind >= 1 && kind <= 8)
		return 1;
	if (kind >= 9 && kind <= 16)
		return 2;
	if (kind >= 18 && kind <= 20)
		return 3;
	return -1;
}
