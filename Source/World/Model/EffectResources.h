#pragma once
// The resources that effects and the terrain draw with, loaded once after the login behind
// the loading screen: textures, ground-aura animations, sprite templates, beam and line
// materials, the interface sprite sheets, the model descriptions and the preloaded model
// templates.
#include <cstdint>

class G3DFrame;
class G3DMaterialSet;

// False when the resources cannot be loaded.
bool LoadEffectResources();
// Draws loading frames, one per percent, until the progress reaches the target.
void LoadProgressStep(std::int32_t target);

// The named sprite templates of effects ("Shock", "BurnOut", "Missile110Frame", "BurnOut2",
// "Fire", "Smoke", "Fragment", "FlameThrower", "BlackSmoke", "Dust"); null before the load
// or for another name.
G3DFrame* FindSpriteTemplate(const char* name);
// The beam material set named by its texture, or null.
G3DMaterialSet* BeamMaterial(const char* textureName);
// The ribbon material sets LineMaterial1 to LineMaterial6 for n = 1 to 6, else null.
G3DMaterialSet* LineMaterial(int n);
