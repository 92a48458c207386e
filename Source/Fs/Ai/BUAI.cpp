#include "Fs/Ai/BUAI.h"

#include <algorithm>
#include <cmath>

#include "Core/Util/WorldCalls.h"
#include "Fs/Ai/AiSupport.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Path/PassabilityField.h"
#include "Net/BattleRequests.h"
#include "Net/SessionMessages.h"
#include "World/Visual/Visual.h"

namespace {

// The finders: the coarse one in steps of 3 fine cells ignores units, the fine one moves
// cell by cell; both search a window of 30 steps around the robot in at most 50 passes.
constexpr std::int32_t COARSE_STEP = 3;
constexpr std::int32_t FINE_STEP = 1;
constexpr std::int32_t FINDER_RADIUS = 30;
constexpr std::int32_t FINDER_PASSES = 50;
// A plain move shorter than this goes straight to the fine path.
constexpr std::int32_t NEAR_MOVE = 15;
// The server's move answer holds further requests back at most this long.
constexpr std::int32_t MAX_MOVE_WAIT_MS = 1500;
constexpr std::int32_t MAX_FIRE_WAIT_MS = 5000;
// Requests go out a little before the previous action ends.
constexpr std::int32_t REQUEST_LEAD_MS = 100;

const AiRequestSenders BATTLE_SENDERS = {SendMoveOrder, SendTargetOrder, SendUnitOrder};
const AiRequestSenders* installedSenders = &BATTLE_SENDERS;

}  // namespace

void SetAiRequestSenders(const AiRequestSenders* senders)
{
	installedSenders = senders != nullptr ? senders : &BATTLE_SENDERS;
}

const AiRequestSenders& AiSenders() { return *installedSenders; }

std::uint32_t cBUAI::lastAlertTick = 0;
bool cBUAI::alerted = false;

AiOrder AiOrder::FromCommand(std::int32_t command, std::int32_t x, std::int32_t y, std::int32_t target)
{
	std::int32_t type = AI_IDLE;
	switch (command) {
	case 10000:
	case 10002: type = AI_MOVE; break;
	case 10001: type = AI_ATTACK_MOVE; break;
	case 10003: type = AI_PATROL; break;
	case 10009: type = AI_ATTACK_TARGET; break;
	case 10008: type = AI_TOWER; break;
	case 10006: type = AI_SPECIAL; break;
	case 11011: type = AI_LIFT_LAND; break;
	case 10004: type = AI_STOP; break;
	case 10005: type = AI_HOLD; break;
	case 10007: type = AI_GROUND_ATTACK; break;
	// No caller passes another command; one that came would leave the robot idle, as an
	// empty list does.
	default: type = AI_IDLE; break;
	}
	return AiOrder{type, x, y, target};
}

cBUAI::cBUAI(cObjectBU* robot) : owner(robot)
{
	hitPointSnapshot = robot->hitPoints;
	robot->lastAttackerId = 0;
	maxRange = robot->maxRange;
	minRange = robot->minRange;
	layerIndex = PassabilityField::LayerForUnit(robot->unitFlags);
	const std::int32_t* layer = FieldPassability.Layer(layerIndex);
	const std::int32_t width = FieldPassability.Width();
	const std::int32_t height = FieldPassability.Height();
	coarseFinder.Setup(layer, width, height, robot->unitFlags, COARSE_STEP, FINDER_RADIUS, FINDER_PASSES);
	fineFinder.Setup(layer, width, height, robot->unitFlags, FINE_STEP, FINDER_RADIUS, FINDER_PASSES);
}

cBUAI::~cBUAI() = default;

void cBUAI::QueueOrder(std::int32_t command, std::int32_t x, std::int32_t y, std::int32_t target)
{
	{
		ai_support::Held held(*this);
		orders.clear();
		coarseRequest[0] = -1;
		fineRequest[0] = -1;
		tolerance = 0;
		if (command == 10003) {
			// The robot walks to the clicked cell first, then back to where it was told.
			orders.push_front(AiOrder::FromCommand(command, owner->cellX, owner->cellY, target));
			orders.push_front(AiOrder::FromCommand(command, x, y, target));
		} else if (command == 10000 && CellDistance(x, y) < NEAR_MOVE) {
			orders.push_front(AiOrder{AI_MOVE, x, y, target});
			orders.push_front(AiOrder{AI_FOLLOW_PATH, x, y, target});
		} else {
			orders.push_front(AiOrder::FromCommand(command, x, y, target));
		}
	}
	if ((command == 10000 || command == 10001 || command == 10003) && owner->removed == 0)
		RestampMoving();
	if ((command == 10004 || command == 10005) && owner->removed == 0)
		RestampStanding();
	Update();
}

void cBUAI::QueueOrderBack(std::int32_t command, std::int32_t x, std::int32_t y, std::int32_t target)
{
	ai_support::Held held(*this);
	orders.push_back(AiOrder::FromCommand(command, x, y, target));
}

void cBUAI::ClearOrders()
{
	ai_support::Held held(*this);
	orders.clear();
}

