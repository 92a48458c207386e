/*
 * Turns battle messages into actions on the field's objects: they appear, upgrade, move, attack,
 * change state, carry timed effects and go. A handler reads numbers at fixed payload offsets,
 * refuses values the objects could not index or show, finds the object by its id and acts through
 * Calls, whose default methods cast to the concrete class and forward. The three decoders turn a
 * short payload into false; the handlers that read the payload themselves let its exception pass
 * to their caller, so they read their fields before they act.
 */
#include "Fs/ZtFsMsHndlr.h"

#include <cstring>
#include <initializer_list>
#include <new>
#include <string_view>

#include "Core/Sound/SoundSystemCalls.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/KrSync.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Roster/BattleRoster.h"
#include "Fs/BattleServices.h"
#include "Fs/ObjectLog.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectEffect.h"
#include "Fs/Objects/ObjectEnergized.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Objects/ObjectMB.h"
#include "Fs/Objects/ObjectMOB.h"
#include "Net/MessageHandlers.h"
#include "Net/SessionMessages.h"
#include "Screens/ScreenState.h"
#include "World/Model/AttackDescription.h"
#include "World/Model/GXDesc.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/Visual.h"

namespace {

constexpr std::int32_t MAX_NAME = 20;
constexpr std::int32_t BASE_KIND = 5;
constexpr std::int32_t NEUTRAL_MODEL = 8000;
// The two model numbers a rebuilt robot's first part takes (ground and flying forms).
constexpr std::int32_t GROUND_FORM_MODEL = 1001;
constexpr std::int32_t FLYING_FORM_MODEL = 1002;
constexpr std::int32_t MAX_RANK = 30;
constexpr std::int32_t MAX_DESIGN = 30;  // robot designs are numbered 1..30 (0: none)
constexpr std::int32_t MAX_DIGIT = 94;   // the largest value one digit byte can carry
constexpr std::int32_t MAX_EFFECT_KIND = 99;  // status kinds are two decimal places
// The passability grid has at most 512 fine cells a side; the objects put a cell beyond
// it back to 0, and a move or point there is no place on the map.
constexpr std::int32_t MAX_CELL = 512;
constexpr std::int32_t STAT_OFFSET = 4000;  // signed values travel plus 4000
constexpr std::int32_t PK_ZONE_MODE = 3;
constexpr std::int32_t ROBOT_FIRST = 110001;
constexpr std::int32_t ROBOT_LAST = 160000;
constexpr float FLYING_BASE = 6.0f;
constexpr float FLYING_SCALE = 0.75f;
constexpr float AIM_RAISE = 0.8f;     // a missile aims this far above an object's feet
constexpr float GROUND_RAISE = 0.3f;  // and this far above the ground
constexpr float TO_CELLS = 1.2f;
constexpr std::uint32_t JUMP_SOUND = 45;
constexpr float JUMP_SOUND_HEIGHT = 2.0f;
constexpr std::uint32_t SHOCK_SOUND = 59;
constexpr std::int32_t TIMED_EFFECT_UNIT_MS = 10;
// Stands for "no end" when a message sends duration 0, yet it is a finite 1000 seconds.
constexpr std::int32_t ENDLESS_MS = 1000000;
constexpr std::int32_t REVEAL_KIND = 79;
constexpr std::int32_t LONG_EFFECT_MS = 999;
// 50 steps of 20 ms make one second, and 50 times 5.1 makes the full alpha of 255; FADE_LEAD_MS is
// that same second. Change these four together.
constexpr std::int32_t FADE_STEPS = 50;
constexpr std::int32_t FADE_STEP_MS = 20;
constexpr float FADE_ALPHA_STEP = 5.1f;
constexpr std::int32_t FADE_LEAD_MS = 1000;

// The handlers reach the field through Calls, which starts at the default object and is never
// null, so no caller tests it.
FieldSceneCalls DefaultCalls;
FieldSceneCalls* Calls = &DefaultCalls;

std::int32_t N(const Payload& p, std::size_t at, int n) { return static_cast<std::int32_t>(p.Number(at, n)); }
// Two digits less one: a model number, -1 for none.
std::int32_t Model(const Payload& p, std::size_t at) { return N(p, at, 2) - 1; }
// The offset is the same for any digit count: 4003 is read as +3, 3990 as -10 and 4000 as no
// change.
std::int32_t Signed(const Payload& p, std::size_t at, int n) { return N(p, at, n) - STAT_OFFSET; }

bool IsRobotId(std::int32_t id) { return id >= ROBOT_FIRST && id <= ROBOT_LAST; }

// A model number the objects can show: none, one of the described models, or one of the
// numbers the objects treat by name.
bool IsPartModel(std::int32_t model)
{
	return model == -1 || (model >= 0 && model < GXDESC_COUNT) || model == NEUTRAL_MODEL ||
		model == GROUND_FORM_MODEL || model == FLYING_FORM_MODEL;
}

bool AllPartModels(std::initializer_list<std::int32_t> models)
{
	for (const std::int32_t m : models) {
		if (!IsPartModel(m))
			return false;
	}
	return true;
}

bool IsDigitValue(std::int32_t v) { return v >= 0 && v <= MAX_DIGIT; }
bool IsCell(std::int32_t v) { return v >= 0 && v <= MAX_CELL; }
bool IsWeaponKind(std::int32_t kind)
{
	// The upper end is excluded, so an accepted kind less FIRST_ATTACK_ID is 0 to
	// ATTACK_DESCRIPTION_COUNT - 1.
	return kind >= FIRST_ATTACK_ID && kind < FIRST_ATTACK_ID + ATTACK_DESCRIPTION_COUNT;
}

// The name: a length digit and that many bytes; false for a length above 20 (or a length
// byte below ' ') or bytes past the end.
bool ReadName(const Payload& p, std::size_t lengthAt, SPAWNINFO& record, std::size_t& after)
{
	// The length is tested before the copy, since memcpy has no bound of its own. Length 0 is
	// accepted and gives an empty name. after is where the next field starts: a length digit at 13
	// and five name bytes give 19.
	const int n = p.Digit(lengthAt);
	if (n < 0 || n > MAX_NAME)
		return false;
	const std::string_view name = p.Text(lengthAt + 1, static_cast<std::size_t>(n));
	std::memcpy(record.name, name.data(), name.size());
	record.name[name.size()] = '\0';
	after = lengthAt + 1 + static_cast<std::size_t>(n);
	return true;
}

// Gives the cell's corner in world units, not its middle; GroundAtCell adds the half cell when the
// height is needed. Both cell fields must be set before the call.
void PlaceAtCells(SPAWNINFO& record)
{
	record.x = static_cast<float>(record.cellX) * CELL_SIZE;
	record.z = static_cast<float>(record.cellY) * CELL_SIZE;
}

// Everything behind the name moves with its length, so those offsets count from k: a five-byte
// name puts the kind at byte 19 and the first cell number at 20 to 22. Up to k + 35 both kinds of
// object share one layout, then bases and the rest part ways. The record is filled before it is
// checked, so after false it holds a partial result that must not be used.
bool DecodeBattleSpawnFields(const Payload& p, SPAWNINFO& r, std::int32_t& replacedId)
{
	r.id = N(p, 1, 4);
	r.owner = static_cast<std::uint32_t>(N(p, 5, 4));
	r.slotValue = N(p, 9, 4);
	std::size_t k = 0;
	if (!ReadName(p, 13, r, k))
		return false;
	r.kind = p.Digit(k);
	r.cellX = N(p, k + 1, 3);
	r.cellY = N(p, k + 4, 3);
	r.levelValue = N(p, k + 7, 3);
	r.speed = N(p, k + 10, 2);
	r.unitFlags = static_cast<std::uint32_t>(N(p, k + 12, 4));
	// This message carries one hit point number, so the object starts at its maximum; the base
	// spawn message sends the two apart.
	r.hitPoints = r.maxHitPoints = N(p, k + 16, 3);
	r.defence = N(p, k + 19, 2);
	r.sight = p.Digit(k + 21);
	r.firstPartModel = Model(p, k + 22);
	r.secondPartModel = Model(p, k + 24);
	r.weaponType = Model(p, k + 26);
	r.focusMarker = N(p, k + 28, 2);
	r.attack = N(p, k + 30, 2);
	r.maxRange = p.Digit(k + 32);
	r.minRange = p.Digit(k + 33);
	r.attackPeriod = N(p, k + 34, 2);
	if (r.kind == BASE_KIND) {
		// The fourth model travels after the fifth.
		static constexpr std::size_t MODEL_AT[6] = {36, 38, 40, 44, 42, 46};
		// Entry 3 is read at k + 44 and entry 4 at k + 42, which puts the swapped pair back in
		// index order.
		for (int i = 0; i < 6; ++i)
			r.baseModels[i] = Model(p, k + MODEL_AT[i]);
		r.attackStyle = p.Digit(k + 48);
		r.targetClass = p.Digit(k + 49);
		r.specialKind = p.Digit(k + 50);
		replacedId = N(p, k + 51, 4);
		// hit points, attack, attack period, defence, max range, min range, sight, speed
		const std::int32_t totals[8] = {
			r.maxHitPoints, r.attack, r.attackPeriod, r.defence, r.maxRange, r.minRange, r.sight, r.speed};
		// A base has no separate base and bonus parts on the wire: its totals serve as base values
		// and its bonus values stay 0.
		std::memcpy(r.baseValues, totals, sizeof totals);
	} else {
		// The bytes do not come in index order: entry 3 is sent before entry 2, and entry 7 before
		// entry 6. The entries have the meanings listed for a base above.
		std::int32_t* b = r.baseValues;
		b[0] = N(p, k + 36, 3);
		b[1] = N(p, k + 39, 2);
		b[3] = p.Digit(k + 41);
		b[2] = N(p, k + 42, 2);
		b[4] = p.Digit(k + 44);
		b[5] = p.Digit(k + 45);
		b[7] = N(p, k + 46, 2);
		b[6] = p.Digit(k + 48);
		// hit points, attack, attack period, min range, max range, sight, speed, defence
		std::int32_t* s = r.bonusValues;
		// Sent in the order 0, 1, 7, 2, 4, 3, 6, 5, so the offsets must stay paired with their
		// indices. Sorting these lines by index is harmless, renumbering the offsets is not.
		s[0] = Signed(p, k + 49, 3);
		s[1] = Signed(p, k + 52, 2);
		s[7] = Signed(p, k + 54, 2);
		s[2] = Signed(p, k + 56, 2);
		s[4] = Signed(p, k + 58, 2);
		s[3] = Signed(p, k + 60, 2);
		s[6] = Signed(p, k + 62, 2);
		s[5] = Signed(p, k + 64, 2);
		r.attackStyle = p.Digit(k + 66);
		r.targetClass = p.Digit(k + 67);
		r.specialKind = p.Digit(k + 68);
		r.rankValue = p.Digit(k + 69);
		// A rank out of range costs only the rank: the object still appears, with rank 0. A bad
		// model further down refuses the whole spawn.
		if (r.rankValue < 0 || r.rankValue > MAX_RANK)
			r.rankValue = 0;
		// The optional groups count only when wholly present.
		if (p.Size() >= k + 75) {
			// These four are taken as sent, without the one that Model subtracts. When the group
			// is absent they keep the 0 of the cleared record.
			for (int i = 0; i < 3; ++i)
				r.extraPartModels[i] = p.Digit(k + 70 + static_cast<std::size_t>(i));
			r.extraPartModel4 = N(p, k + 73, 2);
		}
		// The form code needs one byte more: k + 75 bytes bring the extra models alone, k + 76
		// bring both. Reading it without this test would throw on the shorter message and refuse a
		// valid spawn.
		if (p.Size() > k + 75)
			r.formCode = p.Digit(k + 75);
	}
	// Model subtracts one, so this model travels as 8001. The number is copied to the first base
	// model as well, and IsPartModel lets it pass there.
	if (r.firstPartModel == NEUTRAL_MODEL) {
		r.baseModels[0] = NEUTRAL_MODEL;
		r.neutralMarker = 1;
	}
	PlaceAtCells(r);

	// What the objects index by or show: models, codes, the design slot.
	if (r.kind < 0 || !IsDigitValue(r.attackStyle) || !IsDigitValue(r.targetClass) || !IsDigitValue(r.specialKind))
		return false;
	// A digit is negative when its byte lies below ' '; such a message is refused rather than
	// handing the objects a negative range or form.
	if (r.sight < 0 || r.maxRange < 0 || r.minRange < 0 || r.formCode < 0)
		return false;
	const std::int32_t* e = r.extraPartModels;
	if (!AllPartModels({r.firstPartModel, r.secondPartModel, r.weaponType, e[0], e[1], e[2], r.extraPartModel4}))
		return false;
	for (const std::int32_t m : r.baseModels) {
		if (!IsPartModel(m))
			return false;
	}
	// As with the rank, a bad design number falls back to 0 (none) and the spawn goes on.
	if (r.slotValue < 0 || r.slotValue > MAX_DESIGN)
		r.slotValue = 0;
	return true;
}

// The shorter layout has no design slot, kind, unit flags or weapon, so these stay 0 from the
// cleared record and the name length already stands at 9. Hit points and their maximum come
// separately, letting a damaged base appear as it is. Bytes k + 36 and k + 37 are passed over.
bool DecodeBaseSpawnFields(const Payload& p, SPAWNINFO& r, std::int32_t& replacedId)
{
	r.id = N(p, 1, 4);
	r.owner = static_cast<std::uint32_t>(N(p, 5, 4));
	std::size_t k = 0;
	if (!ReadName(p, 9, r, k))
		return false;
	r.cellX = N(p, k, 3);
	r.cellY = N(p, k + 3, 3);
	// first, second, third, fifth, fourth, sixth
	static constexpr std::size_t MODEL_AT[6] = {6, 8, 10, 14, 12, 16};
	for (int i = 0; i < 6; ++i)
		r.baseModels[i] = Model(p, k + MODEL_AT[i]);
	r.maxHitPoints = N(p, k + 18, 3);
	r.hitPoints = N(p, k + 21, 3);
	r.defence = N(p, k + 24, 2);
	r.sight = N(p, k + 26, 2);
	r.attackPeriod = N(p, k + 28, 2);
	r.attack = N(p, k + 30, 2);
	// Only the attack entry of the base values is filled here; the others stay 0.
	r.baseValues[1] = r.attack;
	r.maxRange = N(p, k + 32, 2);
	r.minRange = N(p, k + 34, 2);
	r.speed = N(p, k + 38, 2);
	r.attackStyle = N(p, k + 40, 2);
	r.targetClass = N(p, k + 42, 2);
	replacedId = N(p, k + 44, 4);
	PlaceAtCells(r);
	if (!IsDigitValue(r.attackStyle) || !IsDigitValue(r.targetClass))
		return false;
	for (const std::int32_t m : r.baseModels) {
		if (!IsPartModel(m))
			return false;
	}
	return true;
}

// Takes the corner that PlaceAtCells computes and samples the terrain in the middle of the cell.
// Passing a point that is already centred would shift it by half a cell.
float GroundAtCell(float x, float z) { return Calls->GroundHeight(x + CELL_CENTRE, z + CELL_CENTRE); }

// The object that the new one replaces goes at the next update; the new one stands where
// its visual stood.
void TakeReplacedPlacement(SPAWNINFO& record, std::int32_t replacedId)
{
	cObject* old = FindObject(replacedId);
	if (old == nullptr)
		return;
	// Marked before the visual is tested: an old object without a visual still goes, but then the
	// new one keeps the place of its own cells.
	old->removed = 1;
	if (old->visual == nullptr)
		return;
	std::memcpy(record.replacedPosition, old->visual->position, sizeof record.replacedPosition);
	std::memcpy(record.replacedDirection, old->visual->direction, sizeof record.replacedDirection);
	record.takeReplacedPlacement = 1;
}

// In the pk zone each player has one robot at a time: the owner's robots die first.
void KillOwnersRobots(std::uint32_t owner)
{
	// The guard is held for the whole walk. The loop reads next after Die has run, so Die,
	// including that of a replacement for Calls, must leave the object in the list and in memory.
	ObjectListGuard held;
	for (cObject* object = FirstObject(); object != nullptr; object = object->next) {
		if (IsRobotId(object->id) && object->owner == owner)
			Calls->Die(object);
	}
}

cObjectEnergized* Energized(cObject* object)
{
	// Accepts null and returns null for it. The flag is tested first, so objects without hit
	// points never reach the cast.
	return (object != nullptr && (object->classFlags & OBJECT_HAS_HIT_POINTS) != 0) ? dynamic_cast<cObjectEnergized*>(object)
	                                                                                   : nullptr;
}

bool IsRobot(const cObject* o) { return (o->classFlags & OBJECT_ROBOT) != 0; }
bool IsMonster(const cObject* o) { return (o->classFlags & OBJECT_MONSTER) != 0; }
bool IsBase(const cObject* o) { return (o->classFlags & OBJECT_BASE) != 0; }

// Cuts toward zero: 2.6 world units are 3.12 cells and give cell 3, and a point slightly below 0
// still gives cell 0.
std::int32_t CellOf(float world) { return static_cast<std::int32_t>(world * TO_CELLS); }

// Where a robot fires at an object: a flying robot or monster is aimed at above its feet.
float AimHeightAt(cObject* target)
{
	// 0 means that no height is given, not a height of 0: it is returned for bases, for other
	// objects and for units on the ground. A flying robot at height 8 is aimed at 8.8.
	if (!IsRobot(target) && !IsMonster(target))
		return 0;
	const cObjectEnergized* e = Energized(target);
	return (e != nullptr && (e->unitFlags & UNIT_FLYING) != 0) ? target->y + AIM_RAISE : 0;
}

// The attacker turns to an object target: a robot (not replaced) fires its turn, a monster
// turns, a base turns in steps when the mode lets bases turn.
void TurnToObject(cObject* attacker, cObject* target, bool basesTurn)
{
	// Robots get the exact point in cells, monsters and bases the whole cell: a target at x 2.6 is
	// 3.12 for a robot and 3 for the others. An object that is none of the three does not turn.
	if (IsRobot(attacker)) {
		if (attacker->removed == 0)
			Calls->RobotAttack(attacker, target->x * TO_CELLS, target->z * TO_CELLS, AimHeightAt(target));
	} else if (IsMonster(attacker)) {
		Calls->TurnTowards(attacker, CellOf(target->x), CellOf(target->z));
	} else if (basesTurn && IsBase(attacker)) {
		Calls->BaseFaceTo(attacker, CellOf(target->x), CellOf(target->z));
	}
}

void TargetRemembers(cObject* target, cObject* attacker)
{
	// Targets without hit points have nowhere to keep the attacker and are skipped.
	if (cObjectEnergized* e = Energized(target))
		e->SetTarget(attacker->id);
}

void AttackObjects(cObject* attacker, const Payload& payload, std::int32_t weapon)
{
	std::uint32_t ids[5] = {};
	std::int32_t count = 0;
	// Five ids stand at 7, 11, 15, 19 and 23, the last ending at byte 26. Empty slots are closed
	// up: 12, 0, 15 becomes 12, 15 with a count of 2.
	for (std::size_t i = 0; i < 5; ++i) {
		const auto id = static_cast<std::uint32_t>(N(payload, 7 + 4 * i, 4));
		if (id != 0)
			ids[count++] = id;  // the missile reads the first count ids: no gaps
	}
	// The first slot also gives the point the missile flies to, so when its object is not found
	// nothing is launched, even if later slots name others.
	cObject* first = FindObject(N(payload, 7, 4));
	if (first == nullptr || !IsWeaponKind(weapon))
		return;
	// A base shoots at several targets without turning, and its targets do not take it as their
	// own target.
	if (IsRobot(attacker) || IsMonster(attacker)) {
		TurnToObject(attacker, first, false);
		TargetRemembers(first, attacker);
	}
	if (count > 0)
		Calls->LaunchMissile(static_cast<std::uint32_t>(attacker->id), count, ids, first->x, first->z, first->y + AIM_RAISE,
			weapon);
}

void AttackPoint(cObject* attacker, const Payload& payload, std::int32_t weapon)
{
	const std::int32_t cellX = N(payload, 7, 3);
	const std::int32_t cellY = N(payload, 10, 3);
	const auto targetId = static_cast<std::uint32_t>(N(payload, 13, 4));
	if (!IsCell(cellX) || !IsCell(cellY) || !IsWeaponKind(weapon))
		return;
	if (IsRobot(attacker)) {
		if (attacker->removed == 0)
			Calls->RobotAttack(attacker, static_cast<float>(cellX), static_cast<float>(cellY), 0);
	} else if (IsMonster(attacker)) {
		Calls->TurnTowards(attacker, cellX, cellY);
	} else if (IsBase(attacker)) {
		Calls->BaseFaceTo(attacker, cellX, cellY);
	}
	const float x = static_cast<float>(cellX) * CELL_SIZE;
	const float z = static_cast<float>(cellY) * CELL_SIZE;
	// Three sources of height, the last that applies winning: the ground in the middle of the
	// cell, the height of a targeted robot, and for weapon 'G' the height of the attacker's own
	// visual. The target may be unknown; the missile still flies to the cell and carries the id.
	float height = GroundAtCell(x, z);
	const cObject* target = FindObject(static_cast<std::int32_t>(targetId));
	if (target != nullptr && IsRobot(target))
		height = target->y;
	if (weapon == 'G' && attacker->visual != nullptr)
		height = attacker->visual->position[1];
	Calls->LaunchMissile(static_cast<std::uint32_t>(attacker->id), 1, &targetId, x, z, height + GROUND_RAISE, weapon);
}

void AttackOneObject(cObject* attacker, const Payload& payload, std::int32_t weapon)
{
	const auto targetId = static_cast<std::uint32_t>(N(payload, 7, 4));
	cObject* target = FindObject(static_cast<std::int32_t>(targetId));
	if (target == nullptr || !IsWeaponKind(weapon))
		return;
	// The single shot is the object attack in which bases turn as well. As with several targets,
	// only robots and monsters are remembered by what they hit.
	TurnToObject(attacker, target, true);
	if (IsRobot(attacker) || IsMonster(attacker))
		TargetRemembers(target, attacker);
	Calls->LaunchMissile(
		static_cast<std::uint32_t>(attacker->id), 1, &targetId, target->x, target->z, target->y + AIM_RAISE, weapon);
}

// The status effects that a status kind starts on its target, and whether a second one
// follows at the effect's end.
struct StatusEffect {
	std::int32_t kind;
	std::int32_t effect;
	bool twice;
};
// Several kinds share one effect, for example 33 and 37 both start 123. A kind without a row here
// is shown by an effect object of its own instead of a status on the target.
constexpr StatusEffect STATUS_EFFECTS[] = {
	{2, 121, false}, {3, 122, false}, {33, 123, false}, {37, 123, false}, {44, 124, false}, {48, 124, false},
	{32, 126, true}, {36, 126, true}, {45, 127, true}, {49, 127, true}, {35, 128, true}, {39, 128, true},
	{40, 133, false}, {52, 125, false}, {77, 145, false}, {78, 146, false}, {82, 157, false}, {83, 153, false},
	{84, 152, false}, {85, 158, false}, {86, 159, false}, {87, 155, false}, {91, 160, false},
};
constexpr std::int32_t LONG_EFFECT_KIND = 3;
constexpr std::int32_t SHOCK_KIND = 40;
constexpr std::int32_t FADING_KINDS[] = {0, 1, 42, 54, 57, 79};

// Null is a normal answer: OnTimedEffect uses it to choose between a status on the target and a
// separate effect object.
const StatusEffect* StatusEffectOf(std::int32_t kind)
{
	for (const StatusEffect& s : STATUS_EFFECTS) {
		if (s.kind == kind)
			return &s;
	}
	return nullptr;
}

// The effect object of a timed effect takes the message's id: it must be an effect's.
bool IsEffectId(std::int32_t id)
{
	const char c = ObjectClassOf(id);
	return c == '"' || c == '$' || c == '%';
}

}  // namespace

