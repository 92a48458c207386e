/*
 * Runs a monster from its spawn record: builds its visual, keeps its weight on the passability
 * field and takes it from cell to cell. A move is planned once, not frame by frame: MoveTo claims
 * the target cell and schedules timed MoveStep calls with a stop behind them, and Update runs
 * whichever are due. The steps share the countdown, cell and animation state that MoveTo sets, so
 * a new move cancels the old steps before it schedules its own. The busy flag stays set from
 * MoveTo until the stop or an early arrival clears it.
 */
#include "Fs/Objects/ObjectMOB.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Fs/Objects/DirectionTurn.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Objects/ObjectModels.h"
#include "Fs/Path/PassabilityField.h"
#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Effect/AuraEffects.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/BUVisual.h"

namespace {

// Milliseconds between two move steps, by speed / 5 (speeds of 125 and above: the last).
constexpr float STEP_INTERVALS[] = {
	500, 430, 210, 136.6667f, 100, 78, 63.3333f, 52.8571f, 45, 38.8889f, 34, 30, 26.6667f,
	23.8462f, 21.4286f, 19.3333f, 17.5f, 15.8824f, 14.4444f, 13.1579f, 12, 10.9524f, 10, 9.3478f, 8.75f,
};
constexpr std::int32_t STEP_INTERVAL_COUNT = sizeof(STEP_INTERVALS) / sizeof(STEP_INTERVALS[0]);
static_assert(STEP_INTERVAL_COUNT == 25, "speeds 0..124 in steps of 5");
constexpr std::int32_t STANDING_IN_SPEED = 10;

// Footprint weights of standing and moving units.
constexpr std::uint32_t GROUND_STANDING = 0x10000;
constexpr std::uint32_t FLYING_STANDING = 0x100000;
constexpr std::uint32_t GROUND_MOVING = 0x1000000;
constexpr std::uint32_t FLYING_MOVING = 0x10000000;

// The move's schedule.
constexpr std::int32_t STOP_AFTER_MS = 300;
constexpr std::int32_t JUMP_MODE = 2;
constexpr std::int32_t JUMP_STEPS = 10;
// A jump's steps fall at 300, 330 and so on to 570 ms, its stop at 600 and its landing at 700, so
// the order step, stop, land depends on these four values together.
constexpr std::int32_t JUMP_FIRST_STEP_MS = 300;
constexpr std::int32_t JUMP_STEP_MS = 30;
constexpr std::int32_t JUMP_STOP_MS = 600;
constexpr std::int32_t JUMP_LAND_MS = 700;
// Sent as both target coordinates, this turns a MoveStep call into the stop. Real targets are cell
// corners, multiples of CELL_SIZE, so cells from 0 up are not mistaken for it.
constexpr float STOP_ARGUMENT = -1;
// The nudge that gives an exactly opposite turn a side.
constexpr float OPPOSITE_NUDGE = 0.4f;

// Turning and walking.
constexpr float TURN_GAIN = 0.05f;
constexpr float TURN_FLOOR = 0.01f;
constexpr float TURN_SNAP_COSINE = 0.999f;
constexpr float TURN_SET_COSINE = 0.9999f;
constexpr float WALK_PHASE_FACTOR = 0.44f;
constexpr float WALK_PHASE_WRAP = 2.0f;

// Flying units hover above three quarters of the ground height.
constexpr float FLIGHT_HEIGHT_FACTOR = 0.75f;
constexpr float FLIGHT_HEIGHT_OFFSET = 6.0f;

// The visual.
constexpr std::int32_t MODEL_NOT_A_MONSTER = 3;
constexpr std::int32_t SPECIAL_BODY = 4098;
constexpr std::int32_t SPECIAL_BODY_MODEL = 4023;
constexpr std::int32_t SPECIAL_BODY_ATTACHMENTS[] = {2035, 3038};
constexpr std::int32_t NEUTRAL_FIRST = 1000;
constexpr std::int32_t NEUTRAL_LAST = 1999;
constexpr std::int32_t AURA_MS = 2000;
constexpr float VARIANT_SCALE = 2.0f;
constexpr std::int32_t BLOB_SHADOW_QUALITY = 2;

bool IsNeutralModel(std::int32_t model) { return model >= NEUTRAL_FIRST && model <= NEUTRAL_LAST; }

float Length3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The ground (or flight) height at a point.
float HeightAt(float px, float pz, std::uint32_t unitFlags)
{
	float p[4] = {px, 0, pz, 1};
	TerrainField.GetHeight(p, p, 0);
	// A flyer over ground of height 8 is placed at 8 * 0.75 + 6 = 12, so it follows the terrain,
	// but more gently than a ground unit.
	return (unitFlags & UNIT_FLYING) != 0 ? p[1] * FLIGHT_HEIGHT_FACTOR + FLIGHT_HEIGHT_OFFSET : p[1];
}

}  // namespace

