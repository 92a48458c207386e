// The request that sends the waiting room's current settings.
#include "Net/Requests.h"

void SendRoomSettings() {}
