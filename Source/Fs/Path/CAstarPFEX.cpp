#include "Fs/Path/CAstarPFEX.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace {

// Cells a robot cannot enter: near the robot any unit counts as well as frame and terrain;
// far from it only frame and terrain, and for air only the frame.
constexpr std::int32_t GROUND_NEAR_BLOCKERS = 0xFF00F;
constexpr std::int32_t GROUND_FAR_BLOCKERS = 0xF00F;
constexpr std::int32_t AIR_NEAR_BLOCKERS = 0xF0000F;
constexpr std::int32_t FRAME = 0xF;
constexpr float NO_COST = 100000.0f;
// The cost of a cell not visited: never chosen as a parent.
constexpr float UNVISITED = std::numeric_limits<float>::infinity();
// The bonus of a step that changes direction: among equally long paths the one with more
// turns wins, which keeps the robots off the walls' lines.
constexpr float TURN_BONUS = 0.16f;
const float DIAGONAL = std::sqrt(2.0f);
// The eight neighbours in the order of the loops "x - 1 to x + 1 (outer), y - 1 to y + 1
// (inner)", without the centre.
struct Offset {
	std::int32_t x;
	std::int32_t y;
};
constexpr Offset NEIGHBOURS[8] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
// The cost of the step from each neighbour: 1 straight, sqrt 2 diagonal.
const float STEP_COSTS[8] = {DIAGONAL, 1.0f, DIAGONAL, 1.0f, 1.0f, DIAGONAL, 1.0f, DIAGONAL};
// The turn bonus by the parent's own step direction (NO_STEP last: no bonus) and the
// neighbour the parent is; the step from neighbour k has direction 7 - k.
struct TurnBonuses {
	float of[9][8];
	constexpr TurnBonuses() : of{}
	{
		for (int parentStep = 0; parentStep < 8; ++parentStep)
			for (int k = 0; k < 8; ++k)
				of[parentStep][k] = parentStep != 7 - k ? TURN_BONUS : 0.0f;
	}
};
constexpr TurnBonuses TURN_BONUSES;
// The list is symmetric: neighbour 7 - k lies opposite neighbour k, so the step from
// neighbour k to the cell has direction 7 - k.
static_assert(NEIGHBOURS[0].x == -NEIGHBOURS[7].x && NEIGHBOURS[2].y == -NEIGHBOURS[5].y && NEIGHBOURS[3].y == -NEIGHBOURS[4].y);

std::int64_t Square(std::int64_t v) { return v * v; }
// Window offsets and goal offsets lie within MAX_RADIUS, so their squared distances fit in
// 32 bits (64-bit products are slow on the 32-bit target).
std::int32_t Square32(std::int32_t v) { return v * v; }

}  // namespace

