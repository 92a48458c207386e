// The robot's motion: the stepped moves the server sends (walks and jumps), their
// cancellation, the AI tick, and the idle, stun and tilt motion of the upper body.
#include <cmath>
#include <cstdlib>

#include "Core/Util/WorldCalls.h"
#include "Fs/Ai/BUAI.h"
#include "Fs/CLinkedList.h"
#include "Fs/Objects/ObjectBU.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/BUVisual.h"

namespace {

// Milliseconds between two move steps, indexed by speed / 5.
constexpr float SPEED_TABLE[] = {500, 430, 210, 136.6667f, 100, 78, 63.3333f, 52.8571f, 45, 38.8889f, 34, 30,
	26.6667f, 23.8462f, 21.4286f, 19.3333f, 17.5f, 15.8824f, 14.4444f, 13.1579f, 12, 10.9524f, 10, 9.3478f, 8.75f};
constexpr std::int32_t SPEED_TABLE_SIZE = sizeof SPEED_TABLE / sizeof SPEED_TABLE[0];
static_assert(SPEED_TABLE_SIZE == 25, "speeds 0 to 124 in steps of 5");

constexpr std::int32_t TOWER_KIND = 5;
constexpr std::int32_t JUMP_MODE = 2;
constexpr std::int32_t JUMP_STEPS = 10;
constexpr std::int32_t JUMP_FIRST_STEP_MS = 300;
constexpr std::int32_t JUMP_STEP_MS = 30;
constexpr std::int32_t JUMP_STOP_MS = 600;
constexpr std::int32_t JUMP_LAND_MS = 700;
constexpr std::int32_t STOP_AFTER_LAST_STEP_MS = 300;
constexpr std::int32_t SPEED_OF_STANDSTILL = 10;  // a robot of speed 0 walks at this speed
constexpr std::int32_t AI_TICK_MS = 25;
constexpr std::int32_t AI_RESTART_MS = 100;
constexpr std::int32_t DISPLAY_JUMP = 2048;
constexpr std::int32_t DISPLAY_LANDED = 1024;
constexpr float STOP_ARGUMENT = -1.0f;

int Random() { return kr::world().random(); }

// The ground (or flight) height at a corner's cell centre.
float HeightAt(float x, float z, std::uint32_t unitFlags)
{
	const float p[4] = {x + CELL_CENTRE, 0, z + CELL_CENTRE, 1};
	float g[4];
	TerrainField.GetHeight(g, p, 0);
	return (unitFlags & UNIT_FLYING) != 0 ? g[1] * 0.75f + 6.0f : g[1];
}

// The visual of a robot at its corner's cell centre, upright.
void PlaceVisual(cObjectBU& robot)
{
	if (robot.visual == nullptr)
		return;
	const float p[4] = {robot.x + CELL_CENTRE, robot.y, robot.z + CELL_CENTRE, 1};
	const float upright[4] = {0, 1, 0, 0};
	for (int i = 0; i < 4; ++i)
		robot.visual->up[i] = upright[i];
	robot.visual->SetPosition(p);
}

// Turns the horizontal unit vector (dx, dz) toward the unit vector (tx, tz) at the given
// rate; snaps when the cosine between them exceeds snapAbove. Returns the cosine before.
float TurnToward(float& dx, float& dz, float tx, float tz, float rate, float snapAbove)
{
	const float c = dx * tx + dz * tz;
	if (c > snapAbove) {
		dx = tx;
		dz = tz;
		return c;
	}
	// The turn side: the sign of the cross product's vertical part.
	const float side = dz * tx - dx * tz < 0 ? 1.0f : -1.0f;
	const float a = rate * side;
	const float nx = dx * std::cos(a) - dz * std::sin(a);
	const float nz = dz * std::cos(a) + dx * std::sin(a);
	const float length = std::sqrt(nx * nx + nz * nz);
	if (length > 0) {
		dx = nx / length;
		dz = nz / length;
	}
	return c;
}

bool IsWalking(const cObjectBU& robot) { return robot.animState == ANIM_WALK; }

// Whether the AI's current step is a stop or a hold (a walk under those never arrives early).
bool UnderStopOrHold(cObjectBU& robot)
{
	if (robot.ai == nullptr)
		return false;
	robot.ai->Lock();
	const AiOrder* front = robot.ai->Front();
	const bool held = front != nullptr && (front->type == AI_STOP || front->type == AI_HOLD);
	robot.ai->Unlock();
	return held;
}

void StopWalking(cObjectBU& robot)
{
	robot.animPhase = 0;
	AnimationState::Set(&robot, ANIM_STOP);
	robot.moving = 0;
	robot.StampAs(false);
}

}  // namespace

