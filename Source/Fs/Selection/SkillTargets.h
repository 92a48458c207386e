#pragma once
// The per-skill target tables built from the skills' usage texts, and the per-frame
// highlight of the objects a waiting skill or special would reach with its ground ring.
// Main thread only; the object walk takes the list's lock.
#include <cstdint>

// --- per-battle tables ------------------------------------------------------------------
constexpr std::int32_t SKILL_INDEX_COUNT = 54;
extern std::int32_t SkillTargetFlags[SKILL_INDEX_COUNT];   // 0x10 ground, 0x08 air, 0x04 own, 0x02 enemy
extern std::int32_t SkillTargetRadius[SKILL_INDEX_COUNT];  // fine cells; 0 none
constexpr std::int32_t HIGHLIGHT_PLACES = 50;
extern std::int32_t HighlightedIds[HIGHLIGHT_PLACES];
// At game start, after the text table is loaded.
void BuildSkillTargetTables();
// Once per drawn battle frame: the highlight of what a waiting skill or special reaches.
void UpdateBattleCommandState();
