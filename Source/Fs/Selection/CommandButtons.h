#pragma once
// The command buttons that the first selected object offers, the skill buttons of the
// command panel and of the skill box, and the button labels. Main thread only; the widget
// operations take the widget list's lock.
#include <cstdint>

// --- command and skill buttons -----------------------------------------------------------
// The ids of the command buttons cancelOrder made last, 0-terminated.
constexpr std::int32_t COMMAND_LIST_PLACES = 24;
extern std::int32_t CommandButtonIds[COMMAND_LIST_PLACES + 1];
// The skill buttons stand in the command panel (K key); 0 or 1.
extern std::int32_t SkillGridShown;
// The button labels: "(M)ove", "(A)ttck", ..., "(L)and".
constexpr std::int32_t COMMAND_LABEL_COUNT = 13;
extern const wchar_t* const CommandLabels[COMMAND_LABEL_COUNT];
// Rebuilds the command buttons for the first selected object.
void cancelOrder();
// Shows or removes the skill buttons 12012-12023 by SkillGridShown.
void BuildCommandGrids();
// Recreates the skill box buttons by skillBoxMode and skillMinBox.
void RebuildSkillButtons();

