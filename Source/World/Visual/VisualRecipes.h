#pragma once
// The effects a plain visual gets with its model: the fixed recipes of the explosion,
// missile and afterimage models (burning smoke, debris and fragments, scorch marks, ribbon
// trails, afterimage chains), and for every model the light, dust trail and aura its
// description asks for.
#include <cstdint>

class cVisual;

// Hands the model's effects to the effect list, in the order the recipe gives, for a visual
// just created from that model id (0 to 667). The caller decides whether optional effects
// are wanted at all (the renderer's special-effects flag). An effect that cannot be built
// passes its failure to the caller.
void AddModelEffects(cVisual& visual, std::int32_t modelId);
