#include "Fs/Path/CAstarPFEX.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Cells a robot cannot enter: near the robot any unit counts as well as frame and terrain;
// far from it only frame and terrain, and for air only the frame.
constexpr std::int32_t GROUND_NEAR_BLOCKERS = 0xFF00F;
constexpr std::int32_t GROUND_FAR_BLOCKERS = 0xF00F;
constexpr std::int32_t AIR_NEAR_BLOCKERS = 0xF0000F;
constexpr std::int32_t FRAME = 0xF;
constexpr float NO_COST = 100000.0f;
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
	state.assign(entries, 0);
	nodeOf.assign(entries, -1);
	cost.assign(entries, 0.0f);
	stepOf.assign(entries, NO_STEP);
	for (std::int32_t i = -1; i <= side; ++i) {
		for (const std::int32_t border : {-1, side}) {
			state[static_cast<std::size_t>(Index(i - radius, border - radius))] = KNOWN;
			state[static_cast<std::size_t>(Index(border - radius, i - radius))] = KNOWN;
		}
	}
	for (std::int32_t k = 0; k < 8; ++k)
		neighbourOffsets[k] = NEIGHBOURS[k].y * (side + 2) + NEIGHBOURS[k].x;
	touched.clear();
	touched.reserve(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
	nodes.clear();
	nodes.reserve(entries);
	const std::int32_t largest = 8 * radius * radius;
	roots.resize(static_cast<std::size_t>(largest) + 1);
	for (std::int32_t n = 0; n <= largest; ++n)
		roots[static_cast<std::size_t>(n)] = std::sqrt(static_cast<float>(n));
	path.clear();
}

float CAstarPFEX::Distance(std::int32_t x, std::int32_t y) const
{
	return roots[static_cast<std::size_t>((dx - x) * (dx - x) + (dy - y) * (dy - y))];
}

