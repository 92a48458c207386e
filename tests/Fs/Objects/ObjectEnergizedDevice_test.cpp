// Objects with hit points on the real device: the visuals that their creation makes (a
// robot visual of the wreck model, the stationary model, the plain model) drawn into a
// frame, the selection mark that the terrain shows under a selected one, and the empty
// health bar of an object without maximum hit points.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Fs/BattleServices.h"
#include "Fs/Objects/ObjectEnergized.h"
#include "Fs/Objects/ObjectList.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Render/RenderTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "Screens/ScreenState.h"
#include "World/Effect/G3DEffect.h"
#include "World/Terrain/G3DField.h"
#include "World/View/Camera.h"
#include "World/Visual/BUVisual.h"
#include "World/Visual/Visual.h"

namespace {

constexpr std::uint32_t OWN = 7001;

// The record's maximum stays 0 here. An object takes its maximum from hitPoints, which the wreck
// test below relies on when it sets that field to 0.
SPAWNINFO Spawn(std::int32_t id, std::int32_t cellX, std::int32_t cellY)
{
	SPAWNINFO record;
	// Zeroing first gives each field that is not set below a defined value; Init would otherwise
	// read whatever the stack held.
	std::memset(&record, 0, sizeof record);
	record.id = id;
	record.owner = OWN;
	record.cellX = cellX;
	record.cellY = cellY;
	record.x = static_cast<float>(cellX) * CELL_SIZE;
	record.z = static_cast<float>(cellY) * CELL_SIZE;
	record.hitPoints = 40;
	record.sight = 6;
	return record;
}

class EnergizedDeviceTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		// A fatal failure in the base SetUp returns from that function alone, so it must be
		// checked here before the renderer is used.
		if (HasFatalFailure())
			return;
		ClearEffects(1);
		DestroyAllObjects();
		renderer->frameTick = 20000;
		ObjectHeaderFrame = renderer->CreateFrame("ObjHeader", -1);
		// Visuals take their model from the template registered under its id, so the three that
		// the first test expects (9, 119 and 3) must exist before an object is made.
		for (std::int32_t id : {3, 9, 119}) {
			G3DFrame* frame = renderer->CreateFrame(("model" + std::to_string(id)).c_str(), id);
			frame->modelInfo = new G3DModelInfo;
			renderer->templateFrames[id] = frame;
		}
		savedState = ScreenState;
		ScreenState = SCREEN_BATTLE;
		LocalPlayerId = OWN;
		TerrainField = G3DField();
		TerrainField.width = 8;
		TerrainField.height = 8;
		// Eight by eight cells have 9 x 9 = 81 corner heights and 64 visibility entries, so these
		// sizes must change together with width and height.
		TerrainField.vertexHeights.assign(81, 0.0f);
		TerrainField.inView.assign(64, 1);
		TerrainField.seen.assign(64, 1);
	}
	void TearDown() override
	{
		ClearEffects(1);
		DestroyAllObjects();
		ObjectHeaderFrame = nullptr;
		TerrainField = G3DField();
		ScreenState = savedState;
		LocalPlayerId = 0;
		RendererTest::TearDown();
	}

	int savedState = 0;
};

}  // namespace

TEST_F(EnergizedDeviceTest, CreationMakesTheModelOfTheObjectKindAndASelectedOneShowsItsMark)
{
	const struct {
		std::int32_t id;
		std::int32_t model;
		bool robotVisual;
	} cases[] = {{1000321, 9, true}, {310400, 119, false}, {400000, 3, false}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.id);
		ClearEffects(1);
		auto* object = new cObjectEnergized;
		RegisterObject(object);
		ASSERT_TRUE(object->Init(Spawn(c.id, 6, 9)));
		cVisual* visual = object->visual;
		ASSERT_NE(visual, nullptr);
		ASSERT_NE(visual->rootFrame, nullptr);
		EXPECT_EQ(visual->rootFrame->templateId, c.model);
		EXPECT_EQ(visual->rootFrame->parent, ObjectHeaderFrame);
		EXPECT_EQ(dynamic_cast<cBUVisual*>(visual) != nullptr, c.robotVisual);

		// Selected and shown: the frame's terrain pass draws its ground mark in the own colour
		// at the cell's centre.
		visual->SetState(1);
		object->SetSelected(true);
		// Effects go by the frame tick, so it moves on by 16 before the update that queues the
		// mark's decal.
		renderer->frameTick += 16;
		UpdateEffects();
		ASSERT_EQ(TerrainField.selectMarkDecalCount, 1u);
		EXPECT_EQ(TerrainField.selectMarkDecals[0].colour, 0xFF99FF00u);
		EXPECT_NEAR(TerrainField.selectMarkDecals[0].x, 6 * CELL_SIZE + CELL_CENTRE, 1e-4f);
		EXPECT_NEAR(TerrainField.selectMarkDecals[0].z, 9 * CELL_SIZE + CELL_CENTRE, 1e-4f);
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->RenderScene();
		renderer->EndFrame();
		renderer->Present();

		object->SetSelected(false);
		// The decal queued while the object was selected is dropped here, so a count of 0 after
		// the two updates shows that the deselected object queues no new one.
		TerrainField.ResetDecalQueues();
		renderer->frameTick += 16;
		UpdateEffects();
		UpdateEffects();
		EXPECT_EQ(TerrainField.selectMarkDecalCount, 0u);
	}
}

TEST_F(EnergizedDeviceTest, AWreckWithoutMaximumHitPointsDrawsNoHealthFill)
{
	auto* object = new cObjectEnergized;
	RegisterObject(object);
	SPAWNINFO record = Spawn(1000400, 6, 9);
	record.hitPoints = 0;
	ASSERT_TRUE(object->Init(record));
	EXPECT_EQ(object->maxHitPoints, 0);
	// The visual now holds a health of 25 over a maximum of 0. That ratio has no finite value, so
	// a fill width cannot be worked out from it.
	object->ApplyState('#', 25);  // hit points without a maximum
	cVisual* visual = object->visual;
	EXPECT_EQ(visual->health, 25.0f);
	EXPECT_EQ(visual->maxHealth, 0.0f);
	visual->relation = cVisual::RELATION_OWN;
	// Indices 0, 5, 10 and 15 are the diagonal, so this is the identity matrix. With the visual at
	// the origin its anchor projects to the centre of the viewport, from which the pixel check
	// below measures.
	for (int i = 0; i < 16; ++i)
		renderer->viewProjection[i] = i % 5 == 0 ? 1.0f : 0.0f;
	const float savedDistance = Camera.currentDistance;
	Camera.currentDistance = 20.0f;
	visual->position[0] = visual->position[1] = visual->position[2] = 0.0f;

	renderer->ClearFrame();
	ASSERT_TRUE(renderer->BeginFrame());
	renderer->Begin2D();
	visual->DrawOverlay(static_cast<std::uint32_t>(object->id), false);
	renderer->EndFrame();
	std::uint32_t width = 0;
	// The pixels are read before Present, since the back buffer's content need not survive it.
	const std::vector<std::uint32_t> pixels = ReadBackBuffer(*renderer, &width);
	renderer->Present();
	Camera.currentDistance = savedDistance;

	// Where a bar's fill would stand below the anchor, nothing is drawn.
	const auto cx = static_cast<std::uint32_t>(renderer->halfViewport[0]);
	const auto barY = static_cast<std::uint32_t>(renderer->halfViewport[1]) + 12 + 3;
	for (std::uint32_t dx = 0; dx < 20; ++dx)
		EXPECT_EQ(pixels[barY * width + cx - 10 + dx], 0u) << dx;
}
