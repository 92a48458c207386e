#pragma once
// The resources that effects and the terrain draw with, loaded once after the login behind
// the loading screen: textures, ground-aura animations, sprite templates, beam and line
// materials, the interface sprite sheets, the model descriptions and the preloaded model
// templates. Every resource belongs to the renderer that was live when it was loaded (the
// renderer frees it at shutdown); the lookups give null for any other renderer.
// Portable: no Windows header.
#include <cstdint>

class G3DField;
class G3DFrame;
class G3DMaterialSet;
class G3DTexture;

// Loads the resources for the live renderer, drawing the loading screen between the steps
// (one frame per percent of progress; see LoadProgressStep). A second call for the same
// renderer loads nothing. A missing "gxdesc.ini" ends the load before the template preload.
// False only when the interface sprite sheets cannot be set up.
bool LoadEffectResources();
// Draws loading frames, one per percent, until the progress reaches the target (at most
// 100); a target at or below the progress draws nothing.
void LoadProgressStep(std::int32_t target);
// The loading screen's progress, 0 to 100; it only grows over the run.
extern std::int32_t loadProgress;

// The named sprite templates of effects ("Shock", "BurnOut", "Missile110Frame", "BurnOut2",
// "Fire", "Smoke", "Fragment", "FlameThrower", "BlackSmoke", "Dust"; any letter case); null
// before the load or for another name.
G3DFrame* FindSpriteTemplate(const char* name);
// The beam material set named by its texture ("hwa_la_in_l.bmp", "eff_g2g2_bim.bmp",
// "a_mgtest.bmp", "chainli.bmp", "ele01040.bmp", "king01040.bmp", "다섯.bmp" in CP949,
// "nmob20.bmp", "jskyk.bmp", "jlas-p2.bmp"; any letter case), or null.
G3DMaterialSet* BeamMaterial(const char* textureName);
// The ribbon material sets LineMaterial1 to LineMaterial6 for n = 1 to 6, else null.
G3DMaterialSet* LineMaterial(int n);
// The animated ground-aura material sets for i = 0 to 2 ("에너맥.ifl", "이지스.ifl",
// "파워맥.ifl"), else null.
G3DMaterialSet* GroundAuraAnimation(int i);
// The textures of the shore foam ("waterside.bmp") and the liquid wakes ("dirripple.bmp"),
// or null.
G3DTexture* ShoreTexture();
G3DTexture* RippleWakeTexture();

// Hands the field its ground-decal textures (light disc, selection disc, explosion mark,
// ground marker) and the three aura animations; a field made after the load (a new map)
// takes them again through this call. Nothing before the load.
void ConnectFieldDecals(G3DField& field);
