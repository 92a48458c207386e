#include "Fs/Objects/ObjectEffect.h"

#include <array>
#include <vector>

#include "Fs/Objects/ObjectList.h"
#include "Render/Device/G3DHelpers.h"
#include "World/Effect/MissileMover.h"
#include "World/Visual/Visual.h"

// --- placeholders until effect objects land -----------------------------------------------

cObjectEffect::cObjectEffect() { classFlags |= OBJECT_EFFECT; }
cObjectEffect::~cObjectEffect() = default;
bool cObjectEffect::Init(const SPAWNINFO&) { return false; }
void cObjectEffect::Update() {}
void cObjectEffect::Die() {}
void cObjectEffect::CopyFromSpawn(const SPAWNINFO&) {}
bool cObjectEffect::CreateVisual(std::int32_t, const SPAWNINFO&) { return false; }
bool cObjectEffect::SpawnAt(std::int32_t, std::uint32_t, float, float, float) { return false; }
bool cObjectEffect::CreateSkillVisual(std::int32_t, const float*) { return false; }
void cObjectEffect::AnimateStep(float, float, float, float) {}
void cObjectEffect::Expire(float, float, float, float) {}
void cObjectEffect::FadeStep(float, float, float, float) {}
void cObjectEffect::AlphaStep(float, float, float, float) {}
bool cObject::SpawnTimedEffect(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t)
{
	return false;
}

namespace {

constexpr float CHAIN_RAISE = 0.8f;
constexpr std::uint32_t CHAIN_HOP_DELAY = 100;  // ms between the hops of a chained attack

}  // namespace

void LaunchMissile(std::uint32_t shooterId, std::int32_t targetCount, const std::uint32_t* targetIds, float x,
	float z, float y, std::int32_t attackId)
{
	if (targetCount < 1 || targetIds == nullptr)
		return;
	const float aim[4] = {x + CELL_CENTRE + RandomFloat(-0.1f, 0.1f), y + RandomFloat(-0.1f, 0.5f),
		z + CELL_CENTRE + RandomFloat(-0.1f, 0.1f), 1.0f};
	AddEffect(new G3DEMissileMover(aim, attackId, shooterId, targetIds[0], nullptr, 0), 0);
	if (attackId != 60 && attackId != 77)
		return;

	// The chain: each hop starts where the one before struck.
	std::vector<std::array<float, 4>> points(static_cast<std::size_t>(targetCount));
	std::vector<bool> present(static_cast<std::size_t>(targetCount), false);
	for (std::int32_t i = 0; i < targetCount; ++i) {
		const cObject* target = FindObject(static_cast<std::int32_t>(targetIds[i]));
		if (target == nullptr || target->visual == nullptr)
			continue;
		const float* p = target->visual->position;
		points[static_cast<std::size_t>(i)] = {p[0], p[1] + CHAIN_RAISE, p[2], p[3]};
		present[static_cast<std::size_t>(i)] = true;
	}
	for (std::int32_t i = 1; i < targetCount; ++i) {
		const auto at = static_cast<std::size_t>(i);
		if (!present[at] || !present[at - 1])
			continue;
		AddEffect(new G3DEMissileMover(points[at].data(), attackId, shooterId, targetIds[i], points[at - 1].data(), 0),
			CHAIN_HOP_DELAY * static_cast<std::uint32_t>(i - 1));
	}
}
