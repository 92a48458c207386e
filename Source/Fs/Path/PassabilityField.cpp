#include "Fs/Path/PassabilityField.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

PassabilityField FieldPassability;

namespace {

// One formatted read of count "%ud" numbers, as the C library's scanf reads them: white
// space may stand before a number, an optional sign, the digits, then the letter d. The
// first number that cannot be read ends the read and leaves its values untouched; the
// character that stopped it stays in the stream for the next read. Overlong numbers
// saturate instead of wrapping, so a hostile size can only ever come out too large.
void ScanNumbers(std::FILE* file, std::uint32_t* out, int count)
{
	for (int i = 0; i < count; ++i) {
		int c = std::getc(file);
		while (c != EOF && std::isspace(static_cast<unsigned char>(c)))
			c = std::getc(file);
		bool negative = false;
		if (c == '+' || c == '-') {
			negative = c == '-';
			c = std::getc(file);
		}
		if (c == EOF || !std::isdigit(static_cast<unsigned char>(c))) {
			if (c != EOF)
				std::ungetc(c, file);
			return;
		}
		std::uint64_t value = 0;
		while (c != EOF && std::isdigit(static_cast<unsigned char>(c))) {
			value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(c - '0'), 0xFFFFFFFFull);
			c = std::getc(file);
		}
		out[i] = negative ? static_cast<std::uint32_t>(0u - static_cast<std::uint32_t>(value)) : static_cast<std::uint32_t>(value);
		if (c != 'd') {
			if (c != EOF)
				std::ungetc(c, file);
			return;
		}
	}
}

// The clearance shapes: offsets within which a blocked or occupied fine cell blocks a layer.
bool InShape(std::int32_t layer, std::int32_t dx, std::int32_t dy)
{
	const std::int32_t ax = std::abs(dx);
	const std::int32_t ay = std::abs(dy);
	switch (layer) {
	case 0: return ax + ay <= 1;      // the plus
	case 1: return ax <= 1 && ay <= 1;  // the 3 x 3 square
	default: return ax + ay <= 2;     // the diamond of radius 2
	}
}
constexpr std::int32_t SHAPE_REACH[PassabilityField::LAYER_COUNT] = {1, 1, 2};
// Frame depth per layer: the outer ring plus one (two on the largest layer) rings of the field.
constexpr std::int32_t FRAME_DEPTH[PassabilityField::LAYER_COUNT] = {2, 2, 3};

}  // namespace

void PassabilityField::Release()
{
	std::vector<std::int32_t>().swap(block);
	for (auto& layer : layers)
		layer = nullptr;
	width = 0;
	height = 0;
	layerElements = 0;
	regionSet.clear();
	regionCount = 0;
	overflow.clear();
}

void PassabilityField::Allocate(std::int32_t fineWidth, std::int32_t fineHeight)
{
	layerElements = static_cast<std::size_t>(fineWidth + 2) * static_cast<std::size_t>(fineHeight + 2);
	block.assign(layerElements * LAYER_COUNT, 0);
	for (std::int32_t k = 0; k < LAYER_COUNT; ++k)
		layers[k] = block.data() + static_cast<std::size_t>(k) * layerElements;
	width = fineWidth;
	height = fineHeight;
}

