// The liquid areas' frames on the real device: water and magma drawn over their visible
// cells and animated from frame to frame, ripples and wakes on every water area under them,
// the shared wave values advancing once per frame, foam spawning, and the 16-bit limit of
// the mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Render/Device/G3D.h"
#include "Render/Model/G3DXFile.h"
#include "Render/RenderTestSupport.h"
#include "World/FldWriter.h"
#include "World/Terrain/G3DField.h"
#include "World/Terrain/LiquidArea.h"
#include "World/View/TransformState.h"

namespace {

using fld_writer::Field;

constexpr std::uint32_t CLEAR = 0xFF000000;
constexpr std::uint32_t CLEAR_RGB = 0x000000;

// Looking down on the ground: cell (c, r) covers screen x 64c..64c+64 and y 48r..48r+48.
void TopView()
{
	const float m[16] = {1.0f / 20, 0, 0, -1, 0, 0, -1.0f / 20, 1, 0, 0, 0, 0.5f, 0, 0, 0, 1};
	ResetTransforms();
	SetProjection(m);
}

// Screen y follows the height steeply (20 units of the view a world unit) and the depth
// gently (keeping the top view's winding), so that waves of a few hundredths move the surface by pixels.
void HeightView(float level)
{
	const float m[16] = {1.0f / 20, 0, 0, -1, 0, 20, -0.2f, 0.25f - 20 * level, 0, 0, 0, 0.5f, 0, 0, 0, 1};
	ResetTransforms();
	SetProjection(m);
}

fld_writer::Liquid Area(std::int32_t type, std::vector<fld_writer::LiquidCell> cells, const std::string& material = fld_writer::MaterialChunk())
{
	fld_writer::Liquid l;
	l.type = type;
	l.cells = std::move(cells);
	l.material = material;
	return l;
}

class LiquidTest : public RendererTest {
protected:
	void Configure(G3DSettings&) override
	{
		// The renderer takes "ripple.bmp" at its start; the decal art is plain white.
		const std::vector<std::uint8_t> white(4 * 4 * 3, 0xFF);
		for (const char* name : {"ripple.bmp", "dirripple.bmp", "waterside.bmp"})
			WriteFileBytes(name, MakeBmp(4, 4, 24, white));
	}
	void SetUp() override
	{
		RendererTest::SetUp();
		if (HasFatalFailure())
			return;
		renderer->clearColor = CLEAR;
		LiquidShared = LiquidSharedState{};
		std::srand(1);
	}
	void TearDown() override
	{
		TerrainField = G3DField();
		LiquidShared = LiquidSharedState{};
		RendererTest::TearDown();
	}

	void Load(std::vector<fld_writer::Liquid> liquids, int width = 4, int height = 2)
	{
		Field f;
		f.width = width;
		f.height = height;
		f.liquids = std::move(liquids);
		const std::string bytes = fld_writer::Write(f);
		WriteFileBytes("map.fld", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
		ASSERT_TRUE(TerrainField.Load(L"map.fld"));
	}

	// One frame as the scene draws it: cull, then the terrain pass's liquids, then the
	// blended pass's water.
	std::vector<std::uint32_t> Frame(std::uint32_t tick)
	{
		renderer->frameTick = tick;
		renderer->ClearFrame();
		EXPECT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		renderer->Begin3D();
		renderer->SetRenderMode(5);
		TerrainField.CullLiquids();
		TerrainField.DrawOtherLiquids();
		TerrainField.DrawWater();
		renderer->EndFrame();
		std::vector<std::uint32_t> pixels = ReadBackBuffer(*renderer, &width);
		renderer->Present();
		return pixels;
	}
	std::uint32_t At(const std::vector<std::uint32_t>& pixels, std::int32_t x, std::int32_t y) const
	{
		return pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] & 0xFFFFFFu;
	}
	// The centre pixel of a cell in the top view.
	std::uint32_t CellPixel(const std::vector<std::uint32_t>& pixels, int column, int row) const
	{
		return At(pixels, 64 * column + 32, 48 * row + 24);
	}
	static std::size_t Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
	{
		std::size_t n = 0;
		for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
			n += a[i] != b[i] ? 1 : 0;
		return n;
	}