// --- decoders ---------------------------------------------------------------------------

bool DecodeBattleSpawn(const Payload& payload, SPAWNINFO& record, std::int32_t& replacedId)
{
	// Cleared before decoding because the decoder writes only what the message carries; absent
	// groups and the fields of the other kind must read as 0.
	std::memset(&record, 0, sizeof record);
	replacedId = 0;
	try {
		return DecodeBattleSpawnFields(payload, record, replacedId);
	} catch (const kr::NotEnoughSourceException&) {
		return false;
	}
}

bool DecodeBaseSpawn(const Payload& payload, SPAWNINFO& record, std::int32_t& replacedId)
{
	std::memset(&record, 0, sizeof record);
	replacedId = 0;
	try {
		return DecodeBaseSpawnFields(payload, record, replacedId);
	} catch (const kr::NotEnoughSourceException&) {
		return false;
	}
}

bool DecodeRobotUpgrade(const Payload& payload, char& subType, SPAWNINFO& r)
{
	std::memset(&r, 0, sizeof r);
	try {
		subType = static_cast<char>(payload.Byte(1));
		r.id = N(payload, 2, 4);
		// Taken as sent, unlike the models of the spawn messages: 1001 arrives as 1001. Bytes 8 to
		// 11, 28 to 29 and 34 to 35 are passed over.
		r.firstPartModel = N(payload, 6, 2);
		r.hitPoints = N(payload, 12, 4);
		r.maxHitPoints = N(payload, 16, 4);
		r.attack = N(payload, 20, 2);
		r.defence = N(payload, 22, 2);
		r.sight = N(payload, 24, 2);
		r.maxRange = N(payload, 26, 2);
		r.minRange = N(payload, 30, 2);
		r.attackPeriod = N(payload, 32, 2);
		// The rebuild chooses its form by the byte itself (' ', '!', '"', ...).
		r.formCode = payload.Byte(36);
	} catch (const kr::NotEnoughSourceException&) {
		return false;
	}
	// Only the model is checked; the other numbers are handed on as they were read.
	return IsPartModel(r.firstPartModel);
}