float MoveStepInterval(std::int32_t speed)
{
	// Speed 0 counts as 10 and gives 210 ms, not the 500 ms of the first entry. Speed 50 gives
	// entry 10, 34 ms; negative speeds end at the first entry and large ones at the last.
	if (speed == 0)
		speed = STANDING_IN_SPEED;
	std::int32_t index = speed / 5;
	if (index < 0)
		index = 0;
	if (index >= STEP_INTERVAL_COUNT)
		index = STEP_INTERVAL_COUNT - 1;
	return STEP_INTERVALS[index];
}

cObjectMOB::cObjectMOB()
{
	classFlags |= OBJECT_MONSTER;
	blinkFlag = 0;
	neutral = 0;
}

cObjectMOB::~cObjectMOB() = default;

void cObjectMOB::CopyFromSpawn(const SPAWNINFO& record)
{
	id = record.id;
	owner = record.owner;
	cellX = record.cellX;
	cellY = record.cellY;
	x = record.x;
	z = record.z;
	y = record.y;
	hitPoints = record.hitPoints;
	// The maximum also comes from the record's current hit points, so a monster starts with full
	// health.
	maxHitPoints = record.hitPoints;
	defence = record.defence;
	speed = record.speed;
	sight = record.sight;
	attack = record.attack;
	maxRange = record.maxRange;
	minRange = record.minRange;
	attackPeriod = record.attackPeriod;
	unitFlags = record.unitFlags;

	// The stat breakdown: what neither the base nor the bonus part explains. The record's
	// base order is hp, attack, period, defence, max range, min range, sight, speed; its
	// bonus order hp, attack, period, min range, max range, sight, speed, defence.
	std::memcpy(baseValues, record.baseValues, sizeof(baseValues));
	std::memcpy(bonusValues, record.bonusValues, sizeof(bonusValues));
	// With 500 hit points, a base of 300 and a bonus of 150, the remainder is 50. The two indices
	// differ for defence and sight because the two arrays are ordered differently.
	remainders[0] = hitPoints - baseValues[0] - bonusValues[0];
	remainders[1] = attack - baseValues[1] - bonusValues[1];
	remainders[2] = defence - baseValues[3] - bonusValues[7];
	remainders[3] = maxRange - baseValues[4] - bonusValues[4];
	remainders[4] = sight - baseValues[6] - bonusValues[5];

	// Twenty bytes are copied whether or not they hold a terminator; the zero behind them ends a
	// name that fills them all.
	std::memcpy(name, record.name, 20);
	name[20] = 0;
	busy = 0;
	removed = 0;
	ResetAnimationFields();
	footprintWeight = 1;
	// -1 means no weight lies on the field yet, so the first stamp has nothing to lift.
	stampedCellX = -1;
	stampedCellY = -1;
}

bool cObjectMOB::Init(const SPAWNINFO& spawn)
{
	// The checked copy serves both the fields and the visual, so the two agree on the cell.
	const SPAWNINFO record = CheckedSpawnCell(spawn);
	CopyFromSpawn(record);
	// The ground flag wins when both are set; with neither, the weight of 1 from CopyFromSpawn
	// stays.
	if ((unitFlags & UNIT_GROUND) != 0)
		footprintWeight = GROUND_STANDING;
	else if ((unitFlags & UNIT_FLYING) != 0)
		footprintWeight = FLYING_STANDING;

	if (!CreateVisual(0, record)) {
		// Marking the monster removed keeps it from stamping a cell or moving after the failed
		// start.
		removed = 1;
		return false;
	}
	visual->relation = cVisual::RELATION_ENEMY_BASE;
	if (IsNeutralModel(record.firstPartModel)) {
		neutral = 1;
		visual->relation = cVisual::RELATION_ALLIED;
	}
	ApplyTeamTint(this);
	StampFootprint();
	return true;
}

