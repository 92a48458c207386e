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
};