void CAstarPFEX::Setup(const std::int32_t* layerCells, std::int32_t fineWidth, std::int32_t fineHeight,
	std::uint32_t flags, std::int32_t fineStep, std::int32_t windowRadius, std::int32_t passLimit)
{
	layer = layerCells;
	width = std::max(fineWidth, 0);
	height = std::max(fineHeight, 0);
	unitFlags = flags;
	step = std::max(fineStep, 1);
	radius = std::clamp(windowRadius, 1, MAX_RADIUS);
	passes = passLimit;
	side = 2 * radius + 1;
	const std::size_t entries = static_cast<std::size_t>(side + 2) * static_cast<std::size_t>(side + 2);
	halfRadius = radius / 2;
	state.assign(entries, 0);
	reach.assign(entries, Reach{UNVISITED, NO_STEP});
	nodeOf.assign(entries, -1);
	for (std::int32_t i = -1; i <= side; ++i) {
		for (const std::int32_t border : {-1, side}) {
			state[static_cast<std::size_t>(Index(i - radius, border - radius))] = KNOWN | BLOCKED;
			state[static_cast<std::size_t>(Index(border - radius, i - radius))] = KNOWN | BLOCKED;
		}
	}
	for (std::int32_t k = 0; k < 8; ++k)
		neighbourOffsets[k] = NEIGHBOURS[k].y * (side + 2) + NEIGHBOURS[k].x;
	touched.clear();
	touched.reserve(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
	nodes.clear();
	nodes.reserve(entries);
	const std::int32_t largest = 8 * radius * radius;
	scaledRoots.resize(static_cast<std::size_t>(largest) + 1);
	for (std::int32_t n = 0; n <= largest; ++n)
		scaledRoots[static_cast<std::size_t>(n)] = 8.0f * std::sqrt(static_cast<float>(n));
	path.clear();
}

void CAstarPFEX::FindPath(std::int32_t fromX, std::int32_t fromY, std::int32_t goalX, std::int32_t goalY,
	std::int32_t near, std::int32_t goalRadius)
{
	path.clear();
	// Forget the previous search: only the entries it touched are cleared.
	for (const std::int32_t at : touched) {
		state[static_cast<std::size_t>(at)] = 0;
		reach[static_cast<std::size_t>(at)].cost = UNVISITED;
	}
	touched.clear();
	nodes.clear();
	expansions = 0;
	if (state.empty())
		return;
	// A start off the field has no cells to search from (the layer would be read outside).
	if (layer != nullptr && (fromX < 0 || fromY < 0 || fromX >= width || fromY >= height))
		return;

	startX = fromX;
	startY = fromY;
	nearFlag = near;
	// The goal in window steps, clamped into the window along the line to it.
	std::int64_t gx = (static_cast<std::int64_t>(goalX) - fromX) / step;
	std::int64_t gy = (static_cast<std::int64_t>(goalY) - fromY) / step;
	const std::int64_t r = radius;
	if (std::llabs(gx) > r && std::llabs(gx) > std::llabs(gy)) {
		gy = r * gy / std::llabs(gx);
		gx = goalX < fromX ? -r : r;
	} else if (std::llabs(gy) > r) {
		gx = r * gx / std::llabs(gy);
		gy = goalY < fromY ? -r : r;
	}
	dx = static_cast<std::int32_t>(gx);
	dy = static_cast<std::int32_t>(gy);
	const std::int64_t radiusSquared = Square(goalRadius) / Square(step);
	goalRadiusSquared = static_cast<std::int32_t>(std::min<std::int64_t>(radiusSquared, 0x7FFFFFFF));

	// The start node.
	nodes.push_back(AstarNode{});
	const auto origin = static_cast<std::size_t>(Index(0, 0));
	state[origin] = VISITED | KNOWN | OPEN;
	reach[origin] = Reach{0.0f, NO_STEP};
	nodeOf[origin] = 0;
	touched.push_back(Index(0, 0));
	best = 0;
	Expand(1, 2);

	// Back from the best node to the start, each point put in front.
	for (std::int32_t at = best; nodes[static_cast<std::size_t>(at)].parent >= 0;
		at = nodes[static_cast<std::size_t>(at)].parent) {
		const AstarNode& node = nodes[static_cast<std::size_t>(at)];
		path.push_front(PathPoint{step * node.x + startX, step * node.y + startY});
	}
}

void CAstarPFEX::PopFront()
{
	if (!path.empty())
		path.pop_front();
}

inline bool CAstarPFEX::PassableAt(std::int32_t x, std::int32_t y) const
{
	if (layer == nullptr)
		return true;
	const std::int32_t cx = step * x + startX;
	const std::int32_t cy = step * y + startY;
	if (cx < 0 || cy < 0 || cx >= width || cy >= height)
		return false;
	const bool near = nearFlag != 0 && std::abs(x) <= halfRadius && std::abs(y) <= halfRadius;
	if ((unitFlags & UNIT_GROUND) != 0) {
		if (near)
			return (Cell(cx, cy) & GROUND_NEAR_BLOCKERS) == 0;
		// The cell or one of its four neighbours; the frame makes them all readable.
		const std::int32_t* const cell = layer + (cy + 1) * (width + 2) + cx + 1;
		const std::int32_t row = width + 2;
		return (cell[0] & GROUND_FAR_BLOCKERS) == 0 || (cell[-1] & GROUND_FAR_BLOCKERS) == 0
			|| (cell[-row] & GROUND_FAR_BLOCKERS) == 0 || (cell[1] & GROUND_FAR_BLOCKERS) == 0
			|| (cell[row] & GROUND_FAR_BLOCKERS) == 0;
	}
	if ((unitFlags & UNIT_AIR) != 0) {
		if (near)
			return (Cell(cx, cy) & AIR_NEAR_BLOCKERS) == 0;
		return (Cell(3 * (cx / 3) + 1, 3 * (cy / 3) + 1) & FRAME) == 0;
	}
	return false;
}

void CAstarPFEX::Expand(std::int32_t waveSize, std::int32_t passLimit)
{
	// Locals for everything the loops read: the state bytes written in them could alias any
	// member, which would make the compiler read the members again after every write.
	const auto fpasses = static_cast<float>(passes);
	const float* const scaled = scaledRoots.data();
	std::uint8_t* const states = state.data();
	Reach* const reached = reach.data();
	std::int32_t* const nodeAt = nodeOf.data();
	const std::int32_t goalX = dx;
	const std::int32_t goalY = dy;
	const std::int32_t goalRadius = goalRadiusSquared;
	std::int32_t offsets[8];
	std::copy(std::begin(neighbourOffsets), std::end(neighbourOffsets), offsets);
	// The pool holds every cell of the window, so it never grows while the loops run.
	const AstarNode* const pool = nodes.data();
	for (;;) {
		const AstarNode& b = pool[best];
		std::int32_t bestToGoal = Square32(b.x - goalX) + Square32(b.y - goalY);
		bestScore = scaled[bestToGoal] + fpasses - b.g;
		float scoreLimit = 3.0f * bestScore;
		const auto passCost = static_cast<float>(passLimit);
		const std::int32_t waveEnd = static_cast<std::int32_t>(nodes.size());
		const std::int32_t waveBegin = waveEnd - waveSize;
		std::int32_t made = 0;
		// The wave newest first.
		for (std::int32_t w = waveEnd - 1; w >= waveBegin; --w) {
			const std::int32_t wx = pool[w].x;
			const std::int32_t wy = pool[w].y;
			const std::int32_t waveToGoal = Square32(wx - goalX) + Square32(wy - goalY);
			const std::int32_t base = Index(wx, wy);
			// The neighbours still to be tried, x outer, y inner (the wave node itself is
			// visited and left out), found without a branch per neighbour: working on one
			// changes no other's state.
			const auto closed = [states, base, &offsets](std::int32_t n) {
				return (states[base + offsets[n]] & (VISITED | BEHIND | BLOCKED)) != 0 ? 0u : 1u << n;
			};
			unsigned candidates = closed(0) | closed(1) | closed(2) | closed(3) | closed(4) | closed(5) | closed(6) | closed(7);
			for (; candidates != 0; candidates &= candidates - 1) {
				const std::int32_t k = std::countr_zero(candidates);
				const std::int32_t at = base + offsets[k];
				std::uint8_t bits = states[at];
				const std::int32_t x = wx + NEIGHBOURS[k].x;
				const std::int32_t y = wy + NEIGHBOURS[k].y;
				if ((bits & KNOWN) == 0) {
					bits |= PassableAt(x, y) ? KNOWN | OPEN : KNOWN | BLOCKED;
					states[at] = bits;
					touched.push_back(at);
					if ((bits & BLOCKED) != 0)
						continue;
				}
				// The cheapest step from a visited neighbour, written out for the eight (a loop
				// keeps the costs in memory); a cell not visited costs infinity, so the minimum
				// needs neither a test of the state nor a branch.
				const auto stepCost = [reached, at, &offsets](std::int32_t n) {
					const Reach& v = reached[at + offsets[n]];
					return (v.cost + STEP_COSTS[n]) - TURN_BONUSES.of[v.step][n];
				};
				const float c0 = stepCost(0), c1 = stepCost(1), c2 = stepCost(2), c3 = stepCost(3);
				const float c4 = stepCost(4), c5 = stepCost(5), c6 = stepCost(6), c7 = stepCost(7);
				const float g = std::min(NO_COST, std::min(std::min(std::min(c0, c1), std::min(c2, c3)),
					std::min(std::min(c4, c5), std::min(c6, c7))));
				const unsigned cheapest = (c0 == g ? 1u : 0u) | (c1 == g ? 2u : 0u) | (c2 == g ? 4u : 0u)
					| (c3 == g ? 8u : 0u) | (c4 == g ? 16u : 0u) | (c5 == g ? 32u : 0u) | (c6 == g ? 64u : 0u)
					| (c7 == g ? 128u : 0u);
				const std::int32_t toGoal = Square32(x - goalX) + Square32(y - goalY);
				const float score = scaled[toGoal] + fpasses - g;
				// The best score only falls and a cell's cost only falls as the wave grows, so a
				// cell too far behind the best stays so for the rest of the search.
				if (score > scoreLimit) {
					states[at] = bits | BEHIND;
					continue;
				}
				if (g > passCost)
					continue;
				std::int32_t from = -1;
				if (cheapest != 0)
					from = (cheapest & (cheapest - 1)) == 0 ? std::countr_zero(cheapest) : NearestToGoal(x, y, cheapest);
				const std::int32_t parent = from >= 0 ? nodeAt[at + offsets[from]] : -1;
				const auto index = static_cast<std::int32_t>(nodes.size());
				nodes.push_back(AstarNode{x, y, g, parent});
				states[at] = bits | VISITED;
				nodeAt[at] = index;
				reached[at] = Reach{g, from >= 0 ? static_cast<std::uint8_t>(7 - from) : NO_STEP};
				++made;
				if (toGoal <= goalRadius) {
					expansions += made;
					best = index;
					return;
				}
				if (score < bestScore && waveToGoal < bestToGoal) {
					best = index;
					bestScore = score;
					scoreLimit = 3.0f * bestScore;
					bestToGoal = toGoal;
				}
			}
		}
		expansions += made;
		if (passLimit >= passes || made == 0)
			return;
		++passLimit;
		waveSize = made;
	}
}

std::int32_t CAstarPFEX::NearestToGoal(std::int32_t x, std::int32_t y, unsigned neighbours) const
{
	// The first of them when as near.
	std::int32_t chosen = -1;
	std::int32_t chosenToGoal = 0;
	for (std::int32_t k = 0; k < 8; ++k) {
		if ((neighbours & (1u << k)) == 0)
			continue;
		const std::int32_t toGoal = Square32(x + NEIGHBOURS[k].x - dx) + Square32(y + NEIGHBOURS[k].y - dy);
		if (chosen < 0 || toGoal < chosenToGoal) {
			chosen = k;
			chosenToGoal = toGoal;
		}
	}
	return chosen;
}

bool CAstarPFEX::IsPassable(std::int32_t x, std::int32_t y) const
{
	return PassableAt(x, y);
}
