// The fog of war: the falloff and line-of-sight tables, the seen cells and target light of
// sight sources on flat ground and behind a wall, the source list's limit, the radius cut,
// the fading of the drawn light, the minimap fog texels and texture, and the visibility
// queries by cell and by point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Render/Device/G3D.h"
#include "Render/Images/G3DPixelConvert.h"
#include "Render/Images/G3DTexture.h"
#include "Render/RenderTestSupport.h"
#include "World/Model/EffectResources.h"
#include "World/Terrain/FogOfWar.h"
#include "World/Terrain/G3DField.h"

namespace {

constexpr std::uint8_t BASE = 10;

// A flat field of w x h cells without a mesh: what the fog computation reads and writes.
G3DField FlatField(int w, int h)
{
	G3DField field;
	field.width = w;
	field.height = h;
	const std::size_t vertices = static_cast<std::size_t>(w + 1) * static_cast<std::size_t>(h + 1);
	field.vertexHeights.assign(vertices, 0.0f);
	field.baseLight.assign(vertices, BASE);
	field.targetLight.assign(vertices, BASE);
	field.currentLight.assign(vertices, BASE);
	field.seen.assign(static_cast<std::size_t>(w * h), 0);
	field.inView.assign(static_cast<std::size_t>(w * h), 1);
	return field;
}

bool Seen(const G3DField& field, int column, int row)
{
	return field.seen[static_cast<std::size_t>(row * field.width + column)] != 0;
}

std::uint8_t Light(const G3DField& field, int column, int row)
{
	return field.targetLight[static_cast<std::size_t>(row * (field.width + 1) + column)];
}

// A source in the middle of a cell's first quarter (sub-position 0).
void AddInCell(G3DField& field, int column, int row, std::int32_t sight, float eye = 0.0f)
{
	field.AddSightSource(column * 2.5f + 0.5f, row * 2.5f + 0.5f, sight, eye);
}

}  // namespace

TEST(SightFalloff, FullAtTheCentreHalfAtTheRadiusNothingBeyond)
{
	for (std::int32_t r = 1; r <= fog::MAX_RADIUS; ++r) {
		SCOPED_TRACE(r);
		EXPECT_EQ(fog::FalloffValue(0.0, r), 255u);
		EXPECT_EQ(fog::FalloffValue(r, r), 127u);
		EXPECT_EQ(fog::FalloffValue(r + 0.01, r), 0u);
	}
	// The table holds the falloff at each vertex of the window, the source a quarter cell in.
	struct Case {
		std::int32_t r, s, i, k;
		double dx, dz;
	};
	const Case cases[] = {
		{1, 0, 0, 0, 0.25, 0.25}, {1, 0, 1, 0, 0.75, 0.25}, {1, 3, 0, 0, 0.75, 0.75},
		{4, 0, 3, 3, 0.25, 0.25}, {4, 1, 0, 3, 3.75, 0.25}, {11, 2, 20, 10, 9.75, 0.75},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.r << " " << c.s << " " << c.i << " " << c.k);
		EXPECT_EQ(fog::Falloff(c.r, c.s, c.i, c.k), fog::FalloffValue(std::hypot(c.dx, c.dz), c.r));
	}
	EXPECT_EQ(fog::Falloff(1, 0, 0, 0), 249u);
	EXPECT_EQ(fog::Falloff(1, 0, 1, 1), 0u);  // the far corner of a one-cell window lies beyond the radius
	EXPECT_EQ(fog::Falloff(0, 0, 0, 0), 0u);
	EXPECT_EQ(fog::Falloff(12, 0, 0, 0), 0u);
	EXPECT_EQ(fog::Falloff(2, 0, 4, 0), 0u);
}

TEST(LineOfSight, AnObstacleHidesWhatLiesStraightBehindItOnly)
{
	struct Case {
		std::int32_t a, b, c, d;
		bool hidden;
	};
	const Case cases[] = {
		{-2, 0, -3, 0, true},    // straight behind, north
		{-2, 0, -1, 0, false},   // in front of it
		{-2, 0, -2, 0, false},   // never itself
		{0, 2, 0, 3, true},      // straight behind, east
		{0, 2, 0, 1, false},
		{0, -2, 0, -5, true},    // west
		{2, 2, 4, 4, true},      // on the diagonal
		{2, 2, 4, -4, false},    // the other side
		{-2, 1, -3, 0, false},   // a column of targets behind another column
		{-2, 0, -3, 1, false},   // the line only touches the obstacle's corner
		{-1, 0, -10, 1, true},
		{11, 0, 12, 0, false},   // offsets beyond the table
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c << " " << c.d);
		EXPECT_EQ(fog::HiddenBehind(c.a, c.b, c.c, c.d), c.hidden);
	}
}