// --- the game's own calls ----------------------------------------------------------------

bool FieldSceneCalls::CreateObject(const SPAWNINFO& record)
{
	// Logged only on success, so a "create" line in the object log stands for an object that came
	// into being.
	const bool created = ::CreateObject(record);
	if (created)
		object_log::Write("create", record.id, static_cast<std::int32_t>(record.owner), record.cellX, record.cellY);
	return created;
}

float FieldSceneCalls::GroundHeight(float x, float z)
{
	const float at[4] = {x, 0, z, 0};
	float out[4];
	// Points are vectors of four with the height at index 1, which is why the input leaves that
	// place 0 and the result is read from it.
	return TerrainField.GetHeight(out, at, 0)[1];
}

void FieldSceneCalls::Die(cObject* object)
{
	// Logged before the call, while the object's id can still be read whatever Die does to it.
	object_log::Write("die", object->id);
	object->Die();
}

void FieldSceneCalls::RobotMoveTo(cObject* robot, std::int32_t cellX, std::int32_t cellY, std::int32_t mode)
{
	// The cast decides: an object of another class, or null, is neither moved nor logged. The
	// other calls that need a concrete class work the same way.
	if (auto* bu = dynamic_cast<cObjectBU*>(robot)) {
		object_log::Write("move", bu->id, cellX, cellY, mode);
		bu->MoveTo(cellX, cellY, mode);
	}
}