float cObjectBU::StepInterval(std::int32_t speed)
{
	std::int32_t index = speed / 5;
	if (index < 0)
		index = 0;
	if (index >= SPEED_TABLE_SIZE)
		index = SPEED_TABLE_SIZE - 1;
	return SPEED_TABLE[index];
}

void cObjectBU::StampAs(bool movingWeight)
{
	if ((unitFlags & UNIT_GROUND) != 0)
		footprintWeight = movingWeight ? 0x1000000 : 0x10000;
	else if ((unitFlags & UNIT_FLYING) != 0)
		footprintWeight = movingWeight ? 0x10000000 : 0x100000;
	StampFootprint();
}

bool cObjectBU::StampedAsMoving() const { return footprintWeight == 0x1000000 || footprintWeight == 0x10000000; }

void cObjectBU::MoveTo(std::int32_t targetCellX, std::int32_t targetCellY, std::int32_t mode)
{
	// 1. The distance in cells; a move to the current cell is none.
	if (removed != 0)
		return;
	const float dx = static_cast<float>(targetCellX - cellX);
	const float dy = static_cast<float>(targetCellY - cellY);
	const float g = std::sqrt(dx * dx + dy * dy);
	if (g == 0.0f)
		return;
	const float tx = static_cast<float>(targetCellX) * CELL_SIZE;
	const float tz = static_cast<float>(targetCellY) * CELL_SIZE;
	const float toTargetX = tx - x;
	const float toTargetZ = tz - z;
	const float distance = std::sqrt(toTargetX * toTargetX + toTargetZ * toTargetZ);
	float o = distance - g;
	o = o < 0 ? 0 : (o > 1 ? 1 : o);

	// 2. to 4. The new cell, the step count, the moving footprint; the AI learns how long.
	cellX = targetCellX;
	cellY = targetCellY;
	stepTotal = static_cast<std::int32_t>((g + 1.0f + o) * 10.0f);
	StampAs(true);
	if (ai != nullptr)
		ai->OnOrderResult(10000, true, static_cast<std::int32_t>(StepInterval(speed) * 10.0f * g));

	// 5. The walk starts.
	idleCounter = 0;
	CancelPendingActions();
	moveStartSpeed = speed;
	stepCountdown = stepTotal;
	moving = 1;
	AnimationState::Set(this, ANIM_WALK);
	stepDx = toTargetX / static_cast<float>(stepTotal);
	stepDz = toTargetZ / static_cast<float>(stepTotal);
	moveDirection[0] = distance > 0 ? toTargetX / distance : 0;
	moveDirection[1] = 0;
	moveDirection[2] = distance > 0 ? toTargetZ / distance : 0;
	if (visual != nullptr) {
		for (int i = 0; i < 3; ++i)
			moveStartDirection[i] = visual->direction[i];
	}

	const ActionHandler step = ActionOf(&cObjectBU::MoveStep);
	if (mode == JUMP_MODE) {
		// 6. A jump: ten quick steps after a run-up, a stop and the landing.
		if (visual != nullptr)
			visual->SetState(DISPLAY_JUMP);
		stepCountdown = JUMP_STEPS;
		stepDx = toTargetX * 0.1f;
		stepDz = toTargetZ * 0.1f;
		for (std::int32_t i = 0; i < JUMP_STEPS; ++i)
			ScheduleAction(JUMP_FIRST_STEP_MS + i * JUMP_STEP_MS, tx, tz, static_cast<float>(mode), 0, ACTION_ROBOT, 0, step);
		ScheduleAction(JUMP_STOP_MS, STOP_ARGUMENT, STOP_ARGUMENT, 0, 0, ACTION_ROBOT, 0, step);
		ScheduleAction(JUMP_LAND_MS, tx, tz, 0, 0, ACTION_ROBOT, 0, ActionOf(&cObjectBU::Land));
		if (ai != nullptr)
			ai->ClearOrders();
		return;
	}

	// 7. A walk: the steps at the pace of the speed, the stop a little after the last one.
	const float interval = StepInterval(speed == 0 ? SPEED_OF_STANDSTILL : speed);
	for (std::int32_t i = 0; i < stepTotal; ++i) {
		ScheduleAction(static_cast<std::int32_t>(static_cast<float>(i) * interval), tx, tz, static_cast<float>(mode), 0,
			ACTION_ROBOT, 0, step);
	}
	ScheduleAction(static_cast<std::int32_t>(static_cast<float>(stepTotal) * interval + STOP_AFTER_LAST_STEP_MS),
		STOP_ARGUMENT, STOP_ARGUMENT, 0, 0, ACTION_ROBOT, 0, step);
}

