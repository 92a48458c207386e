// The weather's particles under a seeded random generator: spawning, landing, lifetimes,
// replacement, type changes, lightning and ripples; and what they draw on the real device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "RenderTestSupport.h"

#include "Core/Util/WorldCalls.h"
#include "Render/Draw2D/G3DSprite.h"
#include "Render/Scene/G3DWeather.h"
#include "World/View/CameraView.h"
#include "World/Terrain/G3DField.h"
#include "World/View/TransformState.h"

namespace {

// rand() for the weather: scripted values first, then a fixed linear congruential sequence
// of 0..32767; counts every call.
struct ScriptedRandom {
	static inline std::deque<int> script;
	static inline std::uint32_t seed = 1;
	static inline int calls = 0;

	static int Next()
	{
		++calls;
		if (!script.empty()) {
			const int value = script.front();
			script.pop_front();
			return value;
		}
		seed = seed * 214013u + 2531011u;
		return static_cast<int>((seed >> 16) & 0x7FFF);
	}
};

constexpr float EPS = 1e-4f;
constexpr std::uint32_t CLEAR = 0xFF000000;
constexpr std::uint32_t CLEAR_RGB = 0x000000;

// A 16 x 16 field at a given flat height with cells 4 to 8 in view, an identity transform
// state, the camera's start direction and the scripted random generator.
class Weather : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		if (HasFatalFailure())
			return;
		calls = kr::systemWorld();
		calls.random = &ScriptedRandom::Next;
		kr::setWorldCalls(&calls);
		ScriptedRandom::script.clear();
		ScriptedRandom::seed = 1;
		ScriptedRandom::calls = 0;
		MakeField(0.0f);
		ResetTransforms();
		const float direction[4] = {0.0f, -0.70710677f, -0.70710677f, 0.0f};
		CameraStoreViewDirection(direction);
		CameraStoreViewDirection(direction);
		renderer->frameTick = 0;
	}
	void TearDown() override
	{
		kr::setWorldCalls(nullptr);
		TerrainField = G3DField();
		RendererTest::TearDown();
	}

	static void MakeField(float groundHeight)
	{
		TerrainField = G3DField();
		TerrainField.width = 16;
		TerrainField.height = 16;
		TerrainField.heightGrid.assign(17 * 17, groundHeight);
		TerrainField.vertexHeights.assign(17 * 17, groundHeight);
		TerrainField.visibleRect[0] = 4;
		TerrainField.visibleRect[1] = 4;
		TerrainField.visibleRect[2] = 8;
		TerrainField.visibleRect[3] = 8;
	}
	// One frame at tick.
	void Frame(G3DWeather& weather, std::uint32_t tick)
	{
		renderer->frameTick = tick;
		weather.UpdateAndDraw();
	}
	// A weather object already switched to type (its first frame at tick).
	static void Start(G3DWeather& weather, std::int32_t type, std::uint32_t tick, G3D& renderer)
	{
		weather.requestedType = type;
		renderer.frameTick = tick;
		weather.UpdateAndDraw();
	}
	static std::uint32_t Alive(const G3DWeather& weather)
	{
		std::uint32_t n = 0;
		for (const auto& p : weather.particles)
			n += (p.state & G3DWeather::STATE_ALIVE) != 0 ? 1 : 0;
		return n;
	}
	static void Script(std::initializer_list<int> values) { ScriptedRandom::script.assign(values); }

	kr::WorldCalls calls{};
};

}  // namespace

