// The unit AI's choice of targets: which objects a robot may attack, their weights, and the
// alert when an own robot is hit.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Core/Sound/VoiceSet.h"
#include "Fs/Ai/AiSupport.h"
#include "Fs/Ai/BUAI.h"
#include "Fs/Roster/BattleRoster.h"
#include "Fs/BattleServices.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectMOB.h"
#include "Screens/ScreenState.h"
#include "World/Terrain/G3DField.h"
#include "World/View/MinimapAlerts.h"
#include "World/Visual/Visual.h"

namespace {

// Id ranges of the classes (the factory's).
bool IsRobotId(std::int32_t id) { return id >= 110001 && id <= 160000; }
bool IsMonsterId(std::int32_t id) { return id >= 160001 && id <= 210000; }
bool IsBaseId(std::int32_t id) { return id >= 260001 && id <= 310000; }
bool IsStationaryId(std::int32_t id) { return id >= 310001 && id <= 360000; }

// Target classes of a robot's weapon.
constexpr std::int32_t TARGETS_GROUND = ' ';
constexpr std::int32_t TARGETS_ANY = '!';
constexpr std::int32_t TARGETS_AIR = '"';
// The AI value of robots that never choose targets by themselves.
constexpr std::int32_t NO_OWN_TARGETS = 3504;
// One voice and ping per attack on the player's robots in this long at most.
constexpr std::int32_t ALERT_GAP_MS = 10000;
constexpr std::int32_t ALERT_VOICE = 2;
constexpr std::int32_t PING_OFFSET = 4;

// Wreck class codes.
constexpr std::uint32_t WRECK_ENEMY = 700000;
constexpr std::uint32_t WRECK_ENEMY_BASE = 700001;
constexpr std::uint32_t WRECK_ENEMY_FLYING = 700002;
constexpr std::uint32_t WRECK_FRIENDLY = 700003;
constexpr std::uint32_t WRECK_FRIENDLY_BASE = 700004;
constexpr std::uint32_t WRECK_FRIENDLY_FLYING = 700005;
constexpr std::uint32_t WRECK_ENEMY_SMALL_BASE = 700006;

// The wreck class an energized object would leave: its side, flying or on the ground, and
// whether it is a base.
std::uint32_t WreckCodeOf(const cObjectEnergized& object)
{
	const bool friendly = IsFriendly(object.owner);
	const bool flying = (object.unitFlags & UNIT_FLYING) != 0;
	if ((object.classFlags & OBJECT_BASE) != 0 || IsBaseId(object.id)) {
		if (friendly)
			return WRECK_FRIENDLY_BASE;
		return object.owner > 110000 ? WRECK_ENEMY_BASE : WRECK_ENEMY_SMALL_BASE;
	}
	const bool robot = (object.classFlags & OBJECT_ROBOT) != 0;
	if (friendly) {
		if (robot && flying)
			return WRECK_FRIENDLY_FLYING;
		if (robot || IsStationaryId(object.id))
			return WRECK_FRIENDLY;
		return WRECK_ENEMY;
	}
	if (flying && (robot || (object.classFlags & OBJECT_MONSTER) != 0))
		return WRECK_ENEMY_FLYING;
	return WRECK_ENEMY;
}

bool IsFlyingWreck(std::uint32_t code) { return code == WRECK_ENEMY_FLYING || code == WRECK_FRIENDLY_FLYING; }

// The alliance term of a player for the wreck class: kind 1 for flying, kind 0 for ground
// units, never below 0.
std::int64_t TeamTerm(std::uint32_t wreck, std::int32_t player)
{
	std::int32_t term = 0;
	if (IsFlyingWreck(wreck))
		term = RosterTeamBonus(1, player);
	else if (wreck == WRECK_ENEMY || wreck == WRECK_FRIENDLY)
		term = RosterTeamBonus(0, player);
	return term > 0 ? term : 0;
}

}  // namespace

bool cBUAI::IsValidTarget(const cObject* target) const
{
	if (target == nullptr || target->dying != 0)
		return false;
	if (BattleNoUnitTargets != 0 && (target->classFlags & (OBJECT_BASE | OBJECT_ROBOT)) != 0)
		return false;
	const auto cellX = static_cast<std::int32_t>(target->x * 1.2f / 3.0f);
	const auto cellY = static_cast<std::int32_t>(target->z * 1.2f / 3.0f);
	if (!TerrainField.IsCellVisible(cellX, cellY, 0.0f))
		return false;
	const std::int32_t id = target->id;
	const bool unit = (IsRobotId(id) || IsMonsterId(id)) && (target->classFlags & OBJECT_HAS_HIT_POINTS) != 0;
	const std::uint32_t flags = unit ? static_cast<const cObjectEnergized*>(target)->unitFlags : 0;
	switch (owner->targetClass) {
	case TARGETS_GROUND: return (unit && (flags & UNIT_GROUND) != 0) || IsBaseId(id) || IsStationaryId(id);
	case TARGETS_ANY: return unit || IsBaseId(id) || IsStationaryId(id);
	case TARGETS_AIR: return unit && (flags & UNIT_FLYING) != 0;
	default: return false;
	}
}

