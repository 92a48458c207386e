#pragma once
// The battle field's three passability layers at fine-cell resolution (frame, region labels,
// terrain blocks and unit counts in one integer per cell), the ".pas" reader that builds
// them, the region labelling and the unit footprints. Portable: no Windows header.
#include <array>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <vector>

class PassabilityField {
public:
	static constexpr std::int32_t LAYER_COUNT = 3;
	// Bits of a cell.
	static constexpr std::int32_t FRAME_BITS = 0xF;
	static constexpr std::int32_t REGION_BITS = 0xF00;
	static constexpr std::int32_t REGION_UNIT = 0x100;
	static constexpr std::int32_t TERRAIN_BLOCK = 0x1000;
	static constexpr std::int32_t STANDING_GROUND = 0x10000;
	static constexpr std::int32_t STANDING_AIR = 0x100000;
	static constexpr std::int32_t MOVING_GROUND = 0x1000000;
	static constexpr std::uint32_t MOVING_AIR = 0x10000000;
	// The region label holds four bits: the 15th region and every later one share label 15,
	// so that labelling never writes into the terrain block bit.
	static constexpr std::int32_t MAX_REGION_LABEL = 15;
	// A unit count holds four bits: a count saturates at 15 and the units beyond are kept
	// aside, so that a crowd never carries into the neighbouring field of the cell.
	static constexpr std::uint32_t MAX_UNIT_COUNT = 15;
	// The largest passability file side in cells: the terrain's own limit (128 x 128 cells),
	// which also keeps the block's size far from 32-bit overflow.
	static constexpr std::uint32_t MAX_FILE_SIDE = 128;
	// Footprint flags of a unit, first match wins.
	static constexpr std::uint32_t FOOTPRINT_PLUS = 0x1000;
	static constexpr std::uint32_t FOOTPRINT_SQUARE = 0x10000;
	static constexpr std::uint32_t FOOTPRINT_DIAMOND = 0x100000;
	static constexpr std::uint32_t FOOTPRINT_LARGE = 0x1000000;

	enum class ReadResult { Read, TooLarge };

	PassabilityField() = default;
	PassabilityField(const PassabilityField&) = delete;
	PassabilityField& operator=(const PassabilityField&) = delete;

	// Frees the layers (pointers null, sizes 0), the region work list and the kept overflow.
	void Release();
	// Builds the layers from an open ".pas" text: sizes, frames, the blocked cells widened for
	// each layer, then the region labels. Unreadable numbers stay 0 (a short file blocks
	// fewer cells; a missing size gives an empty field). A side above MAX_FILE_SIDE is
	// refused before anything is allocated: TooLarge, and the field stays released.
	ReadResult ReadPas(std::FILE* file);
	// Labels the connected free regions of every layer (labels in steps of REGION_UNIT, one
	// counter over the three layers, clamped at MAX_REGION_LABEL).
	void LabelRegions();
	// Adds (add true) or removes the weight (bits 16..31: one or more unit counts) on the three
	// layers around fine cell (x, y), with the footprint chosen by the unit flags; nothing
	// for flags without a footprint. Counts saturate at MAX_UNIT_COUNT; removal first takes
	// back what saturation kept aside, so removing what was added restores every cell.
	void StampFootprint(std::uint32_t unitFlags, std::int32_t x, std::int32_t y, bool add, std::uint32_t weight);

	// Fine-cell size (0 before the first load).
	std::int32_t Width() const { return width; }
	std::int32_t Height() const { return height; }
	// The cells of a layer (0..2), null before a load; row stride Width() + 2 with the frame.
	std::int32_t* Layer(std::int32_t k) { return k >= 0 && k < LAYER_COUNT ? layers[k] : nullptr; }
	const std::int32_t* Layer(std::int32_t k) const { return k >= 0 && k < LAYER_COUNT ? layers[k] : nullptr; }
	// The element count of one layer.
	std::size_t LayerElements() const { return layerElements; }
	// Cell (x, y) of a layer; x and y may be -1 or the size (the frame ring). No check.
	std::int32_t Cell(std::int32_t k, std::int32_t x, std::int32_t y) const
	{
		return layers[k][(y + 1) * (width + 2) + x + 1];
	}
	bool InField(std::int32_t x, std::int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
	// The region label (0..15) of a cell, or -1 when the cell is outside the field or there is
	// no layer; path planning compares two cells only when both give a label.
	std::int32_t RegionAt(std::int32_t k, std::int32_t x, std::int32_t y) const;
	// True when both cells lie in the field and carry the same region label.
	bool SameRegion(std::int32_t k, std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by) const;
	// Regions found by the last labelling, including those clamped to label 15.
	std::int32_t RegionCount() const { return regionCount; }
	// The layer a robot of these unit flags plans on.
	static std::int32_t LayerForUnit(std::uint32_t unitFlags);

private:
	struct RegionPoint {
		std::int32_t x;
		std::int32_t y;
	};
	void Allocate(std::int32_t fineWidth, std::int32_t fineHeight);
	void Grow(std::int32_t* cells, std::int32_t x, std::int32_t y, std::int32_t label);
	void Apply(std::int32_t k, std::int32_t x, std::int32_t y, bool add, std::uint32_t weight);

	std::int32_t width = 0;
	std::int32_t height = 0;
	std::vector<std::int32_t> block;
	std::int32_t* layers[LAYER_COUNT] = {};
	std::size_t layerElements = 0;
	std::vector<RegionPoint> regionSet;  // the labelling's work list
	std::int32_t regionCount = 0;
	// Units beyond MAX_UNIT_COUNT per (layer, element), for each of the four counts.
	std::unordered_map<std::size_t, std::array<std::uint32_t, 4>> overflow;
};

// The battle field's passability layers.
extern PassabilityField FieldPassability;

// The free function the objects call: StampFootprint on FieldPassability.
void StampFootprint(std::uint32_t unitFlags, std::int32_t x, std::int32_t y, bool add, std::uint32_t weight);