TEST_F(Weather, ConstructionSpawnsAndDrawsNothing)
{
	G3DWeather weather;
	EXPECT_EQ(weather.type, G3DWeather::TYPE_NONE);
	EXPECT_EQ(weather.requestedType, G3DWeather::TYPE_NONE);
	EXPECT_EQ(weather.maxParticles, 0u);
	EXPECT_EQ(weather.activeCount, 0u);
	EXPECT_EQ(weather.windX, 0.0f);
	EXPECT_EQ(weather.overlayTexture, nullptr);
	for (std::int32_t side : weather.area)
		EXPECT_EQ(side, -1);
	// Two sets of one white untextured material each, in the renderer's list and held by
	// the weather.
	ASSERT_NE(weather.snowMaterials, nullptr);
	ASSERT_NE(weather.rainMaterials, nullptr);
	EXPECT_NE(weather.snowMaterials, weather.rainMaterials);
	for (const G3DMaterialSet* set : {weather.snowMaterials, weather.rainMaterials}) {
		ASSERT_EQ(set->count, 1u);
		EXPECT_EQ(set->frameCount, 0u);
		EXPECT_EQ(set->refCount, 1u);
		const G3DMaterial& material = set->materials[0];
		EXPECT_EQ(material.texture, nullptr);
		EXPECT_EQ(material.BlendMode(), 0u);
		EXPECT_EQ(material.colour1, 0xFFFFFFFFu);
		EXPECT_EQ(material.colour2, 0xFFFFFFFFu);
		EXPECT_EQ(material.colour3, 0xFFFFFFFFu);
		EXPECT_EQ(material.colour4, 0xFFFFFFFFu);
		EXPECT_EQ(material.power, 1.0f);
		EXPECT_EQ(std::count(renderer->materialSets.begin(), renderer->materialSets.end(), set), 1);
	}
	// The index list of 1000 quads.
	for (std::uint32_t q : {0u, 1u, 999u}) {
		const std::uint16_t* quad = weather.indices.get() + q * 6;
		const auto first = static_cast<std::uint16_t>(q * 4);
		const std::uint16_t expected[6] = {first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2),
			static_cast<std::uint16_t>(first + 2), static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 3)};
		for (int k = 0; k < 6; ++k)
			EXPECT_EQ(quad[k], expected[k]) << "quad " << q;
	}
	// Landed snow's last cells.
	EXPECT_EQ(weather.cells[13][0][0], 0.75f);
	EXPECT_EQ(weather.cells[13][3][1], 1.0f);
	EXPECT_EQ(weather.cells[7][1][0], 0.25f);

	for (std::uint32_t tick = 1000; tick <= 5000; tick += 250)
		Frame(weather, tick);
	EXPECT_EQ(weather.activeCount, 0u);
	EXPECT_EQ(Alive(weather), 0u);
	EXPECT_EQ(ScriptedRandom::calls, 0);
	// Timed spawns never come for type 5, so the seconds keep adding up.
	EXPECT_NEAR(weather.spawnSeconds, 4.0f, EPS);
}

TEST_F(Weather, TheMaterialSetsAreMadeAndFreedWithTheWeather)
{
	const size_t before = renderer->materialSets.size();
	auto weather = std::make_unique<G3DWeather>();
	EXPECT_EQ(renderer->materialSets.size(), before + 2);
	weather.reset();
	EXPECT_EQ(renderer->materialSets.size(), before);

	// Made while no renderer exists: no sets, and nothing to give back.
	G3D* const current = RendererInstance;
	RendererInstance = nullptr;
	auto orphan = std::make_unique<G3DWeather>();
	RendererInstance = current;
	EXPECT_EQ(orphan->snowMaterials, nullptr);
	EXPECT_EQ(orphan->rainMaterials, nullptr);
	orphan.reset();
	EXPECT_EQ(renderer->materialSets.size(), before);
}

TEST_F(Weather, SpawnVelocityAndCellFollowTheTypeAndTheRandomDraws)
{
	struct Case {
		std::int32_t type;
		int r1, r2, r3, cell;  // raw rand() values in draw order
		float vx, vy, vz;
	};
	// Wind (2, 0.5, -1). rand() 32767 is 1.0, 0 is 0.0.
	const Case cases[] = {
		{G3DWeather::TYPE_RAIN, 0, 0, 0, 1, 2 * 1.5f, -0.5f * 50, -1 * 1.5f},
		{G3DWeather::TYPE_RAIN, 32767, 32767, 32767, 6, 2 * 3.0f, -0.5f * 30, -1 * 3.0f},
		{G3DWeather::TYPE_STORM, 32767, 0, 0, 3, 2 * 1.5f, -0.5f * 100, -1 * 3.0f},
		{G3DWeather::TYPE_SNOW, 0, 32767, 0, 2, -0.5f, -1.0f, -0.5f},
		{G3DWeather::TYPE_HEAVY_SNOW, 32767, 0, 32767, 0, 0.5f, -2.0f, 0.5f},
		{G3DWeather::TYPE_UNSEEN, 5, 6, 7, 9, 0, 1, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "type " << c.type << " cell " << c.cell);
		G3DWeather weather;
		weather.type = c.type;
		weather.windX = 2.0f;
		weather.windY = 0.5f;
		weather.windZ = -1.0f;
		Script({c.r1, c.r2, c.r3, c.cell});
		const float at[3] = {11.0f, 12.0f, 13.0f};
		weather.Spawn(at);
		EXPECT_EQ(ScriptedRandom::calls, 4);
		ScriptedRandom::calls = 0;
		const auto& p = weather.particles[0];
		EXPECT_EQ(p.state, 0x80 | (c.cell % 4));
		EXPECT_EQ(p.deadline, 0u);
		EXPECT_EQ(p.position[0], 11.0f);
		EXPECT_EQ(p.position[2], 13.0f);
		EXPECT_NEAR(p.velocity[0], c.vx, EPS);
		EXPECT_NEAR(p.velocity[1], c.vy, EPS);
		EXPECT_NEAR(p.velocity[2], c.vz, EPS);
		EXPECT_EQ(weather.activeCount, 1u);
		EXPECT_EQ(weather.spawnCounter, 1u);
	}
}