void cObjectBU::MoveStep(float targetX, float targetZ, float mode, float)
{
	// 1. The stop.
	if (removed != 0)
		return;
	if (targetX == STOP_ARGUMENT && targetZ == STOP_ARGUMENT) {
		StopWalking(*this);
		return;
	}

	// 2. A stunned robot's walk waits.
	const float interval = StepInterval(speed == 0 ? SPEED_OF_STANDSTILL : speed);
	if (stunCountdown >= 1 && static_cast<std::int32_t>(mode) == 1) {
		ScheduleAction(static_cast<std::int32_t>(static_cast<float>(stepCountdown) * interval), targetX, targetZ, mode, 0,
			ACTION_ROBOT, 0, ActionOf(&cObjectBU::MoveStep));
		return;
	}

	// 3. Early arrival within a cell of the target cell.
	const bool walking = IsWalking(*this);
	if (!(walking && UnderStopOrHold(*this))) {
		const float cornerX = static_cast<float>(cellX) * CELL_SIZE;
		const float cornerZ = static_cast<float>(cellY) * CELL_SIZE;
		if (std::fabs(z - cornerZ) + std::fabs(x - cornerX) < CELL_SIZE) {
			if (walking)
				StopWalking(*this);
			CancelPendingActions();
			return;
		}
	}

	// 4. One step closer.
	const std::int32_t n = stepCountdown;
	stepCountdown = n - 1;
	const float fn = static_cast<float>(n);
	x = (x * fn + targetX) / (fn + 1.0f);
	z = (z * fn + targetZ) / (fn + 1.0f);

	// 5. The heading turns toward the step, faster in the middle of the walk.
	if (visual != nullptr) {
		const float stepLength = std::sqrt(stepDx * stepDx + stepDz * stepDz);
		const float sx = stepLength > 0 ? stepDx / stepLength : moveDirection[0];
		const float sz = stepLength > 0 ? stepDz / stepLength : moveDirection[2];
		const float total = stepTotal > 0 ? static_cast<float>(stepTotal) : 1.0f;
		const float half = total / 2.0f;
		const float h = half - std::fabs(half - static_cast<float>(stepCountdown));

		float dx = visual->direction[0];
		float dz = visual->direction[2];
		const float dl = std::sqrt(dx * dx + dz * dz);
		if (dl > 0) {
			dx /= dl;
			dz /= dl;
		} else {
			dx = sx;
			dz = sz;
		}
		const float c = dx * sx + dz * sz;
		const float c0 = TurnToward(dx, dz, sx, sz, h * 0.05f / total * (1.0f - c) + 0.01f, 0.999f);
		if (walking && c0 < 0.9999f) {
			const float d[4] = {dx, 0, dz, 0};
			visual->SetDirection(d, cBUVisual::LEGS);
		}

		float fx = facing[0];
		float fz = facing[2];
		const float fl = std::sqrt(fx * fx + fz * fz);
		if (fl > 0) {
			fx /= fl;
			fz /= fl;
		} else {
			fx = sx;
			fz = sz;
		}
		const float cf = fx * sx + fz * sz;
		TurnToward(fx, fz, sx, sz, h * 0.07f / total * (1.0f - cf) + 0.02f, 0.999f);
		if (walking) {
			facing[0] = fx;
			facing[2] = fz;
			visual->SetDirection(facing, cBUVisual::BODY);
			if (std::fabs(stepDx) + std::fabs(stepDz) < CELL_SIZE) {
				const std::int32_t gait = modelKey % 100 - 3;
				const float rate = gait == 0 || gait == 4 || gait == 10 ? 0.88f : (gait == 16 ? 0.66f : 0.44f);
				animPhase += stepLength * rate;
			}
			if (animPhase < 0)
				animPhase = 0;
			if (animPhase >= 2)
				animPhase -= 2;
		}
	}

	// 6. On the ground (or at flight height) below the new place.
	y = HeightAt(x, z, unitFlags);
	PlaceVisual(*this);
}

void cObjectBU::Land(float targetX, float targetZ, float, float)
{
	if (visual != nullptr)
		visual->SetState(DISPLAY_LANDED);
	x = targetX;
	z = targetZ;
	y = HeightAt(x, z, unitFlags);
	PlaceVisual(*this);
	if (ai != nullptr)
		ai->ClearOrders();
}

