#pragma once
// The ring of eight icons around a centre model that channel select and the main lobby
// draw: the icon frames made once for the run, their highlight and pulse, the hovered icon,
// the ring's mode (channels or lobby destinations) and its 1080 ms turn between them.
#include <cstdint>

class G3DFrame;
struct G3DPointI;

// An orthographic view: the view units seen from left to right and bottom to top, and the
// depth range.
struct G3DOrthoView {
	float left = 0;
	float right = 0;
	float bottom = 0;
	float top = 0;
	float zNear = 0;
	float zFar = 0;
};

// Where the ring's models stand in the ring's view: icon i at -45 x i degrees from the top
// at this distance from the centre model, which stands at the origin.
constexpr float RING_PLACE_RADIUS = 16.5f;

// Channel mode: icons are channels with fill bars; destination mode: lobby destinations.
constexpr std::int32_t RING_CHANNEL_MODE = 0;
constexpr std::int32_t RING_DESTINATION_MODE = 1;
constexpr std::int32_t RING_SLOTS = 8;
constexpr std::int32_t RING_FRAMES = 9;         // the eight icons, then the centre model
constexpr std::uint32_t RING_TURN_MS = 1080;

struct ChannelRingState {
	std::int32_t highlight[RING_SLOTS] = {};
	std::int32_t pulseStep = -1;
	std::int32_t hoveredIcon = -1;
	std::int32_t mode = RING_CHANNEL_MODE;
	// The next hover asks the ring to turn (set by a click on a channel).
	std::int32_t turnRequest = 0;
	// The tick the last turn started (the last change of the ring) and the slot it turns
	// about (-1 before the first).
	std::uint32_t turnStart = 0;
	std::int32_t turnAnchor = -1;
};
extern ChannelRingState ChannelRing;

// The 9 frames of the ring (icons 0..7, then the centre), null until CreateRingIconFrames.
extern G3DFrame* RingIconFrames[RING_FRAMES];

// Once a drawn frame on channel select and the main lobby.
void DrawChannelRing();
// The caption beside the ring (string-table text 98 of group 0, wrapped at 134 pixels),
// written by the channel-select scene and the lobby's destination ring alike.
void DrawRingCaption();
// The first ring icon (0..7) that the last pick pass marked under the pointer, or -1.
std::int32_t PickedRingIcon();
// Makes the 9 icon frames from their models as frames of the renderer, once per renderer;
// later calls with the same renderer do nothing. A model that cannot be loaded leaves its
// frame empty: it draws and picks nothing.
void CreateRingIconFrames();

// The ring's orthographic view for a client of the given size: x from -67.5 to 67.5, y over
// the same scale centred on 0, depth -100 to 100.
G3DOrthoView RingView(std::int32_t clientWidth, std::int32_t clientHeight);

// The screen pixel at the centre of ring place `slot` (8: the centre model) for the view on
// a screen of the given size; for tests and demonstrations that point at an icon.
G3DPointI RingSlotScreenCentre(std::int32_t slot, const G3DOrthoView& view, std::int32_t screenWidth,
	std::int32_t screenHeight);

// The fill of a channel in percent: users x 100 / capacity; 0 without users; a channel of
// no capacity that has users counts as full.
std::int32_t RingFillPercent(std::int32_t users, std::int32_t capacity);
// The fill bar's colour: red when exactly full, else green.
std::uint32_t RingFillColour(std::int32_t percent);

// The turn's animation step of icon l (0..7) at ms into the turn, before the mode picks the
// frame: g = f = ms / 15; from f = 46 on g = 45 - truncate((0.05 l - 1)(f - 45)); above 59
// or negative: 59; then g mod 30.
std::int32_t RingTurnStep(std::uint32_t ms, std::int32_t icon);
// The key frame an icon shows during a turn in a mode: destination 59 - g, channel g + 31.
std::int32_t RingTurnKey(std::int32_t step, std::int32_t mode);
// The slot whose icon takes icon l's turn step: (l + anchor) mod 8.
std::int32_t RingTurnSlot(std::int32_t icon, std::int32_t anchor);