TEST_F(Weather, SpawnTakesTheFirstDeadSlotAndOverwritesByCountWhenAllAreAlive)
{
	G3DWeather weather;
	weather.type = G3DWeather::TYPE_SNOW;
	const float at[3] = {10, 10, 10};
	for (int i = 0; i < 3; ++i)
		weather.Spawn(at);
	weather.particles[1].state = 0;
	weather.activeCount = 2;
	const float other[3] = {20, 10, 20};
	weather.Spawn(other);
	EXPECT_EQ(weather.particles[1].position[0], 20.0f);
	EXPECT_EQ(weather.activeCount, 3u);
	EXPECT_EQ(weather.spawnCounter, 4u);

	for (std::uint32_t i = 3; i < G3DWeather::SLOT_COUNT; ++i)
		weather.Spawn(at);
	EXPECT_EQ(weather.activeCount, 500u);
	EXPECT_EQ(weather.spawnCounter, 501u);
	for (const float x : {30.0f, 31.0f, 32.0f}) {
		const float at2[3] = {x, 10, 10};
		weather.Spawn(at2);
	}
	EXPECT_EQ(weather.activeCount, 500u);
	EXPECT_EQ(weather.particles[1].position[0], 30.0f);  // spawn 501: slot 501 modulo 500
	EXPECT_EQ(weather.particles[2].position[0], 31.0f);
	EXPECT_EQ(weather.particles[3].position[0], 32.0f);
	EXPECT_EQ(weather.particles[4].position[0], 10.0f);
	EXPECT_EQ(weather.particles[0].position[0], 10.0f);
}

TEST_F(Weather, RainFallsLandsLiesItsLifetimeAndIsReplacedInTheGrownArea)
{
	MakeField(2.0f);
	G3DWeather weather;
	Start(weather, G3DWeather::TYPE_RAIN, 1000, *renderer);
	EXPECT_EQ(weather.type, G3DWeather::TYPE_RAIN);
	EXPECT_EQ(weather.maxParticles, 200u);
	EXPECT_EQ(weather.area[0], 0);
	EXPECT_EQ(weather.area[2], 12);
	Script({0, 0, 0, 2});  // velocity (0, -50, 0), cell 2
	const float at[3] = {15.0f, 10.0f, 15.0f};
	weather.Spawn(at);
	const auto& p = weather.particles[0];

	struct Step {
		std::uint32_t tick;
		float y;
		bool landed;
		std::uint32_t deadline;
	};
	const Step steps[] = {
		{1100, 5.0f, false, 0},     // moved while drawn: 100 ms at 50 per second
		{1200, 0.0f, false, 0},     // below the ground now, but landing is tested first
		{1300, 2.3f, true, 1450},   // landed 0.3 above the ground, 150 ms to lie
		{1400, 2.3f, true, 1450},
		{1450, 2.3f, true, 1450},   // the deadline itself has not passed
	};
	for (const Step& s : steps) {
		SCOPED_TRACE(s.tick);
		Frame(weather, s.tick);
		EXPECT_NEAR(p.position[1], s.y, EPS);
		EXPECT_EQ((p.state & G3DWeather::STATE_LANDED) != 0, s.landed);
		EXPECT_EQ(p.deadline, s.deadline);
		EXPECT_EQ(weather.activeCount, 1u);
	}
	EXPECT_EQ(ScriptedRandom::calls, 4);

	// It dies and one particle takes its place over the visible cells grown by 4 (cells
	// 0 to 12: x and z from 0 to 32.5), y from 5 to 20.
	Script({32767, 0, 16383, 0, 0, 0, 3});
	Frame(weather, 1451);
	EXPECT_EQ(weather.activeCount, 1u);
	EXPECT_EQ(ScriptedRandom::calls, 4 + 7);
	EXPECT_EQ(p.state, 0x80 | 3);
	EXPECT_NEAR(p.position[0], 32.5f, EPS);
	EXPECT_NEAR(p.position[2], 0.0f, EPS);
	EXPECT_NEAR(p.position[1], 5.0f + 15.0f * 16383.0f / 32767.0f - 50.0f * 0.001f, EPS);
}