PassabilityField::ReadResult PassabilityField::ReadPas(std::FILE* file)
{
	Release();
	// Sizes first; an unreadable one stays 0.
	std::uint32_t size[2] = {0, 0};
	ScanNumbers(file, size, 2);
	if (size[0] > MAX_FILE_SIDE || size[1] > MAX_FILE_SIDE)
		return ReadResult::TooLarge;
	const auto fileWidth = static_cast<std::int32_t>(size[0]);
	const auto fileHeight = static_cast<std::int32_t>(size[1]);
	Allocate(3 * fileWidth, 3 * fileHeight);

	// Frames: 1 on the outer ring and the field's outermost rings.
	const std::int32_t stride = width + 2;
	for (std::int32_t k = 0; k < LAYER_COUNT; ++k) {
		for (std::int32_t ey = 0; ey < height + 2; ++ey) {
			for (std::int32_t ex = 0; ex < stride; ++ex) {
				const std::int32_t edge = std::min({ex, ey, width + 1 - ex, height + 1 - ey});
				if (edge < FRAME_DEPTH[k])
					layers[k][ey * stride + ex] = 1;
			}
		}
	}

	// The blocked cells, each widened by the layer's clearance.
	for (std::int32_t i = 0; i < fileHeight; ++i) {
		for (std::int32_t j = 0; j < fileWidth; ++j) {
			std::uint32_t numbers[4] = {0, 0, 0, 0};
			ScanNumbers(file, numbers, 4);
			if (numbers[3] == 0)
				continue;
			for (std::int32_t k = 0; k < LAYER_COUNT; ++k) {
				const std::int32_t reach = SHAPE_REACH[k];
				for (std::int32_t y = 3 * i - reach; y <= 3 * i + 2 + reach; ++y) {
					for (std::int32_t x = 3 * j - reach; x <= 3 * j + 2 + reach; ++x) {
						if (!InField(x, y))
							continue;
						// Nearest fine cell of the 3 x 3 block.
						const std::int32_t nx = std::clamp(x, 3 * j, 3 * j + 2);
						const std::int32_t ny = std::clamp(y, 3 * i, 3 * i + 2);
						if (InShape(k, x - nx, y - ny))
							layers[k][(y + 1) * stride + x + 1] |= TERRAIN_BLOCK;
					}
				}
			}
		}
	}
	LabelRegions();
	return ReadResult::Read;
}

void PassabilityField::Grow(std::int32_t* cells, std::int32_t x, std::int32_t y, std::int32_t label)
{
	// A flood over the 8-connected free cells; the set is the work list of members whose
	// neighbours are still to be looked at.
	const std::int32_t stride = width + 2;
	regionSet.clear();
	regionSet.push_back({x, y});
	while (!regionSet.empty()) {
		const RegionPoint member = regionSet.back();
		regionSet.pop_back();
		for (std::int32_t nx = member.x - 1; nx <= member.x + 1; ++nx) {
			for (std::int32_t ny = member.y - 1; ny <= member.y + 1; ++ny) {
				if (!InField(nx, ny))
					continue;
				std::int32_t& cell = cells[(ny + 1) * stride + nx + 1];
				if (cell != 0)
					continue;
				cell |= label;
				regionSet.push_back({nx, ny});
			}
		}
	}
}

void PassabilityField::LabelRegions()
{
	regionCount = 0;
	if (layers[0] == nullptr)
		return;
	const std::int32_t stride = width + 2;
	for (std::int32_t x = 0; x < width; ++x) {
		for (std::int32_t y = 0; y < height; ++y) {
			for (std::int32_t k = 0; k < LAYER_COUNT; ++k) {
				std::int32_t* cells = layers[k];
				std::int32_t& cell = cells[(y + 1) * stride + x + 1];
				if (cell != 0)
					continue;
				++regionCount;
				const std::int32_t label = std::min(regionCount, MAX_REGION_LABEL) * REGION_UNIT;
				cell = label;
				Grow(cells, x, y, label);
			}
		}
	}
	regionSet.clear();
}

std::int32_t PassabilityField::RegionAt(std::int32_t k, std::int32_t x, std::int32_t y) const
{
	const std::int32_t* cells = Layer(k);
	if (cells == nullptr || !InField(x, y))
		return -1;
	return (Cell(k, x, y) & REGION_BITS) / REGION_UNIT;
}

bool PassabilityField::SameRegion(std::int32_t k, std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by) const
{
	const std::int32_t a = RegionAt(k, ax, ay);
	return a >= 0 && a == RegionAt(k, bx, by);
}

