// The order, plan and request steps of the unit AI and its path planning.
#include <cmath>

#include "Fs/Ai/AiSupport.h"
#include "Fs/Ai/BUAI.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Path/PassabilityField.h"
#include "Screens/Lab/RobotAssemblies.h"

namespace {

using ai_support::Chance;
using ai_support::RandomBelow;
using ai_support::TargetCell;

// Coarse path points this near are passed; a point farther than the replan distance means
// the robot left the path, and the coarse path is searched again.
constexpr std::int32_t COARSE_PASSED = 4;
constexpr std::int32_t COARSE_REPLAN = 10;
// While blocked, the fine path aims this far along the coarse path.
constexpr std::int32_t BLOCKED_SKIP = 12;
constexpr std::int32_t FINE_PASSED = 3;
constexpr std::int32_t FINE_REPLAN = 6;
// Substitute goals are searched up to this far from a goal in another region.
constexpr std::int32_t SUBSTITUTE_REACH = 15;
constexpr std::int32_t NO_COST = 100000;
// Without a coarse path the robot steps straight at the goal this many times.
constexpr std::int32_t STEPS_TOWARD_GOAL = 20;

void Push(cBUAI& ai, std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t target)
{
	ai.orders.push_front(AiOrder{type, x, y, target});
}

// A random step of up to two cells around the robot, which may shake it free.
void PushRandomMove(cBUAI& ai)
{
	const std::int32_t r1 = RandomBelow(5);
	const std::int32_t r2 = RandomBelow(5);
	Push(ai, AI_MOVE_REQUEST, ai.owner->cellX - 2 + r1, ai.owner->cellY - 2 + r2, 0);
}

// Removes the path points nearer than the distance from the front of a finder's path; the
// count removed.
std::int32_t DropNear(cBUAI& ai, CAstarPFEX& finder, std::int32_t distance)
{
	std::int32_t dropped = 0;
	while (!finder.Path().empty() && ai.CellDistance(finder.Path().front().x, finder.Path().front().y) < distance) {
		finder.PopFront();
		++dropped;
	}
	return dropped;
}

// The living target of an order, valid for this robot, or null; looked up by id each time.
cObject* ValidTarget(cBUAI& ai, std::int32_t id)
{
	cObject* target = FindObject(id);
	return target != nullptr && ai.IsValidTarget(target) ? target : nullptr;
}

// Move, AttackMove and Patrol once no target was found; way is the target the pushed
// steps carry (-1: look for targets on the way).
void RunMove(cBUAI& ai, const AiOrder& order, std::int32_t way)
{
	cObjectBU& robot = *ai.owner;
	if (robot.speed <= 0) {
		ai.PopFront();
		return;
	}
	if (ai.Arrived(order.x, order.y)) {
		ai.tolerance = 0;
		if (order.type == AI_PATROL) {
			// Turn back toward the other patrol point, which lies below this one. A patrol
			// queued on its own has none: it keeps to its point.
			ai.PopFront();
			std::int32_t otherX = order.x;
			std::int32_t otherY = order.y;
			if (const AiOrder* other = ai.Front()) {
				otherX = other->x;
				otherY = other->y;
				ai.PopFront();
			}
			Push(ai, AI_PATROL, order.x, order.y, order.target);
			Push(ai, AI_PATROL, otherX, otherY, order.target);
		} else {
			ai.PopFront();
			if (ai.orders.empty())
				Push(ai, order.type == AI_ATTACK_MOVE ? AI_IDLE : AI_GUARD, order.x, order.y, 0);
		}
		Push(ai, AI_STEP_TOWARD, order.x, order.y, way);
		Push(ai, AI_STEP_TOWARD, order.x, order.y, way);
		return;
	}
	if (ai.blockedFlag != 0 && ai.coarseRequest[0] != -1) {
		// Blocked on the way: a fine path to a point well along the coarse path.
		DropNear(ai, ai.coarseFinder, BLOCKED_SKIP);
		ai.fineRequest[0] = -1;
		if (!ai.coarseFinder.Path().empty())
			Push(ai, AI_FOLLOW_PATH, ai.coarseFinder.Path().front().x, ai.coarseFinder.Path().front().y, way);
		else
			Push(ai, AI_FOLLOW_PATH, order.x, order.y, way);
		return;
	}
	const auto& coarse = ai.coarseFinder.Path();
	if (ai.coarseRequest[0] == -1 ||
		(!coarse.empty() && ai.CellDistance(coarse.front().x, coarse.front().y) > COARSE_REPLAN))
		ai.PlanPath(robot.cellX, robot.cellY, order.x, order.y, false);
	DropNear(ai, ai.coarseFinder, COARSE_PASSED);
	if (!coarse.empty()) {
		Push(ai, AI_STEP_TOWARD, coarse.front().x, coarse.front().y, way);
		return;
	}
	ai.coarseRequest[0] = -1;
	for (std::int32_t i = 0; i < STEPS_TOWARD_GOAL; ++i)
		Push(ai, AI_STEP_TOWARD, order.x, order.y, way);
}

// The cell one step toward (x, y) that gains most distance for the length of the step;
// false when no free cell gains anything.
bool ChooseStepToward(const cBUAI& ai, std::int32_t x, std::int32_t y, std::int32_t& cellX, std::int32_t& cellY)
{
	const cObjectBU& robot = *ai.owner;
	const std::int32_t reach = robot.speed > 100 ? 5 : robot.speed > 80 ? 4 : robot.speed > 60 ? 3 : 2;
	const auto distance = [x, y](std::int32_t cx, std::int32_t cy) {
		const double dx = static_cast<double>(x) - cx;
		const double dy = static_cast<double>(y) - cy;
		return std::sqrt(dx * dx + dy * dy);
	};
	const double d0 = distance(robot.cellX, robot.cellY);
	double best = 0.0;
	double bestLength = 0.0;
	bool found = false;
	for (std::int32_t i = -4; i <= 4; ++i) {
		for (std::int32_t j = -4; j <= 4; ++j) {
			if ((i == 0 && j == 0) || std::abs(i) + std::abs(j) > reach)
				continue;
			const std::int32_t cx = robot.cellX - i;
			const std::int32_t cy = robot.cellY - j;
			const double length = std::sqrt(static_cast<double>(i * i + j * j));
			const double score = (d0 - distance(cx, cy)) * 8.0 - length;
			const bool better = score > best || (found && score == best && length > bestLength);
			if (better && ai.IsCellFree(cx, cy)) {
				best = score;
				bestLength = length;
				cellX = cx;
				cellY = cy;
				found = true;
			}
		}
	}
	return found;
}

// The free cell within a step that lies farthest from (x, y); equal distances are taken
// with probability 2/3, so a robot pressed into a corner still moves.
bool ChooseStepAway(const cBUAI& ai, std::int32_t x, std::int32_t y, std::int32_t& cellX, std::int32_t& cellY)
{
	const cObjectBU& robot = *ai.owner;
	const std::int32_t reach = robot.speed > 80 ? 4 : robot.speed > 60 ? 3 : 2;
	const auto squared = [x, y](std::int32_t cx, std::int32_t cy) {
		const std::int64_t dx = static_cast<std::int64_t>(x) - cx;
		const std::int64_t dy = static_cast<std::int64_t>(y) - cy;
		return dx * dx + dy * dy;
	};
	std::int64_t best = squared(robot.cellX, robot.cellY);
	bool found = false;
	for (std::int32_t i = -4; i <= 4; ++i) {
		for (std::int32_t j = -4; j <= 4; ++j) {
			if (std::abs(i) + std::abs(j) > reach)
				continue;
			const std::int32_t cx = robot.cellX - i;
			const std::int32_t cy = robot.cellY - j;
			const std::int64_t s = squared(cx, cy);
			if ((s > best || (s == best && Chance(2, 3))) && ai.IsCellFree(cx, cy)) {
				best = s;
				cellX = cx;
				cellY = cy;
				found = true;
			}
		}
	}
	return found;
}

void RunStepToward(cBUAI& ai, const AiOrder& plan)
{
	cObjectBU& robot = *ai.owner;
	if (plan.x == -1 || plan.y == -1) {
		ai.PopFront();
		return;
	}
	if (robot.speed <= 0) {
		// A robot that cannot move gives up its orders and tries from a little nearer.
		ai.NarrowRange();
		ai.orders.clear();
		return;
	}
	const double dx = static_cast<double>(plan.x) - robot.cellX;
	const double dy = static_cast<double>(plan.y) - robot.cellY;
	if (std::sqrt(dx * dx + dy * dy) < 1.0) {
		ai.PopFront();
		return;
	}
	std::int32_t cellX = 0;
	std::int32_t cellY = 0;
	ai.OwnFootprint(false);
	const bool found = ChooseStepToward(ai, plan.x, plan.y, cellX, cellY);
	ai.OwnFootprint(true);
	if (found) {
		ai.PopFront();
		Push(ai, AI_MOVE_REQUEST, cellX, cellY, 0);
		return;
	}
	ai.blockedFlag = 1;
	ai.PopFront();
	const AiOrder* next = ai.Front();
	cObject* chased = nullptr;
	if (next != nullptr && (next->type == AI_ATTACK_TARGET || next->type == AI_CHASE_TARGET))
		chased = FindObject(next->target);
	if (chased != nullptr) {
		Push(ai, AI_FOLLOW_PATH_IN_RANGE, TargetCell(chased->x), TargetCell(chased->z), plan.target);
	} else if (next != nullptr && next->x != -1 && next->y != -1) {
		// Blocked near the goal: arrive from a little farther.
		const std::int32_t distance = ai.CellDistance(next->x, next->y);
		if (distance < 9)
			ai.tolerance += 2;
		else if (distance < 12)
			ai.tolerance += 1;
	}
	if (Chance(1, 10))
		PushRandomMove(ai);
}

void RunFollowPath(cBUAI& ai, const AiOrder& plan)
{
	cObjectBU& robot = *ai.owner;
	if (robot.speed <= 0) {
		ai.PopFront();
		return;
	}
	if (ai.Arrived(plan.x, plan.y)) {
		ai.tolerance /= 2;
		ai.PopFront();
		return;
	}
	const auto& path = ai.fineFinder.Path();
	if (ai.blockedFlag != 0 || ai.fineRequest[0] == -1 || path.empty() ||
		ai.CellDistance(path.front().x, path.front().y) > FINE_REPLAN || Chance(1, 20)) {
		ai.blockedFlag = 0;
		ai.PlanPath(robot.cellX, robot.cellY, plan.x, plan.y, true);
	}
	std::int32_t x = plan.x;
	std::int32_t y = plan.y;
	if (DropNear(ai, ai.fineFinder, FINE_PASSED) > 0 && plan.type == AI_FOLLOW_PATH_IN_RANGE &&
		ai.fineRequest[0] != -1) {
		// In range of the path's end is as good as at the goal: aim at where the path ends.
		x = ai.fineRequest[2];
		y = ai.fineRequest[3];
		ai.orders.front().x = x;
		ai.orders.front().y = y;
	}
	if (path.empty()) {
		ai.PopFront();
		Push(ai, AI_STEP_TOWARD, x, y, plan.target);
		Push(ai, AI_STEP_TOWARD, x, y, plan.target);
		return;
	}
	Push(ai, AI_STEP_TOWARD, path.front().x, path.front().y, plan.target);
}

}  // namespace