TEST_F(Weather, LandedLifetimesByType)
{
	struct Case {
		std::int32_t type;
		std::uint32_t lifetime;
	};
	const Case cases[] = {{0, 150}, {1, 150}, {2, 1020}, {3, 1020}, {4, 0}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.type);
		EXPECT_EQ(G3DWeather::LandedLifetime(c.type), c.lifetime);
		MakeField(3.0f);
		G3DWeather weather;
		Start(weather, c.type, 5000, *renderer);
		weather.maxParticles = 1;  // no timed spawns beside the one particle
		const float at[3] = {15.0f, 2.0f, 15.0f};  // under the ground: lands on the next frame
		weather.Spawn(at);
		Frame(weather, 5016);
		const auto& p = weather.particles[0];
		ASSERT_EQ(p.state & 0xC0, 0xC0);
		EXPECT_NEAR(p.position[1], 3.3f, EPS);
		EXPECT_EQ(p.deadline, c.lifetime == 0 ? 0u : 5016 + c.lifetime);
		// Alive up to its deadline, dead after it; the unseen type goes on the next frame.
		if (c.lifetime != 0) {
			Frame(weather, 5016 + c.lifetime);
			EXPECT_EQ(weather.activeCount, 1u);
		}
		// No replacement: the unseen type keeps the old particle limit, 0 here.
		weather.maxParticles = 0;
		Frame(weather, 5017 + c.lifetime);
		EXPECT_EQ(weather.activeCount, 0u);
		EXPECT_EQ(p.state, 0);
	}
}

TEST_F(Weather, ParticlesLandOnTheTriangleOfTheCellTheyFallOn)
{
	MakeField(0.0f);
	// One raised corner of the mesh heights, which the weather's height query reads: (7, 7),
	// at x = z = 17.5.
	TerrainField.vertexHeights[7 * 17 + 7] = 10.0f;
	G3DWeather weather;
	Start(weather, G3DWeather::TYPE_SNOW, 1000, *renderer);
	weather.maxParticles = 3;
	struct Case {
		float x, z;
		bool lands;
		float y;
	};
	// The cell (6, 6) splits along the diagonal from corner (7, 6) to (6, 7): only its far
	// triangle reaches the raised corner.
	const Case cases[] = {
		{17.0f, 17.0f, true, 10.0f * 0.8f + -10.0f * 0.2f + 0.3f},
		{16.0f, 16.0f, false, 5.0f},
		{16.25f, 16.25f, false, 5.0f},  // on the diagonal: the near triangle
	};
	for (const Case& c : cases) {
		const float at[3] = {c.x, 5.0f, c.z};
		weather.Spawn(at);
	}
	for (int i = 0; i < 3; ++i) {
		weather.particles[i].velocity[0] = weather.particles[i].velocity[1] = weather.particles[i].velocity[2] = 0;
	}
	Frame(weather, 1016);
	for (int i = 0; i < 3; ++i) {
		SCOPED_TRACE(i);
		EXPECT_EQ((weather.particles[i].state & G3DWeather::STATE_LANDED) != 0, cases[i].lands);
		EXPECT_NEAR(weather.particles[i].position[1], cases[i].y, EPS);
	}
}

TEST_F(Weather, UnseenParticlesDieOnTheFrameAfterLandingWhateverTheTickCount)
{
	MakeField(3.0f);
	G3DWeather weather;
	const std::uint32_t late = 0x90000000u;  // a tick count past the signed half of the clock
	Start(weather, G3DWeather::TYPE_UNSEEN, late, *renderer);
	const float at[3] = {15.0f, 2.0f, 15.0f};
	weather.Spawn(at);
	Frame(weather, late + 16);
	ASSERT_EQ(weather.particles[0].state & 0xC0, 0xC0);
	Frame(weather, late + 32);
	EXPECT_EQ(weather.activeCount, 0u);
}

TEST_F(Weather, ATypeChangeWaitsForTheLastParticle)
{
	MakeField(0.0f);
	G3DWeather weather;
	Start(weather, G3DWeather::TYPE_RAIN, 1000, *renderer);
	const float at[3] = {15.0f, 10.0f, 15.0f};
	Script({0, 0, 0, 0});
	weather.Spawn(at);
	weather.requestedType = G3DWeather::TYPE_SNOW;
	Frame(weather, 1100);
	EXPECT_EQ(weather.type, G3DWeather::TYPE_RAIN);
	weather.maxParticles = 0;  // no replacement when the drop dies
	// Falls 50 per second from 10: reaches the ground by 1300, lands at 1400, lies to 1550.
	for (std::uint32_t tick = 1200; tick <= 1500; tick += 100)
		Frame(weather, tick);
	EXPECT_EQ(weather.type, G3DWeather::TYPE_RAIN);
	EXPECT_EQ(weather.activeCount, 1u);
	Frame(weather, 1600);  // the drop dies in this frame; the switch waits for the next
	EXPECT_EQ(weather.activeCount, 0u);
	EXPECT_EQ(weather.type, G3DWeather::TYPE_RAIN);
	Frame(weather, 1700);
	EXPECT_EQ(weather.type, G3DWeather::TYPE_SNOW);
	EXPECT_EQ(weather.maxParticles, 200u);
	// Types 4 to 6 keep the limit.
	weather.requestedType = G3DWeather::TYPE_OVERLAY;
	Frame(weather, 1800);
	EXPECT_EQ(weather.type, G3DWeather::TYPE_OVERLAY);
	EXPECT_EQ(weather.maxParticles, 200u);
}

