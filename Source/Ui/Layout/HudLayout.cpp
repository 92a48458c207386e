#include "Ui/Layout/HudLayout.h"

#include <algorithm>
#include <initializer_list>

#include "Core/Shell/GameWindow.h"

namespace {

constexpr std::size_t N = HudLayout::ITEM_COUNT;

// Design values, element 0 to 106; the unused elements hold 0.
constexpr std::array<std::int32_t, N> ITEMS = {
	194,                                     // 0 console panel height
	184, 574, 266,                           // 1-3 left, middle, right panel widths
	0, 0, 0,                                 // 4-6 unused
	HudLayout::ANCHOR_CENTRED,               // 7 anchor mode
	993, 588, 29, 25,                        // 8-11 exit button
	780, 624, 256, 128,                      // 12-15 unit-state panel
	890, 645,                                // 16, 17 owner-name line
	890, 665,                                // 18, 19 unit-name line
	789, 750,                                // 20, 21 current hit points
	836,                                     // 22 maximum hit points x
	960,                                     // 23 stat column x
	699, 721, 744,                           // 24-26 stat column rows
	830, 870, 900, 935, 970,                 // 27-31 stat table columns
	16,                                      // 32 stat table row pitch
	649,                                     // 33 stat table first row
	785, 629, 90, 100,                       // 34-37 portrait box
	16, 605, 148, 148,                       // 38-41 minimap
	205, 630,                                // 42, 43 guild plate
	217, 710, 35, 35, 9,                     // 44-48 button row
	20, 1, 12,                               // 49-51 row layout
	300, 652,                                // 52, 53 watt number
	295, 640, 423, 13,                       // 54-57 watt bar
	216, 686, 156, 6,                        // 58-61 gauge A
	398, 686, 156, 6,                        // 62-65 gauge B
	577, 686, 156, 6,                        // 66-69 gauge C
	890, 547,                                // 70, 71 game-mode panel picture
	956, 561,                                // 72, 73 game-mode panel first text
	956, 572,                                // 74, 75 game-mode panel second text
	380, 577, 205, 22,                       // 76-79 command tooltip panel
	390, 593,                                // 80, 81 command tooltip label
	500, 593,                                // 82, 83 command tooltip description
	540,                                     // 84 skill tooltip line
	430, 687,                                // 85, 86 counter text A
	610, 687,                                // 87, 88 counter text B
	285, 687,                                // 89, 90 counter text C
	0, 0, 0,                                 // 91-93 unused
	690, 432, 20,                            // 94-96 chat input line
	47, 35,                                  // 97, 98 top-left readout
	44, 14, 62, 20,                          // 99-102 level indicator hot area
	107, 11,                                 // 103, 104 idle meter
	25, 20,                                  // 105, 106 idle meter hot area
};

constexpr std::int32_t At(HudItem item) { return ITEMS[static_cast<std::size_t>(item)]; }

// The element values other code relies on, checked against their names.
static_assert(At(HudItem::PanelHeight) == 194);
static_assert(At(HudItem::AnchorMode) == HudLayout::ANCHOR_CENTRED);
static_assert(At(HudItem::ExitButtonX) == 993 && At(HudItem::ExitButtonH) == 25);
static_assert(At(HudItem::StatTableFirstRowY) == 649);
static_assert(At(HudItem::MinimapX) == 16 && At(HudItem::MinimapH) == 148);
static_assert(At(HudItem::ButtonSingleRow) == 1 && At(HudItem::ButtonsPerRow) == 12);
static_assert(At(HudItem::WattBarFullWidth) == 423);
static_assert(At(HudItem::CounterCX) == 285 && At(HudItem::CounterCY) == 687);
static_assert(At(HudItem::ChatLineY) == 690 && At(HudItem::ChatLineW) == 432);
static_assert(At(HudItem::IdleHotH) == 20);
// The "fcon-new.bmp" cut assumes the three panels span the design width.
static_assert(At(HudItem::LeftPanelWidth) + At(HudItem::MiddlePanelWidth) + At(HudItem::RightPanelWidth)
	== HudLayout::DESIGN_WIDTH);

// The anchoring of every element, from the layout's design.
constexpr std::array<HudAnchor, N> MakeAnchors()
{
	std::array<HudAnchor, N> a{};
	for (auto& v : a)
		v = HudAnchor::None;
	const auto set = [&a](HudAnchor anchor, std::initializer_list<int> items) {
		for (const int i : items)
			a[static_cast<std::size_t>(i)] = anchor;
	};
	set(HudAnchor::CentredX, {8, 12, 16, 18, 20, 22, 23, 27, 28, 29, 30, 31, 34, 38, 42, 44, 52, 54, 58, 62, 66,
		70, 72, 74, 76, 80, 82, 85, 87, 89});
	set(HudAnchor::BottomY, {9, 13, 17, 19, 21, 24, 25, 26, 33, 35, 39, 43, 45, 53, 55, 59, 63, 67, 71, 73, 75,
		77, 81, 83, 84, 94});
	set(HudAnchor::CounterY, {86, 88, 90});
	set(HudAnchor::Fixed, {97, 98, 99, 100, 101, 102, 103, 104});
	return a;
}
constexpr std::array<HudAnchor, N> ANCHORS = MakeAnchors();
static_assert(ANCHORS.size() == N);
static_assert(ANCHORS[static_cast<std::size_t>(HudItem::MinimapX)] == HudAnchor::CentredX);
static_assert(ANCHORS[static_cast<std::size_t>(HudItem::StatTableFirstRowY)] == HudAnchor::BottomY);
static_assert(ANCHORS[static_cast<std::size_t>(HudItem::IdleMeterY)] == HudAnchor::Fixed);

std::int32_t Shift()
{
	return HudLayout::AnchorShift(At(HudItem::AnchorMode), ClientSize.width);
}

// Value x full / maximum in 64 bits (no overflow for any watt), clamped to 0..full.
std::int32_t Filled(std::int32_t fullWidth, std::int32_t value, std::int32_t maximum)
{
	const std::int64_t width = static_cast<std::int64_t>(value) * fullWidth / maximum;
	return static_cast<std::int32_t>(std::clamp<std::int64_t>(width, 0, fullWidth));
}

}  // namespace