void cBUAI::RunOrder(AiOrder order)
{
	cObjectBU& robot = *owner;
	switch (order.type) {
	case AI_ATTACK_MOVE:
	case AI_PATROL:
		if (const std::int32_t target = FindTarget(order.x, order.y)) {
			Push(*this, AI_CHASE_TARGET, -1, -1, target);
			break;
		}
		RunMove(*this, order, -1);
		break;
	case AI_MOVE:
		RunMove(*this, order, 0);
		break;
	case AI_ATTACK_TARGET: {
		cObject* target = ValidTarget(*this, order.target);
		if (target == nullptr) {
			PopFront();
			break;
		}
		const std::int32_t distance = TargetDistance(*target);
		const std::int32_t tx = TargetCell(target->x);
		const std::int32_t ty = TargetCell(target->z);
		if (distance > maxRange)
			Push(*this, AI_STEP_TOWARD, tx, ty, order.target);
		else if (distance < minRange)
			Push(*this, AI_STEP_AWAY, tx, ty, order.target);
		else
			Push(*this, AI_FIRE_REQUEST, tx, ty, order.target);
		break;
	}
	case AI_GROUND_ATTACK: {
		const std::int32_t distance = CellDistance(order.x, order.y);
		if (distance > maxRange)
			Push(*this, AI_STEP_TOWARD, order.x, order.y, 0);
		else if (distance < minRange)
			Push(*this, AI_STEP_AWAY, order.x, order.y, 0);
		else
			Push(*this, AI_FIRE_REQUEST, order.x, order.y, 0);
		break;
	}
	case AI_TOWER:
	case AI_LIFT_LAND:
		if (Arrived(order.x, order.y)) {
			if (order.type == AI_TOWER) {
				// Onto the exact cell before the tower is asked for.
				Push(*this, AI_TOWER_REQUEST, order.x, order.y, 0);
				for (int i = 0; i < 4; ++i)
					Push(*this, AI_STEP_TOWARD, order.x, order.y, 0);
			} else {
				Push(*this, AI_LIFT_REQUEST, order.x, order.y, 0);
			}
		} else {
			Push(*this, AI_STEP_TOWARD, order.x, order.y, 0);
		}
		break;
	case AI_SPECIAL: {
		const std::int32_t distance = CellDistance(order.x, order.y);
		if (distance > maxRange)
			Push(*this, AI_STEP_TOWARD, order.x, order.y, order.target);
		else if (distance < minRange)
			Push(*this, AI_STEP_AWAY, order.x, order.y, order.target);
		else
			Push(*this, AI_SPECIAL_REQUEST, order.x, order.y, robot.id);
		break;
	}
	case AI_IDLE:
		if (const std::int32_t target = FindTarget(-1, -1)) {
			Push(*this, AI_CHASE_TARGET, -1, -1, target);
		} else if (robot.hitPoints < hitPointSnapshot || helpFlag != 0) {
			// Hit, or called for help, with nothing in sight: back off from the attacker.
			Push(*this, AI_STOP, -1, -1, 0);
			const cObject* attacker = FindObject(robot.lastAttackerId);
			if (attacker != nullptr && Chance(7, 8))
				Push(*this, AI_STEP_AWAY, TargetCell(attacker->x), TargetCell(attacker->z), robot.lastAttackerId);
			else
				Push(*this, AI_STEP_AWAY, robot.cellX, robot.cellY, robot.lastAttackerId);
		}
		break;
	case AI_STOP:
		if (Chance(1, 20)) {
			PopFront();
			break;
		}
		[[fallthrough]];
	case AI_HOLD:
		if (const std::int32_t target = FindTarget(-1, -1))
			Push(*this, AI_FIRE_REQUEST, -1, -1, target);
		break;
	default:
		break;
	}
	robot.lastAttackerId = 0;
}

