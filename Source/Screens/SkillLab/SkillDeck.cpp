/*
 * Keeps the skill decks: which skills of the five trees are learned, which sit in the slots of a
 * page, and how a slot is used in battle. Static tables give costs, requirements and prerequisites
 * by a global index. Server messages update the points, the learned bits and the slots, and each
 * slot change also updates the icon strip SkillIconTexture. Learning a skill only asks the server
 * for a slot; the slot itself changes when OnSlotChanged arrives. Trees and skills count from 1 in
 * rules and messages, while the shown tree and selection count from 0.
 */
#include "Screens/SkillLab/SkillDeck.h"

#include <cstdio>
#include <initializer_list>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/StringTable.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Fs/Input/BattleInput.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Selection/Selection.h"
#include "Fs/Status/PlayerStatus.h"
#include "Net/BattleRequests.h"
#include "Net/Requests.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DSprite.h"
#include "Render/Images/G3DDataFile.h"
#include "Render/Images/G3DTexture.h"

const SkillEntry EmptySkill{};
SkillDeck SkillDecks[SKILL_DECK_COUNT];
SkillLabFlags SkillSwapFlags;

namespace {

// --- the trees ---------------------------------------------------------------------------

constexpr std::int32_t TREE_SIZES[SKILL_TREES] = {12, 12, 10, 12, 8};
// Running sums of the sizes above: 12, 24, 34, 46, and 46 + 8 = 54 in all. A changed tree size
// shifts the global index of every skill in the later trees.
constexpr std::int32_t TREE_FIRST[SKILL_TREES] = {0, 12, 24, 34, 46};
// Checks the end of the last tree only; the starts in between have to be kept in step by hand.
static_assert(TREE_FIRST[4] + TREE_SIZES[4] == SKILL_GLOBAL_COUNT);

// useKind, watt, sp, reqLevel, reqSharedPoints, reqDeckPoints, treeX, treeY; the trees end
// to end in global index order.
constexpr SkillEntry SKILLS[SKILL_GLOBAL_COUNT] = {
	// tree 1
	{2, 200, 10, 8, 50, 7, 237, 257}, {1, 200, 10, 11, 50, 4, 94, 327}, {1, 100, 10, 11, 50, 4, 175, 327},
	{1, 100, 5, 11, 50, 4, 299, 327}, {1, 200, 10, 12, 50, 5, 380, 327}, {1, 200, 10, 14, 50, 4, 116, 396},
	{1, 100, 10, 14, 50, 4, 197, 396}, {1, 100, 5, 14, 50, 4, 277, 396}, {1, 200, 10, 15, 50, 5, 358, 396},
	{0, 200, 25, 34, 50, 7, 156, 466}, {0, 0, 20, 37, 100, 7, 318, 466}, {1, 600, 60, 71, 200, 15, 237, 536},
	// tree 2
	{2, 200, 10, 8, 50, 7, 237, 257}, {1, 150, 10, 11, 50, 4, 94, 327}, {1, 100, 5, 11, 50, 4, 175, 327},
	{1, 150, 5, 11, 50, 4, 299, 327}, {1, 200, 5, 12, 50, 5, 380, 327}, {1, 150, 10, 14, 50, 4, 116, 396},
	{1, 100, 5, 14, 50, 4, 197, 396}, {1, 150, 5, 14, 50, 4, 277, 396}, {1, 200, 5, 15, 50, 5, 358, 396},
	{0, 200, 25, 34, 100, 7, 156, 466}, {0, 0, 20, 37, 100, 7, 318, 466}, {1, 400, 45, 71, 200, 15, 237, 536},
	// tree 3
	{2, 200, 10, 8, 50, 7, 237, 257}, {1, 200, 10, 12, 50, 4, 95, 327}, {1, 200, 10, 12, 50, 4, 167, 327},
	{1, 200, 15, 12, 50, 4, 307, 327}, {2, 0, 20, 12, 50, 4, 379, 327}, {2, 200, 15, 12, 50, 4, 197, 396},
	{2, 200, 10, 12, 50, 4, 277, 396}, {2, 200, 20, 37, 100, 8, 156, 466}, {0, 0, 20, 34, 100, 8, 318, 466},
	{1, 300, 30, 70, 200, 17, 237, 536},
	// tree 4
	{2, 0, 0, 51, 50, 3, 237, 257}, {1, 200, 15, 51, 50, 6, 94, 327}, {1, 100, 5, 51, 50, 6, 175, 327},
	{1, 100, 10, 51, 50, 4, 299, 327}, {1, 200, 20, 51, 50, 4, 380, 327}, {1, 150, 10, 51, 50, 4, 116, 396},
	{1, 200, 10, 51, 50, 4, 197, 396}, {1, 200, 15, 51, 50, 6, 277, 396}, {1, 200, 10, 51, 50, 6, 358, 396},
	{3, 300, 25, 51, 100, 7, 156, 466}, {1, 300, 20, 51, 100, 7, 318, 466}, {1, 400, 45, 71, 200, 15, 237, 536},
	// tree 5
	{1, 30, 1, 18, 100, 3, 94, 259}, {1, 50, 2, 18, 100, 3, 165, 259}, {2, 200, 10, 18, 100, 3, 236, 259},
	{2, 200, 20, 18, 100, 3, 307, 259}, {2, 200, 20, 18, 100, 3, 378, 259}, {2, 200, 20, 18, 100, 3, 94, 331},
	{2, 200, 20, 18, 100, 3, 165, 331}, {2, 200, 20, 18, 100, 3, 236, 331},
};

// Indexed by the global skill index, so the order must match SKILLS entry for entry; the same
// holds for DETAIL_SLOTS.
constexpr std::uint16_t EFFECT_SLOTS[SKILL_GLOBAL_COUNT] = {
	238, 239, 239, 239, 239, 243, 244, 243, 243, 247, 248, 248,  // tree 1
	238, 239, 239, 239, 239, 243, 243, 243, 243, 247, 248, 248,  // tree 2
	262, 263, 264, 260, 262, 262, 262, 269, 247, 271,            // tree 3
	272, 273, 273, 275, 275, 275, 275, 275, 275, 281, 278, 283,  // tree 4
	284, 285, 286, 287, 288, 287, 288, 291,                      // tree 5
};
constexpr std::uint16_t DETAIL_SLOTS[SKILL_GLOBAL_COUNT] = {
	292, 293, 294, 295, 296, 293, 294, 295, 300, 301, 302, 2080,             // tree 1
	2081, 2082, 2083, 2084, 2085, 2082, 2083, 2084, 2085, 2090, 2091, 2092,  // tree 2
	2093, 2094, 2094, 2096, 2097, 2098, 2099, 2100, 2101, 2102,              // tree 3
	2103, 2104, 2105, 2106, 2107, 2108, 2109, 2110, 2111, 2112, 2113, 2114,  // tree 4
	2115, 2116, 2117, 2118, 2119, 2120, 2121, 2122,                          // tree 5
};

// Bit k: skill k + 1.
constexpr std::uint32_t Bits(std::initializer_list<int> skills)
{
	// Skills are named from 1 while bits count from 0: Bits({2, 3, 6, 7}) sets bits 1, 2, 5 and 6,
	// which is 0x66.
	std::uint32_t mask = 0;
	for (const int s : skills)
		mask |= 1u << (s - 1);
	return mask;
}
// Trees 1, 2 and 4 share one shape, tree 3 has its own; tree 5 has no prerequisites.
constexpr std::uint32_t WIDE_TREE[SKILL_TREE_MAX] = {0, Bits({1}), Bits({1}), Bits({1}), Bits({1}), Bits({1}), Bits({1}),
	Bits({1}), Bits({1}), Bits({2, 3, 6, 7}), Bits({4, 5, 8, 9}), Bits({10, 11})};
// Skill 8 needs 2, 3 and 6, skill 9 needs 4, 5 and 7, and skill 10 needs both of those. The last
// two zeros only fill the array, as tree 3 ends at skill 10.
constexpr std::uint32_t NARROW_TREE[SKILL_TREE_MAX] = {0, Bits({1}), Bits({1}), Bits({1}), Bits({1}), Bits({1}),
	Bits({1}), Bits({2, 3, 6}), Bits({4, 5, 7}), Bits({8, 9}), 0, 0};

constexpr std::int32_t SKILL_NAME_GROUP = 7;  // the string table's eighth group of 54

// --- the requests --------------------------------------------------------------------------

constexpr std::uint8_t CLASS_GENERAL = '$';
constexpr std::uint8_t TYPE_SKILL_DECK = '=';
constexpr std::int32_t SKILL_BYTE_MAX = 16;  // the most a slot's skill may say (see the icon copy)

// --- the battle -----------------------------------------------------------------------------

constexpr std::int32_t USE_ON_OBJECT = 0;
constexpr std::int32_t USE_ON_POINT = 1;
constexpr std::int32_t USE_AT_ONCE = 2;
constexpr std::int32_t USE_BY_TARGETING = 3;
constexpr std::int32_t SKILL_BUTTON_FIRST = 12000;
constexpr std::int32_t TARGET_OBJECT = 1;
constexpr std::int32_t TARGET_POINT_SKILL = 4;

// --- textures ---------------------------------------------------------------------------------

constexpr const char* TREE_PICTURES[SKILL_TREES] = {
	"SkillTreePwr.bmp", "SkillTreeDfns.bmp", "SkillTreeMB.bmp", "SkillTreeEnv.bmp", "SkillTreeEtc.bmp"};
constexpr const char* ICON_SHEETS[SKILL_TREES] = {
	"SkillIconPwr.bmp", "SkillIconDfns.bmp", "SkillIconMB.bmp", "SkillIconEnv.bmp", "SkillIconEtc.bmp"};
constexpr std::uint32_t ICON_FRAMES = 32;
constexpr std::uint32_t ICONS_PER_COLUMN = 6;
constexpr std::uint32_t STRIP_PER_ROW = 6;
constexpr std::uint32_t TREE_PICTURE_SIDE = 360;
constexpr std::uint32_t SOUND_EQUIP = 16;

// A tree number outside 1..5 has size 0, so no skill can be in it and one call checks both values.
bool InTree(std::int32_t tree, std::int32_t skill) { return skill >= 1 && skill <= SkillTreeSize(tree); }

bool FileExists(const char* name)
{
	if (std::FILE* file = RendererOpenDataFileA(name, "rb")) {
		std::fclose(file);
		return true;
	}
	return false;
}

// A cached texture with a device texture, or null: a missing file is looked for first so
// that it raises no dialog, and stays an empty field.
G3DTexture* LoadSkillTexture(const char* name)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr || !FileExists(name))
		return nullptr;
	G3DTexture* texture = renderer->LoadTexture(name, nullptr, 0, 0);
	// A texture object without its device texture goes straight back to the renderer, so callers
	// need to test for null only.
	if (texture != nullptr && texture->texture == nullptr) {
		renderer->ReleaseTexture(texture);
		return nullptr;
	}
	return texture;
}