void cBUAI::OnOrderResult(std::int32_t command, bool accepted, std::int32_t durationMs)
{
	ai_support::Held held(*this);
	const AiOrder* front = Front();
	if (front == nullptr || !front->IsRequest())
		return;
	const std::uint32_t now = kr::world().tickCount();
	if (accepted) {
		if (command == 10000 && front->type == AI_MOVE_REQUEST) {
			PopFront();
			const std::int32_t wait = std::min(durationMs, MAX_MOVE_WAIT_MS) - REQUEST_LEAD_MS;
			nextMoveTick = nextFireTick = now + static_cast<std::uint32_t>(wait);
		} else if (command == 10001 && front->type == AI_FIRE_REQUEST) {
			preferredTarget = front->target;
			maxRange = owner->maxRange;
			minRange = owner->minRange;
			PopFront();
			const std::int32_t period = owner->attackPeriod > MAX_FIRE_WAIT_MS / 10 ? MAX_FIRE_WAIT_MS : owner->attackPeriod * 10;
			nextFireTick = now + static_cast<std::uint32_t>(period - REQUEST_LEAD_MS);
		} else {
			PopFront();
		}
	} else if (command == 10001 && front->type == AI_FIRE_REQUEST) {
		NarrowRange();
		PopFront();
	}
}

void cBUAI::NarrowRange()
{
	if (maxRange <= owner->maxRange - 3)
		return;
	minRange += 1;
	maxRange -= 1;
	if (minRange > maxRange)
		minRange = maxRange;
}

void cBUAI::Update()
{
	{
		ai_support::Held held(*this);
		// The order step: an empty list is Idle.
		if (orders.empty()) {
			RunOrder(AiOrder{AI_IDLE, -1, -1, 0});
			if (ai_support::Chance(29, 30))
				tolerance = 0;
		} else if (orders.front().type >= 0 && orders.front().type <= 12) {
			RunOrder(orders.front());
			if (ai_support::Chance(29, 30))
				tolerance = 0;
		}
		// The plan the order pushed, or the one already running; now and then one is dropped
		// so that a plan that leads nowhere does not hold the robot for ever.
		if (!orders.empty() && orders.front().type >= 13 && orders.front().type <= 21) {
			if (ai_support::Chance(49, 50))
				RunPlan(orders.front());
			else
				PopFront();
		}
		// The request: sent again each tick until the server answers or it is dropped.
		if (!orders.empty() && orders.front().IsRequest()) {
			if (ai_support::Chance(3, 4))
				RunRequest(orders.front());
			else
				PopFront();
		}
	}

	// Hit points lost: alert the player and call the own robots nearby for help.
	if (owner->hitPoints < hitPointSnapshot) {
		if (owner->visual == nullptr || !owner->visual->IsShown())
			RaiseAttackAlert();
		ObjectListGuard listHeld;
		for (cObject* object = FirstObject(); object != nullptr; object = object->next) {
			if (object->id < 110001 || object->id > 160000 || (object->classFlags & OBJECT_ROBOT) == 0)
				continue;
			if (object->owner != LocalPlayerId)
				continue;
			auto* robot = static_cast<cObjectBU*>(object);
			if (robot->ai != nullptr && CellDistance(robot->cellX, robot->cellY) < 6)
				robot->ai->helpFlag = 1;
		}
	}
	hitPointSnapshot = owner->hitPoints;
	helpFlag = 0;
}

std::int32_t cBUAI::CellDistance(std::int32_t x, std::int32_t y) const
{
	const double dx = static_cast<double>(x) - owner->cellX;
	const double dy = static_cast<double>(y) - owner->cellY;
	return static_cast<std::int32_t>(std::sqrt(dx * dx + dy * dy) + 0.5);
}

std::int32_t cBUAI::TargetDistance(const cObject& target) const
{
	const float dx = target.x - owner->x;
	const float dz = target.z - owner->z;
	return static_cast<std::int32_t>(std::sqrt((dx * dx + dz * dz) * 1.2f * 1.2f) + 0.5f);
}

bool cBUAI::Arrived(std::int32_t x, std::int32_t y) const
{
	const std::int32_t distance = CellDistance(x, y);
	return distance < tolerance + 2 || (blockedFlag != 0 && distance < tolerance + 7);
}

bool cBUAI::IsCellFree(std::int32_t x, std::int32_t y) const
{
	if (FieldPassability.Layer(layerIndex) == nullptr || !FieldPassability.InField(x, y))
		return false;
	const auto cell = static_cast<std::uint32_t>(FieldPassability.Cell(layerIndex, x, y));
	if ((owner->unitFlags & UNIT_GROUND) != 0)
		return (cell & 0x0F0FF00Fu) == 0;
	if ((owner->unitFlags & UNIT_FLYING) != 0)
		return (cell & 0xF0F0000Fu) == 0;
	return false;
}

void cBUAI::OwnFootprint(bool on) const
{
	if (owner->stampedCellX == -1)
		return;
	StampFootprint(owner->unitFlags, owner->stampedCellX, owner->stampedCellY, on, owner->footprintWeight);
}

void cBUAI::Restamp(std::uint32_t weight) const
{
	OwnFootprint(false);
	owner->footprintWeight = weight;
	owner->stampedCellX = owner->cellX;
	owner->stampedCellY = owner->cellY;
	StampFootprint(owner->unitFlags, owner->cellX, owner->cellY, true, weight);
}

void cBUAI::RestampMoving() const
{
	if ((owner->unitFlags & UNIT_GROUND) != 0)
		Restamp(PassabilityField::MOVING_GROUND);
	else if ((owner->unitFlags & UNIT_FLYING) != 0)
		Restamp(PassabilityField::MOVING_AIR);
	else
		Restamp(owner->footprintWeight);
}

void cBUAI::RestampStanding() const
{
	if ((owner->unitFlags & UNIT_GROUND) != 0)
		Restamp(PassabilityField::STANDING_GROUND);
	else if ((owner->unitFlags & UNIT_FLYING) != 0)
		Restamp(PassabilityField::STANDING_AIR);
	else
		Restamp(owner->footprintWeight);
}
