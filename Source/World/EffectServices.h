#pragma once
// What the shell calls of the world view: the effect resources loaded when the game
// starts and the effect list cleared at exit.

// False when the effect resources cannot be loaded.
bool LoadEffectResources();
void ClearEffects();
