/*
 * Decodes TGA files into a tightly packed buffer, top row first and left to right, and offers
 * pixel access, cropping, shrinking and reduction to 16 bits on it. Load comes first; without
 * pixels the accessors return null or zero, or do nothing. The raw file header stays the record of
 * size and depth: cropping and conversion rewrite its bytes and the pixel addressing reads them
 * back, so header and buffer must change together. Its orientation bits are not updated and
 * describe the file, not the buffer. The file's palette is kept as read until ExpandPalette is
 * called.
 */
#include "Render/Images/G3DTga.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "Render/Images/G3DDataFile.h"

namespace {

constexpr std::uint8_t DESCRIPTOR_RIGHT_TO_LEFT = 0x10;
constexpr std::uint8_t DESCRIPTOR_TOP_DOWN = 0x20;
constexpr std::uint32_t MAX_RUN_PIXELS = 128;  // a run-length packet covers at most this many pixels

// Measures by seeking to the end and back, so reading goes on where it stopped. A failure gives a
// negative result, which Load rejects.
long RemainingBytes(std::FILE* file)
{
	const long here = std::ftell(file);
	if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
		return -1;
	const long end = std::ftell(file);
	std::fseek(file, here, SEEK_SET);
	return end - here;
}

}  // namespace

// The last argument is one less than the pixel size: 2 for 24-bit pixels. Unmirrored rows may
// overlap, but a mirrored copy needs separate buffers, since pixels A B C are written from the far
// end as C B A.
void CopyPixelRow(std::uint8_t* dst, const std::uint8_t* src, std::uint32_t count, bool mirror,
	std::uint32_t bytesPerPixelMinusOne)
{
	const std::uint32_t bytes = bytesPerPixelMinusOne + 1;
	if (!mirror) {
		std::memmove(dst, src, static_cast<size_t>(count) * bytes);
		return;
	}
	for (std::uint32_t i = 0; i < count; ++i)
		std::memcpy(dst + static_cast<size_t>(count - 1 - i) * bytes, src + static_cast<size_t>(i) * bytes, bytes);
}

// Zeroing the header also resets size and depth. Clearing a vector keeps its capacity, hence the
// extra request to give the pixel memory back.
void G3DTga::Free()
{
	std::memset(header, 0, sizeof(header));
	name.clear();
	pixels.clear();
	pixels.shrink_to_fit();
	rawPalette.clear();
	palette.clear();
}

// Stores 16-bit values low byte first: a width of 300 (0x012C) becomes 0x2C, 0x01. Higher bits are
// lost, and the pixel buffer is not resized here.
void G3DTga::SetSize(std::uint32_t w, std::uint32_t h)
{
	header[12] = static_cast<std::uint8_t>(w);
	header[13] = static_cast<std::uint8_t>(w >> 8);
	header[14] = static_cast<std::uint8_t>(h);
	header[15] = static_cast<std::uint8_t>(h >> 8);
}

