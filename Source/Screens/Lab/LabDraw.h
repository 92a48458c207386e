#pragma once
// The lab screen's drawing: the buttons and tabs, the design grid of turning previews, the
// edit preview, the four kind rows with their part lines and models, the kind panels with
// their stat lines, the design's name, stars, summed values and load gauge, and the error
// line. Reads the lab's state and changes only the previews, the turning angle and the
// description toggles. Main thread, once a frame while the lab is shown.
#include <cstdint>

#include "Screens/Items/ItemRecord.h"

// The whole lab, after the screen background (the console draw of the lab's state).
void DrawLabScreen();

// The stat lines of each kind's panel, and the extra lines of its hover information panel
// (kind '#' has none), indexed by kind - 32.
const PartStatDescriptorTable& LabPartLines();
const PartStatDescriptorTable& LabExtraLines();

// One summed value of the edited design as its row shows it: the total and the base, and
// whether a bonus shows.
struct LabStatValue {
	std::int32_t icon = 0;
	std::int32_t base = 0;
	std::int32_t total = 0;
	bool bonus = false;
};
constexpr std::int32_t LAB_STAT_ROWS = 8;
// Row i (0 to 7, y 491 + 20 i) of a summary: Watt, HP, Speed (at most 120), Delay (at
// least 50), Range, SRange (at most 30), Damage and AC.
LabStatValue LabStatRow(const ItemRecord& summary, std::int32_t i);
// The edited design's star count (0 to 5) for the sum of its parts' level bands.
std::int32_t LabStarCount(std::int32_t bandSum);
// The load gauge: capacity c = the root part's s1 / 5 bars; the '!', '"' and '#' loads
// (each / 5; an item of 150 or more adds none) counted on, bar i in frame 0 within the
// capacity and 1 beyond, each group after the first 2 pixels higher than the last bar would
// be; then frame 2 bars up to the capacity. Bars stand 6 pixels apart going up from y 647.
// At most LAB_GAUGE_MAX_BARS are given, however large the loads.
struct LabGaugeBar {
	std::int32_t frame;
	std::int32_t y;
};
constexpr std::int32_t LAB_GAUGE_MAX_BARS = 128;
std::int32_t LabGaugeBars(std::int32_t capacity, const std::int32_t loads[3], LabGaugeBar bars[LAB_GAUGE_MAX_BARS]);
