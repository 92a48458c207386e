// The fog of war of the field: the sight-source list, the light falloff and line-of-sight
// tables, the per-frame target light and seen cells, the fading of the drawn light, the
// minimap fog texels and the visibility queries. No device calls here.
#include "World/Terrain/FogOfWar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "World/Terrain/G3DField.h"

namespace {

constexpr std::int32_t SUB_POSITIONS = 4;
constexpr std::int32_t RADII = fog::MAX_RADIUS + 1;  // radius 0 keeps its (empty) block
constexpr std::uint8_t UNCOVERED = 5;               // a vertex count no visible cell lowered

struct SightTables {
	// [s][r] blocks of SIDE x SIDE values, row k then column i.
	std::array<std::uint32_t, SUB_POSITIONS * RADII * fog::SIDE * fog::SIDE> falloff{};
	// [a][b][c] masks with bit d + REACH; a and c rows, b and d columns.
	std::array<std::uint32_t, fog::SPAN * fog::SPAN * fog::SPAN> hidden{};
};

std::size_t FalloffIndex(std::int32_t r, std::int32_t s, std::int32_t i, std::int32_t k)
{
	return ((static_cast<std::size_t>(s) * RADII + static_cast<std::size_t>(r)) * fog::SIDE + static_cast<std::size_t>(k))
		* fog::SIDE + static_cast<std::size_t>(i);
}

std::size_t HiddenIndex(std::int32_t a, std::int32_t b, std::int32_t c)
{
	return (static_cast<std::size_t>(a + fog::REACH) * fog::SPAN + static_cast<std::size_t>(b + fog::REACH)) * fog::SPAN
		+ static_cast<std::size_t>(c + fog::REACH);
}

// Whether p lies farther than q on q's side of zero.
bool Beyond(std::int32_t p, std::int32_t q) { return q >= 0 ? p > q : p < q; }

bool ComputeHidden(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
	if (d == 0)
		return b == 0 && Beyond(c, a);
	const bool behind = std::abs(b) >= std::abs(a) ? Beyond(d, b) : Beyond(c, a);
	if (!behind)
		return false;
	// The line from the source cell's centre to the target's, across the obstacle's column
	// band, must pass through the obstacle's row band; touching a corner does not hide.
	const double slope = static_cast<double>(c) / static_cast<double>(d);
	const double first = (b - 0.5) * slope;
	const double second = (b + 0.5) * slope;
	const double low = std::min(first, second);
	const double high = std::max(first, second);
	return low < a + 0.5 && high > a - 0.5;
}

std::unique_ptr<SightTables> BuildTables()
{
	auto tables = std::make_unique<SightTables>();
	for (std::int32_t s = 0; s < SUB_POSITIONS; ++s) {
		const double bx = 0.25 + 0.5 * (s & 1);
		const double bz = 0.25 + 0.5 * (s >> 1);
		for (std::int32_t r = 1; r <= fog::MAX_RADIUS; ++r) {
			const double px = r - 1 + bx;
			const double pz = r - 1 + bz;
			for (std::int32_t k = 0; k < 2 * r; ++k)
				for (std::int32_t i = 0; i < 2 * r; ++i)
					tables->falloff[FalloffIndex(r, s, i, k)] = fog::FalloffValue(std::hypot(i - px, k - pz), r);
		}
	}
	for (std::int32_t a = -fog::REACH; a <= fog::REACH; ++a)
		for (std::int32_t b = -fog::REACH; b <= fog::REACH; ++b)
			for (std::int32_t c = -fog::REACH; c <= fog::REACH; ++c) {
				std::uint32_t mask = 0;
				for (std::int32_t d = -fog::REACH; d <= fog::REACH; ++d)
					if (ComputeHidden(a, b, c, d))
						mask |= 1u << (d + fog::REACH);
				tables->hidden[HiddenIndex(a, b, c)] = mask;
			}
	return tables;
}

const SightTables& Tables()
{
	static const std::unique_ptr<SightTables> tables = BuildTables();
	return *tables;
}

// The cell of a world coordinate, or -1 for one that no field reaches (also NaN).
std::int32_t CellOf(float coordinate)
{
	const float scaled = coordinate * 0.4f;
	if (!(scaled > -1.0f && scaled < static_cast<float>(G3DField::MAX_SIDE)))
		return -1;
	return static_cast<std::int32_t>(scaled);
}

}  // namespace