void FieldSceneCalls::MonsterMoveTo(cObject* monster, float cellX, float cellY, std::int32_t mode)
{
	if (auto* mob = dynamic_cast<cObjectMOB*>(monster)) {
		object_log::Write("move", mob->id, static_cast<std::int32_t>(cellX), static_cast<std::int32_t>(cellY), mode);
		mob->MoveTo(cellX, cellY, mode);
	}
}

void FieldSceneCalls::RobotAttack(cObject* robot, float cellX, float cellY, float aimHeight)
{
	if (auto* bu = dynamic_cast<cObjectBU*>(robot))
		bu->OnAttack(cellX, cellY, aimHeight);
}

void FieldSceneCalls::NarrowAttackRange(cObject* robot)
{
	auto* bu = dynamic_cast<cObjectBU*>(robot);
	// A robot without its ai is left as it is.
	if (bu != nullptr && bu->ai != nullptr)
		bu->NarrowAttackRange();
}

void FieldSceneCalls::TurnTowards(cObject* object, std::int32_t cellX, std::int32_t cellY)
{
	if (auto* e = dynamic_cast<cObjectEnergized*>(object))
		e->TurnTowards(cellX, cellY);
}

void FieldSceneCalls::BaseFaceTo(cObject* base, std::int32_t cellX, std::int32_t cellY)
{
	if (auto* mb = dynamic_cast<cObjectMB*>(base))
		mb->FaceTo(cellX, cellY);
}

