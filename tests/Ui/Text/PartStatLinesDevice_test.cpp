// The stat lines on the real device: where the line boxes land (two columns 82 apart, rows
// 18 apart, comparison lines on a row of their own, lines without values left out), that
// records of other kinds draw nothing, and where the part type's label goes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Core/Data/TextTable.h"
#include "Render/Render2DTestSupport.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Text/PartStatLines.h"

namespace {

constexpr std::uint32_t BOX_COLOUR = 0x506464F0;

struct Box {
	std::int32_t x;
	std::int32_t y;
	std::int32_t width;
	std::int32_t height;
	bool operator==(const Box& other) const
	{
		return x == other.x && y == other.y && width == other.width && height == other.height;
	}
};

void PrintTo(const Box& b, std::ostream* out)
{
	*out << "(" << b.x << ", " << b.y << ", " << b.width << " x " << b.height << ")";
}

class PartStatLinesDevice : public Render2DTest {
protected:
	void TearDown() override
	{
		LoadTextTable("");
		// The slots point into this renderer's cache, which goes with it.
		UiSpriteSet.Reset();
		Render2DTest::TearDown();
	}

	// Fills the client's text table from lines of "slot TAB text".
	void LoadTextTable(const std::string& lines)
	{
		WriteFileBytes("zttext.dat", std::vector<std::uint8_t>(lines.begin(), lines.end()));
		std::FILE* stream = std::fopen("zttext.dat", "rt");
		ASSERT_NE(stream, nullptr);
		GameTextTable.Read(stream);
		std::fclose(stream);
	}

	// A box of the line colour away from the lines, to learn what a filled box reads back as.
	void DrawReferenceBox() { renderer->DrawRectI(900, 700, 960, 713, BOX_COLOUR, true, false, 2); }
	std::uint32_t ReferenceColour() const { return At(905, 705); }

	// Every filled box of the reference colour: its top-left pixel has the clear colour to
	// its left and above; its width runs along its top row and its height down its left
	// column until the clear colour (the texts stay inside the boxes).
	std::vector<Box> FindBoxes(std::uint32_t colour, std::int32_t x0, std::int32_t y0, std::int32_t x1,
		std::int32_t y1) const
	{
		std::vector<Box> boxes;
		for (std::int32_t y = y0; y < y1; ++y) {
			for (std::int32_t x = x0; x < x1; ++x) {
				if (At(x, y) != colour || At(x - 1, y) != CLEAR_RGB || At(x, y - 1) != CLEAR_RGB)
					continue;
				Box box{x, y, 0, 0};
				while (At(x + box.width, y) != CLEAR_RGB)
					++box.width;
				while (At(x, y + box.height) != CLEAR_RGB)
					++box.height;
				boxes.push_back(box);
			}
		}
		return boxes;
	}

