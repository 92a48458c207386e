/*
 * Loading works in a fixed order: the picture is read as TGA or BMP, Layout picks column widths
 * and row heights for its size, and Load then cuts one texture per grid cell. Cells are numbered
 * row by row, so tile i, its rectangle and its position in the grid all come from r * columnCount
 * + c. Layout clips the rectangles to imageWidth and imageHeight, which Load therefore sets first.
 * Draw needs nothing but the stored rectangles and tiles. The device limits come from
 * RendererInstance, and without a renderer no layout succeeds.
 */
#include "Render/Images/G3DTiledPicture.h"

#include <windows.h>
#include <d3d9.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Render/Device/G3D.h"
#include "Render/Images/G3DBitmap.h"
#include "Render/Images/G3DDataFile.h"
#include "Render/Device/G3DDevice.h"
#include "Render/Device/G3DMessages.h"
#include "Render/Images/G3DPixelConvert.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Images/G3DTga.h"

namespace {

constexpr std::uint32_t WHITE_RGB = 0xFFFFFF;

std::uint32_t MaxTextureSide()
{
	// A side of 0 stands for no renderer; it makes LargestPow2AtMost return 0 and Layout refuse
	// the picture.
	return RendererInstance != nullptr ? RendererInstance->maxTextureSize : 0;
}

bool SquareOnly()
{
	return RendererInstance != nullptr && RendererInstance->squareOnly;
}

std::uint32_t AspectLimit()
{
	if (RendererInstance == nullptr)
		return 0;
	return G3DDeviceAccess::Of(*RendererInstance).caps.MaxTextureAspectRatio;
}

bool EndsWithTga(const std::string& path)
{
	if (path.size() < 4)
		return false;
	const std::string tail = path.substr(path.size() - 3);
	// Lowers just A to Z, so the result does not depend on the locale and other bytes pass
	// unchanged.
	auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
	return lower(tail[0]) == 't' && lower(tail[1]) == 'g' && lower(tail[2]) == 'a';
}

// A row height kept within the device's texture aspect ratio against every column.
std::uint32_t FitAspect(std::uint32_t height, const std::uint32_t* widths, int columns)
{
	// A ratio of 0 sets no limit and also keeps the divisions below from dividing by zero.
	const std::uint32_t ratio = AspectLimit();
	if (ratio == 0)
		return height;
	for (int c = 0; c < columns; ++c) {
		const std::uint32_t w = widths[c];
		// With ratio 8, a row of 16 under a column of 256 is too flat (8 * 16 = 128) and grows to
		// 32. A row of 256 under a column of 16 is too tall (256 / 8 = 32) and shrinks to 128.
		if (ratio * height < w)
			height = w / ratio;
		if (w < height / ratio)
			height = ratio * w;
	}
	return height;
}


}  // namespace

std::uint32_t LargestPow2AtMost(std::uint32_t n)
{
	// Halves from the top bit until the value fits: 300 gives 256. An n of 0 shifts the bit out
	// and gives 0, which callers treat as failure.
	std::uint32_t power = 0x80000000u;
	while (power != 0 && power > n)
		power >>= 1;
	const std::uint32_t maxSide = MaxTextureSide();
	return power > maxSide ? maxSide : power;
}

std::uint32_t SmallestPow2Above(std::uint32_t n)
{
	// Strictly above n, so 256 gives 512. The second test stops at the top bit, where another
	// shift would give 0 and never end the loop.
	std::uint32_t power = 1;
	while (power <= n && power < 0x80000000u)
		power <<= 1;
	return power;
}

void G3DTiledPicture::Clear()
{
	// Each pointer is nulled after its tile is deleted, so Clear can run again, as it does when
	// the destructor follows a Load. The name is left alone, and the old column widths and row
	// heights stay unread while the counts are 0.
	for (G3DTexture*& tile : tiles) {
		if (tile != nullptr) {
			tile->Release();
			delete tile;
			tile = nullptr;
		}
	}
	for (TileRect& rect : tileRects)
		rect = TileRect{};
	paddedWidth = 0;
	paddedHeight = 0;
	imageWidth = 0;
	imageHeight = 0;
	tileCount = 0;
	columnCount = 0;
	rowCount = 0;
}

