#pragma once
// A picture larger than one texture may be (screen backgrounds, result pages), cut into
// at most 4 columns by 3 rows of power-of-two tiles and drawn side by side at its own
// size. The tiles are owned here, outside the texture cache, and sample by point.
#include <cstdint>
#include <string>

class G3DTexture;

// The largest power of two not above n, but at most the device's maximum texture side.
std::uint32_t LargestPow2AtMost(std::uint32_t n);
// The smallest power of two greater than n.
std::uint32_t SmallestPow2Above(std::uint32_t n);

class G3DTiledPicture {
public:
	static constexpr int MAX_COLUMNS = 4;
	static constexpr int MAX_ROWS = 3;
	static constexpr int MAX_TILES = MAX_COLUMNS * MAX_ROWS;
	static constexpr std::uint32_t SQUARE_TILE = 256;
	static constexpr size_t MAX_NAME = 254;
	static constexpr size_t MESSAGE_LIMIT = 300;

	struct TileRect {
		std::int32_t x0 = 0;
		std::int32_t y0 = 0;
		std::int32_t x1 = 0;
		std::int32_t y1 = 0;
	};

	G3DTiledPicture() = default;
	~G3DTiledPicture() { Clear(); }
	G3DTiledPicture(const G3DTiledPicture&) = delete;
	G3DTiledPicture& operator=(const G3DTiledPicture&) = delete;

	// Frees every tile and zeroes the layout.
	void Clear();
	// Loads a BMP (8, 16, 24 or 32 bits) or TGA picture (CP949 data-file path); false,
	// after the error dialog, when it cannot be read, is too large or a tile fails.
	bool Load(const char* path);
	// Draws the tiles at (x, y) plus the 2D origin; scale 0 draws at scale 1, and x or y
	// of -1 is 0. alpha is 0-255.
	void Draw(std::uint32_t unused1, std::uint32_t unused2, float scaleX, float scaleY, std::uint32_t alpha,
		std::int32_t x, std::int32_t y);

	G3DTexture* tiles[MAX_TILES] = {};
	std::int32_t paddedWidth = 0;
	std::int32_t paddedHeight = 0;
	std::int32_t imageWidth = 0;
	std::int32_t imageHeight = 0;
	std::int32_t tileCount = 0;
	TileRect tileRects[MAX_TILES];
	std::string name;
	// The layout of the last Load: column widths and row heights.
	std::int32_t columnCount = 0;
	std::int32_t rowCount = 0;
	std::uint32_t columnWidths[MAX_COLUMNS] = {};
	std::uint32_t rowHeights[MAX_ROWS] = {};

private:
	// Column widths and row heights for the picture size; false when it is too large.
	bool Layout(std::uint32_t width, std::uint32_t height);
};