	std::int32_t CountNotClear(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const
	{
		std::int32_t n = 0;
		for (std::int32_t y = y0; y < y1; ++y) {
			for (std::int32_t x = x0; x < x1; ++x)
				n += At(x, y) != CLEAR_RGB ? 1 : 0;
		}
		return n;
	}

	// Pixels whose green clearly outweighs red and blue: the type label's colour.
	std::int32_t CountGreen(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const
	{
		std::int32_t n = 0;
		for (std::int32_t y = y0; y < y1; ++y) {
			for (std::int32_t x = x0; x < x1; ++x) {
				const std::uint32_t p = At(x, y);
				const std::int32_t r = static_cast<std::int32_t>((p >> 16) & 0xFF);
				const std::int32_t g = static_cast<std::int32_t>((p >> 8) & 0xFF);
				const std::int32_t b = static_cast<std::int32_t>(p & 0xFF);
				n += g > r + 60 && g > b + 60 ? 1 : 0;
			}
		}
		return n;
	}
};

// A kind ' ' table that walks every placement rule once.
const PartStatDescriptor WALK_LINES[] = {
	{11, ItemField::LevelReq, ItemField::None, PartStatMode::Plain},      // left
	{7, ItemField::S1, ItemField::None, PartStatMode::Plain},             // right, then a new row
	{6, ItemField::S2, ItemField::None, PartStatMode::Plain},             // left
	{9, ItemField::BaseValue, ItemField::Watt, PartStatMode::Comparison}, // ends the half row
	{4, ItemField::A1, ItemField::Hp, PartStatMode::Comparison},          // both 0: left out
	{12, ItemField::None, ItemField::Ac, PartStatMode::Signed},           // left
	{13, ItemField::S3, ItemField::None, PartStatMode::Plain},            // both 0: left out
	{5, ItemField::A3, ItemField::None, PartStatMode::SplitSign},         // right
	{0, ItemField::B2, ItemField::Damage, PartStatMode::Comparison},      // after a full row
	{3, ItemField::B1, ItemField::None, PartStatMode::Plain},             // left
};

ItemRecord WalkRecord(std::int32_t kind)
{
	ItemRecord record;
	record.Set(ItemField::Kind, kind);
	record.Set(ItemField::LevelReq, 5);
	record.Set(ItemField::S1, 6);
	record.Set(ItemField::S2, 7);
	record.Set(ItemField::BaseValue, 20);
	record.Set(ItemField::Ac, 3);
	record.Set(ItemField::A3, 2);
	record.Set(ItemField::B2, 9);
	record.Set(ItemField::Damage, 4);
	record.Set(ItemField::B1, 1);
	return record;
}

PartStatDescriptorTable TableOf(std::span<const PartStatDescriptor> lines)
{
	PartStatDescriptorTable table;
	for (auto& kind : table.kinds)
		kind = lines;
	return table;
}

TEST_F(PartStatLinesDevice, LinesFillTwoColumnsWithFullWidthLinesOnRowsOfTheirOwn)
{
	const PartStatDescriptorTable table = TableOf(WALK_LINES);
	const PartTypeLabelTable labels{};
	DrawReferenceBox();
	DrawPartStatLines(100, 100, WalkRecord(32), table, labels);
	Finish();
	const std::uint32_t colour = ReferenceColour();
	ASSERT_NE(colour, CLEAR_RGB);
	const std::vector<Box> expected = {
		{96, 84, 77, 13},    // row 1: left
		{178, 84, 77, 13},   //        right
		{96, 102, 77, 13},   // row 2: left only, the comparison line moves on
		{96, 120, 158, 13},  // row 3: full width
		{96, 138, 77, 13},   // row 4: left
		{178, 138, 77, 13},  //        right
		{96, 156, 158, 13},  // row 5: full width straight after a full row
		{96, 174, 77, 13},   // row 6: left
	};
	EXPECT_EQ(FindBoxes(colour, 1, 1, 880, 690), expected);
	// Nothing but the boxes and their texts: no label without a part type.
	EXPECT_EQ(CountNotClear(0, 0, 1024, 80), 0);
	EXPECT_EQ(CountNotClear(0, 192, 880, 690), 0);
}

TEST_F(PartStatLinesDevice, RecordsOfOtherKindsDrawNothing)
{
	const PartStatDescriptorTable table = TableOf(WALK_LINES);
	PartTypeLabelTable labels{};
	for (auto& row : labels.labels) {
		for (auto& label : row)
			label = kr::RangeW(L"HHHH");
	}
	LoadTextTable("924\t\\v\n");
	for (const std::int32_t kind : {0, 31, 36, 65, -32}) {
		ItemRecord record = WalkRecord(kind);
		record.Set(ItemField::Rune, 74);
		DrawPartStatLines(100, 100, record, table, labels);
	}
	// A record whose every line has both values 0 and no part type draws nothing either.
	ItemRecord empty;
	empty.Set(ItemField::Kind, 33);
	DrawPartStatLines(100, 400, empty, table, labels);
	Finish();
	EXPECT_EQ(CountNotClear(0, 0, 1024, 768), 0);
}

TEST_F(PartStatLinesDevice, ThePartTypeLabelGoesUnderTheLastRowInGreen)
{
	const PartStatDescriptor oneLine[] = {{11, ItemField::LevelReq, ItemField::None, PartStatMode::Plain}};
	const PartStatDescriptorTable table = TableOf(oneLine);
	PartTypeLabelTable labels{};
	labels.labels[1][1] = kr::RangeW(L"HHHH");   // part type 75 on a '!' part
	labels.labels[1][3] = kr::RangeW(L"HHHH");   // the same on a '#' item: never shown
	labels.labels[11][0] = kr::RangeW(L"HHHH");  // part type 12 on a ' ' part
	LoadTextTable("924\t\\v\n");
	struct Case {
		std::int32_t kind;
		std::int32_t partType;
		std::int32_t y;
	};
	// Each record draws its line at (96, y - 16) and, when it has a label, the label at
	// (105, y + 18 - 4): the one left-column line leaves the row open.
	const Case cases[] = {{33, 75, 100}, {32, 12, 200}, {35, 75, 300}, {33, 13, 400}, {33, 0, 500}};
	for (const Case& c : cases) {
		ItemRecord record;
		record.Set(ItemField::Kind, c.kind);
		record.Set(ItemField::Rune, c.partType);
		record.Set(ItemField::LevelReq, 1);
		DrawPartStatLines(100, c.y, record, table, labels);
	}
	Finish();
	for (const Case& c : cases) {
		SCOPED_TRACE(c.y);
		const bool shown = c.kind != 35 && PartTypeLabelIndex(c.partType) >= 0;
		const std::int32_t baseline = c.y + 18 - 4;
		// Font 0 is 12 pixels high: the label's glyphs sit above its baseline.
		const std::int32_t green = CountGreen(100, baseline - 14, 160, baseline + 3);
		if (shown)
			EXPECT_GT(green, 10);
		else
			EXPECT_EQ(CountNotClear(90, baseline - 14, 200, baseline + 3), 0);
		// Nothing strays left of the line start.
		EXPECT_EQ(CountNotClear(60, c.y - 20, 95, c.y + 20), 0);
	}
}

TEST_F(PartStatLinesDevice, ARowIsItsBoxWithTheLabelFrameAtItsCorner)
{
	// "mark.bmp" as 8 frames of 4 x 4 in a row: white, with frame 3 red.
	G3DTexture* marks = MakeSheet("mark.bmp", 32, 4, 0xFFFFFFFF);
	ASSERT_NE(marks, nullptr);
	marks->Fill(0xFFFF0000, 12, 0, 4, 4);
	struct FrameRect frames[8];
	for (std::uint32_t i = 0; i < 8; ++i)
		frames[i] = {4 * i, 0, 4, 4};
	marks->SetFrames(8, frames);
	UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::Mark)] = marks;