void cBUAI::RunPlan(AiOrder plan)
{
	if (plan.target == -1) {
		// On the way: a target found takes over, unless the order below already has it.
		if (const std::int32_t target = FindTarget(plan.x, plan.y)) {
			PopFront();
			const AiOrder* next = Front();
			if (next != nullptr && next->target == target) {
				orders.push_front(plan);
			} else {
				while (!orders.empty() && (orders.front().type < 0 || orders.front().type > 12))
					PopFront();
				Push(*this, AI_CHASE_TARGET, -1, -1, target);
				return;
			}
		}
	}
	switch (plan.type) {
	case AI_CHASE_TARGET: {
		cObject* target = ValidTarget(*this, plan.target);
		if (target == nullptr) {
			PopFront();
			break;
		}
		const std::int32_t distance = TargetDistance(*target);
		if (distance > maxRange) {
			if (Chance(1, 4))
				PopFront();
			else
				Push(*this, AI_STEP_TOWARD, TargetCell(target->x), TargetCell(target->z), 0);
		} else if (distance < minRange) {
			if (Chance(1, 4))
				PopFront();
			else
				Push(*this, AI_STEP_AWAY, TargetCell(target->x), TargetCell(target->z), 0);
		} else {
			Push(*this, AI_FIRE_REQUEST, -1, -1, plan.target);
		}
		break;
	}
	case AI_FOLLOW_PATH_IN_RANGE:
		rangeGoalFlag = 1;
		fineRequest[0] = -1;
		RunFollowPath(*this, plan);
		break;
	case AI_FOLLOW_PATH:
		RunFollowPath(*this, plan);
		break;
	case AI_STEP_TOWARD:
		RunStepToward(*this, plan);
		break;
	case AI_STEP_AWAY: {
		std::int32_t cellX = 0;
		std::int32_t cellY = 0;
		OwnFootprint(false);
		const bool found = ChooseStepAway(*this, plan.x, plan.y, cellX, cellY);
		OwnFootprint(true);
		PopFront();
		if (found)
			Push(*this, AI_MOVE_REQUEST, cellX, cellY, 0);
		else
			PushRandomMove(*this);
		break;
	}
	case AI_GUARD:
		if (const std::int32_t target = FindTarget(-1, -1))
			Push(*this, AI_FIRE_REQUEST, -1, -1, target);
		break;
	default:
		break;
	}
}

