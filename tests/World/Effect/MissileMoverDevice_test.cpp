// The weapon fire driver on the real device with the demo data (tools/gxdesc_writer.py
// demo): a robot of the demo's parts fires one attack of each mode across a flat map through
// the battle's launch, the frames draw without an error dialog, every attack reaches an
// explosion shown in sight and ends, and the screenshot of the first one is saved as a BMP
// beside the test program. The build writes the demo files into GXDESC_PYTHON_FILES.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Fs/TestObjects.h"
#include "Fs/BattleServices.h"
#include "Render/Device/G3D.h"
#include "Render/Device/G3DVertexBuffer.h"
#include "Render/RenderTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "UnixTools.h"
#include "World/Effect/G3DEffect.h"
#include "World/Effect/MissileMover.h"
#include "World/FldWriter.h"
#include "World/Model/AttackDescription.h"
#include "World/Model/GXDesc.h"
#include "World/Model/GxDescStore.h"
#include "World/Terrain/G3DField.h"
#include "World/View/Camera.h"
#include "World/WorldDeviceSupport.h"
#include "World/Visual/BUVisual.h"
#include "World/Visual/Visual.h"

namespace {

constexpr std::int32_t SHOOTER = 1;
constexpr std::int32_t TARGET = 2;
constexpr std::int32_t LEGS = 0;
constexpr std::int32_t BODY = 1;
constexpr std::int32_t ARM = 2;
constexpr std::uint32_t GROUND = 0x202020;
constexpr std::uint32_t MAX_FRAMES = 600;

const char* const DEMO_FILES[] = {"gxdesc.ini", "legs01.gx", "legs01.xfi", "body01.gx", "body01.xfi", "arm01.gx",
	"arm01.xfi", "arm01r.gx", "arm01r.xfi", "missile01.gx", "missile01.xfi", "shell01.gx", "shell01.xfi", "explo01.bmp",
	"spark01.bmp", "legs01_skin.bmp", "body01_skin.bmp", "arm01_skin.bmp", "arm01r_skin.bmp", "missile01_skin.bmp",
	"shell01_skin.bmp"};

std::vector<std::uint8_t> SolidBmp(std::uint32_t rgb)
{
	std::vector<std::uint8_t> pixels;
	for (int i = 0; i < 16; ++i)
		pixels.insert(pixels.end(), {static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
										static_cast<std::uint8_t>(rgb >> 16)});
	return MakeBmp(4, 4, 24, pixels);
}

std::string ProgramFolder()
{
	char path[MAX_PATH] = {};
	GetModuleFileNameA(nullptr, path, MAX_PATH);
	std::string folder(path);
	const std::size_t slash = folder.find_last_of("\\/");
	return slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
}

std::uint32_t Brightness(std::uint32_t rgb)
{
	return std::max({rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF});
}

class MissileMoverDeviceTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		if (HasFatalFailure())
			return;
		savedCamera = Camera;
		renderer->specialEffects = true;
		// The shared batch the models and effects draw through, as the game's start makes it.
		MeshBatch.fvf = 0x142;
		MeshBatch.InitForMeshes();
		ClearEffects(1);
		for (const char* name : DEMO_FILES) {
			const std::string bytes = unix_tools::ReadFile(std::string(GXDESC_PYTHON_FILES) + "/demo/" + name);
			ASSERT_FALSE(bytes.empty()) << name;
			WriteFileBytes(name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
		}
		GxDescStore::Clear();
		ASSERT_TRUE(ParseGxDesc());

		// A flat dark map of 8 x 8 cells (20 x 20 units) at full light.
		WriteFileBytes("ground.bmp", SolidBmp(GROUND));
		fld_writer::Field f;
		f.width = 8;
		f.height = 8;
		f.materials = {fld_writer::MaterialChunk("ground.bmp")};
		const std::string fld = fld_writer::Write(f);
		WriteFileBytes("map.fld", std::vector<std::uint8_t>(fld.begin(), fld.end()));
		TerrainField.fullBright = 1;
		ASSERT_TRUE(TerrainField.Load(L"map.fld"));

		// The camera south of the field, looking north down at its middle.
		Camera.lookAt[0] = 10, Camera.lookAt[1] = 1, Camera.lookAt[2] = 10;
		Camera.eye[0] = 10, Camera.eye[1] = 9, Camera.eye[2] = -6;
		Camera.up[0] = 0, Camera.up[1] = 1, Camera.up[2] = 0;
		Camera.currentFieldOfView = CameraState::START_FIELD_OF_VIEW;
		Camera.nearPlane = 1;
		Camera.farPlane = 400;
	}
	void TearDown() override
	{
		ClearEffects(1);
		DestroyAllObjects();
		visuals.clear();
		TerrainField = G3DField();
		Camera = savedCamera;
		GxDescStore::Clear();
		for (AttackDescription& a : AttackDescriptions)
			a.Clear();
		for (GXDesc& d : GxDescs)
			d.Reset();
		MeshBatch.Free();
		RendererTest::TearDown();
	}

