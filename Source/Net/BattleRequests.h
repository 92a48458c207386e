#pragma once
// The requests of the battle while units are on the field: unit orders, production,
// skills and following an object. Class '$', game server first, else the name server,
// else dropped. Main thread only.
#include <cstdint>

// Type '(': a move of a unit to a point in server units; nothing when x or y is -1.
void SendMoveOrder(std::int32_t unit, std::int32_t x, std::int32_t y);
// Type ')': an order at a target object or point; nothing when unit equals target.
void SendTargetOrder(std::int32_t unit, char order, std::int32_t target, float x, float y, char mode);
// Type ')': a unit's command code with a point and a target; mode is written twice.
void SendUnitOrder(std::int32_t unit, std::int32_t target, std::int32_t x, std::int32_t y, std::int32_t command,
	char mode);
// Type ',': build the robot assembly n.
void SendProduceUnit(std::int32_t n);
// Type '=': use the skill of a deck row at an object or a world point.
void SendSkillUse(std::int32_t row, std::int32_t object, float x, float y);
// Type ';' '!': follow an object on the guild square.
void SendFollowObject(std::int32_t id);
