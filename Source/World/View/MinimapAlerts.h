#pragma once
// The alert pings that flash on the battle console's minimap, one slot per alert kind: a
// series of shrinking, fading rings at a point, then a spinning marker that zooms in, stays
// and fades. Also the world position of the last alert, which the battle input's jump key
// moves the camera to. Main thread only.
#include <cstdint>

// One drawing of a ping: a frame of "alert.bmp" centred at (x, y), turned by angle
// (radians), white with the alpha, scaled uniformly.
struct AlertDraw {
	std::uint32_t frame;
	float x, y;
	float angle;
	std::uint32_t alpha;
	float scale;
};

class cAlert {
public:
	static constexpr int SLOT_COUNT = 4;
	static constexpr int BASE_ATTACK_SLOT = 3;
	// The whole animation of a ping ends this long after its start tick.
	static constexpr std::uint32_t ANIMATION_MS = 9160;
	// At most this many drawings of one slot in one frame (three waves, the dot and the
	// marker, each twice when the tick falls on a step boundary).
	static constexpr int MAX_DRAWS_PER_SLOT = 12;

	struct Slot {
		std::int32_t x = 0, y = 0;   // screen pixels of the ping's centre on the minimap
		std::uint32_t startTick = 0;  // system tick count; 0 = never set
	};
	struct LastAlert {
		float x = 0, z = 0;  // world units
		std::uint8_t pending = 0;  // 1 while it holds an alert not yet visited
	};

	virtual ~cAlert() = default;

	// Animates the pings from the system tick count; once a frame while a battle is shown,
	// after the world is drawn. A slot whose start tick is 0 or whose animation is over
	// draws nothing.
	void Draw();
	// The alert message's kind character: '"' slot 0, '!' slot 1, ' ' slot 2 (position and
	// tick, restarting that slot's animation), '#' the base-attack slot's position alone;
	// any other kind stores nothing. Returns whether a slot was written.
	bool PlaceFromMessage(char kind, std::int32_t x, std::int32_t y, std::uint32_t tick);
	// The drawings of one slot at tick now, in drawing order, into out (room for
	// MAX_DRAWS_PER_SLOT); returns how many.
	static int PlanSlot(int index, const Slot& slot, std::uint32_t now, AlertDraw* out);

	Slot scratch;  // the slot being drawn
	Slot slots[SLOT_COUNT];
	LastAlert lastAlert;
};
extern cAlert MinimapAlerts;

// The screen pixel of the in-game minimap that shows world point (x, z), mapped as the
// minimap draws its marks: the field's cells stretched over the minimap box of the console
// layout, the shorter side of a non-square field centred with empty bands. False, with the
// pixel untouched, while no field is loaded.
bool MinimapPixelOf(float x, float z, std::int32_t& pixelX, std::int32_t& pixelY);
// The alert message's effect on the world view: glides the camera to (x, z) when glide is
// set, then places the kind's ping 4 pixels down and right of the point's minimap pixel,
// started at the current system tick.
void PlaceAlertPing(char kind, float x, float z, bool glide);