TEST_F(Weather, StormFlashesOnlyWhenTheDrawIsAtMostTheFrameTimeAndNoFlashRuns)
{
	G3DWeather weather;
	// The type changes after the lightning step, so the first frame draws nothing.
	Start(weather, G3DWeather::TYPE_STORM, 1000, *renderer);
	ASSERT_EQ(ScriptedRandom::calls, 0);

	struct Step {
		int draw;  // the rand() value of this frame, -1 when none may be drawn
		std::int32_t timer;
	};
	const Step steps[] = {
		{17, 0}, {9999, 0}, {10017, 0},  // 17, 9999 and 17 modulo 10000: no flash
		{10016, 300},                      // 16 modulo 10000
		{-1, 284}, {-1, 268},
	};
	std::uint32_t tick = 1000;
	int expectedCalls = 0;
	for (const Step& s : steps) {
		SCOPED_TRACE(testing::Message() << "draw " << s.draw);
		if (s.draw >= 0) {
			Script({s.draw});
			++expectedCalls;
		}
		tick += 16;
		Frame(weather, tick);
		EXPECT_EQ(weather.lightningTimer, s.timer);
		EXPECT_EQ(ScriptedRandom::calls, expectedCalls);
	}
	// The flash runs out: 268 ms are 17 more frames of 16, the last one ending at -4.
	for (int i = 0; i < 17; ++i) {
		tick += 16;
		Frame(weather, tick);
	}
	EXPECT_EQ(weather.lightningTimer, -4);
	EXPECT_EQ(ScriptedRandom::calls, expectedCalls);
	Script({0});
	tick += 16;
	Frame(weather, tick);
	EXPECT_EQ(weather.lightningTimer, 300);
	EXPECT_EQ(ScriptedRandom::calls, expectedCalls + 1);
}

TEST_F(Weather, OnlyTheStormFlashes)
{
	G3DWeather weather;
	Start(weather, G3DWeather::TYPE_RAIN, 1000, *renderer);
	for (std::uint32_t tick = 1016; tick < 1500; tick += 16) {
		Script({0});
		Frame(weather, tick);
	}
	EXPECT_EQ(weather.lightningTimer, 0);
}

TEST_F(Weather, AParticleBlownOutOfTheAreaDiesAndIsReplacedAtOnce)
{
	G3DWeather weather;
	Start(weather, G3DWeather::TYPE_SNOW, 1000, *renderer);
	const float inside[3] = {15.0f, 10.0f, 15.0f};
	weather.Spawn(inside);
	weather.Spawn(inside);
	weather.particles[1].position[0] = 13 * 2.5f;  // cell 13: one beyond the grown area
	ScriptedRandom::calls = 0;
	Frame(weather, 1016);
	EXPECT_EQ(weather.activeCount, 2u);
	EXPECT_EQ(ScriptedRandom::calls, 7);  // one replacement: x, z, y and the spawn's four
	const auto& p = weather.particles[1];
	EXPECT_GE(p.position[0], -1.0f);
	EXPECT_LE(p.position[0], 33.5f);

	// The visible rectangle moves: the grown area follows it the same frame.
	TerrainField.visibleRect[0] = 10;
	TerrainField.visibleRect[2] = 14;
	weather.particles[0].position[0] = 5.0f;  // cell 2: inside before, outside now
	weather.particles[1].position[0] = 40.0f;  // cell 16: outside before, inside now
	weather.particles[0].velocity[0] = weather.particles[1].velocity[0] = 0;
	weather.particles[0].velocity[2] = weather.particles[1].velocity[2] = 0;
	Frame(weather, 1032);
	EXPECT_EQ(weather.area[0], 6);
	EXPECT_EQ(weather.area[2], 18);
	EXPECT_EQ(weather.activeCount, 2u);
	EXPECT_GE(weather.particles[0].position[0], 15.0f - 1.0f);  // replaced over cells 6 to 18
	EXPECT_NEAR(weather.particles[1].position[0], 40.0f, EPS);
}

