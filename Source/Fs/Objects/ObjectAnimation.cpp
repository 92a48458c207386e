// The animation state driver that every object class shares: the state requests, the
// per-frame pose of the visual by state, the effect objects' own stepped animation, and
// the phases of the five status visuals.
#include <cstdint>

#include "Core/Util/WorldCalls.h"
#include "Fs/Objects/GameObject.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectMB.h"
#include "Fs/Objects/ObjectMOB.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Model/AttackDescription.h"
#include "World/Model/GXDesc.h"
#include "World/Visual/Visual.h"

namespace {

// Part arguments of cVisual::SetAnimationTime: one part slot of a robot visual, or all.
constexpr std::int32_t PART_LEGS = 0;
constexpr std::int32_t PART_BODY = 1;
constexpr std::int32_t PART_LEFT_ARM = 2;
constexpr std::int32_t PART_RIGHT_ARM = 3;
constexpr std::int32_t PART_TOP = 4;
constexpr std::int32_t PART_LEFT_SHOULDER = 5;
constexpr std::int32_t PART_RIGHT_SHOULDER = 6;
constexpr std::int32_t ALL_PARTS = 10;

// Actions of the model descriptions.
constexpr std::int32_t ACTION_IDLE = 0;
constexpr std::int32_t ACTION_WALK = 1;
constexpr std::int32_t ACTION_LEGS_WALK = 2;
constexpr std::int32_t ACTION_FIRST_ATTACK = 3;
constexpr std::int32_t ACTION_STOP = 4;
constexpr std::int32_t ACTION_TURN = 5;

constexpr float IDLE_STEP = 0.05f;
constexpr float UPGRADE_STEP = 0.02f;
constexpr float STOP_STEP = 0.1f;
constexpr float ACTION_STEP_PER_MS = 0.002f;
constexpr float STATIONARY_IDLE_START = 0.55f;  // stationary objects loop the later part of idle
constexpr float ACTION_END = 3.0f;               // an action pose holds from 1 until 3
constexpr std::int32_t DEFAULT_STYLE = 32;
constexpr char STATIONARY_CLASS = '\'';
constexpr char EXPLOSION_EFFECT_CLASS = '%';

bool IsActionState(std::int32_t state)
{
	return state >= ANIM_ACTION_FIRST && state <= ANIM_ACTION_LAST;
}

// Unsigned subtraction stays right when the tick counter wraps past 2^32: now = 5 and since =
// 0xFFFFFFFB give 10 ms. Signed or widened arithmetic here would break timing at the wrap.
std::uint32_t Elapsed(std::uint32_t now, std::uint32_t since)
{
	return now - since;
}

// The length of the turn action of a style: the attack animation of its description.
std::uint32_t TurnDuration(std::int32_t style)
{
	// Each step may come back null, and the result is then 0. The ANIM_TURN case reads 0 as "do
	// not advance", which also keeps it from dividing by zero.
	const AttackDescription* description = GetAttackDescription(style);
	const AttackType* type = description != nullptr ? description->types.At(0) : nullptr;
	return type != nullptr ? type->attackDelay : 0;
}

std::int32_t StyleOf(cObject& object)
{
	// The class flag picks the branch and the cast confirms it. An object whose flag and real type
	// disagree falls through to DEFAULT_STYLE instead of being read as the wrong class.
	if ((object.classFlags & OBJECT_ROBOT) != 0) {
		if (const auto* robot = dynamic_cast<const cObjectBU*>(&object))
			return robot->styleParameter;
	}
	if ((object.classFlags & OBJECT_MONSTER) != 0) {
		if (const auto* monster = dynamic_cast<const cObjectMOB*>(&object))
			return monster->styleParameter;
	}
	return DEFAULT_STYLE;
}

cObjectBU* RobotOf(cObject& object)
{
	return (object.classFlags & OBJECT_ROBOT) != 0 ? dynamic_cast<cObjectBU*>(&object) : nullptr;
}

// Robots of these model families lean into their action.
bool HasSpecialModelKey(const cObjectBU& robot)
{
	// Integer division drops the lower four digits, so keys 130000 to 139999 all belong to family
	// 13.
	switch (robot.modelKey / 10000) {
	case 13:
	case 20:
	case 35:
	case 42: return true;
	default: return false;
	}
}

// The lean at phase t of an action: the up vector swings forward and back with the facing,
// and the direction's rise peaks early, then settles.
void Tilt(cObjectBU& robot, float t)
{
	// The swing is 0 at t = 0 and t = 1 and reaches -0.05 at t = 0.5, so the up vector leans
	// against the facing in mid-action and is back at tiltUp when the action completes.
	const float swing = 0.05f * (4.0f * t * t - 4.0f * t);
	const float up[4] = {robot.tiltUp[0] + robot.facing[0] * swing, robot.tiltUp[1] + robot.facing[1] * swing,
		robot.tiltUp[2] + robot.facing[2] * swing, 0.0f};
	// The two branches meet at t = 0.1: 50 * 0.01 = 0.5 and 0.9 * 0.5555556 = 0.5. Change one
	// factor alone and the direction jumps there. The rise falls to 0 at t = 1.
	const float rise = t < 0.1f ? 50.0f * t * t : (1.0f - t) * 0.5555556f;
	const float direction[4] = {robot.facing[0], robot.facing[1] + rise, robot.facing[2], 0.0f};
	robot.visual->SetUp(up, 0);
	robot.visual->SetDirection(direction, 0);
}

// Effects of class code 37 play their model's two actions over a time given by the period.
void AnimateEffect(cObject& object, std::uint32_t now)
{
	const std::int32_t period = object.animPeriod;
	const auto elapsed = static_cast<float>(Elapsed(now, object.animTick));
	// The sign of the period selects the mode. Period 5 adds 1 to the phase every 500 ms and moves
	// on to the second action from 1 upward; period -5 runs at the same rate but stays in the
	// first action and stops at 1. Period 0 sets no pose.
	if (period > 0) {
		object.animPhase += elapsed / (100.0f * static_cast<float>(period));
		object.visual->SetAnimationTime(object.animPhase, ALL_PARTS, object.animPhase < 1.0f ? ACTION_IDLE : ACTION_WALK);
	} else if (period < 0) {
		object.animPhase += elapsed / (-100.0f * static_cast<float>(period));
		if (object.animPhase > 1.0f)
			object.animPhase = 1.0f;
		object.visual->SetAnimationTime(object.animPhase, ALL_PARTS, ACTION_IDLE);
	}
	// The phase grows by the time since the previous call, so the tick is renewed even when the
	// period is 0; otherwise the idle time would be added in one leap later.
	object.animTick = now;
}

void AnimateState(cObject& object, std::uint32_t now)
{
	cVisual& visual = *object.visual;
	const std::int32_t state = object.animState;
	switch (state) {
	case ANIM_IDLE: {
		if (object.animPhase >= 1.0f)
			object.animPhase = ObjectClassOf(object.id) == STATIONARY_CLASS ? STATIONARY_IDLE_START : 0.0f;
		// A base that pauses its watt gathering holds its pose.
		const auto* base = (object.classFlags & OBJECT_BASE) != 0 ? dynamic_cast<const cObjectMB*>(&object) : nullptr;
		// Only the pose is withheld during the pause. The phase below keeps advancing, so the pose
		// resumes where the phase has got to, not where it was held.
		if (base == nullptr || base->resourcePause == 0)
			visual.SetAnimationTime(object.animPhase, ALL_PARTS, ACTION_IDLE);
		// At most one step is taken per call, however much time has passed, so a slow frame rate
		// slows the idle loop. With a period of 50, a full loop of 0.05 steps takes about a second
		// at best.
		if (Elapsed(now, object.animTick) > static_cast<std::uint32_t>(object.animPeriod)) {
			object.animPhase += IDLE_STEP;
			object.animTick = now;
		}
		return;
	}
	// This case and ANIM_LEGS read the phase without advancing it, unlike the timed states around
	// them.
	case ANIM_WALK: {
		const cObjectBU* robot = RobotOf(object);
		if (robot != nullptr && (robot->unitFlags & UNIT_FLYING) != 0) {
			// A flyer keeps its body still and only its legs part walks.
			visual.SetAnimationTime(0.0f, ALL_PARTS, ACTION_IDLE);
			visual.SetAnimationTime(object.animPhase, PART_LEGS, ACTION_WALK);
		} else {
			visual.SetAnimationTime(object.animPhase, ALL_PARTS, ACTION_WALK);
		}
		return;
	}
	case ANIM_LEGS: {
		// Legs and upper parts share one phase but play different actions, so they stay in step
		// with each other.
		visual.SetAnimationTime(object.animPhase, PART_LEGS, ACTION_LEGS_WALK);
		for (std::int32_t part : {PART_BODY, PART_LEFT_ARM, PART_RIGHT_ARM, PART_LEFT_SHOULDER, PART_RIGHT_SHOULDER, PART_TOP})
			visual.SetAnimationTime(object.animPhase, part, ACTION_WALK);
		return;
	}
	case ANIM_STOP:
		if (object.animPhase < 1.0f) {
			visual.SetAnimationTime(object.animPhase, ALL_PARTS, ACTION_STOP);
		} else {
			object.animState = ANIM_IDLE;
			object.animPhase = 0.0f;
		}
		// The stop advances per call, not per millisecond: about ten calls finish it. The step is
		// also added on the call that returns to idle, so idle begins at phase 0.1.
		object.animPhase += STOP_STEP;
		return;
	case ANIM_TURN: {
		// The turn holds its last pose at phase 1 until another state is requested; nothing in
		// this case ends it.
		if (object.animPhase > 1.0f)
			object.animPhase = 1.0f;
		visual.SetAnimationTime(object.animPhase, ALL_PARTS, ACTION_TURN);
		const std::uint32_t duration = TurnDuration(StyleOf(object));
		if (duration != 0)
			object.animPhase += static_cast<float>(Elapsed(now, object.animTick)) / static_cast<float>(duration);
		object.animTick = now;
		return;
	}
	// The idle action again, but in steps of 0.02, so a loop needs about fifty steps where
	// ANIM_IDLE needs about twenty.
	case ANIM_UPGRADE:
		if (object.animPhase >= 1.0f)
			object.animPhase = 0.0f;
		visual.SetAnimationTime(object.animPhase, ALL_PARTS, ACTION_IDLE);
		if (Elapsed(now, object.animTick) > static_cast<std::uint32_t>(object.animPeriod)) {
			object.animPhase += UPGRADE_STEP;
			object.animTick = now;
		}
		return;
	default:
		break;
	}
	if (!IsActionState(state))
		return;

	cObjectBU* robot = RobotOf(object);
	// The phase gains 0.002 per ms: the action plays for 500 ms up to 1, the idle start pose then
	// holds for 1000 ms up to 3, and after that the object goes back to idle.
	if (object.animPhase < 1.0f) {
		// The first action state has an action number of its own; the others map by a fixed
		// offset, so neighbouring states use neighbouring actions.
		const std::int32_t action = state == ANIM_ACTION_FIRST ? ACTION_FIRST_ATTACK : state - 33;
		visual.SetAnimationTime(object.animPhase, ALL_PARTS, action);
		if (robot != nullptr && HasSpecialModelKey(*robot))
			Tilt(*robot, object.animPhase);
	} else if (object.animPhase < ACTION_END) {
		visual.SetAnimationTime(0.0f, ALL_PARTS, ACTION_IDLE);
	} else {
		object.animState = ANIM_IDLE;
		// Both states are written here without AnimationState::Set, so savedPhase is not restored
		// and idle starts from 0. Leaving requestedState on the action would make the next Set
		// take the wrong branch.
		object.requestedState = ANIM_IDLE;
		object.animPhase = 0.0f;
		// The last Tilt call usually comes a little before t = 1 and leaves a slight lean behind,
		// so the up vector is set straight again for every robot, leaning family or not.
		if (robot != nullptr) {
			static constexpr float UPRIGHT[4] = {0.0f, 1.0f, 0.0f, 0.0f};
			visual.SetUp(UPRIGHT, 0);
		}
		object.animTick = now;
		return;
	}
	object.animPhase += ACTION_STEP_PER_MS * static_cast<float>(Elapsed(now, object.animTick));
	object.animTick = now;
}

bool HasStatusVisuals(const cObject& object)
{
	return (object.classFlags & (OBJECT_ROBOT | OBJECT_MONSTER | OBJECT_BASE)) != 0 || ObjectClassOf(object.id) == STATIONARY_CLASS;
}

float AnimationRateOf(std::int32_t model)
{
	// A model number outside the description table gets rate 1 instead of reading past the array.
	return model >= 0 && model < GXDESC_COUNT ? GxDescs[model].aniSpeed : 1.0f;
}

void AdvanceStatusVisuals(cObject& object, std::uint32_t now)
{
	for (int slot = 0; slot < 5; ++slot) {
		const std::int32_t model = object.statusKinds[slot];
		// -1 marks an empty slot. Zeroing its phase keeps the next visual in that slot from
		// starting in the middle of its animation.
		if (model == -1) {
			object.statusPhases[slot] = 0.0f;
			continue;
		}
		const std::uint32_t elapsed = Elapsed(now, object.statusTicks[slot]);
		object.statusTicks[slot] = now;
		// The factor 0.001 turns milliseconds into seconds: at rate 2, 250 ms add 0.5 to the
		// phase.
		object.statusPhases[slot] += AnimationRateOf(model) * 0.001f * static_cast<float>(elapsed);
		// The frame is looked up on every call, so no pointer is kept into a visual that may have
		// been replaced. The phase advances even when no frame is found.
		G3DFrame* frame = object.visual->rootFrame != nullptr ? object.visual->rootFrame->FindById(model) : nullptr;
		if (frame != nullptr)
			frame->SetAnimationTime(object.statusPhases[slot], ACTION_IDLE);
	}
}

}  // namespace

