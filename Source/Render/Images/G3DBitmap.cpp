/*
 * Loads a BMP into one block that holds everything behind the 14-byte file header, checks the
 * header fields against that block and then points the palette and pixels into it. Pixel reads and
 * writes work through those pointers, so they need a successful load or CreateLike first.
 * Resampling and downscaling shape this bitmap with CreateLike and then fill it pixel by pixel
 * from the source, while CopyRect writes into a bitmap that already has its size.
 */
#include "Render/Images/G3DBitmap.h"

#include <cstring>
#include <vector>

#include "Render/Images/G3DDataFile.h"

namespace {

// Palette reads index up to 256 entries whatever the file holds: the block gets this much
// zeroed room behind the file's bytes so that a short palette never reads outside it.
constexpr std::uint32_t PALETTE_SLACK = 256 * 4;

std::uint32_t ReadU32(const std::uint8_t* p)
{
	// The top byte is widened before its shift, because a byte promotes to signed int and a shift
	// by 24 could run into the sign bit.
	return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t ReadU16(const std::uint8_t* p)
{
	return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void WriteU32(std::uint8_t* p, std::uint32_t value)
{
	p[0] = static_cast<std::uint8_t>(value);
	p[1] = static_cast<std::uint8_t>(value >> 8);
	p[2] = static_cast<std::uint8_t>(value >> 16);
	p[3] = static_cast<std::uint8_t>(value >> 24);
}

// Info-header field offsets.
constexpr int BI_SIZE = 0;
constexpr int BI_WIDTH = 4;
constexpr int BI_HEIGHT = 8;
constexpr int BI_BIT_COUNT = 14;
constexpr int BI_COMPRESSION = 16;
constexpr int BI_SIZE_IMAGE = 20;
constexpr int BI_CLR_USED = 32;
// File-header field offsets.
constexpr int BF_SIZE = 2;
constexpr int BF_OFF_BITS = 10;

bool KnownDepth(std::uint32_t bits)
{
	// Depths 1 and 4 pass here and load, but Channel answers 255 for them and SetPixel leaves them
	// unchanged.
	return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

HsvColor& RgbToHsv(HsvColor& out, std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
	// 1/255, which brings the channels to 0..1.
	const float scale = 0.003921569f;
	const float r = red * scale;
	const float g = green * scale;
	const float b = blue * scale;
	float largest = r > g ? r : g;
	largest = largest > b ? largest : b;
	float smallest = r < g ? r : g;
	smallest = smallest < b ? smallest : b;
	const float delta = largest - smallest;
	out.value = largest;
	out.saturation = largest != 0 ? delta / largest : 0;
	// Greys and black have no hue; leaving here also keeps a zero delta out of the divisions
	// below.
	if (out.saturation == 0) {
		out.hue = 0;
		return out;
	}
	float hue;
	// The hue is first counted in sixths of the circle, from 0 at red, 2 at green and 4 at blue.
	// Channels 0, 128, 255 give -0.502 + 4 = 3.498, which is about 209.9 degrees.
	if (r == largest)
		hue = (g - b) / delta;
	else if (g == largest)
		hue = (b - r) / delta + 2;
	else
		hue = (r - g) / delta + 4;
	hue *= 60;
	// Red with more blue than green lands below zero: 255, 0, 128 gives about -30.1 degrees,
	// stored as 329.9.
	if (hue < 0)
		hue += 360;
	out.hue = hue;
	return out;
}

std::uint32_t BmpImageSize(std::uint32_t width, std::uint32_t height, std::uint32_t bits)
{
	// Bits round up to whole bytes and the row then to a multiple of 4: 5 pixels at 24 bits take
	// 15 bytes, padded to 16.
	const std::uint32_t rowBytes = (width * bits + 7) / 8;
	return ((rowBytes + 3) & ~3u) * height;
}

bool G3DBitmap::Load(const char* path, std::int32_t flip)
{
	// Freed before the open, since ReadBMP returns on a null file ahead of its own Free; a file
	// that cannot be opened thus leaves no old image behind.
	Free();
	return ReadBMP(RendererOpenDataFileA(path, "rb"), flip);
}

bool G3DBitmap::LoadW(const wchar_t* path)
{
	Free();
	if (path == nullptr || path[0] == 0)
		return false;
	return ReadBMP(RendererOpenDataFileW(path, L"rb"), 0);
}

bool G3DBitmap::ReadBMP(std::FILE* file, std::int32_t flip)
{
	if (file == nullptr)
		return false;
	Free();
	// For failures while the file is still open; refuse, further down, serves once it has been
	// closed.
	auto fail = [&] {
		std::fclose(file);
		Free();
		return false;
	};

	// The bytes 'B' and 'M', read low byte first, make 0x4D42.
	if (std::fread(fileHeader, 1, FILE_HEADER_SIZE, file) != FILE_HEADER_SIZE || ReadU16(fileHeader) != 0x4D42)
		return fail();
	if (std::fseek(file, 0, SEEK_END) != 0)
		return fail();
	const long length = std::ftell(file);
	if (length < static_cast<long>(FILE_HEADER_SIZE + INFO_HEADER_SIZE) || std::fseek(file, FILE_HEADER_SIZE, SEEK_SET) != 0)
		return fail();
	// Sized by the file's real length, not by the size its header states.
	blockSize = static_cast<std::uint32_t>(length) - FILE_HEADER_SIZE;
	block = std::make_unique<std::uint8_t[]>(static_cast<size_t>(blockSize) + PALETTE_SLACK);
	if (std::fread(block.get(), 1, blockSize, file) != blockSize)
		return fail();
	std::fclose(file);
	file = nullptr;

	// Every size, offset and depth comes from the file: check each against the block.
	auto refuse = [&] {
		Free();
		return false;
	};
	// The length check left at least 40 bytes in the block, so these fixed fields can be read
	// before the header's own size is checked.
	const std::uint8_t* header = block.get();
	const std::uint32_t headerSize = ReadU32(header + BI_SIZE);
	const auto signedWidth = static_cast<std::int32_t>(ReadU32(header + BI_WIDTH));
	const auto signedHeight = static_cast<std::int32_t>(ReadU32(header + BI_HEIGHT));
	const std::uint32_t bits = ReadU16(header + BI_BIT_COUNT);
	const std::uint32_t offBits = ReadU32(fileHeader + BF_OFF_BITS);
	if (headerSize < INFO_HEADER_SIZE || headerSize > blockSize)
		return refuse();
	// A negative height, which in a BMP marks rows stored top-down, is refused along with zero
	// sizes.
	if (signedWidth <= 0 || signedHeight <= 0 || signedWidth > static_cast<std::int32_t>(MAX_SIDE)
		|| signedHeight > static_cast<std::int32_t>(MAX_SIDE) || !KnownDepth(bits))
		return refuse();
	// The offset counts from the start of the file and the block begins 14 bytes later; testing
	// the lower bound first keeps the subtraction from wrapping.
	if (offBits < FILE_HEADER_SIZE + headerSize || offBits - FILE_HEADER_SIZE > blockSize)
		return refuse();
	// The height is multiplied in 64 bits: 32768 x 32768 pixels at 32 bits take exactly 2^32
	// bytes, which would wrap to 0 and pass the test.
	const std::uint64_t area = static_cast<std::uint64_t>(
		BmpImageSize(static_cast<std::uint32_t>(signedWidth), 1, bits)) * static_cast<std::uint32_t>(signedHeight);
	if (area > blockSize - (offBits - FILE_HEADER_SIZE))
		return refuse();

	width = static_cast<std::uint32_t>(signedWidth);
	height = static_cast<std::uint32_t>(signedHeight);
	SetPointers();
	// 8 bits give 256. Shifting by 32 would be undefined, so a 32-bit image counts 0.
	colourCount = bits < 32 ? 1u << bits : 0;
	flipRows = flip;

	// Swaps rows from the outside in through a one-row scratch: with height 4, rows 0 and 3, then
	// 1 and 2. A 1-bit image keeps its stored order.
	if (flip != 0 && bits > 1) {
		const std::uint32_t stride = GetStride();
		std::vector<std::uint8_t> scratch(stride);
		for (std::uint32_t i = 0; i < (height + 1) / 2; ++i) {
			std::uint8_t* top = pixels + static_cast<size_t>(i) * stride;
			std::uint8_t* bottom = pixels + static_cast<size_t>(height - 1 - i) * stride;
			std::memcpy(scratch.data(), top, stride);
			std::memcpy(top, bottom, stride);
			std::memcpy(bottom, scratch.data(), stride);
		}
	}
	return true;
}

// The offsets are read from both headers, so those must be in place first, and the pointers must
// be set again whenever the block is replaced.
void G3DBitmap::SetPointers()
{
	info = block.get();
	infoHeader = block.get();
	palette = block.get() + ReadU32(infoHeader + BI_SIZE);
	pixels = block.get() + PixelOffset();
}

std::uint32_t G3DBitmap::PixelOffset() const
{
	return ReadU32(fileHeader + BF_OFF_BITS) - FILE_HEADER_SIZE;
}

void G3DBitmap::Free()
{
	// The pointers into the block are nulled with it, as the null tests in the readers are how a
	// freed bitmap is recognised.
	block.reset();
	info = nullptr;
	infoHeader = nullptr;
	palette = nullptr;
	pixels = nullptr;
	width = 0;
	height = 0;
	blockSize = 0;
	std::memset(fileHeader, 0, sizeof(fileHeader));
}

std::uint32_t G3DBitmap::BitCount() const
{
	// With no image the depth is 0, which makes GetStride 0 too.
	return infoHeader != nullptr ? ReadU16(infoHeader + BI_BIT_COUNT) : 0;
}

std::uint32_t G3DBitmap::Compression() const
{
	return infoHeader != nullptr ? ReadU32(infoHeader + BI_COMPRESSION) : 0;
}

std::uint32_t G3DBitmap::ColoursUsed() const
{
	return infoHeader != nullptr ? ReadU32(infoHeader + BI_CLR_USED) : 0;
}

std::uint32_t G3DBitmap::GetStride() const
{
	return BmpImageSize(width, 1, BitCount());
}

std::uint32_t G3DBitmap::GetImageSize() const
{
	// The header field only decides between 0 and a size; the size itself is computed from the
	// dimensions, whatever value the field holds.
	if (infoHeader == nullptr || ReadU32(infoHeader + BI_SIZE_IMAGE) == 0)
		return 0;
	return BmpImageSize(width, height, BitCount());
}

const std::uint8_t* G3DBitmap::PixelAt(std::uint32_t x, std::uint32_t y) const
{
	return pixels + static_cast<size_t>(y) * GetStride() + static_cast<size_t>(x) * (BitCount() / 8);
}

std::uint32_t G3DBitmap::Channel(std::uint32_t x, std::uint32_t y, int channel) const
{
	// channel: 2 red, 1 green, 0 blue, as the bytes of a palette entry or a pixel
	if (pixels == nullptr)
		return 255;
	const std::uint8_t* p = PixelAt(x, y);
	switch (BitCount()) {
	case 8:
		return palette[p[0] * 4 + channel];
	case 16: {
		const std::uint16_t word = ReadU16(p);
		// Channel 2 sits at bit 10, 1 at bit 5 and 0 at bit 0. The low three bits stay zero, so a
		// full 31 reads as 248, not 255.
		return ((word >> (channel * 5)) & 0x1F) << 3;
	}
	case 24:
	case 32:
		return p[channel];
	default:
		return 255;
	}
}

std::uint32_t G3DBitmap::GetRed(std::uint32_t x, std::uint32_t y) const
{
	return Channel(x, y, 2);
}

std::uint32_t G3DBitmap::GetGreen(std::uint32_t x, std::uint32_t y) const
{
	return Channel(x, y, 1);
}

std::uint32_t G3DBitmap::GetBlue(std::uint32_t x, std::uint32_t y) const
{
	return Channel(x, y, 0);
}

void G3DBitmap::SetPixel(std::uint32_t x, std::uint32_t y, std::uint32_t red, std::uint32_t green,
	std::uint32_t blue)
{
	if (pixels == nullptr)
		return;
	// Without the limit, the narrowing stores below would drop high bits and turn 256 into 0.
	red = red > 255 ? 255 : red;
	green = green > 255 ? 255 : green;
	blue = blue > 255 ? 255 : blue;
	auto* p = const_cast<std::uint8_t*>(PixelAt(x, y));
	switch (BitCount()) {
	case 8: {
		// The used count narrows the search only when it is 1 to 255; 0 means the full 256
		// entries.
		std::uint32_t entries = 256;
		const std::uint32_t used = ColoursUsed();
		if (used != 0 && used < entries)
			entries = used;
		std::uint32_t best = 0;
		// Above the largest possible squared distance, 3 * 255 * 255 = 195075, so entry 0 is taken
		// at first. On a tie the lower index stays.
		std::uint32_t bestDistance = 0x0FFFFFFF;
		for (std::uint32_t i = 0; i < entries; ++i) {
			const std::uint8_t* entry = palette + i * 4;
			const int dr = static_cast<int>(red) - entry[2];
			const int dg = static_cast<int>(green) - entry[1];
			const int db = static_cast<int>(blue) - entry[0];
			const auto distance = static_cast<std::uint32_t>(dr * dr + dg * dg + db * db);
			if (distance == 0) {
				best = i;
				break;
			}
			if (distance < bestDistance) {
				bestDistance = distance;
				best = i;
			}
		}
		p[0] = static_cast<std::uint8_t>(best);
		break;
	}
	case 16: {
		// Each channel loses its low three bits: 255, 128, 0 becomes 31, 16, 0 and the word
		// 0x7E00.
		const auto word = static_cast<std::uint16_t>((red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3));
		p[0] = static_cast<std::uint8_t>(word);
		p[1] = static_cast<std::uint8_t>(word >> 8);
		break;
	}
	case 24:
	case 32:
		// The fourth byte of a 32-bit pixel keeps its old value.
		p[0] = static_cast<std::uint8_t>(blue);
		p[1] = static_cast<std::uint8_t>(green);
		p[2] = static_cast<std::uint8_t>(red);
		break;
	default:
		break;
	}
}

bool G3DBitmap::CreateLike(const G3DBitmap& source, std::uint32_t w, std::uint32_t h)
{
	// All checks come before Free, so a refusal leaves this bitmap as it was. Itself as source is
	// refused because Free would drop the block that is still to be copied.
	if (source.block == nullptr || w == 0 || h == 0 || w > MAX_SIDE || h > MAX_SIDE || source.Compression() != 0
		|| &source == this)
		return false;
	Free();
	width = w;
	height = h;
	colourCount = source.colourCount;
	std::memcpy(fileHeader, source.fileHeader, sizeof(fileHeader));
	flipRows = source.flipRows;
	// Everything ahead of the pixels, headers and palette alike, is copied; the pixels start as
	// zeros because make_unique clears the block.
	const std::uint32_t headerBytes = source.PixelOffset();
	blockSize = BmpImageSize(w, h, source.BitCount()) + headerBytes;
	block = std::make_unique<std::uint8_t[]>(static_cast<size_t>(blockSize) + PALETTE_SLACK);
	std::memcpy(block.get(), source.block.get(), headerBytes);
	// Must follow both header copies, which supply the offsets, and precede the writes below,
	// which go through infoHeader.
	SetPointers();
	WriteU32(infoHeader + BI_WIDTH, w);
	WriteU32(infoHeader + BI_HEIGHT, h);
	// GetImageSize looks at the field just copied, so a 0 in the source stays 0 and any other
	// value is replaced by the new size.
	WriteU32(infoHeader + BI_SIZE_IMAGE, GetImageSize());
	WriteU32(fileHeader + BF_SIZE, blockSize + FILE_HEADER_SIZE);
	return true;
}

bool G3DBitmap::ResampleFrom(const G3DBitmap& source, std::uint32_t w, std::uint32_t h)
{
	if (source.pixels == nullptr || w == 0 || h == 0)
		return false;
	// Source pixels per target pixel, cut down to a whole index: going from width 4 to 8 the step
	// is 0.5 and the columns read are 0, 0, 1, 1, 2, 2, 3, 3.
	const float sx = static_cast<float>(source.width) / static_cast<float>(w);
	const float sy = static_cast<float>(source.height) / static_cast<float>(h);
	if (!CreateLike(source, w, h))
		return false;
	for (std::uint32_t y = 0; y < h; ++y) {
		std::uint32_t row = static_cast<std::uint32_t>(static_cast<float>(y) * sy);
		// Float rounding could carry the product past the last row, and the channel reads do not
		// check coordinates.
		if (row > source.height - 1)
			row = source.height - 1;
		for (std::uint32_t x = 0; x < w; ++x) {
			std::uint32_t column = static_cast<std::uint32_t>(static_cast<float>(x) * sx);
			if (column > source.width - 1)
				column = source.width - 1;
			SetPixel(x, y, source.GetRed(column, row), source.GetGreen(column, row), source.GetBlue(column, row));
		}
	}
	return true;
}

bool G3DBitmap::DownscaleFrom(const G3DBitmap& source, std::uint32_t n)
{
	if (n >= 16)
		return false;
	const std::uint32_t f = 1u << n;
	// Both sides must exceed the factor, so the result has at least one pixel each way; a side
	// equal to the factor is refused.
	if (!(f < source.width) || !(f < source.height) || source.pixels == nullptr)
		return false;
	// The division drops the remainder: a width of 10 with n = 2 gives 2 pixels, and the last two
	// source columns are not read.
	if (!CreateLike(source, source.width / f, source.height / f))
		return false;
	const std::uint32_t area = f * f;
	for (std::uint32_t y = 0; y < height; ++y) {
		for (std::uint32_t x = 0; x < width; ++x) {
			std::uint32_t r = 0;
			std::uint32_t g = 0;
			std::uint32_t b = 0;
			for (std::uint32_t j = 0; j < f; ++j) {
				for (std::uint32_t i = 0; i < f; ++i) {
					r += source.GetRed(x * f + i, y * f + j);
					g += source.GetGreen(x * f + i, y * f + j);
					b += source.GetBlue(x * f + i, y * f + j);
				}
			}
			SetPixel(x, y, (r + f / 2) / area, (g + f / 2) / area, (b + f / 2) / area);
		}
	}
	return true;
}

bool G3DBitmap::CopyRect(const G3DBitmap& source, std::uint32_t x, std::uint32_t y, std::uint32_t w,
	std::uint32_t h)
{
	if (!(x < source.width) || x + w > source.width || !(y < source.height) || y + h > source.height)
		return false;
	// This bitmap may be larger than the region but not smaller, and must already hold pixels.
	if (width == 0 || height == 0 || width < w || height < h || pixels == nullptr || source.pixels == nullptr)
		return false;
	// Both bitmaps have one depth; a differing one would copy rows of the wrong length.
	if (BitCount() != source.BitCount())
		return false;
	const std::uint32_t bytes = BitCount() / 8;
	// Each side steps by its own padded row, as the widths may differ. Only the region's bytes are
	// written and the rest of this image stays.
	const std::uint32_t sourceStride = source.GetStride();
	const std::uint32_t ownStride = GetStride();
	for (std::uint32_t i = 0; i < h; ++i) {
		std::memcpy(pixels + static_cast<size_t>(i) * ownStride,
			source.pixels + static_cast<size_t>(y + i) * sourceStride + static_cast<size_t>(x) * bytes,
			static_cast<size_t>(w) * bytes);
	}
	return true;
}

std::vector<std::uint8_t> G3DBitmap::PackedRows() const
{
	// At 24 bits a width of 3 keeps 9 of the 12 bytes in each stored row, giving the gapless
	// layout that ConvertTexels steps through.
	const std::uint32_t rowBytes = width * (BitCount() / 8);
	const std::uint32_t stride = GetStride();
	std::vector<std::uint8_t> rows(static_cast<size_t>(rowBytes) * height);
	for (std::uint32_t y = 0; y < height; ++y)
		std::memcpy(rows.data() + static_cast<size_t>(y) * rowBytes, pixels + static_cast<size_t>(y) * stride, rowBytes);
	return rows;
}
