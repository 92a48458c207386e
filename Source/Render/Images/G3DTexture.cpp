/*
 * Loads textures from BMP, TGA and prepared texel files and manages their Direct3D 9 objects.
 * SetData picks LoadTga or LoadBmp, which check the picture, reduce it to the device's limits and
 * hand its pixels to CreateFromPixels. That converts them to a texel form the device supports and
 * passes them to UploadPixels, which creates and fills the device texture; ReadTex has ready
 * texels and goes straight to UploadPixels. The loaders leave their reduction factors in
 * downscaleX and downscaleY, which SetFrames needs afterwards. Activate and ReleaseDeviceTexture
 * share the renderer's record of what is bound.
 */
#include "Render/Images/G3DTexture.h"

#include <windows.h>
#include <d3d9.h>

#include <cstring>

#include "Core/Shell/ErrorDialog.h"
#include "Render/Device/G3D.h"
#include "Render/Images/G3DBitmap.h"
#include "Render/Images/G3DDataFile.h"
#include "Render/Device/G3DDevice.h"
#include "Render/Device/G3DHelpers.h"
#include "Render/Device/G3DMessages.h"
#include "Render/Images/G3DPixelConvert.h"
#include "Render/Images/G3DTga.h"

namespace {

constexpr char TGA_FOLDER[] = "kvaro/common/";
constexpr size_t MAX_PATH_NAME = 254;
constexpr size_t COMPANION_MESSAGE_LIMIT = 1000;
// The downscale factors are kept in 8 bits: a larger reduction is no usable texture.
constexpr std::uint32_t MAX_DOWNSCALE = 255;
// This one picture is drawn pixel for pixel whatever the filtering.
constexpr char UNFILTERED_PICTURE[] = "a_\xB9\xE8\xC6\xB2\xC0\xFC" "1.bmp";  // "a_배틀전1.bmp" in CP949

// Subtracting 1 flips the lowest set bit and those below it, so the AND is 0 only for a single set
// bit: 64 & 63 is 0, while 96 & 95 is 64. Zero is refused separately, which also keeps the
// callers' later divisions by a side valid.
bool IsPowerOfTwo(std::uint32_t n)
{
	return n != 0 && (n & (n - 1)) == 0;
}

bool SupportedDepth(std::uint32_t bits)
{
	return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// True when a name put after a folder could lead out of it: a ".." component, a drive or a
// leading separator. (Neither separator nor ':' occurs inside a CP949 character.)
bool LeavesFolder(const std::string& name)
{
	if (name.empty())
		return false;
	if (name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos)
		return true;
	// Compares whole components, so "a/../b" is caught at its second part while a file called
	// "..b" passes. A name ending in a separator yields a last, empty component and ends the loop.
	for (size_t start = 0;;) {
		const size_t end = name.find_first_of("\\/", start);
		if (name.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
			return true;
		if (end == std::string::npos)
			return false;
		start = end + 1;
	}
}

// The part after the last separator of either kind.
std::string LastPart(const std::string& name)
{
	// A name that ends in a separator gives an empty string, which LoadTga refuses.
	const size_t cut = name.find_last_of("\\/");
	return cut == std::string::npos ? name : name.substr(cut + 1);
}

// Cuts at the last backslash only, so folders joined with '/' stay in the result. A null path
// gives an empty name, and a long one is cut to MAX_NAME.
std::string BaseName(const char* path)
{
	if (path == nullptr)
		return {};
	const char* slash = std::strrchr(path, '\\');
	std::string base = slash != nullptr ? slash + 1 : path;
	if (base.size() > G3DTexture::MAX_NAME)
		base.resize(G3DTexture::MAX_NAME);
	return base;
}


}  // namespace

// Release runs first so that the stage cache forgets this object; then the two neighbours are
// joined to each other. With one neighbour missing, the other simply becomes an end of the chain.
G3DTexture::~G3DTexture()
{
	Release();
	// Leave the team-colour chain whole for the textures that stay.
	if (prevVariant != nullptr)
		prevVariant->nextVariant = nextVariant;
	if (nextVariant != nullptr)
		nextVariant->prevVariant = prevVariant;
}

void G3DTexture::ReleaseDeviceTexture()
{
	// Forget the binding even without a Direct3D texture: a texture that failed to load is
	// still bound by Activate, and a new texture made at the same address after it is
	// deleted must not count as bound already.
	if (RendererInstance != nullptr) {
		for (G3D::StageCache& stage : RendererInstance->stages) {
			if (stage.boundTexture == this)
				stage.boundTexture = nullptr;
		}
	}
	if (texture != nullptr) {
		texture->Release();
		// Cleared so that a second call, as from Release in the destructor, does not release the
		// object twice.
		texture = nullptr;
	}
}

void G3DTexture::Release()
{
	ReleaseDeviceTexture();
	frames.reset();
}

// Everything without a case of its own, A8R8G8B8 included, becomes the 32-bit format.
std::uint32_t G3DTexture::DeviceFormat(std::int32_t internalFormat)
{
	switch (internalFormat) {
	case TexFormat::A1R5G5B5:
		return D3DFMT_A1R5G5B5;
	case TexFormat::A4R4G4B4:
		return D3DFMT_A4R4G4B4;
	case TexFormat::R5G6B5:
		return D3DFMT_R5G6B5;
	case TexFormat::X1R5G5B5:
		return D3DFMT_X1R5G5B5;
	default:
		return D3DFMT_A8R8G8B8;
	}
}

bool G3DTexture::SetData(const char* path, std::uint32_t loadFlags, const char* alphaPath)
{
	if (path == nullptr)
		return false;
	std::string file = path;
	// Without a device only the name is kept.
	if (RendererInstance == nullptr || RendererInstance->maxTextureSize == 0) {
		// The file is not opened here, so true says nothing about whether it exists.
		name = file.substr(0, MAX_PATH_NAME);
		return true;
	}

	const size_t n = file.size();
	// Tests the last three characters without the dot; the length check keeps the pointer inside
	// the string.
	if (n >= 4 && SameNoCase(file.c_str() + (n - 3), "tga"))
		return LoadTga(file, loadFlags, alphaPath);
	// For "a.bmp" the first two characters stay and "tga" follows, giving "a.tga". The alpha path
	// is dropped on this route, as LoadTga would only check that picture and not use it.
	if (n > 4 && FindNoCase(file.c_str(), ".bmp") != nullptr) {
		// A TGA beside a BMP of the same name is preferred.
		const std::string tga = file.substr(0, n - 3) + "tga";
		if (std::FILE* probe = RendererOpenDataFileA(tga.c_str(), "rb")) {
			std::fclose(probe);
			return LoadTga(tga, loadFlags, nullptr);
		}
	}
	return LoadBmp(file, loadFlags, alphaPath);
}

bool G3DTexture::LoadBmp(const std::string& path, std::uint32_t loadFlags, const char* alphaPath)
{
	// SetData calls this only with a renderer whose maxTextureSize is not 0; the dereference here
	// and the divisions by maxSide below depend on it.
	G3D& renderer = *RendererInstance;
	G3DBitmap image;
	// The checks from here to the companion work on local bitmaps only, so a file refused by them
	// leaves the texture as it was.
	if (!image.Load(path.c_str(), 1)) {
		ShowLoaderMessage(RendererText::FILE_CANNOT_BE_READ, path.c_str());
		return false;
	}
	if (!IsPowerOfTwo(image.width) || !IsPowerOfTwo(image.height)) {
		ShowLoaderMessage(RendererText::BMP_SIDE_NOT_POWER_OF_TWO, path.c_str());
		return false;
	}
	if (!SupportedDepth(image.BitCount())) {
		ShowLoaderMessage(RendererText::BMP_DEPTH_NOT_SUPPORTED, path.c_str());
		return false;
	}

	// Alpha companion: ui\a_glow.bmp takes ui\a_glowA.bmp unless another was named.
	std::string companionPath;
	const std::string base = BaseName(path.c_str());
	// An explicit alphaPath wins over the name rule. The prefix is tested on the bare file name,
	// so the folder in front does not matter.
	if (alphaPath == nullptr && base.size() >= 2 && (base[0] == 'a' || base[0] == 'A') && base[1] == '_') {
		const size_t dot = path.find('.');
		if (dot != std::string::npos)
			companionPath = path.substr(0, dot) + "A.bmp";
	} else if (alphaPath != nullptr) {
		companionPath = alphaPath;
	}
	G3DBitmap companion;
	bool hasCompanion = false;
	// A companion that cannot be loaded is no error: the picture is then loaded without alpha. One
	// of another size is reported and ignored as well, because its pixels could not be matched one
	// to one.
	if (!companionPath.empty() && companion.Load(companionPath.c_str(), 1)) {
		if (companion.width != image.width || companion.height != image.height)
			ShowLoaderMessage(RendererText::ALPHA_COMPANION_SIZE, companionPath.c_str(), COMPANION_MESSAGE_LIMIT);
		else
			hasCompanion = true;
	}

	// Size: reduce to what the device takes, by whole factors.
	downscaleX = 1;
	downscaleY = 1;
	const std::uint32_t maxSide = renderer.maxTextureSize;
	if (renderer.squareOnly) {
		// The shorter side, limited by the device, becomes both sides. A 512 x 128 picture with a
		// limit of 256 gives side 128 and the factors 4 and 1, which is why the two axes are kept
		// apart.
		std::uint32_t side = image.width < image.height ? image.width : image.height;
		side = side < maxSide ? side : maxSide;
		// Sides 256 times apart or more: the factor would wrap to 0 and the frame table
		// would be divided by it. Such a load fails as the other unusable factors do.
		if (image.width / side > MAX_DOWNSCALE || image.height / side > MAX_DOWNSCALE)
			return false;
		G3DBitmap square;
		if (!square.ResampleFrom(image, side, side))
			return false;
		downscaleX = static_cast<std::uint8_t>(image.width / side);
		downscaleY = static_cast<std::uint8_t>(image.height / side);
		// The result is copied back into image so that the code after the size step reads the same
		// variable whether or not a reduction took place.
		image.CreateLike(square, side, side);
		image.CopyRect(square, 0, 0, side, side);
		if (hasCompanion) {
			G3DBitmap alphaSquare;
			// The companion must follow the picture to the new size, since the alpha loop below
			// walks both with the same coordinates. If that fails, only the alpha is given up.
			hasCompanion = alphaSquare.ResampleFrom(companion, side, side);
			if (hasCompanion) {
				companion.CreateLike(alphaSquare, side, side);
				companion.CopyRect(alphaSquare, 0, 0, side, side);
			}
		}
	} else if (image.width > maxSide || image.height > maxSide || renderer.modelTextureMark) {
		// The longer side decides. With a limit of 1024, a 2048 x 512 picture gives 2 and 0, so
		// the factor is 2. A picture that fits but comes here through modelTextureMark gives 0 or
		// 1 and is raised to 2, so it is halved all the same.
		std::uint32_t factor = image.width / maxSide > image.height / maxSide ? image.width / maxSide
		                                                                      : image.height / maxSide;
		if (factor < 2)
			factor = 2;
		// DownscaleFrom takes the number of halvings, the base-2 logarithm of the factor: 8
		// becomes 3. Any other factor, such as 16, ends the load.
		std::uint32_t halvings = 0;
		if (factor == 2)
			halvings = 1;
		else if (factor == 4)
			halvings = 2;
		else if (factor == 8)
			halvings = 3;
		else
			return false;
		downscaleX = static_cast<std::uint8_t>(factor);
		downscaleY = static_cast<std::uint8_t>(factor);
		G3DBitmap reduced;
		if (!reduced.DownscaleFrom(image, halvings))
			return false;
		image.CreateLike(reduced, reduced.width, reduced.height);
		image.CopyRect(reduced, 0, 0, reduced.width, reduced.height);
		if (hasCompanion) {
			G3DBitmap alphaReduced;
			if (alphaReduced.DownscaleFrom(companion, halvings)) {
				companion.CreateLike(alphaReduced, alphaReduced.width, alphaReduced.height);
				companion.CopyRect(alphaReduced, 0, 0, alphaReduced.width, alphaReduced.height);
			} else {
				hasCompanion = false;
			}
		}
	}

	// One byte per pixel without row padding, as PixelSource expects. The red channel alone serves
	// as alpha, so the companion is meant to be read as a grey picture.
	std::vector<std::uint8_t> alphaBytes;
	if (hasCompanion) {
		alphaBytes.resize(static_cast<size_t>(image.width) * image.height);
		for (std::uint32_t y = 0; y < image.height; ++y) {
			for (std::uint32_t x = 0; x < image.width; ++x)
				alphaBytes[static_cast<size_t>(y) * image.width + x] = static_cast<std::uint8_t>(companion.GetRed(x, y));
		}
		alphaName = companionPath.substr(0, MAX_NAME);
	}

	// Kept in a local because CreateFromPixels receives a bare pointer; the rows are converted
	// before that call returns. The last argument, false, means that the fourth byte of a 32-bit
	// BMP is not taken as alpha.
	const std::vector<std::uint8_t> rows = image.PackedRows();
	if (!CreateFromPixels(G3D::KIND_MANAGED, image.width, image.height, image.BitCount(), rows.data(),
			hasCompanion ? alphaBytes.data() : nullptr, loadFlags, image.palette, path.c_str(), TexFormat::REQUEST_RGBA,
			0, false))
		return false;  // the trace line "G3DTexture::SetData Error.(%s)" is discarded
	return true;
}

bool G3DTexture::LoadTga(const std::string& path, std::uint32_t loadFlags, const char* alphaPath)
{
	G3D& renderer = *RendererInstance;
	const std::uint32_t maxSide = renderer.maxTextureSize;
	std::uint32_t factor = 1;
	// Runs the same checks and reduction for the picture and for the alpha file. It leaves its
	// result in factor, which each successful call overwrites.
	auto loadOne = [&](G3DTga& image, const std::string& given) {
		// The names come from model files and descriptions: one that would climb out of the
		// common folder is looked for there by its last part instead.
		const std::string name = LeavesFolder(given) ? LastPart(given) : given;
		if (name.empty() || LeavesFolder(name)) {
			ShowLoaderMessage(RendererText::FILE_CANNOT_BE_READ, given.c_str());
			return false;
		}
		const std::string full = TGA_FOLDER + name;
		if (!image.Load(full.c_str())) {
			ShowLoaderMessage(RendererText::FILE_CANNOT_BE_READ, full.c_str());
			return false;
		}
		if (!IsPowerOfTwo(image.Width()) || !IsPowerOfTwo(image.Height())) {
			ShowLoaderMessage(RendererText::TGA_SIDE_NOT_POWER_OF_TWO, full.c_str());
			return false;
		}
		if (!SupportedDepth(image.BitsPerPixel())) {
			ShowLoaderMessage(RendererText::TGA_DEPTH_NOT_SUPPORTED, full.c_str());
			return false;
		}
		if (image.Width() > maxSide || image.Height() > maxSide || renderer.modelTextureMark) {
			// One factor serves both axes, so the proportions stay. A 4096 x 1024 picture with a
			// limit of 1024 gives 4 and 1, takes 4 and becomes 1024 x 256. Factors here need not
			// be 2, 4 or 8 as in LoadBmp, but must fit the 8-bit members.
			factor = image.Width() / maxSide > image.Height() / maxSide ? image.Width() / maxSide
			                                                            : image.Height() / maxSide;
			if (factor < 2)
				factor = 2;
			if (factor > MAX_DOWNSCALE)
				return false;
			if (!image.Resize(static_cast<std::int32_t>(image.Width() / factor),
					static_cast<std::int32_t>(image.Height() / factor)))
				return false;
		} else {
			factor = 1;
		}
		return true;
	};

	G3DTga image;
	if (!loadOne(image, path))
		return false;
	// Saved now, because checking the alpha file below may set factor to another value.
	const std::uint32_t imageFactor = factor;
	if (alphaPath != nullptr) {
		// Checked like the image; its pixels are not used.
		G3DTga alpha;
		if (!loadOne(alpha, alphaPath))
			return false;
	}
	// Stored only once both files have passed, so a refused load keeps the factors of the texture
	// already there.
	downscaleX = static_cast<std::uint8_t>(imageFactor);
	downscaleY = static_cast<std::uint8_t>(imageFactor);
	// Has to precede the call below, whose arguments read the depth, pixels and palette as they
	// stand after the expansion.
	if (image.BitsPerPixel() == 8)
		image.ExpandPalette();
	return CreateFromPixels(G3D::KIND_MANAGED, image.Width(), image.Height(), image.BitsPerPixel(),
		image.pixels.data(), nullptr, loadFlags, image.palette.empty() ? nullptr : image.palette.data(), path.c_str(),
		TexFormat::REQUEST_RGBA, 0, true);
}

// Reads two 32-bit sides and then up to three blocks, each led by its byte count and holding the
// same picture in another texel form. The result is false only for a null file; one that ends
// early or has impossible sizes gives true with texture left null, since Release has already run.
bool G3DTexture::ReadTex(std::FILE* file)
{
	if (file == nullptr)
		return false;
	Release();
	auto readU32 = [&](std::uint32_t& value) {
		std::uint8_t bytes[4];
		if (std::fread(bytes, 1, 4, file) != 4)
			return false;
		// Assembled byte by byte, so the value is little-endian on any host. The top byte is
		// widened to unsigned first, because shifting 128 or more by 24 would not fit a signed
		// int.
		value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
		return true;
	};
	// Measures by seeking to the end and returning, so the read position is unchanged for the
	// caller. When the position or the end cannot be found the answer is 0, and any block size
	// above 0 is then refused.
	auto remaining = [&]() -> unsigned long long {
		const long here = std::ftell(file);
		if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
			return 0;
		const long end = std::ftell(file);
		std::fseek(file, here, SEEK_SET);
		return end > here ? static_cast<unsigned long long>(end - here) : 0;
	};

	std::uint32_t w = 0;
	std::uint32_t h = 0;
	if (!readU32(w) || !readU32(h))
		return true;
	// An index into the arrays below, and also the number of blocks to skip. Without a renderer,
	// or with neither 16-bit form, the third block is read.
	int wanted = 2;  // block 1: 1-5-5-5; block 2: 4-4-4-4; block 3: 8888
	if (RendererInstance != nullptr && RendererInstance->supports1555)
		wanted = 0;
	else if (RendererInstance != nullptr && RendererInstance->supports4444)
		wanted = 1;
	static constexpr std::int32_t FORMATS[3] = {TexFormat::A1R5G5B5, TexFormat::A4R4G4B4, TexFormat::A8R8G8B8};
	static constexpr std::uint32_t TYPES[3] = {TexFormat::TYPE_5551, TexFormat::TYPE_4444, TexFormat::TYPE_BYTES};

	std::vector<std::uint8_t> block;
	for (int i = 0; i <= wanted; ++i) {
		std::uint32_t size = 0;
		// The sizes come from the file: each is checked against what the file still holds.
		if (!readU32(size) || size > remaining())
			return true;
		// Blocks before the wanted one are stepped over unread; with wanted at 1, the first is
		// skipped and the second loaded.
		if (i < wanted) {
			std::fseek(file, static_cast<long>(size), SEEK_CUR);
			continue;
		}
		block.resize(size);
		if (size != 0 && std::fread(block.data(), 1, size, file) != size)
			return true;
	}
	width = w;
	height = h;
	internalFormat = FORMATS[wanted];
	pixelFormat = TexFormat::REQUEST_RGBA;
	pixelType = TYPES[wanted];
	// w x h x texel bytes must fit in the block; compared by division, since the sizes come
	// from the file and their product can overflow.
	const size_t texels = block.size() / BytesPerTexel(internalFormat);
	// The zero test on w comes first because the last test divides by it. A 256 x 256 picture of
	// 2-byte texels needs 131072 bytes: texels is then 65536, and 65536 / 256 just allows h = 256.
	if (w == 0 || h == 0 || w > texels || h > texels / w)
		return true;  // too short a block fails the upload
	// Drops surplus bytes at the end of the block.
	block.resize(static_cast<size_t>(w) * h * BytesPerTexel(internalFormat));
	UploadPixels(G3D::KIND_MANAGED, std::move(block), 0);
	return true;
}

// The common end of both loaders and of blank textures. The format request selects one of three
// routes: texels copied as given, zeroed texels in the back buffer's layout, or a conversion of
// source pixels. Each route must set internalFormat before the upload, which derives its sizes
// from it.
bool G3DTexture::CreateFromPixels(std::uint32_t kind, std::uint32_t w, std::uint32_t h, std::uint32_t bits,
	const std::uint8_t* pixels, const std::uint8_t* alphaBytes, std::uint32_t createFlags,
	const std::uint8_t* palette, const char* newName, std::int32_t format, std::uint32_t level, bool useOwnAlpha)
{
	if (pixels == nullptr || (bits == 8 && palette == nullptr))
		return false;
	if (!IsPowerOfTwo(w) || !IsPowerOfTwo(h)) {
		ShowErrorDialogA("G3DTexture::SetData bitmap size error.");
		return false;
	}
	name = BaseName(newName);
	// Release also drops the frame table, so frames have to be set again after a load at level 0.
	if (level == 0)
		Release();
	const bool ownAlpha = useOwnAlpha && bits == 32;
	// Assigned rather than added, so bits of an earlier load, such as transparency and team slots,
	// are gone. UploadPixels puts the kind bits in later.
	flags = (alphaBytes != nullptr || ownAlpha) ? FLAG_ALPHA : 0;
	flags |= createFlags & FLAG_FILTER_BITS;
	width = w;
	height = h;

	G3D* renderer = RendererInstance;
	const bool has1555 = renderer != nullptr && renderer->supports1555;
	const bool has4444 = renderer != nullptr && renderer->supports4444;
	const bool has8888 = renderer != nullptr && renderer->supports8888;
	const size_t count = static_cast<size_t>(w) * h;
	std::vector<std::uint8_t> texels;
	pixelFormat = TexFormat::REQUEST_RGBA;

	if (format == TexFormat::REQUEST_ALPHA) {
		// Here pixels must already be texels of the chosen form, because they are copied without
		// conversion; the buffer has to hold w x h of them at that form's size.
		internalFormat = has1555 ? TexFormat::A1R5G5B5 : has4444 ? TexFormat::A4R4G4B4 : TexFormat::A8R8G8B8;
		texels.assign(pixels, pixels + count * BytesPerTexel(internalFormat));
		flags |= FLAG_TRANSPARENT;
	} else if (format == TexFormat::REQUEST_RGB) {
		// The pixels are not read on this route, though the check at the top still demands a
		// pointer. The layout follows the back buffer, with 32 bits for any format other than the
		// two 16-bit ones.
		const std::uint32_t backBuffer = renderer != nullptr ? renderer->BackBufferFormat() : 0;
		internalFormat = backBuffer == D3DFMT_R5G6B5 ? TexFormat::R5G6B5
			: backBuffer == D3DFMT_X1R5G5B5          ? TexFormat::X1R5G5B5
			                                         : TexFormat::A8R8G8B8;
		texels.assign(count * BytesPerTexel(internalFormat), 0);
		pixelFormat = TexFormat::REQUEST_RGB;
	} else {
		TexelForm form = ChooseTexelForm(has1555, has4444, has8888, alphaBytes != nullptr || ownAlpha, bits);
		// The blank-texture requests of a fixed form keep it where the device has it, so
		// that a copy of another texture's texels keeps its layout.
		if (format == TexFormat::REQUEST_RGBA8 && has8888)
			form = TexelForm::A8R8G8B8;
		else if (format == TexFormat::A4R4G4B4 && has4444)
			form = TexelForm::A4R4G4B4;
		PixelSource source;
		source.width = w;
		source.height = h;
		source.bits = bits;
		source.pixels = pixels;
		source.alphaBytes = alphaBytes;
		source.palette = palette;
		source.ownAlpha = ownAlpha;
		bool transparent = false;
		texels = ConvertTexels(form, source, &transparent);
		// ConvertTexels returns nothing for a depth it does not know. At level 0 the former
		// texture has been released by then.
		if (texels.empty())
			return false;
		if (transparent)
			flags |= FLAG_TRANSPARENT;
		internalFormat = InternalFormatOf(form);
	}
	// Both 16-bit layouts without alpha fall to TYPE_4444 here, together with A4R4G4B4.
	pixelType = internalFormat == TexFormat::A8R8G8B8 ? TexFormat::TYPE_BYTES
		: internalFormat == TexFormat::A1R5G5B5        ? TexFormat::TYPE_5551
		                                               : TexFormat::TYPE_4444;
	return UploadPixels(kind, std::move(texels), level);
}

// Needs width, height, internalFormat and name set beforehand, as it takes nothing but the texels,
// the kind and the level from its caller. The vector is passed by value so that callers can move
// it in.
bool G3DTexture::UploadPixels(std::uint32_t kind, std::vector<std::uint8_t> converted, std::uint32_t level)
{
	if (converted.empty() || RendererInstance == nullptr)
		return false;
	G3D& renderer = *RendererInstance;
	// Clearing both filter bits makes Activate choose point sampling. The renderer-wide switch
	// counts only at level 0, the named picture at every level.
	if (SameNoCase(name.c_str(), UNFILTERED_PICTURE) || (level == 0 && !renderer.textureFiltering))
		flags &= ~FLAG_FILTER_BITS;
	flags |= kind & FLAG_KIND_BITS;
	const std::uint32_t texelBytes = BytesPerTexel(internalFormat);
	const std::uint32_t rowBytes = width * texelBytes;
	// Half as much again as the top level; a 256 x 256 texture of 2-byte texels counts 196608
	// bytes instead of 131072. The division comes last so that no fraction is lost early.
	byteSize = rowBytes * height * 3 / 2;
	// Guards the row copies below, which would otherwise read past the end of a short buffer.
	if (converted.size() < static_cast<size_t>(rowBytes) * height)
		return false;

	// Done before creation because the new pointer is written over texture, and the old reference
	// would be lost.
	ReleaseDeviceTexture();
	renderer.CreateDeviceTexture(width, height, level, DeviceFormat(internalFormat), &texture, kind);
	if (texture == nullptr)
		return false;
	// Textures of other kinds are created but not filled here.
	if (kind == G3D::KIND_MANAGED || kind == G3D::KIND_DYNAMIC) {
		void* bits = nullptr;
		std::int32_t pitch = 0;
		if (renderer.LockTextureLevel(texture, 0, &bits, &pitch)) {
			auto* out = static_cast<std::uint8_t*>(bits);
			// Copied row by row, because the locked rows lie pitch bytes apart, which can be more
			// than rowBytes.
			for (std::uint32_t y = 0; y < height; ++y)
				std::memcpy(out + static_cast<size_t>(y) * pitch, converted.data() + static_cast<size_t>(y) * rowBytes,
					rowBytes);
			texture->UnlockRect(0);
		}
	}
	return true;
}

// Does nothing when this texture is already recorded for stage 0, which saves the device calls.
// The filters are therefore set only on a real change of texture, and flags altered while it is
// bound take effect at its next binding.
void G3DTexture::Activate()
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr || renderer->stages[0].boundTexture == this)
		return;
	renderer->stages[0].boundTexture = this;
	renderer->SetMagFilter((flags & FLAG_LINEAR_MAG) != 0 ? D3DTEXF_LINEAR : D3DTEXF_POINT);
	renderer->SetMinFilter((flags & FLAG_LINEAR_MIN) != 0 ? D3DTEXF_LINEAR : D3DTEXF_POINT);
	if (IDirect3DDevice9* device = renderer->Device())
		device->SetTexture(0, texture);  // a failure goes only to the discarded debug trace
}