bool G3DTiledPicture::Layout(std::uint32_t width, std::uint32_t height)
{
	const std::uint32_t maxSide = MaxTextureSide();
	if (maxSide == 0 || width == 0 || height == 0 || width > MAX_COLUMNS * maxSide || height > MAX_ROWS * maxSide)
		return false;
	const bool square = SquareOnly();

	// Columns from the left, each as wide as a texture allows; a fourth that cannot cover
	// the rest is widened to the power of two above what was left for it.
	columnCount = 0;
	// Signed, because a tile may reach past the picture's edge: with square tiles a width of 300
	// leaves 44 and then -212, which ends the loop after two columns.
	std::int64_t remaining = width;
	std::int64_t beforeLast = remaining;
	while (remaining > 0 && columnCount < MAX_COLUMNS) {
		const std::uint32_t w = square ? SQUARE_TILE : LargestPow2AtMost(static_cast<std::uint32_t>(remaining));
		if (w == 0)
			return false;
		beforeLast = remaining;
		columnWidths[columnCount++] = w;
		remaining -= w;
	}
	// For a width of 1000 on a device allowing 1024, the columns are 512, 256, 128 and 64 with 40
	// left over. The last one had 104 to cover, so it becomes 128 and the padded width is 1024.
	if (remaining > 0)
		columnWidths[MAX_COLUMNS - 1] = square ? SQUARE_TILE : SmallestPow2Above(static_cast<std::uint32_t>(beforeLast));

	// Rows from the top in the same way, kept within the aspect ratio.
	rowCount = 0;
	remaining = height;
	beforeLast = remaining;
	while (remaining > 0 && rowCount < MAX_ROWS) {
		std::uint32_t h = square ? SQUARE_TILE : LargestPow2AtMost(static_cast<std::uint32_t>(remaining));
		if (h == 0)
			return false;
		// Needs the final column widths, so the rows can only be laid out after the columns. The
		// height may change here, so what remains is reduced by the fitted value.
		h = FitAspect(h, columnWidths, columnCount);
		beforeLast = remaining;
		rowHeights[rowCount++] = h;
		remaining -= h;
	}
	if (remaining > 0) {
		const std::uint32_t h = square ? SQUARE_TILE : SmallestPow2Above(static_cast<std::uint32_t>(beforeLast));
		rowHeights[MAX_ROWS - 1] = FitAspect(h, columnWidths, columnCount);
	}

	paddedWidth = 0;
	for (int c = 0; c < columnCount; ++c)
		paddedWidth += static_cast<std::int32_t>(columnWidths[c]);
	paddedHeight = 0;
	for (int r = 0; r < rowCount; ++r)
		paddedHeight += static_cast<std::int32_t>(rowHeights[r]);
	tileCount = columnCount * rowCount;

	// What each tile shows, never beyond the picture: the padding is not drawn.
	std::int32_t y0 = 0;
	for (int r = 0; r < rowCount; ++r) {
		std::int32_t x0 = 0;
		for (int c = 0; c < columnCount; ++c) {
			TileRect& rect = tileRects[r * columnCount + c];
			rect.x0 = x0;
			rect.y0 = y0;
			// In the example of width 1000 the last column starts at 896 and would end at 1024; it
			// is cut at 1000, so 104 of its 128 pixels are shown.
			rect.x1 = std::min<std::int32_t>(x0 + static_cast<std::int32_t>(columnWidths[c]), imageWidth);
			rect.y1 = std::min<std::int32_t>(y0 + static_cast<std::int32_t>(rowHeights[r]), imageHeight);
			x0 += static_cast<std::int32_t>(columnWidths[c]);
		}
		y0 += static_cast<std::int32_t>(rowHeights[r]);
	}
	return true;
}

