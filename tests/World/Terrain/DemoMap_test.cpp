// The demo map of tools/demo_data.py end to end on the real device: the resource load finds
// every file it reads there, the map loads with its two layers, water area, placed objects
// and lights, the orbit camera looks at it and the scene render draws it; the frame is saved
// as a BMP in the build folder (DEMO_MAP_SHOT) and its regions are checked: both layers, the
// water moving between two frames, the lamp's light, and the fog of war darkening the half
// of the map that no sight source sees. The build writes the data into DEMO_MAP_FOLDER.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Fs/TestObjects.h"
#include "Core/Data/ClientConfig.h"
#include "Fs/BattleServices.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Render/RenderTestSupport.h"
#include "UnixTools.h"
#include "World/Effect/MissileMover.h"
#include "World/Model/EffectResources.h"
#include "World/Terrain/G3DField.h"
#include "World/Terrain/LiquidArea.h"
#include "World/Terrain/MapLights.h"
#include "World/View/Camera.h"
#include "World/Visual/BUVisual.h"
#include "World/WorldDeviceSupport.h"

namespace {

constexpr float MAP_CENTRE = 20.0f;    // the 16 x 16 cell map is 40 units wide
constexpr float WATER_LEVEL = -0.8f;
constexpr float SEEN_FROM_X = 20.0f;   // the sight sources cover the east half
constexpr int SETTLE_FRAMES = 90;      // frames for the fog's light to fade to its target

struct Rgb {
	int r, g, b;
	int Sum() const { return r + g + b; }
};
Rgb Split(std::uint32_t p) { return {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)}; }

// The back buffer as a 24-bit BMP file (rows top first, as MakeBmp takes them).
void SaveBmp(const std::string& path, const std::vector<std::uint32_t>& pixels, std::uint32_t width)
{
	const std::uint32_t height = static_cast<std::uint32_t>(pixels.size() / width);
	std::vector<std::uint8_t> rows;
	for (std::uint32_t y = 0; y < height; ++y)
		for (std::uint32_t x = 0; x < width; ++x) {
			const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
			rows.insert(rows.end(), {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
										static_cast<std::uint8_t>(p >> 16)});
		}
	const std::vector<std::uint8_t> bytes =
		MakeBmp(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 24, rows);
	std::FILE* out = _wfopen(unix_tools::WinePath(path).c_str(), L"wb");
	ASSERT_NE(out, nullptr) << path;
	EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
	std::fclose(out);
}

class DemoMapTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		if (HasFatalFailure())
			return;
		renderer->specialEffects = true;
		savedCamera = Camera;
		// The generated data is read where the build wrote it, as a game folder.
		ASSERT_TRUE(SetCurrentDirectoryW(unix_tools::WinePath(DEMO_MAP_FOLDER).c_str()));
		DialogCapture::Texts().clear();
	}
	void TearDown() override
	{
		MapLights.Clear();
		TerrainField = G3DField();
		Camera = savedCamera;
		SetCurrentDirectoryW(folder->path.c_str());
		RendererTest::TearDown();
	}

	// The east half's sight, as the player's units would give it, for this frame.
	static void AddEastSight()
	{
		for (float x = SEEN_FROM_X + 1.25f; x < 40.0f; x += 2.5f)
			for (float z = 1.25f; z < 40.0f; z += 2.5f)
				TerrainField.AddSightSource(x, z, 6, 1.0f);
	}

	// One frame of the scene, read back.
	std::vector<std::uint32_t> Frame()
	{
		AddEastSight();
		return RenderSceneFrame(*renderer, width);
	}

	// The pixel a world point lands on with the last frame's view-projection.
	Rgb At(const std::vector<std::uint32_t>& pixels, float x, float y, float z) const
	{
		return Split(PixelAtWorldPoint(*renderer, pixels, width, x, y, z));
	}
	// A ground point at its terrain height.
	Rgb Ground(const std::vector<std::uint32_t>& pixels, float x, float z) const
	{
		const float point[4] = {x, 0, z, 1};
		float out[4];
		return At(pixels, x, TerrainField.GetHeight(out, point, 0)[1], z);
	}

	std::uint32_t width = 0;
	CameraState savedCamera;
};

}  // namespace

