#pragma once
// The precomputed geometry of the fog of war: the soft light falloff around a sight source
// for every radius and quarter-cell position, and the line-of-sight shadows behind every
// obstacle offset. Built once on first use and never changed; main thread only.
#include <cstdint>

namespace fog {

constexpr std::int32_t MAX_RADIUS = 11;    // cells; the largest window the tables hold
constexpr std::int32_t SIDE = 2 * MAX_RADIUS;  // vertices of the largest falloff window
constexpr std::int32_t REACH = 10;         // the line-of-sight offsets run -REACH to REACH
constexpr std::int32_t SPAN = 2 * REACH + 1;

// The light (0 to 255) at distance d cells from a source of radius r cells: 255 at the
// centre, 127 at the radius, 0 beyond it.
std::uint32_t FalloffValue(double d, std::int32_t r);
// The table value of vertex (i, k) of the (2r) x (2r) window of a source of radius r
// (1 to MAX_RADIUS) at sub-position s = sx + 2 sz (0 to 3); 0 for anything outside.
std::uint32_t Falloff(std::int32_t r, std::int32_t s, std::int32_t i, std::int32_t k);
// Whether an obstacle at cell offset (row a, column b) from the source's cell hides the
// target at (row c, column d); all four within -REACH to REACH, else false.
bool HiddenBehind(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);

}  // namespace fog