TEST(FogOfWar, ALoneSightZeroSourceLightsItsCornersByAQuarterAndSeesNothing)
{
	G3DField field = FlatField(8, 8);
	AddInCell(field, 3, 3, 0);
	field.UpdateFog();
	EXPECT_EQ(Light(field, 3, 3), std::max<std::uint32_t>(BASE, fog::Falloff(1, 0, 0, 0) / 4));
	EXPECT_EQ(Light(field, 4, 3), fog::Falloff(1, 0, 1, 0) / 4);
	EXPECT_EQ(Light(field, 3, 4), fog::Falloff(1, 0, 0, 1) / 4);
	EXPECT_EQ(Light(field, 4, 4), BASE);  // beyond the radius: its falloff is 0
	EXPECT_FALSE(Seen(field, 3, 3));      // one corner is unlit
	EXPECT_EQ(Light(field, 2, 2), BASE);
	EXPECT_EQ(field.sightSourceCount, 0u);
}

TEST(FogOfWar, ASightEightSourceSeesItsWindowWithinTheRadius)
{
	G3DField field = FlatField(16, 16);
	AddInCell(field, 8, 8, 9);  // sight 8, pushed as 9: radius 4
	field.UpdateFog();
	int seenCount = 0;
	for (int row = 0; row < 16; ++row) {
		for (int column = 0; column < 16; ++column) {
			SCOPED_TRACE(testing::Message() << column << ", " << row);
			const int i = column - 5;
			const int k = row - 5;
			const bool inWindow = i >= 0 && k >= 0 && i < 7 && k < 7;
			const bool expected = inWindow && fog::Falloff(4, 0, i, k) != 0 && fog::Falloff(4, 0, i + 1, k) != 0
				&& fog::Falloff(4, 0, i, k + 1) != 0 && fog::Falloff(4, 0, i + 1, k + 1) != 0;
			EXPECT_EQ(Seen(field, column, row), expected);
			seenCount += expected ? 1 : 0;
		}
	}
	EXPECT_GT(seenCount, 20);
	EXPECT_LT(seenCount, 49);
	// Inner vertices see four cells and take the whole falloff; a window corner sees one.
	EXPECT_EQ(Light(field, 8, 8), fog::Falloff(4, 0, 3, 3));
	EXPECT_EQ(Light(field, 5, 8), std::max<std::uint32_t>(BASE, fog::Falloff(4, 0, 0, 3) / 3));
}

TEST(FogOfWar, AWallHidesTheCellsBehindItButStaysSeen)
{
	G3DField open = FlatField(16, 16);
	AddInCell(open, 8, 8, 9);
	open.UpdateFog();

	G3DField walled = FlatField(16, 16);
	for (int column = 7; column <= 9; ++column)
		walled.vertexHeights[static_cast<std::size_t>(6 * 17 + column)] = 10.0f;  // the row two cells north
	AddInCell(walled, 8, 8, 9);
	walled.UpdateFog();

	EXPECT_TRUE(Seen(open, 8, 5));
	EXPECT_FALSE(Seen(walled, 8, 5));
	EXPECT_TRUE(Seen(walled, 8, 6));
	EXPECT_TRUE(Seen(walled, 8, 7));
	EXPECT_TRUE(Seen(walled, 8, 10));

	// With the eye above the wall it hides nothing.
	G3DField high = FlatField(16, 16);
	high.vertexHeights = walled.vertexHeights;
	AddInCell(high, 8, 8, 9, 20.0f);
	high.UpdateFog();
	EXPECT_EQ(high.seen, open.seen);
}

TEST(FogOfWar, OverlappingSourcesKeepTheLargerLightNotTheSum)
{
	G3DField once = FlatField(16, 16);
	AddInCell(once, 8, 8, 9);
	once.UpdateFog();
	G3DField twice = FlatField(16, 16);
	AddInCell(twice, 8, 8, 9);
	AddInCell(twice, 8, 8, 9);
	AddInCell(twice, 8, 8, 0);
	twice.UpdateFog();
	EXPECT_EQ(twice.targetLight, once.targetLight);
	EXPECT_EQ(twice.seen, once.seen);
}