// Takes the pointer by reference and leaves it null, even when the renderer is already gone, so a
// second release does nothing.
void ReleaseSkillTexture(G3DTexture*& texture)
{
	if (texture != nullptr && RendererInstance != nullptr)
		RendererInstance->ReleaseTexture(texture);
	texture = nullptr;
}

G3DTexture* LoadTreePicture(std::int32_t tree)
{
	G3DTexture* picture = LoadSkillTexture(TREE_PICTURES[tree]);
	if (picture != nullptr) {
		// The whole picture is a single frame. The tree number counts from 0 here and in
		// LoadIconSheet.
		const struct FrameRect whole = {0, 0, TREE_PICTURE_SIDE, TREE_PICTURE_SIDE};
		picture->SetFrames(1, &whole);
	}
	return picture;
}

// The icon sheet of tree 0..4 with its 32 frames, six to a column.
G3DTexture* LoadIconSheet(std::int32_t tree)
{
	G3DTexture* sheet = LoadSkillTexture(ICON_SHEETS[tree]);
	if (sheet != nullptr) {
		struct FrameRect rects[ICON_FRAMES];
		// The frames run down each column before going right: frame 7 is column 1, row 1.
		for (std::uint32_t i = 0; i < ICON_FRAMES; ++i)
			rects[i] = {i / ICONS_PER_COLUMN * SKILL_ICON, i % ICONS_PER_COLUMN * SKILL_ICON, SKILL_ICON, SKILL_ICON};
		sheet->SetFrames(ICON_FRAMES, rects);
	}
	return sheet;
}

