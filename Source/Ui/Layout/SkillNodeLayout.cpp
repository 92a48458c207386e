/*
 * Joins five per-tree layouts into one flat table of node positions at compile time and answers
 * lookups into it by entry or by tree. A second table holds each tree's first entry and count;
 * TreeOf and EntriesOf read it, while NodeOf indexes the positions directly. Static assertions tie
 * the two tables together, so a tree whose size changes in one place only does not compile.
 * Nothing is written at run time.
 */
#include "Ui/Layout/SkillNodeLayout.h"

#include <array>
#include <cstddef>

namespace {

using P = SkillNodePosition;

// Trees 1, 2 and 4 share this layout.
constexpr std::array<P, 12> COMMON_TREE = {{
	{237, 257}, {94, 327}, {175, 327}, {299, 327}, {380, 327}, {116, 396},
	{197, 396}, {277, 396}, {358, 396}, {156, 466}, {318, 466}, {237, 536},
}};
// Tree 3: the second to fifth nodes sit closer in, and the middle row lacks its outer two.
constexpr std::array<P, 10> TREE_3 = {{
	{237, 257}, {95, 327}, {167, 327}, {307, 327}, {379, 327},
	{197, 396}, {277, 396}, {156, 466}, {318, 466}, {237, 536},
}};
// Tree 5: a row of five nodes 71 pixels apart, then three below.
constexpr std::array<P, 8> TREE_5 = {{
	{94, 259}, {165, 259}, {236, 259}, {307, 259}, {378, 259}, {94, 331}, {165, 331}, {236, 331},
}};

// The trees in entry order.
constexpr std::array<SkillNodePosition, SkillNodeLayout::ENTRY_COUNT> MakeNodes()
{
	std::array<SkillNodePosition, SkillNodeLayout::ENTRY_COUNT> nodes{};
	std::size_t n = 0;
	const auto append = [&](const auto& tree) {
		for (const P& p : tree)
			nodes[n++] = p;
	};
	// The order of these calls fixes the entry numbers: tree 3 starts at 12 + 12 = 24 and tree 5
	// at 24 + 10 + 12 = 46.
	append(COMMON_TREE);
	append(COMMON_TREE);
	append(TREE_3);
	append(COMMON_TREE);
	append(TREE_5);
	return nodes;
}
// 36 + 10 + 8 = 54; with fewer nodes the end of the table would stay at {0, 0}.
static_assert(COMMON_TREE.size() * 3 + TREE_3.size() + TREE_5.size() == SkillNodeLayout::ENTRY_COUNT);
constexpr std::array<SkillNodePosition, SkillNodeLayout::ENTRY_COUNT> NODES = MakeNodes();

constexpr std::array<SkillTreeEntries, SkillNodeLayout::TREE_COUNT> TREES = {{
	{0, static_cast<std::int32_t>(COMMON_TREE.size())},
	{12, static_cast<std::int32_t>(COMMON_TREE.size())},
	{24, static_cast<std::int32_t>(TREE_3.size())},
	{34, static_cast<std::int32_t>(COMMON_TREE.size())},
	{46, static_cast<std::int32_t>(TREE_5.size())},
}};

// The trees follow each other without gaps and cover every entry.
constexpr bool TreesCoverEntries()
{
	std::int32_t next = 0;
	for (const SkillTreeEntries& t : TREES) {
		if (t.first != next || t.count <= 0)
			return false;
		next += t.count;
	}
	return next == SkillNodeLayout::ENTRY_COUNT;
}
static_assert(TreesCoverEntries());
static_assert(NODES.size() == static_cast<std::size_t>(SkillNodeLayout::ENTRY_COUNT));
// Checks the seam between tree 4's last node and tree 5's first.
static_assert(NODES[45] == P{237, 536} && NODES[46] == P{94, 259} && NODES[53] == P{236, 331});

}  // namespace

std::optional<SkillNodePosition> SkillNodeLayout::NodeOf(std::int32_t entry)
{
	if (entry < 0 || entry >= ENTRY_COUNT)
		return std::nullopt;
	return NODES[static_cast<std::size_t>(entry)];
}

std::int32_t SkillNodeLayout::TreeOf(std::int32_t entry)
{
	if (entry < 0 || entry >= ENTRY_COUNT)
		return 0;
	// The trees ascend without gaps, so the first one ending past the entry holds it: entry 24 is
	// not below 12 or 24 but is below 34, giving tree 3.
	for (std::size_t i = 0; i < TREES.size(); ++i) {
		if (entry < TREES[i].first + TREES[i].count)
			return static_cast<std::int32_t>(i) + 1;
	}
	return 0;
}

SkillTreeEntries SkillNodeLayout::EntriesOf(std::int32_t tree)
{
	if (tree < 1 || tree > TREE_COUNT)
		return {0, 0};
	return TREES[static_cast<std::size_t>(tree - 1)];
}
