#pragma once
// The channel-select screen's ring of channels as far as the lobby's leave button resets
// it: when it last changed and which channel it highlights.
#include <cstdint>

extern std::uint32_t ChannelRingChangeTick;  // frame tick of the last change
extern std::int32_t ChannelRingHighlight;     // 0: none