namespace fog {

std::uint32_t FalloffValue(double d, std::int32_t r)
{
	if (r <= 0)
		return 0;
	const double cube = static_cast<double>(r) * r * r;
	double f = 1.0 - d * d * d / (2.0 * cube);
	if (f < 0.5)
		f = 0.0;
	if (f > 1.0)
		f = 1.0;
	return static_cast<std::uint32_t>(f * 255.0);
}

std::uint32_t Falloff(std::int32_t r, std::int32_t s, std::int32_t i, std::int32_t k)
{
	if (r < 1 || r > MAX_RADIUS || s < 0 || s >= SUB_POSITIONS || i < 0 || k < 0 || i >= 2 * r || k >= 2 * r)
		return 0;
	return Tables().falloff[FalloffIndex(r, s, i, k)];
}

bool HiddenBehind(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
	const auto inside = [](std::int32_t v) { return v >= -REACH && v <= REACH; };
	if (!inside(a) || !inside(b) || !inside(c) || !inside(d))
		return false;
	return (Tables().hidden[HiddenIndex(a, b, c)] >> (d + REACH) & 1u) != 0;
}

}  // namespace fog

void G3DField::AddSightSource(float x, float z, std::int32_t sight, float eyeHeight)
{
	if (sightSourceCount >= SIGHT_SOURCE_CAPACITY)
		return;
	SightSource& source = sightSources[sightSourceCount++];
	source.x = x;
	source.z = z;
	source.sight = sight;
	source.eyeHeight = eyeHeight;
}

