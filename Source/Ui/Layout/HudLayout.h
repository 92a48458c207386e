#pragma once
// The positions and sizes of the in-game console, designed for a 1024 x 768 client area,
// and the getters that place them in the current client area: x by the anchor mode, bottom
// elements moved with the bottom edge.
#include <array>
#include <cstddef>
#include <cstdint>

// The table's elements by index; other code names an element by its number n, so the
// numbering is fixed. Unused elements keep their slots.
enum class HudItem : std::int32_t {
	PanelHeight = 0,
	LeftPanelWidth = 1,
	MiddlePanelWidth = 2,
	RightPanelWidth = 3,
	Unused4 = 4,
	Unused5 = 5,
	Unused6 = 6,
	AnchorMode = 7,
	ExitButtonX = 8,
	ExitButtonY = 9,
	ExitButtonW = 10,
	ExitButtonH = 11,
	UnitPanelX = 12,
	UnitPanelY = 13,
	UnitPanelW = 14,
	UnitPanelH = 15,
	OwnerNameX = 16,
	OwnerNameY = 17,
	UnitNameX = 18,
	UnitNameY = 19,
	HitPointsX = 20,
	HitPointsY = 21,
	MaxHitPointsX = 22,  // its y is HitPointsY
	StatColumnX = 23,
	StatColumnRow0Y = 24,
	StatColumnRow1Y = 25,
	StatColumnRow2Y = 26,
	StatTableColumn0X = 27,
	StatTableColumn1X = 28,
	StatTableColumn2X = 29,
	StatTableColumn3X = 30,
	StatTableColumn4X = 31,
	StatTableRowPitch = 32,
	StatTableFirstRowY = 33,
	PortraitX = 34,
	PortraitY = 35,
	PortraitW = 36,
	PortraitH = 37,
	MinimapX = 38,
	MinimapY = 39,
	MinimapW = 40,
	MinimapH = 41,
	GuildPlateX = 42,
	GuildPlateY = 43,
	ButtonRowX = 44,
	ButtonRowY = 45,
	ButtonW = 46,
	ButtonH = 47,
	ButtonGap = 48,
	ButtonRowGapY = 49,
	ButtonSingleRow = 50,
	ButtonsPerRow = 51,
	WattNumberX = 52,
	WattNumberY = 53,
	WattBarX = 54,
	WattBarY = 55,
	WattBarFullWidth = 56,
	WattBarH = 57,
	GaugeAX = 58,
	GaugeAY = 59,
	GaugeAFullWidth = 60,
	GaugeAH = 61,
	GaugeBX = 62,
	GaugeBY = 63,
	GaugeBFullWidth = 64,
	GaugeBH = 65,
	GaugeCX = 66,
	GaugeCY = 67,
	GaugeCFullWidth = 68,
	GaugeCH = 69,
	ModePanelX = 70,
	ModePanelY = 71,
	ModePanelText1X = 72,
	ModePanelText1Y = 73,
	ModePanelText2X = 74,
	ModePanelText2Y = 75,
	CommandTipPanelX = 76,
	CommandTipPanelY = 77,
	CommandTipPanelW = 78,
	CommandTipPanelH = 79,
	CommandTipLabelX = 80,
	CommandTipLabelY = 81,
	CommandTipTextX = 82,  // also the x of the skill-row tooltip
	CommandTipTextY = 83,
	SkillTipLineY = 84,
	CounterAX = 85,
	CounterAY = 86,
	CounterBX = 87,
	CounterBY = 88,
	CounterCX = 89,
	CounterCY = 90,
	Unused91 = 91,
	Unused92 = 92,
	Unused93 = 93,
	ChatLineY = 94,
	ChatLineW = 95,
	ChatLineH = 96,
	ReadoutX = 97,
	ReadoutY = 98,
	LevelHotX = 99,
	LevelHotY = 100,
	LevelHotW = 101,
	LevelHotH = 102,
	IdleMeterX = 103,
	IdleMeterY = 104,
	IdleHotW = 105,
	IdleHotH = 106,
	Count = 107,
};