bool cObjectMOB::CreateVisual(std::int32_t, const SPAWNINFO& record)
{
	cBUVisual* made = TryNew<cBUVisual>();
	// The old visual is deleted only after the new one exists, so a failed allocation leaves the
	// monster as it was.
	if (made == nullptr)
		return false;
	delete visual;
	visual = made;

	const float position[4] = {x + CELL_CENTRE, y, z + CELL_CENTRE, 1};
	const float direction[4] = {0, 0, 1, 0};
	const std::int32_t first = record.firstPartModel;
	if (id < MONSTER_ID_FIRST || id > MONSTER_ID_LAST) {
		made->CreateFromModel(MODEL_NOT_A_MONSTER, nullptr, position, direction);
	} else {
		// The body and the second part without their hundreds digit (the colour variant).
		const std::int32_t body = MonsterBodyModel(first);
		if (body == SPECIAL_BODY) {
			made->CreateFromModel(ObjectModelId(SPECIAL_BODY_MODEL), nullptr, position, direction);
			for (const std::int32_t attachment : SPECIAL_BODY_ATTACHMENTS)
				made->AttachModel(ObjectModelId(attachment));
		} else {
			const std::int32_t bodyModel = ObjectModelId(body);
			if (bodyModel >= 0)
				made->CreateFromModel(bodyModel, nullptr, position, direction);
			const std::int32_t second = ObjectModelId(MonsterBodyModel(record.secondPartModel));
			if (second >= 0 && record.secondPartModel >= 0)
				made->AttachModel(second);
		}
		if (IsNeutralModel(first)) {
			const std::int32_t weapon = ObjectModelId(record.weaponType);
			if (weapon >= 0)
				made->AttachModel(weapon);
		}
		made->AttachEffect(new G3DEAura(G3DEAura::KIND_GROW, AURA_MS, nullptr), 0);
		UpdateAnimation();
		made->maxHealth = static_cast<float>(maxHitPoints);
		made->SetHealth(static_cast<float>(hitPoints));

		// A colour variant is tinted and twice the size.
		const std::int32_t variant = MonsterColourVariant(first);
		if (variant != 0) {
			const std::uint32_t colour = MonsterVariantColour(variant);
			if (made->rootFrame != nullptr)
				made->rootFrame->ApplyTeamColours(1, &colour, 1);
			made->uniformScale = VARIANT_SCALE;
		}

		// The style from the second part is the default. For a neutral monster the weapon may
		// replace it, unless its type answers KEEP_STYLE.
		SetStyleParameter(MonsterBodyModel(record.secondPartModel));
		if (IsNeutralModel(first)) {
			const std::int32_t style = StyleOfWeaponType(record.weaponType);
			if (style != KEEP_STYLE)
				styleParameter = style;
		}
	}

	made->radius = SelectionRadiusOf(unitFlags, true);
	if (RendererInstance != nullptr && RendererInstance->shadowQuality <= BLOB_SHADOW_QUALITY)
		made->AddShadow();
	return true;
}

void cObjectMOB::SetStyleParameter(std::int32_t attackType)
{
	styleParameter = StyleOfMonsterAttack(attackType);
}

void cObjectMOB::StampFootprint()
{
	if (removed != 0)
		return;
	// The old weight is lifted with the value it was stamped with, since footprintWeight may have
	// changed meanwhile. Lifting the new value would leave the old one on the field.
	if (stampedCellX >= 0)
		::StampFootprint(unitFlags, stampedCellX, stampedCellY, false, stampedWeight);
	::StampFootprint(unitFlags, cellX, cellY, true, footprintWeight);
	stampedCellX = cellX;
	stampedCellY = cellY;
	stampedWeight = footprintWeight;
}

