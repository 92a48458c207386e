#pragma once
// The unit AI of the local player's robots: turns a player command into a stack of small
// steps, finds paths over the passability layers, picks targets when idle and asks the
// game server for moves and shots; the robot reports the server's answers back.
#include <cstdint>
#include <list>

#include "Core/Util/KrSync.h"
#include "Fs/Path/CAstarPFEX.h"

class cObjectBU;
class cObject;

// Order types.
enum AiOrderType : std::int32_t {
	AI_MOVE = 1,
	AI_ATTACK_MOVE = 2,
	AI_PATROL = 3,
	AI_ATTACK_TARGET = 4,
	AI_TOWER = 5,
	AI_SPECIAL = 6,
	AI_LIFT_LAND = 7,
	AI_IDLE = 8,
	AI_STOP = 9,
	AI_HOLD = 10,
	AI_GROUND_ATTACK = 11,
	AI_CHASE_TARGET = 14,
	AI_STEP_TOWARD = 15,
	AI_FOLLOW_PATH = 17,
	AI_FOLLOW_PATH_IN_RANGE = 18,
	AI_STEP_AWAY = 19,
	AI_GUARD = 20,
	AI_MOVE_REQUEST = 23,
	AI_FIRE_REQUEST = 24,
	AI_TOWER_REQUEST = 25,
	AI_SPECIAL_REQUEST = 26,
	AI_LIFT_REQUEST = 27,
};

// One step of the order stack: fine cells (-1 none) and a target id (0 none, -1 also look
// for targets on the way).
struct AiOrder {
	std::int32_t type = AI_IDLE;
	std::int32_t x = -1;
	std::int32_t y = -1;
	std::int32_t target = 0;

	static AiOrder FromCommand(std::int32_t command, std::int32_t x, std::int32_t y, std::int32_t target);
	// Requests wait for the server's answer.
	bool IsRequest() const { return type >= 22 && type <= 28; }
};

class cBUAI {
public:
	explicit cBUAI(cObjectBU* robot);
	virtual ~cBUAI();
	cBUAI(const cBUAI&) = delete;
	cBUAI& operator=(const cBUAI&) = delete;

	void QueueOrder(std::int32_t command, std::int32_t x, std::int32_t y, std::int32_t target);
	void QueueOrderBack(std::int32_t command, std::int32_t x, std::int32_t y, std::int32_t target);
	void ClearOrders();
	// The robot's report of the server's answer to a request.
	void OnOrderResult(std::int32_t command, bool accepted, std::int32_t durationMs);
	// One tick: the robot's 25 ms action calls it.
	void Update();
	// Whether this robot may attack the object (side, class and target class).
	bool IsValidTarget(const cObject* target) const;
	// Range narrowing after a refused shot: at most three steps below the robot's range.
	void NarrowRange();

	// The order list is shared with the robot's message handlers under this lock.
	void Lock() { lock.Enter(); }
	void Unlock() { lock.Leave(); }
	// The current step, or null when idle; only under the lock.
	AiOrder* Front() { return orders.empty() ? nullptr : &orders.front(); }
	void PopFront()
	{
		if (!orders.empty())
			orders.pop_front();
	}

	cObjectBU* owner;
	kr::CriticalSection lock;
	std::list<AiOrder> orders;
	std::int32_t coarseRequest[4] = {-1, -1, -1, -1};
	std::int32_t fineRequest[4] = {-1, -1, -1, -1};
	CAstarPFEX coarseFinder;
	CAstarPFEX fineFinder;
	std::int32_t preferredTarget = 0;
	std::int32_t hitPointSnapshot = 0;
	std::uint8_t helpFlag = 0;
	std::uint8_t blockedFlag = 0;
	std::uint8_t rangeGoalFlag = 0;
	std::int32_t tolerance = 0;
	std::int32_t maxRange = 0;
	std::int32_t minRange = 0;
	std::uint32_t nextMoveTick = 0;
	std::uint32_t nextFireTick = 0;
	std::int32_t aiValue = 0;  // 3504: never chooses targets by itself

	// ---- the steps of a tick and what they share ----

	// Rounded distance in fine cells from the robot's cell.
	std::int32_t CellDistance(std::int32_t x, std::int32_t y) const;
	// Rounded distance in fine cells between the world positions of the robot and target.
	std::int32_t TargetDistance(const cObject& target) const;
	// Arrived at (x, y): within tolerance + 2, or tolerance + 7 while blocked.
	bool Arrived(std::int32_t x, std::int32_t y) const;
	// Whether the robot may stand on the fine cell: inside the field and free of the frame,
	// terrain blocks and the units of the robot's own movement class.
	bool IsCellFree(std::int32_t x, std::int32_t y) const;
	// The object to attack by the weights (near (x, y) when x is not -1), or 0.
	std::int32_t FindTarget(std::int32_t x, std::int32_t y);
	// The weight of one candidate from the own attack and defence scores; never below 30.
	std::int64_t TargetWeight(const cObject& target, std::int64_t attackScore, std::int64_t defenceScore) const;
	// Voice, minimap ping and camera jump point for an own robot under attack, at most once
	// per 10 seconds for all robots together.
	void RaiseAttackAlert();

	// The three stages of a tick, each on the front entry; only under the lock.
	void RunOrder(AiOrder order);
	void RunPlan(AiOrder plan);
	void RunRequest(AiOrder request);
	// Plans from (sx, sy) toward (gx, gy) with the fine or the coarse finder; a ground robot
	// whose goal lies in another region (or off the field) heads for the nearest cell of its
	// own region instead, and nothing is planned when there is none within 15 cells.
	void PlanPath(std::int32_t sx, std::int32_t sy, std::int32_t gx, std::int32_t gy, bool fine);

	// The robot's own footprint off (false) or back on (true) the cell it was stamped on, so
	// that the robot does not stand in its own way while cells are tested for it.
	void OwnFootprint(bool on) const;
	// Moves the robot's stamp to its current cell with the weight.
	void Restamp(std::uint32_t weight) const;
	void RestampMoving() const;
	void RestampStanding() const;

	// The layer both finders plan on (by the robot's unit flags).
	std::int32_t layerIndex = 0;
	// The last attack alert of any robot (ms tick; shared by all robots).
	static std::uint32_t lastAlertTick;
	static bool alerted;
};

// Where the unit AI's requests go: the battle request senders, unless a test points them at
// recorders of its own. Main thread only.
struct AiRequestSenders {
	void (*moveOrder)(std::int32_t unit, std::int32_t x, std::int32_t y);
	void (*targetOrder)(std::int32_t unit, char order, std::int32_t target, float x, float y, char mode);
	void (*unitOrder)(std::int32_t unit, std::int32_t target, std::int32_t x, std::int32_t y, std::int32_t command,
		char mode);
};
// Installs senders (every pointer set); null puts the battle request senders back.
void SetAiRequestSenders(const AiRequestSenders* senders);
const AiRequestSenders& AiSenders();
