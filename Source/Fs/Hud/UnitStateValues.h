#pragma once
// The numbers and colours of the selected-unit status panel that need no device: the roster
// bonus terms added to a robot's values, the health bands with their colours, the rank
// marks, the quests that hide enemy values, the mode choice and the grid geometry.
// Portable: no Windows header.
#include <cstdint>

// The roster's additions for an object of owner p and level value lv: A attack, D defence,
// L level, S the alliance term of its wreck code and S+ that term when not negative.
struct UnitBonusTerms {
	std::int32_t attack = 0;
	std::int32_t defence = 0;
	std::int32_t level = 0;
	std::int32_t alliance = 0;
	std::int32_t alliancePlus = 0;
};
UnitBonusTerms UnitBonusTermsOf(std::uint32_t owner, std::int32_t levelValue, std::uint32_t wreckCode);

// The health band of hit points against their maximum: ratio above 0.7, above 0.4, else
// low. A maximum of 0 or less counts as a ratio of 0 (low), never as a division.
enum class HealthBand { High, Middle, Low };
HealthBand HealthBandOf(std::int32_t hitPoints, std::int32_t maxHitPoints);
std::uint32_t HitPointTextColour(HealthBand band);  // the hit-point numbers
std::uint32_t HealthTintColour(HealthBand band);    // over the portrait and a grid cell
std::uint32_t HealthBarColour(HealthBand band);     // a grid cell's bar
std::uint32_t HealthLineColour(HealthBand band);    // the line along the bar's top
// The right end of a grid cell's health bar: x + truncate((width - 4) x ratio), the ratio
// 0 for a maximum of 0 or less, taken in integers.
std::int32_t HealthBarEnd(std::int32_t x, std::int32_t width, std::int32_t hitPoints, std::int32_t maxHitPoints);

// The number of rank marks for a level sum b: 0 up to 0, then one more for every 6 (1..6 one
// mark) up to 5 from 25 on.
std::int32_t RankMarkCount(std::int32_t levelSum);
// The tint of the marks: alpha 0xC8, red and green 0xFF, blue the low byte of
// (6 c - b) x 42 + 45.
std::uint32_t RankMarkColour(std::int32_t count, std::int32_t levelSum);

// The quests (stage, position in the stage) during which enemy values are hidden.
bool IsHiddenValueQuest(std::int32_t stage, std::int32_t quest);

// A grid mode's cells: columns, pitch and the cell (and hit) size; columns 0 for a mode
// without a grid.
struct UnitGridShape {
	std::int32_t columns = 0;
	std::int32_t pitchX = 0;
	std::int32_t pitchY = 0;
	std::int32_t width = 0;
	std::int32_t height = 0;
	std::int32_t originDy = 0;  // the grid's top below the panel's
	std::uint32_t backgroundFrame = 0;
	float backgroundScaleY = 1;
};
UnitGridShape UnitGridShapeOf(std::int32_t mode);