TEST_F(DemoMapTest, TheGeneratedMapLoadsAndDrawsWithLayersWaterLightsAndFog)
{
	// The resources the map draws with, every file found.
	ASSERT_TRUE(LoadEffectResources());
	EXPECT_TRUE(DialogCapture::Texts().empty());

	// The map: two layers, one water area, four placed objects, its shadow map and lights.
	TerrainField.fullBright = 0;
	ASSERT_TRUE(TerrainField.Load(L"demo.fld"));
	EXPECT_EQ(TerrainField.layers.mask, 3u);
	ASSERT_EQ(TerrainField.liquidCount, 1u);
	EXPECT_EQ(TerrainField.liquids[0].type, LiquidArea::WATER);
	EXPECT_EQ(TerrainField.objectCount, 4u);
	EXPECT_NE(TerrainField.shadowTexture, nullptr);
	ASSERT_NE(TerrainField.decalTextures[G3DField::DECAL_LIGHT], nullptr);
	ASSERT_TRUE(MapLights.LoadFile("kvaro/common/demo.lmap", GetTickCount()));
	EXPECT_EQ(MapLights.UnitCount(), 5u);
	EXPECT_TRUE(DialogCapture::Texts().empty());

	// The orbit camera in its near view over the middle of the map.
	Camera.mode = CameraState::NEAR_VIEW;
	CameraTargetDistance(CameraState::NEAR_VIEW) = 95.0f;
	Camera.targetLookAt[0] = MAP_CENTRE;
	Camera.targetLookAt[1] = MAP_CENTRE;
	CameraResetToMode();
	CameraUpdate();

	// Frames until the fog's light has faded to where the sight puts it; the water is
	// read in the last two, a while apart.
	std::vector<std::uint32_t> before;
	for (int i = 0; i < SETTLE_FRAMES; ++i) {
		before = Frame();
		Sleep(15);
	}
	// The water drifts by a degree a second and its waves move a few degrees: a quarter turn
	// of both clocks between the two frames, so that the surface is sure to have moved.
	LiquidShared.clock += 90.0f;
	LiquidShared.waveTimer = LiquidShared.waveTimer > 500.0f ? LiquidShared.waveTimer - 180.0f : LiquidShared.waveTimer + 180.0f;
	Sleep(100);
	const std::vector<std::uint32_t> pixels = Frame();
	SaveBmp(DEMO_MAP_SHOT, pixels, width);

	// Grass on the east shore; sand on the north rim of the lake, both seen and out of the
	// reach of the lights (the chasing ones blink on the east rim).
	const Rgb grass = Ground(pixels, 34.0f, 26.0f);
	EXPECT_GT(grass.g, grass.r + 20) << grass.r << " " << grass.g << " " << grass.b;
	EXPECT_GT(grass.g, grass.b + 20);
	const Rgb sand = Ground(pixels, 23.5f, 8.75f);
	EXPECT_GT(sand.r, sand.b + 40) << sand.r << " " << sand.g << " " << sand.b;
	EXPECT_GT(sand.r, sand.g);

	// Water in the middle: blue, and moving between the two frames.
	const Rgb water = At(pixels, MAP_CENTRE, WATER_LEVEL, MAP_CENTRE);
	EXPECT_GT(water.b, water.r + 40) << water.r << " " << water.g << " " << water.b;
	int changed = 0;
	for (float dx = -4.0f; dx <= 4.0f; dx += 1.0f)
		for (float dz = -4.0f; dz <= 4.0f; dz += 1.0f) {
			const Rgb a = At(before, MAP_CENTRE + dx, WATER_LEVEL, MAP_CENTRE + dz);
			const Rgb b = At(pixels, MAP_CENTRE + dx, WATER_LEVEL, MAP_CENTRE + dz);
			changed += a.r != b.r || a.g != b.g || a.b != b.b ? 1 : 0;
		}
	EXPECT_GT(changed, 0);

	// The fog: the same grass lies darker in the unseen west half.
	const Rgb unseen = Ground(pixels, 6.0f, 26.0f);
	EXPECT_GT(grass.Sum(), unseen.Sum() + 60) << grass.Sum() << " vs " << unseen.Sum();
	EXPECT_GT(unseen.g, unseen.r);  // still grass, only darker

	// The steady lamp on the grass south of the lake lights its ground.
	const Rgb lamp = Ground(pixels, 26.0f, 34.0f);
	const Rgb beside = Ground(pixels, 30.0f, 39.0f);
	EXPECT_GT(lamp.Sum(), beside.Sum() + 60) << lamp.Sum() << " vs " << beside.Sum();
}

namespace {

// The demo's robot and its attacks (tools/gxdesc_writer.py demo): the legs, body and arm
// models and the first attack, a "sync" shot of one missile with its explosion.
constexpr std::int32_t LEGS = 0;
constexpr std::int32_t BODY = 1;
constexpr std::int32_t ARM = 2;
constexpr std::int32_t SHOOTER = 110001;
constexpr std::int32_t TARGET = 110002;
constexpr std::int32_t FIRST_ATTACK = 32;
constexpr std::uint32_t MAX_FRAMES = 400;

cObjectEnergized* PlaceRobot(std::int32_t id, std::uint32_t owner, float x, float z, float faceX)
{
	auto* object = NewTestEnergized(id);
	object->owner = owner;
	object->classFlags |= OBJECT_ROBOT;
	object->sight = 10;  // the sight of the least object: armour + 1 cells
	object->x = x;
	object->z = z;
	const float point[4] = {x, 0, z, 1};
	float ground[4];
	const float groundY = TerrainField.GetHeight(ground, point, 0)[1];
	object->y = groundY + 2.0f;  // the eye of the sight, over the rolling ground
	const float position[4] = {x, groundY, z, 1};
	const float direction[4] = {faceX > x ? 1.0f : -1.0f, 0, 0, 0};
	auto* robot = new cBUVisual;
	object->visual = robot;
	EXPECT_TRUE(robot->CreateFromModel(LEGS, nullptr, position, direction));
	EXPECT_NE(robot->AttachModel(BODY), nullptr);
	EXPECT_NE(robot->AttachModel(ARM), nullptr);
	RegisterObject(object);
	return object;
}

}  // namespace

