// The death of an object with hit points: the wreck it turns into (its class code, its id,
// the fog closing over it and the explosion that ends it).
#include <cstdint>

#include "Core/Util/WorldCalls.h"
#include "Fs/BattleServices.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectEnergized.h"
#include "Fs/Objects/ObjectList.h"
#include "Net/SessionMessages.h"
#include "World/Effect/ExplosionTimer.h"
#include "World/Effect/G3DEffect.h"
#include "World/Visual/Visual.h"

namespace {

constexpr std::int32_t WRECK_ID_OFFSET = 1000000;
constexpr std::int32_t DEATH_VOICE = 4;

// The fog closes over a wreck within half a second: a sight step every 50 ms, the last at
// 500 ms.
constexpr std::int32_t SIGHT_STEP_MS = 50;
constexpr std::int32_t SIGHT_STEPS = 10;

// Wreck class codes.
constexpr std::uint32_t WRECK_ENEMY_GROUND = 700000;
constexpr std::uint32_t WRECK_ENEMY_BASE = 700001;
constexpr std::uint32_t WRECK_ENEMY_AIR = 700002;
constexpr std::uint32_t WRECK_FRIENDLY_GROUND = 700003;
constexpr std::uint32_t WRECK_FRIENDLY_BASE = 700004;
constexpr std::uint32_t WRECK_FRIENDLY_AIR = 700005;
constexpr std::uint32_t WRECK_ENEMY_LOW_BASE = 700006;
// Owners up to this id are no players but the map's own bases.
constexpr std::uint32_t LAST_MAP_OWNER = 110000;

struct Explosion {
	std::int32_t description;
	std::uint32_t delayMs;
};

// The explosion of a wreck class: its effect description and its delay, from the run-time
// library's random numbers (0..32767) and the wreck id.
Explosion ExplosionOf(std::uint32_t wreckCode, std::int32_t wreckId)
{
	const auto random = [] { return static_cast<std::uint32_t>(kr::world().random()); };
	const std::uint32_t idPart = static_cast<std::uint32_t>(wreckId) * 100u;
	switch (wreckCode) {
	case WRECK_ENEMY_GROUND:
	case WRECK_FRIENDLY_GROUND: return {42, (random() + idPart) % 500u + 500u};
	case WRECK_ENEMY_AIR:
	case WRECK_FRIENDLY_AIR: {
		const std::uint32_t first = random();
		const std::uint32_t second = random();
		return {44, second % 2u == 0 ? (first + idPart) % 2000u + 3000u : 100u};
	}
	case WRECK_ENEMY_LOW_BASE: return {33, random() % 500u + 2000u};
	default: return {52, random() % 500u + 2000u};
	}
}

}  // namespace

std::uint32_t cObjectEnergized::WreckCode() const
{
	const bool friendly = IsFriendly(owner);
	const bool flying = (unitFlags & UNIT_FLYING) != 0;
	if ((classFlags & OBJECT_BASE) != 0) {
		if (friendly)
			return WRECK_FRIENDLY_BASE;
		return owner > LAST_MAP_OWNER ? WRECK_ENEMY_BASE : WRECK_ENEMY_LOW_BASE;
	}
	if ((classFlags & OBJECT_ROBOT) != 0) {
		if (friendly)
			return flying ? WRECK_FRIENDLY_AIR : WRECK_FRIENDLY_GROUND;
		return flying ? WRECK_ENEMY_AIR : WRECK_ENEMY_GROUND;
	}
	if ((classFlags & OBJECT_MONSTER) != 0)
		return !friendly && flying ? WRECK_ENEMY_AIR : WRECK_ENEMY_GROUND;
	return friendly && ObjectClassOf(id) == '\'' ? WRECK_FRIENDLY_GROUND : WRECK_ENEMY_GROUND;
}

void cObjectEnergized::Die()
{
	if (dying != 0)
		return;
	dying = 1;
	if (removed != 0)
		return;

	// The status visuals go.
	for (std::int32_t& status : statusKinds) {
		if (status != -1 && visual != nullptr)
			visual->RemovePart(status);
		status = -1;
	}
	if ((classFlags & OBJECT_ROBOT) != 0 && owner == LocalPlayerId) {
		if (auto* robot = dynamic_cast<cObjectBU*>(this))
			robot->PlayVoice(DEATH_VOICE);
	}

	RemoveFromSelection(id);
	owner = WreckCode();
	ClearActions();

	// The fog closes: sight steps down to nothing by 500 ms.
	std::int32_t first = SIGHT_STEPS - sight;
	first = first < 0 ? 0 : (first > SIGHT_STEPS ? SIGHT_STEPS : first);
	for (std::int32_t step = first; step <= SIGHT_STEPS; ++step)
		ScheduleAction(step * SIGHT_STEP_MS, 0, 0, 0, 0, ACTION_STATUS, 0, ActionOf(&cObjectEnergized::DecaySight));

	id += WRECK_ID_OFFSET;
	// The explosion ends the wreck: it lets the object go when it is done (at once when
	// there is no visual to play it on).
	const Explosion explosion = ExplosionOf(owner, id);
	AddEffect(new G3DEExplosionTimer(explosion.description, visual, static_cast<std::uint32_t>(id), explosion.delayMs), 0);
}

void cObjectEnergized::DecaySight(float, float, float, float)
{
	if (sight > 0)
		--sight;
}