void CAstarPFEX::FindPath(std::int32_t fromX, std::int32_t fromY, std::int32_t goalX, std::int32_t goalY,
	std::int32_t near, std::int32_t goalRadius)
{
	path.clear();
	// Forget the previous search: only the entries it touched are cleared.
	for (const std::int32_t at : touched)
		state[static_cast<std::size_t>(at)] = 0;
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
	nodeOf[origin] = 0;
	cost[origin] = 0.0f;
	stepOf[origin] = NO_STEP;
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

void CAstarPFEX::Expand(std::int32_t waveSize, std::int32_t passLimit)
{
	const auto fpasses = static_cast<float>(passes);
	for (;;) {
		const AstarNode& b = nodes[static_cast<std::size_t>(best)];
		bestScore = 8.0f * Distance(b.x, b.y) + fpasses - b.g;
		std::int32_t bestToGoal = Square32(b.x - dx) + Square32(b.y - dy);
		const std::int32_t waveEnd = static_cast<std::int32_t>(nodes.size());
		const std::int32_t waveBegin = waveEnd - waveSize;
		std::int32_t made = 0;
		// The wave newest first.
		for (std::int32_t w = waveEnd - 1; w >= waveBegin; --w) {
			const std::int32_t wx = nodes[static_cast<std::size_t>(w)].x;
			const std::int32_t wy = nodes[static_cast<std::size_t>(w)].y;
			const std::int32_t waveToGoal = Square32(wx - dx) + Square32(wy - dy);
			const std::int32_t base = Index(wx, wy);
			// x outer, y inner; the wave node itself is visited and left out.
			for (std::int32_t k = 0; k < 8; ++k) {
				const std::int32_t x = wx + NEIGHBOURS[k].x;
				const std::int32_t y = wy + NEIGHBOURS[k].y;
				const std::int32_t at = base + neighbourOffsets[k];
				if ((state[static_cast<std::size_t>(at)] & VISITED) != 0 || !CachedPassable(x, y, at))
					continue;
				std::int32_t from = -1;
				const AstarNode node = MakeNode(x, y, at, from);
				const float score = 8.0f * Distance(x, y) + fpasses - node.g;
				if (node.g > static_cast<float>(passLimit) || score > 3.0f * bestScore)
					continue;
				nodes.push_back(node);
				const auto index = static_cast<std::int32_t>(nodes.size() - 1);
				const auto entry = static_cast<std::size_t>(at);
				state[entry] |= VISITED;
				nodeOf[entry] = index;
				cost[entry] = node.g;
				stepOf[entry] = from >= 0 ? static_cast<std::uint8_t>(7 - from) : NO_STEP;
				++made;
				++expansions;
				const std::int32_t toGoal = Square32(x - dx) + Square32(y - dy);
				if (toGoal <= goalRadiusSquared) {
					best = index;
					return;
				}
				if (score < bestScore && waveToGoal < bestToGoal) {
					best = index;
					bestScore = score;
					bestToGoal = toGoal;
				}
			}
		}
		if (passLimit >= passes || made == 0)
			return;
		++passLimit;
		waveSize = made;
	}
}

AstarNode CAstarPFEX::MakeNode(std::int32_t x, std::int32_t y, std::int32_t at, std::int32_t& from) const
{
	AstarNode made;
	made.x = x;
	made.y = y;
	made.g = NO_COST;
	made.parent = -1;
	// Equal costs go to the neighbour nearer the goal; its distance is only worked out
	// when a tie comes up, which is rare.
	std::int32_t chosenToGoal = -1;
	from = -1;
	for (std::int32_t k = 0; k < 8; ++k) {
		const auto v = static_cast<std::size_t>(at + neighbourOffsets[k]);
		if ((state[v] & VISITED) == 0)
			continue;
		float c = cost[v] + STEP_COSTS[k];
		const std::uint8_t parentStep = stepOf[v];
		if (parentStep != NO_STEP && parentStep != 7 - k)
			c = c - TURN_BONUS;
		if (c < made.g) {
			made.g = c;
			from = k;
			chosenToGoal = -1;
		} else if (c == made.g && from >= 0) {
			if (chosenToGoal < 0)
				chosenToGoal = Square32(x + NEIGHBOURS[from].x - dx) + Square32(y + NEIGHBOURS[from].y - dy);
			const std::int32_t toGoal = Square32(x + NEIGHBOURS[k].x - dx) + Square32(y + NEIGHBOURS[k].y - dy);
			if (toGoal < chosenToGoal) {
				from = k;
				chosenToGoal = toGoal;
			}
		}
	}
	if (from >= 0)
		made.parent = nodeOf[static_cast<std::size_t>(at + neighbourOffsets[from])];
	return made;
}

bool CAstarPFEX::CachedPassable(std::int32_t x, std::int32_t y, std::int32_t at)
{
	std::uint8_t& bits = state[static_cast<std::size_t>(at)];
	if ((bits & KNOWN) == 0) {
		bits |= IsPassable(x, y) ? KNOWN | OPEN : KNOWN;
		touched.push_back(at);
	}
	return (bits & OPEN) != 0;
}

bool CAstarPFEX::IsPassable(std::int32_t x, std::int32_t y) const
{
	if (layer == nullptr)
		return true;
	const std::int32_t cx = step * x + startX;
	const std::int32_t cy = step * y + startY;
	if (cx < 0 || cy < 0 || cx >= width || cy >= height)
		return false;
	const bool near = nearFlag != 0 && std::abs(x) <= radius / 2 && std::abs(y) <= radius / 2;
	if ((unitFlags & UNIT_GROUND) != 0) {
		if (near)
			return (Cell(cx, cy) & GROUND_NEAR_BLOCKERS) == 0;
		return (Cell(cx, cy) & GROUND_FAR_BLOCKERS) == 0 || (Cell(cx - 1, cy) & GROUND_FAR_BLOCKERS) == 0
			|| (Cell(cx, cy - 1) & GROUND_FAR_BLOCKERS) == 0 || (Cell(cx + 1, cy) & GROUND_FAR_BLOCKERS) == 0
			|| (Cell(cx, cy + 1) & GROUND_FAR_BLOCKERS) == 0;
	}
	if ((unitFlags & UNIT_AIR) != 0) {
		if (near)
			return (Cell(cx, cy) & AIR_NEAR_BLOCKERS) == 0;
		return (Cell(3 * (cx / 3) + 1, 3 * (cy / 3) + 1) & FRAME) == 0;
	}
	return false;
}
