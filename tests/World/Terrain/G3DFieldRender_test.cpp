// The terrain drawn on the real device and read back: its texture layers where the layer
// words put them, the projected object shadow under its caster, light decals over their
// circle, nothing while no cell is in view; the culling of the projected corners; the queue
// limit; and the refusal of buffers whose vertex numbers would pass 16 bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Render/Device/G3D.h"
#include "Render/Device/G3DVertexBuffer.h"
#include "Render/G3DShadowPickTestSupport.h"
#include "Render/Images/G3DTexture.h"
#include "Render/RenderTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "World/View/Camera.h"
#include "World/FldWriter.h"
#include "World/Terrain/G3DField.h"
#include "World/WorldDeviceSupport.h"

namespace {

using fld_writer::Field;

constexpr std::uint32_t RED = 0xFF0000;
constexpr std::uint32_t BLUE = 0x0000FF;
constexpr std::uint32_t LAYER0_RED = 0x80808000u;       // layer 0: material 0
constexpr std::uint32_t LAYER1_BLUE = 0x80800100u;      // and layer 1: material 1 above it
constexpr std::uint32_t LAYER1_BLUE_OPAQUE = 0x80804100u;
constexpr std::uint32_t NO_LAYER = 0x80808080u;

std::uint32_t Grey(std::uint32_t rgb) { return rgb & 0xFF; }

class FieldRenderTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		if (HasFatalFailure())
			return;
		renderer->specialEffects = true;
		WriteFileBytes("red.bmp", SolidBmp(255, 0, 0));
		WriteFileBytes("blue.bmp", SolidBmp(0, 0, 255));
		WriteFileBytes("white.bmp", SolidBmp(255, 255, 255));
		WriteFileBytes("grey.bmp", SolidBmp(0x40, 0x40, 0x40));
		WriteFileBytes("disc.bmp", DiscBmp());
		savedCamera = Camera;
	}
	void TearDown() override
	{
		for (G3DFrame* frame : casters)
			renderer->ReleaseFrame(frame);
		for (G3DTexture* texture : textures)
			renderer->ReleaseTexture(texture);
		TerrainField = G3DField();
		Camera = savedCamera;
		RendererTest::TearDown();
	}

	// A flat field of w x h cells drawn at full light.
	bool Load(const Field& f)
	{
		const std::string bytes = fld_writer::Write(f);
		WriteFileBytes("map.fld", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
		TerrainField.fullBright = 1;
		return TerrainField.Load(L"map.fld");
	}
	static Field Flat(int w, int h, const std::string& texture)
	{
		Field f;
		f.width = w;
		f.height = h;
		f.materials = {fld_writer::MaterialChunk(texture)};
		return f;
	}

	// The camera above the middle of the field, looking down at it from the +z side.
	static void LookAtField(float cx, float cz, float height)
	{
		Camera.lookAt[0] = cx;
		Camera.lookAt[1] = 0;
		Camera.lookAt[2] = cz;
		Camera.eye[0] = cx;
		Camera.eye[1] = height;
		Camera.eye[2] = cz + height * 0.3f;
		Camera.up[0] = 0;
		Camera.up[1] = 1;
		Camera.up[2] = 0;
		Camera.currentFieldOfView = CameraState::START_FIELD_OF_VIEW;
		Camera.nearPlane = 1;
		Camera.farPlane = 400;
	}

	G3DTexture* Texture(const char* name)
	{
		G3DTexture* texture = renderer->LoadTexture(name);
		textures.push_back(texture);
		return texture;
	}

	// One frame of the scene cleared to black, read back.
	std::vector<std::uint32_t> Scene()
	{
		return RenderSceneFrame(*renderer, width);
	}

	// The pixel a world point lands on with this frame's view-projection.
	std::uint32_t At(const std::vector<std::uint32_t>& pixels, float x, float y, float z) const
	{
		return PixelAtWorldPoint(*renderer, pixels, width, x, y, z);
	}
	std::uint32_t AtCell(const std::vector<std::uint32_t>& pixels, int column, int row) const
	{
		return At(pixels, (column + 0.5f) * 2.5f, 0.0f, (row + 0.5f) * 2.5f);
	}

	std::uint32_t width = 0;
	std::vector<G3DFrame*> casters;
	std::vector<G3DTexture*> textures;
	CameraState savedCamera;
};

}  // namespace