void cObjectMOB::StampStanding()
{
	// A removed monster keeps the weight it stamped last, which its destructor takes off.
	if (removed != 0)
		return;
	if ((unitFlags & UNIT_GROUND) != 0)
		footprintWeight = GROUND_STANDING;
	else if ((unitFlags & UNIT_FLYING) != 0)
		footprintWeight = FLYING_STANDING;
	StampFootprint();
}

void cObjectMOB::StampMoving()
{
	// A removed monster keeps the weight it stamped last, which its destructor takes off.
	if (removed != 0)
		return;
	if ((unitFlags & UNIT_GROUND) != 0)
		footprintWeight = GROUND_MOVING;
	else if ((unitFlags & UNIT_FLYING) != 0)
		footprintWeight = FLYING_MOVING;
	StampFootprint();
}

void cObjectMOB::Update()
{
	cObjectEnergized::Update();
	UpdateAnimation();
	// The queue of actions for an idle monster (nothing fills it today).
	if (busy == 0 && !queuedActions.IsEmpty()) {
		// At most one queued action moves over per frame. It keeps its own due time and is
		// scheduled before the due actions run.
		const ACTIONINFO taken = queuedActions.Dequeue();
		ScheduleActionAt(taken.due, taken.arguments[0], taken.arguments[1], taken.arguments[2], taken.arguments[3],
			taken.kind, taken.value, taken.handler);
	}
	RunDueActions();
}

void cObjectMOB::ApplyState(std::int32_t subCode, std::int32_t value)
{
	switch (subCode) {
	case '$':
		defence += value;
		buffSums[1] += value;
		break;
	case '%':
		attack += value;
		buffSums[0] += value;
		break;
	case '&':
		// Unlike defence and attack, the speed arrives as the new value, not as a difference, so
		// the change must be taken before the overwrite: 40 to 60 records 20. Steps already
		// scheduled keep their times; the next MoveTo uses the new pace.
		buffSums[3] = value - speed;
		speed = value;
		break;
	case '1':
		// Periods below 50 are ignored and leave the current one in force.
		if (value > 49) {
			attackPeriod = value;
			buffSums[2] = 0;
		}
		break;
	default:
		cObjectEnergized::ApplyState(subCode, value);
		break;
	}
}

void cObjectMOB::CancelMoveActions()
{
	// Everything but these handlers is dropped, the pending stop included, so a caller must itself
	// clear busy and restamp, or start a new move. Land is kept because a monster that has popped
	// out must still pop in.
	const ActionHandler kept[] = {
		ActionOf(&cObjectEnergized::ApplyStatusEffect),
		ActionOf(&cObjectEnergized::EndStatusEffect),
		ActionOf(&cObjectEnergized::EndBlink),
		ActionOf(&cObjectMOB::Land),
	};
	// Running backwards keeps the indices still to be visited valid after a removal.
	for (int i = actions.GetCount() - 1; i >= 0; --i) {
		const ActionHandler handler = actions[i].handler;
		bool keep = false;
		for (const ActionHandler k : kept)
			keep = keep || handler == k;
		if (!keep)
			actions.RemoveNth(i);
	}
}

