#pragma once
// The path finder of one own robot: a search over a square window around the start on one
// passability layer, in passes that grow a wave of visited cells toward the goal, giving
// the path to the best cell reached (the goal or the nearest to it the wave got).
// Portable: no Windows header.
#include <cstdint>
#include <deque>
#include <vector>

// One step of a path, in fine cells.
struct PathPoint {
	std::int32_t x;
	std::int32_t y;

	friend bool operator==(const PathPoint&, const PathPoint&) = default;
};

// A cell reached by the search, at window offsets from the start.
struct AstarNode {
	std::int32_t x = 0;
	std::int32_t y = 0;
	float g = 0;              // cost from the start, in window steps
	std::int32_t parent = -1;  // node index; -1 for the start
};

class CAstarPFEX {
public:
	static constexpr std::uint32_t UNIT_GROUND = 0x1;
	static constexpr std::uint32_t UNIT_AIR = 0x10;
	static constexpr std::int32_t MAX_RADIUS = 60;  // keeps the table within a few hundred KB

	CAstarPFEX() = default;
	virtual ~CAstarPFEX() = default;
	CAstarPFEX(const CAstarPFEX&) = delete;
	CAstarPFEX& operator=(const CAstarPFEX&) = delete;

	// Binds the layer (null: every cell passable; else (width + 2) x (height + 2) cells with
	// the frame, kept by the caller), the robot's unit flags, fine cells per window step, the
	// window radius in steps (clamped to 1..MAX_RADIUS) and the pass limit, and allocates the
	// node table once.
	void Setup(const std::int32_t* layer, std::int32_t width, std::int32_t height, std::uint32_t unitFlags,
		std::int32_t step, std::int32_t radius, std::int32_t passes);

	// Replaces the path with one from the start toward the goal (fine cells). nearFlag:
	// within half the radius of the start, units count as obstacles; goalRadius in fine cells.
	// A start outside the layer's field gives an empty path without a search.
	void FindPath(std::int32_t startX, std::int32_t startY, std::int32_t goalX, std::int32_t goalY, std::int32_t nearFlag,
		std::int32_t goalRadius);
	// Removes the first point; nothing when the path is empty.
	void PopFront();
	void ClearPath() { path.clear(); }

	// The result, first step first (the start itself is not in it).
	const std::deque<PathPoint>& Path() const { return path; }
	// Nodes accepted by the last search, and the nodes themselves in the order made (the
	// start first); valid until the next search.
	std::int32_t Expansions() const { return expansions; }
	const std::vector<AstarNode>& Nodes() const { return nodes; }
	// The goal of the last search as clamped window offsets.
	std::int32_t GoalOffsetX() const { return dx; }
	std::int32_t GoalOffsetY() const { return dy; }
	std::int32_t Radius() const { return radius; }
	std::int32_t Step() const { return step; }
	std::int32_t Passes() const { return passes; }

	// Whether the window offset (x, y) of the last FindPath's start may be entered.
	bool IsPassable(std::int32_t x, std::int32_t y) const;

private:
	// Bits of a table entry's state.
	static constexpr std::uint8_t VISITED = 1;
	static constexpr std::uint8_t KNOWN = 2;  // passability asked in this search
	static constexpr std::uint8_t OPEN = 4;   // and granted
	static constexpr std::uint8_t BEHIND = 16;  // scored too far behind the best to be taken
	static constexpr std::uint8_t BLOCKED = 32;  // asked and refused, or the border
	// The step direction of a node without a parent.
	static constexpr std::uint8_t NO_STEP = 8;
	void Expand(std::int32_t waveSize, std::int32_t passLimit);
	// IsPassable, inlined into the search.
	bool PassableAt(std::int32_t x, std::int32_t y) const;
	// Of the neighbours (bits 0..7) of window offset (x, y) that give it the same cheapest
	// cost, the one nearest the goal.
	std::int32_t NearestToGoal(std::int32_t x, std::int32_t y, unsigned neighbours) const;
	// The table has a border one entry wide around the window, never visited and never
	// passable, so that neighbour loops need no window test.
	std::int32_t Index(std::int32_t x, std::int32_t y) const { return (y + radius + 1) * (side + 2) + radius + 1 + x; }
	std::int32_t Cell(std::int32_t a, std::int32_t b) const { return layer[(b + 1) * (width + 2) + a + 1]; }

	const std::int32_t* layer = nullptr;
	std::int32_t height = 0;
	std::int32_t width = 0;
	std::uint32_t unitFlags = 0;
	std::int32_t nearFlag = 0;
	std::int32_t goalRadiusSquared = 0;
	std::int32_t step = 1;
	std::int32_t radius = 30;
	std::int32_t passes = 50;
	std::int32_t side = 61;
	// The node table, one entry per window cell in three arrays, so that what the loops read
	// most stays in the first cache: the state bytes; of a visited cell its cost and the
	// direction (0..7) of the step from its parent (a cell not visited has an infinite cost,
	// so that choosing a parent needs no test of the state); and its node.
	struct Reach {
		float cost;
		std::uint8_t step;
	};
	std::vector<std::uint8_t> state;
	std::vector<Reach> reach;
	std::vector<std::int32_t> nodeOf;
	std::int32_t halfRadius = 15;  // units count as obstacles within this many steps
	std::int32_t neighbourOffsets[8] = {};  // table steps to the eight neighbours
	std::vector<std::int32_t> touched;  // table entries whose passability was asked
	std::int32_t startX = 0;
	std::int32_t startY = 0;
	std::int32_t dx = 0;
	std::int32_t dy = 0;
	// Every node accepted in this search in the order made; the newest are the wave. One pool
	// per finder, reused by every search, and the table is cleared only where it was touched.
	std::vector<AstarNode> nodes;
	std::int32_t best = 0;
	float bestScore = 0;
	std::deque<PathPoint> path;
	std::int32_t expansions = 0;
	// 8 sqrt(n) of every squared distance n a window can hold, so each score is one lookup.
	std::vector<float> scaledRoots;
};