// Takes rectangles in pixels of the picture as it was before reduction and stores them in texels.
// It has to follow the load, which sets the factors. The division drops fractions: with a factor
// of 4, x = 130 becomes 32. An empty request keeps the existing table.
void G3DTexture::SetFrames(std::uint32_t count, const struct FrameRect* rects)
{
	if (count == 0 || rects == nullptr)
		return;
	frames = std::make_unique<struct FrameRect[]>(count);
	frameCount = count;
	for (std::uint32_t i = 0; i < count; ++i) {
		frames[i].x = rects[i].x / downscaleX;
		frames[i].y = rects[i].y / downscaleY;
		frames[i].width = rects[i].width / downscaleX;
		frames[i].height = rects[i].height / downscaleY;
	}
}

// A w or h of 0 stands for the full side, not for the rest from x or y. On a texture 64 wide, x =
// 16 with w = 0 asks for 64 where 48 remain, so nothing is filled; a rectangle that sticks out is
// dropped, not clipped.
void G3DTexture::Fill(const std::uint32_t& colour, std::uint32_t x, std::uint32_t y, std::uint32_t w,
	std::uint32_t h)
{
	if (w == 0)
		w = width;
	if (h == 0)
		h = height;
	// Compared without the sums, which could wrap.
	if (x > width || w > width - x || y > height || h > height - y || texture == nullptr
		|| RendererInstance == nullptr)
		return;
	std::uint32_t value;
	if (internalFormat == TexFormat::A8R8G8B8)
		value = colour;
	else if (internalFormat == TexFormat::A1R5G5B5)
		value = PackA1R5G5B5(colour);
	else if (internalFormat == TexFormat::A4R4G4B4)
		value = PackA4R4G4B4(colour);
	else
		value = PackR5G6B5(colour);
	RendererInstance->FillTextureRect(texture, value, BytesPerTexel(internalFormat), x, y, w, h);
}
