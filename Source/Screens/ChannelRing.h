#pragma once
// The ring of eight icons around a centre model that channel select and the main lobby
// draw: the icon frames made once for the run, their highlight and pulse, the hovered icon,
// the ring's mode (channels or lobby destinations) and its 1080 ms turn between them.
#include <cstdint>

// Channel mode: icons are channels with fill bars; destination mode: lobby destinations.
constexpr std::int32_t RING_CHANNEL_MODE = 0;
constexpr std::int32_t RING_DESTINATION_MODE = 1;

struct ChannelRingState {
	std::int32_t highlight[8] = {};
	std::int32_t pulseStep = -1;
	std::int32_t hoveredIcon = -1;
	std::int32_t mode = RING_CHANNEL_MODE;
	std::int32_t turnRequest = 0;
	std::uint32_t turnStart = 0;
	std::int32_t turnAnchor = -1;
};
extern ChannelRingState ChannelRing;

// Once a drawn frame on channel select and the main lobby.
void DrawChannelRing();
// The first ring icon (0..7) that the last pick pass marked under the pointer, or -1.
std::int32_t PickedRingIcon();
// Makes the 9 icon frames from their models on first use; later calls do nothing.
void CreateRingIconFrames();