TEST(FogOfWar, TheListIsConsumedAndAFrameWithoutSourcesFallsBackToTheStaticLight)
{
	G3DField field = FlatField(16, 16);
	AddInCell(field, 8, 8, 9);
	field.UpdateFog();
	ASSERT_TRUE(Seen(field, 8, 8));
	field.UpdateFog();
	EXPECT_EQ(field.targetLight, field.baseLight);
	EXPECT_EQ(field.seen, std::vector<std::uint8_t>(256, 0));
}

TEST(FogOfWar, SourcesBeyondTheListsRoomAreDropped)
{
	G3DField field = FlatField(16, 16);
	for (int n = 0; n < 170; ++n)
		field.AddSightSource(1.0f, 1.0f, 0, 0.0f);
	EXPECT_EQ(field.sightSourceCount, G3DField::SIGHT_SOURCE_CAPACITY);
	AddInCell(field, 8, 8, 9);  // one more: dropped, so nothing near it is seen
	field.UpdateFog();
	EXPECT_FALSE(Seen(field, 8, 8));
}

TEST(FogOfWar, ASightBeyondTheTablesIsCutToTheLargestRadius)
{
	G3DField largest = FlatField(32, 32);
	AddInCell(largest, 16, 16, 30);  // radius 11
	largest.UpdateFog();
	ASSERT_TRUE(Seen(largest, 16 + 8, 16));
	for (const std::int32_t sight : {33, 100, 1 << 30}) {
		SCOPED_TRACE(sight);
		G3DField field = FlatField(32, 32);
		AddInCell(field, 16, 16, sight);
		field.UpdateFog();
		EXPECT_EQ(field.seen, largest.seen);
		EXPECT_EQ(field.targetLight, largest.targetLight);
	}
	// A negative sight has no radius and lights nothing; so does a source off any field.
	G3DField none = FlatField(32, 32);
	AddInCell(none, 16, 16, -3);
	none.AddSightSource(-1.0e30f, 5.0f, 9, 0.0f);
	none.AddSightSource(std::nanf(""), 5.0f, 9, 0.0f);
	none.UpdateFog();
	EXPECT_EQ(none.targetLight, none.baseLight);
}

TEST(FogOfWar, AWindowAtTheFieldEdgeIsClipped)
{
	G3DField field = FlatField(4, 4);
	AddInCell(field, 0, 0, 30);
	field.UpdateFog();
	EXPECT_TRUE(Seen(field, 0, 0));
	EXPECT_TRUE(Seen(field, 3, 3));
}

TEST(FogOfWar, CellVisibilityBySquareAndPointVisibilityWithTheView)
{
	G3DField field = FlatField(8, 8);
	field.seen[static_cast<std::size_t>(4 * 8 + 4)] = 1;  // cell (4, 4)
	struct Case {
		std::int32_t x, y;
		float radius;
		bool visible;
	};
	const Case cases[] = {
		{4, 4, 0.0f, true}, {5, 4, 0.0f, false}, {5, 5, 2.5f, true}, {6, 4, 2.5f, false},
		{6, 4, 5.0f, true},  // n = trunc(2.5) = 2
		{7, 7, 1000.0f, true}, {-1, 4, 1000.0f, false}, {8, 4, 1000.0f, false}, {4, 4, -1.0f, true},
		{5, 5, std::nanf(""), false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " r " << c.radius);
		EXPECT_EQ(field.IsCellVisible(c.x, c.y, c.radius), c.visible);
	}

	const float inside[4] = {4 * 2.5f + 1.0f, 0.0f, 4 * 2.5f + 2.4f, 1.0f};
	const float next[4] = {5 * 2.5f + 0.1f, 0.0f, 4 * 2.5f + 1.0f, 1.0f};
	const float away[4] = {-100.0f, 0.0f, 10.0f, 1.0f};
	EXPECT_TRUE(field.IsPointVisible(inside));
	EXPECT_FALSE(field.IsPointVisible(next));
	EXPECT_FALSE(field.IsPointVisible(away));
	field.inView[static_cast<std::size_t>(4 * 8 + 4)] = 0;
	EXPECT_FALSE(field.IsPointVisible(inside));  // seen but off screen
}