TEST_F(FieldRenderTest, TwoTextureLayersShowWhereTheLayerWordsPutThem)
{
	// 8 x 8 cells; the right half carries a blue second layer, opaque in the lower rows; one
	// cell has no layer at all.
	Field f = Flat(8, 8, "red.bmp");
	f.materials.push_back(fld_writer::MaterialChunk("blue.bmp"));
	f.materialLayers = {0, 1};
	f.layerMask = 0x3;
	f.layerWords.assign(64, LAYER0_RED);
	for (int r = 0; r < 8; ++r)
		for (int c = 4; c < 8; ++c)
			f.layerWords[static_cast<std::size_t>(r * 8 + c)] = r < 4 ? LAYER1_BLUE : LAYER1_BLUE_OPAQUE;
	f.layerWords[2 * 8 + 1] = NO_LAYER;
	ASSERT_TRUE(Load(f));
	LookAtField(10, 10, 60);

	const auto pixels = Scene();
	EXPECT_EQ(AtCell(pixels, 1, 1), RED);
	EXPECT_EQ(AtCell(pixels, 2, 6), RED);
	EXPECT_EQ(AtCell(pixels, 5, 1), BLUE);
	EXPECT_EQ(AtCell(pixels, 6, 6), BLUE);
	EXPECT_EQ(AtCell(pixels, 1, 2), 0u);  // no layer: nothing drawn

	// Every in-view cell is listed once under each material drawn on it; below an opaque
	// layer the red one is left out.
	const G3DField& field = TerrainField;
	ASSERT_EQ(field.inView, std::vector<std::uint8_t>(64, 1));
	EXPECT_EQ(field.materialCellCount[1], 32u);
	EXPECT_EQ(field.materialCellCount[0], 64u - 1u - 16u);
	const auto listed = [&](std::uint32_t m, std::uint32_t cell) {
		for (std::uint32_t i = 0; i < field.materialCellCount[m]; ++i)
			if (field.materialCells[m][i] == cell)
				return true;
		return false;
	};
	EXPECT_TRUE(listed(0, 1 * 8 + 5));
	EXPECT_FALSE(listed(0, 6 * 8 + 6));
	EXPECT_FALSE(listed(0, 2 * 8 + 1));
}

TEST_F(FieldRenderTest, AProjectedShadowDarkensTheGroundUnderItsCaster)
{
	ASSERT_EQ(renderer->shadowQuality, 4);
	ASSERT_TRUE(Load(Flat(8, 8, "white.bmp")));
	LookAtField(10, 10, 60);
	// A box on the ground at (7, 7): its shadow is drawn into the target in the first frame
	// and laid on the ground in the next, when the box is gone from the view.
	const float lo[3] = {6.0f, 0.0f, 6.0f};
	const float hi[3] = {8.0f, 1.0f, 8.0f};
	G3DFrame* caster = renderer->CreateFrame("caster", -1);
	ObjectHeaderFrame->AddChild(caster);
	const shadowpick::BoxShadow box = shadowpick::MakeBoxShadow(lo, hi);
	shadowpick::AddVisual(caster,
		shadowpick::MakeMesh(*renderer, box.vertices, box.indices, box.vertices, box.indices, box.normals),
		shadowpick::MakeSet(*renderer, 0));
	shadowpick::SetBox(caster, lo, hi);
	Scene();
	renderer->ReleaseFrame(caster);

	const auto pixels = Scene();
	const std::uint32_t under = At(pixels, 7.0f, 0.0f, 7.0f);
	const std::uint32_t away = At(pixels, 15.0f, 0.0f, 15.0f);
	EXPECT_EQ(away, 0xFFFFFFu);
	EXPECT_LT(Grey(under), 180u) << std::hex << under;
	EXPECT_GT(Grey(under), 40u) << std::hex << under;
}