void cBUAI::RunRequest(AiOrder request)
{
	cObjectBU& robot = *owner;
	const std::uint32_t now = kr::world().tickCount();
	const AiRequestSenders& send = AiSenders();
	const char mode = static_cast<char>(robot.requestMode);
	switch (request.type) {
	case AI_MOVE_REQUEST: {
		if (robot.cellX == request.x && robot.cellY == request.y) {
			PopFront();
			break;
		}
		if (static_cast<std::int32_t>(now - nextMoveTick) < 0) {
			PopFront();
			break;
		}
		OwnFootprint(false);
		const bool free = IsCellFree(request.x, request.y);
		OwnFootprint(true);
		if (!free) {
			PopFront();
			break;
		}
		send.moveOrder(robot.id, request.x, request.y);
		break;
	}
	case AI_FIRE_REQUEST: {
		if (robot.attack < -100)
			break;
		if (static_cast<std::int32_t>(now - nextFireTick) < 0) {
			PopFront();
			break;
		}
		const char style = static_cast<char>(robot.attackStyle);
		const char parameter = static_cast<char>(robot.styleParameter);
		if (request.target == 0) {
			send.targetOrder(robot.id, style, 0, static_cast<float>(request.x), static_cast<float>(request.y), parameter);
			break;
		}
		cObject* target = ValidTarget(*this, request.target);
		const std::int32_t distance = target != nullptr ? TargetDistance(*target) : 0;
		if (target == nullptr || distance < minRange || distance > maxRange) {
			PopFront();
			break;
		}
		send.targetOrder(robot.id, style, request.target, static_cast<float>(request.x), static_cast<float>(request.y),
			parameter);
		break;
	}
	case AI_TOWER_REQUEST:
		send.unitOrder(robot.id, robot.id, request.x, request.y, AssemblyBodyValue(robot.assemblyNumber), mode);
		break;
	case AI_SPECIAL_REQUEST:
		send.unitOrder(robot.id, 0, request.x, request.y, robot.specialKind, mode);
		// The special is asked for once: the request and its order both go.
		PopFront();
		PopFront();
		break;
	case AI_LIFT_REQUEST:
		send.unitOrder(robot.id, robot.id, request.x, request.y, 1, mode);
		break;
	default:
		break;
	}
}

