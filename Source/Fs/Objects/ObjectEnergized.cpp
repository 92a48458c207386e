#include "Fs/Objects/ObjectEnergized.h"

// --- placeholders until objects with hit points land --------------------------------------

cObjectEnergized::cObjectEnergized() { classFlags |= OBJECT_HAS_HIT_POINTS; }
cObjectEnergized::~cObjectEnergized() = default;
bool cObjectEnergized::Init(const SPAWNINFO&) { return false; }
void cObjectEnergized::Update() {}
void cObjectEnergized::Die() {}
void cObjectEnergized::CopyFromSpawn(const SPAWNINFO&) {}
bool cObjectEnergized::CreateVisual(std::int32_t, const SPAWNINFO&) { return false; }
void cObjectEnergized::StampFootprint() {}
void cObjectEnergized::ApplyState(std::int32_t, std::int32_t) {}
void cObjectEnergized::ApplyStatusEffect(float, float, float, float) {}
void cObjectEnergized::EndStatusEffect(float, float, float, float) {}
void cObjectEnergized::SetEffectColour(float, float, float, float) {}
void cObjectEnergized::StartBlink() {}
void cObjectEnergized::EndBlink(float, float, float, float) {}
void cObjectEnergized::TurnTowards(std::int32_t, std::int32_t) {}
void cObjectEnergized::StartSlide(const float*, const float*) {}
void cObjectEnergized::SetSelected(bool) {}
bool cObjectEnergized::IsShownFriendly() const { return false; }
float SelectionRadiusOf(std::uint32_t, bool) { return 1.25f; }
