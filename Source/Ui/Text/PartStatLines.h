#pragma once
// The stat lines of a part record on the lab and shop screens: two columns of labelled
// value boxes with full-width comparison lines between them, and the part type's label
// under them. The texts of one line are laid out apart from drawing, so that what a line
// says can be checked without a device.
#include <cstdint>

#include "Screens/Items/ItemRecord.h"
#include "Ui/Text/NumberText.h"

// One text of a stat line: drawn at (line x + dx, line y + 12) in a colour and font.
struct PartStatText {
	std::int32_t dx = 0;
	std::uint32_t colour = 0;
	std::uint32_t font = 0;
	std::uint32_t textSlot = 0;  // non-zero: the GameTextTable slot drawn instead of text
	FixedWString128 text;
};

// What one stat line draws besides its label: the width of its box and its texts in the
// order they are drawn.
struct PartStatRowLayout {
	static constexpr std::uint32_t MAX_TEXTS = 4;
	std::int32_t boxWidth = 0;
	std::uint32_t textCount = 0;
	PartStatText texts[MAX_TEXTS];
};

// The line of a label with its two values; derived and rate are the values a comparison
// line shows after its bonus. Every int32 value lays out within the 128-unit texts.
PartStatRowLayout LayoutPartStatRow(std::int32_t label, std::int32_t value1, std::int32_t value2,
	const ItemRecord& record, PartStatMode mode, std::int32_t derived, std::int32_t rate);
// The same with PartDerivedStat and PartRateStat of the record and label.
PartStatRowLayout LayoutPartStatRow(std::int32_t label, std::int32_t value1, std::int32_t value2,
	const ItemRecord& record, PartStatMode mode);

// One line with its box's top left at (x, y): the box filled in 0x506464F0, the label frame
// of "mark.bmp" at (x, y) and the texts. Nothing without a renderer.
void DrawPartStatRow(std::int32_t x, std::int32_t y, std::int32_t label, std::int32_t value1, std::int32_t value2,
	const ItemRecord& record, PartStatMode mode);

// The lines of a record of kind 32 to 35 from its kind's descriptors, in two columns 82
// pixels apart and rows 18 apart starting with the box tops at y - 16; a descriptor whose
// two values are 0 is left out. Kinds 32 to 34 then show their part type's label. A record
// of any other kind draws nothing.
void DrawPartStatLines(std::int32_t x, std::int32_t y, const ItemRecord& record,
	const PartStatDescriptorTable& descriptors, const PartTypeLabelTable& typeLabels);
