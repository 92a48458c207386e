#include "Fs/Ai/BUAI.h"

#include "Fs/Objects/ObjectBU.h"

// --- placeholders until the unit AI lands -------------------------------------------------

AiOrder AiOrder::FromCommand(std::int32_t, std::int32_t x, std::int32_t y, std::int32_t target)
{
	return AiOrder{AI_IDLE, x, y, target};
}
cBUAI::cBUAI(cObjectBU* robot) : owner(robot) {}
cBUAI::~cBUAI() = default;
void cBUAI::QueueOrder(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void cBUAI::QueueOrderBack(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void cBUAI::ClearOrders() {}
void cBUAI::OnOrderResult(std::int32_t, bool, std::int32_t) {}
void cBUAI::Update() {}
bool cBUAI::IsValidTarget(const cObject*) const { return false; }
void cBUAI::NarrowRange() {}