std::int64_t cBUAI::TargetWeight(const cObject& target, std::int64_t attackScore, std::int64_t defenceScore) const
{
	// In 64 bits, so that large stats cannot overflow the products.
	std::int64_t w = 30;
	if (IsRobotId(target.id) && (target.classFlags & OBJECT_ROBOT) != 0) {
		const auto& robot = static_cast<const cObjectBU&>(target);
		const std::int64_t lv = robot.levelValue;
		const auto p = static_cast<std::int32_t>(robot.owner);
		const std::int64_t a = RosterLevelBonus(p) * (lv / 300 + 1);
		const std::int64_t b = RosterAttackBonus(p) * (lv / 200 + 3);
		const std::int64_t c = RosterDefenceBonus(p) * (lv / 200 + 3);
		const std::int64_t t = std::max(RosterTeamBonus(1, p), 0);
		const std::int64_t s = std::max(RosterPanelSum(1, p), 0);
		w = (attackScore - robot.defence - c - a - s) * (robot.attack - defenceScore + b + a + t + 30) /
			(std::llabs(robot.hitPoints) + 50) * (robot.speed + 50);
		// Quick shooters are the more dangerous.
		if (robot.attackPeriod <= 50)
			w *= 10;
		else if (robot.attackPeriod <= 100)
			w *= 5;
		else if (robot.attackPeriod <= 200)
			w *= 3;
		else if (robot.attackPeriod <= 300)
			w *= 2;
		else
			w *= 5;
		if (IsFlyingWreck(WreckCodeOf(robot)) != IsFlyingWreck(WreckCodeOf(*owner)))
			w /= 2;
	} else if (IsMonsterId(target.id) && (target.classFlags & OBJECT_MONSTER) != 0) {
		const auto& monster = static_cast<const cObjectMOB&>(target);
		w = (attackScore - monster.defence) * (monster.attack - defenceScore + 30) * (monster.speed + 50) /
			(std::llabs(monster.hitPoints) + 50);
		w /= 2;
	}
	return w < 30 ? 30 : w;
}

std::int32_t cBUAI::FindTarget(std::int32_t x, std::int32_t y)
{
	const cObjectBU& robot = *owner;
	if (ScreenMode == 1 || ScreenMode == 3 || robot.baseValues[1] < 1)
		return 0;
	const auto player = static_cast<std::int32_t>(robot.owner);
	const std::int64_t level = robot.levelValue;
	const std::int64_t levelBonus = RosterLevelBonus(player) * (level / 300 + 1);
	const std::int64_t attackBonus = RosterAttackBonus(player) * (level / 200 + 3);
	const std::int64_t team = TeamTerm(WreckCodeOf(robot), player);
	const std::int64_t attackScore = robot.attack + levelBonus + attackBonus + team;
	const std::int64_t defenceScore = robot.defence + levelBonus + attackBonus + team;
	// A range of 0 would divide by zero: a robot that reaches no farther than its own cell
	// weighs a target there as with a range of one.
	const std::int64_t rangeDivisor = maxRange > 0 ? maxRange : 1;

	std::int64_t best = -1;
	std::int32_t winner = 0;
	ObjectListGuard held;
	for (cObject* object = FirstObject(); object != nullptr; object = object->next) {
		// The robot is no target of its own, whatever its visual shows.
		if ((object->classFlags & OBJECT_HAS_HIT_POINTS) == 0 || object == &robot || !IsValidTarget(object))
			continue;
		if (object->visual != nullptr &&
			(object->visual->relation == cVisual::RELATION_OWN || object->visual->relation == cVisual::RELATION_ALLIED))
			continue;
		std::int64_t w = TargetWeight(*object, attackScore, defenceScore);
		const std::int32_t distance = TargetDistance(*object);
		if (distance < minRange || (distance > maxRange + 3 && distance > 15))
			continue;
		if (distance <= maxRange)
			w = (maxRange - distance + 5) * w * 5 / rangeDivisor;
		else
			w = w / distance;
		if (object->id == robot.lastAttackerId)
			w = w * 3 / 2;
		if (x != -1) {
			const float px = object->x * 1.2f;
			const float pz = object->z * 1.2f;
			const float dx = static_cast<float>(x) - px;
			const float dy = static_cast<float>(y) - pz;
			const auto squared = static_cast<std::int64_t>(dx * dx + dy * dy);
			w = static_cast<std::int64_t>(static_cast<double>(w) * 100.0 / (std::sqrt(static_cast<double>(squared)) + 5.0));
		}
		if (object->id == preferredTarget)
			w *= 5;
		if (w > best) {
			best = w;
			winner = object->id;
		}
	}
	return aiValue == NO_OWN_TARGETS ? 0 : winner;
}

void cBUAI::RaiseAttackAlert()
{
	const std::uint32_t now = kr::world().tickCount();
	if (alerted && std::abs(static_cast<std::int32_t>(now - lastAlertTick)) <= ALERT_GAP_MS)
		return;
	alerted = true;
	lastAlertTick = now;
	TheVoice().Play(ALERT_VOICE);
	std::int32_t px = 0;
	std::int32_t py = 0;
	if (MinimapPixelOf(owner->x, owner->z, px, py)) {
		cAlert::Slot& slot = MinimapAlerts.slots[cAlert::BASE_ATTACK_SLOT];
		slot.x = px + PING_OFFSET;
		slot.y = py + PING_OFFSET;
		slot.startTick = now;
	}
	MinimapAlerts.lastAlert.x = owner->x;
	MinimapAlerts.lastAlert.z = owner->z;
	MinimapAlerts.lastAlert.pending = 1;
}
