// The launch of one attack's missile and, for the chain attacks, the links between targets.
#include <algorithm>
#include <cstdint>

#include "Core/Util/WorldCalls.h"
#include "Fs/Objects/ObjectEffect.h"
#include "Fs/Objects/ObjectList.h"
#include "World/Effect/G3DEffect.h"
#include "World/Effect/MissileMover.h"
#include "World/Visual/Visual.h"

namespace {

constexpr std::int32_t CHAIN_ATTACK = '<';
constexpr std::int32_t CHAIN_ATTACK_M = 'M';
constexpr float CHAIN_RAISE = 0.8f;             // a link strikes this far above a target's feet
constexpr std::uint32_t CHAIN_LINK_DELAY = 100;  // ms between the links of a chain
constexpr float RANDOM_MAX = 32767.0f;          // the run-time library's rand() range

// A spread of the aim from one of the run-time library's random numbers.
float Spread(float range, float low)
{
	const auto r = static_cast<float>(kr::world().random() & 0x7FFF);
	return r * range / RANDOM_MAX + low;
}

}  // namespace

void LaunchMissile(std::uint32_t shooterId, std::int32_t targetCount, const std::uint32_t* targetIds, float x,
	float z, float y, std::int32_t attackId)
{
	if (targetIds == nullptr || targetCount < 1)
		return;
	// A shooter that has left the world fires nothing.
	if (FindObject(static_cast<std::int32_t>(shooterId)) == nullptr)
		return;

	// The missile of the attack itself, aimed near the point.
	const float dz = Spread(0.2f, -0.1f);
	const float dy = Spread(0.6f, -0.1f);
	const float dx = Spread(0.2f, -0.1f);
	const float aim[4] = {x + CELL_CENTRE + dx, y + dy, z + CELL_CENTRE + dz, 1.0f};
	AddEffect(new G3DEMissileMover(aim, attackId, shooterId, targetIds[0], nullptr, 0), 0);
	if (attackId != CHAIN_ATTACK && attackId != CHAIN_ATTACK_M)
		return;

	// The chain runs over the named targets in order; empty slots are left out, so that
	// a message with fewer targets than slots still links its targets one to the next.
	const std::int32_t slots = std::min(targetCount, ATTACK_TARGET_SLOTS);
	struct Link {
		std::uint32_t id;
		bool present;  // the target exists and has a visual: the point is its visual's
		MissilePoint point;
	};
	Link chain[ATTACK_TARGET_SLOTS] = {};
	std::int32_t count = 0;
	for (std::int32_t i = 0; i < slots; ++i) {
		if (targetIds[i] == 0)
			continue;
		Link& link = chain[count++];
		link.id = targetIds[i];
		const cObject* target = FindObject(static_cast<std::int32_t>(targetIds[i]));
		if (target == nullptr || target->visual == nullptr)
			continue;
		const float* p = target->visual->position;
		link.point = {{p[0], p[1] + CHAIN_RAISE, p[2], p[3]}};
		link.present = true;
	}

	// One link every 100 ms from each target to the next; a link without both of its
	// points is skipped.
	for (std::int32_t i = 1; i < count; ++i) {
		const Link& from = chain[i - 1];
		const Link& to = chain[i];
		if (!from.present || !to.present)
			continue;
		AddEffect(new G3DEMissileMover(to.point.v, attackId, shooterId, to.id, from.point.v, 0),
			CHAIN_LINK_DELAY * static_cast<std::uint32_t>(i - 1));
	}
}
