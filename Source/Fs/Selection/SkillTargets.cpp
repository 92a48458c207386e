#include "Fs/Selection/SkillTargets.h"

#include <cmath>
#include <cstring>
#include <cwchar>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/TextTable.h"
#include "Core/Shell/FrameDrawSteps.h"
#include "Core/Shell/ShellTrace.h"
#include "Fs/Input/BattleInput.h"
#include "Fs/Objects/ObjectEnergized.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Selection/Selection.h"
#include "Fs/Selection/SelectionMarks.h"
#include "Net/SessionMessages.h"
#include "Screens/SkillLab/SkillDeck.h"
#include "Screens/ScreenState.h"
#include "World/Effect/G3DEffect.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/Visual.h"

std::int32_t SkillTargetFlags[SKILL_INDEX_COUNT] = {};
std::int32_t SkillTargetRadius[SKILL_INDEX_COUNT] = {};
std::int32_t HighlightedIds[HIGHLIGHT_PLACES] = {};

namespace {

// The usage text slot of each global skill index (trees 1 to 5 laid end to end).
constexpr std::uint32_t USAGE_TEXT_SLOTS[SKILL_INDEX_COUNT] = {
	238, 239, 239, 239, 239, 243, 244, 243, 243, 247, 248, 248,  // tree 1
	238, 239, 239, 239, 239, 243, 243, 243, 243, 247, 248, 248,  // tree 2
	262, 263, 264, 260, 262, 262, 262, 269, 247, 271,            // tree 3
	272, 273, 273, 275, 275, 275, 275, 275, 275, 281, 278, 283,  // tree 4
	284, 285, 286, 287, 288, 287, 288, 291,                      // tree 5
};
// The words a usage text is searched for.
constexpr std::uint32_t AREA_WORD = 3230;
constexpr std::uint32_t AREA_WORD_OTHER = 3227;
constexpr std::uint32_t GROUND_WORD = 3228;
constexpr std::uint32_t AIR_WORD = 3229;
constexpr std::uint32_t OWN_WORD = 986;
constexpr std::uint32_t ENEMY_WORD = 987;
constexpr std::uint32_t BOTH_SIDES_WORD = 988;
// The radius is the highest of these digits found in the text (8 is not one of them).
constexpr wchar_t RADIUS_DIGITS[] = {L'9', L'7', L'6', L'5', L'4'};

constexpr std::int32_t SKILL_ROW_FIRST = 12000;
constexpr std::int32_t SKILL_ROW_LAST = 12011;
constexpr std::uint32_t HIGHLIGHT_COLOUR = 0xFFFF7A52u;
constexpr std::uint32_t UNIT_AIR = 0x10;
constexpr std::uint32_t RING_QUEUE_LIMIT = 167;

// An empty word is never contained.
bool Contains(const wchar_t* text, std::uint32_t wordSlot)
{
	const wchar_t* word = GameTextTable.CText(wordSlot);
	return text != nullptr && word != nullptr && word[0] != 0 && std::wcsstr(text, word) != nullptr;
}

// A special command's own reach, or the skill's.
std::int32_t SpecialRadius(std::int32_t kind, std::int32_t skillRadius)
{
	switch (kind) {
	case 1:
	case 6: return 5;
	case 3:
	case 4:
	case 7: return 8;
	default: return skillRadius;
	}
}

bool SkillReaches(std::int32_t flags, bool ground, bool air, bool own, bool friendly)
{
	const bool layer = ((flags & 0x10) != 0 && ground) || ((flags & 0x08) != 0 && air);
	const bool side = ((flags & 0x04) != 0 && own) || ((flags & 0x02) != 0 && !friendly) || (flags & 0x06) == 0x06;
	return layer && side;
}

// Whether a waiting skill or special reaches a base, robot or monster in its range.
bool IsChosen(const cObjectEnergized& object, std::int32_t flags, bool special, std::int32_t kind)
{
	const bool ground = (object.unitFlags & UNIT_GROUND) != 0;
	const bool air = (object.unitFlags & UNIT_AIR) != 0;
	const bool own = object.owner == LocalPlayerId;
	const bool friendly = object.IsShownFriendly();
	if ((object.classFlags & OBJECT_BASE) != 0)
		return special && own && kind == 4;
	if ((object.classFlags & OBJECT_ROBOT) != 0) {
		if (special) {
			switch (kind) {
			case 1:
				if (ground && !friendly)
					return true;
				break;
			case 3:
			case 4:
			case 6:
				if ((own && ground) || (kind == 4 && friendly))
					return true;
				break;
			case 7:
				if (own)
					return true;
				break;
			default: break;
			}
		}
		return SkillReaches(flags, ground, air, own, friendly);
	}
	if (special && kind == 1 && ground)
		return true;
	return ((flags & 0x10) != 0 && ground) || ((flags & 0x08) != 0 && air) ? (flags & 0x02) != 0 : false;
}

struct TargetCell {
	std::int32_t x = 0;
	std::int32_t z = 0;
};

TargetCell PickedTarget()
{
	const PickResult& pick = FrameHitTester;
	if ((pick.flags & PickResult::PICKED_POINT) != 0)
		return {static_cast<std::int32_t>(pick.point[0]), static_cast<std::int32_t>(pick.point[2])};
	if ((pick.flags & PickResult::PICKED_OBJECTS) != 0) {
		if (pick.hits.IsEmpty() || pick.hits[0] == nullptr)
			return {-1, -1};
		const cObject* object = pick.hits[0];
		return {static_cast<std::int32_t>(object->x * 1.2f), static_cast<std::int32_t>(object->z * 1.2f)};
	}
	return {};
}

// The reach's ring on the ground, pulsing between alpha 155 and 255 over two seconds and
// turning slowly.
void QueueAreaRing(const TargetCell& target, std::int32_t radius)
{
	const std::uint32_t clock = EffectFrameTick();
	const std::uint32_t t = clock % 2000;
	const std::uint32_t alpha = t <= 1000 ? 155 + t * 100 / 1000 : 255 - (t - 1000) * 100 / 1000;
	const double angle = static_cast<double>(clock) * 0.0005 * 2.0 * 3.14159265358979323846 * 0.03;
	RotatedDecal ring;
	ring.x = (static_cast<float>(target.x) + 0.5f) / 3.0f * 2.5f;
	ring.z = (static_cast<float>(target.z) + 0.5f) / 3.0f * 2.5f;
	ring.radius = static_cast<float>(radius) * 2.5f / 3.0f;
	ring.colour = alpha << 24 | 0x00FFFFFFu;
	ring.sine = static_cast<float>(std::sin(angle));
	ring.cosine = static_cast<float>(std::cos(angle));
	if (TerrainField.groundMarkerDecalCount < RING_QUEUE_LIMIT)
		TerrainField.groundMarkerDecals[TerrainField.groundMarkerDecalCount++] = ring;
}

}  // namespace