// The learned icon of skill s (1-based) into strip cell `cell`.
void CopyLearnedIcon(std::int32_t cell, G3DTexture* sheet, std::int32_t skill)
{
	// A sheet that could not be loaded leaves the strip cell as it was. The upper bound on the
	// skill keeps the source cell inside the sheet's 32 frames: skill 16 reads column 4, row 3,
	// which is frame 27.
	if (sheet == nullptr || cell < 0 || cell >= SkillDeck::SLOTS || skill < 1 || skill > SKILL_BYTE_MAX)
		return;
	const std::uint32_t c = static_cast<std::uint32_t>(cell);
	const std::uint32_t s = static_cast<std::uint32_t>(skill - 1);
	// The learned icons begin two columns to the right of the sheet's first one. Skill 8 into cell
	// 7 reads column 3, row 1 and writes column 1, row 1, because the strip runs along rows of six
	// while the sheet runs down columns.
	CopyIconCell(c % STRIP_PER_ROW * SKILL_ICON, c / STRIP_PER_ROW * SKILL_ICON, sheet,
		(s / ICONS_PER_COLUMN + 2) * SKILL_ICON, s % ICONS_PER_COLUMN * SKILL_ICON);
}

void ClearStripCell(std::int32_t cell)
{
	G3DTexture* strip = SkillIconTexture;
	if (strip == nullptr || strip->texture == nullptr)
		return;
	const std::uint32_t c = static_cast<std::uint32_t>(cell);
	strip->Fill(0, c % STRIP_PER_ROW * SKILL_ICON, c / STRIP_PER_ROW * SKILL_ICON, SKILL_ICON, SKILL_ICON);
}

