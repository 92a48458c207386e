#include "Screens/ChannelRing.h"

ChannelRingState ChannelRing;

void DrawChannelRing() {}
std::int32_t PickedRingIcon() { return -1; }
void CreateRingIconFrames() {}