void BuildSkillTargetTables()
{
	for (std::int32_t i = 0; i < SKILL_INDEX_COUNT; ++i) {
		// Only a skill whose usage names an area has a reach.
		SkillTargetFlags[i] = 0;
		SkillTargetRadius[i] = 0;
		const wchar_t* text = GameTextTable.CText(USAGE_TEXT_SLOTS[i]);
		if (!Contains(text, AREA_WORD) && !Contains(text, AREA_WORD_OTHER))
			continue;
		for (wchar_t digit : RADIUS_DIGITS) {
			if (std::wcschr(text, digit) != nullptr) {
				SkillTargetRadius[i] = digit - L'0';
				break;
			}
		}
		std::int32_t flags = 0x18;
		if (Contains(text, GROUND_WORD))
			flags = 0x10;
		else if (Contains(text, AIR_WORD))
			flags = 0x08;
		if (Contains(text, OWN_WORD))
			flags |= 0x04;
		if (Contains(text, ENEMY_WORD))
			flags |= 0x02;
		if (Contains(text, BOTH_SIDES_WORD))
			flags |= 0x06;
		SkillTargetFlags[i] = flags;
	}
}

void UpdateBattleCommandState()
{
	TraceShellStep("UpdateBattleCommandState");
	if (ScreenState != SCREEN_BATTLE)
		return;
	// Last frame's highlight goes.
	for (std::int32_t& id : HighlightedIds) {
		if (cObject* object = FindObject(id))
			ApplyTeamTint(object);
		id = 0;
	}
	const TargetCell target = PickedTarget();
	// Only a waiting point skill or a shown special range has a reach.
	const bool skillWaiting = PointSkillTarget >= SKILL_ROW_FIRST && PointSkillTarget <= SKILL_ROW_LAST;
	const bool special = SpecialRangeShown != 0;
	if (!skillWaiting && !special)
		return;
	// The skill's reach; a slot index from the settings is checked before the tables.
	const std::int32_t deck = Config.curSkillDeck >= 0 && Config.curSkillDeck < SKILL_DECK_COUNT ? Config.curSkillDeck : 0;
	std::int32_t skill = SkillDecks[deck].SlotSkillIndex(PointSkillTarget - SKILL_ROW_FIRST);
	if (skill < 0 || skill >= SKILL_INDEX_COUNT)
		skill = 0;
	const std::int32_t flags = SkillTargetFlags[skill];
	std::int32_t radius = SkillTargetRadius[skill];
	if (special)
		radius = SpecialRadius(CurrentSpecialKind, radius);

	// What lies in range and is reached is highlighted, at most 50 objects a frame.
	{
		const ObjectListGuard lock;
		std::int32_t count = 0;
		for (cObject* object = FirstObject(); object != nullptr && count < HIGHLIGHT_PLACES; object = object->next) {
			if ((object->classFlags & (OBJECT_BASE | OBJECT_ROBOT | OBJECT_MONSTER)) == 0)
				continue;
			const std::int32_t dx = selection::FineCellOf(object->x) - target.x;
			const std::int32_t dz = selection::FineCellOf(object->z) - target.z;
			if (dx * dx + dz * dz > radius * radius)
				continue;
			const auto* energized = dynamic_cast<const cObjectEnergized*>(object);
			if (energized == nullptr || !IsChosen(*energized, flags, special, CurrentSpecialKind))
				continue;
			if (object->visual != nullptr)
				object->visual->SetHighlight(&HIGHLIGHT_COLOUR);
			HighlightedIds[count++] = object->id;
		}
	}
	QueueAreaRing(target, radius);
}