std::int32_t Bounded(std::int32_t value, std::int32_t low, std::int32_t high)
{
	return value < low ? low : value > high ? high : value;
}

}  // namespace

// --- the trees --------------------------------------------------------------------------------

std::int32_t SkillTreeSize(std::int32_t tree) { return tree >= 1 && tree <= SKILL_TREES ? TREE_SIZES[tree - 1] : 0; }

std::int32_t GlobalSkillIndex(std::int32_t tree, std::int32_t skill)
{
	// Skill 5 of tree 3 is 24 + 5 - 1 = 28. The result -1 must be tested before it is used as an
	// index or a shift.
	return InTree(tree, skill) ? TREE_FIRST[tree - 1] + skill - 1 : -1;
}

// Returns the table entry itself, not a copy, because SkillEntryText recognises an entry by its
// address.
const SkillEntry& SkillOf(std::int32_t tree, std::int32_t skill)
{
	const std::int32_t g = GlobalSkillIndex(tree, skill);
	return g < 0 ? EmptySkill : SKILLS[g];
}

kr::RangeW SkillEntryText(const SkillEntry& entry)
{
	// Only an entry of the table has a name: others (EmptySkill, a copy) have none.
	for (std::int32_t g = 0; g < SKILL_GLOBAL_COUNT; ++g) {
		if (&entry == &SKILLS[g])
			return GameStringTable.Text(SKILL_NAME_GROUP, static_cast<std::uint32_t>(g));
	}
	return {};
}