void cBUAI::PlanPath(std::int32_t sx, std::int32_t sy, std::int32_t gx, std::int32_t gy, bool fine)
{
	const PassabilityField& field = FieldPassability;
	// Both cells are checked against the field before a layer cell is read: an own cell off
	// the field has no region (the finder then finds nothing), and a goal off the field
	// counts as another region, so that the nearest cell of the field stands in for it.
	const std::int32_t ownRegion = field.RegionAt(layerIndex, sx, sy);
	if ((owner->unitFlags & UNIT_GROUND) != 0 && ownRegion >= 0 && field.RegionAt(layerIndex, gx, gy) != ownRegion) {
		std::int32_t cost = NO_COST;
		std::int32_t bestX = 0;
		std::int32_t bestY = 0;
		for (std::int32_t n = 1; n <= SUBSTITUTE_REACH; n += 2) {
			for (std::int32_t dx = -n; dx <= n; dx += 2) {
				for (std::int32_t dy = -n; dy <= n; dy += 2) {
					const std::int32_t cx = gx + dx;
					const std::int32_t cy = gy + dy;
					if (field.RegionAt(layerIndex, cx, cy) != ownRegion)
						continue;
					const double around = 2.0 * std::sqrt(static_cast<double>(dx * dx + dy * dy));
					const auto c = static_cast<std::int32_t>(CellDistance(cx, cy) + around);
					if (c < cost) {
						cost = c;
						bestX = cx;
						bestY = cy;
					}
				}
			}
		}
		if (cost == NO_COST) {
			coarseFinder.ClearPath();
			return;
		}
		gx = bestX;
		gy = bestY;
	}
	std::int32_t* request = fine ? fineRequest : coarseRequest;
	request[0] = sx;
	request[1] = sy;
	request[2] = gx;
	request[3] = gy;
	OwnFootprint(false);
	if (fine) {
		const std::int32_t radius = rangeGoalFlag != 0 ? maxRange : 0;
		rangeGoalFlag = 0;
		fineFinder.FindPath(sx, sy, gx, gy, 1, radius);
	} else {
		coarseFinder.FindPath(sx, sy, gx, gy, 0, 0);
	}
	OwnFootprint(true);
}