	cBUVisual* MakeRobot(std::int32_t id, float x, float z)
	{
		auto visual = std::make_unique<cBUVisual>();
		const float at[4] = {x, 0, z, 1};
		const float forward[4] = {0, 0, 1, 0};
		EXPECT_TRUE(visual->CreateFromModel(LEGS, nullptr, at, forward));
		EXPECT_NE(visual->AttachModel(BODY), nullptr);
		EXPECT_NE(visual->AttachModel(ARM), nullptr);
		auto* object = NewTestEnergized(id);
		object->visual = visual.get();
		object->x = x;
		object->z = z;
		RegisterObject(object);
		cBUVisual* raw = visual.get();
		visuals.push_back(std::move(visual));
		return raw;
	}

	// One frame drawn and read back; the whole field counts as seen for the next one.
	std::vector<std::uint32_t> Frame()
	{
		for (const auto& v : visuals)
			v->SetState(1);
		renderer->ClearFrame();
		EXPECT_TRUE(renderer->BeginFrame());
		renderer->RenderScene();
		renderer->EndFrame();
		std::vector<std::uint32_t> pixels = ReadBackBuffer(*renderer, &width);
		renderer->Present();
		TerrainField.seen.assign(TerrainField.seen.size(), 1);
		return pixels;
	}

	static std::uint32_t DriversLeft()
	{
		std::uint32_t n = 0;
		for (const G3DEffect* e : *EffectList)
			n += e->GetType() == EFFECT_MISSILE_MOVER ? 1 : 0;
		for (const DelayedEffect& d : *DelayedEffectQueue)
			n += d.effect->GetType() == EFFECT_MISSILE_MOVER ? 1 : 0;
		return n;
	}
	static const G3DEMissileMover* ExplodingDriver()
	{
		for (const G3DEffect* e : *EffectList) {
			if (e->GetType() != EFFECT_MISSILE_MOVER)
				continue;
			const auto* d = static_cast<const G3DEMissileMover*>(e);
			for (std::uint32_t i = 0; i < d->MissileCount(); ++i)
				if ((d->missileStates[i] & G3DEMissileMover::EXPLODING) != 0 && d->launchTicks[i] != 0 &&
					d->visuals[i]->IsShown())
					return d;
		}
		return nullptr;
	}

	CameraState savedCamera;
	std::uint32_t width = 0;
	cBUVisual* robot = nullptr;
	cBUVisual* target = nullptr;
	std::vector<std::unique_ptr<cVisual>> visuals;
};

}  // namespace