void cObject::UpdateAnimation()
{
	// The helpers above dereference the visual unchecked and rely on this test.
	if (visual == nullptr)
		return;
	const std::uint32_t now = kr::world().tickCount();
	if ((classFlags & OBJECT_EFFECT) != 0 && ObjectClassOf(id) == EXPLOSION_EFFECT_CLASS)
		AnimateEffect(*this, now);
	else
		AnimateState(*this, now);
	if (HasStatusVisuals(*this))
		AdvanceStatusVisuals(*this, now);
}

void cObject::ResetAnimationFields()
{
	stepCountdown = 0;
	animState = ANIM_IDLE;
	requestedState = ANIM_IDLE;
	animPhase = 0.0f;
	savedPhase = 0.0f;
	animTick = 0;
	animPeriod = 50;
	const std::uint32_t now = kr::world().tickCount();
	for (int slot = 0; slot < 5; ++slot) {
		statusKinds[slot] = -1;
		statusPhases[slot] = 0.0f;
		statusTicks[slot] = now;
	}
}

// Chooses where the new animation starts by comparing the request with the previous request, not
// with animState, which AnimateState may have changed by itself.
void AnimationState::Set(cObject* object, std::int32_t state)
{
	if (object == nullptr)
		return;
	const std::int32_t before = object->requestedState;
	if (before == ANIM_IDLE && IsActionState(state)) {
		// The idle pose goes on where it was once the action ends (see the '(' case below).
		object->savedPhase = object->animPhase;
		object->animPhase = 0.0f;
	} else if (before == ANIM_ACTION_FIRST && state == ANIM_IDLE) {
		// Only the first action state gives the saved idle phase back; leaving any other action
		// state for idle starts from 0.
		object->animPhase = object->savedPhase;
	} else if (!(before == ANIM_WALK && state == ANIM_WALK)) {
		object->animPhase = 0.0f;
	}
	object->animState = state;
	object->requestedState = state;
}
