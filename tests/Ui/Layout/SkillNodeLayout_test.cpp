/*
 * Checks the table that places skill entries on the skill tree screens. Entries 0 to 53 run
 * through five trees in order, and each lookup turns an entry into its position or its tree, or a
 * tree into its range of entries. The tests probe the edges of those ranges, compare the layouts
 * between trees, and confirm that the lookups agree with each other.
 */
#include <gtest/gtest.h>

#include <optional>

#include "Ui/Layout/SkillNodeLayout.h"

namespace {

// An entry outside the table has neither a position nor a tree, so nullopt and tree 0 go together.
struct NodeCase {
	std::int32_t entry;
	std::optional<SkillNodePosition> node;
	std::int32_t tree;
};

}  // namespace

TEST(SkillNodeLayout, EntriesAtTheTreeEdgesAndOutsideTheTable)
{
	const NodeCase cases[] = {
		{-1, std::nullopt, 0},
		{0, SkillNodePosition{237, 257}, 1},
		{11, SkillNodePosition{237, 536}, 1},
		{12, SkillNodePosition{237, 257}, 2},
		{23, SkillNodePosition{237, 536}, 2},
		{24, SkillNodePosition{237, 257}, 3},
		{25, SkillNodePosition{95, 327}, 3},
		{33, SkillNodePosition{237, 536}, 3},
		{34, SkillNodePosition{237, 257}, 4},
		{45, SkillNodePosition{237, 536}, 4},
		{46, SkillNodePosition{94, 259}, 5},
		{53, SkillNodePosition{236, 331}, 5},
		{54, std::nullopt, 0},
		{1000, std::nullopt, 0},
	};
	for (const NodeCase& c : cases) {
		SCOPED_TRACE(c.entry);
		EXPECT_EQ(SkillNodeLayout::NodeOf(c.entry), c.node);
		EXPECT_EQ(SkillNodeLayout::TreeOf(c.entry), c.tree);
	}
}

TEST(SkillNodeLayout, TreesOneTwoAndFourShareOneLayoutAndTreeThreeDiffers)
{
	// Trees 1, 2 and 4 begin at entries 0, 12 and 34, so adding i reaches the same place in each.
	for (std::int32_t i = 0; i < 12; ++i) {
		SCOPED_TRACE(i);
		EXPECT_EQ(SkillNodeLayout::NodeOf(12 + i), SkillNodeLayout::NodeOf(i));
		EXPECT_EQ(SkillNodeLayout::NodeOf(34 + i), SkillNodeLayout::NodeOf(i));
	}
	// The second to fifth nodes differ only in x.
	for (std::int32_t i = 1; i <= 4; ++i) {
		SCOPED_TRACE(i);
		// A missing node makes value() throw, which fails the test instead of comparing an empty
		// position.
		const auto common = SkillNodeLayout::NodeOf(i).value();
		const auto third = SkillNodeLayout::NodeOf(24 + i).value();
		EXPECT_NE(third.x, common.x);
		EXPECT_EQ(third.y, common.y);
	}
	// Tree 3 has no node at the outer ends of the middle row.
	for (std::int32_t e = 24; e <= 33; ++e) {
		SCOPED_TRACE(e);
		EXPECT_NE(SkillNodeLayout::NodeOf(e), (SkillNodePosition{116, 396}));
		EXPECT_NE(SkillNodeLayout::NodeOf(e), (SkillNodePosition{358, 396}));
	}
}

TEST(SkillNodeLayout, TreeFiveStartsWithOneRowSeventyOnePixelsApart)
{
	for (std::int32_t i = 0; i < 5; ++i) {
		SCOPED_TRACE(i);
		EXPECT_EQ(SkillNodeLayout::NodeOf(46 + i), (SkillNodePosition{94 + 71 * i, 259}));
	}
}

TEST(SkillNodeLayout, EntriesOfEachTreeAndOutOfRangeTrees)
{
	// Each range starts where the one before ends, for example 24 + 10 = 34.
	const struct {
		std::int32_t tree;
		SkillTreeEntries entries;
	} cases[] = {
		{0, {0, 0}}, {1, {0, 12}}, {2, {12, 12}}, {3, {24, 10}}, {4, {34, 12}}, {5, {46, 8}}, {6, {0, 0}}, {-1, {0, 0}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.tree);
		EXPECT_EQ(SkillNodeLayout::EntriesOf(c.tree), c.entries);
	}
	// Every entry's tree holds it.
	for (std::int32_t e = 0; e < SkillNodeLayout::ENTRY_COUNT; ++e) {
		SCOPED_TRACE(e);
		const SkillTreeEntries t = SkillNodeLayout::EntriesOf(SkillNodeLayout::TreeOf(e));
		EXPECT_GE(e, t.first);
		// An entry wrongly given tree 0 fails here too, because that range is empty.
		EXPECT_LT(e, t.first + t.count);
	}
}
