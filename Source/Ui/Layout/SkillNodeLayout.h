#pragma once
// Where each of the 54 skill entries sits as a node on its skill-lab tree picture: fixed
// layout data, with lookups by entry and by tree.
#include <cstdint>
#include <optional>

// A node's top-left position in pixels, relative to the tree picture's top-left corner.
struct SkillNodePosition {
	std::int32_t x;
	std::int32_t y;
	friend constexpr bool operator==(const SkillNodePosition&, const SkillNodePosition&) = default;
};

// The entries of one tree: entries first .. first + count - 1.
struct SkillTreeEntries {
	std::int32_t first;
	std::int32_t count;
	friend constexpr bool operator==(const SkillTreeEntries&, const SkillTreeEntries&) = default;
};

class SkillNodeLayout {
public:
	static constexpr std::int32_t ENTRY_COUNT = 54;
	static constexpr std::int32_t TREE_COUNT = 5;  // trees are numbered 1 to 5

	// The node of entry 0..53; none for any other entry.
	static std::optional<SkillNodePosition> NodeOf(std::int32_t entry);
	// The tree (1 to 5) that entry 0..53 belongs to; 0 for any other entry.
	static std::int32_t TreeOf(std::int32_t entry);
	// The entries of tree 1 to 5; {0, 0} for any other tree.
	static SkillTreeEntries EntriesOf(std::int32_t tree);
};
