#pragma once
// What the shell calls of the world view: the effect resources loaded when the game
// starts and the effect list cleared at exit. The effect family comes with the world view.
#include <cstdint>

// False when the effect resources cannot be loaded.
bool LoadEffectResources();
// Non-zero all: every effect destroyed at once; 0: every effect loses its owner, so that
// the next update removes it. Both empty the delayed list.
void ClearEffects(std::int32_t all);
