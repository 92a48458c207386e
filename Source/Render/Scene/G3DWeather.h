#pragma once
// The screen-wide rain and snow: particles in world space over the visible part of the
// terrain that fall, land, splash (rain also ripples on liquids) and are replaced as they
// die, drawn as one indexed batch of pre-transformed quads; and the random lightning flash
// of the stormy rain. The renderer makes one at start-up and runs it once per scene frame
// in render mode 5. Randomness comes from kr::world().random, the clock from the renderer's
// frame tick. Main thread only.
#include <cstdint>
#include <memory>

#include "Render/Model/G3DMaterial.h"

class G3D;
class G3DTexture;
struct SpriteVertex;

class G3DWeather {
public:
	// Weather types.
	static constexpr std::int32_t TYPE_RAIN = 0;
	static constexpr std::int32_t TYPE_STORM = 1;       // rain with lightning
	static constexpr std::int32_t TYPE_SNOW = 2;
	static constexpr std::int32_t TYPE_HEAVY_SNOW = 3;
	static constexpr std::int32_t TYPE_UNSEEN = 4;      // spawns and lands particles, draws none
	static constexpr std::int32_t TYPE_NONE = 5;        // the construction value
	static constexpr std::int32_t TYPE_OVERLAY = 6;     // no particles; the scene's overlay and no shadows

	static constexpr std::uint32_t SLOT_COUNT = 500;
	static constexpr std::uint32_t QUAD_CAPACITY = 1000;
	static constexpr std::uint32_t INDEX_COUNT = QUAD_CAPACITY * 6;
	static constexpr std::uint32_t CELL_COUNT = 14;
	static constexpr std::uint32_t LOCKED_VERTICES = 2000;  // asked of the shared quad buffer
	static constexpr std::int32_t AREA_MARGIN = 4;           // cells around the visible rectangle
	static constexpr std::int32_t LIGHTNING_MS = 300;

	static constexpr std::uint8_t STATE_ALIVE = 0x80;
	static constexpr std::uint8_t STATE_LANDED = 0x40;
	static constexpr std::uint8_t STATE_CELL = 0x0F;

	struct Particle {
		float position[3] = {0, 0, 0};
		float velocity[3] = {0, 0, 0};
		std::uint8_t state = 0;      // STATE_ALIVE, STATE_LANDED, texture cell 0..3
		std::uint32_t deadline = 0;  // tick at which a landed particle is removed
	};

	// Type 5, no wind, all particles dead, and, while there is a renderer, its two material
	// sets of one white untextured material each.
	G3DWeather();
	// Gives back the material sets to the renderer that made them, if it still exists.
	~G3DWeather();
	G3DWeather(const G3DWeather&) = delete;
	G3DWeather& operator=(const G3DWeather&) = delete;

	// One frame of simulation and drawing at the renderer's frame tick. Does nothing while
	// there is no renderer.
	void UpdateAndDraw();
	// Starts one particle at position (x, y, z): a dead slot while fewer than 500 live,
	// else the slot spawnCounter modulo 500 is overwritten.
	void Spawn(const float position[3]);

	// The radius of the ripple a landed rain drop leaves at now: (now - deadline + 100) x
	// 0.003, and 0 (no ripple) where that is not positive, as in the first 50 ms after landing.
	static float RippleSize(std::uint32_t now, std::uint32_t deadline);
	// How long a particle of a type lies after landing, 0 for the types that remove it at once.
	static std::uint32_t LandedLifetime(std::int32_t type);

	// ---- data, in the order the renderer and the scene read them ----

	std::int32_t area[4] = {-1, -1, -1, -1};  // left, top, right, bottom in cells
	std::uint32_t lastTick = 0;                // 0 = not yet
	float spawnSeconds = 0;
	float windX = 0;
	float windY = 0;
	float windZ = 0;
	std::int32_t type = TYPE_NONE;
	std::int32_t requestedType = TYPE_NONE;  // the owner's; taken when no particle is alive
	std::uint32_t activeCount = 0;
	std::uint32_t maxParticles = 0;
	float cells[CELL_COUNT][4][2] = {};  // texture cells: (u, v) of corners 0 to 3
	Particle particles[SLOT_COUNT];
	std::unique_ptr<std::uint16_t[]> indices;  // INDEX_COUNT: quad q is 4q, 4q+1, 4q+2, 4q+2, 4q+1, 4q+3
	std::uint32_t spawnCounter = 0;
	// The material sets of snow (types 2, 3) and rain (types 0, 1): one white material each
	// (all colours 0xFFFFFFFF, power 1.0) without texture, in the renderer's list; the
	// weather holds one reference on each. Null when made without a renderer.
	G3DMaterialSet* snowMaterials = nullptr;
	G3DMaterialSet* rainMaterials = nullptr;
	std::int32_t lightningTimer = 0;        // milliseconds of flash left
	G3DTexture* overlayTexture = nullptr;   // type-6 overlay, not owned

private:
	// Steps 1 to 7 of a frame; false when the frame ends before drawing.
	bool Simulate(std::uint32_t now, std::uint32_t dt);
	// Spawns count particles at random points of the cell rectangle rect, y in [5, 20].
	void SpawnOver(const std::int32_t rect[4], std::int32_t count);
	// Moves the particles and writes their quads; returns the number of quads.
	std::uint32_t WriteQuads(G3D& renderer, SpriteVertex* vertices, std::uint32_t now, float seconds);

	G3D* setOwner = nullptr;  // the renderer whose list holds the material sets
};
