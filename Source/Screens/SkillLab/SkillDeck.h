#pragma once
// The five fixed skill trees, the player's three skill deck pages with their learned skills
// and twelve equipped slots, the page's requests to the server and the server's changes to
// it, and the accessors the battle reads the skill bar through. Main thread only.
#include <cstdint>

#include "Core/Util/KrRange.h"

class G3DTexture;

// One skill of a tree.
struct SkillEntry {
	std::int32_t useKind = 0;  // 0 on an object, 1 on a point, 2 at once, 3 on an object by targeting
	std::int32_t watt = 0;     // energy cost
	std::int32_t sp = 0;       // the battle's skill bar shows a slot only while this is not 0
	std::int32_t reqLevel = 0;
	std::int32_t reqSharedPoints = 0;
	std::int32_t reqDeckPoints = 0;
	std::int32_t treeX = 0;  // top-left of the 42 x 42 icon box while the tree is shown
	std::int32_t treeY = 0;
};

constexpr std::int32_t SKILL_TREES = 5;       // numbered 1..5 on the wire and in the slots
constexpr std::int32_t SKILL_TREE_MAX = 12;   // the largest tree
constexpr std::int32_t SKILL_GLOBAL_COUNT = 54;  // the trees laid end to end
constexpr std::int32_t SKILL_DECK_COUNT = 3;
constexpr std::int32_t SKILL_ICON = 42;       // icon cells are 42 x 42 pixels

// The all-zero entry for every empty slot, tree or index out of range.
extern const SkillEntry EmptySkill;
// The number of skills of tree 1..5; 0 for any other tree.
std::int32_t SkillTreeSize(std::int32_t tree);
// Skill 1..n of tree 1..5, EmptySkill outside.
const SkillEntry& SkillOf(std::int32_t tree, std::int32_t skill);
// The global index (0..53) of skill 1..n of tree 1..5; -1 outside.
std::int32_t GlobalSkillIndex(std::int32_t tree, std::int32_t skill);
// The string-table name of an entry of the trees; empty for any other entry.
kr::RangeW SkillEntryText(const SkillEntry& entry);
// The text-table slots of the effect line and of the detail text of a global index; 0
// outside the trees.
std::uint32_t SkillEffectSlot(std::int32_t globalIndex);
std::uint32_t SkillDetailSlot(std::int32_t globalIndex);
// The prerequisites of skill 1..n of tree 1..5 as a mask of the tree's skills (bit k is
// skill k + 1); 0 for a skill without any.
std::uint32_t SkillPrerequisites(std::int32_t tree, std::int32_t skill);

// An equipped slot: tree 1..5 and skill 1..n; 0 and 0 when empty.
struct EquippedSkill {
	std::int32_t tree = 0;
	std::int32_t skill = 0;
	bool Empty() const { return tree == 0; }
};

// The sub-codes of the skill deck requests (class '$', type '=').
constexpr char SKILL_LEARN = '!';
constexpr char SKILL_FORGET = '"';
constexpr char SKILL_EQUIP = '%';
constexpr char SKILL_CLEAR = '&';
// The skill deck request for the page of the "curSkillDeck" setting; slot -1 writes a
// blank slot byte. Nothing is sent for a tree outside 0..5, a skill outside 0..16, a slot
// outside -1..11 or a setting outside the pages.
void SendSkillDeckRequest(char subCode, std::int32_t tree, std::int32_t skill, std::int32_t slot);

// One deck page. Three exist for the whole run; the skill lab edits the current one and
// the battle uses its slots.
class SkillDeck {
public:
	static constexpr std::int32_t SLOTS = 12;
	static constexpr std::int32_t TREE_COUNT = SKILL_TREES;

	// --- the battle's view of the slots ---
	// The skill lab's drawing of this page (nothing until its textures are loaded).
	void Draw();
	// The slot's entry, EmptySkill for an empty slot, a slot outside 0..11, a tree outside
	// 1..5 or a skill beyond its tree.
	const SkillEntry& SkillAt(std::int32_t slot) const;
	std::int32_t SlotWatt(std::int32_t slot) const { return SkillAt(slot).watt; }
	std::int32_t SlotSp(std::int32_t slot) const { return SkillAt(slot).sp; }
	// The battle's names for the same two values.
	std::int32_t SkillPointsAt(std::int32_t slot) const { return SlotSp(slot); }
	std::int32_t SkillWattAt(std::int32_t slot) const { return SlotWatt(slot); }
	// The global index of the slot's skill; 0 for an empty or invalid slot (and for tree 1
	// skill 1), so that it always indexes the per-skill tables.
	std::int32_t SlotSkillIndex(std::int32_t slot) const;
	// The slot's tree 1..5; 0 for an empty or invalid slot.
	std::int32_t SlotTree(std::int32_t slot) const;
	// Uses the skill of slot 0..11 in the battle: sends it, or lets the cursor wait for its
	// point or object.
	void UseSkill(std::int32_t slot);

	// --- textures ---
	// Loads the shown tree's picture and icon sheet and copies the slots' icons into the
	// SkillIcon strip; the page may be drawn afterwards.
	void LoadTreeTextures();
	// Releases the shown tree's picture and icon sheet; the page is not drawn until loaded.
	void ReleaseTextures();
	// Shows tree 0..4: 0 for a tree above 4 or a picture that fails to load, 1 otherwise.
	std::int32_t SelectTree(std::int32_t tree);

