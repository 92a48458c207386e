#include "Screens/ChannelRing.h"

std::uint32_t ChannelRingChangeTick = 0;
std::int32_t ChannelRingHighlight = 0;