void FieldSceneCalls::ApplyUpgrade(cObject* robot, const SPAWNINFO& record)
{
	if (auto* bu = dynamic_cast<cObjectBU*>(robot)) {
		object_log::Write("upgrade", bu->id, record.firstPartModel);
		bu->ApplyUpgrade(record);
	}
}

void FieldSceneCalls::Rebuild(cObject* robot, const SPAWNINFO& record)
{
	if (auto* bu = dynamic_cast<cObjectBU*>(robot)) {
		object_log::Write("rebuild", bu->id, record.firstPartModel);
		bu->Rebuild(record);
	}
}

void FieldSceneCalls::BaseState(cObject* base, std::int32_t code, std::int32_t value)
{
	if (auto* mb = dynamic_cast<cObjectMB*>(base)) {
		object_log::Write("state", mb->id, code, value);
		// Naming the class binds the call to this version of ApplyState even if the object's real
		// class overrides it. The three state calls below do the same, so which version runs
		// depends on the call that OnObjectState picks.
		mb->cObjectMB::ApplyState(code, value);
	}
}

void FieldSceneCalls::MonsterState(cObject* monster, std::int32_t code, std::int32_t value)
{
	if (auto* mob = dynamic_cast<cObjectMOB*>(monster)) {
		object_log::Write("state", mob->id, code, value);
		mob->cObjectMOB::ApplyState(code, value);
	}
}