TEST_F(DemoMapTest, ARobotFiresAtAnotherAndTheExplosionShows)
{
	ASSERT_TRUE(LoadEffectResources());
	TerrainField.fullBright = 0;
	ASSERT_TRUE(TerrainField.Load(L"demo.fld"));
	Camera.mode = CameraState::NEAR_VIEW;
	CameraTargetDistance(CameraState::NEAR_VIEW) = 95.0f;
	Camera.targetLookAt[0] = MAP_CENTRE;
	Camera.targetLookAt[1] = MAP_CENTRE;
	CameraResetToMode();
	CameraUpdate();

	std::vector<std::uint32_t> empty;
	for (int i = 0; i < 3; ++i)
		empty = RenderSceneFrame(*renderer, width);
	// Two robots of the player, one on the east shore and one on the grass south of the lake:
	// the first one's practice shot at the second.
	const cObjectEnergized* shooter = PlaceRobot(SHOOTER, LocalPlayerId, 33.0f, 26.0f, 22.0f);
	const cObjectEnergized* target = PlaceRobot(TARGET, LocalPlayerId, 22.0f, 32.0f, 33.0f);
	std::vector<std::uint32_t> robots;
	for (int i = 0; i < 30; ++i)
		robots = RenderSceneFrame(*renderer, width);
	// The robots stand where the empty map was.
	for (const cObjectEnergized* unit : {shooter, target}) {
		SCOPED_TRACE(unit->id);
		EXPECT_TRUE(unit->visual->IsShown());
		const float* at = unit->visual->position;
		EXPECT_NE(PixelAtWorldPoint(*renderer, robots, width, at[0], at[1] + 1.0f, at[2]),
			PixelAtWorldPoint(*renderer, empty, width, at[0], at[1] + 1.0f, at[2]));
	}

	// The shot flies and turns into its explosion at the target: of the frames that show the
	// explosion, the one whose picture around the target differs most from the robots alone
	// is kept (the explosion's first frames can be faint).
	const auto targetId = static_cast<std::uint32_t>(TARGET);
	LaunchMissile(SHOOTER, 1, &targetId, target->x, target->z, target->visual->position[1] + 0.8f, FIRST_ATTACK);
	const float* at = target->visual->position;
	auto changedAround = [&](const std::vector<std::uint32_t>& pixels) {
		std::uint32_t changed = 0;
		for (float dx = -1.5f; dx <= 1.5f; dx += 0.25f)
			for (float dy = 0.0f; dy <= 2.5f; dy += 0.25f)
				changed += PixelAtWorldPoint(*renderer, pixels, width, at[0] + dx, at[1] + dy, at[2]) !=
						PixelAtWorldPoint(*renderer, robots, width, at[0] + dx, at[1] + dy, at[2])
					? 1
					: 0;
		return changed;
	};
	std::vector<std::uint32_t> shot;
	std::uint32_t mostChanged = 0;
	bool exploded = false;
	for (std::uint32_t frame = 0; frame < MAX_FRAMES; ++frame) {
		const std::vector<std::uint32_t> pixels = RenderSceneFrame(*renderer, width);
		bool exploding = false;
		bool driverLeft = false;
		for (const G3DEffect* effect : *EffectList) {
			if (effect->GetType() != EFFECT_MISSILE_MOVER)
				continue;
			driverLeft = true;
			const auto* driver = static_cast<const G3DEMissileMover*>(effect);
			exploding = exploding || (driver->Launched() && (driver->missileStates[0] & G3DEMissileMover::EXPLODING) != 0 &&
										 driver->launchTicks[0] != 0 && driver->visuals[0]->IsShown());
		}
		if (exploding) {
			exploded = true;
			const std::uint32_t changed = changedAround(pixels);
			if (shot.empty() || changed > mostChanged) {
				mostChanged = changed;
				shot = pixels;
			}
		}
		if (exploded && !driverLeft)
			break;
		Sleep(5);
	}
	ASSERT_TRUE(exploded);
	SaveBmp(DEMO_BATTLE_SHOT, shot, width);
	EXPECT_GT(mostChanged, 4u);
	EXPECT_TRUE(DialogCapture::Texts().empty());
	ClearEffects(1);
	cVisual* const visuals[] = {shooter->visual, target->visual};
	DestroyAllObjects();  // the least objects leave their visuals to their owner
	for (cVisual* v : visuals)
		delete v;
}