// Tries an ordinary file first, then the data files. If neither opens, the image already held is
// untouched; any later failure leaves the object empty.
bool G3DTga::Load(const char* path)
{
	if (path == nullptr)
		return false;
	std::FILE* file = RendererOpenFileA(path, "rb");
	if (file == nullptr)
		file = RendererOpenDataFileA(path, "rb");
	if (file == nullptr)
		return false;
	Free();
	auto fail = [&] {
		std::fclose(file);
		Free();
		return false;
	};

	if (std::fread(header, 1, HEADER_SIZE, file) != HEADER_SIZE)
		return fail();
	const std::uint32_t type = ImageType();
	const std::uint32_t bits = BitsPerPixel();
	// Types 1 and 2 are uncompressed palette and true-colour images; 9 and 10 are their run-length
	// forms.
	if (type != 1 && type != 2 && type != 9 && type != 10)
		return fail();
	if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
		return fail();
	// Byte 0 is the length of an optional ID field after the header. Nothing below skips such a
	// field, so only files without one are accepted.
	const std::uint32_t originX = header[8] | header[9] << 8;
	const std::uint32_t originY = header[10] | header[11] << 8;
	if (header[0] != 0 || originX != 0 || originY != 0)
		return fail();

	// The depth, not the image type, decides whether a palette is read. It must be consumed here
	// for the pixel data to start at the right position.
	if (bits == 8) {
		rawPalette.resize(RAW_PALETTE_SIZE);
		if (std::fread(rawPalette.data(), 1, RAW_PALETTE_SIZE, file) != RAW_PALETTE_SIZE)
			return fail();
	}

	const std::uint32_t w = Width();
	const std::uint32_t h = Height();
	const std::uint32_t bytes = bits / 8;
	const unsigned long long pixelBytes = static_cast<unsigned long long>(w) * h * bytes;
	// 65535 x 65535 pixels of 4 bytes do not fit in a 32-bit size.
	if (pixelBytes > std::numeric_limits<size_t>::max())
		return fail();
	const size_t pixelCount = static_cast<size_t>(w) * h;
	// The header's size is checked against what the file can still hold before anything
	// is allocated: raw data needs every byte, a run packet gives at most 128 pixels.
	const long remaining = RemainingBytes(file);
	if (remaining < 0)
		return fail();
	const bool runLength = type == 9 || type == 10;
	// For 1000 pixels of 3 bytes, raw data needs 3000 bytes, while run-length data needs at least
	// 8 packets of 4 bytes, or 32.
	const unsigned long long needed = runLength
		? (pixelCount + MAX_RUN_PIXELS - 1) / MAX_RUN_PIXELS * (1ull + bytes)
		: static_cast<unsigned long long>(pixelCount) * bytes;
	if (needed > static_cast<unsigned long long>(remaining))
		return fail();
	// A run-length file can claim far more pixels than it holds bytes: a size that cannot
	// be allocated is a failed load, not an exception out of the loader.
	try {
		pixels.resize(static_cast<size_t>(pixelBytes));
	} catch (const std::bad_alloc&) {
		return fail();
	} catch (const std::length_error&) {
		return fail();
	}

	if (!runLength) {
		if (std::fread(pixels.data(), 1, pixels.size(), file) != pixels.size())
			return fail();
	} else {
		size_t filled = 0;
		std::uint8_t value[4] = {};
		while (filled < pixelCount) {
			const int packet = std::fgetc(file);
			if (packet == EOF)
				return fail();
			// The high bit marks a run of one repeated value, otherwise literal pixels follow.
			// Both forms cover 1 to 128 pixels: 0x80 and 0x00 mean 1, 0xFF and 0x7F mean 128.
			const size_t count = (packet & 0x80) != 0 ? static_cast<size_t>(packet - 127)
			                                          : static_cast<size_t>(packet + 1);
			// A last packet may claim more pixels than the image has left; the surplus is dropped
			// so that nothing is written past the buffer.
			const size_t kept = count < pixelCount - filled ? count : pixelCount - filled;
			if ((packet & 0x80) != 0) {
				if (std::fread(value, 1, bytes, file) != bytes)
					return fail();
				for (size_t i = 0; i < kept; ++i)
					std::memcpy(pixels.data() + (filled + i) * bytes, value, bytes);
			} else {
				for (size_t i = 0; i < kept; ++i) {
					if (std::fread(pixels.data() + (filled + i) * bytes, 1, bytes, file) != bytes)
						return fail();
				}
			}
			filled += kept;
		}
	}

	// Always top-down, left to right.
	const size_t rowBytes = static_cast<size_t>(w) * bytes;
	std::vector<std::uint8_t> row(rowBytes);
	// A clear bit means the file stores its bottom row first. Rows are swapped in pairs, so with
	// height 5 rows 0 and 4, then 1 and 3 change places and row 2 stays.
	if ((Descriptor() & DESCRIPTOR_TOP_DOWN) == 0 && rowBytes != 0) {
		for (std::uint32_t i = 0; i < h / 2; ++i) {
			std::uint8_t* top = pixels.data() + i * rowBytes;
			std::uint8_t* bottom = pixels.data() + (h - 1 - i) * rowBytes;
			std::memcpy(row.data(), top, rowBytes);
			std::memcpy(top, bottom, rowBytes);
			std::memcpy(bottom, row.data(), rowBytes);
		}
	}
	if ((Descriptor() & DESCRIPTOR_RIGHT_TO_LEFT) != 0 && rowBytes != 0) {
		for (std::uint32_t i = 0; i < h; ++i) {
			std::uint8_t* line = pixels.data() + i * rowBytes;
			std::memcpy(row.data(), line, rowBytes);
			CopyPixelRow(line, row.data(), w, true, bytes - 1);
		}
	}

	name = path;
	std::fclose(file);
	return true;
}