TEST_F(FieldRenderTest, ALightDecalLightsItsCircleSmallerWhenItStandsAboveTheGround)
{
	struct Case {
		float y;
		float radius;
		float litAt;     // a distance from the centre that is lit, or < 0
		float darkAt;    // one that is not
	};
	// The disc texture is white to 15/16 of its radius.
	const Case cases[] = {
		{G3DField::DECAL_NO_HEIGHT, 5.0f, 4.3f, 5.4f},
		{3.0f, 5.0f, 3.0f, 4.3f},  // 3 above the ground: a disc of radius 4
		{3.0f, 3.0f, -1.0f, 0.0f},  // not above its height: nothing
	};
	ASSERT_TRUE(Load(Flat(8, 8, "grey.bmp")));
	TerrainField.decalTextures[G3DField::DECAL_LIGHT] = Texture("disc.bmp");
	LookAtField(10, 10, 60);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.radius);
		SCOPED_TRACE(c.y);
		TerrainField.QueueLight({10.0f, c.y, 10.0f, c.radius, 0xFF808080u});
		const auto pixels = Scene();
		EXPECT_EQ(TerrainField.lightDecalCount, 0u);  // emptied after the frame
		// The grey of the ground (as the texture format keeps it) far from the light.
		const std::uint32_t ground = At(pixels, 3.0f, 0.0f, 3.0f);
		EXPECT_NEAR(Grey(ground), 0x40u, 4u);
		if (c.litAt >= 0) {
			EXPECT_EQ(At(pixels, 10.0f + c.litAt, 0.0f, 10.0f), ground + 0x808080u);
		}
		EXPECT_EQ(At(pixels, 10.0f + c.darkAt, 0.0f, 10.0f), ground);
		// Along the diagonal, inside the covered cells but beyond the circle.
		EXPECT_EQ(At(pixels, 14.0f, 0.0f, 14.0f), ground);
	}

	// Without the special effects the lights are not drawn.
	renderer->specialEffects = false;
	TerrainField.QueueLight({10.0f, G3DField::DECAL_NO_HEIGHT, 10.0f, 5.0f, 0xFF808080u});
	const auto plain = Scene();
	EXPECT_EQ(At(plain, 10.0f, 0.0f, 10.0f), At(plain, 3.0f, 0.0f, 3.0f));
}

TEST_F(FieldRenderTest, DecalsOfFarMoreQuadsThanCellsAreAllDrawnAndBrokenOnesSkipped)
{
	// One cell, so that the cell index buffer holds one quad: every decal still adds its light.
	ASSERT_TRUE(Load(Flat(1, 1, "grey.bmp")));
	TerrainField.decalTextures[G3DField::DECAL_LIGHT] = Texture("white.bmp");
	LookAtField(1.25f, 1.25f, 8);
	const float nan = std::numeric_limits<float>::quiet_NaN();
	for (int i = 0; i < 3; ++i)
		TerrainField.QueueLight({1.25f, G3DField::DECAL_NO_HEIGHT, 1.25f, 2.0f, 0xFF202020u});
	// Far away, no number, no radius: nothing; a huge radius covers the cell.
	TerrainField.QueueLight({1.0e30f, G3DField::DECAL_NO_HEIGHT, 1.0e30f, 2.0f, 0xFF808080u});
	TerrainField.QueueLight({nan, G3DField::DECAL_NO_HEIGHT, 1.0f, 2.0f, 0xFF808080u});
	TerrainField.QueueLight({1.0f, G3DField::DECAL_NO_HEIGHT, 1.0f, nan, 0xFF808080u});
	TerrainField.QueueLight({1.0f, G3DField::DECAL_NO_HEIGHT, 1.0f, 0.0f, 0xFF808080u});
	TerrainField.QueueLight({1.0f, G3DField::DECAL_NO_HEIGHT, 1.0f, 1.0e30f, 0xFF202020u});
	const auto pixels = Scene();
	const std::uint32_t lit = At(pixels, 1.25f, 0.0f, 1.25f);
	// Four lights of 0x20 over the ground's grey of about 0x40.
	EXPECT_NEAR(Grey(lit), 0x40u + 4 * 0x20u, 4u) << std::hex << lit;
	EXPECT_EQ(lit, Grey(lit) * 0x010101u);
}