std::int32_t PassabilityField::LayerForUnit(std::uint32_t unitFlags)
{
	if ((unitFlags & FOOTPRINT_PLUS) != 0)
		return 0;
	if ((unitFlags & FOOTPRINT_SQUARE) != 0)
		return 1;
	if ((unitFlags & FOOTPRINT_DIAMOND) != 0)
		return 2;
	return 0;
}

void PassabilityField::Apply(std::int32_t k, std::int32_t x, std::int32_t y, bool add, std::uint32_t weight)
{
	const std::size_t element = static_cast<std::size_t>((y + 1) * (width + 2) + x + 1);
	auto cell = static_cast<std::uint32_t>(layers[k][element]);
	const std::size_t key = static_cast<std::size_t>(k) * layerElements + element;
	for (std::uint32_t field = 0; field < 4; ++field) {
		const std::uint32_t shift = 16 + 4 * field;
		const std::uint32_t amount = (weight >> shift) & 0xF;
		if (amount == 0)
			continue;
		const std::uint32_t count = (cell >> shift) & 0xF;
		std::uint32_t next = count;
		if (add) {
			const std::uint32_t total = count + amount;
			next = std::min(total, MAX_UNIT_COUNT);
			if (total > next)
				overflow[key][field] += total - next;
		} else {
			std::uint32_t left = amount;
			const auto kept = overflow.find(key);
			if (kept != overflow.end()) {
				const std::uint32_t back = std::min(left, kept->second[field]);
				kept->second[field] -= back;
				left -= back;
				if (kept->second == std::array<std::uint32_t, 4>{})
					overflow.erase(kept);
			}
			// A removal of more than was ever added stops at 0 rather than borrowing.
			next = count - std::min(left, count);
		}
		cell = (cell & ~(0xFu << shift)) | (next << shift);
	}
	layers[k][element] = static_cast<std::int32_t>(cell);
}

void PassabilityField::StampFootprint(std::uint32_t unitFlags, std::int32_t x, std::int32_t y, bool add, std::uint32_t weight)
{
	// The mask: its side and whether it is cut to a diamond (|u| + |v| <= side / 2).
	std::int32_t side = 0;
	bool diamond = false;
	if ((unitFlags & FOOTPRINT_PLUS) != 0) {
		side = 3;
		diamond = true;
	} else if ((unitFlags & FOOTPRINT_SQUARE) != 0) {
		side = 3;
	} else if ((unitFlags & FOOTPRINT_DIAMOND) != 0) {
		side = 5;
		diamond = true;
	} else if ((unitFlags & FOOTPRINT_LARGE) != 0) {
		side = 7;
	}
	// The farthest a footprint reaches: half the mask and the widest layer shape. A cell
	// farther off the field touches nothing (and its sums could overflow).
	constexpr std::int32_t REACH = 3 + 2;
	if (side == 0 || x < -REACH || y < -REACH || x >= width + REACH || y >= height + REACH)
		return;
	const std::int32_t half = side / 2;
	for (std::int32_t u = -half; u <= half; ++u) {
		for (std::int32_t v = -half; v <= half; ++v) {
			if (diamond && std::abs(u) + std::abs(v) > half)
				continue;
			const std::int32_t cx = x + u;
			const std::int32_t cy = y + v;
			for (std::int32_t k = 0; k < LAYER_COUNT; ++k) {
				if (layers[k] == nullptr)
					continue;
				const std::int32_t reach = SHAPE_REACH[k];
				for (std::int32_t ty = cy - reach; ty <= cy + reach; ++ty) {
					for (std::int32_t tx = cx - reach; tx <= cx + reach; ++tx) {
						if (InShape(k, tx - cx, ty - cy) && InField(tx, ty))
							Apply(k, tx, ty, add, weight);
					}
				}
			}
		}
	}
}

void StampFootprint(std::uint32_t unitFlags, std::int32_t x, std::int32_t y, bool add, std::uint32_t weight)
{
	FieldPassability.StampFootprint(unitFlags, x, y, add, weight);
}