	// --- rules ---
	bool IsLearned(std::int32_t tree, std::int32_t skill) const;
	bool CanLearn(std::int32_t tree, std::int32_t skill) const;
	bool CanForget(std::int32_t tree, std::int32_t skill) const;
	// The action button for the selected skill: 2 learn, 1 forget, 0 none.
	std::int32_t ButtonModeForSelection() const;

	// --- the skill lab's input (screen positions) ---
	// Messages 512..517; returns 1 when handled.
	std::int32_t OnMouse(std::uint32_t message, std::int32_t x, std::int32_t y);
	// Key-down codes 32..40; returns 1 when handled.
	std::int32_t OnKey(std::uint32_t key);
	// The index of the shown tree's skill whose box holds the point; -1 for none.
	std::int32_t SkillAtPoint(std::int32_t x, std::int32_t y) const;
	bool OverActionButton(std::int32_t x, std::int32_t y) const;

	// --- the server's messages ---
	struct DeckValues {
		std::int32_t skillPoints = 0;
		std::int32_t sharedPoints = 0;
		std::uint32_t masks[SKILL_TREES] = {};  // bit k: skill k + 1 of the tree
		EquippedSkill slots[SLOTS];
	};
	// The whole page. A mask's bits beyond its tree and a slot pair outside the trees are
	// not taken (the slot stays empty).
	void OnDeckLoaded(const DeckValues& values);
	// The points are stored first; a valid skill is then marked learned and equipped into
	// the first empty slot by a request.
	void OnSkillLearned(std::int32_t tree, std::int32_t skill, std::int32_t points, std::int32_t shared);
	void OnSkillForgotten(std::int32_t tree, std::int32_t skill, std::int32_t points, std::int32_t shared);
	// A slot set (clear false) or emptied (clear true); a slot outside 0..11 or a set with a
	// skill outside the trees changes nothing. A set copies the skill's learned icon into
	// the slot's strip cell from the sheet of the skill's own tree.
	void OnSlotChanged(std::int32_t tree, std::int32_t skill, std::int32_t slot, bool clear);
	// The message handler's names for the same changes.
	void EquipAndSend(std::int32_t points, std::int32_t shared, std::int32_t tree, std::int32_t skill)
	{
		OnSkillLearned(tree, skill, points, shared);
	}
	void OnSlotSet(std::int32_t points, std::int32_t shared, std::int32_t tree, std::int32_t skill)
	{
		OnSkillForgotten(tree, skill, points, shared);
	}
	void OnSlotCleared(std::int32_t tree, std::int32_t skill, std::int32_t slot, std::int32_t clear)
	{
		OnSlotChanged(tree, skill, slot, clear != 0);
	}

	// --- the page ---
	std::uint64_t learned = 0;  // bit g: the skill of global index g
	EquippedSkill slots[SLOTS];
	std::int32_t skillPoints = 0;
	std::int32_t hoverTab = -1;
	std::int32_t pressX = 0;
	std::int32_t pressY = 0;
	bool dragging = false;
	std::int32_t tree = 0;      // shown tree 0..4
	std::int32_t selected = 0;  // selected skill of the shown tree, 0-based
	std::int32_t selectedSlot = 0;
	std::int32_t dragSlot = -1;
	G3DTexture* treePicture = nullptr;
	G3DTexture* iconSheet = nullptr;
	G3DTexture* dragSheet = nullptr;  // the icon sheet of a dragged slot's tree
	G3DTexture* swapSheet = nullptr;  // the icon sheet of the tree of a swapped slot's old skill
	std::int32_t buttonMode = 0;     // set by every draw
	std::int32_t buttonPressed = 0;
	bool helpHover = false;
	std::int32_t dragSkill = -1;  // the learned skill of the shown tree being dragged
	bool texturesLoaded = false;
	bool infoHover = false;
	bool infoOpen = false;
	// The slot the battle used last (-1 none): the skill buttons and hotkeys report here.
	std::int32_t usedSlot = -1;

private:
	void CopySlotIcons();
	// Replaces sheet by the icon sheet of tree 1..5 (null for another tree or a failed load).
	static void LoadSlotSheet(G3DTexture*& sheet, std::int32_t tree);
	void Equip(std::int32_t tree, std::int32_t skill, std::int32_t slot);
};

extern SkillDeck SkillDecks[SKILL_DECK_COUNT];
// The page of the "curSkillDeck" setting (page 0 for a value outside the pages).
SkillDeck& CurrentSkillDeck();
// The learning points shared by every page (the player's status keeps them).
std::int32_t& SharedSkillPoints();
// The number of deck pages the profile grants (1..3).
std::int32_t SkillDeckPageCount();

// The flags the confirmation dialog and the slot messages share with the skill lab.
struct SkillLabFlags {
	std::int32_t swapFirstHalf = 0;   // the next slot set copies its icon from the dragged slot's sheet
	std::int32_t swapSecondHalf = 0;  // the next one from the swapped slot's sheet
};
extern SkillLabFlags SkillSwapFlags;
