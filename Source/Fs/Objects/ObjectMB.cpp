#include "Fs/Objects/ObjectMB.h"

// --- placeholders until bases land --------------------------------------------------------

cObjectMB::cObjectMB() { classFlags |= OBJECT_BASE | OBJECT_CONTROLLABLE; }
cObjectMB::~cObjectMB() = default;
bool cObjectMB::Init(const SPAWNINFO&) { return false; }
void cObjectMB::Update() {}
void cObjectMB::CopyFromSpawn(const SPAWNINFO&) {}
bool cObjectMB::CreateVisual(std::int32_t, const SPAWNINFO&) { return false; }
void cObjectMB::StampFootprint() {}
void cObjectMB::ApplyState(std::int32_t subCode, std::int32_t value) { cObjectEnergized::ApplyState(subCode, value); }
void cObjectMB::IssueCommand(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void cObjectMB::FaceTo(std::int32_t, std::int32_t) {}