std::uint32_t SkillEffectSlot(std::int32_t g) { return g >= 0 && g < SKILL_GLOBAL_COUNT ? EFFECT_SLOTS[g] : 0; }
std::uint32_t SkillDetailSlot(std::int32_t g) { return g >= 0 && g < SKILL_GLOBAL_COUNT ? DETAIL_SLOTS[g] : 0; }

std::uint32_t SkillPrerequisites(std::int32_t tree, std::int32_t skill)
{
	// Tree 5 has to leave here, since the choice below would give it the wide tree's
	// prerequisites.
	if (!InTree(tree, skill) || tree == 5)
		return 0;
	return tree == 3 ? NARROW_TREE[skill - 1] : WIDE_TREE[skill - 1];
}

// --- the requests -------------------------------------------------------------------------------

void SendSkillDeckRequest(char subCode, std::int32_t tree, std::int32_t skill, std::int32_t slot)
{
	const std::int32_t page = Config.curSkillDeck;
	// Any value out of range drops the request without a message. Zero passes for tree and skill,
	// and slot -1 stands for no slot and is written as a blank. An invalid page is refused here,
	// whereas CurrentSkillDeck falls back to page 0.
	if (tree < 0 || tree > SKILL_TREES || skill < 0 || skill > SKILL_BYTE_MAX || slot < -1 || slot >= SkillDeck::SLOTS
		|| page < 0 || page >= SKILL_DECK_COUNT)
		return;
	HandBuiltFrame frame(CLASS_GENERAL, TYPE_SKILL_DECK);
	frame.Byte(static_cast<std::uint8_t>(subCode))
		.Digit(static_cast<std::uint32_t>(tree))
		.Digit(static_cast<std::uint32_t>(skill));
	if (slot < 0)
		frame.Byte(' ');
	else
		frame.Digit(static_cast<std::uint32_t>(slot));
	frame.Byte(' ').Digit(static_cast<std::uint32_t>(page));
	// The frame goes out only if it could be closed.
	if (frame.Close())
		SendGameFirst(frame.Data(), frame.Size());
}

// --- pages -------------------------------------------------------------------------------------------

SkillDeck& CurrentSkillDeck()
{
	const std::int32_t deck = Config.curSkillDeck;
	return SkillDecks[deck >= 0 && deck < SKILL_DECK_COUNT ? deck : 0];
}

// One value in the profile serves all pages. It is returned by reference because the message
// handlers assign through it.
std::int32_t& SharedSkillPoints() { return UserProfile.sharedPoints; }

std::int32_t SkillDeckPageCount() { return UserProfile.leading[PROFILE_SKILL_DECK_COUNT]; }

// --- the battle's view ------------------------------------------------------------------------------

const SkillEntry& SkillDeck::SkillAt(std::int32_t slot) const
{
	if (slot < 0 || slot >= SLOTS)
		return EmptySkill;
	return SkillOf(slots[slot].tree, slots[slot].skill);
}

// An empty or invalid slot gives 0, which is also the index of the first skill of tree 1. SlotTree
// tells the two apart, as it gives 0 only when the slot holds no valid skill.
std::int32_t SkillDeck::SlotSkillIndex(std::int32_t slot) const
{
	if (slot < 0 || slot >= SLOTS)
		return 0;
	const std::int32_t g = GlobalSkillIndex(slots[slot].tree, slots[slot].skill);
	return g < 0 ? 0 : g;
}

std::int32_t SkillDeck::SlotTree(std::int32_t slot) const
{
	if (slot < 0 || slot >= SLOTS || !InTree(slots[slot].tree, slots[slot].skill))
		return 0;
	return slots[slot].tree;
}

