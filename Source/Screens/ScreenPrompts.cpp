/*
 * Holds the skill question's shared state, starting with no question pending.
 */
#include "Screens/ScreenPrompts.h"

std::int32_t SkillConfirmPending = 0;
std::int32_t PendingSkillTree = 0;
std::int32_t PendingSkillIndex = 0;