void G3DField::UpdateFog()
{
	const SightTables& tables = Tables();
	const std::uint32_t sourceCount = std::min(sightSourceCount, SIGHT_SOURCE_CAPACITY);
	sightSourceCount = 0;
	if (width <= 0 || height <= 0)
		return;
	const std::size_t stride = static_cast<std::size_t>(width) + 1;
	const std::size_t vertices = stride * (static_cast<std::size_t>(height) + 1);
	const std::size_t cellTotal = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
	if (baseLight.size() < vertices || targetLight.size() < vertices || vertexHeights.size() < vertices
		|| seen.size() < cellTotal)
		return;

	// Hidden ground keeps its static light; nothing is seen until a source says so.
	std::copy(baseLight.begin(), baseLight.begin() + static_cast<std::ptrdiff_t>(vertices), targetLight.begin());
	std::fill(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(cellTotal), std::uint8_t{0});

	const auto inField = [this](std::int32_t column, std::int32_t row) {
		return column >= 0 && row >= 0 && column < width && row < height;
	};
	const auto heightAt = [&](std::int32_t column, std::int32_t row) {
		return vertexHeights[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(column)];
	};

	// Small sources first, so that a vertex lit by several keeps the larger value either way.
	for (std::int32_t radius = 1; radius <= fog::MAX_RADIUS; ++radius) {
		for (std::uint32_t n = 0; n < sourceCount; ++n) {
			const SightSource& source = sightSources[n];
			// A sight beyond the tables is cut to the largest radius they hold.
			const std::int32_t wanted = source.sight / 3 + 1;
			if (std::min(wanted, fog::MAX_RADIUS) != radius)
				continue;
			const std::int32_t cx = CellOf(source.x);
			const std::int32_t cz = CellOf(source.z);
			if (cx < 0 || cz < 0)
				continue;
			const std::int32_t sx = std::clamp(static_cast<std::int32_t>((source.x - static_cast<float>(cx) * CELL_SIZE) * 0.8f), 0, 1);
			const std::int32_t sz = std::clamp(static_cast<std::int32_t>((source.z - static_cast<float>(cz) * CELL_SIZE) * 0.8f), 0, 1);
			const std::int32_t sub = sx + 2 * sz;

			// The window: cells of the source's reach, vertices around them.
			const std::int32_t cells = 2 * radius - 1;
			const std::int32_t corners = 2 * radius;
			const std::int32_t left = cx - (radius - 1);
			const std::int32_t top = cz - (radius - 1);
			std::uint8_t blocked[fog::SIDE * fog::SIDE] = {};
			std::uint8_t counts[fog::SIDE * fog::SIDE];
			std::uint8_t lit[fog::SIDE * fog::SIDE] = {};
			std::memset(counts, UNCOVERED, sizeof counts);

			// Obstacles ring by ring; a cell already in a shadow casts none of its own.
			const float eye = source.eyeHeight + 1.0f;
			for (std::int32_t ring = 1; ring <= radius - 2; ++ring) {
				for (std::int32_t a = -ring; a <= ring; ++a) {
					const bool fullRow = a == -ring || a == ring;
					for (std::int32_t b = -ring; b <= ring; b += fullRow ? 1 : 2 * ring) {
						const std::int32_t column = cx + b;
						const std::int32_t row = cz + a;
						const std::size_t at = static_cast<std::size_t>(a + radius - 1) * cells + static_cast<std::size_t>(b + radius - 1);
						if (!inField(column, row) || blocked[at] != 0)
							continue;
						if (!(heightAt(column, row) > eye || heightAt(column + 1, row) > eye || heightAt(column, row + 1) > eye))
							continue;
						const std::uint32_t* masks = &tables.hidden[HiddenIndex(a, b, -fog::REACH)];
						for (std::int32_t c = -(radius - 1); c <= radius - 1; ++c)
							for (std::int32_t d = -(radius - 1); d <= radius - 1; ++d)
								if ((masks[c + fog::REACH] >> (d + fog::REACH) & 1u) != 0)
									blocked[static_cast<std::size_t>(c + radius - 1) * cells + static_cast<std::size_t>(d + radius - 1)] = 1;
					}
				}
			}

			// Each visible cell lowers the count of its four corners.
			for (std::int32_t wr = 0; wr < cells; ++wr)
				for (std::int32_t wc = 0; wc < cells; ++wc) {
					if (!inField(left + wc, top + wr) || blocked[wr * cells + wc] != 0)
						continue;
					--counts[wr * corners + wc];
					--counts[wr * corners + wc + 1];
					--counts[(wr + 1) * corners + wc];
					--counts[(wr + 1) * corners + wc + 1];
				}

			// The light of the covered vertices, shared out by how few cells see them.
			for (std::int32_t k = 0; k < corners; ++k)
				for (std::int32_t i = 0; i < corners; ++i) {
					const std::int32_t column = left + i;
					const std::int32_t row = top + k;
					const std::uint8_t count = counts[k * corners + i];
					if (column < 0 || row < 0 || column > width || row > height || count == UNCOVERED)
						continue;
					const std::uint32_t value = tables.falloff[FalloffIndex(radius, sub, i, k)];
					const std::uint32_t light = value / count;
					std::uint8_t& target = targetLight[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(column)];
					if (light > target)
						target = static_cast<std::uint8_t>(light);
					if (value != 0)
						lit[k * corners + i] = 1;
				}

			// A cell is seen when the source lights all four of its corners.
			for (std::int32_t wr = 0; wr < cells; ++wr)
				for (std::int32_t wc = 0; wc < cells; ++wc) {
					if (!inField(left + wc, top + wr))
						continue;
					if (lit[wr * corners + wc] != 0 && lit[wr * corners + wc + 1] != 0 && lit[(wr + 1) * corners + wc] != 0
						&& lit[(wr + 1) * corners + wc + 1] != 0)
						seen[static_cast<std::size_t>(top + wr) * static_cast<std::size_t>(width) + static_cast<std::size_t>(left + wc)] = 1;
				}
		}
	}
}

