// The robot's commands: the command list its buttons show, the orders the player gives
// (through its unit AI), its firing and the server's refusal of a shot, and the animation
// index of its weapon.
#include <algorithm>
#include <cmath>

#include "Core/Util/WorldCalls.h"
#include "Fs/Ai/BUAI.h"
#include "Fs/Input/BattleInput.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectModels.h"
#include "Fs/Objects/ObjectList.h"
#include "Net/BattleRequests.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "Screens/ScreenState.h"
#include "World/Visual/BUVisual.h"

namespace {

// Object kind of towers, which get their own command slots and a flatter aim.
constexpr std::int32_t TOWER_KIND = 5;
constexpr std::int32_t MAX_FIRE_WAIT_MS = 5000;
constexpr std::int32_t FIRE_WAIT_MARGIN_MS = 100;
constexpr float AIM_VERTICAL_SCALE = 0.33333334f;

// Special kinds whose special command is sent at once, aimed at the robot itself.
bool IsSelfTargetedSpecial(std::int32_t specialKind)
{
	switch (specialKind) {
	case 11:
	case 17:
	case 20:
	case 25:
	case 26:
	case 27:
	case 88:
	case 89: return true;
	default: return false;
	}
}

// A -1 in either coordinate means the order carries no point, so cell 0 stays usable.
bool HasPoint(std::int32_t x, std::int32_t y) { return x != -1 && y != -1; }

bool IsPlazaMode() { return ScreenMode == 1 || ScreenMode == 3; }

// An object without a visual counts as neither, so IssueCommandAt then leaves the decision to
// isValidTarget.
bool ShownOwnOrFriendly(const cObject& object)
{
	return object.visual != nullptr &&
	       (object.visual->relation == cVisual::RELATION_OWN || object.visual->relation == cVisual::RELATION_ALLIED);
}

const RobotOrderCalls REAL_ORDER_CALLS = {
	[](cBUAI& ai, std::int32_t command, std::int32_t x, std::int32_t y, std::int32_t target) {
		ai.QueueOrder(command, x, y, target);
	},
	[](cBUAI& ai, std::int32_t command, std::int32_t x, std::int32_t y, std::int32_t target) {
		ai.QueueOrderBack(command, x, y, target);
	},
	[](const cBUAI& ai, const cObject* target) { return ai.IsValidTarget(target); },
	&SendUnitOrder,
};
// Points at the installed table without copying it, so a replacement table has to outlive its use.
// It is never null, which lets RobotOrders dereference it unchecked.
const RobotOrderCalls* installedOrderCalls = &REAL_ORDER_CALLS;

}  // namespace

const RobotOrderCalls& RealRobotOrderCalls() { return REAL_ORDER_CALLS; }
const RobotOrderCalls& RobotOrders() { return *installedOrderCalls; }
void SetRobotOrderCalls(const RobotOrderCalls* calls) { installedOrderCalls = calls != nullptr ? calls : &REAL_ORDER_CALLS; }

std::int32_t cObjectBU::StyleParameterOf(std::int32_t weaponType, std::int32_t current)
{
	const std::int32_t style = StyleOfWeaponType(weaponType);
	return style == KEEP_STYLE ? current : style;
}

// Reads speed, attackStyle, targetClass and assemblyNumber from the robot itself, so these must be
// set before the call. A slot whose command does not apply usually gets 10011 rather than 0,
// because 0 would end the list there.
void cObjectBU::BuildCommandList(const SPAWNINFO& record)
{
	for (std::int32_t& command : commands)
		command = 0;
	commands[0] = speed > 0 && speed < 130 ? 10000 : 10011;
	commands[1] = record.baseValues[1] > 0 ? 10001 : 10011;
	commands[2] = 10002;
	commands[3] = 10003;
	commands[4] = 10004;
	commands[5] = 10005;

	// The parts of the design in the robot's slot may bring a special.
	const RobotAssembly* design = FindRobotAssembly(assemblyNumber);
	const ItemRecord* extraItem = design != nullptr ? design->Part(3) : nullptr;
	const ItemRecord* backPart = design != nullptr ? design->Part(2) : nullptr;
	const bool hasExtraItem = extraItem != nullptr && extraItem->assemblyNo > 0;
	// Only a record value of -1 hands the choice to the back part. This comes before slot 6 is
	// filled, since specialKind decides what goes there.
	if (record.specialKind == -1 && backPart != nullptr)
		specialKind = backPart->stats[STAT_HP];

	int next = 0;
	// Towers use one fixed slot fewer: the two optional commands below land in slots 8 and 9 for a
	// robot, 7 and 8 for a tower.
	if (kind != TOWER_KIND) {
		commands[6] = specialKind > 0 ? 10006 : 10011;
		commands[7] = 10011;
		next = 8;
	} else {
		commands[6] = 11011;
		next = 7;
	}

	// The ground attack, which the plaza modes leave out.
	const bool groundAttacker = attackStyle == 33 && targetClass == 32;
	// Kinds 94 and 29 leave the ground attack available; another positive kind, such as 11, turns
	// its slot into 10011.
	const bool plainSpecial = specialKind <= 0 || specialKind == 94 || specialKind == 29;
	if (groundAttacker && IsPlazaMode())
		commands[next] = 0;
	else if (groundAttacker && plainSpecial)
		commands[next] = 10007;
	else
		commands[next] = 10011;
	++next;

	// The tower, or a special that the extra item brings.
	if (hasExtraItem) {
		const std::int32_t catalogNo = extraItem->catalogNo;
		// These three catalogue numbers bring a special instead of 10008, so slot 6, already
		// filled above, is rewritten.
		if (catalogNo >= 6048 && catalogNo <= 6050) {
			specialKind = extraItem->assemblyNo;
			commands[6] = 10006;
			commands[next] = 10011;
		} else {
			commands[next] = IsPlazaMode() ? 0 : 10008;
		}
	} else {
		commands[next] = 10011;
	}
	++next;
	commands[next] = 0;
}

