/*
 * Answers questions about the terrain grid: the height under a world point, whether a ripple lands
 * on liquid, and whether a cell or its surroundings have been seen. The height query and the
 * ripple queue turn world coordinates into a column and row through CellOf, while IsCellVisible
 * takes cells directly. Each checks the length of the array it reads, so a short or empty one
 * counts as height 0, dry or unseen.
 */
#include "World/G3DField.h"

G3DField TerrainField;

namespace {

// The cell of a world coordinate, truncated toward zero; false outside 0 .. count - 1
// (compared unsigned, so that anything at or below -2.5 is outside).
bool CellOf(float coordinate, std::int32_t count, std::int32_t& cell)
{
	// 0.4 is 1 / 2.5, so 6.0 gives 2.4 and cell 2. A coordinate of -2.0 gives -0.8, which
	// truncates to cell 0 and still counts as inside.
	const float scaled = coordinate * 0.4f;
	// Far outside any grid: never converted, so the conversion cannot overflow.
	if (!(scaled > -1.0f && scaled < 131072.0f))
		return false;
	cell = static_cast<std::int32_t>(scaled);
	return static_cast<std::uint32_t>(cell) < static_cast<std::uint32_t>(count);
}

}  // namespace

float* G3DField::GetHeight(float* out, const float* position, std::int32_t grid) const
{
	(void)grid;
	// x and z are read before anything is written, since out may be the same array as position.
	const float x = position[0];
	const float z = position[2];
	out[0] = position[0];
	out[2] = position[2];
	out[3] = position[3];
	std::int32_t column = 0;
	std::int32_t row = 0;
	const std::size_t corners = static_cast<std::size_t>(width + 1) * static_cast<std::size_t>(height + 1);
	if (width <= 0 || height <= 0 || heightGrid.size() < corners || !CellOf(x, width, column)
		|| !CellOf(z, height, row)) {
		out[1] = 0.0f;
		return out;
	}
	const std::size_t stride = static_cast<std::size_t>(width) + 1;
	const auto at = [&](std::int32_t c, std::int32_t r) {
		return heightGrid[static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(c)];
	};
	const float h00 = at(column, row);
	const float h10 = at(column + 1, row);
	const float h01 = at(column, row + 1);
	const float h11 = at(column + 1, row + 1);
	const float fx = x - static_cast<float>(column) * CELL_SIZE;
	const float fz = z - static_cast<float>(row) * CELL_SIZE;
	const float u = fx * 0.4f;
	const float v = fz * 0.4f;
	// Picks the triangle holding the point. With fx = 1 and fz = 0.5 the first plane applies, with
	// u = 0.4 and v = 0.2; fx = fz = 2 falls in the second. Both planes give the same height on
	// the diagonal, so the ground has no step there.
	if (CELL_SIZE - fx >= fz)
		out[1] = h00 + (h10 - h00) * u + (h01 - h00) * v;
	else
		out[1] = h01 + (h11 - h01) * u + (h10 - h11) * (1.0f - v);
	return out;
}

void G3DField::QueueLiquidRipple(const DiscDecal& ripple)
{
	if (liquidCells.empty() || rippleCount >= RIPPLE_QUEUE_CAPACITY)
		return;
	std::int32_t column = 0;
	std::int32_t row = 0;
	if (!CellOf(ripple.x, width, column) || !CellOf(ripple.z, height, row))
		return;
	const std::size_t cell = static_cast<std::size_t>(row) * static_cast<std::size_t>(width)
		+ static_cast<std::size_t>(column);
	for (const std::vector<std::uint8_t>& area : liquidCells) {
		if (cell < area.size() && area[cell] != 0) {
			// The first area covering the cell ends the search, so overlapping areas queue a
			// ripple only once.
			rippleQueue[rippleCount++] = ripple;
			return;
		}
	}
}

void G3DField::UpdateVisibleCells(bool)
{
	if (!meshLoaded)
		return;
	sightMarkerCount = 0;
}

void G3DField::Render() {}

void G3DField::ResetDecalQueues() {}

void G3DField::UpdateLiquids() {}

bool G3DField::IsCellVisible(std::int32_t x, std::int32_t y, float radius) const
{
	if (x < 0 || y < 0 || x >= width || y >= height)
		return false;
	const auto seen = [this](std::int32_t cx, std::int32_t cy) {
		const std::size_t at = static_cast<std::size_t>(cy) * static_cast<std::size_t>(width) + static_cast<std::size_t>(cx);
		return at < fog.size() && fog[at] != 0;
	};
	if (radius <= 0.0f)
		return seen(x, y);
	// A huge radius covers the grid; it is cut before the conversion can overflow.
	const float cells = radius * 0.4f + 0.5f;
	// Radius 5 gives 2.5, so r = 2 and a square of 5 x 5 cells; radius 1 gives 0.9, so r = 0 and
	// only the cell itself.
	const std::int32_t r = cells > 65536.0f ? 65536 : static_cast<std::int32_t>(cells);
	const std::int32_t left = x - r < 0 ? 0 : x - r;
	const std::int32_t top = y - r < 0 ? 0 : y - r;
	const std::int32_t right = x + r >= width ? width - 1 : x + r;
	const std::int32_t bottom = y + r >= height ? height - 1 : y + r;
	for (std::int32_t cy = top; cy <= bottom; ++cy)
		for (std::int32_t cx = left; cx <= right; ++cx)
			if (seen(cx, cy))
				return true;
	return false;
}

void G3DField::PickTriangles()
{
	pickTriangleCount = 0;
}