// How an element follows the client area when it is not 1024 x 768.
enum class HudAnchor : std::uint8_t {
	None,     // a size, a count or a flag
	CentredX, // x moved by the anchor mode's shift
	BottomY,  // y moved by client height - 768
	CounterY, // a battle counter text: bottom-anchored and drawn 7 pixels higher
	Fixed,    // the top-left meters: design value on every client size
};

class HudLayout {
public:
	static constexpr std::size_t ITEM_COUNT = static_cast<std::size_t>(HudItem::Count);
	static constexpr std::int32_t DESIGN_WIDTH = 1024;
	static constexpr std::int32_t DESIGN_HEIGHT = 768;
	static constexpr std::int32_t COUNTER_RAISE = 7;  // the counter texts sit above their design y

	// Anchor modes: 0 keeps the design x, 1 centres (the shipped mode, element 7), 2 and
	// 3 align to the right edge. Any other value keeps the design x.
	static constexpr std::int32_t ANCHOR_DESIGN = 0;
	static constexpr std::int32_t ANCHOR_CENTRED = 1;
	static constexpr std::int32_t ANCHOR_RIGHT = 2;
	static constexpr std::int32_t ANCHOR_RIGHT_ALT = 3;

	// The design value of element n; 0 for an n outside 0..106.
	static std::int32_t Item(std::int32_t n);
	static std::int32_t Item(HudItem item) { return Item(static_cast<std::int32_t>(item)); }
	// How element n is anchored; None outside 0..106.
	static HudAnchor Anchor(std::int32_t n);
	static HudAnchor Anchor(HudItem item) { return Anchor(static_cast<std::int32_t>(item)); }

	// The horizontal shift of anchored x values for a client width. The centred shift
	// truncates toward zero: 1023 gives 0, 1022 gives -1.
	static constexpr std::int32_t AnchorShift(std::int32_t mode, std::int32_t clientWidth)
	{
		switch (mode) {
		case ANCHOR_CENTRED: return (clientWidth - DESIGN_WIDTH) / 2;
		case ANCHOR_RIGHT:
		case ANCHOR_RIGHT_ALT: return clientWidth - DESIGN_WIDTH;
		default: return 0;
		}
	}

	// The getters below read the current client size (`ClientSize`) and the table's
	// anchor mode.

	// Screen x of the left console panel: the shift itself; the middle and right panels
	// follow at the left and left + middle widths.
	static std::int32_t PanelOriginX();
	static std::int32_t MiddlePanelX();
	static std::int32_t RightPanelX();
	// Screen y of the three console panels: client height - panel height.
	static std::int32_t PanelY();
	// Screen x of an element: its design x plus the shift when the element is a centred
	// x, else its design value unchanged (fixed meters, sizes).
	static std::int32_t AnchoredX(HudItem item);
	// Screen y of an element: bottom elements add client height - 768, the counter texts
	// client height - 775; every other element keeps its design value.
	static std::int32_t AnchoredY(HudItem item);
	// Screen x of the minimap box (element 38).
	static std::int32_t MinimapX();
	// Screen y of the first row of the stat table (element 33).
	static std::int32_t BottomY();
	// Screen x of button i (from 0) of the one-row skill and command button row.
	static std::int32_t ButtonX(std::int32_t i);
	// Screen x of the chat input line, centred on its own width.
	static std::int32_t ChatLineX();

	// The filled width of the watt bar: full width x watt / maximum, a maximum of 0
	// counting as 1000, clamped to 0..full width.
	static std::int32_t WattBarWidth(std::int32_t watt, std::int32_t maximum);
	// The filled width of a battle gauge of the given full width; 0 while the maximum is
	// not above 0 (the gauge is not drawn then), clamped to 0..full width.
	static std::int32_t GaugeWidth(std::int32_t fullWidth, std::int32_t value, std::int32_t maximum);

	static const std::array<std::int32_t, ITEM_COUNT>& Items();
};
