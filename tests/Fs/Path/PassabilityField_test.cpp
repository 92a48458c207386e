// The passability layers read from ".pas" files: their sizes and frames, the clearance of
// blocked cells on each layer, region labels and their clamp, footprints with saturating unit
// counts, and files that are cut short, malformed or declare sizes beyond the terrain's.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "Fs/Path/PathTestSupport.h"

namespace {

using path_test::ReadGrid;
using path_test::ReadPasBytes;
using path_test::Snapshot;

std::vector<std::string> Free(int w, int h) { return std::vector<std::string>(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.')); }

std::int32_t CountBits(const PassabilityField& field, std::int32_t k, std::int32_t bits)
{
	std::int32_t count = 0;
	for (std::int32_t y = 0; y < field.Height(); ++y)
		for (std::int32_t x = 0; x < field.Width(); ++x)
			count += (field.Cell(k, x, y) & bits) != 0 ? 1 : 0;
	return count;
}

TEST(PassabilityField, LayersHaveTheFileSizeTimesThreeAndFramesOfTheirDepth)
{
	testing_support::TempFolder folder;
	PassabilityField field;
	ReadGrid(field, Free(4, 3));
	ASSERT_EQ(field.Width(), 12);
	ASSERT_EQ(field.Height(), 9);
	EXPECT_EQ(field.LayerElements(), std::size_t{14 * 11});
	const std::int32_t depths[3] = {2, 2, 3};
	for (std::int32_t k = 0; k < 3; ++k) {
		SCOPED_TRACE(k);
		ASSERT_NE(field.Layer(k), nullptr);
		for (std::int32_t y = -1; y <= field.Height(); ++y) {
			for (std::int32_t x = -1; x <= field.Width(); ++x) {
				const std::int32_t edge = std::min({x + 1, y + 1, field.Width() - x, field.Height() - y});
				const std::int32_t frame = field.Cell(k, x, y) & PassabilityField::FRAME_BITS;
				EXPECT_EQ(frame, edge < depths[k] ? 1 : 0) << x << "," << y;
			}
		}
	}
	// The layers are consecutive parts of one block.
	EXPECT_EQ(field.Layer(1), field.Layer(0) + field.LayerElements());
	EXPECT_EQ(field.Layer(2), field.Layer(1) + field.LayerElements());
}

TEST(PassabilityField, OneBlockedCellBlocksTheBlockWidenedByEachLayersShape)
{
	testing_support::TempFolder folder;
	PassabilityField field;
	ReadGrid(field, {".....", ".....", "..#..", ".....", "....."});
	EXPECT_EQ(CountBits(field, 0, PassabilityField::TERRAIN_BLOCK), 21);
	EXPECT_EQ(CountBits(field, 1, PassabilityField::TERRAIN_BLOCK), 25);
	EXPECT_EQ(CountBits(field, 2, PassabilityField::TERRAIN_BLOCK), 37);
	// The block is fine cells 6..8; the plus reaches 5 and 9 only beside the block's sides.
	EXPECT_NE(field.Cell(0, 5, 7) & PassabilityField::TERRAIN_BLOCK, 0);
	EXPECT_EQ(field.Cell(0, 5, 5) & PassabilityField::TERRAIN_BLOCK, 0);
	EXPECT_NE(field.Cell(1, 5, 5) & PassabilityField::TERRAIN_BLOCK, 0);
	EXPECT_NE(field.Cell(2, 4, 7) & PassabilityField::TERRAIN_BLOCK, 0);
	EXPECT_EQ(field.Cell(2, 4, 5) & PassabilityField::TERRAIN_BLOCK, 0);
}

TEST(PassabilityField, BlocksAtTheEdgeWriteNothingOutsideTheField)
{
	testing_support::TempFolder folder;
	PassabilityField field;
	ReadGrid(field, {"#..", "...", "..#"});
	for (std::int32_t k = 0; k < 3; ++k)
		for (std::int32_t i = -1; i <= field.Width(); ++i)
			for (std::int32_t edge : {-1, field.Height()}) {
				EXPECT_EQ(field.Cell(k, i, edge), 1);
				EXPECT_EQ(field.Cell(k, edge, i), 1);
			}
}

TEST(PassabilityField, RegionsAreLabelledInCellOrderLayerByLayer)
{
	testing_support::TempFolder folder;
	PassabilityField field;
	ReadGrid(field, {"..#..", "..#..", "..#.."});
	// Left of the wall: layer 0 and 1 free from x = 1, layer 2 from x = 2; right of it:
	// layers 0 and 1 from x = 10, layer 2 from x = 11.
	EXPECT_EQ(field.RegionAt(0, 1, 2), 1);
	EXPECT_EQ(field.RegionAt(1, 1, 2), 2);
	EXPECT_EQ(field.RegionAt(2, 2, 3), 3);
	EXPECT_EQ(field.RegionAt(0, 10, 2), 4);
	EXPECT_EQ(field.RegionAt(1, 10, 2), 5);
	EXPECT_EQ(field.RegionAt(2, 11, 3), 6);
	EXPECT_EQ(field.RegionCount(), 6);
	EXPECT_EQ(field.Cell(0, 1, 1) & PassabilityField::REGION_BITS, 0x100);
	// Every free cell of a side shares its label (8-connected).
	EXPECT_EQ(field.RegionAt(0, 4, 7), 1);
	EXPECT_EQ(field.RegionAt(0, 13, 7), 4);
	EXPECT_TRUE(field.SameRegion(0, 1, 1, 4, 7));
	EXPECT_FALSE(field.SameRegion(0, 1, 1, 13, 7));
	// Blocked and frame cells carry no label.
	EXPECT_EQ(field.RegionAt(0, 7, 4), 0);
	EXPECT_EQ(field.RegionAt(0, 0, 0), 0);
}

TEST(PassabilityField, RegionQueriesRefuseCellsOutsideTheField)
{
	testing_support::TempFolder folder;
	PassabilityField field;
	EXPECT_EQ(field.RegionAt(0, 0, 0), -1);  // no layers yet
	ReadGrid(field, Free(3, 3));
	for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {9, 0}, {0, 9}, {-100000, 5}, {5, 2000000000}})
		EXPECT_EQ(field.RegionAt(0, x, y), -1) << x << "," << y;
	EXPECT_EQ(field.RegionAt(3, 4, 4), -1);
	EXPECT_FALSE(field.SameRegion(0, 4, 4, 9, 4));
	EXPECT_FALSE(field.SameRegion(0, -1, 4, -1, 4));
	EXPECT_TRUE(field.SameRegion(0, 4, 4, 5, 5));
}

TEST(PassabilityField, RegionsBeyondFifteenShareTheLastLabelAndNeverTouchTheBlockBit)
{
	testing_support::TempFolder folder;
	PassabilityField field;
	// 21 free columns: on layers 0 and 1 each leaves its middle fine column free, a region of
	// its own on each; the diamond of layer 2 closes them.
	std::string row;
	for (int j = 0; j < 41; ++j)
		row += j % 2 == 0 ? '.' : '#';
	ReadGrid(field, {row, row, row});
	EXPECT_EQ(field.RegionCount(), 42);
	for (int j = 0; j < 41; j += 2) {
		SCOPED_TRACE(j);
		EXPECT_EQ(field.RegionAt(0, 3 * j + 1, 4), std::min(j + 1, 15));
		EXPECT_EQ(field.RegionAt(1, 3 * j + 1, 4), std::min(j + 2, 15));
		EXPECT_EQ(field.RegionAt(2, 3 * j + 1, 4), 0);
	}
	std::int32_t blocked = 0;
	for (std::int32_t k = 0; k < 3; ++k)
		for (std::int32_t y = 0; y < field.Height(); ++y)
			for (std::int32_t x = 0; x < field.Width(); ++x) {
				const std::int32_t cell = field.Cell(k, x, y);
				if ((cell & PassabilityField::REGION_BITS) != 0) {
					EXPECT_EQ(cell & PassabilityField::TERRAIN_BLOCK, 0) << k << ":" << x << "," << y;
				}
				blocked += (cell & 0xF000) == PassabilityField::TERRAIN_BLOCK ? 1 : 0;
				EXPECT_EQ(cell & 0xE000, 0);
			}
	EXPECT_GT(blocked, 0);
}

TEST(PassabilityField, StampingAndRemovingAFootprintRestoresEveryCell)
{
	testing_support::TempFolder folder;
	PassabilityField field;
	ReadGrid(field, {"....", ".#..", "....", "...."});
	const auto before = Snapshot(field);
	struct Case {
		std::uint32_t flags;
		std::int32_t x, y;
		std::uint32_t weight;
	};
	for (const Case& c : {Case{0x1000, 6, 6, 0x10000}, Case{0x10000, 0, 0, 0x100000}, Case{0x100000, 11, 11, 0x1000000},
			 Case{0x1000000, 2, 9, 0x10000000u}, Case{0x1000 | 0x1000000, 6, 6, 0x10000}}) {
		SCOPED_TRACE(c.flags);
		field.StampFootprint(c.flags, c.x, c.y, true, c.weight);
		EXPECT_NE(Snapshot(field), before);
		field.StampFootprint(c.flags, c.x, c.y, false, c.weight);
		EXPECT_EQ(Snapshot(field), before);
	}
	// Flags without a footprint change nothing, nor do cells far off the field.
	field.StampFootprint(0x11, 6, 6, true, 0x10000);
	EXPECT_EQ(Snapshot(field), before);
	for (auto [x, y] : {std::pair{-6, 0}, {0, 17}, {2147483647, 2147483647}, {-2147483647 - 1, 5}})
		field.StampFootprint(0x1000000, x, y, true, 0x10000);
	EXPECT_EQ(Snapshot(field), before);
	// A footprint beside the field reaches in.
	field.StampFootprint(0x1000000, -3, 5, true, 0x10000);
	EXPECT_NE(Snapshot(field), before);
	field.StampFootprint(0x1000000, -3, 5, false, 0x10000);
	EXPECT_EQ(Snapshot(field), before);
}

TEST(PassabilityField, OverlappingMaskCellsCountOnceEach)
{
	testing_support::TempFolder folder;
	PassabilityField field;
	ReadGrid(field, Free(5, 5));
	field.StampFootprint(0x1000, 7, 7, true, PassabilityField::STANDING_GROUND);
	// The plus mask's five cells each widen by the plus on layer 0: the centre gets all five.
	EXPECT_EQ((field.Cell(0, 7, 7) >> 16) & 0xF, 5);
	EXPECT_EQ((field.Cell(0, 9, 7) >> 16) & 0xF, 1);
	EXPECT_EQ((field.Cell(0, 8, 8) >> 16) & 0xF, 2);
	EXPECT_EQ((field.Cell(0, 10, 7) >> 16) & 0xF, 0);
	// Layer 1's square: the centre is in all five squares; layer 2's diamond reaches 3 cells.
	EXPECT_EQ((field.Cell(1, 7, 7) >> 16) & 0xF, 5);
	EXPECT_EQ((field.Cell(2, 10, 7) >> 16) & 0xF, 1);
	EXPECT_EQ((field.Cell(2, 11, 7) >> 16) & 0xF, 0);
}

TEST(PassabilityField, CrowdedCellsSaturateWithoutSpillingAndRemovalUndoesExactly)
{
	testing_support::TempFolder folder;
	PassabilityField field;
	ReadGrid(field, Free(5, 5));
	const auto before = Snapshot(field);
	for (std::uint32_t weight : {0x10000u, 0x100000u, 0x1000000u, 0x10000000u}) {
		SCOPED_TRACE(weight);
		const int shift = weight == 0x10000u ? 16 : weight == 0x100000u ? 20 : weight == 0x1000000u ? 24 : 28;
		for (int i = 0; i < 20; ++i)
			field.StampFootprint(0x1000, 7, 7, true, weight);
		const auto centre = static_cast<std::uint32_t>(field.Cell(0, 7, 7));
		EXPECT_EQ((centre >> shift) & 0xF, 15u);
		// Nothing else of the cell moved: region, block and the other counts.
		EXPECT_EQ(centre & ~(0xFu << shift), static_cast<std::uint32_t>(before[static_cast<std::size_t>(8 * 17 + 8)]));
		for (int i = 0; i < 19; ++i)
			field.StampFootprint(0x1000, 7, 7, false, weight);
		EXPECT_EQ((static_cast<std::uint32_t>(field.Cell(0, 7, 7)) >> shift) & 0xF, 5u);
		field.StampFootprint(0x1000, 7, 7, false, weight);
		EXPECT_EQ(Snapshot(field), before);
	}
	// A removal of what was never added leaves the counts at 0.
	field.StampFootprint(0x1000, 7, 7, false, 0x10000);
	EXPECT_EQ(Snapshot(field), before);
}

TEST(PassabilityField, ShortOrMalformedFilesLeaveUnreadNumbersAtZero)
{
	testing_support::TempFolder folder;
	struct Case {
		const char* name;
		std::string bytes;
		std::int32_t width, height;
		std::int32_t blockedOnLayer1;
	};
	const Case cases[] = {
		{"empty", "", 0, 0, 0},
		{"width only", "2d", 6, 0, 0},
		{"no d after the width", "2 2d 0d0d0d1d", 6, 0, 0},
		{"cut after the first cell", "2d 2d\n0d 0d 0d 1d", 6, 6, 25 - 5 - 5 + 1},
		{"cut inside the first cell", "2d 2d\n0d 0d 0d", 6, 6, 0},
		{"letter in the first cell", "2d 2d\n0d 0d 0d xd 0d 0d 0d 1d", 6, 6, 0},
		{"no white space", "2d2d0d0d0d1d0d0d0d0d0d0d0d0d0d0d0d1d", 6, 6, 28},
		{"tabs and line ends", "2d\t2d\r\n 0d\t0d 0d 0d\r\n0d 0d 0d 0d 0d 0d 0d 0d 0d 0d 0d 7d", 6, 6, 16},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		PassabilityField field;
		ASSERT_EQ(ReadPasBytes(field, c.bytes), PassabilityField::ReadResult::Read);
		EXPECT_EQ(field.Width(), c.width);
		EXPECT_EQ(field.Height(), c.height);
		ASSERT_NE(field.Layer(0), nullptr);
		EXPECT_EQ(field.LayerElements(), static_cast<std::size_t>((c.width + 2) * (c.height + 2)));
		EXPECT_EQ(CountBits(field, 1, PassabilityField::TERRAIN_BLOCK), c.blockedOnLayer1);
	}
}

TEST(PassabilityField, SizesBeyondTheTerrainsAreRefusedBeforeAllocating)
{
	testing_support::TempFolder folder;
	const char* refused[] = {"129d 1d", "1d 129d", "4294967295d 4294967295d", "99999999999999999999d 1d", "-1d 1d",
		"1431655766d 3d"};
	for (const char* bytes : refused) {
		SCOPED_TRACE(bytes);
		PassabilityField field;
		ReadGrid(field, Free(2, 2));  // an earlier field is released as well
		EXPECT_EQ(ReadPasBytes(field, bytes), PassabilityField::ReadResult::TooLarge);
		EXPECT_EQ(field.Width(), 0);
		EXPECT_EQ(field.Height(), 0);
		EXPECT_EQ(field.Layer(0), nullptr);
		EXPECT_EQ(field.LayerElements(), 0u);
	}
	PassabilityField largest;
	EXPECT_EQ(ReadPasBytes(largest, "128d 128d"), PassabilityField::ReadResult::Read);
	EXPECT_EQ(largest.Width(), 384);
	EXPECT_EQ(largest.Height(), 384);
	EXPECT_EQ(largest.RegionAt(0, 200, 200), 1);
}

TEST(PassabilityField, LayerForUnitTakesTheFirstFootprintFlag)
{
	EXPECT_EQ(PassabilityField::LayerForUnit(0x1000), 0);
	EXPECT_EQ(PassabilityField::LayerForUnit(0x10000 | 0x100000), 1);
	EXPECT_EQ(PassabilityField::LayerForUnit(0x100000), 2);
	EXPECT_EQ(PassabilityField::LayerForUnit(0x1000000), 0);
	EXPECT_EQ(PassabilityField::LayerForUnit(0x11), 0);
}

TEST(PasWriter, MatchesThePythonWritersSample)
{
	const std::string python = testing_support::ReadBytes(std::string(PAS_PYTHON_FILES) + "/sample.pas");
	ASSERT_FALSE(python.empty());
	EXPECT_EQ(pas_writer::Pas(pas_writer::Sample()), python);
	EXPECT_EQ(python.substr(0, 6), "4d 3d\n");
}

TEST(PasWriter, DemoMapHasTheLakeAndTheWallWithItsGap)
{
	testing_support::TempFolder folder;
	const std::string demo = testing_support::ReadBytes(std::string(PAS_PYTHON_FILES) + "/demo.pas");
	PassabilityField field;
	ASSERT_EQ(ReadPasBytes(field, demo), PassabilityField::ReadResult::Read);
	ASSERT_EQ(field.Width(), 48);
	// The lake's middle (cell 8, 8), the wall in cell row 4, the gap at columns 12 and 13.
	EXPECT_NE(field.Cell(0, 25, 25) & PassabilityField::TERRAIN_BLOCK, 0);
	EXPECT_NE(field.Cell(0, 4, 13) & PassabilityField::TERRAIN_BLOCK, 0);
	EXPECT_NE(field.Cell(0, 34, 13) & PassabilityField::TERRAIN_BLOCK, 0);
	EXPECT_EQ(field.Cell(0, 38, 13) & PassabilityField::TERRAIN_BLOCK, 0);
	// The gap joins both sides of the wall into one region.
	EXPECT_TRUE(field.SameRegion(0, 5, 5, 40, 40));
}

}  // namespace