void FieldSceneCalls::RobotState(cObject* robot, std::int32_t code, std::int32_t value)
{
	if (auto* bu = dynamic_cast<cObjectBU*>(robot)) {
		object_log::Write("state", bu->id, code, value);
		bu->cObjectBU::ApplyState(code, value);
	}
}

void FieldSceneCalls::EnergizedState(cObject* object, std::int32_t code, std::int32_t value)
{
	if (auto* e = dynamic_cast<cObjectEnergized*>(object)) {
		object_log::Write("state", e->id, code, value);
		e->cObjectEnergized::ApplyState(code, value);
	}
}

void FieldSceneCalls::LaunchMissile(std::uint32_t shooterId, std::int32_t count, const std::uint32_t* targetIds, float x,
	float z, float y, std::int32_t weaponKind)
{
	::LaunchMissile(shooterId, count, targetIds, x, z, y, weaponKind);
}

void FieldSceneCalls::PlaySoundAt(std::uint32_t id, const float* position) { PlaySoundById(id, position); }

cObject* FieldSceneCalls::SpawnTimedEffect(std::int32_t effectId, std::int32_t value, std::int32_t cellX,
	std::int32_t cellY, std::int32_t kind, std::int32_t durationMs)
{
	auto* effect = new (std::nothrow) cObjectEffect;
	if (effect == nullptr)
		return nullptr;
	// Registered before it is spawned. From here on the object belongs to the list, and this
	// function does not delete it, whether or not the spawn works. The caller may get an effect
	// that is already marked removed, so a result other than null does not prove that it is
	// visible.
	RegisterObject(effect);
	object_log::Write("effect", effectId, kind, cellX, cellY);
	// A failed visual leaves the removed mark: the next update takes the object away.
	effect->SpawnTimedEffect(effectId, value, cellX, cellY, kind, durationMs);
	return effect;
}

bool FieldSceneCalls::ScheduleActionAt(
	cObject* object, std::int32_t due, float a1, float a2, std::int32_t kind, ActionHandler handler)
{
	return object->ScheduleActionAt(due, a1, a2, 0, 0, kind, 0, handler);
}