// Only a unit with an AI that is not removed takes orders. Commands outside 10000 to 10010 and
// 11011 are dropped silently.
void cObjectBU::IssueCommand(std::int32_t command, std::int32_t x, std::int32_t y, std::int32_t target)
{
	if (ai == nullptr || removed != 0)
		return;
	if (command >= 10000 && command <= 10010) {
		if (command == 10006 && IsSelfTargetedSpecial(specialKind)) {
			// Goes straight to the server request with the robot's own id as target, bypassing the
			// AI queue, and needs no point.
			RobotOrders().sendUnitOrder(id, id, 0, 0, specialKind, ' ');
			TargetingMode = 0;
			return;
		}
		if ((command == 10006 || command == 10008) && !HasPoint(x, y))
			return;
		if (command == 10001) {
			const cObject* object = FindObject(target);
			// A valid target turns 10001 into 10009; without one the order stays 10001 and is
			// queued with the given point.
			if (object != nullptr && RobotOrders().isValidTarget(*ai, object))
				command = 10009;
		}
		RobotOrders().queueOrder(*ai, command, x, y, target);
	} else if (command == 11011) {
		if (!HasPoint(x, y))
			return;
		RobotOrders().queueOrder(*ai, command, x, y, target);
	}
}

void cObjectBU::IssueCommandAt(std::int32_t x, std::int32_t y, std::int32_t target)
{
	if (ai == nullptr || removed != 0)
		return;
	const cObject* object = FindObject(target);
	if (object != nullptr && !ShownOwnOrFriendly(*object) && RobotOrders().isValidTarget(*ai, object))
		RobotOrders().queueOrderBack(*ai, 10009, x, y, target);
	else
		RobotOrders().queueOrderBack(*ai, 10000, x, y, target);
}

void cObjectBU::OnAttack(float targetCellX, float targetCellY, float targetHeight)
{
	// 1. The request the shot answers leaves the AI's orders.
	if (ai != nullptr) {
		// The lock covers the whole block because front points into the order queue.
		ai->Lock();
		if (AiOrder* front = ai->Front(); front != nullptr && front->IsRequest()) {
			if (front->type == AI_FIRE_REQUEST) {
				// The target has to be read before PopFront removes the order. Restoring both
				// ranges undoes what NarrowAttackRange took off.
				ai->preferredTarget = front->target;
				ai->maxRange = maxRange;
				ai->minRange = minRange;
				ai->PopFront();
				// A period of 80 gives 800 - 100 = 700 ms; one of 900 is capped at 5000 and gives
				// 4900 ms.
				const std::int32_t wait = std::min(attackPeriod * 10, MAX_FIRE_WAIT_MS) - FIRE_WAIT_MARGIN_MS;
				ai->nextFireTick = kr::world().tickCount() + static_cast<std::uint32_t>(wait);
			} else {
				ai->PopFront();
			}
		}
		ai->Unlock();
	}

	// 2. A robot fires standing.
	if (StampedAsMoving() && removed == 0)
		StampAs(false);

	// 3. The robot turns to the aim.
	if (visual != nullptr) {
		float aim[4] = {targetCellX * CELL_SIZE - x, (targetHeight - y) * AIM_VERTICAL_SCALE, targetCellY * CELL_SIZE - z,
			0};
		// A target exactly at the robot's position gives no heading, so the present facing is
		// kept.
		if (aim[0] == 0.0f && aim[2] == 0.0f) {
			aim[0] = facing[0];
			aim[1] = facing[1] * AIM_VERTICAL_SCALE;
			aim[2] = facing[2];
		}
		if (kind == TOWER_KIND) {
			// Flattens a tower's aim by thirds: 0.6 becomes 0.2, then about 0.067, and the loop
			// ends.
			while (std::fabs(aim[1]) > 0.1f)
				aim[1] /= 3.0f;
		}
		// Here the legs turn along with the body, and the raised aim is stored without being
		// normalised.
		if (kind != TOWER_KIND && HasSpecialModelKey()) {
			aim[1] += 1.5f;
			for (int i = 0; i < 3; ++i)
				facing[i] = aim[i];
			visual->SetDirection(aim, cBUVisual::LEGS);
			visual->SetDirection(aim, cBUVisual::BODY);
		} else {
			const float length = std::sqrt(aim[0] * aim[0] + aim[1] * aim[1] + aim[2] * aim[2]);
			if (length > 0) {
				for (int i = 0; i < 3; ++i)
					aim[i] /= length;
			}
			for (int i = 0; i < 3; ++i)
				facing[i] = aim[i];
			visual->SetDirection(aim, cBUVisual::BODY);
		}
	}

	// 4. The turn (or recoil) animation.
	AnimationState::Set(this, ANIM_TURN);
	animPhase = 0;
	idleCounter = 0;
}

void cObjectBU::NarrowAttackRange()
{
	if (ai == nullptr)
		return;
	ai->Lock();
	if (AiOrder* front = ai->Front(); front != nullptr && front->type == AI_FIRE_REQUEST) {
		// Each refusal costs one cell, up to three below the robot's own range: with maxRange 10
		// the AI goes to 9, 8, 7 and stays there. The minimum rises alongside but never passes the
		// maximum.
		if (maxRange - 3 < ai->maxRange) {
			--ai->maxRange;
			ai->minRange = std::min(ai->minRange + 1, ai->maxRange);
		}
		// The refused request leaves the queue even when the range can shrink no further.
		ai->PopFront();
	}
	ai->Unlock();
}