	const ItemRecord record{};
	DrawReferenceBox();
	DrawPartStatRow(100, 100, 3, 0, 0, record, PartStatMode::Signed);      // no second value: box and label
	DrawPartStatRow(100, 200, 2, 0, 0, record, PartStatMode::Comparison);  // full width, no texts
	DrawPartStatRow(100, 300, -1, 0, 0, record, PartStatMode::Signed);     // no such frame
	DrawPartStatRow(100, 400, 8, 0, 0, record, PartStatMode::Signed);      // past the table
	Finish();
	const std::uint32_t colour = ReferenceColour();
	// The label covers the box's corner, so each box is found by its first row under it.
	const std::vector<Box> expected = {{100, 100, 77, 13}, {100, 200, 158, 13}, {100, 300, 77, 13},
		{100, 400, 77, 13}};
	std::vector<Box> found;
	for (const std::int32_t y : {100, 200, 300, 400}) {
		Box box{100, y, 0, 0};
		while (At(box.x + box.width, y + 6) != CLEAR_RGB)
			++box.width;
		while (At(box.x + 10, y + box.height) != CLEAR_RGB)
			++box.height;
		found.push_back(box);
		EXPECT_EQ(At(box.x + 10, y + 6), colour) << y;
	}
	EXPECT_EQ(found, expected);
	// Frame 3 is red and frame 2 white, both drawn at alpha 240 over the box.
	const std::uint32_t red = At(101, 101);
	EXPECT_GT((red >> 16) & 0xFF, 0xD0u);
	EXPECT_LT((red >> 8) & 0xFF, 0x30u);
	const std::uint32_t white = At(101, 201);
	EXPECT_GT((white >> 8) & 0xFF, 0xD0u);
	EXPECT_NE(white, 0xFFFFFFu);  // blended, not opaque
	EXPECT_EQ(At(101, 301), colour);
	EXPECT_EQ(At(101, 401), colour);
}

}  // namespace