TEST_F(FieldRenderTest, NothingIsDrawnWhileNoCellIsInView)
{
	ASSERT_TRUE(Load(Flat(8, 8, "white.bmp")));
	TerrainField.decalTextures[G3DField::DECAL_LIGHT] = Texture("white.bmp");
	TerrainField.decalTextures[G3DField::DECAL_SELECT_MARK] = Texture("white.bmp");
	// Looking away from the field, which lies behind the eye.
	Camera.eye[0] = 10, Camera.eye[1] = 5, Camera.eye[2] = 40;
	Camera.lookAt[0] = 10, Camera.lookAt[1] = 5, Camera.lookAt[2] = 80;
	const auto before = Scene();
	for (std::int32_t side : TerrainField.visibleRect)
		EXPECT_EQ(side, -1);
	EXPECT_EQ(before.at(384 * 1024 + 512), 0u);

	// Even cells marked in view from before are not drawn on through the -1 rectangle.
	std::fill(TerrainField.inView.begin(), TerrainField.inView.end(), std::uint8_t{1});
	TerrainField.QueueLight({1.0f, G3DField::DECAL_NO_HEIGHT, 1.0f, 3.0f, 0xFFFFFFFFu});
	TerrainField.QueueSelectMark({1.0f, 0.0f, 1.0f, 3.0f, 0xFFFFFFFFu});
	// (The overlays over the world, the minimap among them, are drawn as before.)
	EXPECT_TRUE(Scene() == before);
}

TEST_F(FieldRenderTest, TheVisibleCornersMarkTheirCellsAndTheRectangleOnlyWhenTheViewChanges)
{
	ASSERT_TRUE(Load(Flat(4, 4, "white.bmp")));
	G3DField& field = TerrainField;
	// An orthographic view of world x in [x0, x1] and z in [z0, z1] (z down the screen).
	const auto view = [&](float x0, float x1, float z0, float z1) {
		float* m = renderer->viewProjection;
		std::memset(m, 0, 16 * sizeof(float));
		m[0] = 2.0f / (x1 - x0);
		m[3] = -(x1 + x0) / (x1 - x0);
		m[6] = -2.0f / (z1 - z0);
		m[7] = (z1 + z0) / (z1 - z0);
		m[11] = 0.5f;
		m[15] = 1.0f;
	};
	struct Case {
		float x0, x1, z0, z1;
		std::int32_t rect[4];
		std::uint32_t inViewCount;
	};
	const Case cases[] = {
		{-1, 11, -1, 11, {0, 0, 3, 3}, 16},
		{-1, 11, 9, 11, {0, 3, 3, 3}, 4},     // the last corner row shows the last cell row
		{0, 10, 9, 11, {0, 3, 3, 3}, 4},      // corners on the screen's edge are not visible
		{3, 4, 3, 4, {-1, -1, -1, -1}, 0},    // between the corners: none visible
		{20, 30, 20, 30, {-1, -1, -1, -1}, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.x0);
		SCOPED_TRACE(c.z0);
		view(c.x0, c.x1, c.z0, c.z1);
		field.UpdateVisibleCells(true);
		EXPECT_EQ(std::vector<std::int32_t>(field.visibleRect, field.visibleRect + 4), std::vector<std::int32_t>(c.rect, c.rect + 4));
		std::uint32_t count = 0;
		for (std::uint8_t v : field.inView)
			count += v;
		EXPECT_EQ(count, c.inViewCount);
	}

	// A still camera reuses everything.
	view(-1, 11, -1, 11);
	field.UpdateVisibleCells(true);
	const std::vector<float> projected = field.projected;
	view(20, 30, 20, 30);
	field.UpdateVisibleCells(false);
	EXPECT_EQ(field.projected, projected);
	EXPECT_EQ(field.visibleRect[2], 3);
	EXPECT_EQ(field.materialCellCount[0], 16u);
}