void cObjectBU::CancelPendingActions()
{
	stepCountdown = 0;
	if (removed == 0) {
		// What a new move keeps: status effects and their ends, the blink's end, the
		// colour steps of fades, and a landing still to come.
		const ActionHandler kept[] = {
			ActionOf(&cObjectEnergized::ApplyStatusEffect),
			ActionOf(&cObjectEnergized::EndStatusEffect),
			ActionOf(&cObjectEnergized::EndBlink),
			ActionOf(&cObjectEnergized::SetEffectColour),
			ActionOf(&cObjectBU::Land),
		};
		try {
			for (int i = actions.GetCount() - 1; i >= 0; --i) {
				const ActionHandler handler = actions[i].handler;
				bool keep = false;
				for (const ActionHandler k : kept)
					keep = keep || handler == k;
				if (!keep)
					actions.RemoveNth(i);
			}
		} catch (const CException&) {
			// Only valid indexes are used; nothing to undo.
		}
	}
	if (own != 0 && ai != nullptr)
		ScheduleAction(AI_RESTART_MS, 0, 0, 0, 0, ACTION_ROBOT, 0, ActionOf(&cObjectBU::AiTick));
	IdleMotion(0, 0, 0, 0);
}

void cObjectBU::AiTick(float, float, float, float)
{
	if (stunCountdown < 1 && removed == 0 && ai != nullptr)
		ai->Update();
	ScheduleAction(AI_TICK_MS, 0, 0, 0, 0, ACTION_ROBOT, 0, ActionOf(&cObjectBU::AiTick));
}

void cObjectBU::IdleMotion(float, float, float, float)
{
	if (kind == TOWER_KIND)
		return;
	const std::int32_t w = static_cast<std::int32_t>(std::sqrt(static_cast<float>(levelValue + 200)) * 2.0f);
	const auto look = [this](float dirY) {
		if (visual == nullptr)
			return;
		const float d[4] = {facing[0], dirY, facing[2], 0};
		visual->SetDirection(d, cBUVisual::BODY);
	};
	const auto turn = [this](float c, float s) {
		const float fx = facing[0];
		const float fz = facing[2];
		facing[0] = c * fx - s * fz;
		facing[2] = c * fz + s * fx;
	};

	if (stunCountdown < 1) {
		// Idle: after a while the robot looks down, later it looks around now and then.
		if (animState == ANIM_IDLE) {
			if (idleCounter < 100) {
				++idleCounter;
				if (idleCounter >= 50) {
					for (int i = 0; i < 3; ++i)
						idleDirection[i] = facing[i];
					look(facing[1] * 0.5f);
				}
			} else {
				if (Random() % 100 == 0)
					lookAround = lookAround != 0 ? 0 : 1;
				if (lookAround != 0) {
					const float sense = (idleCounter / 50) % 2 == 0 ? 1.0f : -1.0f;
					turn(0.9991f, 0.03f * sense);
					look(facing[1] * 0.5f);
				} else {
					++idleCounter;
				}
			}
		}
	} else {
		// Stunned: the head turns and sways by the kind of stun.
		const float sway = stunSteps % 2 == 0 ? 1.0f : -1.0f;
		switch (stunKind) {
		case 2: {
			turn(0.9798f, 0.2f);
			float up[4] = {0, 1, 0, 0};
			if (stunCountdown - w >= 1) {
				up[0] = static_cast<float>(Random() % 10 - 10) * 0.028571429f;
				up[2] = static_cast<float>(Random() % 10 - 10) * 0.028571429f;
				const float rest = 1.0f - up[0] * up[0] - up[2] * up[2];
				up[1] = rest > 0 ? std::sqrt(rest) : 0;
			}
			for (int i = 0; i < 3; ++i)
				tiltUp[i] = up[i];
			if (visual != nullptr)
				visual->SetUp(up, cBUVisual::BODY);
			look(facing[1]);
			break;
		}
		case 1:
			turn(0.9487f, 0.1f * sway);
			look(requestMode == 32 ? -0.3f : 0.4f);
			break;
		case 0:
		default:
			if (stunSteps < 6) {
				stunDirection[1] = requestMode == 32 ? -0.5f : 0.6f;
			} else {
				stunDirection[1] -= 0.2f * stunDirection[1] + 0.06f;
				if (stunSteps >= 18)
					turn(0.9487f, 0.1f * sway);
			}
			look(stunDirection[1]);
			break;
		}
		idleCounter = 0;
		stunCountdown -= w;
		++stunSteps;
	}
	ScheduleAction(w, 0, 0, 0, 0, ACTION_ROBOT, 0, ActionOf(&cObjectBU::IdleMotion));
}

void cObjectBU::Tilt(float t)
{
	if (visual == nullptr)
		return;
	const float bend = 0.05f * (4.0f * t * t - 4.0f * t);
	float up[4] = {0, 1, 0, 0};
	for (int i = 0; i < 3; ++i)
		up[i] = tiltUp[i] + facing[i] * bend;
	visual->SetUp(up, 0);
	const float lift = t < 0.1f ? 50.0f * t * t : (1.0f - t) * 0.5555556f;
	const float d[4] = {facing[0], facing[1] + lift, facing[2], 0};
	visual->SetDirection(d, 0);
}