// A negative x or y becomes 0 without reducing the size, then the right and bottom are trimmed:
// from a source 100 wide, x 80 and width 50 give 20 columns. A width or height above the source's
// is refused, not trimmed. dst must be another object because its buffer is overwritten before src
// is read. The palettes of dst are left alone, which lets Resize keep its own.
bool G3DTga::Crop(G3DTga& dst, const G3DTga& src, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
	bool keepName)
{
	const auto srcWidth = static_cast<std::int32_t>(src.Width());
	const auto srcHeight = static_cast<std::int32_t>(src.Height());
	if (src.pixels.empty() || w <= 0 || h <= 0 || srcWidth < w || srcHeight < h || &dst == &src)
		return false;
	if (x < 0)
		x = 0;
	if (y < 0)
		y = 0;
	if (x >= srcWidth || y >= srcHeight)
		return false;
	if (w > srcWidth - x)
		w = srcWidth - x;
	if (h > srcHeight - y)
		h = srcHeight - y;

	const std::uint32_t bytes = src.BytesPerPixel();
	dst.name.clear();
	dst.pixels.assign(static_cast<size_t>(w) * h * bytes, 0);
	std::memcpy(dst.header, src.header, HEADER_SIZE);
	dst.SetSize(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
	for (std::int32_t i = 0; i < h; ++i) {
		std::memcpy(dst.pixels.data() + static_cast<size_t>(i) * w * bytes,
			src.pixels.data() + (static_cast<size_t>(y + i) * srcWidth + x) * bytes, static_cast<size_t>(w) * bytes);
	}
	// Without keepName, "a.tga" becomes "a_part.tga"; a name with no dot before its last three
	// characters stays as it is.
	if (!src.name.empty()) {
		dst.name = src.name.substr(0, MAX_NAME);
		const size_t n = dst.name.size();
		if (!keepName && n > 4 && dst.name[n - 4] == '.')
			dst.name = dst.name.substr(0, n - 4) + "_part.tga";
	}
	return true;
}

// Only shrinks or keeps the size, because the second Crop refuses anything larger and then leaves
// the image unchanged. That Crop serves to set the new header and buffer; its pixels are all
// replaced by nearest-neighbour samples from the copy.
bool G3DTga::Resize(std::int32_t w, std::int32_t h)
{
	if (pixels.empty() || w < 1 || h < 1)
		return false;
	G3DTga copy;
	if (!Crop(copy, *this, 0, 0, static_cast<std::int32_t>(Width()), static_cast<std::int32_t>(Height()), true))
		return false;
	if (!Crop(*this, copy, 0, 0, w, h, true))
		return false;
	const std::uint32_t sourceWidth = copy.Width();
	const std::uint32_t sourceHeight = copy.Height();
	for (std::int32_t y = 0; y < h; ++y) {
		auto row = static_cast<std::uint32_t>(static_cast<float>(sourceHeight) / static_cast<float>(h) * y);
		if (row > sourceHeight - 1)
			row = sourceHeight - 1;
		for (std::int32_t x = 0; x < w; ++x) {
			// Going from 100 columns to 40 gives a step of 2.5, so x 3 reads column 7. The clamp
			// guards against float rounding past the last column.
			auto column = static_cast<std::uint32_t>(static_cast<float>(sourceWidth) / static_cast<float>(w) * x);
			if (column > sourceWidth - 1)
				column = sourceWidth - 1;
			SetPixel(x, y, copy.GetPixel(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row)));
		}
	}
	return true;
}

// Negative coordinates are pulled to 0, but the caller must keep x below the width and y below the
// height.
size_t G3DTga::Offset(std::int32_t x, std::int32_t y) const
{
	if (x < 0)
		x = 0;
	if (y < 0)
		y = 0;
	return (static_cast<size_t>(y) * Width() + static_cast<size_t>(x)) * BytesPerPixel();
}