TEST_F(Weather, TimedSpawnsFillTheVisibleCellsUpToTheLimit)
{
	struct Case {
		std::int32_t type;
		std::uint32_t dt;
		std::uint32_t expected;
	};
	const Case cases[] = {
		{G3DWeather::TYPE_RAIN, 1500, 15},        // 10 per second
		{G3DWeather::TYPE_STORM, 1500, 45},       // 30 per second
		{G3DWeather::TYPE_SNOW, 1000, 0},         // exactly one second does not exceed 1
		{G3DWeather::TYPE_HEAVY_SNOW, 1200, 36},
		{G3DWeather::TYPE_RAIN, 25000, 200},      // the limit
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "type " << c.type << " dt " << c.dt);
		MakeField(-1000.0f);  // nothing lands
		G3DWeather weather;
		Start(weather, c.type, 1000, *renderer);
		Frame(weather, 1000 + c.dt);
		EXPECT_EQ(weather.activeCount, c.expected);
		EXPECT_EQ(Alive(weather), c.expected);
		EXPECT_NEAR(weather.spawnSeconds, c.expected == 0 ? 1.0f : 0.0f, EPS);
		for (const auto& p : weather.particles) {
			if ((p.state & G3DWeather::STATE_ALIVE) == 0)
				continue;
			// Over cells 4 to 8 of the visible rectangle itself; snow drifts a little.
			EXPECT_GE(p.position[0], 10.0f - 2.0f);
			EXPECT_LE(p.position[0], 22.5f + 2.0f);
			EXPECT_GE(p.position[2], 10.0f - 2.0f);
			EXPECT_LE(p.position[2], 22.5f + 2.0f);
		}
	}
}

TEST_F(Weather, TheUnseenTypeSpawnsOnePerSecondAndTheOthersNone)
{
	struct Case {
		std::int32_t type;
		std::uint32_t expected;
	};
	for (const Case& c : {Case{G3DWeather::TYPE_UNSEEN, 2}, Case{G3DWeather::TYPE_NONE, 0}, Case{G3DWeather::TYPE_OVERLAY, 0}}) {
		SCOPED_TRACE(c.type);
		MakeField(-1000.0f);
		G3DWeather weather;
		weather.maxParticles = 200;  // left by an earlier rain
		Start(weather, c.type, 1000, *renderer);
		Frame(weather, 3500);
		EXPECT_EQ(weather.activeCount, c.expected);
		EXPECT_NEAR(weather.spawnSeconds, c.expected != 0 ? 0.0f : 2.5f, EPS);
	}
}

TEST_F(Weather, RippleSizesAtTheEdgesAreNeverNegative)
{
	const std::uint32_t deadline = 10150;
	struct Case {
		std::uint32_t now;
		float size;
	};
	const Case cases[] = {
		{deadline - 150, 0.0f},  // just landed: the formula gives -0.15
		{deadline - 101, 0.0f},
		{deadline - 100, 0.0f},
		{deadline - 99, 0.003f},
		{deadline - 50, 0.15f},
		{deadline, 0.3f},
		{0x7FFFFFFFu + deadline + 1, 0.0f},  // half a clock before: far earlier, not later
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.now);
		const float size = G3DWeather::RippleSize(c.now, deadline);
		EXPECT_FALSE(std::isnan(size));
		EXPECT_NEAR(size, c.size, EPS);
	}
}

TEST_F(Weather, LandedRainQueuesRipplesOnLiquidOnlyOnceTheyHaveASize)
{
	MakeField(1.0f);
	TerrainField.liquidCells.assign(1, std::vector<std::uint8_t>(16 * 16, 0));
	TerrainField.liquidCells[0][6 * 16 + 6] = 1;  // cell (6, 6): x and z 15 to 17.5
	G3DWeather weather;
	Start(weather, G3DWeather::TYPE_RAIN, 2000, *renderer);
	const float over[3] = {16.0f, 0.5f, 16.0f};
	const float dry[3] = {11.0f, 0.5f, 11.0f};
	weather.Spawn(over);
	weather.Spawn(dry);
	Frame(weather, 2016);  // both land, deadline 2166
	ASSERT_EQ(weather.particles[0].deadline, 2166u);

	struct Step {
		std::uint32_t tick;
		std::uint32_t queued;
		float radius;
		std::uint32_t alpha;
	};
	const Step steps[] = {
		{2032, 0, 0, 0},             // 134 ms left: the size would be -0.102
		{2066, 0, 0, 0},             // 100 left: size 0
		{2076, 1, 0.03f, 190},       // 90 left
		{2166, 1, 0.3f, 100},        // the last frame it lies
	};
	for (const Step& s : steps) {
		SCOPED_TRACE(s.tick);
		TerrainField.rippleCount = 0;
		Frame(weather, s.tick);
		ASSERT_EQ(TerrainField.rippleCount, s.queued);
		if (s.queued == 0)
			continue;
		const DiscDecal& ripple = TerrainField.rippleQueue[0];
		EXPECT_NEAR(ripple.radius, s.radius, EPS);
		EXPECT_EQ(ripple.colour, (s.alpha << 24) | 0xFFFFFFu);
		EXPECT_NEAR(ripple.x, 16.0f, EPS);
		EXPECT_NEAR(ripple.y, 1.3f, EPS);
	}
}