TEST_F(MissileMoverDeviceTest, EveryModeOfTheDemoFiresAcrossTheMapReachesItsExplosionAndEnds)
{
	DialogCapture::Texts().clear();
	// The empty map first, then the two robots on it.
	std::vector<std::uint32_t> emptyMap;
	for (int i = 0; i < 3; ++i)
		emptyMap = Frame();
	robot = MakeRobot(SHOOTER, 6.0f, 6.0f);
	target = MakeRobot(TARGET, 14.0f, 14.0f);
	std::vector<std::uint32_t> beforeAttack;
	for (int i = 0; i < 3; ++i)
		beforeAttack = Frame();
	for (std::int32_t attackId = FIRST_ATTACK_ID; attackId < FIRST_ATTACK_ID + 5; ++attackId) {
		SCOPED_TRACE(attackId);
		ASSERT_GT(GetAttackDescription(attackId)->types.Count(), 0u);
		const std::uint32_t ids[1] = {TARGET};
		LaunchMissile(SHOOTER, 1, ids, 14.0f, 14.0f, 0.5f, attackId);
		bool exploded = false;
		std::vector<std::uint32_t> shot;
		float impact[4] = {0, 0, 0, 1};
		// Until the attack's last driver has finished (the robots keep effects of their own).
		for (std::uint32_t frame = 0; frame < MAX_FRAMES && DriversLeft() != 0; ++frame) {
			Frame();
			if (exploded)
				continue;
			if (const G3DEMissileMover* driver = ExplodingDriver()) {
				exploded = true;
				std::copy(driver->end, driver->end + 3, impact);
				shot = Frame();
			}
		}
		EXPECT_TRUE(exploded);
		EXPECT_EQ(DriversLeft(), 0u);
		EXPECT_TRUE(DialogCapture::Texts().empty());
		if (attackId != FIRST_ATTACK_ID || shot.empty())
			continue;

		// The screenshot of the first attack, saved where the build's outputs are.
		std::vector<std::uint8_t> rgb;
		for (std::uint32_t p : shot)
			rgb.insert(rgb.end(), {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
									  static_cast<std::uint8_t>(p >> 16)});
		const auto height = static_cast<std::int32_t>(shot.size() / width);
		WriteFileBytes(ProgramFolder() + "\\MissileMover_device.bmp",
			MakeBmp(static_cast<std::int32_t>(width), height, 24, rgb));

		// The frame shows the map: the ground fills the bottom of the view at its own grey, and
		// the sky beyond the field's far edge is the cleared black.
		const std::uint32_t w = width;
		EXPECT_NEAR(static_cast<int>(Brightness(shot[(static_cast<std::size_t>(height) - 20) * w + w / 2])),
			static_cast<int>(Brightness(GROUND)), 4);
		EXPECT_EQ(shot[10 * w + w / 2], 0u);
		// The robots stand where the empty map was: the shooter's body (its legs' box reaches
		// 1.2 up) and the target's show their skins over the ground.
		for (const float* at : {robot->position, target->position}) {
			const std::uint32_t was = PixelAtWorldPoint(*renderer, emptyMap, width, at[0], 0.8f, at[2]);
			const std::uint32_t now = PixelAtWorldPoint(*renderer, shot, width, at[0], 0.8f, at[2]);
			EXPECT_NE(now, was) << at[0] << " " << at[2];
		}
		// The explosion over the target: pixels around the impact point differ from the frame
		// with the robots alone.
		std::uint32_t changed = 0;
		for (float dx = -1.0f; dx <= 1.0f; dx += 0.25f)
			for (float dy = 0.0f; dy <= 2.0f; dy += 0.25f)
				changed += PixelAtWorldPoint(*renderer, shot, width, impact[0] + dx, impact[1] + dy, impact[2]) !=
						PixelAtWorldPoint(*renderer, beforeAttack, width, impact[0] + dx, impact[1] + dy, impact[2])
					? 1
					: 0;
		EXPECT_GT(changed, 4u);
		RecordProperty("changed_pixels", static_cast<int>(changed));
	}
}

