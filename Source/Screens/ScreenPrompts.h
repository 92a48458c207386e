#pragma once
// The question the skill lab puts to the player through the yes/no dialog before it learns a
// skill.
#include <cstdint>

// Set by the skill lab when it asks before learning a skill; the skill is the pending tree
// and skill index (0-based) of the current deck.
extern std::int32_t SkillConfirmPending;
extern std::int32_t PendingSkillTree;
extern std::int32_t PendingSkillIndex;