// Either sends the use at once or arms a targeting mode, depending on the use kind of the slot's
// skill. For the two targeting kinds nothing is sent here; the mode and the button number are left
// for the later choice of a target.
void SkillDeck::UseSkill(std::int32_t slot)
{
	TraceShellStep("SkillDeck::UseSkill");
	usedSlot = slot;
	const SkillEntry& entry = SkillAt(slot);
	// A targeting left over from an earlier skill is cancelled first, so at most one of the two
	// targets is armed afterwards.
	PointSkillTarget = -1;
	ObjectSkillTarget = -1;
	TargetingMode = 0;
	switch (entry.useKind) {
	case USE_ON_OBJECT: {
		// The skills that help the weakest of the selection choose it themselves.
		const std::int32_t t = SlotTree(slot);
		const std::int32_t s = t == 0 ? 0 : slots[slot].skill;
		// Skills 10 and 11 of trees 1 and 2 and skill 9 of tree 3 take their target from
		// ChooseSelectionTarget; otherwise the first selected object is used.
		const bool weakest = ((t == 1 || t == 2) && (s == 10 || s == 11)) || (t == 3 && s == 9);
		const cObject* target = nullptr;
		if (weakest) {
			target = ChooseSelectionTarget(t, s);
		} else if (SelectedIds[0] != 0) {
			// The lock covers the search of the object list.
			const ObjectListGuard lock;
			target = FindObject(SelectedIds[0]);
		}
		// With no target found nothing is sent, though usedSlot has already changed.
		if (target != nullptr)
			SendSkillUse(slot, target->id, target->x, target->z);
		break;
	}
	case USE_ON_POINT:
		TargetingMode = TARGET_POINT_SKILL;
		// The target is remembered as a button number: slot 3 gives 12003.
		PointSkillTarget = SKILL_BUTTON_FIRST + slot;
		break;
	case USE_AT_ONCE:
		// This kind needs no target, so the id and both coordinates go out as 0.
		SendSkillUse(slot, 0, 0, 0);
		break;
	case USE_BY_TARGETING:
		TargetingMode = TARGET_OBJECT;
		ObjectSkillTarget = SKILL_BUTTON_FIRST + slot;
		break;
	default:
		break;
	}
}

// --- textures ---------------------------------------------------------------------------------------

void SkillDeck::CopySlotIcons()
{
	// Goes by tree and not by slot, so that each sheet is loaded once however many slots use it,
	// and trees without a slot load nothing.
	for (std::int32_t t = 1; t <= SKILL_TREES; ++t) {
		bool used = false;
		for (const EquippedSkill& slot : slots)
			used = used || slot.tree == t;
		if (!used || SkillIconTexture == nullptr)
			continue;
		G3DTexture* sheet = LoadIconSheet(t - 1);
		for (std::int32_t j = 0; j < SLOTS; ++j) {
			if (slots[j].tree == t)
				CopyLearnedIcon(j, sheet, slots[j].skill);
		}
		ReleaseSkillTexture(sheet);
	}
}

void SkillDeck::LoadTreeTextures()
{
	TraceShellStep("SkillDeck::LoadTreeTextures");
	ReleaseSkillTexture(treePicture);
	ReleaseSkillTexture(iconSheet);
	// The tree indexes the file name tables, so it is brought into 0..4 before the first load.
	tree = Bounded(tree, 0, SKILL_TREES - 1);
	treePicture = LoadTreePicture(tree);
	CopySlotIcons();
	iconSheet = LoadIconSheet(tree);
	// Set even when a file was missing: it says that loading was done, and either pointer may
	// still be null.
	texturesLoaded = true;
}

void SkillDeck::LoadSlotSheet(G3DTexture*& sheet, std::int32_t t)
{
	// The old sheet goes first in every case, so a tree outside 1..5 leaves the caller's pointer
	// null. The tree counts from 1 here.
	ReleaseSkillTexture(sheet);
	if (t >= 1 && t <= SKILL_TREES)
		sheet = LoadIconSheet(t - 1);
}

void SkillDeck::ReleaseTextures()
{
	ReleaseSkillTexture(treePicture);
	ReleaseSkillTexture(iconSheet);
	texturesLoaded = false;
}

