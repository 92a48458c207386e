// The path finder over small passability fields: straight runs, walls with gaps, goals it
// cannot reach, goals clamped to the window, the goal radius, equal-cost ties, the turn
// preference and the ground and air passability rules near and far from the robot.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Fs/Path/CAstarPFEX.h"
#include "Fs/Path/PathTestSupport.h"

namespace {

using path_test::ReadGrid;

std::vector<PathPoint> PathOf(const CAstarPFEX& finder)
{
	return {finder.Path().begin(), finder.Path().end()};
}

// Each step moves to one of the eight neighbours (scaled by the step) and every point of the
// path may be entered.
void ExpectConnected(const CAstarPFEX& finder, std::int32_t sx, std::int32_t sy)
{
	std::int32_t x = sx;
	std::int32_t y = sy;
	for (const PathPoint& p : finder.Path()) {
		EXPECT_LE(std::abs(p.x - x), finder.Step()) << p.x << "," << p.y;
		EXPECT_LE(std::abs(p.y - y), finder.Step()) << p.x << "," << p.y;
		EXPECT_FALSE(p.x == x && p.y == y);
		EXPECT_TRUE(finder.IsPassable((p.x - sx) / finder.Step(), (p.y - sy) / finder.Step()));
		x = p.x;
		y = p.y;
	}
}

class PathSearch : public ::testing::Test {
protected:
	void Bind(const std::vector<std::string>& rows, std::int32_t layer = 0, std::uint32_t flags = CAstarPFEX::UNIT_GROUND,
		std::int32_t step = 1)
	{
		ReadGrid(field, rows);
		finder.Setup(field.Layer(layer), field.Width(), field.Height(), flags, step, 30, 50);
	}
	std::vector<std::string> Free(int w, int h) { return std::vector<std::string>(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.')); }

	testing_support::TempFolder folder;
	PassabilityField field;
	CAstarPFEX finder;
};

TEST_F(PathSearch, OpenGroundGivesTheStraightLineToTheGoal)
{
	Bind(Free(10, 4));
	finder.FindPath(4, 5, 12, 5, 0, 0);
	const std::vector<PathPoint> expected = {{5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}, {10, 5}, {11, 5}, {12, 5}};
	EXPECT_EQ(PathOf(finder), expected);
	finder.PopFront();
	EXPECT_EQ(finder.Path().front(), (PathPoint{6, 5}));
	finder.FindPath(4, 5, 4, 5, 0, 0);  // already there: nothing reaches the goal again
	for (int i = 0; i < 100; ++i)
		finder.PopFront();
	EXPECT_TRUE(finder.Path().empty());
}

TEST_F(PathSearch, AWallIsPassedThroughItsGap)
{
	Bind({"..#...", "..#...", "......", "..#...", "..#..."}, 0);
	finder.FindPath(3, 3, 14, 3, 0, 0);
	ASSERT_FALSE(finder.Path().empty());
	EXPECT_EQ(finder.Path().back(), (PathPoint{14, 3}));
	ExpectConnected(finder, 3, 3);
	bool throughGap = false;
	for (const PathPoint& p : finder.Path())
		throughGap |= p.x == 7 && p.y >= 6 && p.y <= 8;
	EXPECT_TRUE(throughGap);
}

TEST_F(PathSearch, TheCoarseFinderStepsThreeCellsAtATime)
{
	Bind(Free(12, 4), 0, CAstarPFEX::UNIT_GROUND, 3);
	finder.FindPath(4, 4, 30, 4, 0, 0);
	ASSERT_FALSE(finder.Path().empty());
	for (const PathPoint& p : finder.Path()) {
		EXPECT_EQ((p.x - 4) % 3, 0);
		EXPECT_EQ((p.y - 4) % 3, 0);
	}
	// (30 - 4) / 3 = 8 steps, truncated: the goal offset lies 2 cells short of the goal.
	EXPECT_EQ(finder.GoalOffsetX(), 8);
	EXPECT_EQ(finder.Path().back(), (PathPoint{28, 4}));
	ExpectConnected(finder, 4, 4);
}

TEST_F(PathSearch, UnreachableGoalsLeadToTheBestCellOrNowhere)
{
	// A goal inside a closed box: the path ends next to the box, nearer than the start.
	Bind({"........", "....###.", "....#.#.", "....###.", "........"}, 0);
	finder.FindPath(3, 7, 16, 7, 0, 0);
	ASSERT_FALSE(finder.Path().empty());
	const PathPoint end = finder.Path().back();
	EXPECT_FALSE(end.x == 16 && end.y == 7);
	EXPECT_LT(std::hypot(end.x - 16, end.y - 7), std::hypot(3 - 16, 0));
	ExpectConnected(finder, 3, 7);
	// A start walled in on every side has no path at all.
	finder.FindPath(16, 7, 3, 7, 0, 0);
	EXPECT_TRUE(finder.Path().empty());
}

TEST_F(PathSearch, StartsOffTheFieldGiveNoPath)
{
	Bind(Free(4, 4));
	for (auto [x, y] : {std::pair{-1, 5}, {5, -1}, {12, 5}, {5, 12}, {-2000000000, 0}}) {
		finder.FindPath(x, y, 5, 5, 0, 0);
		EXPECT_TRUE(finder.Path().empty()) << x << "," << y;
		EXPECT_EQ(finder.Expansions(), 0);
	}
}

TEST_F(PathSearch, FarGoalsAreClampedToTheWindowAlongTheLine)
{
	struct Case {
		std::int32_t gx, gy;
		std::int32_t dx, dy;
	};
	finder.Setup(nullptr, 0, 0, CAstarPFEX::UNIT_GROUND, 1, 30, 50);
	for (const Case& c : {Case{200, 0, 30, 0}, Case{-200, 0, -30, 0}, Case{200, 100, 30, 15}, Case{100, -200, 15, -30},
			 Case{-45, 40, -30, 26}, Case{40, 40, 30, 30}, Case{10, -3, 10, -3}, Case{60, 60, 30, 30}}) {
		SCOPED_TRACE(std::to_string(c.gx) + "," + std::to_string(c.gy));
		finder.FindPath(0, 0, c.gx, c.gy, 0, 0);
		EXPECT_EQ(finder.GoalOffsetX(), c.dx);
		EXPECT_EQ(finder.GoalOffsetY(), c.dy);
		// Open ground: the clamped goal itself is reached.
		ASSERT_FALSE(finder.Path().empty());
		EXPECT_EQ(finder.Path().back(), (PathPoint{c.dx, c.dy}));
	}
}

TEST_F(PathSearch, TheGoalRadiusEndsTheSearchOnTheFirstCellWithinIt)
{
	Bind(Free(10, 4));
	for (std::int32_t radius : {0, 1, 3, 5}) {
		SCOPED_TRACE(radius);
		finder.FindPath(3, 5, 20, 5, 1, radius);
		ASSERT_FALSE(finder.Path().empty());
		const PathPoint end = finder.Path().back();
		const std::int32_t d2 = (end.x - 20) * (end.x - 20) + (end.y - 5) * (end.y - 5);
		EXPECT_LE(d2, radius * radius);
		// The point before the end still lay outside the radius.
		if (finder.Path().size() > 1) {
			const PathPoint before = finder.Path()[finder.Path().size() - 2];
			EXPECT_GT((before.x - 20) * (before.x - 20) + (before.y - 5) * (before.y - 5), radius * radius);
		}
	}
}

TEST_F(PathSearch, EqualCostsKeepTheFirstParentUnlessALaterOneIsNearer)
{
	// With the cell straight ahead blocked, the goal two cells on is reached over one of the two
	// diagonals at equal cost; the first one found (the upper) stays.
	std::vector<std::int32_t> cells(12 * 12, 0);
	const auto set = [&](std::int32_t x, std::int32_t y, std::int32_t v) { cells[static_cast<std::size_t>((y + 1) * 12 + x + 1)] = v; };
	set(6, 5, 0x1000);
	finder.Setup(cells.data(), 10, 10, CAstarPFEX::UNIT_GROUND, 1, 30, 50);
	finder.FindPath(5, 5, 7, 5, 1, 0);
	const std::vector<PathPoint> upper = {{6, 4}, {7, 5}};
	EXPECT_EQ(PathOf(finder), upper);
}

TEST_F(PathSearch, TiedTurnsGoToTheParentNearerTheGoal)
{
	finder.Setup(nullptr, 0, 0, CAstarPFEX::UNIT_GROUND, 1, 30, 50);
	finder.FindPath(0, 0, 3, 1, 0, 0);
	// (2, 1) is reached from (1, 0) and from (1, 1) at the same cost, both steps turning (1 +
	// sqrt 2 - 0.16): (1, 1) lies nearer the goal and wins; (3, 1) then continues straight from
	// (2, 1) at the cost of the turning step from (2, 0), and (2, 1) is nearer again.
	const std::vector<PathPoint> expected = {{1, 1}, {2, 1}, {3, 1}};
	EXPECT_EQ(PathOf(finder), expected);
	finder.FindPath(0, 0, 2, 0, 0, 0);
	const std::vector<PathPoint> straight = {{1, 0}, {2, 0}};
	EXPECT_EQ(PathOf(finder), straight);
}

// The cost of a node of the last search at window offset (x, y); -1 when none was made.
float CostAt(const CAstarPFEX& finder, std::int32_t x, std::int32_t y)
{
	for (const AstarNode& node : finder.Nodes())
		if (node.x == x && node.y == y)
			return node.g;
	return -1.0f;
}

TEST_F(PathSearch, AStepThatChangesDirectionCostsLess)
{
	finder.Setup(nullptr, 0, 0, CAstarPFEX::UNIT_GROUND, 1, 30, 50);
	finder.FindPath(0, 0, 3, 1, 0, 0);
	const float diagonal = std::sqrt(2.0f);
	struct Case {
		std::int32_t x, y;
		float g;
	};
	// Steps from the start carry no bonus; straight on, none; every turn 0.16 off.
	for (const Case& c : {Case{1, 0, 1.0f}, Case{1, 1, diagonal}, Case{2, 0, 2.0f}, Case{2, 1, 1.0f + diagonal - 0.16f},
			 Case{3, 1, 2.0f + diagonal - 0.16f}}) {
		SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
		EXPECT_NEAR(CostAt(finder, c.x, c.y), c.g, 1e-5f);
	}
	// Straight on along the diagonal (2 sqrt 2) stays cheaper than turning in from a cell
	// beside it (1 + sqrt 2 - 0.16, then 1 - 0.16).
	EXPECT_NEAR(CostAt(finder, 2, 2), 2.0f * diagonal, 1e-5f);
}

TEST_F(PathSearch, PassabilityRulesOfGroundAndAirNearAndFar)
{
	// A 40 x 8 fine field with the frame drawn by hand; the start at (2, 3): offsets up to 15
	// are near, offset 20 far.
	const std::int32_t w = 40;
	const std::int32_t h = 8;
	std::vector<std::int32_t> cells(static_cast<std::size_t>((w + 2) * (h + 2)), 0);
	const auto set = [&](std::int32_t x, std::int32_t y, std::int32_t v) { cells[static_cast<std::size_t>((y + 1) * (w + 2) + x + 1)] = v; };
	for (std::int32_t x = -1; x <= w; ++x) {
		set(x, -1, 1);
		set(x, h, 1);
	}
	for (std::int32_t y = -1; y <= h; ++y) {
		set(-1, y, 1);
		set(w, y, 1);
	}
	struct Case {
		const char* name;
		std::uint32_t flags;
		std::int32_t nearFlag;
		std::int32_t x;  // fine cell, row 3
		std::int32_t value;
		std::int32_t neighbours;  // the same value on the four neighbours as well
		bool passable;
	};
	const Case cases[] = {
		{"ground near: a standing ground unit", 1, 1, 5, 0x10000, 0, false},
		{"ground near: a moving air unit is not counted", 1, 1, 5, 0x10000000, 0, true},
		{"ground near: terrain", 1, 1, 5, 0x1000, 0, false},
		{"ground without the near flag: units ignored", 1, 0, 5, 0x10000, 0, true},
		{"ground far: units ignored", 1, 1, 22, 0xF0000, 0, true},
		{"ground far: terrain with a free neighbour", 1, 1, 22, 0x1000, 0, true},
		{"ground far: terrain all around", 1, 1, 22, 0x1000, 0x1000, false},
		{"ground far: frame all around", 1, 0, 22, 1, 1, false},
		{"air near: a standing air unit", 0x10, 1, 5, 0x100000, 0, false},
		{"air near: ground units do not count", 0x10, 1, 5, 0x10000, 0, true},
		{"air near: terrain does not count", 0x10, 1, 5, 0x1000, 0, true},
		{"air near: the frame", 0x10, 1, 5, 1, 0, false},
		{"air far: a unit is ignored", 0x10, 1, 22, 0x100000, 0, true},
		{"air far: the frame at the block centre", 0x10, 1, 22, 1, 0, false},
		{"air far: the frame beside the block centre", 0x10, 1, 21, 1, 0, true},
		{"neither ground nor air", 0x100, 0, 5, 0, 0, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		std::vector<std::int32_t> saved = cells;
		set(c.x, 4, c.value);  // row 4 is the block centre row of rows 3..5
		if (c.neighbours != 0) {
			set(c.x - 1, 4, c.neighbours);
			set(c.x + 1, 4, c.neighbours);
			set(c.x, 3, c.neighbours);
			set(c.x, 5, c.neighbours);
		}
		finder.Setup(cells.data(), w, h, c.flags, 1, 30, 50);
		finder.FindPath(2, 4, 2, 4, c.nearFlag, 0);
		EXPECT_EQ(finder.IsPassable(c.x - 2, 0), c.passable);
		cells = saved;
	}
	// Outside the field nothing is passable; without a layer everything is.
	finder.Setup(cells.data(), w, h, 1, 1, 30, 50);
	finder.FindPath(2, 4, 2, 4, 0, 0);
	EXPECT_FALSE(finder.IsPassable(-3, 0));
	EXPECT_FALSE(finder.IsPassable(0, 4));
	EXPECT_TRUE(finder.IsPassable(0, 3));
	finder.Setup(nullptr, w, h, 0, 1, 30, 50);
	EXPECT_TRUE(finder.IsPassable(-30, 30));
}

TEST_F(PathSearch, UnitsBlockOnlyNearTheRobot)
{
	// A standing unit on the straight line: the near finder goes round it, the far rule not.
	Bind(Free(10, 4));
	field.StampFootprint(0x1000, 10, 5, true, PassabilityField::STANDING_GROUND);
	finder.FindPath(4, 5, 16, 5, 1, 0);
	ASSERT_FALSE(finder.Path().empty());
	for (const PathPoint& p : finder.Path())
		EXPECT_FALSE(p.y == 5 && p.x >= 9 && p.x <= 11) << p.x;
	EXPECT_EQ(finder.Path().back(), (PathPoint{16, 5}));
	finder.FindPath(4, 5, 16, 5, 0, 0);
	const std::vector<PathPoint> straight = {{5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}, {10, 5}, {11, 5}, {12, 5}, {13, 5}, {14, 5},
		{15, 5}, {16, 5}};
	EXPECT_EQ(PathOf(finder), straight);
}

}  // namespace
