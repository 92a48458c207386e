/*
 * Turns raw unit values into the numbers, colours and cell sizes that the panel draws, keeping no
 * state of its own. Only the bonus terms read outside data, the roster's. HealthBandOf classes the
 * hit points first, and its band then picks the colour in each of the four palettes, so one
 * threshold change moves them together. RankMarkColour expects the count that RankMarkCount gave
 * for the same level sum.
 */
#include "Fs/Hud/UnitStateValues.h"

#include "Fs/Roster/BattleRoster.h"

namespace {

// The wreck codes whose alliance term is roster kind 0 and kind 1.
constexpr std::uint32_t WRECK_KIND0_A = 700000;
constexpr std::uint32_t WRECK_KIND0_B = 700003;
constexpr std::uint32_t WRECK_KIND1_A = 700002;
constexpr std::uint32_t WRECK_KIND1_B = 700005;

constexpr std::int32_t MODE_SUMMARY = 1;
constexpr std::int32_t MODE_TABLE = 2;
constexpr std::int32_t MODE_WIDE_GRID = 5;

}  // namespace

UnitBonusTerms UnitBonusTermsOf(std::uint32_t owner, std::int32_t levelValue, std::uint32_t wreckCode)
{
	const auto player = static_cast<std::int32_t>(owner);
	UnitBonusTerms terms;
	// Integer division raises the factors in steps: level value 450 gives 450 / 200 + 3 = 5 here,
	// but 450 / 300 + 1 = 2 for the level term.
	terms.attack = RosterAttackBonus(player) * (levelValue / 200 + 3);
	terms.defence = RosterDefenceBonus(player) * (levelValue / 200 + 3);
	terms.level = RosterLevelBonus(player) * (levelValue / 300 + 1);
	// Any other wreck code leaves the alliance term at 0.
	if (wreckCode == WRECK_KIND0_A || wreckCode == WRECK_KIND0_B)
		terms.alliance = RosterTeamBonus(0, player);
	else if (wreckCode == WRECK_KIND1_A || wreckCode == WRECK_KIND1_B)
		terms.alliance = RosterTeamBonus(1, player);
	terms.alliancePlus = terms.alliance >= 0 ? terms.alliance : 0;
	return terms;
}

HealthBand HealthBandOf(std::int32_t hitPoints, std::int32_t maxHitPoints)
{
	if (maxHitPoints <= 0)
		return HealthBand::Low;
	// r > 0.7 and r > 0.4 without rounding: 10 hp > 7 max, 10 hp > 4 max.
	const std::int64_t tenfold = std::int64_t{hitPoints} * 10;
	// Strictly above, so 70 of 100 is Middle and 40 of 100 is Low.
	if (tenfold > std::int64_t{maxHitPoints} * 7)
		return HealthBand::High;
	if (tenfold > std::int64_t{maxHitPoints} * 4)
		return HealthBand::Middle;
	return HealthBand::Low;
}

std::uint32_t HitPointTextColour(HealthBand band)
{
	switch (band) {
	case HealthBand::High: return 0xC817FF17;
	case HealthBand::Middle: return 0xC8FFFF17;
	default: return 0xC8FF1717;
	}
}

std::uint32_t HealthTintColour(HealthBand band)
{
	switch (band) {
	case HealthBand::High: return 0x50091F6C;
	case HealthBand::Middle: return 0x5050501F;
	default: return 0x506C091F;
	}
}

std::uint32_t HealthBarColour(HealthBand band)
{
	switch (band) {
	case HealthBand::High: return 0xC832DC32;
	case HealthBand::Middle: return 0xC8B4B432;
	default: return 0xC8DC3232;
	}
}

std::uint32_t HealthLineColour(HealthBand band)
{
	switch (band) {
	case HealthBand::High: return 0xC878DC78;
	case HealthBand::Middle: return 0xC8DCDC78;
	default: return 0xC8DC7878;
	}
}

std::int32_t HealthBarEnd(std::int32_t x, std::int32_t width, std::int32_t hitPoints, std::int32_t maxHitPoints)
{
	// Width 65 with 50 of 100 hit points ends at x + 61 * 50 / 100 = x + 30.
	if (maxHitPoints <= 0)
		return x;
	// Integer division truncates toward zero, as the float product would.
	return x + static_cast<std::int32_t>(std::int64_t{width - 4} * hitPoints / maxHitPoints);
}

std::int32_t RankMarkCount(std::int32_t levelSum)
{
	if (levelSum <= 0)
		return 0;
	// Without this cap a sum of 31 would give 30 / 6 + 1 = 6 marks.
	if (levelSum >= 25)
		return 5;
	return (levelSum - 1) / 6 + 1;
}

std::uint32_t RankMarkColour(std::int32_t count, std::int32_t levelSum)
{
	// Blue falls as a group of six fills, from white towards yellow: with 2 marks, sum 7 gives 5 *
	// 42 + 45 = 255 and sum 12 gives 45. The mask keeps a negative result out of the other
	// channels.
	const std::uint32_t blue = static_cast<std::uint32_t>((6 * count - levelSum) * 42 + 45) & 0xFF;
	return 0xC8FFFF00 | blue;
}

bool IsHiddenValueQuest(std::int32_t stage, std::int32_t quest)
{
	struct QuestPlace {
		std::int32_t stage;
		std::int32_t quest;
	};
	static constexpr QuestPlace HIDING[] = {{6, 3}, {8, 8}, {20, 2}};
	for (const QuestPlace& place : HIDING) {
		if (place.stage == stage && place.quest == quest)
			return true;
	}
	return false;
}

UnitGridShape UnitGridShapeOf(std::int32_t mode)
{
	// Pitch is the cell size plus a gap of 4, except that mode 5 stacks its rows without one.
	switch (mode) {
	case 3: return {3, 69, 79, 65, 75, 2, 0, 1.0f};
	case 4: return {4, 49, 54, 45, 50, 0, 1, 1.0f};
	case 5: return {5, 44, 30, 40, 30, 2, 2, 0.7f};
	default: return {};
	}
}
