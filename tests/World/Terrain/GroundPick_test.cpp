// The minimap pixel to passability-grid mapping (square, letterboxed both ways, its edges and
// margins) and the ground pick on a loaded field: the point under the pick square's centre,
// the nearer of two overlapping cells, nothing over the sky, and the candidate list's limit.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Core/Util/KrExceptions.h"
#include "Render/RenderTestSupport.h"
#include "World/FldWriter.h"
#include "World/Terrain/G3DField.h"
#include "World/View/TransformState.h"

namespace {

G3DField SizedField(int w, int h)
{
	G3DField field;
	field.width = w;
	field.height = h;
	return field;
}

}  // namespace

TEST(MinimapToGrid, PixelsMapToTheMiddleOfTheirCellsPassabilityCell)
{
	struct Case {
		int w, h, px, py, mw, mh;
		std::array<float, 3> grid;
	};
	const Case cases[] = {
		{64, 32, 74, 36, 148, 148, {-2, 0, -2}},   // in the band above (margin 37)
		{64, 32, 74, 37, 148, 148, {97, 0, 1}},
		{64, 32, 74, 111, 148, 148, {97, 0, 94}},  // the last pixel row of the map: the last row
		{64, 32, 74, 112, 148, 148, {-2, 0, -2}},  // in the band below
		{32, 64, 36, 74, 148, 148, {-2, 0, -2}},   // the band on the left
		{32, 64, 37, 74, 148, 148, {1, 0, 97}},
		{32, 64, 111, 74, 148, 148, {94, 0, 97}},  // the last pixel column: the last column
		{10, 10, 0, 0, 100, 100, {1, 0, 1}},
		{10, 10, 99, 99, 100, 100, {28, 0, 28}},
		{10, 10, 100, 100, 100, 100, {28, 0, 28}},  // past the edge: still the last cell
		{10, 10, 5, 5, 0, 100, {-2, 0, -2}},        // a minimap without size
		{0, 0, 5, 5, 100, 100, {-2, 0, -2}},        // no field
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " pixel " << c.px << ", " << c.py);
		EXPECT_EQ(SizedField(c.w, c.h).MinimapToGrid(c.px, c.py, c.mw, c.mh), c.grid);
	}
}

TEST(PickCandidates, TheOneBeyondTheListsRoomThrows)
{
	G3DField field;
	for (std::uint32_t n = 0; n < G3DField::PICK_TRIANGLE_CAPACITY; ++n)
		field.AddPickCandidate(1.0f, 2.0f, 0.5f);
	EXPECT_EQ(field.pickTriangleCount, G3DField::PICK_TRIANGLE_CAPACITY);
	EXPECT_THROW(field.AddPickCandidate(1.0f, 2.0f, 0.5f), kr::NotEnoughSpaceException);
	EXPECT_EQ(field.pickTriangleCount, G3DField::PICK_TRIANGLE_CAPACITY);
}

class GroundPickTest : public RendererTest {
protected:
	void TearDown() override
	{
		TerrainField = G3DField();
		RendererTest::TearDown();
	}

	// A 4 x 4 field whose corner (c, r) stands at height(c, r), every cell in view.
	template <typename Height>
	void LoadField(Height height)
	{
		fld_writer::Field f;
		f.width = 4;
		f.height = 4;
		for (int r = 0; r <= 4; ++r)
			for (int c = 0; c <= 4; ++c)
				f.heights.push_back(height(c, r));
		f.heightGrid = f.heights;
		const std::string bytes = fld_writer::Write(f);
		WriteFileBytes("pick.fld", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
		ASSERT_TRUE(TerrainField.Load(L"pick.fld"));
		TerrainField.inView.assign(16, 1);
	}

	// A pick projection looking straight down on (x, z), the pick square 2 / scale world
	// units wide; depth grows as the ground falls away and as z grows (higher and nearer
	// ground is nearer), and with
	// tilt a point's screen y rises with its height too, so that tall ground covers what lies
	// behind it.
	static void PickAt(float x, float z, float scale, float tilt = 0.0f)
	{
		const float m[16] = {
			scale, 0, 0, -x * scale,
			0, tilt * scale, scale, -z * scale,
			0, -0.01f, 0.001f, 0.5f,
			0, 0, 0, 1,
		};
		ResetTransforms();
		SetProjection(m);
		TerrainField.PickTriangles();
	}
};

TEST_F(GroundPickTest, ThePointUnderTheCentreIsTheMiddleOfItsPassabilityCell)
{
	LoadField([](int c, int) { return static_cast<float>(c); });  // a ramp rising along x
	PickAt(3.6f, 6.1f, 10.0f);  // cell (1, 2), its passability cell (1, 1)
	ASSERT_EQ(TerrainField.pickTriangleCount, 1u);
	EXPECT_EQ(TerrainField.pickCandidates[0].column, 1.0f);
	EXPECT_EQ(TerrainField.pickCandidates[0].row, 2.0f);
	EXPECT_NEAR(TerrainField.pickedGround[0], 2.5f + 2.5f / 3 + 2.5f / 6, 1e-4f);
	EXPECT_NEAR(TerrainField.pickedGround[1], 1.0f + 1.0f / 3, 1e-4f);
	EXPECT_NEAR(TerrainField.pickedGround[2], 5.0f + 2.5f / 3 + 2.5f / 6, 1e-4f);

	// A wider square takes the cells around as candidates; the first of the equally near
	// ones (flat ground) is the one used.
	PickAt(1.0f, 1.0f, 0.5f);
	EXPECT_GT(TerrainField.pickTriangleCount, 1u);
}

TEST_F(GroundPickTest, ThePointerOverTheSkyLeavesTheLastPoint)
{
	LoadField([](int, int) { return 0.0f; });
	PickAt(3.6f, 6.1f, 10.0f);
	const std::array<float, 3> before = {TerrainField.pickedGround[0], TerrainField.pickedGround[1], TerrainField.pickedGround[2]};
	PickAt(-50.0f, -50.0f, 10.0f);
	EXPECT_EQ(TerrainField.pickTriangleCount, 0u);
	EXPECT_EQ((std::array<float, 3>{TerrainField.pickedGround[0], TerrainField.pickedGround[1], TerrainField.pickedGround[2]}), before);
	// Cells out of view are no candidates either.
	TerrainField.inView.assign(16, 0);
	PickAt(3.6f, 6.1f, 10.0f);
	EXPECT_EQ(TerrainField.pickTriangleCount, 0u);
}

TEST_F(GroundPickTest, OverACliffTheNearerOfTwoOverlappingCellsIsPicked)
{
	// The first two rows of corners stand 5 units high: seen tilted, the high front cell
	// (1, 0) covers the low cell (1, 2) behind the cliff.
	LoadField([](int, int r) { return r <= 1 ? 5.0f : 0.0f; });
	// Screen y = z + y: cell (1, 0) spans 5..7.5 on screen, the same place as cell (1, 2).
	PickAt(3.6f, 6.1f, 10.0f, 1.0f);
	ASSERT_GE(TerrainField.pickTriangleCount, 2u);
	EXPECT_NEAR(TerrainField.pickedGround[1], 5.0f, 1e-4f);
	EXPECT_NEAR(TerrainField.pickedGround[0], 3.75f, 1e-4f);
	EXPECT_NEAR(TerrainField.pickedGround[2], 1.25f, 1e-4f);  // 6.1 - 5 on screen: passability row 1
}
