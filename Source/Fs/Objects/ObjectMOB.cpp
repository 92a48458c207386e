#include "Fs/Objects/ObjectMOB.h"

// --- placeholders until monsters land -----------------------------------------------------

cObjectMOB::cObjectMOB() { classFlags |= OBJECT_MONSTER; }
cObjectMOB::~cObjectMOB() = default;
bool cObjectMOB::Init(const SPAWNINFO&) { return false; }
void cObjectMOB::Update() {}
void cObjectMOB::CopyFromSpawn(const SPAWNINFO&) {}
bool cObjectMOB::CreateVisual(std::int32_t, const SPAWNINFO&) { return false; }
void cObjectMOB::StampFootprint() {}
void cObjectMOB::ApplyState(std::int32_t subCode, std::int32_t value) { cObjectEnergized::ApplyState(subCode, value); }
void cObjectMOB::MoveTo(float, float, std::int32_t) {}
