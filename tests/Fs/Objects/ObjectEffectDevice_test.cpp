// A timed effect on the real device: the effect object placed at a cell makes its visual
// from the model of its kind under the object header, the scene pass shows it where the
// field is seen, the frame reads its colour at the effect's point, and it goes with the
// object.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Fs/Objects/ObjectEffect.h"
#include "Fs/Objects/ObjectList.h"
#include "Render/Device/G3D.h"
#include "Render/GxWriter.h"
#include "Render/Model/G3DXFile.h"
#include "Render/RenderTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Effect/G3DEffect.h"
#include "World/Terrain/G3DField.h"
#include "World/View/Camera.h"
#include "World/Visual/Visual.h"
#include "World/WorldDeviceSupport.h"

namespace {

constexpr std::int32_t PLAIN_EFFECT_MODEL = 3;  // what a class-36 effect of kind 1000 shows
constexpr std::int32_t CELL = 12;               // the effect's cell: world 10, the field's middle

bool Reddish(std::uint32_t argb)
{
	const std::uint32_t r = (argb >> 16) & 0xFF;
	const std::uint32_t g = (argb >> 8) & 0xFF;
	const std::uint32_t b = argb & 0xFF;
	return r > 96 && g < r / 2 && b < r / 2;
}

class ObjectEffectDeviceTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		if (HasFatalFailure())
			return;
		savedCamera = Camera;
		ClearEffects(1);
		// The effect's model: a red quad of half side 1 facing +z.
		WriteFileBytes("red.bmp", SolidBmp(255, 0, 0));
		gx_writer::Writer w;
		w.FrameHead(gx_writer::FRAME, "quad", gx_writer::Identity());
		gx_writer::Material material;
		material.textureKind = gx_writer::TEXTURE_RAW;
		material.texture = "red.bmp";
		w.VisualHead(gx_writer::VISUAL)
			.Materials(gx_writer::MATERIALS_NEW, {material})
			.Mesh(gx_writer::MESH_BOXED, {gx_writer::Quad(1.0f)});
		w.End();
		const std::string bytes = w.Bytes();
		WriteFileBytes("quad.gx", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
		G3DFrame* model = renderer->CreateFrame("quad", PLAIN_EFFECT_MODEL);
		ASSERT_TRUE(G3DXFile::LoadGX("quad.gx", model));
		renderer->templateFrames[PLAIN_EFFECT_MODEL] = model;

		// A flat field of 8 x 8 cells (20 x 20 units), all seen.
		TerrainField = G3DField();
		TerrainField.width = 8;
		TerrainField.height = 8;
		TerrainField.fullBright = 1;
		TerrainField.vertexHeights.assign(81, 0.0f);
		TerrainField.heightGrid.assign(81, 0.0f);
		TerrainField.seen.assign(64, 1);
		TerrainField.inView.assign(64, 1);
		TerrainField.visibleRect[0] = TerrainField.visibleRect[1] = 0;
		TerrainField.visibleRect[2] = TerrainField.visibleRect[3] = 7;

		// Looking north at the effect's point from 5 units south of it.
		point[0] = static_cast<float>(CELL) * CELL_SIZE + CELL_CENTRE;
		point[2] = static_cast<float>(CELL) * CELL_SIZE + CELL_CENTRE;
		Camera.eye[0] = point[0], Camera.eye[1] = 0, Camera.eye[2] = point[2] + 5;
		Camera.lookAt[0] = point[0], Camera.lookAt[1] = 0, Camera.lookAt[2] = point[2];
		Camera.up[0] = 0, Camera.up[1] = 1, Camera.up[2] = 0;
		Camera.currentFieldOfView = CameraState::START_FIELD_OF_VIEW;
		Camera.nearPlane = 1;
		Camera.farPlane = 100;
	}
	void TearDown() override
	{
		DestroyAllObjects();
		ClearEffects(1);
		TerrainField = G3DField();
		Camera = savedCamera;
		RendererTest::TearDown();
	}

	std::uint32_t CentrePixel()
	{
		std::uint32_t width = 0;
		const std::vector<std::uint32_t> pixels = RenderSceneFrame(*renderer, width);
		return pixels.at(384u * width + 512u);
	}

	CameraState savedCamera;
	float point[3] = {0, 0, 0};
};

}  // namespace

TEST_F(ObjectEffectDeviceTest, ATimedEffectsVisualIsMadeDrawnAndGoesWithTheObject)
{
	EXPECT_FALSE(Reddish(CentrePixel()));

	auto* effect = new cObjectEffect;
	RegisterObject(effect);
	ASSERT_TRUE(effect->SpawnTimedEffect(420001, 420001, CELL, CELL, 1000, 3000));
	ASSERT_NE(effect->visual, nullptr);
	ASSERT_NE(effect->visual->rootFrame, nullptr);
	EXPECT_EQ(effect->visual->rootFrame->templateId, PLAIN_EFFECT_MODEL);
	EXPECT_EQ(effect->visual->parentFrame, ObjectHeaderFrame);
	EXPECT_FLOAT_EQ(effect->visual->position[0], point[0]);
	EXPECT_FLOAT_EQ(effect->visual->position[2], point[2]);

	// The first pass shows it; it draws in its model's colour.
	CentrePixel();
	EXPECT_TRUE(effect->visual->IsShown());
	const std::uint32_t drawn = CentrePixel();
	EXPECT_TRUE(Reddish(drawn)) << std::hex << drawn;

	// Removed and destroyed, the object takes its visual out of the scene.
	effect->removed = 1;
	DestroyAllObjects();
	EXPECT_FALSE(Reddish(CentrePixel()));
}
