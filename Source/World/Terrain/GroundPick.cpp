// The field's two pointer queries: the minimap pixel to passability-grid cell mapping, and
// the ground pick that finds the terrain point under the renderer's pick square, snapped to
// the middle of a passability cell (three to a terrain cell each way).
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "Core/Util/KrExceptions.h"
#include "World/Terrain/G3DField.h"
#include "World/View/TransformState.h"

namespace {

constexpr std::int32_t GRID_PER_CELL = 3;
constexpr float GRID_HALF = G3DField::CELL_SIZE / GRID_PER_CELL * 0.5f;  // 0.41666667
// Outcodes of a projected vertex against the pick square [-1, 1] x [-1, 1].
constexpr std::uint8_t LEFT = 1;
constexpr std::uint8_t RIGHT = 2;
constexpr std::uint8_t BELOW = 4;
constexpr std::uint8_t ABOVE = 8;

struct Point2 {
	float x;
	float y;
};

// Whether p lies on the inner side of all four edges of the quad a-b-c-d (in perimeter
// order), whichever way round the projection turned it; points on an edge count as inside.
bool QuadContains(const Point2 (&q)[4], Point2 p)
{
	bool anyNegative = false;
	bool anyPositive = false;
	for (int e = 0; e < 4; ++e) {
		const Point2& a = q[e];
		const Point2& b = q[(e + 1) % 4];
		const float side = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
		anyNegative = anyNegative || side < 0.0f;
		anyPositive = anyPositive || side > 0.0f;
	}
	return !(anyNegative && anyPositive);
}

std::uint8_t Outcode(const float* p)
{
	std::uint8_t code = 0;
	if (p[0] > 1.0f)
		code |= RIGHT;
	if (p[0] < -1.0f)
		code |= LEFT;
	if (p[1] > 1.0f)
		code |= ABOVE;
	if (p[1] < -1.0f)
		code |= BELOW;
	return code;
}

}  // namespace

std::array<float, 3> G3DField::MinimapToGrid(std::int32_t pixelX, std::int32_t pixelY, std::int32_t minimapWidth,
	std::int32_t minimapHeight) const
{
	// Outside, both coordinates say so: the z of the letterbox margin is defined too.
	constexpr float OUTSIDE = -1.0f * GRID_PER_CELL + 1.0f;
	const std::array<float, 3> outside = {OUTSIDE, 0.0f, OUTSIDE};
	if (width <= 0 || height <= 0 || minimapWidth <= 0 || minimapHeight <= 0)
		return outside;
	// 64-bit products: a pixel far outside the minimap must not overflow them.
	const std::int64_t a = pixelX;
	const std::int64_t b = pixelY;
	const std::int64_t c = minimapWidth;
	const std::int64_t d = minimapHeight;
	const std::int64_t w = width;
	const std::int64_t h = height;
	std::int64_t column = 0;
	std::int64_t row = 0;
	if (w == h) {
		column = a * w / c;
		row = b * h / d;
	} else if (w > h) {
		// Letterboxed: empty bands above and below.
		const auto e = static_cast<std::int64_t>((static_cast<float>(d) - static_cast<float>(h) / static_cast<float>(w) * static_cast<float>(d)) * 0.5f);
		if (b < e || b > d - e || d - 2 * e <= 0)
			return outside;
		column = a * w / c;
		row = h * (b - e) / (d - 2 * e);
	} else {
		// Bands left and right.
		const auto e = static_cast<std::int64_t>((static_cast<float>(c) - static_cast<float>(w) / static_cast<float>(h) * static_cast<float>(c)) * 0.5f);
		if (a < e || a > c - e || c - 2 * e <= 0)
			return outside;
		column = w * (a - e) / (c - 2 * e);
		row = b * h / d;
	}
	// The far edge pixel belongs to the last cell, not to one past the field.
	column = std::clamp<std::int64_t>(column, 0, w - 1);
	row = std::clamp<std::int64_t>(row, 0, h - 1);
	return {static_cast<float>(column * GRID_PER_CELL + 1), 0.0f, static_cast<float>(row * GRID_PER_CELL + 1)};
}

void G3DField::AddPickCandidate(float column, float row, float depth)
{
	if (pickTriangleCount >= PICK_TRIANGLE_CAPACITY)
		throw kr::NotEnoughSpaceException{};
	if (pickCandidates.size() <= pickTriangleCount)
		pickCandidates.resize(pickTriangleCount + 1);
	pickCandidates[pickTriangleCount++] = PickCandidate{column, row, depth};
}

void G3DField::PickTriangles()
{
	PickGround();
}