// Null brings the default calls back. The object passed in is only borrowed and must live until it
// is replaced.
void SetFieldSceneCalls(FieldSceneCalls* calls) { Calls = calls != nullptr ? calls : &DefaultCalls; }

// --- handlers ----------------------------------------------------------------------------

void OnSpawnObject(const Payload& payload)
{
	// A spawn that arrives outside the battle screen is dropped before anything is decoded.
	if (ScreenState != SCREEN_BATTLE)
		return;
	SPAWNINFO record;
	std::int32_t replacedId = 0;
	if (!DecodeBattleSpawn(payload, record, replacedId))
		return;
	// Must come after the decoding, so that a bad message kills nobody, and before CreateObject,
	// since the new robot has the same owner and would be killed with the old ones.
	if (ScreenMode == PK_ZONE_MODE && IsRobotId(record.id))
		KillOwnersRobots(record.owner);
	if (record.kind == BASE_KIND)
		TakeReplacedPlacement(record, replacedId);
	const float ground = GroundAtCell(record.x, record.z);
	// Flying units follow the terrain only by three quarters: ground at 4 puts them at 9, ground
	// at 0 at 6.
	record.y = (record.unitFlags & UNIT_FLYING) != 0 ? FLYING_BASE + FLYING_SCALE * ground : ground;
	Calls->CreateObject(record);
}

void OnSpawnObject2(const Payload& payload)
{
	SPAWNINFO record;
	std::int32_t replacedId = 0;
	if (!DecodeBaseSpawn(payload, record, replacedId))
		return;
	// There is no kind to test here, so any replaced id is honoured. The height below is the plain
	// ground, as this message carries no flying flag.
	TakeReplacedPlacement(record, replacedId);
	record.y = GroundAtCell(record.x, record.z);
	Calls->CreateObject(record);
}

void OnRobotUpgrade(const Payload& payload)
{
	char subType = 0;
	SPAWNINFO record;
	if (!DecodeRobotUpgrade(payload, subType, record))
		return;
	cObject* robot = FindObject(record.id);
	if (robot == nullptr || !IsRobot(robot))
		return;
	// An upgrade needs the robot's visual and is dropped without one; a rebuild goes ahead either
	// way. Other sub types do nothing.
	if (subType == ' ' && robot->visual != nullptr)
		Calls->ApplyUpgrade(robot, record);
	else if (subType == '!')
		Calls->Rebuild(robot, record);
}

void OnMoveObject(const Payload& payload)
{
	const std::int32_t id = N(payload, 1, 4);
	const std::int32_t cellX = N(payload, 5, 3);
	const std::int32_t cellY = N(payload, 8, 3);
	const std::int32_t mode = payload.Byte(15);
	if (!IsCell(cellX) || !IsCell(cellY))
		return;
	// Played before the lookup, so the jump is heard at its cell even when the object is not known
	// here. The same byte becomes mode 2 below, '"' being two above the blank.
	if (mode == '"') {
		const float at[3] = {static_cast<float>(cellX) * CELL_SIZE, JUMP_SOUND_HEIGHT, static_cast<float>(cellY) * CELL_SIZE};
		Calls->PlaySoundAt(JUMP_SOUND, at);
	}
	cObject* object = FindObject(id);
	if (object == nullptr)
		return;
	if (IsRobot(object)) {
		// A blank mode only confirms where the robot stands.
		if (mode != ' ')
			Calls->RobotMoveTo(object, cellX, cellY, mode - ' ');
	} else if (IsMonster(object)) {
		// Unlike a robot, a monster does act on a blank mode: it moves with mode 0.
		Calls->MonsterMoveTo(object, static_cast<float>(cellX), static_cast<float>(cellY), mode - ' ');
	}
}

void OnRemoveObject(const Payload& payload)
{
	if (cObject* object = FindObject(N(payload, 1, 4)))
		Calls->Die(object);
}

void OnAttackMessage(const Payload& payload)
{
	// Every field is read before anything acts, so that a short message changes nothing.
	const std::int32_t attackerId = N(payload, 1, 4);
	const std::uint8_t mode = payload.Byte(5);
	const std::int32_t weapon = payload.Byte(6);
	// These reads throw away their result and only make a short payload throw now: five ids take
	// 20 bytes, a point 3 + 3 + 4, a single target 4. Without them an attacker could turn before
	// the lack is noticed. A new mode with fields needs its own length here.
	switch (mode) {
	case '&': payload.Bytes(7, 20); break;
	case '!': payload.Bytes(7, 10); break;
	case ' ':
	case '"': payload.Bytes(7, 4); break;
	default: break;
	}
	cObject* attacker = FindObject(attackerId);
	if (attacker == nullptr)
		return;
	switch (mode) {
	case '&': AttackObjects(attacker, payload, weapon); break;
	case '!': AttackPoint(attacker, payload, weapon); break;
	case ' ':
	case '"': AttackOneObject(attacker, payload, weapon); break;
	case '#':
		// This mode carries no target; for anything but a robot it does nothing.
		if (IsRobot(attacker))
			Calls->NarrowAttackRange(attacker);
		break;
	default: break;
	}
}

