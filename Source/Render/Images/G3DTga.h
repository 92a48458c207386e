#pragma once
// A Truevision TGA image read into memory as top-down rows of raw pixels, with the crop,
// shrink, raw pixel access, palette expansion and 16-bit conversion that the texture
// loader and the tiled pictures need.
#include <cstdint>
#include <string>
#include <vector>

// Copies count pixels of bytesPerPixelMinusOne + 1 bytes; with mirror set, source pixel i
// goes to destination position count - 1 - i with its bytes in the same order.
void CopyPixelRow(std::uint8_t* dst, const std::uint8_t* src, std::uint32_t count, bool mirror,
	std::uint32_t bytesPerPixelMinusOne);

class G3DTga {
public:
	static constexpr std::uint32_t HEADER_SIZE = 18;
	static constexpr std::uint32_t RAW_PALETTE_SIZE = 768;
	static constexpr std::uint32_t PALETTE_SIZE = 1024;
	static constexpr size_t MAX_NAME = 255;

	G3DTga() = default;
	~G3DTga() { Free(); }
	G3DTga(const G3DTga&) = delete;
	G3DTga& operator=(const G3DTga&) = delete;

	// Reads a TGA file, first as given, then through the data-file lookup. Fails, leaving
	// the image empty, for unsupported types and depths and for truncated data.
	bool Load(const char* path);
	// dst becomes the w x h region of src at (x, y); x and y below 0 are taken as 0 and
	// the size is cut at src's edges.
	static bool Crop(G3DTga& dst, const G3DTga& src, std::int32_t x, std::int32_t y, std::int32_t w,
		std::int32_t h, bool keepName);
	// Shrinks the image in place to w x h, nearest neighbour; never enlarges.
	bool Resize(std::int32_t w, std::int32_t h);
	std::uint8_t* GetPixelPtr(std::int32_t x, std::int32_t y);
	std::uint32_t GetPixel(std::int32_t x, std::int32_t y) const;
	void SetPixel(std::int32_t x, std::int32_t y, std::uint32_t value);
	bool ExpandPalette();
	bool ConvertTo16From24();
	bool ConvertTo16From32();
	void Free();

	std::uint32_t Width() const { return header[12] | header[13] << 8; }
	std::uint32_t Height() const { return header[14] | header[15] << 8; }
	std::uint32_t BitsPerPixel() const { return header[16]; }
	std::uint32_t BytesPerPixel() const { return header[16] / 8; }
	std::uint32_t ImageType() const { return header[2]; }
	std::uint32_t Descriptor() const { return header[17]; }

	std::uint8_t header[HEADER_SIZE] = {};
	std::string name;
	std::vector<std::uint8_t> pixels;
	std::vector<std::uint8_t> rawPalette;  // 256 entries of blue, green, red (8-bit images)
	std::vector<std::uint8_t> palette;     // 256 entries of blue, green, red, 1

private:
	void SetSize(std::uint32_t w, std::uint32_t h);
	size_t Offset(std::int32_t x, std::int32_t y) const;
};