void cObjectMOB::MoveTo(float targetCellX, float targetCellY, std::int32_t mode)
{
	if (removed != 0)
		return;
	// Fractions are cut off, so 7.9 means cell 7.
	const auto cx = static_cast<std::int32_t>(targetCellX);
	const auto cy = static_cast<std::int32_t>(targetCellY);
	const float dx = static_cast<float>(cx - cellX);
	const float dy = static_cast<float>(cy - cellY);
	const float g = std::sqrt(dx * dx + dy * dy);
	// An order to the cell already claimed returns before anything is cancelled, so a walk under
	// way to that cell goes on undisturbed.
	if (g == 0)
		return;
	const float tx = static_cast<float>(cx) * CELL_SIZE;
	const float tz = static_cast<float>(cy) * CELL_SIZE;
	const float ox = tx - x;
	const float oz = tz - z;
	const float span = std::sqrt(ox * ox + oz * oz);
	// How many cells farther the real position is from the target than the claimed cell was, held
	// to 0..1. It is above 0 when a new order comes before the last move has caught up.
	float o = span / CELL_SIZE - g;
	o = o < 0 ? 0 : (o > 1 ? 1 : o);

	// The cell changes before the first step, so the moving weight lies on the target for the
	// whole walk.
	cellX = cx;
	cellY = cy;
	// Three cells from a standing start give (3 + 1 + 0) * 10 = 40 steps; lagging half a cell
	// behind gives 45. As g is at least 1 here, the count is never below 20 and can be divided by.
	stepTotal = static_cast<std::int32_t>((g + 1 + o) * 10);
	StampMoving();

	CancelMoveActions();
	busy = 1;
	moveStartSpeed = speed;
	stepCountdown = stepTotal;
	AnimationState::Set(this, ANIM_WALK);
	stepDx = ox / static_cast<float>(stepTotal);
	stepDz = oz / static_cast<float>(stepTotal);
	moveDirection[0] = span > 0 ? ox / span : 0;
	moveDirection[1] = 0;
	moveDirection[2] = span > 0 ? oz / span : 0;
	if (visual != nullptr) {
		for (int i = 0; i < 3; ++i)
			moveStartDirection[i] = visual->direction[i];
		// An exactly opposite turn would have no side.
		const float* d = visual->direction;
		const float dLength = Length3(d);
		if (dLength > 0) {
			const float c = (d[0] * moveDirection[0] + d[1] * moveDirection[1] + d[2] * moveDirection[2]) / dLength;
			if (c <= -1.0f) {
				if (d[0] != 0)
					moveStartDirection[2] += OPPOSITE_NUDGE;
				else
					moveStartDirection[0] += OPPOSITE_NUDGE;
			}
		}
	}

	const ActionHandler step = ActionOf(&cObjectMOB::MoveStep);
	const auto modeArgument = static_cast<float>(mode);
	if (mode == JUMP_MODE) {
		if (visual != nullptr)
			visual->SetState(static_cast<std::int32_t>(cVisual::POPPING_OUT));
		// MoveStep divides the way by the countdown, so it must match the ten steps scheduled
		// here, not stepTotal.
		stepCountdown = JUMP_STEPS;
		stepDx = ox * 0.1f;
		stepDz = oz * 0.1f;
		for (std::int32_t k = 0; k < JUMP_STEPS; ++k)
			ScheduleAction(JUMP_FIRST_STEP_MS + k * JUMP_STEP_MS, tx, tz, modeArgument, 0, ACTION_MONSTER, 0, step);
		ScheduleAction(JUMP_STOP_MS, STOP_ARGUMENT, STOP_ARGUMENT, modeArgument, 0, ACTION_MONSTER, 0, step);
		ScheduleAction(JUMP_LAND_MS, tx, tz, 0, 0, ACTION_MONSTER, 0, ActionOf(&cObjectMOB::Land));
		return;
	}
	const float interval = MoveStepInterval(speed);
	for (std::int32_t i = 0; i < stepTotal; ++i) {
		ScheduleAction(static_cast<std::int32_t>(static_cast<float>(i) * interval), tx, tz, modeArgument, 0,
			ACTION_MONSTER, 0, step);
	}
	// At speed 50 with 40 steps the last step falls at 39 * 34 = 1326 ms and the stop at 40 * 34 +
	// 300 = 1660 ms.
	ScheduleAction(static_cast<std::int32_t>(static_cast<float>(stepTotal) * interval + STOP_AFTER_MS), STOP_ARGUMENT,
		STOP_ARGUMENT, modeArgument, 0, ACTION_MONSTER, 0, step);
}