void OnObjectState(const Payload& payload)
{
	const std::int32_t id = N(payload, 1, 4);
	const std::int32_t code = payload.Byte(5);
	const std::int32_t value = Signed(payload, 6, 4);
	// The event is counted and the message then goes on to its object, whereas the codes from '9'
	// to 'I' end here. That range is tested before the local player's id, so the local player's
	// own stats also go to SetBattlePlayerStat.
	if (code == ',')
		++StageEventCount;
	else if (code >= '9' && code <= 'I') {
		SetBattlePlayerStat(id, code, value);
		return;
	}
	// The local player's id names no field object but the battle counters. For codes '0' and '.'
	// any id below 10000 counts there too; with another code such an id is looked up as an object.
	if (static_cast<std::uint32_t>(id) == LocalPlayerId || (id < 10000 && (code == '0' || code == '.'))) {
		SetBattleCounter(code, value);
		return;
	}
	cObject* object = FindObject(id);
	if (object == nullptr)
		return;
	// Stands before the removed test, so a base that is already being replaced still takes its
	// state.
	if (IsBase(object))
		Calls->BaseState(object, code, value);
	// A replaced object takes no more changes.
	if (object->removed != 0)
		return;
	if (IsMonster(object))
		Calls->MonsterState(object, code, value);
	else if (IsRobot(object))
		Calls->RobotState(object, code, value);
	else if ((object->classFlags & OBJECT_HAS_HIT_POINTS) != 0)
		Calls->EnergizedState(object, code, value);
}

void OnTimedEffect(const Payload& payload)
{
	const std::int32_t valueA = N(payload, 5, 4);
	const std::int32_t valueB = N(payload, 9, 4);
	const std::int32_t kind = N(payload, 13, 2);
	const std::int32_t cellX = N(payload, 15, 3);
	const std::int32_t cellY = N(payload, 18, 3);
	const std::int32_t targetId = N(payload, 21, 4);
	const std::int32_t delayMs = N(payload, 25, 4) * TIMED_EFFECT_UNIT_MS;
	const std::int32_t sent = N(payload, 29, 4) * TIMED_EFFECT_UNIT_MS;
	// Times travel in units of 10 ms: 250 is 2500 ms, and 0 means no end.
	const std::int32_t durationMs = sent == 0 ? ENDLESS_MS : sent;
	if (kind > MAX_EFFECT_KIND)
		return;
	// The effect object takes valueB as its own id, so valueB must belong to an effect class; the
	// reveal kind is let through without that. A status put on a target creates no object and does
	// not need it.
	const bool effectIdOk = kind == REVEAL_KIND || IsEffectId(valueB);

	if (targetId != 0) {
		cObject* target = FindObject(targetId);
		if (target == nullptr)
			return;
		const StatusEffect* status = StatusEffectOf(kind);
		cObjectEnergized* energized = Energized(target);
		// No status row: the effect appears in the cell where the target stands now, and the cells
		// of the message are ignored.
		if (status == nullptr) {
			if (effectIdOk)
				Calls->SpawnTimedEffect(valueB, valueA, CellOf(target->x), CellOf(target->z), kind, durationMs);
			return;
		}
		if (energized == nullptr)
			return;
		// Looks at the time left after the delay: 3000 less 500 sets 1, while 1200 less 500 leaves
		// 700 and sets 0.
		if (kind == LONG_EFFECT_KIND)
			energized->secondHitSound = durationMs - delayMs > LONG_EFFECT_MS ? 1 : 0;
		if (kind == SHOCK_KIND) {
			const float at[3] = {target->x, target->y, target->z};
			Calls->PlaySoundAt(SHOCK_SOUND, at);
		}
		const std::int32_t now = static_cast<std::int32_t>(kr::world().tickCount());
		const ActionHandler apply = ActionOf(&cObjectEnergized::ApplyStatusEffect);
		const auto effect = static_cast<float>(status->effect);
		const auto duration = static_cast<float>(durationMs);
		Calls->ScheduleActionAt(target, now + delayMs, effect, duration, ACTION_STATUS, apply);
		// The second start is counted from now, not from the first start: with delay 500 and
		// duration 3000 the two fall at 500 and 3000.
		if (status->twice)
			Calls->ScheduleActionAt(target, now + durationMs, effect, duration, ACTION_STATUS, apply);
		return;
	}

	// Only this path uses the cells of the message, so only here are they checked. The long kind
	// exists only on a target and is dropped without one.
	if (kind == LONG_EFFECT_KIND || !effectIdOk || !IsCell(cellX) || !IsCell(cellY))
		return;
	cObject* effect = Calls->SpawnTimedEffect(valueB, valueA, cellX, cellY, kind, durationMs);
	if (effect == nullptr)
		return;
	bool fades = false;
	for (const std::int32_t k : FADING_KINDS)
		fades = fades || k == kind;
	if (!fades)
		return;
	// Fades in over the first second and out over the last.
	const std::int32_t now = static_cast<std::int32_t>(kr::world().tickCount());
	const ActionHandler alpha = ActionOf(&cObjectEffect::AlphaStep);
	// Queues 100 actions at once. With a duration of 5000 ms, step 10 sets alpha 51 at 200 ms and
	// 204 at 4200 ms. The way in starts at 0 and ends at 249.9; the way out starts at 255 and ends
	// at 5.1, 20 ms before the duration is over.
	for (std::int32_t i = 0; i < FADE_STEPS; ++i) {
		Calls->ScheduleActionAt(effect, now + FADE_STEP_MS * i, 0, FADE_ALPHA_STEP * static_cast<float>(i), ACTION_EFFECT, alpha);
		Calls->ScheduleActionAt(effect, now + FADE_STEP_MS * i + durationMs - FADE_LEAD_MS, 0,
			FADE_ALPHA_STEP * static_cast<float>(FADE_STEPS - i), ACTION_EFFECT, alpha);
	}
}
