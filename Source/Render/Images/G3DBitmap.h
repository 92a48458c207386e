#pragma once
// One Windows BMP image held in memory as the file stores it (headers, palette and pixel
// rows in one block), with the channel reads and writes, resampling, downscaling and
// rectangle copies that the texture and terrain loaders need.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

struct HsvColor {
	float hue = 0;         // degrees, 0 up to but not including 360
	float saturation = 0;  // 0..1
	float value = 0;       // 0..1
};

// Fills out from three 0..255 channels and returns it.
HsvColor& RgbToHsv(HsvColor& out, std::uint32_t red, std::uint32_t green, std::uint32_t blue);

// Bytes of a pixel area of w x h pixels at a depth, rows padded to 4 bytes.
std::uint32_t BmpImageSize(std::uint32_t width, std::uint32_t height, std::uint32_t bits);

class G3DBitmap {
public:
	static constexpr std::uint32_t FILE_HEADER_SIZE = 14;
	static constexpr std::uint32_t INFO_HEADER_SIZE = 40;
	static constexpr std::uint32_t MAX_SIDE = 32768;  // far beyond any texture; keeps sizes in 32 bits

	G3DBitmap() = default;
	~G3DBitmap() { Free(); }
	G3DBitmap(const G3DBitmap&) = delete;
	G3DBitmap& operator=(const G3DBitmap&) = delete;

	// Reads a CP949 data-file path; flip non-zero puts the top row at row 0.
	bool Load(const char* path, std::int32_t flip);
	// Reads a UTF-16 data-file path with the rows bottom-up as stored.
	bool LoadW(const wchar_t* path);
	// Reads from an open file and closes it. Fails, leaving the bitmap freed, for a file
	// that is not a BMP or whose headers do not fit the file.
	bool ReadBMP(std::FILE* file, std::int32_t flip);
	void Free();

	// One channel 0..255 of pixel (x, y); 255 at depths other than 8, 16, 24 and 32.
	// Coordinates are not checked: callers stay inside the image.
	std::uint32_t GetRed(std::uint32_t x, std::uint32_t y) const;
	std::uint32_t GetGreen(std::uint32_t x, std::uint32_t y) const;
	std::uint32_t GetBlue(std::uint32_t x, std::uint32_t y) const;
	void SetPixel(std::uint32_t x, std::uint32_t y, std::uint32_t red, std::uint32_t green, std::uint32_t blue);

	// This bitmap becomes a blank w x h image in the source's format (another bitmap).
	bool CreateLike(const G3DBitmap& source, std::uint32_t w, std::uint32_t h);
	bool ResampleFrom(const G3DBitmap& source, std::uint32_t w, std::uint32_t h);
	// Reduced by 2 to the power n in each direction.
	bool DownscaleFrom(const G3DBitmap& source, std::uint32_t n);
	// The w x h region at (x, y) of the source into the top-left corner of this bitmap.
	bool CopyRect(const G3DBitmap& source, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h);

	std::uint32_t GetStride() const;
	// The pixel area's size, or 0 when the header's image-size field is 0.
	std::uint32_t GetImageSize() const;
	std::uint32_t BitCount() const;
	// The pixel rows without their padding to 4 bytes.
	std::vector<std::uint8_t> PackedRows() const;
	std::uint32_t Compression() const;
	std::uint32_t ColoursUsed() const;
	bool HasPixels() const { return pixels != nullptr; }

	std::uint8_t* info = nullptr;
	std::uint8_t* infoHeader = nullptr;
	std::uint8_t* palette = nullptr;  // 4-byte entries: blue, green, red, reserved
	std::uint8_t* pixels = nullptr;
	std::uint32_t colourCount = 0;
	std::unique_ptr<std::uint8_t[]> block;
	std::int32_t flipRows = 1;
	std::uint32_t width = 0;
	std::uint32_t height = 0;
	std::uint32_t blockSize = 0;
	std::uint8_t fileHeader[FILE_HEADER_SIZE] = {};

private:
	void SetPointers();
	std::uint32_t PixelOffset() const;  // bfOffBits - 14: where the pixels start in the block
	const std::uint8_t* PixelAt(std::uint32_t x, std::uint32_t y) const;
	std::uint32_t Channel(std::uint32_t x, std::uint32_t y, int channel) const;
};