TEST_F(Weather, StreaksStayFiniteWhenTheRainFallsAlongTheLineOfSightOrStandsStill)
{
	G3DWeather weather;
	Start(weather, G3DWeather::TYPE_RAIN, 1000, *renderer);
	// The camera looks straight down the fall, and a wind that cancels it.
	const float down[4] = {0.0f, -1.0f, 0.0f, 0.0f};
	CameraStoreViewDirection(down);
	const float at[3] = {15.0f, 10.0f, 15.0f};
	weather.Spawn(at);
	weather.windY = 1.0f;
	weather.Spawn(at);
	ASSERT_EQ(weather.particles[1].velocity[1], 0.0f);
	MakeField(-1000.0f);
	Frame(weather, 1016);
	const auto* vertices = reinterpret_cast<const SpriteVertex*>(renderer->quadBuffer->Data());
	for (int k = 0; k < 8; ++k) {
		SCOPED_TRACE(k);
		EXPECT_TRUE(std::isfinite(vertices[k].x));
		EXPECT_TRUE(std::isfinite(vertices[k].y));
		EXPECT_TRUE(std::isfinite(vertices[k].z));
		EXPECT_TRUE(std::isfinite(vertices[k].rhw));
	}
	// Still a streak 0.2 wide: with the identity transform the x spread is in half viewports.
	float minX = vertices[0].x, maxX = vertices[0].x;
	for (int k = 1; k < 4; ++k) {
		minX = std::min(minX, vertices[k].x);
		maxX = std::max(maxX, vertices[k].x);
	}
	EXPECT_NEAR(maxX - minX, 0.2f * 512.0f, 0.5f);
}

TEST_F(Weather, APointBehindTheEyeGivesAnInvisibleQuadNotAStaleOne)
{
	G3DWeather weather;
	Start(weather, G3DWeather::TYPE_SNOW, 1000, *renderer);
	// w = -1 for every point.
	float flip[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1};
	SetProjection(flip);
	auto* vertices = reinterpret_cast<SpriteVertex*>(renderer->quadBuffer->Data());
	for (int k = 0; k < 4; ++k)
		vertices[k] = SpriteVertex{100, 100, 0.5f, 1, 0xFFFFFFFF, 0, 0};
	const float at[3] = {15.0f, 10.0f, 15.0f};
	weather.Spawn(at);
	MakeField(-1000.0f);
	Frame(weather, 1016);
	for (int k = 0; k < 4; ++k) {
		SCOPED_TRACE(k);
		EXPECT_EQ(vertices[k].colour >> 24, 0u);
		EXPECT_TRUE(std::isfinite(vertices[k].x));
	}
}

// ---- on the real device ----

namespace {

// Draws frames of the weather the way the scene does (3D, render mode 5) and reads them back.
class WeatherDrawing : public Weather {
protected:
	void SetUp() override
	{
		Weather::SetUp();
		if (HasFatalFailure())
			return;
		renderer->clearColor = CLEAR;
	}
	void DrawFrame(G3DWeather& weather, std::uint32_t tick)
	{
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		renderer->Begin3D();
		renderer->SetRenderMode(5);
		Frame(weather, tick);
		renderer->EndFrame();
		pixels = ReadBackBuffer(*renderer, &width);
		renderer->Present();
	}
	std::uint32_t At(std::int32_t x, std::int32_t y) const { return pixels[static_cast<size_t>(y) * width + static_cast<size_t>(x)]; }
	std::uint32_t DrawnPixels() const
	{
		std::uint32_t n = 0;
		for (std::uint32_t p : pixels)
			n += p != CLEAR_RGB ? 1 : 0;
		return n;
	}
	// Looking down on the ground: screen x = 25.6 x world x, screen y = 19.2 x world z.
	static void TopView()
	{
		const float m[16] = {1.0f / 20, 0, 0, -1, 0, 0, -1.0f / 20, 1, 0, 0, 0, 0.5f, 0, 0, 0, 1};
		ResetTransforms();
		SetProjection(m);
	}
	// Looking along -z: screen x = 25.6 x world x, screen y = 384 - 19.2 x world y.
	static void FrontView()
	{
		const float m[16] = {1.0f / 20, 0, 0, -1, 0, 1.0f / 20, 0, 0, 0, 0, 0, 0.5f, 0, 0, 0, 1};
		ResetTransforms();
		SetProjection(m);
		const float direction[4] = {0, 0, -1, 0};
		CameraStoreViewDirection(direction);
		CameraStoreViewDirection(direction);
	}

	std::vector<std::uint32_t> pixels;
	std::uint32_t width = 0;
};

}  // namespace