	std::uint32_t width = 0;
};

TEST_F(LiquidTest, WaterDrawsItsVisibleCellsAndItsWavesMoveBetweenFrames)
{
	Load({Area(LiquidArea::WATER, {{1, 0, 0, 0, 5.0f}, {2, 0, 0, 0, 5.0f}})});
	ASSERT_EQ(TerrainField.liquidCount, 1u);

	TopView();
	const std::vector<std::uint32_t> top = Frame(1000);
	EXPECT_NE(CellPixel(top, 1, 0), CLEAR_RGB);
	EXPECT_NE(CellPixel(top, 2, 0), CLEAR_RGB);
	for (const auto& [column, row] : std::vector<std::pair<int, int>>{{0, 0}, {3, 0}, {1, 1}, {2, 1}}) {
		SCOPED_TRACE(column * 10 + row);
		EXPECT_EQ(CellPixel(top, column, row), CLEAR_RGB);
	}

	// The surface rises and falls around its level by at most 0.03.
	HeightView(5.0f);
	const std::vector<std::uint32_t> first = Frame(2000);
	const std::vector<std::uint32_t> second = Frame(4000);
	const LiquidArea& area = TerrainField.liquids[0];
	for (std::uint32_t i = 0; i < area.vertexCount; ++i)
		EXPECT_NEAR(area.worldPositions[i * 4 + 1], 5.0f, 0.0301f);
	EXPECT_GT(Differing(first, second), 50u);
	std::size_t drawn = 0;
	for (std::uint32_t p : second)
		drawn += (p & 0xFFFFFFu) != CLEAR_RGB ? 1 : 0;
	EXPECT_GT(drawn, 1000u);
}

TEST_F(LiquidTest, MagmaDriftsWithItsFlowAndItsGlowCycles)
{
	Load({Area(LiquidArea::MAGMA, {{1, 0, 1.0f, 0, 0.0f}}), Area(LiquidArea::MAGMA, {{2, 0, 0, 0, 0.0f}})});
	ASSERT_EQ(TerrainField.liquidCount, 2u);
	TopView();
	const std::vector<std::uint32_t> bright = Frame(0);
	EXPECT_NE(CellPixel(bright, 1, 0), CLEAR_RGB);
	EXPECT_EQ(CellPixel(bright, 0, 0), CLEAR_RGB);

	// With flow (1, 0) the texture runs 1 a second and jumps back by 10 above 10; without
	// flow it stays within 0.02 of where it started.
	const LiquidArea& flowing = TerrainField.liquids[0];
	const LiquidArea& still = TerrainField.liquids[1];
	const float u0 = flowing.uvBase[0];
	std::vector<std::uint32_t> greens;
	std::uint32_t tick = 0;
	for (int step = 1; step <= 160; ++step) {
		tick += 100;
		renderer->frameTick = tick;
		TerrainField.CullLiquids();
		TerrainField.DrawOtherLiquids();
		greens.push_back((flowing.vertices[0].colour >> 8) & 0xFF);
		EXPECT_LE(flowing.vertices[0].u, 10.0f);
		for (std::uint32_t i = 0; i < still.vertexCount; ++i) {
			EXPECT_NEAR(still.vertices[i].u, still.uvBase[i * 2], 0.0201f);
			EXPECT_NEAR(still.vertices[i].v, still.uvBase[i * 2 + 1], 0.0201f);
		}
	}
	// 160 steps of 0.1 s after the step at 0: u0 + 16 less one jump of 10.
	EXPECT_NEAR(flowing.vertices[0].u, u0 + 16.0f - 10.0f, 0.01f);
	// Green (and blue) walk 255 -> 95 in steps of 2, then back up.
	EXPECT_EQ(greens.front(), 251u);  // the first drawn frame took 253
	const auto lowest = std::min_element(greens.begin(), greens.end());
	EXPECT_EQ(*lowest, 95u);
	EXPECT_EQ(*std::next(lowest), 97u);
	EXPECT_EQ(flowing.vertices[0].colour & 0xFF, (flowing.vertices[0].colour >> 8) & 0xFF);

	// The glow shows: the cell is dimmer in green than at the start.
	TopView();
	const std::vector<std::uint32_t> dim = Frame(tick + 100);
	EXPECT_NE(CellPixel(dim, 1, 0), CellPixel(bright, 1, 0));

	// Magma is drawn by the terrain pass only, and nothing is drawn with "mapDynamic" off.
	renderer->ClearFrame();
	ASSERT_TRUE(renderer->BeginFrame());
	renderer->Begin3D();
	TerrainField.CullLiquids();
	TerrainField.DrawWater();
	renderer->EndFrame();
	EXPECT_EQ(CellPixel(ReadBackBuffer(*renderer, &width), 1, 0), CLEAR_RGB);
	renderer->Present();
	Config.mapDynamic = false;
	EXPECT_EQ(CellPixel(Frame(tick + 200), 1, 0), CLEAR_RGB);
}

TEST_F(LiquidTest, RipplesAndWakesShowOnEveryWaterAreaUnderThem)
{
	// Two shallow areas side by side (the surfaces fade out at the shore: alpha 0) and a
	// decal centred in the first, reaching into the second.
	Load({Area(LiquidArea::WATER, {{1, 0, 0, 0, 0}}), Area(LiquidArea::WATER, {{2, 0, 0, 0, 0}})});
	ASSERT_EQ(TerrainField.liquidCount, 2u);
	TopView();
	const std::vector<std::uint32_t> plain = Frame(1000);

	struct Case {
		const char* name;
		bool wake;
	};
	for (const Case& c : {Case{"ripple", false}, Case{"wake", true}}) {
		SCOPED_TRACE(c.name);
		if (c.wake) {
			const RotatedDecal wake{4.9f, 1.25f, 2.0f, 0xFFFFFFFF, 0.0f, 1.0f};
			TerrainField.QueueLiquidWake(wake);
			EXPECT_EQ(TerrainField.wakeCount, 1u);
		} else {
			const DiscDecal ripple{4.9f, 0.0f, 1.25f, 2.0f, 0xFFFFFFFF};
			TerrainField.QueueLiquidRipple(ripple);
			EXPECT_EQ(TerrainField.rippleCount, 1u);
		}
		const std::vector<std::uint32_t> shown = Frame(1100);
		for (int column : {1, 2}) {
			SCOPED_TRACE(column);
			const std::uint32_t before = CellPixel(plain, column, 0) & 0xFF;
			EXPECT_GT(CellPixel(shown, column, 0) & 0xFF, before + 100);
		}
		EXPECT_EQ(CellPixel(shown, 0, 0), CLEAR_RGB);
		EXPECT_EQ(CellPixel(shown, 3, 0), CLEAR_RGB);
		// Drawn for this frame, then gone.
		EXPECT_EQ(TerrainField.rippleCount, 0u);
		EXPECT_EQ(TerrainField.wakeCount, 0u);
	}

	// A decal over dry ground is never queued; with "mapDynamic" off the queue keeps its
	// entries up to its limit.
	const DiscDecal dry{1.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFF};
	TerrainField.QueueLiquidRipple(dry);
	EXPECT_EQ(TerrainField.rippleCount, 0u);
	Config.mapDynamic = false;
	const RotatedDecal wake{4.0f, 1.0f, 1.0f, 0xFFFFFFFF, 0.0f, 1.0f};
	for (int i = 0; i < 200; ++i)
		TerrainField.QueueLiquidWake(wake);
	Frame(1200);
	EXPECT_EQ(TerrainField.wakeCount, G3DField::RIPPLE_QUEUE_CAPACITY);
}

TEST_F(LiquidTest, TheSharedWaveValuesAdvanceOncePerFrameWhateverTheAreaCount)
{
	Load({Area(LiquidArea::WATER, {{0, 0, 0, 0, 1}}), Area(LiquidArea::WATER, {{2, 0, 0, 0, 1}}),
		Area(LiquidArea::MAGMA, {{3, 1, 0, 0, 1}})});
	ASSERT_EQ(TerrainField.liquidCount, 3u);
	TopView();
	Frame(1000);
	EXPECT_FLOAT_EQ(LiquidShared.clock, 1.0f);
	const float timer = LiquidShared.waveTimer;
	Frame(1500);
	EXPECT_FLOAT_EQ(LiquidShared.clock, 1.5f);
	if (timer > 5.0f) {
		EXPECT_FLOAT_EQ(LiquidShared.waveTimer, timer - 5.0f);
	}
	// Every area keeps its own step.
	for (const LiquidArea& area : TerrainField.liquids)
		EXPECT_EQ(area.lastTick, 1500u);
}

TEST_F(LiquidTest, FoamStreaksOfThreeEmittersSpawnMoreThan1666MsApart)
{
	fld_writer::Liquid water = Area(LiquidArea::WATER, {{1, 0, 0, 0, 5.0f}, {2, 0, 0, 0, 5.0f}});
	water.emitters = {{0, 1, 5, 5, 1}, {90, 1, 5, 5, 1}, {180, 1, 5, 5, 1}};
	Load({water});
	LiquidArea& area = TerrainField.liquids[0];
	ASSERT_EQ(area.particles.size(), 6u);
	for (LiquidParticle& p : area.particles)
		p.age = 1.0f;  // the streaks started at load are let go

	std::vector<std::uint32_t> spawns;
	for (std::uint32_t tick = 0; tick <= 6000; tick += 100) {
		const auto free = [&] {
			return std::count_if(area.particles.begin(), area.particles.end(), [](const LiquidParticle& p) { return p.age >= 1.0f; });
		};
		const auto before = free();
		area.Animate(tick);
		if (free() < before)
			spawns.push_back(tick);
	}
	ASSERT_GE(spawns.size(), 3u);
	for (std::size_t i = 1; i < spawns.size(); ++i)
		EXPECT_EQ(spawns[i] - spawns[i - 1], 1700u);
}

TEST_F(LiquidTest, AGridWhoseCornersOverrunSixteenBitIndicesIsRefused)
{
	// One water cell (version with cell records and the built-in material).
	std::vector<std::uint8_t> bytes(4 + 4 + 32 + 16, 0);
	bytes[4] = 1;
	struct Case {
		std::int32_t side;
		LiquidArea::ReadResult expected;
	};
	for (const Case& c : {Case{255, LiquidArea::ReadResult::Kept}, Case{256, LiquidArea::ReadResult::Dropped}}) {
		SCOPED_TRACE(c.side);
		G3DXFile file;
		file.SetBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
		LiquidFieldView view;
		view.width = c.side;
		view.height = c.side;
		LiquidArea area;
		EXPECT_EQ(area.Read(file, 0x20001116, view), c.expected);
	}
}

}  // namespace