void G3DField::PickGround()
{
	pickTriangleCount = 0;
	const float* positions = MeshPositions();
	std::uint32_t indexCount = 0;
	const std::uint16_t* indices = MeshIndices(indexCount);
	const std::uint32_t vertexCount = GetVertexCount();
	if (positions == nullptr || indices == nullptr || width <= 0 || height <= 0)
		return;
	const std::size_t stride = static_cast<std::size_t>(width) + 1;
	const std::size_t cellTotal = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
	if (vertexCount < stride * (static_cast<std::size_t>(height) + 1) || indexCount < cellTotal * 4
		|| inView.size() < cellTotal)
		return;

	// Every vertex into pick space, where the pick square is [-1, 1] x [-1, 1].
	std::vector<float> pickSpace(static_cast<std::size_t>(vertexCount) * 4);
	TransformPoints(vertexCount, positions, pickSpace.data());
	pickMarks.resize(vertexCount);
	for (std::uint32_t v = 0; v < vertexCount; ++v)
		pickMarks[v] = Outcode(&pickSpace[static_cast<std::size_t>(v) * 4]);

	// Candidates: in-view cells with a corner inside the square, or that hold one of its corners.
	static constexpr Point2 SQUARE_CORNERS[4] = {{1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}};
	for (std::int32_t row = 0; row < height; ++row) {
		for (std::int32_t column = 0; column < width; ++column) {
			const std::size_t cell = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column);
			if (inView[cell] == 0)
				continue;
			const std::uint16_t* corner = indices + cell * 4;
			if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount || corner[3] >= vertexCount)
				continue;
			const std::uint8_t codes[4] = {pickMarks[corner[0]], pickMarks[corner[1]], pickMarks[corner[2]], pickMarks[corner[3]]};
			bool candidate = codes[0] == 0 || codes[1] == 0 || codes[2] == 0 || codes[3] == 0;
			if (!candidate) {
				if ((codes[0] & codes[1] & codes[2] & codes[3]) != 0)
					continue;
				// Corners 0, 1, 3, 2 run round the quad.
				const auto at = [&](int k) {
					const float* p = &pickSpace[static_cast<std::size_t>(corner[k]) * 4];
					return Point2{p[0], p[1]};
				};
				const Point2 quad[4] = {at(0), at(1), at(3), at(2)};
				for (const Point2& p : SQUARE_CORNERS)
					candidate = candidate || QuadContains(quad, p);
			}
			if (candidate)
				AddPickCandidate(static_cast<float>(column), static_cast<float>(row),
					pickSpace[static_cast<std::size_t>(corner[0]) * 4 + 2]);
		}
	}
	if (pickTriangleCount == 0)
		return;

	// The nearest candidate; the first of equals.
	std::uint32_t best = 0;
	for (std::uint32_t n = 1; n < pickTriangleCount; ++n)
		if (pickCandidates[n].depth < pickCandidates[best].depth)
			best = n;
	const auto column = static_cast<std::size_t>(pickCandidates[best].column);
	const auto row = static_cast<std::size_t>(pickCandidates[best].row);

	// Its 3 x 3 passability cells: 4 x 4 points interpolated between the cell's corners.
	const float* p00 = positions + (row * stride + column) * 3;
	const float* p10 = positions + (row * stride + column + 1) * 3;
	const float* p01 = positions + ((row + 1) * stride + column) * 3;
	const float* p11 = positions + ((row + 1) * stride + column + 1) * 3;
	constexpr int POINTS = GRID_PER_CELL + 1;
	float grid[POINTS * POINTS][3];
	for (int v = 0; v < POINTS; ++v) {
		const float tv = static_cast<float>(v) / GRID_PER_CELL;
		for (int u = 0; u < POINTS; ++u) {
			const float tu = static_cast<float>(u) / GRID_PER_CELL;
			for (int axis = 0; axis < 3; ++axis) {
				const float nearEdge = p00[axis] + (p10[axis] - p00[axis]) * tu;
				const float farEdge = p01[axis] + (p11[axis] - p01[axis]) * tu;
				grid[v * POINTS + u][axis] = nearEdge + (farEdge - nearEdge) * tv;
			}
		}
	}
	float projectedGrid[POINTS * POINTS][4];
	TransformPoints(POINTS * POINTS, &grid[0][0], &projectedGrid[0][0]);

	// The first passability cell that holds the square's centre gives the point.
	const auto at = [&](int u, int v) { return Point2{projectedGrid[v * POINTS + u][0], projectedGrid[v * POINTS + u][1]}; };
	for (int v = 0; v < GRID_PER_CELL; ++v) {
		for (int u = 0; u < GRID_PER_CELL; ++u) {
			const Point2 quad[4] = {at(u, v), at(u + 1, v), at(u + 1, v + 1), at(u, v + 1)};
			if (!QuadContains(quad, Point2{0.0f, 0.0f}))
				continue;
			const float* first = grid[v * POINTS + u];
			pickedGround[0] = first[0] + GRID_HALF;
			pickedGround[1] = first[1];
			pickedGround[2] = first[2] + GRID_HALF;
			return;
		}
	}
}
