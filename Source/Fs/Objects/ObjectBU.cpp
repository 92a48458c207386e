#include "Fs/Objects/ObjectBU.h"

// --- placeholders until robots land -------------------------------------------------------

cObjectBU::cObjectBU() { classFlags |= OBJECT_ROBOT | OBJECT_CONTROLLABLE; }
cObjectBU::~cObjectBU() = default;
bool cObjectBU::Init(const SPAWNINFO&) { return false; }
void cObjectBU::Update() {}
void cObjectBU::CopyFromSpawn(const SPAWNINFO&) {}
void cObjectBU::ApplyState(std::int32_t subCode, std::int32_t value) { cObjectEnergized::ApplyState(subCode, value); }
void cObjectBU::MoveTo(std::int32_t, std::int32_t, std::int32_t) {}
void cObjectBU::IssueCommand(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void cObjectBU::IssueCommandAt(std::int32_t, std::int32_t, std::int32_t) {}
void cObjectBU::OnAttack(float, float, float) {}
void cObjectBU::NarrowAttackRange() {}
void cObjectBU::ApplyUpgrade(const SPAWNINFO&) {}
void cObjectBU::Rebuild(const SPAWNINFO&) {}
void cObjectBU::PlayVoice(std::int32_t) {}
