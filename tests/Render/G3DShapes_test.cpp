// 2D shapes drawn on the real device and read back from the back buffer.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"

namespace {

// Draws 2D primitives into one frame on the real device and checks single pixels of the result.
// The fixture opens the frame on a known clear colour, so each test only issues draws, calls
// Finish and then samples with At. Finish has to come first, because it fills the pixel buffer and
// width that At indexes. Draws within a test share that frame, so they are kept apart unless
// blending is being tested.
class Shapes : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		// Set before ClearFrame so that undrawn pixels compare equal to CLEAR_RGB.
		renderer->clearColor = CLEAR;
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
	}
	// Ends the frame and reads what it drew.
	void Finish()
	{
		renderer->EndFrame();
		// Read before Present, after which the back buffer's contents need not survive.
		pixels = ReadBackBuffer(*renderer, &width);
		renderer->Present();
	}
	// Row-major and without a range check: x must stay below width.
	std::uint32_t At(std::uint32_t x, std::uint32_t y) const { return pixels[y * width + x]; }

	static constexpr std::uint32_t CLEAR = 0xFF102030;
	static constexpr std::uint32_t CLEAR_RGB = 0x102030;
	std::vector<std::uint32_t> pixels;
	std::uint32_t width = 0;
};

}  // namespace

TEST_F(Shapes, FilledRectanglesCoverTheirPixelsInEitherCornerOrder)
{
	// The right and bottom edges are exclusive: x covers 10 to 49 and y 10 to 29, so (50, 30)
	// stays clear.
	renderer->DrawRect(0xFFFF0000, true, false, 0, 10, 10, 50, 30);
	renderer->DrawRect(0xFF00FF00, true, false, 0, 150, 130, 110, 110);  // corners swapped
	Finish();
	EXPECT_EQ(At(10, 10), 0xFF0000u);
	EXPECT_EQ(At(49, 29), 0xFF0000u);
	EXPECT_EQ(At(50, 30), CLEAR_RGB);
	EXPECT_EQ(At(9, 10), CLEAR_RGB);
	EXPECT_EQ(At(110, 110), 0x00FF00u);
	EXPECT_EQ(At(149, 129), 0x00FF00u);
	EXPECT_EQ(At(500, 500), CLEAR_RGB);
}

TEST_F(Shapes, OutlineLightsAllFourCornersAndLeavesTheInsideClear)
{
	// Unlike a fill, the outline includes its far edges, so (240, 230) is lit.
	renderer->DrawRect(0xFFFFFFFF, false, true, 0, 200, 200, 240, 230);
	Finish();
	for (const auto& [x, y] : {std::pair{200, 200}, std::pair{240, 200}, std::pair{200, 230}, std::pair{240, 230}}) {
		SCOPED_TRACE(testing::Message() << x << "," << y);
		EXPECT_EQ(At(x, y), 0xFFFFFFu);
	}
	EXPECT_EQ(At(220, 200), 0xFFFFFFu);
	EXPECT_EQ(At(200, 215), 0xFFFFFFu);
	EXPECT_EQ(At(220, 215), CLEAR_RGB);
}

TEST_F(Shapes, FillBlendingFollowsTheBlendModeNotTheAlpha)
{
	renderer->DrawRect(0x80FF0000, true, false, 0, 10, 10, 20, 20);  // mode 0: opaque
	renderer->DrawRect(0xFF0000FF, true, false, 0, 30, 10, 40, 20);
	// Red becomes 255 * 128 / 255 = 128 (0x80), while blue stays 255 because both layers have it
	// full.
	renderer->DrawRect(0x80FFFFFF, true, false, 2, 30, 10, 40, 20);  // mode 2: half over blue
	Finish();
	EXPECT_EQ(At(15, 15), 0xFF0000u);
	const std::uint32_t mixed = At(35, 15);
	EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), 0x80, 2);
	EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 0xFF, 1);
}

TEST_F(Shapes, LinesIncludeBothEndsAndViewportMovesTheOrigin)
{
	renderer->DrawLine(300, 50, 340, 50, 0xFF00FF00);
	DrawLineI(0xFFFF00FF, 0, 300, 60, 300, 90);
	renderer->SetViewport(G3DRect{600, 400, 200, 200});
	// Drawn at the viewport's origin, this lands on x 600 to 609 and y 400 to 409.
	renderer->DrawRect(0xFFFFFF00, true, false, 0, 0, 0, 10, 10);
	renderer->SetViewport(G3DRect{0, 0, 1024, 768});
	Finish();
	EXPECT_EQ(At(300, 50), 0x00FF00u);
	EXPECT_EQ(At(340, 50), 0x00FF00u);
	EXPECT_EQ(At(320, 50), 0x00FF00u);
	EXPECT_EQ(At(300, 60), 0xFF00FFu);
	EXPECT_EQ(At(300, 90), 0xFF00FFu);
	EXPECT_EQ(At(605, 405), 0xFFFF00u);
	EXPECT_EQ(At(5, 5), CLEAR_RGB);
}

TEST_F(Shapes, PolylineClosesItsOutlineAndPolygonFills)
{
	const G3DPointI triangle[3] = {{400, 300}, {460, 300}, {400, 360}};
	const std::uint32_t red = 0xFFFF0000;
	// Three points give three edges; the first point isn't repeated.
	renderer->DrawPolyline(3, triangle, red);
	// Counter-clockwise on the screen: the default states cull clockwise triangles.
	const G3DVector4 square[4] = {{500, 300, 0, 1}, {500, 360, 0, 1}, {560, 360, 0, 1}, {560, 300, 0, 1}};
	const std::uint32_t blue = 0xFF0000FF;
	renderer->DrawPolygon(4, square, blue);
	Finish();
	EXPECT_EQ(At(430, 300), 0xFF0000u);  // first edge
	EXPECT_EQ(At(400, 330), 0xFF0000u);  // closing edge back to point 0
	EXPECT_EQ(At(410, 310), CLEAR_RGB);  // inside the outline
	EXPECT_EQ(At(530, 330), 0x0000FFu);
	EXPECT_EQ(At(560, 360), 0x0000FFu);  // corner point
}

TEST_F(Shapes, OutlinesOfAHundredPointsDrawNothing)
{
	std::vector<G3DPointI> points(100);
	std::vector<G3DVector4> corners(100);
	for (int i = 0; i < 100; ++i) {
		// Point 40 is (50, 400), the pixel sampled below.
		points[i] = {10 + i, 400};
		corners[i] = {static_cast<float>(10 + i), 410, 0, 1};
	}
	const std::uint32_t colour = 0xFFFFFFFF;
	renderer->DrawPolyline(100, points.data(), colour);
	renderer->DrawPolygon(100, corners.data(), colour);
	Finish();
	EXPECT_EQ(At(50, 400), CLEAR_RGB);
	EXPECT_EQ(At(50, 410), CLEAR_RGB);
}