TEST_F(WeatherDrawing, ALandedSplashCoversItsSquareOnTheGround)
{
	TopView();
	MakeField(0.0f);
	G3DWeather weather;
	Start(weather, G3DWeather::TYPE_RAIN, 1000, *renderer);
	const float at[3] = {10.0f, -1.0f, 10.0f};  // lands on the first frame
	weather.Spawn(at);
	DrawFrame(weather, 1016);
	ASSERT_EQ(weather.particles[0].state & 0xC0, 0xC0);
	// Centre (256, 192); half-size 0.6 is 15.4 by 11.5 pixels. Alpha 150 over black.
	const std::uint32_t centre = At(256, 192);
	EXPECT_NE(centre, CLEAR_RGB);
	EXPECT_NEAR(static_cast<int>(centre & 0xFF), 150 * 255 / 255, 3);
	EXPECT_NE(At(245, 185), CLEAR_RGB);
	EXPECT_EQ(At(276, 192), CLEAR_RGB);
	EXPECT_EQ(At(256, 208), CLEAR_RGB);
	EXPECT_EQ(At(600, 500), CLEAR_RGB);

	// Seen from below the ground (x mirrored on screen, its winding reversed) it still shows.
	const float mirrored[16] = {-1.0f / 20, 0, 0, 1, 0, 0, -1.0f / 20, 1, 0, 0, 0, 0.5f, 0, 0, 0, 1};
	SetProjection(mirrored);
	DrawFrame(weather, 1032);
	EXPECT_NE(At(1024 - 256, 192), CLEAR_RGB);
	EXPECT_EQ(At(256, 192), CLEAR_RGB);
}

TEST_F(WeatherDrawing, FallingRainDrawsAnUprightStreak)
{
	FrontView();
	MakeField(-1000.0f);
	G3DWeather weather;
	Start(weather, G3DWeather::TYPE_RAIN, 1000, *renderer);
	Script({0, 0, 0, 0});
	const float at[3] = {10.0f, 10.0f, 0.0f};
	weather.Spawn(at);
	DrawFrame(weather, 1020);  // falls 1 to y 9: centre (256, 211.2), 5 tall is 96 pixels
	EXPECT_NEAR(weather.particles[0].position[1], 9.0f, EPS);
	EXPECT_NE(At(256, 211), CLEAR_RGB);
	EXPECT_NE(At(256, 170), CLEAR_RGB);
	EXPECT_NE(At(256, 255), CLEAR_RGB);
	EXPECT_EQ(At(256, 150), CLEAR_RGB);
	EXPECT_EQ(At(256, 270), CLEAR_RGB);
	EXPECT_EQ(At(266, 211), CLEAR_RGB);  // 0.2 wide is about 5 pixels
	EXPECT_EQ(At(246, 211), CLEAR_RGB);
}

TEST_F(WeatherDrawing, SnowFlakesFaceTheCamera)
{
	FrontView();
	MakeField(-1000.0f);
	G3DWeather weather;
	Start(weather, G3DWeather::TYPE_SNOW, 1000, *renderer);
	const float at[3] = {20.0f, 0.5f, 0.5f};  // x + y + z = 21: odd, no sway
	weather.Spawn(at);
	weather.particles[0].velocity[0] = weather.particles[0].velocity[1] = weather.particles[0].velocity[2] = 0;
	DrawFrame(weather, 1016);
	// Centre (512, 374.4); half-size 0.15 turned by -210 degrees still covers about 3 pixels.
	EXPECT_NE(At(512, 374), CLEAR_RGB);
	EXPECT_EQ(At(512, 366), CLEAR_RGB);
	EXPECT_EQ(At(520, 374), CLEAR_RGB);
}

TEST_F(WeatherDrawing, TheUnseenTypeLeavesTheScreenClearWhateverTheBufferHeld)
{
	TopView();
	MakeField(-1000.0f);
	G3DWeather weather;
	Start(weather, G3DWeather::TYPE_UNSEEN, 1000, *renderer);
	for (int i = 0; i < 10; ++i) {
		const float at[3] = {10.0f + i, 10.0f, 10.0f};
		weather.Spawn(at);
	}
	// What an earlier draw left in the shared buffer: opaque quads over the whole screen.
	auto* vertices = reinterpret_cast<SpriteVertex*>(renderer->quadBuffer->Data());
	for (int q = 0; q < 10; ++q) {
		vertices[q * 4 + 0] = SpriteVertex{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0};
		vertices[q * 4 + 1] = SpriteVertex{0, 768, 0.5f, 1, 0xFFFFFFFF, 0, 1};
		vertices[q * 4 + 2] = SpriteVertex{1024, 0, 0.5f, 1, 0xFFFFFFFF, 1, 0};
		vertices[q * 4 + 3] = SpriteVertex{1024, 768, 0.5f, 1, 0xFFFFFFFF, 1, 1};
	}
	DrawFrame(weather, 1016);
	EXPECT_EQ(weather.activeCount, 10u);
	EXPECT_EQ(DrawnPixels(), 0u);
}

TEST_F(WeatherDrawing, TheConstructionValuesDrawNothing)
{
	TopView();
	G3DWeather weather;
	for (std::uint32_t tick = 1000; tick < 3000; tick += 500)
		DrawFrame(weather, tick);
	EXPECT_EQ(DrawnPixels(), 0u);
}
