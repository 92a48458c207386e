#include "Net/BattleRequests.h"

// --- placeholders until the battle requests land ------------------------------------------

void SendMoveOrder(std::int32_t, std::int32_t, std::int32_t) {}
void SendTargetOrder(std::int32_t, char, std::int32_t, float, float, char) {}
void SendUnitOrder(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, char) {}
void SendProduceUnit(std::int32_t) {}
void SendSkillUse(std::int32_t, std::int32_t, float, float) {}
void SendFollowObject(std::int32_t) {}