// Returns 1 when the tree is shown, also when it already was, and 0 for a number outside 0..4 or a
// texture that did not load. The sound plays only on a real change that succeeded.
std::int32_t SkillDeck::SelectTree(std::int32_t t)
{
	if (t < 0 || t > SKILL_TREES - 1)
		return 0;
	if (t == tree)
		return 1;
	// The new tree is kept even if its textures then fail to load.
	tree = t;
	infoOpen = false;
	// The trees differ in size: selection 11 of a twelve-skill tree becomes 9 on turning to the
	// third tree, which has ten.
	selected = Bounded(selected, 0, TREE_SIZES[t] - 1);
	ReleaseSkillTexture(treePicture);
	ReleaseSkillTexture(iconSheet);
	treePicture = LoadTreePicture(t);
	iconSheet = LoadIconSheet(t);
	if (treePicture == nullptr || iconSheet == nullptr)
		return 0;
	PlaySoundById(11, nullptr);
	return 1;
}

// --- rules -----------------------------------------------------------------------------------------

bool SkillDeck::IsLearned(std::int32_t t, std::int32_t s) const
{
	const std::int32_t g = GlobalSkillIndex(t, s);
	// The learned skills of all trees share one 64-bit mask with a bit for each of the 54 global
	// indices. The test of g comes first because a shift by -1 is undefined.
	return g >= 0 && (learned >> g & 1u) != 0;
}

// Looks at prerequisites only, and all of them must be learned: skill 10 of tree 1 needs 2, 3, 6
// and 7. Level and points are checked in ButtonModeForSelection.
bool SkillDeck::CanLearn(std::int32_t t, std::int32_t s) const
{
	if (!InTree(t, s))
		return false;
	const std::uint32_t needs = SkillPrerequisites(t, s);
	for (std::int32_t k = 0; k < SKILL_TREE_MAX; ++k) {
		if ((needs >> k & 1u) != 0 && !IsLearned(t, k + 1))
			return false;
	}
	return true;
}

bool SkillDeck::CanForget(std::int32_t t, std::int32_t s) const
{
	const std::int32_t size = SkillTreeSize(t);
	if (!InTree(t, s))
		return false;
	// Nothing builds on the last skill of a tree, and tree 5 has no prerequisites at all.
	if (s == size || t == 5)
		return true;
	// The first skill carries the whole tree, directly or through others, so it can go only when
	// no other skill of the tree is learned.
	if (s == 1) {
		for (std::int32_t k = 2; k <= size; ++k) {
			if (IsLearned(t, k))
				return false;
		}
		return true;
	}
	// The one skill that builds on this one.
	for (std::int32_t k = s + 1; k <= size; ++k) {
		// The first match settles it, because in both tables each skill between the first and the
		// last is named by exactly one later skill. Skill 6 of tree 1, for example, stays while 10
		// is learned. A table with two dependents for one skill would need the loop to go on.
		if ((SkillPrerequisites(t, k) >> (s - 1) & 1u) != 0)
			return !IsLearned(t, k);
	}
	return true;
}

// Gives 2 when the selected skill can be learned, 1 when it can be forgotten and 0 when neither
// holds. A known skill never gives 2, so the two cases exclude each other.
std::int32_t SkillDeck::ButtonModeForSelection() const
{
	// The shown tree and the selection count from 0, the rules from 1.
	const std::int32_t t = tree + 1;
	const std::int32_t s = selected + 1;
	const SkillEntry& entry = SkillOf(t, s);
	if (!InTree(t, s))
		return 0;
	const bool known = IsLearned(t, s);
	if (UserProfile.level >= entry.reqLevel && SharedSkillPoints() >= entry.reqSharedPoints
		&& skillPoints >= entry.reqDeckPoints && !known && CanLearn(t, s))
		return 2;
	if (known && CanForget(t, s))
		return 1;
	return 0;
}

// --- the server's messages ------------------------------------------------------------------------