static_assert(ITEMS.size() == HudLayout::ITEM_COUNT);

std::int32_t HudLayout::Item(std::int32_t n)
{
	if (n < 0 || static_cast<std::size_t>(n) >= N)
		return 0;
	return ITEMS[static_cast<std::size_t>(n)];
}

HudAnchor HudLayout::Anchor(std::int32_t n)
{
	if (n < 0 || static_cast<std::size_t>(n) >= N)
		return HudAnchor::None;
	return ANCHORS[static_cast<std::size_t>(n)];
}

const std::array<std::int32_t, HudLayout::ITEM_COUNT>& HudLayout::Items() { return ITEMS; }

std::int32_t HudLayout::PanelOriginX() { return Shift(); }

std::int32_t HudLayout::MiddlePanelX() { return PanelOriginX() + At(HudItem::LeftPanelWidth); }

std::int32_t HudLayout::RightPanelX()
{
	return PanelOriginX() + At(HudItem::LeftPanelWidth) + At(HudItem::MiddlePanelWidth);
}

std::int32_t HudLayout::PanelY() { return ClientSize.height - At(HudItem::PanelHeight); }

std::int32_t HudLayout::AnchoredX(HudItem item)
{
	const std::int32_t value = Item(item);
	return Anchor(item) == HudAnchor::CentredX ? value + Shift() : value;
}

std::int32_t HudLayout::AnchoredY(HudItem item)
{
	const std::int32_t value = Item(item);
	switch (Anchor(item)) {
	case HudAnchor::BottomY: return value + ClientSize.height - DESIGN_HEIGHT;
	case HudAnchor::CounterY: return value + ClientSize.height - DESIGN_HEIGHT - COUNTER_RAISE;
	default: return value;
	}
}

std::int32_t HudLayout::MinimapX() { return AnchoredX(HudItem::MinimapX); }

std::int32_t HudLayout::BottomY() { return AnchoredY(HudItem::StatTableFirstRowY); }

// The row is always one row (element 50 is 1), so the row gap and per-row count are unused.
std::int32_t HudLayout::ButtonX(std::int32_t i)
{
	return AnchoredX(HudItem::ButtonRowX) + i * (At(HudItem::ButtonW) + At(HudItem::ButtonGap));
}

std::int32_t HudLayout::ChatLineX() { return (ClientSize.width - At(HudItem::ChatLineW)) / 2; }

std::int32_t HudLayout::WattBarWidth(std::int32_t watt, std::int32_t maximum)
{
	constexpr std::int32_t UNSET_MAXIMUM = 1000;  // before the server sent a maximum
	if (maximum < 0)
		return 0;  // a nonsensical maximum draws nothing rather than a full bar
	return Filled(At(HudItem::WattBarFullWidth), watt, maximum == 0 ? UNSET_MAXIMUM : maximum);
}

std::int32_t HudLayout::GaugeWidth(std::int32_t fullWidth, std::int32_t value, std::int32_t maximum)
{
	if (maximum <= 0)
		return 0;
	return Filled(fullWidth, value, maximum);
}