std::uint8_t* G3DTga::GetPixelPtr(std::int32_t x, std::int32_t y)
{
	if (pixels.empty())
		return nullptr;
	return pixels.data() + Offset(x, y);
}

// The byte order depends on the depth. Bytes 10 20 30 (hex) read as 0x102030 at 24 bits, while 10
// 20 30 40 read as 0x40302010 at 32 bits, so values cannot be passed between images of different
// depth.
std::uint32_t G3DTga::GetPixel(std::int32_t x, std::int32_t y) const
{
	if (pixels.empty())
		return 0;
	const std::uint8_t* p = pixels.data() + Offset(x, y);
	switch (BitsPerPixel()) {
	case 8:
		return p[0];
	case 16:
		return p[0] | p[1] << 8;
	case 24:
		return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
	case 32:
		return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
	default:
		return 0;
	}
}

// Exact inverse of GetPixel at the same depth, which Resize relies on; higher bits of value are
// ignored.
void G3DTga::SetPixel(std::int32_t x, std::int32_t y, std::uint32_t value)
{
	if (pixels.empty())
		return;
	std::uint8_t* p = pixels.data() + Offset(x, y);
	switch (BitsPerPixel()) {
	case 8:
		p[0] = static_cast<std::uint8_t>(value);
		break;
	case 16:
		p[0] = static_cast<std::uint8_t>(value);
		p[1] = static_cast<std::uint8_t>(value >> 8);
		break;
	case 24:
		p[0] = static_cast<std::uint8_t>(value >> 16);
		p[1] = static_cast<std::uint8_t>(value >> 8);
		p[2] = static_cast<std::uint8_t>(value);
		break;
	case 32:
		for (int i = 0; i < 4; ++i)
			p[i] = static_cast<std::uint8_t>(value >> (8 * i));
		break;
	default:
		break;
	}
}

// Widens each 3-byte entry to 4 in the same byte order: entry 2 moves from bytes 6-8 to 8-10, and
// byte 11 becomes 1. Returns false unless Load read a palette, which it does only for 8-bit
// images.
bool G3DTga::ExpandPalette()
{
	if (rawPalette.size() < RAW_PALETTE_SIZE)
		return false;
	palette.assign(PALETTE_SIZE, 0);
	for (std::uint32_t i = 0; i < 256; ++i) {
		palette[i * 4] = rawPalette[i * 3];
		palette[i * 4 + 1] = rawPalette[i * 3 + 1];
		palette[i * 4 + 2] = rawPalette[i * 3 + 2];
		palette[i * 4 + 3] = 1;
	}
	return true;
}

namespace {
// Packs blue, green, red bytes into 5 bits each with bit 15 clear: blue 0, green 128, red 255
// gives 0x7E00, stored as 00 7E. The depth must match, so a second call returns false and changes
// nothing.
bool ConvertTo16(G3DTga& image, std::uint32_t bits)
{
	if (image.BitsPerPixel() != bits || image.Width() == 0 || image.Height() == 0)
		return false;
	const size_t count = static_cast<size_t>(image.Width()) * image.Height();
	const std::uint32_t bytes = bits / 8;
	std::vector<std::uint8_t> words(count * 2);
	for (size_t i = 0; i < count; ++i) {
		const std::uint8_t* p = image.pixels.data() + i * bytes;
		const auto word = static_cast<std::uint16_t>((p[2] >> 3) << 10 | (p[1] >> 3) << 5 | (p[0] >> 3));
		words[i * 2] = static_cast<std::uint8_t>(word);
		words[i * 2 + 1] = static_cast<std::uint8_t>(word >> 8);
	}
	image.pixels.swap(words);
	// The depth byte has to follow the swap, or pixel addressing would still step by the old 3 or
	// 4 bytes.
	image.header[16] = 16;
	return true;
}
}  // namespace

bool G3DTga::ConvertTo16From24()
{
	return ConvertTo16(*this, 24);
}

// The fourth byte of each pixel, its alpha, is discarded.
bool G3DTga::ConvertTo16From32()
{
	return ConvertTo16(*this, 32);
}