bool G3DTiledPicture::Load(const char* path)
{
	Clear();
	name.clear();
	if (path == nullptr)
		return false;
	const std::string file = path;
	const bool tga = EndsWithTga(file);

	// Read the picture.
	G3DTga tgaImage;
	G3DBitmap bitmap;
	std::uint32_t width = 0;
	std::uint32_t height = 0;
	std::uint32_t depth = 0;
	if (tga) {
		if (!tgaImage.Load(path)) {
			ShowLoaderMessage(RendererText::FILE_CANNOT_BE_READ, path, MESSAGE_LIMIT);
			return false;
		}
		// A TGA's alpha is dropped: tiles are 16-bit 1-5-5-5.
		if (tgaImage.BitsPerPixel() == 24)
			tgaImage.ConvertTo16From24();
		else if (tgaImage.BitsPerPixel() == 32)
			tgaImage.ConvertTo16From32();
		width = tgaImage.Width();
		height = tgaImage.Height();
		depth = tgaImage.BitsPerPixel();
	} else {
		std::FILE* stream = RendererOpenDataFileA(path, "rb");
		if (stream == nullptr || !bitmap.ReadBMP(stream, 1)) {
			ShowLoaderMessage(RendererText::FILE_CANNOT_BE_READ, path, MESSAGE_LIMIT);
			return false;
		}
		depth = bitmap.BitCount();
		if (depth != 8 && depth != 16 && depth != 24 && depth != 32) {
			ShowLoaderMessage(RendererText::BMP_DEPTH_NOT_SUPPORTED, path, MESSAGE_LIMIT);
			return false;
		}
		width = bitmap.width;
		height = bitmap.height;
	}
	// Set only once the picture has been read; an unreadable file leaves the name empty.
	name = file.substr(0, MAX_NAME);
	imageWidth = static_cast<std::int32_t>(width);
	imageHeight = static_cast<std::int32_t>(height);

	// The tile layout.
	if (!Layout(width, height)) {
		const std::string kept = name;
		Clear();
		name = kept;
		ShowLoaderMessage(RendererText::PICTURE_TOO_LARGE, path, MESSAGE_LIMIT);
		return false;
	}

	// The tile textures.
	G3DBitmap padded;
	// The BMP is first placed at the top left of a canvas of the padded size, so that each tile,
	// edge tiles included, can be cut from it at full texture size.
	if (!tga) {
		if (!padded.CreateLike(bitmap, static_cast<std::uint32_t>(paddedWidth), static_cast<std::uint32_t>(paddedHeight))
			|| !padded.CopyRect(bitmap, 0, 0, width, height))
			return false;
	}
	for (int r = 0; r < rowCount; ++r) {
		for (int c = 0; c < columnCount; ++c) {
			const int i = r * columnCount + c;
			const std::int32_t x0 = tileRects[i].x0;
			const std::int32_t y0 = tileRects[i].y0;
			const std::uint32_t w = columnWidths[c];
			const std::uint32_t h = rowHeights[r];
			auto* tile = new G3DTexture;
			// Stored before it is filled, so that Clear also finds and frees a tile whose creation
			// fails.
			tiles[i] = tile;
			bool made = false;
			if (tga) {
				// Cut straight out of the picture: a tile past its edge fails.
				G3DTga piece;
				if (static_cast<std::uint32_t>(x0) + w <= width && static_cast<std::uint32_t>(y0) + h <= height
					&& G3DTga::Crop(piece, tgaImage, x0, y0, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h),
						false)) {
					made = tile->CreateFromPixels(G3D::KIND_MANAGED, w, h, piece.BitsPerPixel(), piece.pixels.data(),
						nullptr, 0, nullptr, path, TexFormat::REQUEST_RGBA, 0, true);
				}
			} else {
				G3DBitmap piece;
				if (piece.CreateLike(padded, w, h)
					&& piece.CopyRect(padded, static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(y0), w, h)) {
					const std::vector<std::uint8_t> rows = piece.PackedRows();
					made = tile->CreateFromPixels(G3D::KIND_MANAGED, w, h, depth, rows.data(), nullptr, 0, piece.palette,
						nullptr, TexFormat::REQUEST_RGBA, 0, false);
				}
			}
			// Tiles made so far stay owned by this object until the next Load, Clear or the
			// destructor frees them.
			if (!made)
				return false;  // the trace line "G3DTexture::SetData Error.(%s)" is discarded
		}
	}
	return true;
}

void G3DTiledPicture::Draw(std::uint32_t, std::uint32_t, float scaleX, float scaleY, std::uint32_t alpha,
	std::int32_t x, std::int32_t y)
{
	// One zero scale resets both, so a picture is never stretched in one direction only by a
	// missing value.
	if (scaleX == 0 || scaleY == 0) {
		scaleX = 1;
		scaleY = 1;
	}
	if (x == -1)
		x = 0;
	if (y == -1)
		y = 0;
	// Alpha goes into the top byte over white, which leaves the tile's colours as they are: 128
	// gives 0x80FFFFFF.
	const std::uint32_t colour = WHITE_RGB + (alpha << 24);
	for (int i = 0; i < tileCount; ++i) {
		G3DTexture* tile = tiles[i];
		if (tile == nullptr)
			continue;
		const TileRect& rect = tileRects[i];
		// The source size stays in texture pixels while position and target size are scaled. A
		// tile at 512 with scale 0.5 and x 10 starts at 266, where the scaled tile before it ends.
		const auto w = static_cast<float>(rect.x1 - rect.x0);
		const auto h = static_cast<float>(rect.y1 - rect.y0);
		tile->DrawRect(static_cast<float>(rect.x0) * scaleX + static_cast<float>(x),
			static_cast<float>(rect.y0) * scaleY + static_cast<float>(y), 0, 0, w, h, w * scaleX, h * scaleY, colour);
	}
}
