#pragma once
// The status bar drawn along the top of the menu screens, and the two item-row drawers of
// the base shop and the base lab. Main thread, inside a frame.
#include <cstdint>

struct ItemRecord;

// The width in pixels of the experience bar for a percentage: whole percents of 900
// pixels, held within 0..900 whatever the percentage (above 100, negative, NaN).
std::int32_t ExperienceBarWidth(double percent);

// Money, the experience bar, the level and the other values, then the idle meter; only
// once a status arrived and not in channel select. Leaves the text colour 0xFF9AA8BB
// also when it draws nothing.
void DrawStatusBar();

// The base shop's list row layout.
struct StatBarLayout {
	double factor = 1.0;  // the price factor
	std::int32_t x = 0;
	std::int32_t y = 0;
	std::uint32_t font = 0;
	std::int32_t highlightOffset = 0;
	float highlightScaleX = 1.0f;
	std::int32_t nameOffset = 0;
	std::int32_t valueOffset = 0;
	std::uint8_t selected = 0;
};
// One base-shop row: the highlight when selected, the name, and price x factor (cut toward
// zero) right-aligned at the value offset.
void DrawStatBar(const ItemRecord& record, const StatBarLayout& layout);
// One base-lab row label: the highlight when selected and the name centred at x + 65.
void DrawIconLabel(const ItemRecord& record, bool selected, std::int32_t x, std::int32_t y);