TEST(LightFade, CurrentLightStepsTowardTheTargetByAQuarterOfTheFrameTime)
{
	G3DField field = FlatField(1, 1);
	field.currentLight = {200, 100, 50, 120};
	field.targetLight = {100, 200, 50, 125};
	field.FadeLight(40);  // step 10
	EXPECT_EQ(field.currentLight, (std::vector<std::uint8_t>{190, 110, 50, 125}));
	for (int frame = 0; frame < 9; ++frame)
		field.FadeLight(40);
	EXPECT_EQ(field.currentLight, (std::vector<std::uint8_t>{100, 200, 50, 125}));
	field.FadeLight(40);
	EXPECT_EQ(field.currentLight, field.targetLight);

	field.currentLight = {0, 255, 0, 0};
	field.targetLight = {255, 0, 255, 255};
	field.FadeLight(0x1FF);  // the whole time counts: step 127, 3 ms carried
	EXPECT_EQ(field.currentLight, (std::vector<std::uint8_t>{127, 128, 127, 127}));
	field.FadeLight(1);  // with the carried 3 ms one step
	EXPECT_EQ(field.currentLight, (std::vector<std::uint8_t>{128, 127, 128, 128}));
	for (int frame = 0; frame < 4; ++frame)
		field.FadeLight(1);  // frames under 4 ms still fade, a step every fourth
	EXPECT_EQ(field.currentLight, (std::vector<std::uint8_t>{129, 126, 129, 129}));
	field.FadeLight(5000);  // a very long frame completes the fade
	EXPECT_EQ(field.currentLight, field.targetLight);
}

TEST(MinimapFog, TexelsAreBlackWithTheDarknessAsAlpha)
{
	G3DField field = FlatField(2, 1);
	field.targetLight = {0, 100, 255, 16, 32, 48};  // vertices (0..2, 0) and (0..2, 1)
	std::uint32_t texels[4 * 2] = {};
	field.WriteMinimapFog(reinterpret_cast<std::uint8_t*>(texels), 16, 4, 2, false);
	// Texel (x, y) reads vertex (x * 2 / 4, y * 1 / 2): the last column and row never.
	const std::uint32_t expected[8] = {
		255u << 24, 255u << 24, 155u << 24, 155u << 24,
		255u << 24, 255u << 24, 155u << 24, 155u << 24,
	};
	EXPECT_EQ(std::memcmp(texels, expected, sizeof texels), 0);

	std::uint16_t small[2 * 2] = {};
	field.WriteMinimapFog(reinterpret_cast<std::uint8_t*>(small), 4, 2, 2, true);
	EXPECT_EQ(small[0], 15u << 12);
	EXPECT_EQ(small[1], 9u << 12);  // (255 - 100) / 16
}

class MinimapFogTexture : public RendererTest {
protected:
	void TearDown() override
	{
		TerrainField = G3DField();
		RendererTest::TearDown();
	}
};

TEST_F(MinimapFogTexture, TheEffectResourcesMakeItOnceAndTheFieldFillsItFromTheTargetLight)
{
	LoadEffectResources();
	LoadEffectResources();
	G3DTexture* fog = nullptr;
	int count = 0;
	for (G3DTexture* texture : renderer->textures)
		if (texture->name == "MinimapFog") {
			fog = texture;
			++count;
		}
	ASSERT_NE(fog, nullptr);
	EXPECT_EQ(count, 1);
	EXPECT_EQ(fog->width, 128u);
	EXPECT_EQ(fog->height, 128u);

	TerrainField = FlatField(2, 2);
	TerrainField.targetLight.assign(9, 55);
	TerrainField.RefreshMinimapFog();
	EXPECT_EQ(TerrainField.fogTexture, fog);
	// The texture is made in 8888 or, on 16-bit texture modes, 4444; alpha 255 - 55 either way.
	const bool sixteen = fog->internalFormat == TexFormat::A4R4G4B4;
	const std::vector<std::uint8_t> bytes = ReadTextureLevel(fog->texture, sixteen ? 2 : 4);
	ASSERT_EQ(bytes.size(), 128u * 128u * (sixteen ? 2u : 4u));
	std::vector<std::uint32_t> pixels(128 * 128);
	for (std::size_t n = 0; n < pixels.size(); ++n) {
		if (sixteen) {
			const std::uint32_t texel = bytes[n * 2] | bytes[n * 2 + 1] << 8;
			pixels[n] = (texel >> 12) * 17u << 24;  // the nibble widened to a byte
		} else {
			std::memcpy(&pixels[n], &bytes[n * 4], 4);
		}
	}
	EXPECT_EQ(pixels[0] >> 24, sixteen ? 204u : 200u);
	EXPECT_EQ(pixels[pixels.size() - 1], pixels[0]);
	EXPECT_EQ(pixels[0] & 0xFFFFFFu, 0u);
}