void G3DField::FadeLight(std::uint32_t frameMs)
{
	// One light step per 4 ms, whatever the frame rate: the milliseconds of frames shorter
	// than a step are carried to the next frame, so that revealed ground brightens over about
	// a second also at a high frame rate; a frame of a second or more completes the fade.
	const std::uint32_t elapsed = std::min<std::uint32_t>(frameMs, 1020u) + fadeCarryMs;
	const std::uint32_t step = elapsed / 4;
	fadeCarryMs = elapsed % 4;
	const std::size_t n = std::min(currentLight.size(), targetLight.size());
	for (std::size_t v = 0; v < n; ++v) {
		const std::uint32_t current = currentLight[v];
		const std::uint32_t target = targetLight[v];
		if (current > target)
			currentLight[v] = static_cast<std::uint8_t>(current - target > step ? current - step : target);
		else if (current < target)
			currentLight[v] = static_cast<std::uint8_t>(target - current > step ? current + step : target);
	}
}

void G3DField::WriteMinimapFog(std::uint8_t* bits, std::int32_t pitch, std::uint32_t texWidth, std::uint32_t texHeight,
	bool sixteenBit) const
{
	if (bits == nullptr || width <= 0 || height <= 0 || texWidth == 0 || texHeight == 0)
		return;
	const std::size_t stride = static_cast<std::size_t>(width) + 1;
	if (targetLight.size() < stride * (static_cast<std::size_t>(height) + 1))
		return;
	const auto w = static_cast<std::uint32_t>(width);
	const auto h = static_cast<std::uint32_t>(height);
	for (std::uint32_t y = 0; y < texHeight; ++y) {
		std::uint8_t* line = bits + static_cast<std::ptrdiff_t>(y) * pitch;
		const std::size_t row = static_cast<std::size_t>(y * h / texHeight);
		for (std::uint32_t x = 0; x < texWidth; ++x) {
			const std::uint32_t darkness = 255u - targetLight[row * stride + x * w / texWidth];
			if (sixteenBit) {
				const auto texel = static_cast<std::uint16_t>(darkness / 16 << 12);
				std::memcpy(line + x * 2, &texel, sizeof texel);
			} else {
				const std::uint32_t texel = darkness << 24;
				std::memcpy(line + x * 4, &texel, sizeof texel);
			}
		}
	}
}

bool G3DField::IsCellVisible(std::int32_t x, std::int32_t y, float radius) const
{
	if (x < 0 || y < 0 || x >= width || y >= height)
		return false;
	const auto isSeen = [this](std::int32_t cx, std::int32_t cy) {
		const std::size_t at = static_cast<std::size_t>(cy) * static_cast<std::size_t>(width) + static_cast<std::size_t>(cx);
		return at < seen.size() && seen[at] != 0;
	};
	if (!(radius > 0.0f))
		return isSeen(x, y);
	// A huge radius covers the grid; it is cut before the conversion can overflow.
	const float span = radius * 0.4f + 0.5f;
	const std::int32_t r = span < static_cast<float>(MAX_SIDE) ? static_cast<std::int32_t>(span) : MAX_SIDE;
	const std::int32_t left = std::max(x - r, 0);
	const std::int32_t top = std::max(y - r, 0);
	const std::int32_t right = std::min(x + r, width - 1);
	const std::int32_t bottom = std::min(y + r, height - 1);
	for (std::int32_t cy = top; cy <= bottom; ++cy)
		for (std::int32_t cx = left; cx <= right; ++cx)
			if (isSeen(cx, cy))
				return true;
	return false;
}

bool G3DField::IsPointVisible(const float* point) const
{
	if (point == nullptr)
		return false;
	const std::int32_t column = CellOf(point[0]);
	const std::int32_t row = CellOf(point[2]);
	if (column < 0 || row < 0 || column >= width || row >= height)
		return false;
	const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column);
	return at < seen.size() && at < inView.size() && seen[at] != 0 && inView[at] != 0;
}