void SkillDeck::OnDeckLoaded(const DeckValues& values)
{
	skillPoints = values.skillPoints;
	SharedSkillPoints() = values.sharedPoints;
	for (std::int32_t i = 0; i < SLOTS; ++i) {
		const EquippedSkill& pair = values.slots[i];
		// A pair that names no skill of the tables is stored as an empty slot, so the slots hold
		// valid pairs or none.
		slots[i] = InTree(pair.tree, pair.skill) ? pair : EquippedSkill{};
	}
	// Must follow the loop above, as it reads the new slots.
	CopySlotIcons();
	learned = 0;
	for (std::int32_t t = 1; t <= SKILL_TREES; ++t) {
		for (std::int32_t k = 0; k < TREE_SIZES[t - 1]; ++k) {
			// Each tree arrives with its own mask starting at bit 0: the first skill of tree 3
			// moves to bit 24. Bits beyond the size of a tree are ignored.
			if ((values.masks[t - 1] >> k & 1u) != 0)
				learned |= std::uint64_t{1} << GlobalSkillIndex(t, k + 1);
		}
	}
}

void SkillDeck::OnSkillLearned(std::int32_t t, std::int32_t s, std::int32_t points, std::int32_t shared)
{
	// The points are taken over before the skill is checked, so they stay right even for a pair
	// outside the tables; OnSkillForgotten does the same.
	skillPoints = points;
	SharedSkillPoints() = shared;
	if (!InTree(t, s))
		return;
	learned |= std::uint64_t{1} << GlobalSkillIndex(t, s);
	// Asks for the first empty slot and stops there. The slot is not filled here, and with all
	// slots taken the skill is learned without being equipped.
	for (std::int32_t j = 0; j < SLOTS; ++j) {
		if (slots[j].Empty()) {
			PlaySoundById(SOUND_EQUIP, nullptr);
			SendSkillDeckRequest(SKILL_EQUIP, t, s, j);
			return;
		}
	}
}

void SkillDeck::OnSkillForgotten(std::int32_t t, std::int32_t s, std::int32_t points, std::int32_t shared)
{
	skillPoints = points;
	SharedSkillPoints() = shared;
	if (InTree(t, s))
		learned &= ~(std::uint64_t{1} << GlobalSkillIndex(t, s));
}

void SkillDeck::OnSlotChanged(std::int32_t t, std::int32_t s, std::int32_t slot, bool clear)
{
	if (slot < 0 || slot >= SLOTS)
		return;
	// Clearing comes before the check of the pair, because it needs the slot number alone.
	if (clear) {
		slots[slot] = {};
		ClearStripCell(slot);
		return;
	}
	if (!InTree(t, s))
		return;
	Equip(t, s, slot);
}

// Relies on OnSlotChanged for a valid slot and pair, since it writes the slot without a check of
// its own.
void SkillDeck::Equip(std::int32_t t, std::int32_t s, std::int32_t slot)
{
	slots[slot] = {t, s};
	G3DTexture* source = iconSheet;
	// A swap arrives as two calls, and each uses up one flag: with both set, the first call takes
	// its icon from dragSheet and the second from swapSheet. Clearing the flag brings later calls
	// back to the normal source.
	if (SkillSwapFlags.swapFirstHalf != 0) {
		source = dragSheet;
		SkillSwapFlags.swapFirstHalf = 0;
	} else if (SkillSwapFlags.swapSecondHalf != 0) {
		source = swapSheet;
		SkillSwapFlags.swapSecondHalf = 0;
	}
	// The shown tree's sheet holds that tree's icons only, and none is there while the page's
	// textures are released: a skill of another tree (the server's answer may come after the
	// player turned to the next tree) takes its icon from its own tree's sheet, so that the
	// strip cell, which the battle's skill buttons draw, never shows a skill it does not hold.
	if (source == iconSheet && (iconSheet == nullptr || t != tree + 1)) {
		G3DTexture* own = LoadIconSheet(t - 1);
		// If this sheet cannot be loaded the slot still changes, and only the icon copy is
		// skipped.
		CopyLearnedIcon(slot, own, s);
		ReleaseSkillTexture(own);
		return;
	}
	CopyLearnedIcon(slot, source, s);
}