void cObjectMOB::MoveStep(float tx, float tz, float, float)
{
	if (removed != 0)
		return;
	// The stop.
	if (tx == STOP_ARGUMENT && tz == STOP_ARGUMENT) {
		animPhase = 0;
		AnimationState::Set(this, ANIM_STOP);
		// Swaps the moving weight for the standing one on the cell that MoveTo claimed.
		StampStanding();
		busy = 0;
		return;
	}

	// Early arrival: a monster that no longer walks (it turned to fire) and stands on its
	// cell ends the move. Its stop went with the cancelled actions, so it stands and is free
	// again here.
	const float cornerX = static_cast<float>(cellX) * CELL_SIZE;
	const float cornerZ = static_cast<float>(cellY) * CELL_SIZE;
	if (animState != ANIM_WALK && std::fabs(z - cornerZ) + std::fabs(x - cornerX) < CELL_SIZE) {
		CancelMoveActions();
		stepCountdown = 0;
		StampStanding();
		busy = 0;
		return;
	}

	// One step of the remaining way.
	const float n = static_cast<float>(stepCountdown);
	if (stepCountdown > 0)
		--stepCountdown;
	const float oldX = x;
	const float oldZ = z;
	// Covers 1 / (n + 1) of what is left. From n = 40 that is 1/41 of the way, then 1/40 of the
	// remaining 40/41, so the steps come out equally long.
	x = (x * n + tx) / (n + 1);
	z = (z * n + tz) / (n + 1);

	// Heading: slow at the ends of the move, fastest in the middle.
	if (visual != nullptr) {
		float stepDirection[3] = {tx - oldX, 0, tz - oldZ};
		const float stepLength = Length3(stepDirection);
		const float* d = visual->direction;
		const float dLength = Length3(d);
		if (stepLength > 0 && dLength > 0) {
			for (float& s : stepDirection)
				s /= stepLength;
			const float c = (d[0] * stepDirection[0] + d[1] * stepDirection[1] + d[2] * stepDirection[2]) / dLength;
			const float total = static_cast<float>(stepTotal > 0 ? stepTotal : 1);
			const float h = total / 2 - std::fabs(total / 2 - static_cast<float>(stepCountdown));
			// Halfway through 40 steps h is 20, and a right-angle turn (c = 0) gets 20 * 0.05 / 40
			// + 0.01 = 0.035. Near either end h approaches 0 and the floor of 0.01 remains.
			const float rate = h * TURN_GAIN / total * (1 - c) + TURN_FLOOR;
			float turned[4] = {0, 0, 0, 0};
			if (c > TURN_SNAP_COSINE) {
				for (int i = 0; i < 3; ++i)
					turned[i] = stepDirection[i];
			} else {
				TurnToward(d, stepDirection, rate, c, turned);
			}
			// From a cosine of 0.9999 up the visual is left alone; between 0.999 and that it snaps
			// onto the way. A monster that no longer walks keeps its heading, so a late step can't
			// turn it away.
			if (animState == ANIM_WALK && c < TURN_SET_COSINE)
				visual->SetDirection(turned, 0);
		}
	}
	// The walk phase follows the way made.
	if (animState == ANIM_WALK && std::fabs(stepDx) + std::fabs(stepDz) < CELL_SIZE) {
		// Steps planned at a cell or more, such as a straight jump of 12 cells at 1.2 cells each,
		// don't reach this and leave the phase as it is.
		const float moved = std::sqrt((x - oldX) * (x - oldX) + (z - oldZ) * (z - oldZ));
		animPhase += moved * WALK_PHASE_FACTOR;
		if (animPhase < 0)
			animPhase = 0;
		if (animPhase >= WALK_PHASE_WRAP)
			animPhase -= WALK_PHASE_WRAP;
	}

	// Height and placement.
	y = HeightAt(x + CELL_CENTRE, z + CELL_CENTRE, unitFlags);
	if (visual != nullptr) {
		const float position[4] = {x + CELL_CENTRE, y, z + CELL_CENTRE, 1};
		const float up[4] = {0, 1, 0, 0};
		visual->SetPosition(position);
		visual->SetUp(up, 0);
	}
}

void cObjectMOB::Land(float tx, float tz, float, float)
{
	if (visual != nullptr)
		visual->SetState(static_cast<std::int32_t>(cVisual::POPPING_IN));
	// The ten jump steps cover 10/11 of the way, and the landing sets the exact corner. Busy isn't
	// touched, as the stop 100 ms earlier deals with it.
	x = tx;
	z = tz;
	y = HeightAt(x + CELL_CENTRE, z + CELL_CENTRE, unitFlags);
	if (visual != nullptr) {
		const float position[4] = {x + CELL_CENTRE, y, z + CELL_CENTRE, 1};
		visual->SetPosition(position);
	}
}