TEST_F(FieldRenderTest, EveryQueueKeeps167EntriesAFrame)
{
	G3DField& field = TerrainField;
	using DiscPush = void (G3DField::*)(const DiscDecal&);
	const std::pair<DiscPush, const std::uint32_t*> discs[] = {
		{&G3DField::QueueLight, &field.lightDecalCount},
		{&G3DField::QueueShadow, &field.shadowDecalCount},
		{&G3DField::QueueSelectMark, &field.selectMarkDecalCount},
		{&G3DField::QueueAura1, &field.auraDecalCount[0]},
		{&G3DField::QueueAura2, &field.auraDecalCount[1]},
		{&G3DField::QueueAura3, &field.auraDecalCount[2]},
	};
	for (std::uint32_t i = 1; i <= 168; ++i) {
		for (const auto& queue : discs)
			(field.*queue.first)(DiscDecal{static_cast<float>(i), 0, 0, 1, 0});
		field.QueueMark(RotatedDecal{static_cast<float>(i), 0, 1, 0, 0, 1});
	}
	for (const auto& queue : discs)
		EXPECT_EQ(*queue.second, 167u);
	EXPECT_EQ(field.lightDecals[166].x, 167.0f);
	EXPECT_EQ(field.auraDecals[2][166].x, 167.0f);
	EXPECT_EQ(field.markDecalCount, 167u);
	EXPECT_EQ(field.markDecals[166].x, 167.0f);

	field.ResetDecalQueues();
	for (const auto& queue : discs)
		EXPECT_EQ(*queue.second, 0u);
	EXPECT_EQ(field.markDecalCount, 0u);
}

TEST_F(FieldRenderTest, AWakeOverTwoLiquidAreasIsQueuedTwiceAndOutsideThemNever)
{
	Field f = Flat(4, 4, "white.bmp");
	fld_writer::Liquid a;
	a.cells = {{1, 1, 0, 0, 1.0f}};
	fld_writer::Liquid b;
	b.cells = {{1, 1, 0, 0, 1.0f}, {2, 1, 0, 0, 1.0f}};
	f.liquids = {a, b};
	ASSERT_TRUE(Load(f));
	G3DField& field = TerrainField;
	ASSERT_EQ(field.liquidCount, 2u);
	field.QueueLiquidWake({3.0f, 3.0f, 1, 0, 0, 1});   // cell (1, 1): both areas
	field.QueueLiquidWake({6.0f, 3.0f, 1, 0, 0, 1});   // cell (2, 1): the second
	field.QueueLiquidWake({1.0f, 1.0f, 1, 0, 0, 1});   // no liquid
	field.QueueLiquidWake({-3.0f, 3.0f, 1, 0, 0, 1});  // outside the field
	EXPECT_EQ(field.wakeCount, 3u);
	// The liquids empty the wakes when they draw them, not the decal reset.
	field.ResetDecalQueues();
	EXPECT_EQ(field.wakeCount, 3u);
}

TEST_F(FieldRenderTest, BuffersAreRefusedWhenQuadVertexNumbersWouldPass16Bits)
{
	struct Case {
		std::int32_t w, h;
		bool built;
	};
	for (const Case c : {Case{128, 128, true}, Case{129, 128, false}, Case{3, 2, true}}) {
		SCOPED_TRACE(c.w);
		G3DField field;
		field.width = c.w;
		field.height = c.h;
		field.BuildBuffers();
		ASSERT_EQ(field.cellIndexBuffer != nullptr, c.built);
		ASSERT_EQ(field.terrainVertexBuffer != nullptr, c.built);
		if (!c.built)
			continue;
		const std::uint32_t n = static_cast<std::uint32_t>(c.w * c.h) * 6;
		ASSERT_EQ(field.cellIndexBuffer->Capacity(), n);
		const std::uint16_t* i = field.cellIndexBuffer->Data();
		const std::uint16_t last = static_cast<std::uint16_t>((c.w * c.h - 1) * 4);
		EXPECT_EQ(std::vector<std::uint16_t>(i + n - 6, i + n),
			(std::vector<std::uint16_t>{last, static_cast<std::uint16_t>(last + 1), static_cast<std::uint16_t>(last + 2),
				static_cast<std::uint16_t>(last + 2), static_cast<std::uint16_t>(last + 1), static_cast<std::uint16_t>(last + 3)}));
		EXPECT_EQ(field.terrainVertexBuffer->Capacity(), G3DField::TERRAIN_VERTEX_CAPACITY);
	}
}
